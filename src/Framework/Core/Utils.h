#pragma once
// Small helpers without windows: (UUID, text) item lists, text and geometry helpers,
// workstation identity, the object-stream primitives and the bitmap resize.
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;

namespace tarvelo {

// A string list owned by someone else (a combo's items, a plain QStringList).
class IStringList {
public:
    virtual ~IStringList() = default;
    virtual int Count() const = 0;
    virtual QString At(int index) const = 0;
    virtual void Append(const QString& text) = 0;
    virtual void Clear() = 0;
};

class TQStringListRef : public IStringList {
public:
    explicit TQStringListRef(QStringList* list) : list_(list) {}
    int Count() const override { return list_ ? static_cast<int>(list_->size()) : 0; }
    QString At(int index) const override { return list_ ? list_->value(index) : QString(); }
    void Append(const QString& text) override { if (list_) list_->append(text); }
    void Clear() override { if (list_) list_->clear(); }

private:
    QStringList* list_;
};

struct TUuidItem {
    QString text;
    QString uuid;
};

// (UUID, text) items over a caller's string list: each line is an item's text.
class TUuidItems {
public:
    TUuidItems(IStringList* strings, int defaultIndex);
    ~TUuidItems();
    TUuidItems(const TUuidItems&) = delete;
    TUuidItems& operator=(const TUuidItems&) = delete;

    void SetStrings(IStringList* strings) { strings_ = strings; }
    IStringList* Strings() const { return strings_; }
    int Add(const QString& uuid, const QString& text);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    QString TextAt(int index) const;
    QString UuidAt(int index) const;
    // Keys read from CHAR(22) columns may come blank-padded; compare them trimmed.
    int IndexOfUuid(const QString& uuid) const;
    int IndexOfUuidOrDefault(const QString& uuid) const;
    QString UuidOfText(const QString& text) const;
    int DefaultIndex() const { return defaultIndex_; }

private:
    IStringList* strings_;
    int defaultIndex_;
    std::vector<TUuidItem> items_;
};

QString CapitalizeFirst(const QString& text);
// Splits at every delimiter, strictly: blanks belong to the pieces, empty pieces
// are kept, a piece that starts with a double quote is read as a quoted text.
void SepararTexto(QChar delimiter, const QString& text, QStringList& list);
bool PointInRect(const QPoint& point, const QRect& rect);

// The program's version, compiled in ("0.1").
QString ProgramVersion();

// The host name, trimmed; the host's DNS domain, empty when it has none.
QString LocalComputerName();
QString LocalDomainName();
QString OsUserName();

// Object-stream primitives, little-endian; texts as a 4-byte length and Latin-1 bytes.
class TStreamError : public std::runtime_error {
public:
    explicit TStreamError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

void StreamWriteByte(QIODevice& stream, std::uint8_t value);
void StreamWriteBool(QIODevice& stream, bool value);
void StreamWriteChar(QIODevice& stream, QChar value);
void StreamWriteInt32(QIODevice& stream, std::int32_t value);
void StreamWriteDouble(QIODevice& stream, double value);
void StreamWriteText(QIODevice& stream, const QString& text);
// Readers throw TStreamError when the stream ends before the value does.
std::uint8_t StreamReadByte(QIODevice& stream);
bool StreamReadBool(QIODevice& stream);
QChar StreamReadChar(QIODevice& stream);
std::int32_t StreamReadInt32(QIODevice& stream);
double StreamReadDouble(QIODevice& stream);
QString StreamReadText(QIODevice& stream);

// A 24-bit picture: rows of width * 3 bytes, no padding.
struct TRgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    TRgbImage() = default;
    TRgbImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 3) {}
    std::uint8_t* Pixel(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 3]; }
    const std::uint8_t* Pixel(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 3]; }
};

// Bilinear resize in 15-bit fixed point into `dest`, whose size the caller has set.
void ResampleBitmap(const TRgbImage& source, TRgbImage& dest);

}  // namespace tarvelo
