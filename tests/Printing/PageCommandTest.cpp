// The page-command printer as a caller drives it: defaults and papers, the coordinate
// model on the preview and on a printer with unprintable edges, the text markers, the
// commands each call records, margins, stacks, columns, page furniture, page numbers,
// events, aborting and the state each page replays from.
#include <QFontMetricsF>
#include <cmath>

#include "Printing/PageCommandSupport.h"
#include "Printing/PageCommandWindows.h"

namespace tarvelo::test {
namespace {

// Drives the print object through whole jobs and checks three things: the command kinds stored on
// each page, the state the object reports, and the drawing calls made when a page is replayed. A
// test usually calls Start, records texts and shapes, then calls Finish, which replays each page
// on a recording canvas from inside the presenter while EndJob runs. Expected positions are worked
// out by hand from the fake device: millimetres over 25.4 times 600 dots, truncated, less the
// unprintable corner of 60 by 45. Handlers put in onPresent see the finished job before EndJob
// returns, and Finish calls an earlier one before its own replay.
TMWFontData Font(const char* name, int size, quint8 style = 0) {
    TMWFontData f;
    f.name = QString::fromLatin1(name);
    f.size = size;
    f.style = style;
    return f;
}

// Dots of a text's width on a device, as the engine scales its measurement.
int WidthDots(const TMWFontData& font, const QString& text, int dpi) {
    // The cut comes after the product, so each width can lose up to a dot. Checks that add a width
    // to a recorded position therefore often allow a dot or two.
    return int(std::trunc(TMWPrintObject::TextWidthInches(font, text) * dpi));
}

TEST_F(PageCommands, DefaultsAndVersion) {
    TMWPrintObject p;
    EXPECT_EQ(p.Version(), QStringLiteral("Version 3.3"));
    // The setter leaves the version as it was, so a caller that assigns it gets neither a change
    // nor an error.
    p.SetVersion(QStringLiteral("Version 9"));
    EXPECT_EQ(p.Version(), QStringLiteral("Version 3.3"));
    EXPECT_FALSE(p.AutomaticPaging);
    EXPECT_TRUE(p.Title.isEmpty());
    EXPECT_FALSE(p.Preview);
    EXPECT_TRUE(p.ShowProgress);
    EXPECT_TRUE(p.ShowPrintDialog);
    EXPECT_EQ(p.Orientation, poPortrait);
    // Zero is the stored default, not the number printed: NewJobPrinter turns any count below 1 in
    // the last test of the file into one copy.
    EXPECT_EQ(p.Copies, 0);
    EXPECT_TRUE(p.ShowTotalPages);
    EXPECT_FALSE(p.PrintPageNumbers);
    EXPECT_EQ(p.ProgressBarMax, 100);
    EXPECT_FALSE(p.Transparent);
    EXPECT_EQ(p.StartPercent, P6_Full);
    EXPECT_EQ(p.PaperSize, PAPER_LETTER);
    EXPECT_FALSE(p.ShowCancelBtn);
    EXPECT_EQ(p.Measurement, mtInches);
    EXPECT_EQ(p.ProgressTextColor, QColor(Qt::black));
    EXPECT_TRUE(p.AutoPageFeed);
    EXPECT_FALSE(p.Running());
}

// The sizes are in inches. A row with windows number 0 has no number to look up, and rows of 0 by
// 0 carry a name and number without a known sheet.
TEST_F(PageCommands, PaperTable) {
    struct TRow {
        PaperSizes paper;
        const char* name;
        int number;
        float width, height;
    } rows[] = {
        {PAPER_LETTER, "PAPER_LETTER", 1, 8.5f, 11},
        {PAPER_LETTERSMALL, "PAPER_LETTERSMALL", 2, 8.5f, 11},
        {PAPER_TABLOID, "PAPER_TABLOID", 3, 11, 17},
        {PAPER_LEDGER, "PAPER_LEDGER", 4, 17, 11},
        {PAPER_LEGAL, "PAPER_LEGAL", 5, 8.5f, 14},
        {PAPER_STATEMENT, "PAPER_STATEMENT", 6, 5.5f, 8.5f},
        {PAPER_EXECUTIVE, "PAPER_EXECUTIVE", 7, 7.5f, 10.5f},
        {PAPER_A3, "PAPER_A3", 8, 11.7f, 16.5f},
        {PAPER_A4, "PAPER_A4", 9, 8.3f, 11.7f},
        {TBA1, "TBA1", 10, 0, 0},
        {PAPER_A5, "PAPER_A5", 11, 5.9f, 8.3f},
        {PAPER_B4, "PAPER_B4", 12, 9.9f, 14},
        {PAPER_B5, "PAPER_B5", 13, 7.2f, 10.1f},
        {PAPER_FOLIO, "PAPER_FOLIO", 14, 8.5f, 13},
        {PAPER_QUARTO, "PAPER_QUARTO", 15, 8.5f, 10.8f},
        {PAPER_10X14, "PAPER_10X14", 16, 10, 14},
        {PAPER_11X17, "PAPER_11X17", 17, 11, 17},
        {PAPER_NOTE, "PAPER_NOTE", 18, 8.5f, 11},
        {PAPER_ENV_9, "PAPER_ENV_9", 19, 3.875f, 8.9f},
        {PAPER_ENV_10, "PAPER_ENV_10", 20, 4.1f, 9.5f},
        {PAPER_ENV_11, "PAPER_ENV_11", 21, 4.5f, 10.4f},
        {PAPER_ENV_12, "PAPER_ENV_12", 22, 4.1f, 9.5f},
        {PAPER_ENV_14, "PAPER_ENV_14", 23, 5, 11.5f},
        {TBA2, "TBA2", 24, 0, 0},
        {TBA3, "TBA3", 25, 0, 0},
        {TBA4, "TBA4", 26, 0, 0},
        {PAPER_ENV_DL, "PAPER_ENV_DL", 27, 4.3f, 8.7f},
        {PAPER_ENV_C3, "PAPER_ENV_C3", 29, 12.8f, 18},
        {PAPER_ENV_C4, "PAPER_ENV_C4", 30, 9, 12},
        {PAPER_ENV_C5, "PAPER_ENV_C5", 28, 6.4f, 9},
        {PAPER_ENV_C6, "PAPER_ENV_C6", 31, 4.5f, 6.4f},
        {PAPER_ENV_C65, "PAPER_ENV_C65", 32, 4.5f, 9},
        {PAPER_ENV_B4, "PAPER_ENV_B4", 33, 9.8f, 14},
        {PAPER_ENV_B5, "PAPER_ENV_B5", 34, 7, 9.8f},
        {PAPER_ENV_B6, "PAPER_ENV_B6", 35, 7, 5},
        {PAPER_ENV_ITALY, "PAPER_ENV_ITALY", 36, 4.3f, 9.1f},
        {PAPER_ENV_MONARCH, "PAPER_ENV_MONARCH", 37, 3.9f, 7.5f},
        {PAPER_ENV_PERSONAL, "PAPER_ENV_PERSONAL", 38, 3.6f, 6.5f},
        {PAPER_CUSTOM, "PAPER_CUSTOM", 0, 0, 0},
    };
    // A paper added to the table without a row here stops the test at once instead of going
    // unchecked.
    ASSERT_EQ(std::size(rows), std::size_t(kPaperSizeCount));
    for (const TRow& r : rows) {
        SCOPED_TRACE(r.name);
        // The table is indexed by the enum value, so the order of these rows does not matter. The
        // numbers do not simply follow the rows either: PAPER_ENV_C5 is 28 but is listed after 29
        // and 30, so a number has to be looked up and not computed.
        const TPaperSizeRow& t = kPaperSizeTable[r.paper];
        EXPECT_STREQ(t.name, r.name);
        EXPECT_EQ(t.windowsNumber, r.number);
        EXPECT_EQ(t.width, r.width);  // single precision: A4 is 8.3 x 11.7
        EXPECT_EQ(t.height, r.height);
        if (r.number > 0) {
            PaperSizes back;
            ASSERT_TRUE(PaperSizeOfWindowsNumber(r.number, back));
            EXPECT_EQ(kPaperSizeTable[back].windowsNumber, r.number);
        }
    }
    // The sheets a printer is given.
    EXPECT_EQ(PaperSizeToPageSize(PAPER_A4).id(), QPageSize::A4);
    EXPECT_EQ(PaperSizeToPageSize(PAPER_LETTER).id(), QPageSize::Letter);
    EXPECT_EQ(PaperSizeToPageSize(PAPER_FOLIO).size(QPageSize::Inch), QSizeF(8.5, 13));
    // Custom sides are given in tenths of a millimetre: 1000 by 1500 becomes 100 by 150 mm.
    EXPECT_EQ(PaperSizeToPageSize(PAPER_CUSTOM, 1000, 1500).size(QPageSize::Millimeter), QSizeF(100, 150));
    PaperSizes none;
    // An unknown number is reported through the return value; the output variable is not read
    // afterwards.
    EXPECT_FALSE(PaperSizeOfWindowsNumber(999, none));
}

// Every position on a 600-dpi printer with unprintable edges: Trunc(inches x dpi) less
// the printable corner; shapes go through screen pixels; pen widths scale with the sheet
// over its printable width; fonts take the device's resolution.
TEST_F(PageCommands, CoordinatesOnAPrinterWithEdges) {
    TMWPrintObject p;
    Start(p);
    p.SetFontName(QStringLiteral("DejaVu Sans"));
    p.SetFontSize(10);
    p.WriteAt(QStringLiteral("a"), 25.4, 50.8);
    p.DrawLine(100, 10, 20, 30, 40);
    p.FillRect(25.4, 25.4, 50.8, 50.8);
    // The unit changes in the middle of the page. The text and shapes placed in millimetres before
    // it must keep their places when the page is replayed later.
    p.SetMeasurement(mtPixels);
    p.WriteAt(QStringLiteral("px"), 96, 192);  // screen pixels: one and two inches
    p.SetMeasurement(mtInches);
    p.WriteAt(QStringLiteral("in"), 2, 3);
    p.Ellipse(1, 1, 2, 2);  // inches become shape pixels: 96 a inch
    const auto pages = Finish(p);
    ASSERT_EQ(pages.size(), 1u);
    const TRecordingCanvas& c = pages[0];
    ASSERT_TRUE(c.Text(QStringLiteral("a")));
    // 25.4 mm is one inch, 600 dots, and 50.8 mm is 1200; less the corner that leaves 540 and
    // 1155.
    EXPECT_EQ(c.Text(QStringLiteral("a"))->a, QPoint(600 - 60, 1200 - 45));
    // 10 x 600 / 72 is 83.3, kept as 83 pixels.
    EXPECT_EQ(c.Text(QStringLiteral("a"))->fontPixels, 83);  // 10 points at 600 dpi
    EXPECT_EQ(c.Text(QStringLiteral("px"))->a, QPoint(540, 1155));
    EXPECT_EQ(c.Text(QStringLiteral("in"))->a, QPoint(1140, 1755));
    const auto lines = c.Of(QStringLiteral("line"));
    ASSERT_EQ(lines.size(), 1u);
    // 10 mm is 236.2 dots and 20 mm is 472.4; both are cut before the corner is taken off.
    EXPECT_EQ(lines[0].a, QPoint(236 - 60, 472 - 45));
    EXPECT_EQ(lines[0].b, QPoint(708 - 60, 944 - 45));
    // 4841 is the sheet's 4961 dots less 60 on each side. The quotient 102.48 is cut to 102.
    EXPECT_EQ(lines[0].penWidth, 102);  // 100 x 4961 / 4841
    const auto fills = c.Of(QStringLiteral("fill"));
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect.topLeft(), QPoint(600 - 60, 600 - 45));
    // QRect counts its bottom right corner as inside, so this rectangle runs from 540 to 1140 and
    // is 601 dots wide.
    EXPECT_EQ(fills[0].rect.bottomRight(), QPoint(1200 - 60, 1200 - 45));
    ASSERT_EQ(c.Of(QStringLiteral("ellipse")).size(), 1u);
    EXPECT_EQ(c.Of(QStringLiteral("ellipse"))[0].rect.topLeft(), QPoint(540, 555));
}

// The preview at 60 %: every position at 0.52 of its place, fonts at Trunc(0.52 x 96)
// pixels per inch (the zoom once, not twice).
TEST_F(PageCommands, CoordinatesOnThePreviewAtAZoom) {
    TMWPrintObject p;
    Start(p);
    p.SetFontName(QStringLiteral("DejaVu Sans"));
    p.SetFontSize(10);
    // The arguments are top, bottom, left and right, so the left margin is 25.4 mm, one inch.
    p.SetMargins(0, 0, 25.4, 0);
    p.WriteAt(QStringLiteral("a"), 25.4, 50.8);
    p.WriteAt(QStringLiteral("m"), -2, 76.2);  // at the left margin
    p.DrawLine(100, 10, 20, 30, 40);
    p.FillRect(25.4, 25.4, 50.8, 50.8);
    std::vector<TRecordingCanvas> canvases;
    onPresent = [&](TMWPrintObject& job) {
        // The zoom is set on the job before each replay, and the canvas gets the font resolution
        // for the same zoom: 96 at full size and 49 at 0.52, since 49.92 is cut. One recorded page
        // serves both replays.
        for (double zoom : {1.0, 0.52}) {
            job.SetZoom(zoom);
            canvases.emplace_back(Preview96(int(std::trunc(zoom * 96))));
            job.RenderPage(canvases.back(), 1);
        }
    };
    p.EndJob();
    ASSERT_EQ(canvases.size(), 2u);
    const TRecordingCanvas& full = canvases[0];
    const TRecordingCanvas& small = canvases[1];
    EXPECT_EQ(full.Text(QStringLiteral("a"))->a, QPoint(96, 192));
    EXPECT_EQ(full.Text(QStringLiteral("a"))->fontPixels, 13);
    // 96 x 0.52 is 49.92 and 192 x 0.52 is 99.84; both are cut, not rounded.
    EXPECT_EQ(small.Text(QStringLiteral("a"))->a, QPoint(49, 99));
    // 10 x 49 / 72 is 6.8, which rounds to 7. With the zoom applied a second time it would be
    // about half of that.
    EXPECT_EQ(small.Text(QStringLiteral("a"))->fontPixels, 7);
    // The marker -2 for X gives the left margin of one inch, which lands on 49 like the text
    // above. Three inches down is 288 x 0.52 = 149.76, cut to 149.
    EXPECT_EQ(small.Text(QStringLiteral("m"))->a, QPoint(49, 149));
    EXPECT_EQ(small.Of(QStringLiteral("line"))[0].a, QPoint(19, 39));
    // 100 dots of a 1200-dpi A4 PDF page on a 796-dot preview page
    EXPECT_EQ(full.Of(QStringLiteral("line"))[0].penWidth, 8);
    EXPECT_EQ(small.Of(QStringLiteral("line"))[0].penWidth, 4);
    EXPECT_EQ(small.Of(QStringLiteral("fill"))[0].rect.topLeft(), QPoint(49, 49));
    EXPECT_EQ(small.Of(QStringLiteral("fill"))[0].rect.bottomRight(), QPoint(99, 99));
}

TEST_F(PageCommands, TextMarkers) {
    TMWPrintObject p;
    Start(p);
    p.SetFontName(QStringLiteral("DejaVu Sans"));
    // The line height is in inches, while GetYPosition answers in the job's unit. That is why it
    // is multiplied by 25.4 below.
    const double lh = p.GetLineHeight();
    ASSERT_GT(lh, 0);
    // Next line right after the start: one line height below the top of the paper.
    p.WriteAt(QStringLiteral("uno"), 10, -1);
    EXPECT_NEAR(p.GetYPosition(), lh * 25.4, 1e-9);
    p.SetMargins(0, 0, 20, 0);
    // The detail area has to be set before NewPage, which places the current line at its top.
    p.SetDetailTopBottom(30, 250);
    p.NewPage();
    // After a new page: one line height below the detail top.
    p.WriteAt(QStringLiteral("dos"), 10, -1);
    EXPECT_NEAR(p.GetYPosition(), 30 + lh * 25.4, 1e-9);
    // X -1: the left margin after a line advance, the end of the last horizontal text
    // after a text, and that same end after a rotated text.
    p.NextLine();
    // NextLine has just moved the line, so this text starts at the left margin. The next one
    // starts where this one ends, because Y -2 stays on the line.
    p.WriteAt(QStringLiteral("c"), -1, -2);
    p.WriteAt(QStringLiteral("d"), -1, -2);
    p.SetFontAngle(90);
    p.WriteAt(QStringLiteral("rotado"), 100, -2);
    p.SetFontAngle(0);
    p.WriteAt(QStringLiteral("e"), -1, -2);
    // -3: the current line with no paging test; -0.005: a position held to the top edge.
    p.SetAutomaticPaging(true);
    // 260 mm is past the detail bottom of 250, where a write at -2 would begin a page. The write
    // at -3 must leave the count at 2.
    p.SetYPosition(260);
    p.WriteAt(QStringLiteral("sin salto"), 10, -3);
    EXPECT_EQ(p.PageCount(), 2);
    // The tiny negative value is not one of the markers. It is read as a position and held to 0,
    // even with automatic paging on.
    p.WriteAt(QStringLiteral("arriba"), 10, -0.005);
    EXPECT_EQ(p.GetYPosition(), 0);
    p.SetAutomaticPaging(false);
    const auto pages = Finish(p);
    ASSERT_EQ(pages.size(), 2u);
    const TRecordingCanvas& c = pages[1];
    const TMWFontData font = Font("DejaVu Sans", 10);
    // 20 mm is 472.4 dots, cut to 472, so the margin is at 412 on the canvas.
    const int left = 472 - 60;  // 20 mm
    EXPECT_EQ(c.Text(QStringLiteral("c"))->a.x(), left);
    EXPECT_EQ(c.Text(QStringLiteral("d"))->a.x(), left + WidthDots(font, QStringLiteral("c"), 600));
    EXPECT_EQ(c.Text(QStringLiteral("rotado"))->angle, 90);
    // The start of this text is the end of "d": the rotated text between them, written at 100 mm,
    // did not move the running end.
    EXPECT_EQ(c.Text(QStringLiteral("e"))->a.x(),
              c.Text(QStringLiteral("d"))->a.x() + WidthDots(font, QStringLiteral("d"), 600));
    EXPECT_EQ(c.Text(QStringLiteral("arriba"))->a.y(), 0);  // the top printing offset, less itself
    EXPECT_EQ(c.Text(QStringLiteral("sin salto"))->a.y(), int(std::trunc(260 / 25.4 * 600)) - 45);
}

TEST_F(PageCommands, AutomaticPagingWithoutDetailArea) {
    TMWPrintObject p;
    Start(p);
    p.SetAutomaticPaging(true);
    for (int i = 0; i < 3; ++i) p.WriteAt(QStringLiteral("línea"), 10, -1);
    // The job starts with one page and each of the three writes adds one. The plain NextLine below
    // does the same, which makes five.
    EXPECT_EQ(p.PageCount(), 4);  // every next-line write begins a page
    p.NextLine();
    EXPECT_EQ(p.PageCount(), 5);
    // Same line (-2) pages only once the current line is past the detail bottom.
    p.SetDetailTopBottom(10, 100);
    // The detail area now reaches from 10 to 100 mm and the current line is above its end, so this
    // write stays on page 5. From 101 mm the same write opens page 6.
    p.WriteAt(QStringLiteral("x"), 10, -2);
    EXPECT_EQ(p.PageCount(), 5);
    p.SetYPosition(101);
    p.WriteAt(QStringLiteral("x"), 10, -2);
    EXPECT_EQ(p.PageCount(), 6);
    p.EndJob();
}

TEST_F(PageCommands, EachCallRecordsItsCommands) {
    // The numbers are command kinds in the order recorded. Two patterns recur: a text written at a
    // position stores 18 and then 19, and a box is four lines of kind 0 between two brush commands
    // of kind 30. The shaded box puts its own brush, the fill 37 and another 30 in front.
    // WriteRight and WriteColumnRight store one command of their own, 48 and 47, and a Y of -1
    // adds a line advance 1 before it.
    struct TCase {
        const char* call;
        std::function<void(TMWPrintObject&)> run;
        QList<int> kinds;
    } cases[] = {
        {"WriteAt", [](TMWPrintObject& p) { p.WriteAt(QStringLiteral("t"), 1, 1); }, {18, 19}},
        {"WriteCenteredAt", [](TMWPrintObject& p) { p.WriteCenteredAt(QStringLiteral("t"), 50, 1); }, {18, 19}},
        {"WriteRightAt", [](TMWPrintObject& p) { p.WriteRightAt(QStringLiteral("t"), 50, 1); }, {18, 19}},
        {"WriteCentered", [](TMWPrintObject& p) { p.WriteCentered(QStringLiteral("t"), 1); }, {18, 19}},
        {"WriteRight", [](TMWPrintObject& p) { p.WriteRight(QStringLiteral("t"), 1); }, {48}},
        {"WriteRight next line", [](TMWPrintObject& p) { p.WriteRight(QStringLiteral("t"), -1); }, {1, 48}},
        {"WriteColumnRight", [](TMWPrintObject& p) { p.WriteColumnRight(1, QStringLiteral("t"), 1); }, {47}},
        {"NextLine", [](TMWPrintObject& p) { p.NextLine(); }, {1}},
        {"TopOfPage", [](TMWPrintObject& p) { p.TopOfPage(); }, {17}},
        {"SetYPosition", [](TMWPrintObject& p) { p.SetYPosition(3); }, {18}},
        {"positions",
         [](TMWPrintObject& p) {
             p.SavePosition();
             p.RestorePosition();
         },
         {27, 28}},
        {"SetTab", [](TMWPrintObject& p) { p.SetTab(3); }, {16}},
        {"SetColumn", [](TMWPrintObject& p) { p.SetColumn(1, 3, 4); }, {20}},
        {"font calls",
         [](TMWPrintObject& p) {
             // Each font call stores a full font command of the same kind, 6, whichever part of
             // the font it changes.
             p.SetFontName(QStringLiteral("Arial"));
             p.SetFontSize(9);
             p.SetFontStyle(fsBold);
             p.SetFont(TMWFontData{});
         },
         {6, 6, 6, 6}},
        {"SetFontColor", [](TMWPrintObject& p) { p.SetFontColor(Qt::blue); }, {29}},
        {"SaveFont RestoreFont",
         [](TMWPrintObject& p) {
             // Saving a font records nothing; the single 6 comes from the restore.
             p.SaveFont();
             p.RestoreFont();
         },
         {6}},
        {"SetFontAngle", [](TMWPrintObject& p) { p.SetFontAngle(45); }, {46}},
        {"pen",
         [](TMWPrintObject& p) {
             p.SetPenColor(Qt::red);
             p.SetPenStyle(psDot);
             p.SetPenMode(pmXor);
             p.SetLineWidth(4);
         },
         {31, 44, 45, 12}},
        {"brush",
         [](TMWPrintObject& p) {
             p.SetBrushColor(Qt::red);
             p.SetBrushStyle(bsCross);
         },
         {30, 35}},
        {"DrawLine", [](TMWPrintObject& p) { p.DrawLine(3, 1, 1, 2, 2); }, {0}},
        {"DrawBox", [](TMWPrintObject& p) { p.DrawBox(3, 1, 1, 20, 20); }, {30, 0, 0, 0, 0, 30}},
        {"DrawShadedBox",
         [](TMWPrintObject& p) { p.DrawShadedBox(3, Qt::gray, 1, 1, 20, 20); },
         {30, 37, 30, 0, 0, 0, 0, 30}},
        {"MoveTo LineTo",
         [](TMWPrintObject& p) {
             p.MoveTo(1, 1);
             p.LineTo(5, 5);
         },
         {32, 33}},
        {"shapes",
         [](TMWPrintObject& p) {
             p.Ellipse(1, 1, 5, 5);
             p.FillRect(1, 1, 5, 5);
             p.FrameRect(1, 1, 5, 5);
         },
         {34, 37, 38}},
        {"arcs",
         [](TMWPrintObject& p) {
             p.Arc(1, 1, 9, 9, 1, 5, 9, 5);
             p.Pie(1, 1, 9, 9, 1, 5, 9, 5);
         },
         {39, 40}},
        {"FloodFill", [](TMWPrintObject& p) { p.FloodFill(3, 3, Qt::black, fsBorder); }, {36}},
        {"polys",
         [](TMWPrintObject& p) {
             // The last argument is the index of the last coordinate, not a count: 5 means six
             // values, which is three points.
             p.PolyLine({1, 1, 5, 5, 9, 1}, 5);
             p.Polygon({1, 1, 5, 5, 9, 1}, 5);
         },
         {41, 42}},
        {"DrawGraphic",
         [](TMWPrintObject& p) { p.DrawGraphic(QImage(4, 4, QImage::Format_RGB32), -1, -1, -1, -1); },
         {3}},
        {"SetMargins", [](TMWPrintObject& p) { p.SetMargins(0, 0, 0, 0); }, {13}},
        {"SetDetailTopBottom", [](TMWPrintObject& p) { p.SetDetailTopBottom(10, 200); }, {5}},
        {"SetAutomaticPaging",
         [](TMWPrintObject& p) {
             // Switching paging on and off are two kinds, 25 and 26, which is why a job with
             // paging off begins with 26.
             p.SetAutomaticPaging(true);
             p.SetAutomaticPaging(false);
         },
         {25, 26}},
        {"SetMeasurement", [](TMWPrintObject& p) { p.SetMeasurement(mtMM); }, {43}},
        {"header and footer",
         [](TMWPrintObject& p) {
             p.SetHeaderDimensions(1, 1, 9, 9, false, 1, Qt::black);
             p.SetHeaderInformation(1, QStringLiteral("h"), 2, 0, TMWFontData{});
             p.SetFooterDimensions(1, 1, 9, 9, false, 1, Qt::black);
             p.SetFooterInformation(10, QStringLiteral("f"), 2, 0, TMWFontData{});
             p.SetHeaderInformation(11, QStringLiteral("nunca"), 2, 0, TMWFontData{});
             p.SetFooterInformation(0, QStringLiteral("nunca"), 2, 0, TMWFontData{});
         },
         {10, 11, 7, 8}},
        {"SetPageNumberInformation",
         [](TMWPrintObject& p) { p.SetPageNumberInformation(QStringLiteral("%d"), 1, 0, TMWFontData{}, false); },
         {15}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.call);
        TMWPrintObject p;
        Start(p);
        c.run(p);
        // The kinds are read before EndJob, since closing the page appends font and paging
        // commands that would hide what the call itself recorded.
        const QList<int> kinds = p.Pages()->GetPage(1)->Kinds();
        ASSERT_FALSE(kinds.isEmpty());
        EXPECT_EQ(kinds.first(), 26);  // the first command of a job is its paging state
        EXPECT_EQ(kinds.mid(1), c.kinds);
        p.EndJob();
    }
}

TEST_F(PageCommands, ANewPageStartsWithItsEventCommandsThenTopOfPageAndFont) {
    TMWPrintObject p;
    Start(p);
    // Both handlers leave a mark that can be found in the lists: the pen is kind 31 and the brush
    // 30. OnNewPage runs as a page closes, so its 30 stands near the end of both pages, while
    // AfterNewPage runs on the page just opened, so its 31 stands near the start of page 2.
    p.AfterNewPage = [](TMWPrintObject* q) { q->SetPenColor(Qt::red); };
    p.OnNewPage = [](TMWPrintObject* q) { q->SetBrushColor(Qt::yellow); };
    p.WriteAt(QStringLiteral("uno"), 10, 10);
    p.NewPage();
    p.EndJob();
    // The fixture's presenter fills kinds during EndJob, so each list includes the commands of its
    // page's close.
    ASSERT_EQ(kinds.size(), 2);
    // page 1: its text; its close: the font put back after the header and after the
    // footer, then the closing event between the two paging switches
    EXPECT_EQ(kinds[0], (QList<int>{26, 18, 19, 6, 6, 26, 30, 26}));
    // page 2: the new-page event, top of page, the font put back; then its own close
    EXPECT_EQ(kinds[1], (QList<int>{26, 31, 26, 17, 6, 6, 6, 26, 30, 26}));
}

// Centred and right-aligned texts end, or centre, at X on paper whatever tab is set;
// the tab itself stays for the texts written at a position.
TEST_F(PageCommands, TabLeavesAlignedTextsWhereTheyBelong) {
    TMWPrintObject p;
    Start(p);
    const TMWFontData font = Font("DejaVu Sans", 10);
    p.SetFont(font);
    // 20 mm is 472 dots. Were it added to the aligned texts, they would miss their place by that
    // much, far beyond the single dot allowed below.
    p.SetTab(20);
    p.WriteRightAt(QStringLiteral("fin"), 100, 50);
    p.WriteCenteredAt(QStringLiteral("centro"), 100, 60);
    p.WriteAt(QStringLiteral("con tab"), 10, 70);
    const auto pages = Finish(p);
    const TRecordingCanvas& c = pages[0];
    // 100 mm is 2362.2 dots, so both texts are measured against 2302.
    const int x100 = int(std::trunc(100 / 25.4 * 600)) - 60;
    const int fin = c.Text(QStringLiteral("fin"))->a.x() + WidthDots(font, QStringLiteral("fin"), 600);
    EXPECT_LE(std::abs(fin - x100), 1);
    const int centre = c.Text(QStringLiteral("centro"))->a.x() + WidthDots(font, QStringLiteral("centro"), 600) / 2;
    EXPECT_LE(std::abs(centre - x100), 1);
    // The position and the tab are cut one by one: 236 for 10 mm plus 472 for 20 mm, less 60,
    // gives 648.
    EXPECT_EQ(c.Text(QStringLiteral("con tab"))->a.x(), 236 + 472 - 60);
}

TEST_F(PageCommands, MarginRules) {
    // Bottom and right are given as positions from the top left, not as widths of a border. Each
    // pair stands or falls together, and the rows fit a limit on its sum: 15 + 190 is 205 mm and
    // is kept on a sheet 210.8 mm wide, while 100 + 150 is 250 and puts left and right back to the
    // sheet's edges. The other pair keeps its values.
    struct TCase {
        const char* what;
        double top, bottom, left, right;      // millimetres
        double eTop, eBottom, eLeft, eRight;  // inches on the preview page (A4 as 8.3 x 11.7)
    } cases[] = {
        {"all zero: the printable area", 0, 0, 0, 0, 0, 11.7, 0, 8.3},
        {"kept", 10, 280, 15, 190, 10 / 25.4, 280 / 25.4, 15 / 25.4, 190 / 25.4},
        {"left and right past the width", 10, 280, 100, 150, 10 / 25.4, 280 / 25.4, 0, 8.3},
        {"top and bottom past the height", 100, 200, 15, 190, 0, 11.7, 15 / 25.4, 190 / 25.4},
        {"negatives", -5, -5, -5, -5, 0, 11.7, 0, 8.3},
        {"beyond the sheet", 10, 250, 15, 300, 10 / 25.4, 250 / 25.4, 0, 8.3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TMWPrintObject p;
        Start(p);
        p.SetMargins(c.top, c.bottom, c.left, c.right);
        // The margins can be off by a preview dot, which is 1/96 or about 0.0104 inch; the
        // tolerance is just above that.
        EXPECT_NEAR(p.MarginTop(), c.eTop, 0.011);
        EXPECT_NEAR(p.MarginBottom(), c.eBottom, 0.011);
        EXPECT_NEAR(p.MarginLeft(), c.eLeft, 0.011);
        EXPECT_NEAR(p.MarginRight(), c.eRight, 0.011);
        p.EndJob();
    }
    // On a printer the printable area is its own: the margins replay against its edges.
    TMWPrintObject p;
    Start(p);
    p.SetMargins(0, 0, 0, 0);
    // The values start at -1, so if the presenter did not run, the checks below would fail.
    double left = -1, right = -1, top = -1, bottom = -1;
    onPresent = [&](TMWPrintObject& job) {
        TRecordingCanvas canvas(Fake600());
        job.RenderPage(canvas, 1);
        // The margins are read after RenderPage because the replay works them out again for the
        // canvas it draws on; before it they are those of the preview.
        left = job.MarginLeft(), right = job.MarginRight(), top = job.MarginTop(), bottom = job.MarginBottom();
    };
    p.EndJob();
    EXPECT_DOUBLE_EQ(left, 60 / 600.0);
    // 4901 dots over 600 is about 8.17 inches, and the bottom edge at 6926 dots is about 11.54.
    EXPECT_DOUBLE_EQ(right, (4961 - 60) / 600.0);
    EXPECT_DOUBLE_EQ(top, 45 / 600.0);
    EXPECT_DOUBLE_EQ(bottom, (7016 - 90) / 600.0);
}

TEST_F(PageCommands, StacksAndColumns) {
    TMWPrintObject p;
    Start(p);
    // Ten fonts are kept; the eleventh save only counts.
    for (int size = 1; size <= 11; ++size) {
        p.SetFontSize(size);
        p.SaveFont();
    }
    // A size that was not saved shows what the first restore does. It undoes the eleventh save,
    // which kept nothing, so 99 stays; the next two give 10 and 9.
    p.SetFontSize(99);
    p.RestoreFont();
    EXPECT_EQ(p.Font().size, 99);
    p.RestoreFont();
    EXPECT_EQ(p.Font().size, 10);
    p.RestoreFont();
    EXPECT_EQ(p.Font().size, 9);
    // Positions likewise.
    for (int y = 1; y <= 11; ++y) {
        p.SetYPosition(y);
        p.SavePosition();
    }
    p.SetYPosition(50);
    p.RestorePosition();
    // The eleventh save of a position is undone without a move as well, so the line stays at 50.
    // The following restore returns to 10, compared with a tolerance because positions pass
    // through inches.
    EXPECT_DOUBLE_EQ(p.GetYPosition(), 50);
    p.RestorePosition();
    EXPECT_NEAR(p.GetYPosition(), 10, 1e-9);

    // Columns 1 to 20; any other shows the message and stores nothing.
    const int before = p.Pages()->GetPage(1)->Count();
    p.SetColumn(21, 10, 10);
    p.SetColumn(0, 10, 10);
    EXPECT_EQ(shell.Infos(), QStringList(2, QStringLiteral("Column value must be between 1 and 20.")));
    EXPECT_EQ(p.Pages()->GetPage(1)->Count(), before);
    // A column not set answers 0, and so does a number outside the range, without a message of its
    // own.
    EXPECT_EQ(p.GetColumnRight(5), 0);
    EXPECT_EQ(p.GetColumnRight(21), 0);
    // The arguments after the number are the left edge and the width, so the right edge is 10 + 30
    // = 40 mm.
    p.SetColumn(2, 10, 30);
    EXPECT_NEAR(p.GetColumnRight(2), 40, 1e-9);
    p.SetColumn(20, 150, 50);
    p.WriteColumnRight(20, QStringLiteral("total"), 100);
    // The font is taken while the job is still open, because the width below has to be measured in
    // the font the text was written with.
    const TMWFontData font = p.Font();
    const auto pages = Finish(p);
    const TDrawCall* total = pages[0].Text(QStringLiteral("total"));
    // 150 + 50 is 200 mm, or 4724 dots. Less the gap of 4 and the corner of 60, the text has to
    // end at 4660.
    ASSERT_TRUE(total);
    // 4 dots left of the column's right edge at 200 mm
    EXPECT_EQ(total->a.x() + WidthDots(font, QStringLiteral("total"), 600), 4724 - 4 - 60);
}

TEST_F(PageCommands, HeaderAndFooterLines) {
    TMWPrintObject p;
    Start(p);
    const TMWFontData font = Font("DejaVu Sans", 10);
    // The header is set once, before the first page closes, and has to appear on both pages
    // because it is written at each page's close.
    p.SetHeaderDimensions(10, 10, 200, 30, true, 3, QColor(Qt::lightGray));
    // The arguments are line number, text, position down the page, alignment and font. Alignment 0
    // starts at the left edge of the box, 1 centres and 2 ends at the right edge.
    p.SetHeaderInformation(1, QStringLiteral("Izq"), 12, 0, font);
    p.SetHeaderInformation(2, QStringLiteral("Centro"), 18, 1, font);
    p.SetHeaderInformation(3, QStringLiteral("Der"), 24, 2, font);
    p.SetHeaderInformation(11, QStringLiteral("nunca"), 5, 0, font);
    p.SetFooterDimensions(10, 270, 200, 290, true, 3, Qt::black);  // black: a box without shade
    p.SetFooterInformation(1, QStringLiteral("Pie"), 280, 1, font);
    p.SetFooterInformation(2, QString(300, QChar(u'x')), 285, 0, font);
    p.NewPage();
    const auto pages = Finish(p);
    ASSERT_EQ(pages.size(), 2u);
    for (const TRecordingCanvas& c : pages) {
        ASSERT_TRUE(c.Text(QStringLiteral("Izq")));
        // 12 mm is 283.5 dots, so the text is at 176 across and 238 down.
        EXPECT_EQ(c.Text(QStringLiteral("Izq"))->a, QPoint(236 - 60, int(std::trunc(12 / 25.4 * 600)) - 45));
        const int centre = c.Text(QStringLiteral("Centro"))->a.x() + WidthDots(font, QStringLiteral("Centro"), 600) / 2;
        // 2480 dots is 105 mm, the middle between the box edges at 10 and 200 mm. The two dots
        // allowed cover the cut widths and the halved one.
        EXPECT_LE(std::abs(centre - (2480 - 60)), 2);
        const int end = c.Text(QStringLiteral("Der"))->a.x() + WidthDots(font, QStringLiteral("Der"), 600);
        EXPECT_LE(std::abs(end - (4724 - 60)), 2);
        EXPECT_FALSE(c.Text(QStringLiteral("nunca")));
        EXPECT_TRUE(c.Text(QStringLiteral("Pie")));
        EXPECT_TRUE(c.Text(QString(240, QChar(u'x'))));  // cut to 240 characters
        // The header's shade, and the two boxes' eight edges.
        const auto fills = c.Of(QStringLiteral("fill"));
        // A single fill shows that the black footer box was left unshaded; its frame still counts
        // among the eight lines.
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].color, QColor(Qt::lightGray));
        EXPECT_EQ(c.Of(QStringLiteral("line")).size(), 8u);
    }
}

