/*
 * Checks the PDF export of prepared pages by writing real files and reading them back with PDF
 * tools. Small page sets, each an IPreparedPages, paint known content; TExportFR turns them into a
 * file, and the tests compare its pictures, page sizes and document fields with what was painted.
 * The fixture gives each test an output folder and a temporary folder of its own, so that
 * leftovers can be seen, and collects the errors reported. An export that fails, because a page
 * throws or a file cannot be written, must return an empty name, report an error and leave an
 * earlier file as it was.
 */
#include "Platform/Report/ExportPack.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

#include "Platform/Pdf/PdfWriter.h"
#include "Platform/Report/ExportProgress.h"
#include "Platform/Report/PreparedPages.h"
#include "support/FileSizeLimit.h"
#include "support/PdfTools.h"
#include "support/RecordingShell.h"
#include "support/TestFiles.h"

namespace tarvelo {
namespace {

using test::PdfImageList;
using test::PdfImages;
using test::PdfInfoField;
using test::PdfReadsClean;

// Pages that paint their number's colour over the rectangle given, with a black bar
// along the top; what the progress window showed while each page was drawn is kept.
class TTestPages : public IPreparedPages {
public:
    QList<QSize> sizes;
    QList<bool> visible;
    int failOn = -1;  // page index whose drawing fails
    QStringList seenTexts;
    QList<int> seenPositions, seenMaximums;
    QList<QRect> seenRects;

    // The flags are sized from the member, since the parameter has already been moved from. This
    // needs sizes to be declared before visible. Every page starts hidden.
    explicit TTestPages(QList<QSize> pageSizes) : sizes(std::move(pageSizes)), visible(sizes.size(), false) {}
    // Hues 90 degrees apart, so the first four pages differ clearly; page 4 would repeat the
    // colour of page 0.
    static QColor Colour(int index) { return QColor::fromHsv((index * 90) % 360, 255, 255); }

    int PageCount() const override { return int(sizes.size()); }
    QSize PagePixelSize(int index) const override { return sizes[index]; }
    bool PageVisible(int index) const override { return visible[index]; }
    void SetPageVisible(int index, bool value) override { visible[index] = value; }
    void DrawPage(int index, QPainter& painter, const QRect& rect) override {
        // Ties the export to an order of calls: a page has to be made visible before it is drawn,
        // or the export fails.
        if (!visible[index]) throw std::logic_error("drawing a hidden page");
        // The export does not hand out its progress window, so it is looked up among the
        // application's top-level windows while a page is being drawn, the one moment when the
        // test's own code runs inside the export.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<TFPrgrs*>(w); progress && progress->isVisible()) {
                seenTexts << progress->Accion->text();
                seenPositions << progress->PB->value();
                seenMaximums << progress->PB->maximum();
            }
        // Noted before the failure below, so the page that fails counts as drawn too.
        seenRects << rect;
        if (index == failOn) throw std::runtime_error("page lost");
        painter.fillRect(rect, Colour(index));
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 10), Qt::black);
    }
};

class ReportExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldTmp_ = qgetenv("TMPDIR");
        // dir_ and tmp_ are members and exist before this runs, so neither folder is created
        // inside the redirected one. From here on, what goes to TMPDIR lands in tmp_, which the
        // tests expect to find empty after an export.
        qputenv("TMPDIR", tmp_.path().toUtf8());
    }
    void TearDown() override { qputenv("TMPDIR", oldTmp_); }
    QString Base(const QString& name) const { return dir_.filePath(name); }
    static bool ProgressWindowLeft() {
        // Looks for the window whether or not it is visible: the export has to destroy it, and
        // hiding it is not enough.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TFPrgrs*>(w)) return true;
        return false;
    }

    QTemporaryDir dir_, tmp_;
    QByteArray oldTmp_;
    test::TRecordingShell shell_;
};

