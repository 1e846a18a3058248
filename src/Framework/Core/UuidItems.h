#pragma once
// The keys of a combo's or a list's lines: (UUID, text) items beside the texts shown.
#include <QString>
#include <QStringList>
#include <vector>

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
    void Append(const QString& text) override {
        if (list_) list_->append(text);
    }
    void Clear() override {
        if (list_) list_->clear();
    }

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

}  // namespace tarvelo
