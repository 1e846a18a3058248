/*
 * Drives page rendering from text, line and box calls on a printer object to ink, then measures
 * that ink. One set of tests records a page into a QPicture with RenderPage, plays it into a
 * bitmap and compares dark pixels, or the whole bitmap, with the positions that PrintLayout,
 * TextBox and PreviewLayout compute. The other set sends documents to a file spooler and reads
 * back the PDFs, their names and their copy counts. The fixtures install a Letter printer with
 * fixed unprintable edges first, because the expected positions derive from that sheet.
 */
#include "Printing/GridPageDrawing.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "Platform/Print/RawSpooler.h"
#include "support/FixedPrinters.h"
#include "support/PdfTools.h"
#include "support/QtPrinters.h"
#include "support/RecordingShell.h"
#include "support/TestFiles.h"

namespace tarvelo {
namespace {

// Unit coordinates are multiplied by this before pixels are read, so a page of 640 by 792 units
// becomes a bitmap of 1280 by 1584. The golden pictures were taken at this scale, so another value
// would make them fail.
constexpr int kScale = 2;  // pixels a page unit

// The picture played into a white bitmap at two pixels a unit.
QImage Play(const QPicture& picture) {
    const QRect frame = picture.boundingRect();
    QImage image(frame.width() * kScale, frame.height() * kScale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawPagePicture(painter, picture, QRectF(image.rect()));
    painter.end();
    return image;
}

// Half grey is the border: black text and lines count as ink, fringes of 128 and lighter do not,
// and neither does the preview frame's silver, whose grey is 192.
bool Dark(QRgb c) { return qGray(c) < 128; }

// The dark pixels' extent inside a band of unit rows [top, bottom).
QRect InkIn(const QImage& image, int top, int bottom) {
    // A default QRect is null, and uniting it with a pixel gives that pixel, so the result stays
    // empty when the band has no ink. Callers test that with isEmpty.
    QRect ink;
    // Callers pass bands one unit wider than the row; for row 1 that gives top -1, pixel -2, which
    // is clamped to 0.
    for (int y = std::max(top * kScale, 0); y < bottom * kScale && y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Dark(image.pixel(x, y))) ink |= QRect(x, y, 1, 1);
    return ink;
}

// Runs of dark pixels along one pixel row or column.
int RunsAlongRow(const QImage& image, int y, int x1, int x2) {
    int runs = 0;
    bool in = false;
    for (int x = x1; x <= x2; ++x) {
        const bool dark = Dark(image.pixel(x, y));
        // A run is counted at its first dark pixel, when the one before was light: light, dark,
        // dark, light, dark gives 2. Both x1 and x2 are read, so they must lie inside the image.
        runs += dark && !in;
        in = dark;
    }
    return runs;
}

// Holds one printer object on a fixed Letter sheet with an empty document open, so a test can
// write at once. printer_ is declared last and is therefore destroyed before the members above it.
class GridPageDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        printers_.queues = {{QStringLiteral("Laser"), true, false}};
        // Letter, a quarter inch and an eighth unprintable at the left and the top
        printers_.pages[QStringLiteral("Laser")] =
            TPrinterPage{QPageSize(QPageSize::Letter), QMarginsF(6.35, 3.175, 6.35, 6.35), 300};
        // The sheet is 8.5 inches wide less a quarter at either side, leaving 8 inches, or 640
        // units at 80 an inch. Its 11 inches less an eighth and a quarter leave 10.625. Installed
        // before the printer object is made, so that it starts from this sheet.
        printers_.Install();
        printer_ = std::make_unique<TQmPrinter>();
        printer_->NewDocument();
    }

