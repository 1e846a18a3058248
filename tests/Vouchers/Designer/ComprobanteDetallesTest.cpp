// The designer's bands without a window: index arithmetic, a column hidden and shown
// again, the left-to-right layout and the reorder after a sideways drag.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "Vouchers/Designer/ComprobanteDetalles.h"

#include "DesignerSupport.h"

using namespace tarvelo;

namespace {
// A band item and its columns, each given I, W, S and shown when I is not 0.
struct TBandFixture {
    // The band and its columns stand above bands so that they are destroyed after it: the bands
    // work on these very objects, setting I, W and Visible in them.
    TComprobanteItemDetail band{"DETAIL_ITEMS", "Conceptos"};
    // Held by pointer, so a column stays at the address given to AddColumn when the vector grows.
    std::vector<std::unique_ptr<TComprobanteItemDetailColumn>> items;
    TComprobanteDetalles bands;
    TComprobanteDetalle* detail = nullptr;

    TBandFixture(std::vector<std::array<int, 3>> columns, int x = 5, int y = 2) {
        band.Visible = true;
        test::SetWhole(band, "X", x);
        test::SetWhole(band, "Y", y);
        detail = &bands.Add(band);
        for (const auto& [i, w, s] : columns) {
            items.push_back(std::make_unique<TComprobanteItemDetailColumn>(QString("COL_%1").arg(items.size() + 1), "c",
                                                                           w, 0, "DETAIL_ITEMS"));
            test::SetWhole(*items.back(), "I", i);
            test::SetWhole(*items.back(), "S", s);
            items.back()->Visible = i != 0;
            detail->AddColumn(*items.back());
        }
    }
    // The indexes in the order the columns were given, whatever place each one has in the band.
    std::vector<int> Indexes() const {
        std::vector<int> out;
        for (const auto& c : items) out.push_back(c->IntProperty("I"));
        return out;
    }
    // The grid column each column starts at, -1 when hidden.
    std::vector<int> Starts(const TDesignerGrid& g) const {
        std::vector<int> out;
        for (const auto& c : detail->Columns()) out.push_back(c.item->Visible ? g.ColumnAt(c.rect.left()) : -1);
        return out;
    }
};

}  // namespace