TEST_F(PageCommands, PageNumberFormats) {
    // A number and a colon after the percent sign pick an argument counted from 0, and later plain
    // ones go on from there. So "%1:d %d" with 2, 3 and 4 takes 3 and then 4. Too few arguments,
    // an index out of range, a star width or a conversion other than a whole number makes the
    // format fail.
    struct TCase {
        const char* format;
        std::vector<int> args;
        const char* expected;  // nullptr: the format fails
    } cases[] = {
        {"%d", {3}, "3"},
        {"Página %d de %d", {2, 3}, "Página 2 de 3"},
        {"%1:d/%0:d", {2, 3}, "3/2"},
        {"%1:d %d", {2, 3, 4}, "3 4"},
        {"[%3d][%-3d]", {5, 5}, "[  5][5  ]"},
        {"%.3d", {7}, "007"},
        {"%x %X", {255, 10}, "FF A"},
        {"%u", {12}, "12"},
        {"100%% %d", {1}, "100% 1"},
        {"sin número", {}, "sin número"},
        {"Página %d de %d", {2}, nullptr},
        {"%s", {1}, nullptr},
        {"%f", {1}, nullptr},
        {"%", {1}, nullptr},
        {"%5:d", {1}, nullptr},
        {"%*d", {1, 2}, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.format);
        QString out;
        // The arguments go in as a braced list, which cannot be built from a vector of varying
        // length, so each length is written out. The last branch passes three; a case with four
        // would lose the fourth unnoticed.
        const bool ok = c.args.size() == 0   ? FormatPageNumberText(QString::fromUtf8(c.format), {}, out)
                        : c.args.size() == 1 ? FormatPageNumberText(QString::fromUtf8(c.format), {c.args[0]}, out)
                        : c.args.size() == 2
                            ? FormatPageNumberText(QString::fromUtf8(c.format), {c.args[0], c.args[1]}, out)
                            : FormatPageNumberText(QString::fromUtf8(c.format), {c.args[0], c.args[1], c.args[2]}, out);
        // For a failing format the result alone is checked, and nothing is assumed about the text
        // left in the output.
        EXPECT_EQ(ok, c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(out, QString::fromUtf8(c.expected));
        }
    }
}