    QTemporaryDir config_;
    test::TRecordingShell shell_;
    test::TFixedPrinters printers_;
    std::unique_ptr<TQmPrinter> printer_;
};

// Pins the arithmetic from column and row to page units. A normal line has 81 cells over 640 units
// and a column starts its own number of cells in, so column 80 starts at 80 x 640 / 81 = 632 and
// its 8 units end at 640.
TEST_F(GridPageDrawingTest, TheGridOnThePage) {
    TQmPrinter& p = *printer_;
    ASSERT_EQ(p.LinesPerPage(), 64);  // Trunc(11 x 6) - 2
    struct Case {
        const char* name;
        // The font of the whole document, which fixes the cell that columns are counted in; the
        // font inside write governs the text's own width. Double-width text in column 1 starts at
        // 8 in a normal document but at 15 in a double-width one.
        TFuente documentFont;
        TEscritura write;
        int left, width;
    };
    // Ten double-width letters take 152 units, about 15.2 each and a little under twice 7.9; ten
    // compressed ones take 46 or 47, depending on the document font. A change in how boxes are
    // rounded shows up here first.
    const std::vector<Case> cases = {
        {"column 1 of a normal line", {}, {1, 1, {}, "A"}, 8, 8},  // 640 / 81 = 7.9
        {"column 80 ends at the right edge", {}, {80, 1, {}, "A"}, 632, 8},
        {"double width in a normal document", {}, {1, 1, {DobleAncho}, "ABCDEFGHIJ"}, 8, 152},
        {"compressed in a normal document", {}, {1, 1, {Comprimido}, "ABCDEFGHIJ"}, 8, 46},
        {"compressed document: compressed text at the cell width",
         {Comprimido},
         {1, 1, {Comprimido}, "ABCDEFGHIJ"},
         5,
         47},
        {"double-width document", {DobleAncho}, {1, 1, {DobleAncho}, "AB"}, 15, 31},
        {"row 3", {}, {1, 3, {}, "A"}, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before PrintLayout is called, so the layout and the documentFont handed to TextBox
        // describe the same document.
        p.SetFastFont(c.documentFont);
        const TPageLayout layout = PrintLayout(p);
        const QRect box = TextBox(layout, c.write, c.documentFont);
        EXPECT_EQ(box.left(), c.left);
        EXPECT_EQ(box.width(), c.width);
        EXPECT_EQ(box.top(), (c.write.Row - 1) * 12);
        EXPECT_EQ(box.height(), 12);
    }
    // The 81 cells below hold for the normal font, whatever the last case left set.
    p.SetFastFont({});
    const TPageLayout layout = PrintLayout(p);
    EXPECT_EQ(layout.cells, 81);
    EXPECT_EQ(layout.width, 640);
    // 11 inches at 6 rows an inch are 66 rows of 12 units, although just 64 of them can be
    // written.
    EXPECT_EQ(layout.height, 66 * 12);
    p.SetWinMarginTop(10);
    // A top margin of 10 moves the top by 10 but lengthens the page by twice that, from 792 to
    // 812.
    EXPECT_EQ(PrintLayout(p).height, 66 * 12 + 20);
    EXPECT_EQ(PrintLayout(p).top, 10);
}

// Ten W and ten i have very different natural widths, yet both must reach from the first to the
// last of their cells. That shows text being fitted to cells and not laid out at the font's own
// widths.
TEST_F(GridPageDrawingTest, EachTextInsideItsBoxFromFirstToLastCell) {
    TQmPrinter& p = *printer_;
    struct Case {
        quint8 row;
        QString text;
        TFuente font;
    };
    const std::vector<Case> cases = {
        {1, QStringLiteral("WWWWWWWWWW"), {}},
        {3, QStringLiteral("iiiiiiiiii"), {}},
        {5, QStringLiteral("NEGRITA"), {Negrita}},
        {7, QStringLiteral("cursiva"), {Italica}},
        {9, QStringLiteral("subrayado"), {Subrayado}},
        {11, QStringLiteral("ANCHO"), {DobleAncho}},
        {13, QStringLiteral("comprimido"), {Comprimido}},
        {15, QStringLiteral("Año Ñandú"), {}},
    };
    for (const Case& c : cases) p.Write(5, c.row, c.text, c.font);
    p.Write(1, 65, QStringLiteral("no"), {});  // beyond LinesPerPage 64
    QPicture picture;
    ASSERT_TRUE(RenderPage(p, 1, picture, TRenderOptions{}));
    EXPECT_EQ(picture.boundingRect(), QRect(0, 0, 640, 792));
    const QImage image = Play(picture);
    const TPageLayout layout = PrintLayout(p);
    QMap<TTipoFuente, int> inkWidth;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The box is measured from bytes, while the cell width below divides by QString
        // characters, so the two counts must agree. An ANSI code page holds each accented letter
        // of the sample in one byte, 9 in all, where UTF-8 would need 12.
        const TEscritura write{5, c.row, c.font, std::string(ToAnsi(c.text).constData())};
        // One unit of slack above and below allows for accents and descenders. The texts stand on
        // odd rows with a blank row between, so the wider band still catches a single text.
        const QRect box = TextBox(layout, write, {}).adjusted(0, -1, 0, 1);
        const QRect ink = InkIn(image, (c.row - 1) * 12 - 1, c.row * 12 + 1);
        ASSERT_FALSE(ink.isEmpty());
        const QRect pixels(box.topLeft() * kScale, box.size() * kScale);
        EXPECT_TRUE(pixels.adjusted(-1, -1, 1, 1).contains(ink))
            << "ink outside the box: ink " << ink.left() << "," << ink.top() << " " << ink.width() << "x"
            << ink.height() << ", box " << pixels.left() << "," << pixels.top() << " " << pixels.width() << "x"
            << pixels.height();
        // One cell in pixels, about 15.8 for normal text (2 x 640 / 81). Ink must begin within the
        // first such stretch and end within the last, so a squeezed text fails even though it
        // stays inside the box.
        const double cell = double(box.width()) / c.text.size() * kScale;
        EXPECT_LT(ink.left(), pixels.left() + cell) << "the first cell has no ink";
        EXPECT_GT(ink.right(), pixels.right() - cell) << "the last cell has no ink";
    }
    // Bold strokes are heavier; underlining runs unbroken under the text.
    const auto darkCount = [&](int row) {
        // Counts over the first picture, which stays in image while the printer object gets a new
        // document below. Row 5 covers pixel rows 96 to 119.
        int n = 0;
        for (int y = (row - 1) * 12 * kScale; y < row * 12 * kScale; ++y)
            for (int x = 0; x < image.width(); ++x) n += Dark(image.pixel(x, y));
        return n;
    };
    // The same word at the same place without Negrita is the yardstick. It needs a fresh document,
    // so that row 5 holds just the plain word.
    p.Clear();
    p.NewDocument();
    p.Write(5, 5, QStringLiteral("NEGRITA"), {});
    QPicture plain;
    RenderPage(p, 1, plain, TRenderOptions{});
    const QImage plainImage = Play(plain);
    int plainDark = 0;
    for (int y = 4 * 12 * kScale; y < 5 * 12 * kScale; ++y)
        for (int x = 0; x < plainImage.width(); ++x) plainDark += Dark(plainImage.pixel(x, y));
    // A fifth more dark pixels is the least that counts as bold: a plain count of 500 demands more
    // than 600.
    EXPECT_GT(darkCount(5), plainDark + plainDark / 5);
    const QRect underlined = InkIn(image, 8 * 12 - 1, 9 * 12 + 1);
    int longest = 0, run = 0;
    for (int y = underlined.top(); y <= underlined.bottom(); ++y) {
        run = 0;
        for (int x = underlined.left(); x <= underlined.right(); ++x) {
            // The run restarts at each new pixel row and at each light pixel, so longest is an
            // unbroken stretch within a single pixel row. Letters have gaps between them; an
            // underline nine tenths as wide as the text does not.
            run = Dark(image.pixel(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_GE(longest, underlined.width() * 9 / 10);
    // Nothing below row 64.
    EXPECT_TRUE(InkIn(image, 64 * 12, 66 * 12).isEmpty());
}

TEST_F(GridPageDrawingTest, LinesStopAtTheGridsEdges) {
    TQmPrinter& p = *printer_;
    p.VerticalLine(10, 2, 90, 0);     // stops at row 64
    p.HorizontalLine(1, 120, 3, 0);   // stops at cell 81
    p.VerticalLine(20, 10, 20, 1);    // double
    p.HorizontalLine(30, 40, 30, 1);  // double
    p.VerticalLine(82, 1, 5, 0);      // beyond the last cell: not drawn
    p.HorizontalLine(1, 5, 70, 0);    // beyond LinesPerPage: not drawn
    QPicture picture;
    RenderPage(p, 1, picture, TRenderOptions{});
    const QImage image = Play(picture);
    const TPageLayout layout = PrintLayout(p);
    // A stroke runs through the middle of its cell: for column 10 that is 10.5 x 7.9 = 82.96,
    // rounded to 83 units, or pixel 166.
    const auto cellCentre = [&](int col) { return int(std::lround(layout.cellWidth * col + layout.cellWidth / 2)); };
    const int x10 = cellCentre(10) * kScale;
    // Row 64's middle is at 63 x 12 + 6 = 762 units, pixel 1524. The line must still be there two
    // pixels above it and be gone two pixels past row 65's middle, though row 90 was asked for.
    EXPECT_TRUE(Dark(image.pixel(x10 - 1, (63 * 12 + 6) * kScale - 2)));   // row 64's middle
    EXPECT_FALSE(Dark(image.pixel(x10 - 1, (64 * 12 + 6) * kScale + 2)));  // row 65
    EXPECT_FALSE(Dark(image.pixel(x10 - 1, (1 * 12 + 6) * kScale - 4)));   // above row 2's middle
    // Cell 81's centre would be at 81.5 x 7.9 = 644 units, beyond the page's 640, so the page edge
    // cuts the stroke and the last pixel column has ink.
    const int y3 = (2 * 12 + 6) * kScale;
    // Cut to cell 81, past the right edge: the line reaches it.
    EXPECT_TRUE(Dark(image.pixel(image.width() - 1, y3 - 1)));
    // Double lines are two strokes with a gap between.
    const int x20 = cellCentre(20) * kScale;
    // Sampled at pixel row 336, inside rows 10 to 20, over 8 pixels to either side, about half a
    // cell. One thick stroke would give a single run.
    EXPECT_EQ(RunsAlongRow(image, (14 * 12) * kScale, x20 - 8, x20 + 8), 2);
    const int x35 = cellCentre(35) * kScale, y30 = (29 * 12 + 6) * kScale;
    // RunsAlongRow goes sideways, so the horizontal double line is counted here down a pixel
    // column by the same rule.
    int runs = 0;
    bool in = false;
    for (int y = y30 - 8; y <= y30 + 8; ++y) {
        const bool dark = Dark(image.pixel(x35, y));
        runs += dark && !in;
        in = dark;
    }
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(InkIn(image, 69 * 12, 71 * 12).isEmpty());
    // Pixel row 72 lies within rows 1 to 5 of the line asked for at column 82 and clear of row 3's
    // line at 60, so ink at the right edge here would come from column 82.
    EXPECT_EQ(RunsAlongRow(image, 3 * 12 * kScale, 640 * kScale - 8, 640 * kScale - 1), 0);
}

// Lines, boxes and the preview's frame against pictures checked by eye once: a page
// played at two pixels a unit equals its golden PNG pixel for pixel. A page that differs
// is written beside the test executable ("pictures/") to be looked at.
TEST_F(GridPageDrawingTest, LinesBoxesAndTheFrameAsTheirGoldenPictures) {
    struct Case {
        const char* golden;
        QMarginsF margins;  // the printer's unprintable edges, millimetres
        bool preview;
        std::function<void(TQmPrinter&)> draw;
    };
    const QMarginsF edges(6.35, 3.175, 6.35, 6.35);
    const std::vector<Case> cases = {
        {"page-lines.png", edges, false,
         [](TQmPrinter& p) {
             p.VerticalLine(10, 2, 90, 0);     // cut at row 64
             p.HorizontalLine(1, 120, 3, 0);   // cut at cell 81
             p.VerticalLine(20, 10, 20, 1);    // double
             p.HorizontalLine(30, 40, 30, 1);  // double
             p.HorizontalLine(0, 80, 64, 0);   // the last row, edge to edge
             p.VerticalLine(82, 1, 5, 0);      // beyond the last cell: nothing
             p.HorizontalLine(1, 5, 70, 0);    // beyond the last row: nothing
         }},
        {"page-boxes.png", edges, false,
         [](TQmPrinter& p) {
             p.Box(5, 5, 30, 15, 0);
             p.Box(40, 5, 75, 15, 1);
             p.Box(10, 20, 70, 40, 0);
             p.Box(20, 25, 60, 35, 1);  // inside the one before
             p.Box(50, 50, 79, 80, 0);  // its sides stop at row 64, its foot is not drawn
         }},
        {"preview-frame.png", edges, true, [](TQmPrinter& p) { p.Box(1, 1, 80, 64, 0); }},
        {"preview-frame-edge.png", QMarginsF(0.5, 6.35, 0.5, 0.5), true,
         [](TQmPrinter& p) { p.Box(1, 1, 80, 64, 0); }},  // an edge below 3 units: the frame on it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // The sheet is replaced before the new document is begun, so that the document is drawn
        // with this case's edges.
        printers_.pages[QStringLiteral("Laser")] = TPrinterPage{QPageSize(QPageSize::Letter), c.margins, 300};
        TQmPrinter& p = *printer_;
        p.Clear();
        p.NewDocument();
        c.draw(p);
        QPicture picture;
        // The options with 11.3 ask for the preview of a sheet that many inches high, with its
        // edges and frame; the default ones draw the printable area.
        ASSERT_TRUE(RenderPage(p, 1, picture, c.preview ? TRenderOptions{false, false, 11.3} : TRenderOptions{}));
        const QImage image = Play(picture);
        // A golden file that cannot be read gives a null image of 0 x 0, so the sizes differ and
        // the drawn page is saved. Both images are Format_RGB32, so pixel() returns values that
        // compare directly.
        const QImage golden =
            QImage(test::TestSourceDir() + QStringLiteral("/Printing/golden/") + QLatin1String(c.golden))
                .convertToFormat(QImage::Format_RGB32);
        bool equal = golden.size() == image.size();
        int differing = 0;
        // Sizes are compared first, because pixel() must not be asked for a point outside the
        // image. When they differ, differing stays 0 and the message's two sizes tell the reason.
        if (equal) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) differing += golden.pixel(x, y) != image.pixel(x, y);
            equal = differing == 0;
        }
        if (!equal) {
            const QString out = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
            QDir().mkpath(out);
            image.save(out + QChar('/') + QLatin1String(c.golden));
        }
        EXPECT_TRUE(equal) << "golden " << golden.width() << "x" << golden.height() << ", drawn " << image.width()
                           << "x" << image.height() << ", " << differing << " pixels differ";
    }
}

TEST_F(GridPageDrawingTest, ThePreviewFormShowsThePrintersEdges) {
    TQmPrinter& p = *printer_;
    struct Case {
        const char* name;
        QMarginsF margins;  // millimetres
        QPoint edges;       // units: 80 an inch
        QPoint frame;       // the dotted frame's top left
    };
    // At 80 units an inch 6.35 mm is 20 units, and 0.5 mm is 1.57, rounded to 2. The frame stands
    // 2 units outside the edges, (20, 10) giving (18, 8). With an edge below 3 it stays on the
    // edges in both directions, so the second case keeps 20 at the top.
    const std::vector<Case> cases = {
        {"edges of a quarter and an eighth inch", QMarginsF(6.35, 3.175, 6.35, 6.35), {20, 10}, {18, 8}},
        {"edges below 3 units", QMarginsF(0.5, 6.35, 0.5, 0.5), {2, 20}, {2, 20}},
        {"no edges", QMarginsF(), {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printers_.pages[QStringLiteral("Laser")] = TPrinterPage{QPageSize(QPageSize::Letter), c.margins, 300};
        EXPECT_EQ(UnprintableEdges(p), c.edges);
        const TPageLayout layout = PreviewLayout(p, 11.3);
        EXPECT_EQ(layout.left, c.edges.x());
        EXPECT_EQ(layout.top, c.edges.y());
        // The preview counts from beyond the edges, which are added at both sides: 640 + 2 x 20 =
        // 680 units. Its height has 67 rows, 11.3 x 6 = 67.8 cut down, giving 804 + 20 = 824 in
        // the first case.
        EXPECT_EQ(layout.width, 640 + 2 * c.edges.x());
        EXPECT_EQ(layout.height, 67 * 12 + 2 * c.edges.y());
        p.Clear();
        p.NewDocument();
        p.Write(1, 1, QStringLiteral("A"), {});
        QPicture picture;
        RenderPage(p, 1, picture, TRenderOptions{false, false, 11.3});
        const QImage image = Play(picture);
        // The frame's corner is silver; the text sits X and T in.
        int silver = 0;
        // The frame is dotted, so its exact corner pixel may fall in a gap; a few pixels round it
        // are searched, clamped at 0 for the case without edges.
        for (int y = std::max(c.frame.y() * kScale - 2, 0); y <= c.frame.y() * kScale + 3; ++y)
            for (int x = std::max(c.frame.x() * kScale - 2, 0); x <= c.frame.x() * kScale + 3; ++x)
                silver += image.pixel(x, y) == qRgb(0xC0, 0xC0, 0xC0);
        EXPECT_GT(silver, 0) << "no frame at its corner";
        EXPECT_EQ(image.pixel((c.frame.x() + 4) * kScale, (c.frame.y() + 4) * kScale), qRgb(255, 255, 255));
        // The silver frame is too light for Dark, so the ink found is the letter's. Column 1
        // starts 8 units in from the edge, pixel 56 in the first case, less one pixel of slack.
        const QRect ink = InkIn(image, c.edges.y(), c.edges.y() + 12);
        EXPECT_GE(ink.left(), (c.edges.x() + 8) * kScale - 1);
    }
}

TEST_F(GridPageDrawingTest, TheWaitWindowCancelsTheRest) {
    TQmPrinter& p = *printer_;
    for (quint8 row = 1; row <= 40; ++row) p.Write(1, row, QStringLiteral("Renglón de prueba"), {});
    QString caption;
    // Queued before RenderPage, which does not return until the page is done or cancelled; it runs
    // when the wait window lets events through. If no such window is up, caption stays empty and
    // the check after rendering fails.
    QTimer::singleShot(0, [&caption] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == QStringLiteral("Generando muestra...")) {
                caption = w->windowTitle();
                EXPECT_EQ(w->size(), QSize(160, 100));
                auto* cancel = w->findChild<QPushButton*>();
                ASSERT_TRUE(cancel);
                EXPECT_EQ(cancel->text(), QStringLiteral("&Cancelar"));
                cancel->click();
            }
    });
    QPicture picture;
    EXPECT_FALSE(RenderPage(p, 1, picture, TRenderOptions{false, true, 0}));
    EXPECT_EQ(caption, QStringLiteral("Generando muestra..."));
    const QImage image = Play(picture);
    const QPoint edges = UnprintableEdges(p);
    // The click comes before the first row is drawn, so none of the 40 rows leaves ink.
    EXPECT_TRUE(InkIn(image, edges.y() + 1, edges.y() + 40 * 12).isEmpty());
    // topLevelWidgets lists hidden windows too, so the wait window has to be gone and not merely
    // out of sight.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->windowTitle(), QStringLiteral("Generando muestra..."));
    // Without the window the whole page is drawn.
    EXPECT_TRUE(RenderPage(p, 1, picture, TRenderOptions{false, false, 0}));
    // The same band now has ink, which shows that it was empty before because of the cancel and
    // not because the wrong place was looked at.
    EXPECT_FALSE(InkIn(Play(picture), edges.y() + 1, edges.y() + 40 * 12).isEmpty());
    EXPECT_FALSE(RenderPage(p, 2, picture, TRenderOptions{}));
}

// Adds a file spooler and a three-page document in Windows mode, so that printing leaves PDFs in
// dir_ to be read back.
class WindowsModePrintingTest : public GridPageDrawingTest {
protected:
    void SetUp() override {
        GridPageDrawingTest::SetUp();
        spooler_ = std::make_unique<TFileRawSpooler>(dir_.filePath(QStringLiteral("job")));
        SetRawSpooler(spooler_.get());
        TQmPrinter& p = *printer_;
        p.SetMode(pmWindows);
        // With ppNo, Execute prints straight away instead of opening a preview that would wait for
        // an answer.
        p.SetPreview(ppNo);
        p.SelectPrinter(QStringLiteral("Laser"));
        for (int page = 1; page <= 3; ++page) {
            if (page > 1) p.NewPage();
            p.Write(1, 1, QStringLiteral("Página %1").arg(page), {});
            p.Box(1, 3, 40, 10, 0);
        }
    }
    // The spooler was handed over as a plain pointer that the fixture owns, so it is withdrawn
    // here, before the members are destroyed.
    void TearDown() override { SetRawSpooler(nullptr); }

    QTemporaryDir dir_;
    std::unique_ptr<TFileRawSpooler> spooler_;
};

// Two copies go out either as two documents of one copy each, the second numbered in its name, or
// as one document that asks the driver for 2. A single page is sent once a copy even when the
// driver's copies are chosen.
TEST_F(WindowsModePrintingTest, TitlesAndCopies) {
    TQmPrinter& p = *printer_;
    struct Case {
        const char* name;
        QString title;
        int copies;
        bool usePrinterCopies;
        int page;  // 0: the document
        QStringList documents;
        QList<int> driverCopies;
    };
    const std::vector<Case> cases = {
        {"two sendings", QStringLiteral("Recibo"), 2, false, 0, {"Recibo", "Recibo (Copy 2)"}, {1, 1}},
        {"the driver's copies", QStringLiteral("Recibo"), 2, true, 0, {"Recibo"}, {2}},
        {"no title", QString(), 1, false, 0, {"Print Job"}, {1}},
        {"one page, a document a copy",
         QStringLiteral("Recibo"),
         2,
         true,
         3,
         {"Recibo (Pág. 3)", "Recibo (Pág. 3)"},
         {1, 1}},
    };
    // The spooler keeps the documents of earlier cases, so a case looks just at what was added
    // since: the cases start at 0, 2, 3 and 4.
    int before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.SetTitle(c.title);
        p.SetCopies(c.copies);
        p.SetUsePrinterCopies(c.usePrinterCopies);
        if (c.page)
            EXPECT_TRUE(p.PrintPage(c.page));
        else
            EXPECT_EQ(p.Execute(), 1);
        EXPECT_EQ(spooler_->DocumentNames().mid(before), c.documents);
        EXPECT_EQ(spooler_->DocumentCopies().mid(before), c.driverCopies);
        for (qsizetype i = before; i < spooler_->Files().size(); ++i) {
            const QString file = spooler_->Files()[i];
            ASSERT_TRUE(test::PdfReadsClean(file));
            EXPECT_EQ(test::PdfInfoField(file, QStringLiteral("Pages")),
                      c.page ? QStringLiteral("1") : QStringLiteral("3"));
            // The PDF page is the whole sheet, 8.5 x 72 by 11 x 72 points, and not the printable
            // area.
            EXPECT_EQ(test::PdfInfoField(file, QStringLiteral("Page size")), QStringLiteral("612 x 792 pts (letter)"));
        }
        before = int(spooler_->DocumentNames().size());
    }
    EXPECT_TRUE(shell_.Errors().isEmpty());
}

// On paper: the PDF sent to the queue, rendered by poppler, has each text inside its box
// and reaching its first and last cell; the picture fills the printable area.
TEST_F(WindowsModePrintingTest, TextsLandInTheirBoxesOnPaper) {
    TQmPrinter& p = *printer_;
    p.NewDocument();
    p.Write(10, 5, QStringLiteral("WWWWWWWWWW"), {});
    p.Write(10, 20, QStringLiteral("iiiiiiiiii"), {Negrita});
    p.SetTitle(QStringLiteral("Recibo"));
    ASSERT_EQ(p.PrintDocument(), 1);
    ASSERT_EQ(spooler_->Files().size(), 1);
    const QString root = dir_.filePath(QStringLiteral("paper"));
    ASSERT_EQ(test::RunTool(QStringLiteral("pdftoppm"),
                            {QStringLiteral("-r"), QStringLiteral("160"), QStringLiteral("-gray"),
                             QStringLiteral("-png"), QStringLiteral("-singlefile"), spooler_->Files()[0], root})
                  .exitCode,
              0);
    const QImage paper(root + QStringLiteral(".png"));
    ASSERT_EQ(paper.size(), QSize(1360, 1760));  // Letter at 160 dpi
    // Printable area: a quarter inch in from the left (40 pixels), an eighth from the top
    // (20 pixels), 8 x 10.625 inches.
    const TPageLayout layout = PrintLayout(p);
    // Pixels a unit: 1280 / 640 = 2 across and 1700 / 792 = 2.15 down. They differ because the
    // page's 66 rows are fitted into 10.625 inches instead of 11.
    const double sx = 8.0 * 160 / layout.width, sy = 10.625 * 160 / layout.height;
    for (const auto& [col, row, text] : {std::tuple{10, 5, "WWWWWWWWWW"}, std::tuple{10, 20, "iiiiiiiiii"}}) {
        SCOPED_TRACE(text);
        // The text written with Negrita is measured with an empty font too, as bold thickens the
        // strokes but leaves the box as it is.
        const QRect box = TextBox(layout, TEscritura{quint8(col), quint8(row), {}, text}, {}).adjusted(0, -1, 0, 1);
        const QRectF onPaper(40 + box.left() * sx, 20 + box.top() * sy, box.width() * sx, box.height() * sy);
        QRect ink;
        // Searches the full paper width and 6 pixels above and below the box, so ink that strays
        // is found and fails the check instead of being cropped away.
        for (int y = int(onPaper.top()) - 6; y <= int(onPaper.bottom()) + 6; ++y)
            for (int x = 0; x < paper.width(); ++x)
                if (qGray(paper.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_TRUE(onPaper.adjusted(-2, -2, 2, 2).contains(QRectF(ink)))
            << ink.left() << "," << ink.top() << " " << ink.width() << "x" << ink.height() << " not in "
            << onPaper.left() << "," << onPaper.top() << " " << onPaper.width() << "x" << onPaper.height();
        const double cell = onPaper.width() / 10;
        EXPECT_LT(ink.left(), onPaper.left() + cell);
        EXPECT_GT(ink.right(), onPaper.right() - cell);
    }
}

// Refuses every document after the first `accepted`.
class TRefusingSpooler : public IRawSpooler {
public:
    TRefusingSpooler(IRawSpooler& inner, int accepted) : inner_(inner), accepted_(accepted) {}
    std::unique_ptr<IRawDocument> StartDocument(const QString& printer, const QString& name,
                                                TSpoolerFailure* failure) override {
        // Goes through StartJob, so both entry points draw on the same count.
        return StartJob(printer, name, TDocumentOptions{}, failure);
    }
    std::unique_ptr<IRawDocument> StartJob(const QString& printer, const QString& name, const TDocumentOptions& options,
                                           TSpoolerFailure* failure) override {
        // The count drops with each request: with accepted at 1 the first is passed on and later
        // ones get null. failure must point to a value, as the reason is written there.
        if (accepted_-- <= 0) {
            *failure = TSpoolerFailure::StartDocument;
            return nullptr;
        }
        return inner_.StartJob(printer, name, options, failure);
    }

private:
    // Held by reference, so the wrapped spooler has to outlive this one.
    IRawSpooler& inner_;
    int accepted_;
};

TEST_F(WindowsModePrintingTest, ARefusedJob) {
    TQmPrinter& p = *printer_;
    p.SetTitle(QStringLiteral("Recibo"));
    p.SetCopies(3);
    const QString message =
        QStringLiteral("No se pudo realizar la impresion. Verifique que la impresora este en condiciones de imprimir.");
    // Three copies are three sendings. With the first taken and the second refused PrintDocument
    // still answers 1; with none taken it answers 0. Either way the message appears once, not once
    // a copy.
    for (const auto& [accepted, result] : {std::pair{1, 1}, std::pair{0, 0}}) {
        SCOPED_TRACE(accepted);
        shell_.Clear();
        TRefusingSpooler refusing(*spooler_, accepted);
        SetRawSpooler(&refusing);
        EXPECT_EQ(p.PrintDocument(), result);
        EXPECT_EQ(shell_.Errors(), QStringList{message});
    }
    // A page fails without a word.
    shell_.Clear();
    TRefusingSpooler refusing(*spooler_, 0);
    SetRawSpooler(&refusing);
    EXPECT_FALSE(p.PrintPage(1));
    // The document has three pages, so a page that does not exist is as silent as a refused one.
    EXPECT_FALSE(p.PrintPage(9));
    EXPECT_TRUE(shell_.Errors().isEmpty());
}

}  // namespace
}  // namespace tarvelo
