#include "Platform/Pdf/PdfWriter.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include "Platform/Base/Clock.h"
#include "Platform/Base/DateTime.h"
#include "support/FileSizeLimit.h"
#include "support/PdfTools.h"
#include "support/TestFiles.h"

namespace tarvelo {
namespace {

using test::PdfImageList;
using test::PdfImages;
using test::PdfReadsClean;
using test::ReadFileBytes;

QString Golden(const char* name) { return QStringLiteral(TARVELO_GOLDEN_DIR "/") + QLatin1String(name); }

void FixClock(int y, int mo, int d, int h, int mi, int s) {
    TClock::SetFixed(FromQDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi, s))));
}

// 16 x 4 pixels of three colours, (x + y) mod 3: the picture of the golden files.
QImage ThreeColours() {
    QImage image(16, 4, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) image.setPixel(x, y, uint((x + y) % 3));
    return image;
}

class PdfWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Our own temporary folder, to see what the writer leaves behind.
        oldTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp_.path().toUtf8());
    }
    void TearDown() override {
        qputenv("TMPDIR", oldTmp_);
        TClock::Reset();
    }
    QStringList LeftInTmp() const { return QDir(tmp_.path()).entryList(QDir::Files | QDir::Hidden); }
    QString Out(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_, tmp_;
    QByteArray oldTmp_;
};