// The number is recorded with the count known when the page closed; the output writes
// the real one.
TEST_F(PageCommands, PageNumbersPrintTheRealCount) {
    TMWPrintObject p;
    // The switch is set before the job starts, so it already holds when the first page closes.
    p.PrintPageNumbers = true;
    Start(p);
    p.SetPageNumberInformation(QStringLiteral("Página %d de %d"), 285, 1, Font("DejaVu Sans", 8), true);
    p.NewPage();
    p.NewPage();
    QStringList recorded;
    // Finish runs this handler before it renders, so the texts are collected as they were
    // recorded, before the output puts in the final count.
    onPresent = [&](TMWPrintObject& job) {
        for (int i = 1; i <= job.PageCount(); ++i) {
            // Pages and commands are both counted from 1, while the canvases that Finish returns
            // are counted from 0.
            TMWPageList* page = job.Pages()->GetPage(i);
            for (int k = 1; k <= page->Count(); ++k)
                if (page->GetCommand(k)->kind == ckText) recorded << static_cast<TMWText*>(page->GetCommand(k))->text;
        }
    };
    const auto pages = Finish(p);
    EXPECT_EQ(recorded, (QStringList{QStringLiteral("Página 1 de 1"), QStringLiteral("Página 2 de 2"),
                                     QStringLiteral("Página 3 de 3")}));
    ASSERT_EQ(pages.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const QString expected = QStringLiteral("Página %1 de 3").arg(i + 1);
        const TDrawCall* t = pages[std::size_t(i)].Text(expected);
        ASSERT_TRUE(t) << expected.toStdString();
        // 285 mm is 6732.3 dots, cut to 6732, which leaves 6687 on the canvas.
        EXPECT_EQ(t->a.y(), int(std::trunc(285 / 25.4 * 600)) - 45);
        // Exactly one text per page shows that the corrected number takes the place of the
        // recorded one and is not drawn over it.
        EXPECT_EQ(pages[std::size_t(i)].Of(QStringLiteral("text")).size(), 1u);
    }
    EXPECT_TRUE(shell.Infos().isEmpty());
}

