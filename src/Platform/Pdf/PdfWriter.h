#pragma once
// A PDF 1.4 writer whose pages hold pictures only: 8-bit bitmaps placed as indexed-colour
// images or as JPEG images. The layout of the file is fixed line by line (every line ends
// with CR LF) and the cross-reference table follows the objects' byte offsets, so two
// documents made of the same pictures at the same moment are the same bytes.
//
// Images wait in one file without a name beside the document until EndDoc writes the
// whole document; a file target is replaced only once it is complete.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

class QIODevice;
class QFile;

namespace tarvelo {

class TPaletteReduction;

// A failure writing the document or its images; the text is the operator's.
class TPdfError : public std::runtime_error {
public:
    explicit TPdfError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// A picture in 8 bits without dithering, so blank paper stays blank: the palette is the
// picture's own colours, or its 256 most frequent ones, each other colour taking the
// nearest of them. An indexed picture is returned as it is.
QImage ToPaletteImage(const QImage& picture);

class TPrintPDF : public QObject {
    Q_OBJECT
public:
    explicit TPrintPDF(QObject* owner = nullptr);
    ~TPrintPDF() override;

    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    const QString& TITLE() const { return title_; }
    void SetTITLE(const QString& title) { title_ = title; }
    const QString& Author() const { return author_; }
    void SetAuthor(const QString& text) { author_ = text; }
    const QString& Creator() const { return creator_; }
    void SetCreator(const QString& text) { creator_ = text; }
    const QString& Keywords() const { return keywords_; }
    void SetKeywords(const QString& text) { keywords_ = text; }
    const QString& Subject() const { return subject_; }
    void SetSubject(const QString& text) { subject_ = text; }
    const QString& Producer() const { return producer_; }
    void SetProducer(const QString& text) { producer_ = text; }
    int PageWidth() const { return pageWidth_; }
    void SetPageWidth(int points) { pageWidth_ = points; }
    int PageHeight() const { return pageHeight_; }
    void SetPageHeight(int points) { pageHeight_ = points; }
    int PageNumber() const { return pageNumber_; }

    void BeginDoc();
    // X from the left edge, Y from the top of the page to the picture's top, in points.
    // A picture that is not indexed is reduced as ToPaletteImage does.
    void DrawPaletteImage(int X, int Y, const QImage& Bitmap);
    void DrawJpegImage(int X, int Y, const QImage& Bitmap);
    void NewPage();
    // Into Stream when given (a QBuffer is emptied first), else into FileName. Raises
    // TPdfError when the document could not be written; a file target is then untouched.
    void EndDoc(QIODevice* Stream = nullptr);

    // Where a picture of that many pixels goes on the page: width and height in points.
    // One factor for both sides, the largest with which the picture fits between (X, Y)
    // and the page's right and bottom edges, so no page is drawn condensed.
    QSize PlacedSize(int X, int Y, int width, int height) const;

private:
    struct TImageRecord {
        qint64 offset = 0;  // in the temporary file
        qint64 size = 0;
    };
    void Place(int X, int Y, const QImage& bitmap, const QByteArray& dictionaryAndData);
    void OpenContent();
    void CloseContent();
    void AppendObject(const QByteArray& object);
    QFile& ImageFile();
    void Reset();

    QString fileName_;
    QString title_, author_, creator_, keywords_, subject_, producer_;
    int pageWidth_ = 612;
    int pageHeight_ = 792;
    int pageNumber_ = 0;

    bool open_ = false;
    QByteArray head_;              // header, information and the content streams so far
    QByteArray content_;           // the current page's drawing operators
    QByteArray contentOpen_;       // the current page's stream object up to its operators
    std::vector<qint64> offsets_;  // offsets_[n - 1]: where object n begins
    int lastObject_ = 0;
    std::vector<TImageRecord> images_;
    std::unique_ptr<QFile> imageFile_;
    qint64 imageFileSize_ = 0;                      // written straight to its descriptor, each write checked
    std::unique_ptr<TPaletteReduction> reduction_;  // its buffers serve picture after picture
};

}  // namespace tarvelo
