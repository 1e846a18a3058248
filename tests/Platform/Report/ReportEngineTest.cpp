/*
 * Checks the report engine from a design built in code to the ink on the page. A test fills a
 * TReport's page with bands and objects, attaches a data set or a value handler, calls
 * PrepareReport and then inspects the prepared pages, either as texts with their rectangles or
 * drawn into an image or a PDF. ListDesign and TRows supply the design and the rows for the paging
 * tests, while FindText and Ink read the result back. The expected positions follow from the tops
 * and heights of the bands, so a change to ListDesign shifts the numbers in several tests.
 */
#include "Platform/Report/Report.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

#include "Platform/Base/Clock.h"
#include "Platform/Base/DateTime.h"
#include "Platform/Export/ListPrintLayout.h"
#include "Platform/Report/Code39.h"
#include "support/BarCodeReader.h"
#include "support/FixedPrinters.h"
#include "support/PdfTools.h"
#include "support/QtPrinters.h"

namespace tarvelo {
namespace {

// Rows numbered from 1; field "N" is the row number.
class TRows : public IReportDataSet {
public:
    explicit TRows(int count) : count_(count) {}
    // The cursor goes to row 1 even when count_ is 0; Eof is then true at once, since 1 > 0, so an
    // empty set needs no case of its own.
    void First() override { row_ = 1; }
    void Next() override { ++row_; }
    bool Eof() const override { return row_ > count_; }
    // The cursor's position is not checked: after the last row this still answers, with count_ +
    // 1. A text that must show no row number past the end therefore depends on the engine not
    // taking the field from here.
    bool FieldByName(const QString& name, QString& value) const override {
        if (name != QLatin1String("N")) return false;
        value = QString::number(row_);
        return true;
    }

private:
    int count_;
    int row_ = 1;
};

// A4 upright (794 x 1123): page header 40..80, master header 100..120, rows of 20 from
// 140, footer 1000..1040. The highest band starts at 40, so the footer prints at
// 1123 - 40 - 40 = 1043 and rows fit below 1043.
TReportPage ListDesign() {
    TReportPage page;
    page.SetPaper(kPaperA4, false);
    // Bands and memos both use page coordinates. "Valor" at 140 is printed with each row because
    // "Datos" covers 140 to 159, and "Pagina" at 1010 prints 10 below wherever the footer lands.
    // "filas" is the name under which a test has to attach its rows.
    page.bands = {{"Cabecera", TReportBandKind::PageHeader, 40, 40, ""},
                  {"Titulos", TReportBandKind::MasterHeader, 100, 20, ""},
                  {"Datos", TReportBandKind::MasterData, 140, 20, "filas"},
                  {"Pie", TReportBandKind::PageFooter, 1000, 40, ""}};
    page.memos = {{"Encabezado", 10, 45, 300, 20, "LISTADO", "", 0, false, TReportAlign::Left},
                  {"Columna", 10, 100, 300, 20, "NUMERO", "", 0, true, TReportAlign::Left},
                  {"Valor", 10, 140, 300, 20, "Fila [N]", "", 0, false, TReportAlign::Left},
                  {"Pagina", 500, 1010, 200, 20, "Pág. [PAGE#] de [TOTALPAGES]", "", 0, false, TReportAlign::Right}};
    return page;
}

// Header 40 + master header 20 from y 40 leaves rows from 100 to 1043: 47 rows on a page.
constexpr int kRowsPerPage = 47;

QStringList TextsOf(const TPreparedPage& page) {
    QStringList texts;
    for (const TPreparedText& t : page.texts) texts << t.text;
    return texts;
}

// Returns the first text that matches as a whole, or null when there is none. The pointer leads
// into the page's own list, so the page must outlive it.
const TPreparedText* FindText(const TPreparedPage& page, const QString& text) {
    for (const TPreparedText& t : page.texts)
        if (t.text == text) return &t;
    return nullptr;
}

QImage Render(TReport& report, int index) {
    const TPreparedPage& page = report.PreparedPages().Page(index);
    QImage image(page.size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the paper has to be painted before the page is drawn
    // on it. The image has the page's own size, which makes one design unit one pixel.
    image.fill(Qt::white);
    QPainter painter(&image);
    report.PreparedPages().DrawPage(index, painter, image.rect());
    return image;
}

// The dark pixels' bounding box within `area`.
QRect Ink(const QImage& image, const QRect& area) {
    // Starts null and grows by one pixel at a time, so a null result means that nothing dark was
    // found. The loops are cut to the image because pixel() is only valid inside it, and bottom()
    // and right() are themselves part of the area, hence the <=.
    QRect ink;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (qGray(image.pixel(x, y)) < 160) ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST(ReportEngine, AnObjectBelongsToTheBandThatHoldsItsTop) {
    struct Case {
        const char* name;
        int top;
        int printedTop;  // -1: not printed
    };
    // "Cabecera" prints at 40, "Solapada" at 80, "Titulos" at 90, the first row at 110.
    const std::vector<Case> cases = {
        {"top on the band's first line", 140, 110},
        {"top on the band's last line", 159, 129},
        {"top just past the band: no band holds it", 160, -1},
        {"taller than its band, taken by its top", 40, 40},
        {"overlapping bands: the one that starts lowest", 105, 95},
        {"above every band", 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TReport report;
        report.Page = ListDesign();
        // A second page header of 96 to 105 that overlaps "Titulos", which starts at 100. The memo
        // at 105 lies in both: taken by "Titulos" it prints at 90 + 5 = 95, taken by "Solapada" it
        // would print at 80 + 9 = 89.
        report.Page.bands.push_back({"Solapada", TReportBandKind::PageHeader, 96, 10, ""});
        report.Page.memos = {{"Objeto", 10, c.top, 300, 60, "OBJETO", "", 0, false, TReportAlign::Left}};
        TRows rows(1);
        report.SetDataSet("filas", &rows);
        ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
        const TPreparedText* t = FindText(report.PreparedPages().Page(0), "OBJETO");
        if (c.printedTop < 0) {
            EXPECT_EQ(t, nullptr);
        } else {
            ASSERT_NE(t, nullptr);
            // The printed top is the band's printed top plus the memo's distance from the band's
            // designed top: 159 is 19 into "Datos", and the first row prints at 110, which gives
            // 129. The height stays 60 although the band is only 20 high.
            EXPECT_EQ(t->rect.top(), c.printedTop);
            EXPECT_EQ(t->rect.height(), 60);
        }
    }
}

TEST(ReportEngine, PagesAndHeadersByTheNumberOfRows) {
    struct Case {
        int rows;
        int pages;
    };
    // The cases sit on the page limits. 47 rows end at 100 + 940 = 1040, while a 48th would end at
    // 1060, past the footer's 1043, and opens page 2. Three full pages must not bring an empty
    // fourth one, and no rows at all still give one page.
    const std::vector<Case> cases = {{0, 1}, {1, 1}, {kRowsPerPage, 1}, {kRowsPerPage + 1, 2}, {3 * kRowsPerPage, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        TReport report;
        report.Page = ListDesign();
        TRows rows(c.rows);
        report.SetDataSet("filas", &rows);
        ASSERT_TRUE(report.PrepareReport()) << report.LastError().toStdString();
        ASSERT_EQ(report.PageCount(), c.pages);
        // Counts on across the pages, so a row lost or printed twice at a page break shows up as a
        // wrong number on the next page.
        int row = 0;
        for (int p = 0; p < c.pages; ++p) {
            SCOPED_TRACE(p);
            const TPreparedPage& page = report.PreparedPages().Page(p);
            EXPECT_EQ(page.size, QSize(794, 1123));
            const QStringList texts = TextsOf(page);
            EXPECT_EQ(texts.count("LISTADO"), 1);  // the page header on every page
            // the master header on every page that has rows, above them
            EXPECT_EQ(texts.count("NUMERO"), c.rows > 0 ? 1 : 0);
            if (c.rows > 0) {
                EXPECT_EQ(FindText(page, "NUMERO")->rect.top(), 80);
            }
            int y = 100;
            for (const QString& t : texts) {
                if (!t.startsWith("Fila ")) continue;
                ++row;
                EXPECT_EQ(t, QString("Fila %1").arg(row));
                EXPECT_EQ(FindText(page, t)->rect.top(), y);
                y += 20;
            }
            EXPECT_LE(y, 1043);
            // Page 1 already names the total, which is not known until the last row has been
            // placed; the engine has to fill it in after the paging is done.
            const TPreparedText* footer = FindText(page, QString("Pág. %1 de %2").arg(p + 1).arg(c.pages));
            ASSERT_NE(footer, nullptr);
            EXPECT_EQ(footer->rect.top(), 1053);  // footer at 1043, memo 10 below its top
        }
        EXPECT_EQ(row, c.rows);
    }
}

TEST(ReportEngine, TitleOnceFooterAfterTheLastRowAndTheBuiltIns) {
    // [DATE] and [TIME] are compared as text below, so the clock must stand still while the report
    // is prepared.
    TClock::SetFixed(EncodeDate(2026, 3, 9) + EncodeTime(8, 5, 0, 0));
    TReport report;
    report.Page = ListDesign();
    report.Page.bands.push_back({"Titulo", TReportBandKind::ReportTitle, 20, 20, ""});
    report.Page.bands.push_back({"PieDatos", TReportBandKind::MasterFooter, 170, 30, ""});
    report.Page.memos.push_back({"T", 10, 20, 300, 20, "TITULO [DATE] [TIME]", "", 0, false, TReportAlign::Left});
    report.Page.memos.push_back({"F", 10, 170, 300, 20, "FIN [ALGO][N]", "", 0, false, TReportAlign::Left});
    report.Page.memos.push_back({"S", 10, 1020, 300, 20, "sin [cerrar", "", 0, false, TReportAlign::Left});
    QStringList asked;
    // Names other than "ALGO" get an empty text. That is how [N] vanishes from the master footer,
    // which prints after the last row.
    report.OnGetValue = [&](const QString& name) {
        asked << name;
        return name == "ALGO" ? QString("valor") : QString();
    };
    // the title starts the page at 20: the footer ends 20 above the bottom, at 1063; rows
    // from 100 on the first page (48), from 80 on the next (49), which they fill to 1060
    TRows rows(48 + 49);
    report.SetDataSet("filas", &rows);
    ASSERT_TRUE(report.PrepareReport());
    TClock::Reset();
    ASSERT_EQ(report.PageCount(), 3);
    const TPreparedPage& first = report.PreparedPages().Page(0);
    const TPreparedText* title = FindText(first, "TITULO 09/03/2026 08:05");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->rect.top(), 20);  // the highest band: the page starts with it
    EXPECT_EQ(FindText(first, "LISTADO")->rect.top(), 45);
    EXPECT_NE(FindText(first, "sin [cerrar"), nullptr);  // an unclosed bracket is text
    const TPreparedPage& second = report.PreparedPages().Page(1);
    EXPECT_FALSE(TextsOf(second).join("|").contains("TITULO"));
    // the footer, too tall for what remains of page 2, goes to a page of its own,
    // without the master header
    const TPreparedPage& third = report.PreparedPages().Page(2);
    const TPreparedText* footer = FindText(third, "FIN valor");  // past the rows: no field
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(TextsOf(third).count("NUMERO"), 0);
    EXPECT_EQ(asked.count("ALGO"), 1);  // asked once, in the second pass
}

TEST(ReportEngine, AReportThatCannotBePreparedHasNoPages) {
    {
        SCOPED_TRACE("a row taller than the page");
        TReport report;
        report.Page = ListDesign();
        // Index 2 is "Datos" in ListDesign's order. No page can hold a band of 2000, so preparing
        // must give up with a message instead of opening new pages for ever.
        report.Page.bands[2].height = 2000;
        TRows rows(3);
        report.SetDataSet("filas", &rows);
        EXPECT_FALSE(report.PrepareReport());
        EXPECT_EQ(report.PageCount(), 0);
        EXPECT_EQ(report.LastError(), QString("La banda \"Datos\" no cabe en la página."));
    }
    {
        SCOPED_TRACE("a value that fails");
        TReport report;
        report.Page = ListDesign();
        report.Page.memos.push_back({"X", 10, 45, 100, 20, "[FALLA]", "", 0, false, TReportAlign::Left});
        // The exception must not leave PrepareReport: it comes back as false, with the exception's
        // text in LastError and no pages kept.
        report.OnGetValue = [](const QString&) -> QString { throw std::runtime_error("Sin conexión"); };
        TRows rows(3);
        report.SetDataSet("filas", &rows);
        ASSERT_TRUE(report.PrepareReport() == false);
        EXPECT_EQ(report.LastError(), QString("Sin conexión"));
        EXPECT_EQ(report.PageCount(), 0);
        // it prepares again once the value answers
        report.OnGetValue = nullptr;
        EXPECT_TRUE(report.PrepareReport());
        EXPECT_EQ(report.PageCount(), 1);
    }
}

TEST(ReportEngine, TextsStayInsideTheirBoxesAndNothingLeavesThePaper) {
    TReport report;
    report.Page.SetPaper(kPaperA4, false);
    report.Page.bands = {{"B", TReportBandKind::PageHeader, 20, 200, ""}};
    const QString wide = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
    // The forty letters of "L" are far wider than its box of 80, so it tests clipping. "Fuera" has
    // a box from 700 to 1000 and the line below runs from 600 to 1200, both past the paper's edge
    // at 794.
    report.Page.memos = {{"L", 100, 30, 80, 20, wide, "Arial", 10, false, TReportAlign::Left},
                         {"R", 100, 60, 200, 20, "Derecha", "Tahoma", 10, true, TReportAlign::Right},
                         {"C", 100, 90, 200, 20, "Centro", "Arial", 10, false, TReportAlign::Center},
                         {"Fuera", 700, 120, 300, 20, wide, "Arial", 10, false, TReportAlign::Left}};
    report.Page.lines = {{"Linea", 600, 160, 600, 0}};
    ASSERT_TRUE(report.PrepareReport());
    // drawn into a picture wider than the page: nothing may show beyond x 794
    QImage image(1200, 1123, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        report.PreparedPages().DrawUnits(0, painter);
    }
    EXPECT_TRUE(Ink(image, QRect(794, 0, 406, 1123)).isNull());
    // The clean area beyond 794 would also result if the two objects were not drawn at all, so the
    // parts of them that lie on the paper must show ink.
    EXPECT_FALSE(Ink(image, QRect(700, 120, 94, 20)).isNull());
    EXPECT_FALSE(Ink(image, QRect(600, 158, 194, 4)).isNull());
    struct Box {
        const char* name;
        QRect box;
    };
    for (const Box& b : {Box{"clipped", QRect(100, 30, 80, 20)}, Box{"right", QRect(100, 60, 200, 20)},
                         Box{"centre", QRect(100, 90, 200, 20)}}) {
        SCOPED_TRACE(b.name);
        // The search area is larger than the box, so that ink outside it would be seen. It grows
        // by only 5 up and down because the boxes are 10 apart: the areas run 25 to 54, 55 to 84
        // and 85 to 114 and never take in a neighbour.
        const QRect ink = Ink(image, b.box.adjusted(-30, -5, 30, 5));
        ASSERT_FALSE(ink.isNull());
        EXPECT_TRUE(b.box.contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    }
    // right-aligned ends near the right edge, centred sits about the middle
    const QRect right = Ink(image, QRect(100, 60, 200, 20));
    EXPECT_GE(right.right(), 290);
    const QRect centre = Ink(image, QRect(100, 90, 200, 20));
    EXPECT_LE(std::abs((centre.left() + centre.right()) / 2 - 200), 3);
}

TEST(ReportEngine, MissingFacesFallBackToMetricCompatibleOnes) {
    const QStringList installed = QFontDatabase::families();
    for (const char* face : {"Arial", "Tahoma"}) {
        SCOPED_TRACE(face);
        const QString family = ReportFontFamily(face);
        EXPECT_TRUE(installed.contains(family, Qt::CaseInsensitive)) << family.toStdString();
        // Only a face the system lacks may be replaced, and then by one of these two; for an
        // installed face the check above is enough.
        if (!installed.contains(face, Qt::CaseInsensitive)) {
            EXPECT_TRUE(family == "Liberation Sans" || family == "DejaVu Sans") << family.toStdString();
        }
    }
}

TEST(ReportEngine, PagesScaleToThePrintersResolutionLessItsEdges) {
    TReport report;
    report.Page.SetPaper(kPaperA4, false);
    report.Page.bands = {{"B", TReportBandKind::PageHeader, 20, 300, ""}};
    report.Page.shapes = {{"Marco", 96, 192, 288, 96}};  // 1 x 2 inches from the corner, 3 x 1 in
    report.Page.memos = {{"Texto", 96, 100, 400, 24, "LEGAJO", "Arial", 12, false, TReportAlign::Left}};
    ASSERT_TRUE(report.PrepareReport());
    for (int dpi : {300, 600}) {
        SCOPED_TRACE(dpi);
        // edges of 4 mm left and 5 mm top lie before the device's origin
        TReportDeviceMap map;
        map.dpiX = map.dpiY = dpi;
        // The offset is in device pixels: at 300 dpi, 4 mm is 47.2 pixels and 5 mm is 59.1.
        map.offset = QPointF(4 / 25.4 * dpi, 5 / 25.4 * dpi);
        // The full width of A4 but only 4 inches down, which is enough as the frame ends 3 inches
        // from the top.
        QImage image(int(8.27 * dpi), int(4 * dpi), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            report.DrawPageOnDevice(0, painter, map);
        }
        // The expected box comes from the same map that the drawing uses, so this half checks that
        // the drawing follows the map. The PDF half below checks the position against fixed
        // numbers.
        const QRectF expected = map.Map(QRectF(96, 192, 288, 96));
        const QRect ink = Ink(image, expected.toAlignedRect().adjusted(-20, -20, 20, 20));
        // the outline, one unit wide, straddles the box's edges
        const double pen = dpi / 96.0;
        // At 300 dpi the pen is 3.125 pixels wide and half of it lies outside the box, so half a
        // pen is added back on the left and top. On the right and bottom, the + 1 turns the last
        // inked pixel into the edge behind it.
        EXPECT_LE(std::abs(ink.left() + pen / 2 - expected.left()), 1.0);
        EXPECT_LE(std::abs(ink.top() + pen / 2 - expected.top()), 1.0);
        EXPECT_LE(std::abs(ink.right() + 1 - pen / 2 - expected.right()), 1.0);
        EXPECT_LE(std::abs(ink.bottom() + 1 - pen / 2 - expected.bottom()), 1.0);
    }

    // through a printer set up as the workstation's: the text lands where the design puts it
    test::TFixedPrinters printers;
    printers.queues = {{TPrinters::PdfPrinterName(), true, true}};
    printers.Install();
    QTemporaryDir dir;
    for (int dpi : {300, 600}) {
        SCOPED_TRACE(dpi);
        printers.pages[TPrinters::PdfPrinterName()] = {QPageSize(QPageSize::A4), QMarginsF(4, 5, 4, 5), dpi};
        Printers().Refresh();
        const QString file = dir.filePath(QString("p%1.pdf").arg(dpi));
        QPrinter printer;
        Printers().ConfigureQPrinter(printer, TPrinters::PdfPrinterName(), file);
        ASSERT_TRUE(report.Print(printer, 1, 1));
        ASSERT_TRUE(test::PdfReadsClean(file));
        const test::TToolRun run = test::RunTool("pdftotext", {"-bbox", file, "-"});
        const int at = run.out.indexOf(">LEGAJO<");
        ASSERT_GE(at, 0) << run.out.toStdString();
        // In pdftotext's -bbox output the coordinates are attributes of the word element, so the
        // tag is cut out from its last "<word" up to the end of the attributes.
        const QString tag = run.out.mid(run.out.lastIndexOf("<word", at), at - run.out.lastIndexOf("<word", at));
        // Skips the name and the two characters =" after it, then reads up to the closing quote.
        auto attr = [&](const char* name) {
            const int i = tag.indexOf(QString(name) + "=\"");
            return tag.mid(i + int(strlen(name)) + 2).section('"', 0, 0).toDouble();
        };
        // 96 units = 72 points; the box is 96..496 across and 100..124 down
        const double pixel = 72.0 / dpi;
        // The box's top is 100 * 0.75 = 75 points and its bottom 124 * 0.75 = 93. One device pixel
        // of rounding is allowed, 0.24 points at 300 dpi.
        EXPECT_GE(attr("xMin"), 72 - pixel);
        EXPECT_LE(attr("xMin"), 72 + 2);  // the first letter's own side bearing
        EXPECT_GE(attr("yMin"), 75 - pixel);
        EXPECT_LE(attr("yMax"), 93 + pixel);
    }
}

TEST(ReportEngine, Code39BarsReadBack) {
    struct Case {
        QString text;
        QString read;  // "" when nothing is drawn
    };
    // Lower case is encoded as upper case. The ñ is not in the Code 39 set, and * is its start and
    // stop symbol, so it cannot be part of the data; such texts draw no bars at all.
    const std::vector<Case> cases = {{"E123", "E123"}, {"e45", "E45"}, {"A-Z. $/+%", "A-Z. $/+%"},
                                     {"Eñe", ""},      {"", ""},       {"A*B", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CanEncodeCode39(c.text), !c.read.isEmpty());
        TReport report;
        report.Page.SetPaper(kPaperA4, false);
        report.Page.bands = {{"B", TReportBandKind::PageHeader, 20, 200, ""}};
        report.Page.barCodes = {{"Barras", 50, 40, 700, 60, "[CODIGO]", 1, 2}};
        report.OnGetValue = [&](const QString&) { return c.text; };
        ASSERT_TRUE(report.PrepareReport());
        const QImage image = Render(report, 0);
        EXPECT_EQ(test::ReadCode39(image, 70, 40, 760), c.read);
        if (c.read.isEmpty()) {
            EXPECT_TRUE(report.PreparedPages().Page(0).bars.empty());
        }
        if (c.text == "E123") {
            // narrow 1, wide 2, one narrow gap between symbols: 6 symbols of 13 less one gap
            const std::vector<TBar> bars = Code39Bars(c.text);
            // The six symbols are the four characters and a * at each end. A symbol has six narrow
            // and three wide elements, 6 + 6 = 12, and a gap makes 13; the last symbol has no gap
            // after it, which leaves 77.
            EXPECT_EQ(bars.back().left + bars.back().width, 6 * 13 - 1);
        }
    }
}

TEST(ReportEngine, TheListPrintoutsLayoutPagesWithItsColumns) {
    TReport report;
    LayoutListPrint(report.Page, {{1, "NOMBRE", "NOMBRE", 300, TReportAlign::Left},
                                  {2, "SUELDO", "SUELDO", 120, TReportAlign::Right}});
    int row = 0;
    const int rows = 80;
    TUserDataSet data;
    data.OnFirst = [&] { row = 1; };
    data.OnNext = [&] { ++row; };
    // The cursor starts at 1 and stops at 80, which gives 79 rows: 36 + 36 + 7, hence three pages.
    data.OnCheckEof = [&] { return row >= rows; };  // the grid's title row counts
    report.SetDataSet("frUserDataset", &data);
    report.OnGetValue = [&](const QString& name) {
        if (name == "TITULO") return QString("Empleados");
        // Dropping the first six characters leaves the column's name, so row 5 prints "NOMBRE5".
        // The number tells a row's value from the column title "NOMBRE" when they are counted
        // below.
        return name.mid(6) + QString::number(row);
    };
    ASSERT_TRUE(report.PrepareReport());
    // A4 landscape; page header 16..156 from 16, master header from 156, rows of 14
    // from 176 up to the footer at 794 - 16 - 90 = 688: 36 rows a page
    ASSERT_EQ(report.PageCount(), 3);
    int seen = 0;
    for (int p = 0; p < 3; ++p) {
        const TPreparedPage& page = report.PreparedPages().Page(p);
        EXPECT_EQ(page.size, QSize(1123, 794));
        EXPECT_TRUE(page.landscape);
        EXPECT_NE(FindText(page, "NOMBRE"), nullptr);
        EXPECT_NE(FindText(page, "Empleados"), nullptr);
        EXPECT_NE(FindText(page, QString("%1 de 3").arg(p + 1)), nullptr);
        for (const TPreparedText& t : page.texts) seen += t.text.startsWith("NOMBRE") && t.text != "NOMBRE";
    }
    EXPECT_EQ(seen, rows - 1);
}

}  // namespace
}  // namespace tarvelo
