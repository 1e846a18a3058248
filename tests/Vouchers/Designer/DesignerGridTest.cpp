// The designer's grid in pixels: zoom steps and limits, the page and its lines, snapping,
// the clicked cell, where a text is drawn, and every kind's control rectangle.
#include <gtest/gtest.h>

#include "Vouchers/Designer/DesignerGrid.h"

#include "DesignerSupport.h"

using namespace tarvelo;


TEST(DesignerZoom, StepsByFifthsAndStopsAtTheLimits) {
    TDesignerZoom zoom;
    EXPECT_DOUBLE_EQ(zoom.Factor(), 1.0);
    const std::vector<double> out = {0.8, 0.6, 0.4, 0.2};
    for (double f : out) {
        EXPECT_TRUE(zoom.ZoomOut());
        // The comparison allows a few units in the last place, so a factor reached by repeated
        // arithmetic may differ from the literal in its final bits.
        EXPECT_DOUBLE_EQ(zoom.Factor(), f);
    }
    EXPECT_FALSE(zoom.ZoomOut());
    EXPECT_DOUBLE_EQ(zoom.Factor(), 0.2);
    for (int k = 0; k < 9; ++k) EXPECT_TRUE(zoom.ZoomIn());
    EXPECT_DOUBLE_EQ(zoom.Factor(), 2.0);
    EXPECT_FALSE(zoom.ZoomIn());
    EXPECT_DOUBLE_EQ(zoom.Factor(), 2.0);
}

TEST(DesignerGrid, EveryReachableFactorGivesWholeCells) {
    TDesignerZoom zoom;
    // Runs down to the lowest factor first, so that the climb below passes through the whole range
    // and not just the part above 1.0.
    while (zoom.ZoomOut()) {
    }
    // The body runs before the first ZoomIn, which is what gets the lowest factor checked too.
    do {
        SCOPED_TRACE(zoom.Factor());
        const TDesignerGrid g(zoom.Factor());
        // A cell is 2 by 3 units, and the unit is the factor times 5 rounded to a whole pixel: 0.6
        // gives 3, so 6 by 9 pixels, and 1.0 gives 5, so 10 by 15. Rounding the unit, and not each
        // side, keeps the 2:3 shape exact and absorbs floating-point noise in the factor.
        EXPECT_EQ(g.ColWidth(), int(std::lround(zoom.Factor() * 5)) * 2);
        EXPECT_EQ(g.RowHeight(), int(std::lround(zoom.Factor() * 5)) * 3);
    } while (zoom.ZoomIn());
}