TEST_F(PageCommands, PageNumberFailures) {
    // A format short of an argument: the message, and no number on any page.
    TMWPrintObject p;
    p.PrintPageNumbers = true;
    Start(p);
    // The last argument decides whether the total is passed to the format. With false there is one
    // argument for two %d, so formatting fails as each of the two pages closes, with one message
    // each.
    p.SetPageNumberInformation(QStringLiteral("Página %d de %d"), 285, 0, TMWFontData{}, false);
    p.NewPage();
    const auto pages = Finish(p);
    EXPECT_EQ(shell.Infos(), QStringList(2, QStringLiteral("Error in page number formatting.")));
    for (const auto& c : pages) EXPECT_TRUE(c.Of(QStringLiteral("text")).empty());
    EXPECT_FALSE(kinds[0].contains(ckPageNumberMarker));

    // A marker with no text after it prints nothing.
    shell.Clear();
    TMWPrintObject q;
    q.PrintPageNumbers = true;
    Start(q);
    q.SetPageNumberInformation(QStringLiteral("%d"), 285, 0, TMWFontData{}, false);
    std::vector<TRecordingCanvas> out;
    onPresent = [&](TMWPrintObject& job) {
        // The marker goes in after the page was closed and is followed by a line, so the replay
        // finds no text to correct. It must skip the marker and still draw the line.
        job.Pages()->GetPage(1)->Add(std::make_unique<TMWPrintCommand>(ckPageNumberMarker));
        job.Pages()->GetPage(1)->Add(std::make_unique<TMWLine>(1, 1, 2, 2, 1));
        out.emplace_back(Fake600());
        job.RenderPage(out.back(), 1);
    };
    q.EndJob();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Of(QStringLiteral("text")).size(), 1u);  // the number the page closed with
    EXPECT_EQ(out[0].Of(QStringLiteral("line")).size(), 1u);
    EXPECT_TRUE(shell.Infos().isEmpty());
}

