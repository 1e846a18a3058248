// Canvas editing rules without a window: a free item inserted with each tool, its key
// and initial size, and the rubber-band selection.
#include <gtest/gtest.h>

#include "Vouchers/Designer/DesignerGrid.h"
#include "Vouchers/Designer/DesignerNames.h"
#include "Vouchers/Designer/RubberBand.h"

#include "DesignerSupport.h"

using namespace tarvelo;


TEST(DesignerInsertion, EachToolGivesTheNextFreeKeyOfItsKindAndItsInitialSize) {
    struct Case {
        TDesignerTool tool;
        QString key;
        TTipoItemComprobante kind;
        QStringList properties;
        QSize cells;
    };
    // in this order, on one voucher: texts and multi-line texts share their counter
    const std::vector<Case> cases = {
        {TDesignerTool::Text, "Texto_4000", tiText,
         {"X=I3", "Y=I4", "W=I10", "A=I0", "FONT=F", "TEXT=STexto_4000"}, {10, 1}},
        {TDesignerTool::TextMemo, "Texto_Extendido_4001", tiTextMemo,
         {"X1=I3", "X2=I13", "Y1=I4", "Y2=I7", "FONT=F", "TEXT=STexto"}, {10, 3}},
        {TDesignerTool::HorizLine, "Linea_5000", tiHorizLine, {"X1=I3", "X2=I13", "Y=I4", "D=BF"}, {10, 1}},
        {TDesignerTool::VertLine, "Linea_5001", tiVertLine, {"X=I3", "Y1=I4", "Y2=I14", "D=BF"}, {1, 10}},
        {TDesignerTool::Box, "Cuadro_6000", tiBox, {"X1=I3", "X2=I8", "Y1=I4", "Y2=I9", "D=BF"}, {5, 5}},
        {TDesignerTool::Text, "Texto_4002", tiText,
         {"X=I3", "Y=I4", "W=I10", "A=I0", "FONT=F", "TEXT=STexto_4002"}, {10, 1}},
    };
    tarvelo::test::TEmptyVoucher v;
    TDesignerNames names(v);
    const TDesignerGrid g(1.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        TComprobanteItem* item = TDesignerInsertion::Insert(v, names, c.tool, QPoint(3, 4));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Key(), c.key);
        EXPECT_EQ(item->Caption, c.key);
        EXPECT_EQ(item->Kind(), c.kind);
        EXPECT_TRUE(item->Visible);
        EXPECT_EQ(item->Properties(), c.properties);
        EXPECT_EQ(v.FindItem(c.key), item);
        const QRect r = ControlRect(*item, g);
        EXPECT_EQ(r.topLeft(), QPoint(30, 60));
        EXPECT_EQ(r.size(), QSize(c.cells.width() * 10 + 2, c.cells.height() * 15 + 2));
    }
}

TEST(DesignerNames, SkipsKeysTheVoucherAlreadyHolds) {
    tarvelo::test::TEmptyVoucher v;
    v.AddItem(tiBox, "Cuadro_6000", TAlignment::Left, 0, "x");
    v.AddItem(tiBox, "CUADRO_6001", TAlignment::Left, 0, "x");
    TDesignerNames names(v);
    EXPECT_EQ(names.NewControlName("Cuadro_", TDesignerNames::Boxes), "Cuadro_6002");
    EXPECT_EQ(names.NewControlName("Cuadro_", TDesignerNames::Boxes), "Cuadro_6003");
    EXPECT_EQ(names.NewControlName("Variable_", TDesignerNames::Variables), "Variable_1000");
    EXPECT_EQ(names.NewControlName("Columna_", TDesignerNames::Columns), "Columna_2000");
    EXPECT_EQ(names.NewControlName("Texto_Extendido_", TDesignerNames::TextMemos), "Texto_Extendido_7000");
}

TEST(RubberBand, TakesWhatLiesInsideOrHasACornerInside) {
    struct Case {
        const char* name;
        QPoint press, corner;
        QRect control;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"wholly inside", {10, 10}, {200, 200}, {50, 50, 20, 20}, true},
        {"dragged up and left", {200, 200}, {10, 10}, {50, 50, 20, 20}, true},
        {"top-left corner inside", {10, 10}, {60, 60}, {50, 50, 100, 100}, true},
        {"bottom-right corner inside", {100, 100}, {300, 300}, {50, 50, 100, 100}, true},
        {"top-right corner inside", {100, 0}, {300, 80}, {50, 50, 100, 100}, true},
        {"on the edge is not inside", {50, 50}, {150, 150}, {50, 50, 100, 100}, false},
        {"band inside the control", {60, 60}, {70, 70}, {50, 50, 100, 100}, false},
        {"apart", {0, 0}, {40, 40}, {50, 50, 10, 10}, false},
        {"crossing without a corner", {60, 0}, {70, 300}, {50, 50, 100, 100}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TRubberBand(c.press, c.corner).Takes(c.control), c.taken);
    }
    EXPECT_FALSE(TRubberBand::Selects({0, 0}));
    EXPECT_TRUE(TRubberBand::Selects({0, 1}));
    EXPECT_TRUE(TRubberBand::Selects({1, -5}));
}