TEST_F(ReportExportTest, IndexedPicturesWithTheTextsAndTheProgress) {
    TTestPages pages({{397, 561}, {397, 561}, {397, 561}});
    // ErrorMessage is the function the export reports failures through; what it shows is read back
    // from shell_.
    TExportFR exporter(ErrorMessage);
    exporter.SetReport(&pages);
    const QString written =
        exporter.ExportToPDF(Base(QStringLiteral("informe.pdf")), true, QStringLiteral("Empleados (activos)"),
                             QStringLiteral("Tarvelo - BASE.FDB"), QStringLiteral("ADMIN"));
    EXPECT_EQ(written, Base(QStringLiteral("informe.pdf"))) << "the name as given";
    ASSERT_TRUE(PdfReadsClean(written));
    EXPECT_EQ(PdfInfoField(written, QStringLiteral("Title")), QStringLiteral("Empleados (activos)"));
    EXPECT_EQ(PdfInfoField(written, QStringLiteral("Producer")), QStringLiteral("Tarvelo - BASE.FDB"));
    EXPECT_EQ(PdfInfoField(written, QStringLiteral("Creator")), QStringLiteral("Tarvelo - BASE.FDB"));
    EXPECT_EQ(PdfInfoField(written, QStringLiteral("Author")), QStringLiteral("ADMIN"));
    EXPECT_EQ(PdfInfoField(written, QStringLiteral("Pages")), QStringLiteral("3"));
    const QList<QStringList> list = PdfImageList(written);
    ASSERT_EQ(list.size(), 3);
    // The rows follow the columns of pdfimages -list: 3 is the width, 5 the colour kind, 6 the
    // number of components and 8 the encoding.
    for (const QStringList& row : list) {
        EXPECT_EQ(row[5], QLatin1String("index"));
        EXPECT_EQ(row[3], QLatin1String("397"));
    }
    // Each picture is its page: the colour below, the bar on top.
    const QList<QImage> images = PdfImages(written, dir_.path());
    ASSERT_EQ(images.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QColor middle = images[i].pixelColor(200, 300), expected = TTestPages::Colour(i);
        // The three channel differences are added up and may reach 60 in all. The neighbouring
        // test colours are much further apart, so a picture on the wrong page would still fail.
        EXPECT_LE(std::abs(middle.red() - expected.red()) + std::abs(middle.green() - expected.green()) +
                      std::abs(middle.blue() - expected.blue()),
                  60);
        EXPECT_EQ(images[i].pixelColor(200, 5), QColor(Qt::black));
    }
    EXPECT_EQ(pages.seenTexts, (QStringList{QStringLiteral("Página... 1 de 3"), QStringLiteral("Página... 2 de 3"),
                                            QStringLiteral("Página... 3 de 3")}));
    // The position is already set when a page is drawn: page 1 shows 0 and the last page shows the
    // maximum, which is the number of pages less one.
    EXPECT_EQ(pages.seenPositions, (QList<int>{0, 1, 2}));
    EXPECT_EQ(pages.seenMaximums, (QList<int>{2, 2, 2}));
    EXPECT_FALSE(ProgressWindowLeft());
    EXPECT_TRUE(shell_.Errors().isEmpty());
    EXPECT_TRUE(QDir(tmp_.path()).isEmpty());
}

