// Canvas editing rules without a window: a free item inserted with each tool, its key
// and initial size, the rubber-band selection, and the width a number placed anew takes.
#include <gtest/gtest.h>

#include <memory>

#include "Platform/Base/FloatText.h"
#include "Vouchers/Designer/ComprobanteDetalles.h"
#include "Vouchers/Designer/DesignerGrid.h"
#include "Vouchers/Designer/DesignerNames.h"
#include "Vouchers/Designer/DesignerPlacement.h"
#include "Vouchers/Designer/RubberBand.h"
#include "Vouchers/NumerosComprobante.h"
#include "Vouchers/ReciboTarvelo.h"
#include "Vouchers/ReciboTarveloDatos.h"

#include "DesignerSupport.h"

using namespace tarvelo;


TEST(DesignerInsertion, EachToolGivesTheNextFreeKeyOfItsKindAndItsInitialSize) {
    // The cells field is the size the control should cover, not a property: a multi-line text from
    // X1 3 to X2 13 and Y1 4 to Y2 7 covers 10 by 3.
    struct Case {
        TDesignerTool tool;
        QString key;
        TTipoItemComprobante kind;
        QStringList properties;
        QSize cells;
    };
    // in this order, on one voucher: texts and multi-line texts share their counter
    const std::vector<Case> cases = {
        {TDesignerTool::Text,
         "Texto_4000",
         tiText,
         {"X=I3", "Y=I4", "W=I10", "A=I0", "FONT=F", "TEXT=STexto_4000"},
         {10, 1}},
        {TDesignerTool::TextMemo,
         "Texto_Extendido_4001",
         tiTextMemo,
         {"X1=I3", "X2=I13", "Y1=I4", "Y2=I7", "FONT=F", "TEXT=STexto"},
         {10, 3}},
        {TDesignerTool::HorizLine, "Linea_5000", tiHorizLine, {"X1=I3", "X2=I13", "Y=I4", "D=BF"}, {10, 1}},
        {TDesignerTool::VertLine, "Linea_5001", tiVertLine, {"X=I3", "Y1=I4", "Y2=I14", "D=BF"}, {1, 10}},
        {TDesignerTool::Box, "Cuadro_6000", tiBox, {"X1=I3", "X2=I8", "Y1=I4", "Y2=I9", "D=BF"}, {5, 5}},
        {TDesignerTool::Text,
         "Texto_4002",
         tiText,
         {"X=I3", "Y=I4", "W=I10", "A=I0", "FONT=F", "TEXT=STexto_4002"},
         {10, 1}},
    };
    // The voucher and the name counters live outside the loop on purpose. Created anew for each
    // case they would restart, and the expected 4001, 4002 and 5001 would never appear.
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
        // The lists are compared in order, so the sequence in which an item declares its
        // properties matters as well as their values.
        EXPECT_EQ(item->Properties(), c.properties);
        EXPECT_EQ(v.FindItem(c.key), item);
        const QRect r = ControlRect(*item, g);
        EXPECT_EQ(r.topLeft(), QPoint(30, 60));
        // Each control is 2 pixels larger than its cells both ways. The box of 5 by 5 cells
        // measures 52 by 77, the one-line text 102 by 17.
        EXPECT_EQ(r.size(), QSize(c.cells.width() * 10 + 2, c.cells.height() * 15 + 2));
    }
}