TEST_F(PageCommands, EventsInOrder) {
    QStringList log;
    TMWPrintObject p;
    p.AutomaticPaging = true;
    auto note = [&](const char* name) {
        return [&log, name](TMWPrintObject* sender) {
            // The plus sign notes whether automatic paging was on inside the handler. The page and
            // preview events log without it, although the job has paging on, so a write in such a
            // handler cannot start another page by itself.
            log << QString::fromLatin1(name) + (sender->AutomaticPaging ? QStringLiteral("+") : QString());
        };
    };
    p.OnNewPage = note("OnNewPage");
    p.AfterNewPage = note("AfterNewPage");
    p.PrintDone = note("PrintDone");
    p.AfterCancelPreview = note("AfterCancelPreview");
    p.AfterClosePreview = note("AfterClosePreview");
    p.OnCancel = note("OnCancel");
    Start(p);
    p.NewPage();
    EXPECT_TRUE(p.AutomaticPaging);  // back after the page events
    p.EndJob();
    // NewPage closes page 1 with OnNewPage and opens page 2 with AfterNewPage; EndJob closes page
    // 2 with the second OnNewPage. The first page raises no AfterNewPage. The presenter prints
    // nothing, so the preview counts as cancelled, yet OnCancel stays silent.
    EXPECT_EQ(log, (QStringList{QStringLiteral("OnNewPage"), QStringLiteral("AfterNewPage"),
                                QStringLiteral("OnNewPage"), QStringLiteral("AfterCancelPreview"),
                                QStringLiteral("AfterClosePreview"), QStringLiteral("PrintDone+")}));
    EXPECT_EQ(presented, 1);
    // A second job on the same object; and an EndJob without a job still ends with PrintDone.
    log.clear();
    Start(p);
    p.EndJob();
    // This EndJob finds no job: it presents nothing, and PrintDone is the one event it raises.
    p.EndJob();
    EXPECT_EQ(log, (QStringList{QStringLiteral("OnNewPage"), QStringLiteral("AfterCancelPreview"),
                                QStringLiteral("AfterClosePreview"), QStringLiteral("PrintDone+"),
                                QStringLiteral("PrintDone+")}));
    EXPECT_EQ(presented, 2);
}