// Every page on the sheet of the report's first page, its picture filling it at one scale.
TEST_F(ReportExportTest, PageCountsAndOrientations) {
    struct Case {
        const char* name;
        QList<QSize> pages;
        int barMaximum;
        QStringList pdfPageSizes;  // pdfinfo's, page by page
        QStringList pictureWidths;
    };
    // A unit is 0.75 points and the sizes expected are whole points rounded down: 794 x 1123 units
    // are 595.5 x 842.25 points, given as 595 x 842. Legal comes out even, 816 * 0.75 = 612 and
    // 1344 * 0.75 = 1008.
    const std::vector<Case> cases = {
        // 397 x 561 units at 96 to the inch: 297 x 420 points
        {"one page", {{397, 561}}, 0, {"297 x 420 pts"}, {"397"}},
        {"no page: one blank page", {}, 0, {"612 x 792 pts (letter)"}, {}},
        {"A4 portrait", {{794, 1123}, {794, 1123}}, 1, {"595 x 842 pts (A4)", "595 x 842 pts (A4)"}, {"794", "794"}},
        {"A4 landscape", {{1123, 794}, {1123, 794}}, 1, {"842 x 595 pts (A4)", "842 x 595 pts (A4)"}, {"1123", "1123"}},
        {"Legal portrait", {{816, 1344}}, 0, {"612 x 1008 pts"}, {"816"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTestPages pages(c.pages);
        TExportFR exporter(ErrorMessage);
        exporter.SetReport(&pages);
        const QString written = exporter.ExportToPDF(Base(QStringLiteral("r.pdf")), true);
        ASSERT_EQ(written, Base(QStringLiteral("r.pdf")));
        ASSERT_TRUE(PdfReadsClean(written));
        EXPECT_EQ(PdfInfoField(written, QStringLiteral("Title")), QString());
        // Without pages nothing is drawn, so no progress was seen that could be compared.
        if (!c.pages.isEmpty()) {
            EXPECT_EQ(pages.seenMaximums.value(0), c.barMaximum);
        }
        // Asked for a range of pages, pdfinfo labels each size as "Page    1 size" with the number
        // padded to four places, hence the field width. At least one page is read, as an empty
        // report still gives a blank sheet.
        QStringList sizes;
        for (int p = 1; p <= std::max<int>(1, int(c.pages.size())); ++p)
            sizes << PdfInfoField(written, QStringLiteral("Page %1 size").arg(p, 4),
                                  {QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"), QString::number(p)});
        EXPECT_EQ(sizes, c.pdfPageSizes);
        QStringList widths;
        for (const QStringList& row : PdfImageList(written)) widths << row[3];
        EXPECT_EQ(widths, c.pictureWidths);
        // The page is drawn over the whole picture.
        for (int i = 0; i < pages.seenRects.size(); ++i)
            EXPECT_EQ(pages.seenRects[i].width(), c.pictureWidths[i].toInt());
        // each picture covers its sheet from the corner, at the same scale on every page
        const QList<QStringList> placements = test::PdfPlacements(written);
        ASSERT_EQ(placements.size(), c.pages.size());
        for (const QStringList& placed : placements) {
            // Entries 4 and 5 are the picture's offset on the sheet; zero in both puts it in the
            // corner.
            EXPECT_EQ(placed.value(4), "0");
            EXPECT_EQ(placed.value(5), "0");
            EXPECT_EQ(placed, placements.first());
        }
    }
}

TEST_F(ReportExportTest, JpegPictures) {
    TTestPages pages({{397, 561}, {397, 561}});
    TExportFR exporter(ErrorMessage);
    exporter.SetReport(&pages);
    // The false asks for JPEG pictures in place of palette ones, so the colour kind changes from
    // "index" to "rgb" with three components.
    const QString written = exporter.ExportToPDF(Base(QStringLiteral("listado.pdf")), false, QStringLiteral("Listado"));
    ASSERT_TRUE(PdfReadsClean(written));
    const QList<QStringList> list = PdfImageList(written);
    ASSERT_EQ(list.size(), 2);
    for (const QStringList& row : list) {
        EXPECT_EQ(row[5], QLatin1String("rgb"));
        EXPECT_EQ(row[6], QLatin1String("3"));
        EXPECT_EQ(row[8], QLatin1String("jpeg"));
    }
}

TEST_F(ReportExportTest, AFailingPageLeavesNoFile) {
    // Neither a new file nor a changed earlier one, and nothing in the temporary folder.
    const QString earlier = Base(QStringLiteral("informe.pdf"));
    ASSERT_TRUE(test::WriteFileBytes(earlier, "earlier"));
    TTestPages pages({{397, 561}, {397, 561}, {397, 561}});
    pages.failOn = 1;
    TExportFR exporter(ErrorMessage);
    exporter.SetReport(&pages);
    EXPECT_EQ(exporter.ExportToPDF(earlier, true), QString());
    // The box carries only the general text; the exception's own "page lost" is not shown.
    EXPECT_EQ(shell_.Errors(), QStringList{QStringLiteral("Error exportando informe")});
    EXPECT_EQ(test::ReadFileBytes(earlier), QByteArray("earlier"));
    // Pages 0 and 1 were begun and page 2 never was: the export stops at the first failure.
    EXPECT_EQ(pages.seenTexts.size(), 2);
    EXPECT_FALSE(ProgressWindowLeft());
    EXPECT_TRUE(QDir(tmp_.path()).isEmpty());

    // The same failure with no earlier file in place: none may appear. The exporter and the page
    // set are used again, so a failed export must not disturb the next one.
    ASSERT_TRUE(QFile::remove(earlier));
    EXPECT_EQ(exporter.ExportToPDF(earlier, false), QString());
    EXPECT_FALSE(QFile::exists(earlier));
    // A folder that is not there.
    pages.failOn = -1;
    EXPECT_EQ(exporter.ExportToPDF(Base(QStringLiteral("no/such/informe.pdf")), true), QString());
    // One error for each of the three failed exports, with none reported twice.
    EXPECT_EQ(shell_.Errors().size(), 3);
}

// A page of text and colour fills: many more colours than a palette holds.
class TTextPage : public IPreparedPages {
public:
    int PageCount() const override { return 1; }
    QSize PagePixelSize(int) const override { return QSize(794, 1123); }
    bool PageVisible(int) const override { return visible; }
    void SetPageVisible(int, bool value) override { visible = value; }
    // Paints no background: the white between the texts has to come from the export. The smoothed
    // edges of thirty differently coloured texts and lines give far more shades than the 256 a
    // palette can hold. The last text stands at 130 + 20 * 29 = 710, so the lower part of the page
    // stays blank.
    void DrawPage(int, QPainter& painter, const QRect& rect) override {
        painter.fillRect(QRect(40, 40, 714, 60), QColor(0, 70, 160));
        painter.fillRect(QRect(40, 400, 300, 200), QColor(250, 220, 120));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (int i = 0; i < 30; ++i) {
            painter.setPen(QColor::fromHsv((i * 41) % 360, 220, 150));
            painter.drawText(QPoint(50, 130 + 20 * i),
                             QStringLiteral("Liquidación %1: Pérez, Juan — $ 1.234.567,89").arg(i));
            painter.drawLine(QPointF(400 + i * 3.3, 400), QPointF(420 + i * 9.1, 700));
        }
        drawn = rect;
    }
    bool visible = false;
    QRect drawn;
};

// The exported picture is the page: white paper stays white in the file, with palette
// pictures pixel for pixel and with JPEG ones free of dots over the blank part.
TEST_F(ReportExportTest, APageOfTextAndFillsKeepsItsWhitePaper) {
    TTextPage page;
    QImage source(page.PagePixelSize(0), QImage::Format_RGB32);  // as the export paints it
    source.fill(Qt::white);
    {
        QPainter painter(&source);
        // Drawn by the same code at the same size as in the export, so the pixels can be compared
        // one by one.
        page.DrawPage(0, painter, QRect(QPoint(0, 0), source.size()));
    }
    TExportFR exporter(ErrorMessage);
    exporter.SetReport(&page);
    for (const bool palette : {true, false}) {
        SCOPED_TRACE(palette ? "palette" : "jpeg");
        const QString written = exporter.ExportToPDF(Base(QStringLiteral("texto.pdf")), palette);
        ASSERT_TRUE(PdfReadsClean(written));
        const QList<QImage> images = PdfImages(written, dir_.path());
        ASSERT_EQ(images.size(), 1);
        const QImage back = images[0].convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(back.size(), source.size());
        int specks = 0;
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                // Only places that are white on the page are examined; what the texts and fills
                // turn into is not judged here.
                if (source.pixel(x, y) != qRgb(255, 255, 255)) continue;
                // A palette picture must give back pure white everywhere. For JPEG only the rows
                // below 800 count, well clear of the last text at 710, and slightly grey values
                // from 250 up are let through.
                const QRgb b = back.pixel(x, y);
                // JPEG blurs the edges of what is drawn; the blank paper away from them stays blank
                specks += palette ? b != qRgb(255, 255, 255) : (y > 800 && qGray(b) < 250);
            }
        EXPECT_EQ(specks, 0);
        if (palette) {
            // the file holds the page's picture exactly
            const QImage expected = ToPaletteImage(source).convertToFormat(QImage::Format_RGB32);
            int differing = 0;
            for (int y = 0; y < back.height(); ++y)
                for (int x = 0; x < back.width(); ++x) differing += back.pixel(x, y) != expected.pixel(x, y);
            EXPECT_EQ(differing, 0);
        }
    }
    EXPECT_TRUE(shell_.Errors().isEmpty());
}

// The disk fills while the file is written: the earlier file stays and the box says why.
TEST_F(ReportExportTest, AFullDiskKeepsTheEarlierFileAndSaysWhy) {
    const QString earlier = Base(QStringLiteral("informe.pdf"));
    ASSERT_TRUE(test::WriteFileBytes(earlier, "earlier"));
    TTestPages pages({{100, 100}});
    TExportFR exporter(ErrorMessage);
    exporter.SetReport(&pages);
    // the one page's picture fits; the document does not
    const test::TLimitedChild child =
        test::RunInLimitedTestProcess(13000, dir_.path(), [&](const QString& folder, QString& report) {
            const QString written = exporter.ExportToPDF(folder + QStringLiteral("/informe.pdf"), true);
            report = shell_.Errors().join(u'|');
            return written.isEmpty() ? 0 : 1;
        });
    EXPECT_EQ(child.exitCode, 0);
    // The message has two parts split by a carriage return: what failed, then the reason with the
    // full path of the file.
    EXPECT_EQ(child.text, QStringLiteral("Error exportando informe\rNo se pudo escribir el archivo '") + earlier +
                              QStringLiteral("': el archivo supera el tamaño que el sistema permite"));
    EXPECT_EQ(test::ReadFileBytes(earlier), QByteArray("earlier"));
    // Hidden files are listed too, so a half-written file beside the target would be noticed.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("informe.pdf")});
    EXPECT_TRUE(QDir(tmp_.path()).isEmpty());
}

// The temporary file of the pictures fills up at the second page: the export stops
// drawing, keeps the earlier file and says why.
TEST_F(ReportExportTest, APictureThatCannotBeKeptStopsTheExport) {
    const QString earlier = Base(QStringLiteral("informe.pdf"));
    ASSERT_TRUE(test::WriteFileBytes(earlier, "earlier"));
    // pictures larger than a file's write buffer, so the second one fails as it is kept
    TTestPages pages(QList<QSize>(8, QSize(150, 150)));
    TExportFR exporter(ErrorMessage);
    exporter.SetReport(&pages);
    // one page's picture fits, two do not
    const test::TLimitedChild child =
        test::RunInLimitedTestProcess(30000, dir_.path(), [&](const QString& folder, QString& report) {
            const QString written = exporter.ExportToPDF(folder + QStringLiteral("/informe.pdf"), true);
            // The errors come first, then the number of pages whose drawing began. Two errors
            // would add another bar and make three parts, so the size check below also proves that
            // exactly one was reported.
            report = shell_.Errors().join(u'|') + u'|' + QString::number(pages.seenRects.size());
            return written.isEmpty() ? 0 : 1;
        });
    EXPECT_EQ(child.exitCode, 0);
    const QStringList report = child.text.split(u'|');
    ASSERT_EQ(report.size(), 2) << child.text.toStdString();
    EXPECT_EQ(report[0],
              QStringLiteral(
                  "Error exportando informe\rNo se pudo guardar una imagen del PDF: el archivo supera el tamaño que "
                  "el sistema permite."));
    // the first page written, the second failing, and at most the one drawn meanwhile
    EXPECT_LE(report[1].toInt(), 3);
    EXPECT_EQ(test::ReadFileBytes(earlier), QByteArray("earlier"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("informe.pdf")});
    EXPECT_TRUE(QDir(tmp_.path()).isEmpty());
}

// Pages that each draw one black square, at a place of their own, and nothing else.
class TMarkPages : public IPreparedPages {
public:
    // Each square is 8 wide and 8 high while the steps are 9 and 11, so no two overlap and a
    // square left over from an earlier page shows up as wrong pixels. The seventh reaches 66
    // across and 80 down, still inside the 90 x 110 page.
    static QRect Mark(int index) { return QRect(5 + 9 * index, 7 + 11 * index, 8, 8); }
    int PageCount() const override { return 7; }
    QSize PagePixelSize(int) const override { return QSize(90, 110); }
    bool PageVisible(int) const override { return true; }
    void SetPageVisible(int, bool) override {}
    void DrawPage(int index, QPainter& painter, const QRect&) override { painter.fillRect(Mark(index), Qt::black); }
};

// Each page's picture holds that page alone, on white paper, however many pages went before.
TEST_F(ReportExportTest, EveryPageStartsOnBlankPaper) {
    TMarkPages pages;
    TExportFR exporter(ErrorMessage);
    exporter.SetReport(&pages);
    const QString written = exporter.ExportToPDF(Base(QStringLiteral("marcas.pdf")), true);
    ASSERT_TRUE(PdfReadsClean(written));
    const QList<QImage> images = PdfImages(written, dir_.path());
    ASSERT_EQ(images.size(), pages.PageCount());
    for (int i = 0; i < pages.PageCount(); ++i) {
        SCOPED_TRACE(i);
        const QImage page = images[i].convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(page.size(), pages.PagePixelSize(i));
        int wrong = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                wrong += page.pixel(x, y) != (TMarkPages::Mark(i).contains(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_TRUE(shell_.Errors().isEmpty());
}

TEST_F(ReportExportTest, TheProgressWindow) {
    TFPrgrs progress;
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("Exportando..."));
    EXPECT_EQ(progress.size(), QSize(265, 84));
    EXPECT_EQ(progress.Accion->text(), QStringLiteral("Página..."));
    // Without a close button or a system menu the window offers the user no way to dismiss it
    // during an export.
    EXPECT_FALSE(progress.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(progress.windowFlags() & Qt::WindowSystemMenuHint);
    // A maximum of 2 is what an export of three pages sets; three steps must leave the bar there
    // and not beyond it.
    progress.PB->setMaximum(2);
    progress.StepIt();
    progress.StepIt();
    progress.StepIt();
    EXPECT_EQ(progress.PB->value(), 2);
}

}  // namespace
}  // namespace tarvelo