TEST(DesignerNames, SkipsKeysTheVoucherAlreadyHolds) {
    tarvelo::test::TEmptyVoucher v;
    v.AddItem(tiBox, "Cuadro_6000", TAlignment::Left, 0, "x");
    // Written in capitals to show that the search for a free key ignores case; otherwise 6001
    // would be handed out as Cuadro_6001.
    v.AddItem(tiBox, "CUADRO_6001", TAlignment::Left, 0, "x");
    TDesignerNames names(v);
    EXPECT_EQ(names.NewControlName("Cuadro_", TDesignerNames::Boxes), "Cuadro_6002");
    // 6002 was never added to the voucher, yet it is not offered twice: the counter moves on with
    // each name given.
    EXPECT_EQ(names.NewControlName("Cuadro_", TDesignerNames::Boxes), "Cuadro_6003");
    EXPECT_EQ(names.NewControlName("Variable_", TDesignerNames::Variables), "Variable_1000");
    EXPECT_EQ(names.NewControlName("Columna_", TDesignerNames::Columns), "Columna_2000");
    // This counter starts at 7000, but the insertion tool does not use it: there a multi-line text
    // takes its number from the plain texts, as in Texto_Extendido_4001.
    EXPECT_EQ(names.NewControlName("Texto_Extendido_", TDesignerNames::TextMemos), "Texto_Extendido_7000");
}

// A control is taken when at least one of its corners lies strictly inside the band. Overlapping
// is not enough, so a band drawn within a large control, or a thin one passing across it, takes
// nothing.
TEST(RubberBand, TakesWhatLiesInsideOrHasACornerInside) {
    struct Case {
        const char* name;
        // The two points may come in any order; a drag up and to the left must give the same band
        // as one down and to the right.
        QPoint press, corner;
        QRect control;
        bool taken;
    };
    // The edge case also fixes how corners are measured. A control at 50 with width 100 ends at
    // 150, on the band's edge, and is left out. QRect::right() would give 149, which is inside,
    // and the control would be taken.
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
    // No movement at all is not a selection. A single pixel along either axis is enough, and the
    // direction does not matter.
    EXPECT_FALSE(TRubberBand::Selects({0, 0}));
    EXPECT_TRUE(TRubberBand::Selects({0, 1}));
    EXPECT_TRUE(TRubberBand::Selects({1, -5}));
}