TEST(ComprobanteDetalle, IndexArithmetic) {
    struct Case {
        const char* name;
        std::vector<int> indexes;
        int next, max;
    };
    // The next index is the highest plus one, so with 3, 0, 1 it is 4 and the free 2 is not
    // filled. Hidden columns count as 0, which gives 1 when all are hidden; only a band with no
    // columns at all answers 0.
    const std::vector<Case> cases = {
        {"no columns", {}, 0, 0},
        {"all hidden", {0, 0}, 1, 0},
        {"in order", {1, 2, 3}, 4, 3},
        {"with a gap", {3, 0, 1}, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::array<int, 3>> cols;
        for (int i : c.indexes) cols.push_back({i, 8, 0});
        TBandFixture f(cols);
        EXPECT_EQ(f.detail->NextIndex(), c.next);
        EXPECT_EQ(f.detail->MaxIndex(), c.max);
        // 0 marks a hidden column, so it does not count as in use even when columns hold it.
        EXPECT_FALSE(f.detail->IndexInUse(0));
        for (int i : c.indexes) {
            if (i) {
                EXPECT_TRUE(f.detail->IndexInUse(i));
            }
        }
        EXPECT_FALSE(f.detail->IndexInUse(c.max + 1));
    }
}

TEST(ComprobanteDetalle, BuildingGivesARepeatedIndexTheNextOneAndHiddenColumnsZero) {
    // The second 2 becomes 3, the next index at the moment it is added; the 5 comes later and
    // keeps its number.
    TBandFixture f({{2, 8, 0}, {2, 0, 0}, {5, 8, 0}});
    EXPECT_EQ(f.Indexes(), (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(f.items[1]->IntProperty("W"), 8);  // a stored W of 0
    TComprobanteItemDetailColumn hidden("H", "h", 4, 0, "DETAIL_ITEMS");
    // An index stored in a column that isn't visible is dropped on adding, so 7 becomes 0.
    test::SetWhole(hidden, "I", 7);
    f.detail->AddColumn(hidden);
    EXPECT_EQ(hidden.IntProperty("I"), 0);
}

TEST(ComprobanteDetalle, ColumnsAreLaidOutLeftToRightByIndex) {
    struct Case {
        const char* name;
        std::vector<std::array<int, 3>> columns;  // I, W, S
        double zoom;
        std::vector<int> starts;
        int frameColumns;
    };
    // The first column starts one cell right of the frame's X, here 5 + 1 = 6, and each next one
    // at the previous start plus its W and S: 6 + 8 + 1 = 15, then 15 + 20 + 0 = 35. The last ends
    // at 35 + 6 + 2 = 43, so the frame is 43 - 5 = 38 cells wide. Starts are listed in the order
    // the columns were given.
    const std::vector<Case> cases = {
        {"three in order", {{1, 8, 1}, {2, 20, 0}, {3, 6, 2}}, 1.0, {6, 15, 35}, 38},
        {"same at zoom 2", {{1, 8, 1}, {2, 20, 0}, {3, 6, 2}}, 2.0, {6, 15, 35}, 38},
        {"by index, not by list", {{3, 6, 2}, {1, 8, 1}, {2, 20, 0}}, 1.0, {35, 6, 15}, 38},
        {"a hidden one takes no room", {{1, 8, 1}, {0, 20, 0}, {2, 6, 2}}, 1.0, {6, -1, 15}, 18},
        {"gaps are tolerated", {{4, 8, 0}, {9, 2, 0}}, 1.0, {6, 14}, 11},
        {"no columns: one cell", {}, 1.0, {}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBandFixture f(c.columns);
        const TDesignerGrid g(c.zoom);
        // The frame goes first, as the columns are placed from its corner.
        f.detail->PlaceFrame(g);
        f.detail->LayoutColumns(g);
        EXPECT_EQ(f.Starts(g), c.starts);
        EXPECT_EQ(f.detail->Frame().width(), c.frameColumns * g.ColWidth());
        EXPECT_EQ(f.detail->Frame().topLeft(), QPoint(5 * g.ColWidth(), 2 * g.RowHeight()));
        for (const auto& col : f.detail->Columns()) EXPECT_EQ(col.rect.top(), f.detail->Frame().top());
    }
}

// For W 10, font C takes 6 cells (6 to 12), DN takes 20 (12 to 32) and the plain font 10 (32 to
// 42). The fourth column is there to show where the third one ends.
TEST(ComprobanteDetalle, FontsWidenAndNarrowTheirColumns) {
    TBandFixture f({{1, 10, 0}, {2, 10, 0}, {3, 10, 0}, {4, 1, 0}});
    f.items[0]->SetPropertyValue("FONT", TValue(QString("C")));
    f.items[1]->SetPropertyValue("FONT", TValue(QString("DN")));
    const TDesignerGrid g(1.0);
    f.detail->PlaceFrame(g);
    f.detail->LayoutColumns(g);
    EXPECT_EQ(f.Starts(g), (std::vector<int>{6, 12, 32, 42}));
    // 20 cells of 10 pixels, plus 2.
    EXPECT_EQ(f.detail->Columns()[1].rect.width(), 202);
}

TEST(ComprobanteDetalle, AHiddenColumnLeavesWithoutAGapAndComesBackAtTheEnd) {
    TBandFixture f({{1, 8, 0}, {2, 8, 0}, {3, 8, 0}});
    const TDesignerGrid g(1.0);
    f.detail->PlaceFrame(g);
    // Unchecking sets the index to 0 and moves the later ones down, 3 to 2; checking again gives
    // the highest plus one, 3, not the old place. No grid is passed, so the rectangles change only
    // at the next LayoutColumns.
    f.detail->SetColumnChecked(1, false);
    EXPECT_EQ(f.Indexes(), (std::vector<int>{1, 0, 2}));
    EXPECT_FALSE(f.items[1]->Visible);
    f.detail->LayoutColumns(g);
    EXPECT_EQ(f.Starts(g), (std::vector<int>{6, -1, 14}));
    f.detail->SetColumnChecked(1, true);
    EXPECT_EQ(f.Indexes(), (std::vector<int>{1, 3, 2}));
    EXPECT_TRUE(f.items[1]->Visible);
    f.detail->LayoutColumns(g);
    EXPECT_EQ(f.Starts(g), (std::vector<int>{6, 22, 14}));
}

TEST(ComprobanteDetalle, TheBandsCheckHidesAndShowsItsColumnsKeepingTheirIndexes) {
    TBandFixture f({{1, 8, 0}, {0, 8, 0}, {2, 8, 0}});
    f.detail->SetVisible(false);
    EXPECT_FALSE(f.band.Visible);
    EXPECT_FALSE(f.items[0]->Visible);
    EXPECT_FALSE(f.items[2]->Visible);
    f.detail->SetVisible(true);
    EXPECT_TRUE(f.band.Visible);
    EXPECT_TRUE(f.items[0]->Visible);
    EXPECT_FALSE(f.items[1]->Visible);
    EXPECT_TRUE(f.items[2]->Visible);
    EXPECT_EQ(f.Indexes(), (std::vector<int>{1, 0, 2}));
}

TEST(ComprobanteDetalle, EditingAnIndexShiftsTheOthers) {
    struct Case {
        const char* name;
        int position, entered;
        std::vector<int> indexes;
    };
    // Position counts from 0 in the list, while indexes count from 1. The entered value is kept as
    // typed, even 9 among four columns, and the others close up to 1, 2, 3. Moving the second
    // column to 3 pushes the one that held 3 back to 2.
    const std::vector<Case> cases = {
        {"past the end", 0, 9, {9, 1, 2, 3}},
        {"to the front", 3, 1, {2, 3, 4, 1}},
        {"one to the right", 1, 3, {1, 3, 2, 4}},
        {"the same", 2, 3, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBandFixture f({{1, 8, 0}, {2, 8, 0}, {3, 8, 0}, {4, 8, 0}});
        f.detail->SetColumnIndex(c.position, c.entered);
        EXPECT_EQ(f.Indexes(), c.indexes);
    }
}

TEST(ComprobanteDetalle, DraggingAColumnReordersByPlace) {
    TBandFixture f({{1, 8, 0}, {2, 8, 0}, {3, 8, 0}});
    const TDesignerGrid g(1.0);
    f.detail->PlaceFrame(g);
    f.detail->LayoutColumns(g);
    // The drop renumbers and lays out again by itself: the dragged column takes 1 and cell 6, and
    // the other two move on to 14 and 22.
    f.detail->DropColumn(2, 43, g);  // left of the first one, which starts at 60
    EXPECT_EQ(f.Indexes(), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(f.Starts(g), (std::vector<int>{14, 22, 6}));
}

TEST(ComprobanteDetalle, DroppingTheFrameStoresItsCellAndMovesTheColumns) {
    TBandFixture f({{1, 8, 0}, {2, 8, 0}});
    // The grid is shifted by 20 and 30 pixels, so a cell's left is column * 10 - 20 and its top
    // row * 15 - 30.
    const TDesignerGrid g(1.0, 20, 30);
    f.detail->PlaceFrame(g);
    f.detail->LayoutColumns(g);
    // While dragged, the frame follows the pixel and its columns go along: the first stays one
    // cell to the right, 77 + 10 = 87.
    f.detail->MoveFrame(QPoint(77, 101), g);
    EXPECT_EQ(f.detail->Columns()[0].rect.left(), 87);
    // Dropping rounds down to a cell: (77 + 20) / 10 gives column 9 and (101 + 30) / 15 gives row
    // 8. The frame then snaps to that cell's corner, 9 * 10 - 20 = 70 and 8 * 15 - 30 = 90, and
    // the columns follow.
    f.detail->DropFrame(g);
    EXPECT_EQ(f.band.IntProperty("X"), 9);
    EXPECT_EQ(f.band.IntProperty("Y"), 8);
    EXPECT_EQ(f.detail->Frame().topLeft(), QPoint(70, 90));
    EXPECT_EQ(g.ColumnAt(f.detail->Columns()[0].rect.left()), 10);
    EXPECT_EQ(g.ColumnAt(f.detail->Columns()[1].rect.left()), 18);
}

TEST(ComprobanteDetalles, FindsBandsByKeyAndByColumn) {
    TBandFixture f({{1, 8, 0}});
    // Keys match whatever their case; an unknown key or a position past the end gives null.
    EXPECT_EQ(f.bands.FindByKey("detail_items"), f.detail);
    EXPECT_EQ(f.bands.FindByKey("OTHER"), nullptr);
    EXPECT_TRUE(f.bands.IsColumn(f.items[0].get()));
    // The band's own item is not one of its columns.
    EXPECT_FALSE(f.bands.IsColumn(&f.band));
    EXPECT_EQ(f.bands.Get(0), f.detail);
    EXPECT_EQ(f.bands.Get(1), nullptr);
}