TEST_F(PageCommands, AbortWhilePreparing) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        shell.Clear();
        shell.confirmAnswer = yes;
        int cancelled = 0, done = 0;
        // The fixture's counter runs on through both passes of the loop, so the check below
        // compares with its value at the start of the pass.
        const int shown = presented;
        TMWPrintObject p;
        p.Measurement = mtMM;
        p.Preview = true;
        p.ShowCancelBtn = true;
        p.OnCancel = [&](TMWPrintObject*) { ++cancelled; };
        p.PrintDone = [&](TMWPrintObject*) { ++done; };
        // Start is not used here because it turns the progress window off, and that window holds
        // the button to be clicked.
        ASSERT_TRUE(p.BeginJob());
        ASSERT_TRUE(p.ProgressForm());
        EXPECT_FALSE(p.ProgressForm()->CancelBtn->isHidden());
        p.WriteAt(QStringLiteral("uno"), 10, 10);
        p.ProgressForm()->CancelBtn->click();
        EXPECT_EQ(shell.Confirms(), QStringList{QStringLiteral("Abort printing?")});
        EXPECT_EQ(cancelled, yes ? 1 : 0);
        EXPECT_EQ(p.Running(), !yes);
        // After Yes these calls must have no effect: the page keeps its paging state and the first
        // text, and no second page opens. After No both work as usual and the job reaches the
        // presenter.
        p.WriteAt(QStringLiteral("dos"), 10, 20);
        p.NewPage();
        EXPECT_EQ(p.PageCount(), yes ? 1 : 2);
        if (yes) {
            EXPECT_EQ(p.Pages()->GetPage(1)->Kinds(), (QList<int>{26, 18, 19}));
        }
        p.EndJob();
        EXPECT_EQ(presented, shown + (yes ? 0 : 1));
        // PrintDone comes once either way, so a caller can rely on it to clean up after an aborted
        // job too.
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(p.ProgressForm());
    }
}