TEST(DesignerGrid, PageAndGridLinesForColumnsAndLines) {
    struct Case {
        double zoom;
        int cols, lines;
        QSize canvas;
    };
    const std::vector<Case> cases = {
        {1.0, 80, 70, {820, 1070}},
        {0.2, 80, 70, {180, 230}},
        {2.0, 40, 10, {820, 320}},
        {1.4, 1, 1, {34, 41}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2x%3").arg(c.zoom).arg(c.cols).arg(c.lines).toStdString());
        const TDesignerGrid g(c.zoom);
        EXPECT_EQ(g.CanvasSize(c.cols, c.lines), c.canvas);
        EXPECT_EQ(g.PageRect(c.cols, c.lines), QRect(0, 0, c.canvas.width() - 20, c.canvas.height() - 20));
        const auto lines = g.GridLines(c.cols, c.lines);
        // A page of n cells has n + 1 boundaries each way, so one cell has four lines. The test
        // stops here on a wrong count, because the indexes below would read past the end.
        ASSERT_EQ(lines.size(), size_t(c.cols + 1 + c.lines + 1));
        const int right = c.canvas.width() - 20, bottom = c.canvas.height() - 20;
        EXPECT_EQ(lines[0], QLine(0, 0, 0, bottom));
        // The vertical lines come first, from left to right, so index cols is the page's right
        // edge and the horizontal ones start at cols + 1.
        EXPECT_EQ(lines[c.cols], QLine(right, 0, right, bottom));
        EXPECT_EQ(lines[c.cols + 1], QLine(0, 0, right, 0));
        EXPECT_EQ(lines.back(), QLine(0, bottom, right, bottom));
    }
}

// Positions are relative to the visible area. The scroll is added, the sum is cut down to a cell
// boundary, and the scroll is taken off again: with a scroll of 33, a left of 10 is 43 on the
// page, snaps to 40 and comes back as 7, in column 4.
TEST(DesignerGrid, SnapsToTheCellAtOrBeforeAPositionWithTheScroll) {
    struct Case {
        double zoom;
        int scrollX, scrollY, left, top;
        int snappedLeft, snappedTop, col, row;
    };
    const std::vector<Case> cases = {
        {1.0, 0, 0, 37, 44, 30, 30, 3, 2},  {1.0, 0, 0, 40, 45, 40, 45, 4, 3},
        {1.0, 33, 0, 37, 44, 37, 30, 7, 2},  // 37 + 33 = 70 is already a boundary
        {1.0, 33, 10, 10, 10, 7, 5, 4, 1},  {2.0, 0, 0, 59, 59, 40, 30, 2, 1},
        {0.2, 0, 0, 5, 5, 4, 3, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.scrollX << "," << c.scrollY << " " << c.left << ","
                                        << c.top);
        const TDesignerGrid g(c.zoom, c.scrollX, c.scrollY);
        EXPECT_EQ(g.SnapX(c.left), c.snappedLeft);
        EXPECT_EQ(g.SnapY(c.top), c.snappedTop);
        // The column is asked for the snapped position, so this also checks that ColumnAt adds the
        // same scroll that SnapX took off.
        EXPECT_EQ(g.ColumnAt(g.SnapX(c.left)), c.col);
        EXPECT_EQ(g.RowAt(g.SnapY(c.top)), c.row);
    }
}

// The page point is brought back to zoom 1, rounded to a pixel, and then divided by the 10 by 15
// cell with the remainder dropped. At 1.4, x 141 becomes 100.7, rounds to 101 and falls in column
// 10; at 0.2, the point 3, 4 becomes 15, 20 and falls in cell 1, 1.
TEST(DesignerGrid, ClickedCellUnzoomsRoundsAndLowers) {
    struct Case {
        double zoom;
        QPoint page;
        QPoint cell;
    };
    const std::vector<Case> cases = {
        {1.0, {0, 0}, {0, 0}},   {1.0, {19, 29}, {1, 1}}, {1.0, {20, 30}, {2, 2}},     {2.0, {37, 57}, {1, 1}},
        {2.0, {41, 61}, {2, 2}}, {0.2, {3, 4}, {1, 1}},   {1.4, {141, 210}, {10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.page.x() << "," << c.page.y());
        EXPECT_EQ(TDesignerGrid(c.zoom).ClickedCell(c.page), c.cell);
    }
}

// A character takes 10 pixels here, 6 when compressed and 20 in double width. Left starts at pixel
// 1, right at the control width less the text width (102 - 30 = 72), and centre at half of that
// difference (36).
TEST(DesignerGrid, TextPlaceForEachAlignmentAndFont) {
    struct Case {
        const char* name;
        TFuente font;
        int length, alignment, controlWidth;
        int x, width;
    };
    const TFuente normal;
    const std::vector<Case> cases = {
        {"left normal", normal, 3, 0, 102, 1, 30},
        {"centre normal", normal, 3, 1, 102, 36, 30},
        {"right normal", normal, 3, 2, 102, 72, 30},
        {"any other code is right", normal, 3, 7, 102, 72, 30},
        {"compressed", {Comprimido}, 7, 0, 100, 1, 42},
        {"compressed right", {Comprimido}, 7, 2, 100, 58, 42},
        {"double width", {DobleAncho}, 7, 0, 200, 1, 140},
        {"double width centre", {DobleAncho}, 7, 1, 200, 30, 140},
        {"double width wins over compressed", {DobleAncho, Comprimido}, 7, 0, 200, 1, 140},
        {"bold takes no room", {Negrita}, 3, 2, 102, 72, 30},
        {"the bar counts", normal, 5, 0, 52, 1, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = PlaceText(c.font, c.length, c.alignment, c.controlWidth, 10);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.width, c.width);
    }
}

// The width is the columns times the character width for the font, plus 2 pixels. Seven compressed
// columns at 0.4 are 7 * 4 * 0.6 = 16.8, which must round to 17 to give 19; cutting off the
// fraction would give 18.
TEST(DesignerGrid, ControlWidthOfATextByFont) {
    struct Case {
        double zoom;
        TFuente font;
        int cols, width;
    };
    const std::vector<Case> cases = {
        {1.0, {}, 10, 102},
        {1.0, {Comprimido}, 10, 62},
        {1.0, {DobleAncho}, 10, 202},
        {1.0, {Negrita}, 10, 102},
        {0.4, {Comprimido}, 7, 19},
        {2.0, {DobleAncho}, 3, 122},
        {1.0, {DobleAncho, Negrita}, 1, 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoom << " " << int(c.font.Byte()) << " " << c.cols);
        EXPECT_EQ(TDesignerGrid(c.zoom).TextWidth(c.font, c.cols), c.width);
    }
}

TEST(DesignerGrid, EveryKindIsPlacedAndSizedByItsCells) {
    TComprobanteItemVariable variable("V", "v", 12, 0);
    test::SetWhole(variable, "X", 3);
    test::SetWhole(variable, "Y", 4);
    TComprobanteItemVariableMemo memo("M", "m", 20, 3);
    test::SetWhole(memo, "X1", 2);
    test::SetWhole(memo, "X2", 22);
    test::SetWhole(memo, "Y1", 5);
    test::SetWhole(memo, "Y2", 8);
    TComprobanteItemText text("T", "t", 10);
    test::SetWhole(text, "X", 1);
    test::SetWhole(text, "Y", 1);
    text.SetPropertyValue("FONT", TValue(QString("C")));
    TComprobanteItemBox box("B", "b");
    test::SetWhole(box, "X1", 5);
    test::SetWhole(box, "X2", 10);
    test::SetWhole(box, "Y1", 5);
    test::SetWhole(box, "Y2", 10);
    TComprobanteItemVertLine vert("L1", "l");
    test::SetWhole(vert, "X", 4);
    test::SetWhole(vert, "Y1", 4);
    test::SetWhole(vert, "Y2", 9);
    TComprobanteItemHorizLine horiz("L2", "l");
    test::SetWhole(horiz, "X1", 2);
    test::SetWhole(horiz, "X2", 12);
    test::SetWhole(horiz, "Y", 6);
    TComprobanteItemDetail band("D", "d");
    test::SetWhole(band, "X", 5);
    test::SetWhole(band, "Y", 20);
    test::SetWhole(band, "LINES", 10);

    struct Case {
        const char* name;
        const TComprobanteItem* item;
        double zoom;
        int scrollX, scrollY;
        QRect rect;
    };
    const std::vector<Case> cases = {
        {"variable", &variable, 1.0, 0, 0, {30, 60, 122, 17}},
        {"variable zoomed", &variable, 2.0, 0, 0, {60, 120, 242, 32}},
        {"variable scrolled", &variable, 1.0, 33, 15, {-3, 45, 122, 17}},
        {"memo", &memo, 1.0, 0, 0, {20, 75, 202, 47}},
        {"compressed text", &text, 1.0, 0, 0, {10, 15, 62, 17}},
        {"box", &box, 1.0, 0, 0, {50, 75, 52, 77}},
        {"vertical line", &vert, 1.0, 0, 0, {40, 60, 12, 77}},
        {"horizontal line", &horiz, 0.6, 0, 0, {12, 54, 62, 11}},
        {"band", &band, 1.0, 0, 0, {50, 300, 10, 152}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scroll is subtracted from the position alone, so the variable at pixel 30 lands at
        // -3 under a scroll of 33 and keeps its size.
        EXPECT_EQ(ControlRect(*c.item, TDesignerGrid(c.zoom, c.scrollX, c.scrollY)), c.rect);
    }
}

// Items that store a second corner must have it shifted along with the first, or a move would
// stretch them. The pixel rectangle is compared before and after at three zooms.
TEST(DesignerGrid, MovingKeepsTheSizeInCellsAtEveryZoom) {
    for (double zoom : {0.2, 1.0, 1.6}) {
        SCOPED_TRACE(zoom);
        const TDesignerGrid g(zoom, 0, 0);
        TComprobanteItemTextMemo memo("F", "f", 10);
        memo.SetPropertyValue("FONT", TValue(QString("D")));
        test::SetWhole(memo, "Y2", 3);
        TComprobanteItemHorizLine horiz("I", "i");
        test::SetWhole(horiz, "X2", 10);
        TComprobanteItemVertLine vert("H", "h");
        test::SetWhole(vert, "Y2", 10);
        TComprobanteItemBox box("G", "g");
        test::SetWhole(box, "X2", 5);
        test::SetWhole(box, "Y2", 5);
        TComprobanteItemText text("E", "e", 10);
        // The target is built from whole cells, so the expected rectangle can start exactly there
        // without any snapping.
        const QPoint cell(g.ColWidth() * 7, g.RowHeight() * 4);
        for (TComprobanteItem* item : std::vector<TComprobanteItem*>{&memo, &horiz, &vert, &box, &text}) {
            SCOPED_TRACE(item->Key().toStdString());
            const QSize before = ControlRect(*item, g).size();
            MoveItemTo(*item, g, cell);
            EXPECT_EQ(ControlRect(*item, g), QRect(cell, before));
            MoveItemTo(*item, g, cell);  // a press and release without moving changes nothing
            EXPECT_EQ(ControlRect(*item, g), QRect(cell, before));
        }
        // The span stays 10 columns (0 to 10 becomes 7 to 17) even with the double-width font, so
        // the move works on stored cells and not on the drawn width.
        EXPECT_EQ(memo.IntProperty("X2"), 17);
        EXPECT_EQ(horiz.IntProperty("X2"), 17);
        EXPECT_EQ(vert.IntProperty("Y2"), 14);
    }
}