TEST_F(PdfWriterTest, GoldenDocumentsByteForByte) {
    struct Case {
        const char* name;
        std::function<void(TPrintPDF&)> make;
    };
    const std::vector<Case> cases = {
        {"one-image.pdf",
         [](TPrintPDF& pdf) {
             FixClock(2026, 3, 5, 9, 7, 2);
             pdf.SetTITLE(QStringLiteral("Sueldos (marzo) C:\\nómina á"));
             pdf.SetProducer(QStringLiteral("Tarvelo"));
             pdf.SetCreator(QStringLiteral("Tarvelo"));
             pdf.SetAuthor(QStringLiteral("ADMIN"));
             pdf.BeginDoc();
             EXPECT_EQ(pdf.PageNumber(), 1);
             pdf.DrawPaletteImage(10, 0, ThreeColours());
         }},
        {"three-pages.pdf",
         [](TPrintPDF& pdf) {
             FixClock(2026, 12, 31, 23, 59, 59);
             pdf.BeginDoc();
             pdf.DrawPaletteImage(10, 0, ThreeColours());
             pdf.DrawPaletteImage(100, 200, ThreeColours());
             pdf.NewPage();
             pdf.NewPage();
             pdf.DrawPaletteImage(0, 50, ThreeColours());
             EXPECT_EQ(pdf.PageNumber(), 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray golden = ReadFileBytes(Golden(c.name));
        ASSERT_FALSE(golden.isEmpty());
        TPrintPDF pdf;
        pdf.SetFileName(Out(QLatin1String(c.name)));
        c.make(pdf);
        pdf.EndDoc();
        EXPECT_EQ(ReadFileBytes(Out(QLatin1String(c.name))), golden);
        EXPECT_TRUE(PdfReadsClean(Out(QLatin1String(c.name))));

        // The same document into a memory stream that held something before.
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        buffer.write(QByteArray(20000, 'x'));
        TPrintPDF again;
        c.make(again);
        again.EndDoc(&buffer);
        EXPECT_EQ(buffer.data(), golden);
    }
    EXPECT_TRUE(LeftInTmp().isEmpty()) << LeftInTmp().join(u' ').toStdString();
}

TEST_F(PdfWriterTest, InformationTextsOutsideTheAnsiPageBecomeQuestionMarks) {
    TPrintPDF pdf;
    pdf.SetSubject(QStringLiteral("Łódź €"));
    pdf.BeginDoc();
    QBuffer buffer;
    pdf.EndDoc(&buffer);
    EXPECT_TRUE(
        buffer.data().contains("/Subject (?\xF3"
                               "d? \x80)\r\n"));
}

TEST_F(PdfWriterTest, PicturesPlacedOnThePage) {
    struct Case {
        int pageWidth, pageHeight, x, y, width, height;
        QSize placed;
    };
    // One factor for both sides, the largest that fits right of X and below Y; the other
    // side to the nearest point.
    const std::vector<Case> cases = {
        {612, 792, 10, 0, 794, 1123, {560, 792}},  // the screen-sized A4 page: as high as the page
        {612, 792, 10, 0, 800, 1123, {564, 792}},
        {792, 612, 10, 0, 624, 384, {782, 481}},   // landscape: as wide as the room right of X
        {792, 612, 10, 0, 1303, 794, {782, 477}},  // a landscape first page, 180 pixels wider
        {792, 612, 10, 0, 794, 1123, {433, 612}},  // a portrait page on a landscape sheet
        {612, 792, 10, 0, 3, 2, {602, 401}},       // small pictures grow
        {612, 792, 0, 0, 612, 792, {612, 792}},    // a picture of the page's shape fills it
        {612, 792, 100, 200, 794, 1123, {419, 592}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pageWidth << "x" << c.pageHeight << " " << c.width << "x" << c.height);
        TPrintPDF pdf;
        pdf.SetPageWidth(c.pageWidth);
        pdf.SetPageHeight(c.pageHeight);
        const QSize placed = pdf.PlacedSize(c.x, c.y, c.width, c.height);
        EXPECT_EQ(placed, c.placed);
        // the page is not condensed: both sides keep their proportion within half a point
        EXPECT_NEAR(double(placed.width()) / c.width * c.height, placed.height(), 0.5 * c.height / c.width + 0.5);
    }
    // The placement line as written.
    TPrintPDF pdf;
    pdf.BeginDoc();
    pdf.DrawPaletteImage(10, 0, QImage(794, 1123, QImage::Format_Indexed8));
    QBuffer buffer;
    pdf.EndDoc(&buffer);
    EXPECT_TRUE(buffer.data().contains("\r\nq\r\n560 0 0 792 10 0 cm\r\n/Im1 Do\r\nQ\r\n"));
}

TEST_F(PdfWriterTest, IndexedPicturesComeBackPixelForPixel) {
    // 794 pixels wide: a bitmap pads each row to 796 bytes, the file must not.
    QImage source(794, 37, QImage::Format_Indexed8);
    QList<QRgb> palette;
    for (int i = 0; i < 256; ++i) palette << qRgb(i, (i * 7) & 255, 255 - i);
    source.setColorTable(palette);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x) source.setPixel(x, y, uint((x * 3 + y * 11) % 256));
    const QString file = Out(QStringLiteral("indexed.pdf"));
    TPrintPDF pdf;
    pdf.SetFileName(file);
    pdf.BeginDoc();
    pdf.DrawPaletteImage(10, 0, source);
    pdf.EndDoc();
    ASSERT_TRUE(PdfReadsClean(file));
    EXPECT_TRUE(ReadFileBytes(file).contains("/Length 29378\r\n"));  // 794 x 37
    const QList<QImage> images = PdfImages(file, dir_.path());
    ASSERT_EQ(images.size(), 1);
    const QImage back = images[0].convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(back.size(), source.size());
    const QImage expected = source.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < back.height(); ++y)
        for (int x = 0; x < back.width(); ++x) differing += back.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

// Mean difference of the grey levels of two same-size pictures.
double MeanGreyDifference(const QImage& a, const QImage& b) {
    const QImage ga = a.convertToFormat(QImage::Format_RGB32), gb = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < ga.height(); ++y)
        for (int x = 0; x < ga.width(); ++x) sum += std::abs(qGray(ga.pixel(x, y)) - qGray(gb.pixel(x, y)));
    return sum / (double(ga.width()) * ga.height());
}

TEST_F(PdfWriterTest, JpegPicturesAreBaselineWithThreeComponents) {
    // A black-and-grey page: a grey 8-bit picture of black bars on light grey.
    QImage grey(240, 120, QImage::Format_Grayscale8);
    grey.fill(200);
    for (int y = 10; y < 110; y += 20)
        for (int x = 0; x < 240; ++x)
            for (int k = 0; k < 8; ++k) grey.setPixel(x, y + k, qRgb(0, 0, 0));
    QImage indexed = grey.convertToFormat(QImage::Format_Indexed8);
    const std::vector<std::pair<const char*, QImage>> sources = {{"grey", grey}, {"indexed grey", indexed}};
    for (const auto& [name, source] : sources) {
        SCOPED_TRACE(name);
        const QString file = Out(QStringLiteral("jpeg.pdf"));
        TPrintPDF pdf;
        pdf.SetFileName(file);
        pdf.BeginDoc();
        pdf.DrawJpegImage(10, 0, source);
        pdf.EndDoc();
        ASSERT_TRUE(PdfReadsClean(file));
        const QList<QStringList> list = PdfImageList(file);
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0][5], QLatin1String("rgb"));   // color
        EXPECT_EQ(list[0][6], QLatin1String("3"));     // components
        EXPECT_EQ(list[0][8], QLatin1String("jpeg"));  // encoding
        const QByteArray bytes = ReadFileBytes(file);
        const qsizetype start = bytes.indexOf("stream\r\n\xFF\xD8");
        ASSERT_GT(start, 0);
        // A baseline frame (SOF0) of three components, no progressive one.
        const QByteArray jpeg = bytes.mid(start + 8);
        const qsizetype sof = jpeg.indexOf("\xFF\xC0");
        ASSERT_GT(sof, 0);
        EXPECT_EQ(jpeg[sof + 9], 3);
        EXPECT_EQ(jpeg.indexOf("\xFF\xC2"), -1);
        const QList<QImage> images = PdfImages(file, dir_.path());
        ASSERT_EQ(images.size(), 1);
        ASSERT_EQ(images[0].size(), source.size());
        EXPECT_LT(MeanGreyDifference(images[0], source), 3.0);
    }
}