TEST_F(PageCommands, NoPrinterAndFailingStages) {
    SetInstalledPrinterNames([] { return QStringList(); });
    int done = 0;
    TMWPrintObject p;
    p.PrintDone = [&](TMWPrintObject*) { ++done; };
    p.Preview = true;
    EXPECT_FALSE(p.BeginJob());
    EXPECT_EQ(shell.Infos(), QStringList{QStringLiteral("There are no printers installed.")});
    // A call made after BeginJob failed is ignored, so no page comes into being, and EndJob still
    // reports PrintDone.
    p.WriteAt(QStringLiteral("nada"), 1, 1);
    EXPECT_EQ(p.PageCount(), 0);
    p.EndJob();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(presented, 0);
    // The empty list is taken away again so that the next job can start; Start asserts that
    // BeginJob succeeds.
    SetInstalledPrinterNames({});

    // A stage that fails shows its message; the next stage runs.
    shell.Clear();
    TMWPrintObject q;
    q.PrintDone = [&](TMWPrintObject*) { ++done; };
    Start(q);
    // The handler is set once the job runs and throws when EndJob closes the last page. The
    // exception is caught inside EndJob, which shows a message and goes on to the presenter, where
    // the second one is thrown.
    q.OnNewPage = [](TMWPrintObject*) { throw std::runtime_error("cierre"); };
    onPresent = [](TMWPrintObject&) { throw std::runtime_error("vista"); };
    q.EndJob();
    EXPECT_EQ(shell.Infos(), (QStringList{QStringLiteral("Error in completing last page."),
                                          QStringLiteral("Error showing/printing final report.")}));
    // The fixture counts the presentation before it calls onPresent, so one that throws is still
    // counted.
    EXPECT_EQ(presented, 1);
    // One PrintDone came from the job without a printer and one from this job, despite its two
    // failures.
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(q.Running());
}