// A multi-line variable is moved by its first corner and its second follows by the same distance:
// from 2-22 by 3-6 to 7-27 by 9-12, still 20 by 3. With X2 at 0 its position is left untouched,
// but it is made visible all the same.
TEST(DesignerPlacement, AVariableIsPlacedAtTheClickedCell) {
    struct Case {
        const char* name;
        TTipoItemComprobante kind;
        std::vector<int> before;  // X1 (or X), X2, Y1 (or Y), Y2
        std::vector<int> after;
    };
    const std::vector<Case> cases = {
        {"one line", tiVariable, {2, 0, 3, 0}, {7, 0, 9, 0}},
        {"multi-line keeps its size", tiVariableMemo, {2, 22, 3, 6}, {7, 27, 9, 12}},
        {"multi-line with X2 0 stays", tiVariableMemo, {2, 0, 3, 6}, {2, 0, 3, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TComprobanteItem> item;
        const bool memo = c.kind == tiVariableMemo;
        if (memo)
            item = std::make_unique<TComprobanteItemVariableMemo>("M", "m", 20, 3);
        else
            item = std::make_unique<TComprobanteItemVariable>("V", "v", 10, 0);
        const char* names[] = {memo ? "X1" : "X", "X2", memo ? "Y1" : "Y", "Y2"};
        // Reads all four names for both kinds. A one-line variable has no X2 or Y2 and reads 0 for
        // them, which is why its cases hold zeros there.
        const auto read = [&] {
            std::vector<int> out;
            for (const char* n : names) out.push_back(item->IntProperty(n));
            return out;
        };
        // A one-line variable is given only X and Y, the entries 0 and 2.
        for (int k = 0; k < 4; ++k)
            if (memo || k % 2 == 0) test::SetWhole(*item, names[k], c.before[size_t(k)]);
        TDesignerPlacement::PlaceVariable(*item, QPoint(7, 9));
        EXPECT_EQ(read(), c.after);
        EXPECT_TRUE(item->Visible);
    }
}

// A width of 0 counts as not set and becomes 7, for variables and texts alike. A declared width
// such as 12 is kept.
TEST(DesignerPlacement, StoredDefaults) {
    TComprobanteItemVariable variable("V", "v", 0, 0);
    TComprobanteItemText text("E", "e", 0);
    TComprobanteItemVariable wide("W", "w", 12, 0);
    for (TComprobanteItem* item : std::vector<TComprobanteItem*>{&variable, &text, &wide})
        TDesignerPlacement::ApplyStoredDefaults(*item);
    EXPECT_EQ(variable.IntProperty("W"), 7);
    EXPECT_EQ(text.IntProperty("W"), 7);
    EXPECT_EQ(wide.IntProperty("W"), 12);
}

TEST(DesignerPlacement, ANumberPlacedAnewGetsTheWidthOfItsWidestValue) {
    // the widths are those of the widest texts the slip writes with a ten-digit integer part
    EXPECT_EQ(AnchoNumero(TNumeroItem::Importe), MontoRecibo(-9999999999.99).size());
    // A sign, ten integer digits and two decimals make 13 characters; three thousands separators
    // and the decimal one bring it to 17.
    EXPECT_EQ(AnchoNumero(TNumeroItem::Importe), 17);
    EXPECT_EQ(AnchoNumero(TNumeroItem::Cantidad), FloatToStr(-9999999999.9999).size());
    // Quantities carry no thousands separators: sign, ten digits, the decimal separator and four
    // decimals make 16.
    EXPECT_EQ(AnchoNumero(TNumeroItem::Cantidad), 16);
    // Zero marks an item that is not a number, so its width is not raised.
    EXPECT_EQ(AnchoNumero(TNumeroItem::Ninguno), 0);

    struct Case {
        const char* key;
        int before;  // W as declared or stored
        int after;
    };
    // Placing only ever widens these items: 13 grows to 17, 20 stays 20, and names or codes keep
    // what they had even when it is as narrow as 5.
    const std::vector<Case> cases = {
        {"TOTAL_NETO", 10, 17},      {"EMPLEADO_SUELDO", 13, 17}, {"TOTAL_REM", 20, 20},  // wider: kept
        {"EMPLEADO_NOMBRE", 50, 50}, {"EMPLEADO_LEGAJO", 5, 5},   {"COL_HABERES", 10, 17},
        {"COL_DEDUCCIONES", 8, 17},  {"COL_CANTIDAD", 10, 16},    {"COL_CONCEPTOS", 5, 5},
    };
    TComprobante slip(1);
    DefinirItemsReciboTarvelo(slip);
    TComprobanteDetalles bands;
    // Columns are widened through their band, so each detail column of the slip is added to it
    // before the cases run.
    TComprobanteDetalle& band = bands.Add(*slip.FindItem("CONCEPTOS"));
    for (int i = 0; i < slip.ItemCount(); ++i)
        if (slip.GetItem(i)->Kind() == tiDetailColumn) band.AddColumn(*slip.GetItem(i));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TComprobanteItem& item = *slip.FindItem(QString::fromLatin1(c.key));
        // Overwrites the declared width so that the case starts from its own number. It must come
        // before the item is placed or checked, because that is when the width is compared.
        test::SetWhole(item, "W", c.before);
        // The two kinds reach the page by different ways: a column when it is checked in its band,
        // a variable when it is put on a cell. Both must apply the same width rule.
        if (item.Kind() == tiDetailColumn)
            band.SetColumnChecked(band.ColumnOf(&item), true);
        else
            TDesignerPlacement::PlaceVariable(item, QPoint(7, 9));
        EXPECT_EQ(item.IntProperty("W"), c.after);
        EXPECT_TRUE(item.Visible);
        // hidden and shown again: a width it already has is kept
        if (item.Kind() == tiDetailColumn) {
            band.SetColumnChecked(band.ColumnOf(&item), false);
            band.SetColumnChecked(band.ColumnOf(&item), true);
            EXPECT_EQ(item.IntProperty("W"), c.after);
        }
    }
}