// Every byte of a JPEG document outside the JPEG data, from a hand-made file.
TEST_F(PdfWriterTest, JpegDocumentLayout) {
    const QByteArray golden = ReadFileBytes(Golden("jpeg-page.pdf"));
    ASSERT_FALSE(golden.isEmpty());
    FixClock(2026, 1, 2, 3, 4, 5);
    TPrintPDF pdf;
    pdf.SetTITLE(QStringLiteral("Recibos"));
    pdf.BeginDoc();
    QImage source(64, 32, QImage::Format_Indexed8);
    source.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) source.setPixel(x, y, uint((x / 8 + y / 8) % 2));
    pdf.DrawJpegImage(10, 0, source);
    QBuffer buffer;
    pdf.EndDoc(&buffer);
    const auto withoutJpeg = [](const QByteArray& doc) {
        const qsizetype start = doc.indexOf("/Filter [/DCTDecode]\r\n>>\r\nstream\r\n") + 34;
        const qsizetype end = doc.indexOf("\r\nendstream\r\n", start);
        return doc.left(start) + doc.mid(end);
    };
    EXPECT_EQ(withoutJpeg(buffer.data()), withoutJpeg(golden));
}

TEST_F(PdfWriterTest, PicturesWaitInPrivateStorageOnly) {
    // Two documents made at once in one folder keep their own pictures.
    const QString working = dir_.filePath(QStringLiteral("work"));
    QDir().mkpath(working);
    const QString oldCwd = QDir::currentPath();
    QDir::setCurrent(working);
    QImage red(20, 10, QImage::Format_Indexed8), blue(20, 10, QImage::Format_Indexed8);
    red.setColorTable({qRgb(255, 0, 0)});
    red.fill(0);
    blue.setColorTable({qRgb(0, 0, 255)});
    blue.fill(0);
    TPrintPDF first, second;
    first.SetFileName(QStringLiteral("first.pdf"));
    second.SetFileName(QStringLiteral("second.pdf"));
    first.BeginDoc();
    second.BeginDoc();
    first.DrawPaletteImage(10, 0, red);
    second.DrawPaletteImage(10, 0, blue);
    first.NewPage();
    second.NewPage();
    first.DrawPaletteImage(10, 0, red);
    second.DrawPaletteImage(10, 0, blue);
    second.EndDoc();
    first.EndDoc();
    EXPECT_EQ(QDir(working).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("first.pdf"), QStringLiteral("second.pdf")}));
    for (const auto& [file, colour] : {std::pair{QStringLiteral("first.pdf"), qRgb(255, 0, 0)},
                                       std::pair{QStringLiteral("second.pdf"), qRgb(0, 0, 255)}}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_TRUE(PdfReadsClean(working + u'/' + file));
        const QList<QImage> images = PdfImages(working + u'/' + file, dir_.path());
        ASSERT_EQ(images.size(), 2);
        for (const QImage& image : images) EXPECT_EQ(image.pixel(5, 5), colour);
    }

    // A working folder nobody may write to does not matter.
    const QString locked = dir_.filePath(QStringLiteral("locked"));
    QDir().mkpath(locked);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    QDir::setCurrent(locked);
    TPrintPDF third;
    third.SetFileName(dir_.filePath(QStringLiteral("third.pdf")));
    third.BeginDoc();
    third.DrawPaletteImage(10, 0, red);
    third.EndDoc();
    EXPECT_TRUE(PdfReadsClean(dir_.filePath(QStringLiteral("third.pdf"))));
    QDir::setCurrent(oldCwd);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(LeftInTmp().isEmpty()) << LeftInTmp().join(u' ').toStdString();
}

TEST_F(PdfWriterTest, AFailureLeavesNothingBehind) {
    // the pictures wait in a file without a name beside the document: nowhere to put it,
    // the first picture fails
    TPrintPDF nowhere;
    nowhere.SetFileName(dir_.filePath(QStringLiteral("no/such/folder/x.pdf")));
    nowhere.BeginDoc();
    EXPECT_THROW(nowhere.DrawPaletteImage(10, 0, ThreeColours()), TPdfError);
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("no"))));

    // while they wait, nothing of them shows: neither beside the document nor in the
    // shared temporary folder
    TPrintPDF pdf;
    pdf.SetFileName(Out(QStringLiteral("x.pdf")));
    pdf.BeginDoc();
    pdf.DrawPaletteImage(10, 0, ThreeColours());
    EXPECT_TRUE(LeftInTmp().isEmpty());
    EXPECT_TRUE(QDir(dir_.path()).isEmpty());
    pdf.EndDoc();
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("x.pdf")});
    EXPECT_TRUE(LeftInTmp().isEmpty());
}