// Each page replays from the state at its own start, whatever was replayed before it.
TEST_F(PageCommands, EachPageReplaysFromItsOwnStart) {
    TMWPrintObject p;
    Start(p);
    p.WriteAt(QStringLiteral("uno"), 10, 10);
    p.DrawLine(3, 10, 20, 100, 20);
    p.NewPage();
    // Page 2 changes the pen and the tab but draws nothing, so what page 3 shows must come from
    // state carried over from it.
    p.SetPenColor(Qt::red);
    p.SetTab(50);
    p.NewPage();
    p.DrawLine(3, 10, 20, 100, 20);
    p.WriteAt(QStringLiteral("tres"), 10, 10);
    QList<QColor> colours;
    QList<int> xs;
    onPresent = [&](TMWPrintObject& job) {
        // The page checked is the last of each order. Page 3 is replayed after page 1, after page
        // 2 and first of all, and page 1 after page 3, so neither a skipped page nor a later one
        // may change the outcome.
        for (const QList<int>& order : {QList<int>{1, 3}, QList<int>{2, 3}, QList<int>{3}, QList<int>{3, 1}}) {
            for (int n : order) {
                TRecordingCanvas c(Fake600());
                job.RenderPage(c, n);
                if (n == order.last()) {
                    colours << c.Of(QStringLiteral("line")).at(0).color;
                    xs << c.Of(QStringLiteral("text")).at(0).a.x();
                }
            }
        }
    };
    p.EndJob();
    EXPECT_EQ(colours, (QList<QColor>{Qt::red, Qt::red, Qt::red, Qt::black}));
    // page 3's text keeps page 2's tab; page 1's never has it
    EXPECT_EQ(xs, (QList<int>{236 + 1181 - 60, 236 + 1181 - 60, 236 + 1181 - 60, 236 - 60}));
}

}  // namespace
}  // namespace tarvelo::test

namespace tarvelo::test {
namespace {

// Pictures placed or centred at their natural size, polygons with every point, and what
// only the preview image can do: flood fills and mixing pens.
TEST_F(PageCommands, PicturesShapesAndPreviewOnlyOperations) {
    QImage picture(96, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    TMWPrintObject p;
    Start(p);
    p.DrawGraphic(picture, -1, -1, -1, -1);
    p.DrawGraphic(picture, 25.4, 25.4, 50.8, 25.4);
    QVector<double> points;
    for (int i = 0; i < 60; ++i) points << 10 + i << 100 + (i % 2) * 5;
    // Sixty points make 120 values, so the last index is 119. The zigzag keeps neighbouring points
    // apart.
    p.Polygon(points, int(points.size()) - 1);
    p.PolyLine(points, 3);  // two points: the last index counts
    std::vector<TRecordingCanvas> small;
    onPresent = [&](TMWPrintObject& job) {
        job.SetZoom(0.52);
        small.emplace_back(Preview96(49));
        job.RenderPage(small.back(), 1);
        // Finish replays the page after this handler returns, so the zoom must be back at 1 or its
        // positions would shrink as well.
        job.SetZoom(1.0);
    };
    const auto pages = Finish(p);
    const auto images = pages[0].Of(QStringLiteral("image"));
    ASSERT_EQ(images.size(), 2u);
    // natural size at 600 / 96 dots a pixel, centred on the sheet less the printable corner
    EXPECT_EQ(images[0].rect, QRect(2150, 3335, 600, 300));
    // Here the last two arguments are a width and a height: 50.8 by 25.4 mm gives 1200 by 600
    // dots.
    EXPECT_EQ(images[1].rect, QRect(540, 555, 1200, 600));
    ASSERT_EQ(small.size(), 1u);
    // On the preview page the corner at full size is 350 by 537.5; times 0.52 that is 182 and
    // 279.5. The size 49.92 by 24.96 is cut to 49 by 24.
    EXPECT_EQ(small[0].Of(QStringLiteral("image"))[0].rect, QRect(182, 279, 49, 24));
    ASSERT_EQ(pages[0].Of(QStringLiteral("polygon")).size(), 1u);
    EXPECT_EQ(pages[0].Of(QStringLiteral("polygon"))[0].penWidth, 60);  // points drawn
    EXPECT_EQ(pages[0].Of(QStringLiteral("poly"))[0].penWidth, 2);

    // On the preview image: a flood fill inside a frame, and a line drawn twice in xor.
    TMWPrintObject q;
    Start(q, mtPixels);
    // FrameRect draws its edge with the brush, so the brush is black for the frame and has to turn
    // red before the fill. The fill spreads until it meets that black edge.
    q.SetBrushColor(Qt::black);
    q.FrameRect(10, 10, 50, 50);
    q.SetBrushColor(Qt::red);
    q.FloodFill(30, 30, Qt::black, fsBorder);
    q.SetPenMode(pmXor);
    q.SetPenColor(Qt::white);
    q.DrawLine(0, 1, 80, 1, 80);
    q.DrawLine(0, 1, 80, 1, 80);
    QImage image;
    onPresent = [&](TMWPrintObject& job) { image = job.RenderPreviewImage(1, 1.0); };
    q.EndJob();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::red));
    // A white pixel outside the frame shows that the fill did not leak; the next check, on the
    // left edge, shows that it did not paint over the border.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(10, 30), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(40, 80), QColor(Qt::white));  // drawn twice in xor: gone
}

TEST_F(PageCommands, TheJobPrinterIsTheJobsOwn) {
    struct TCase {
        int copies, expected;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {3, 3}};
    for (const TCase& c : cases) {
        auto printer =
            NewJobPrinter(TPrinters::PdfPrinterName(), QPageSize(QPageSize::A4), QPageLayout::Landscape, c.copies);
        EXPECT_EQ(printer->copyCount(), c.expected);
        const TDeviceMetrics m = JobPrinterMetrics(*printer);
        // At 1200 dots an inch a sixth is 200 dots, and both sides together take the 400 removed
        // from the printable size.
        EXPECT_EQ(m.dpiX, 1200);
        // a PDF file keeps a laser printer's edges: a sixth of an inch a side
        EXPECT_EQ(m.physicalOffset, QPoint(200, 200));
        EXPECT_GT(m.physicalSize.width(), m.physicalSize.height());
        EXPECT_EQ(m.printableSize, m.physicalSize - QSize(400, 400));
    }
    // A queue's unprintable edges are the printer's origin.
    TFixedPrinters queue({TPrinterInfo{QStringLiteral("Oficina"), true, false}});
    queue.pages[QStringLiteral("Oficina")] =
        TPrinterPage{QPageSize(QPageSize::A4), QMarginsF(4.233, 4.233, 4.233, 4.233), 600};
    auto printer = NewJobPrinter(QStringLiteral("Oficina"), QPageSize(QPageSize::A4), QPageLayout::Portrait, 2);
    const TDeviceMetrics m = JobPrinterMetrics(*printer);
    EXPECT_EQ(m.physicalOffset.x(), m.physicalOffset.y());
    // 4.233 mm is a sixth of an inch. The offset is compared in inches, so the check does not
    // depend on the printer's resolution; 0.002 is a little more than one dot at 600.
    EXPECT_NEAR(m.physicalOffset.x() / double(m.dpiX), 4.233 / 25.4, 0.002);
    EXPECT_LT(m.printableSize.width(), m.physicalSize.width());
}

}  // namespace
}  // namespace tarvelo::test