TEST_F(PdfWriterTest, AnEarlierFileStaysWhenTheNewOneCannotBeWritten) {
    const QString file = Out(QStringLiteral("informe.PDF"));
    const QByteArray earlier("an earlier document");
    struct TCase {
        const char* what;
        qint64 limit;  // the most a file of the child process may hold
        std::function<void(TPrintPDF&)> draw;
        QString reason;
    };
    const std::vector<TCase> cases = {
        {"a large picture", 4096,
         [](TPrintPDF& pdf) { pdf.DrawPaletteImage(10, 0, QImage(794, 100, QImage::Format_Indexed8)); },
         QStringLiteral("No se pudo guardar una imagen del PDF: el archivo supera el tamaño que el sistema permite.")},
        // its pictures fit; the document, smaller than any write buffer, does not
        {"a small document", 8000,
         [](TPrintPDF& pdf) {
             for (int i = 0; i < 3; ++i) pdf.DrawPaletteImage(10, 0, ThreeColours());
         },
         QStringLiteral("No se pudo escribir el archivo '%1': el archivo supera el tamaño que el sistema permite")
             .arg(file)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(test::WriteFileBytes(file, earlier));
        const test::TLimitedChild child = test::RunInLimitedTestProcess(
            c.limit, file,
            [&](const QString& target, QString& report) {
                try {
                    TPrintPDF pdf;
                    pdf.SetFileName(target);
                    pdf.BeginDoc();
                    c.draw(pdf);
                    pdf.EndDoc();
                } catch (const TPdfError& e) {
                    report = e.Message();
                    return 0;
                }
                return 1;
            },
            QString::fromLatin1(c.what));
        EXPECT_EQ(child.exitCode, 0) << "the failure was not reported";
        EXPECT_EQ(child.text, c.reason);
        EXPECT_EQ(ReadFileBytes(file), earlier);
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("informe.PDF")});
        EXPECT_TRUE(LeftInTmp().isEmpty()) << LeftInTmp().join(u' ').toStdString();
    }
}

// Pages in 8 bits without dithering: the page's own colours when they are 256 or fewer,
// else its 256 most used, every other colour taking the nearest; white stays white.
TEST_F(PdfWriterTest, PalettePicturesKeepBlankPaperBlank) {
    // colour fills and thin slanted lines whose smoothed edges blend into many colours
    QImage page(400, 300, QImage::Format_RGB888);
    page.fill(Qt::white);
    const QList<QColor> fills = {QColor(0, 90, 200), QColor(240, 200, 10), QColor(30, 160, 60)};
    {
        QPainter painter(&page);
        for (int i = 0; i < fills.size(); ++i) painter.fillRect(QRect(10 + 120 * i, 10, 100, 60), fills[i]);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 40; ++i) {
            painter.setPen(QPen(QColor::fromHsv((i * 37) % 360, 200, 180), 1.3));
            painter.drawLine(QPointF(5 + i * 9.7, 90), QPointF(60 + i * 8.3, 290));
        }
    }
    const QImage indexed = ToPaletteImage(page);
    ASSERT_EQ(indexed.format(), QImage::Format_Indexed8);
    EXPECT_EQ(indexed.colorCount(), 256) << "more colours than a palette holds";
    EXPECT_EQ(indexed.size(), page.size());
    int specks = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) == qRgb(255, 255, 255)) specks += indexed.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(specks, 0);
    for (int i = 0; i < fills.size(); ++i) EXPECT_EQ(indexed.pixelColor(60 + 120 * i, 40), fills[i]);
    // the 8-bit conversion it replaces scattered dots over the blank paper
    const QImage dithered = page.convertToFormat(QImage::Format_Indexed8);
    int ditherSpecks = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) == qRgb(255, 255, 255)) ditherSpecks += dithered.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(ditherSpecks, 0);

    // few colours: exactly those
    QImage three(30, 10, QImage::Format_RGB32);
    three.fill(Qt::white);
    for (int x = 0; x < 10; ++x) three.setPixel(x, 5, qRgb(10, 20, 30));
    three.setPixel(20, 2, qRgb(200, 0, 0));
    const QImage exact = ToPaletteImage(three);
    EXPECT_EQ(exact.colorCount(), 3);
    EXPECT_EQ(exact.convertToFormat(QImage::Format_RGB32), three);
    // an indexed picture stays as it is
    EXPECT_EQ(ToPaletteImage(ThreeColours()), ThreeColours());
}

}  // namespace
}  // namespace tarvelo
