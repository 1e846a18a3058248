// The band rules the commercial vouchers name, on a sales invoice's own bands: the tax
// band (compressed 3W/5 to the nearest, hidden columns keep their room, written one column
// right), the items band (compressed rounded up, hidden columns take none, written at the
// running column) and the pay slip's rule the money vouchers share.
#include <gtest/gtest.h>

#include "Vouchers/ComprobanteSupport.h"
#include "Vouchers/Commercial/Factura.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Names a rule by its two flags. HiddenColumnsTakeRoom is asked first, so a rule with both set
// would count as impuestos; one with neither is comun. The sales test below compares these names,
// the other uses are traces.
const char* RuleName(const TComprobanteBandRule& r) {
    if (r.HiddenColumnsTakeRoom) return "impuestos";
    return r.CompressedRoundsUp ? "items" : "comun";
}

}  // namespace

TEST(ReglaBanda, TheAdvanceOfAColumnByRuleAndFont) {
    struct Case {
        TComprobanteBandRule rule;
        int width;
        const char* font;
        int spacing;
        int advance;
    };
    // W 12 compressed is 36 / 5 = 7,2: 7 for the tax and common rules, 8 for the items rule. W 7
    // gives 4,2, so 4 or 5, and W 50 gives exactly 30 under either rounding. Font D doubles the
    // width. The spacing S is added after the font, as in 8 + 2 = 10.
    const std::vector<Case> cases = {
        {kReglaBandaImpuestos, 12, "C", 0, 7}, {kReglaBandaItems, 12, "C", 0, 8},
        {kReglaBandaImpuestos, 6, "D", 0, 12}, {kReglaBandaItems, 6, "D", 0, 12},
        {kReglaBandaItems, 50, "C", 0, 30},    {kReglaBandaItems, 25, "C", 0, 15},
        {kReglaBandaItems, 5, "C", 0, 3},      {kReglaBandaItems, 10, "C", 0, 6},
        {kReglaBandaImpuestos, 10, "C", 0, 6}, {kReglaBandaItems, 7, "C", 0, 5},
        {kReglaBandaImpuestos, 7, "C", 0, 4},  {kReglaBandaComun, 12, "C", 0, 7},
        {kReglaBandaComun, 12, "D", 0, 24},    {kReglaBandaItems, 12, "C", 2, 10},
        {kReglaBandaImpuestos, 12, "", 3, 15}, {kReglaBandaItems, 1, "C", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 W=%2 FONT=%3 S=%4")
                         .arg(QString::fromLatin1(RuleName(c.rule)))
                         .arg(c.width)
                         .arg(c.font)
                         .arg(c.spacing)
                         .toStdString());
        // The column stands alone, in no voucher: the advance is worked out from its W, FONT and S
        // and the rule.
        TComprobanteItemDetailColumn column(QStringLiteral("C"), QString(), c.width, 0, QStringLiteral("B"));
        column.SetPropertyValue(QStringLiteral("FONT"), TValue(QString::fromLatin1(c.font)));
        column.SetPropertyValue(QStringLiteral("S"), Whole(c.spacing));
        EXPECT_EQ(ComprobanteColumnAdvance(column, c.rule), c.advance);
    }
}

// Follows the running column through whole bands. With the rate hidden and the base compressed to
// 7, the amount starts at 11 + 7 + 6 = 24 under the tax rule and at 11 + 7 = 18 under the common
// one. In the items band the code's 8 compressed columns take 4,8 rounded up to 5, so the price
// starts at 4 + 5 = 9, and its doubled 11 put the amount at 31.
TEST(ReglaBanda, TheColumnsOfABandByRuleOrderAndVisibility) {
    struct TColumna {
        const char* key;
        int order;
        bool visible;
        const char* font;
    };
    struct Case {
        const char* name;
        const char* band;
        TComprobanteBandRule rule;
        std::vector<TColumna> columns;
        QStringList placed;  // "KEY@col" in printing order
    };
    // the tax band at X 10, the items band at X 4
    const std::vector<Case> cases = {
        {"orders 2, 0, 1 print 0, 1, 2 from X + 1",
         "DETAIL_IMPUESTOS",
         kReglaBandaImpuestos,
         {{"IMP_DESCRIPCION", 2, true, ""}, {"IMP_BASE", 0, true, ""}, {"IMP_ALICUOTA", 1, true, ""}},
         {"IMP_BASE@11", "IMP_ALICUOTA@23", "IMP_DESCRIPCION@29"}},
        {"a hidden tax column keeps its room, compressed to the nearest",
         "DETAIL_IMPUESTOS",
         kReglaBandaImpuestos,
         {{"IMP_BASE", 0, true, "C"}, {"IMP_ALICUOTA", 1, false, ""}, {"IMP_IMPORTE", 2, true, ""}},
         {"IMP_BASE@11", "IMP_IMPORTE@24"}},
        {"equal orders print in item order, at X itself",
         "DETAIL_ITEMS",
         kReglaBandaItems,
         {{"COL_CODIGO", 0, true, ""}, {"COL_DESCRIPCION", 0, true, ""}, {"COL_CANTIDAD", 1, true, ""}},
         {"COL_CODIGO@4", "COL_DESCRIPCION@12", "COL_CANTIDAD@52"}},
        {"a hidden items column takes no room, compressed rounded up",
         "DETAIL_ITEMS",
         kReglaBandaItems,
         {{"COL_CODIGO", 0, true, "C"},
          {"COL_DESCRIPCION", 1, false, ""},
          {"COL_PRECIO", 2, true, "D"},
          {"COL_IMPORTE", 3, true, ""}},
         {"COL_CODIGO@4", "COL_PRECIO@9", "COL_IMPORTE@31"}},
        {"the common rule: hidden columns take no room, X + 1",
         "DETAIL_IMPUESTOS",
         kReglaBandaComun,
         {{"IMP_BASE", 0, true, "C"}, {"IMP_ALICUOTA", 1, false, ""}, {"IMP_IMPORTE", 2, true, ""}},
         {"IMP_BASE@11", "IMP_IMPORTE@18"}},
        {"an order of the item count or more is never printed",
         "DETAIL_ITEMS",
         kReglaBandaItems,
         {{"COL_CODIGO", 135, true, ""}, {"COL_DESCRIPCION", 134, true, ""}, {"COL_CANTIDAD", -1, true, ""}},
         {"COL_DESCRIPCION@4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFacturaA v(1);
        // The last case stands on this count: with 135 items an order of 134 is still placed,
        // while 135 and -1 are not. A catalogue of another size needs other numbers there.
        ASSERT_EQ(v.ItemCount(), 135);
        TComprobanteItem* band = v.FindItem(QString::fromLatin1(c.band));
        band->Visible = true;
        const bool tax = QString::fromLatin1(c.band) == kBandaImpuestos;
        band->SetPropertyValue(QStringLiteral("X"), Whole(tax ? 10 : 4));
        band->SetPropertyValue(QStringLiteral("Y"), Whole(20));
        // the band's other columns out of the way: never printed, taking no room
        for (int i = 0; i < v.ItemCount(); ++i) {
            // 999 is past the item count, so these columns drop out altogether, even under the tax
            // rule where a merely hidden one would keep its room. This has to run before the loop
            // that places the case's own columns, as it resets those too.
            TComprobanteItem* item = v.GetItem(i);
            if (item->Kind() == tiDetailColumn && item->GetProperty(QStringLiteral("PARENT")).AsString() == band->Key())
                item->SetPropertyValue(QStringLiteral("I"), Whole(999));
        }
        for (const TColumna& col : c.columns) {
            TComprobanteItem* item = v.FindItem(QString::fromLatin1(col.key));
            ASSERT_NE(item, nullptr) << col.key;
            item->Visible = col.visible;
            item->SetPropertyValue(QStringLiteral("I"), Whole(col.order));
            item->SetPropertyValue(QStringLiteral("FONT"), TValue(QString::fromLatin1(col.font)));
        }
        const TComprobanteBand rule(v, QString::fromLatin1(c.band), c.rule);
        ASSERT_TRUE(rule.Visible());
        QStringList placed;
        for (const auto& col : rule.Columns()) placed << col.item->Key() + u'@' + QString::number(col.col);
        EXPECT_EQ(placed, c.placed);
    }
}

TEST(ReglaBanda, TheSalesDocumentsNameTheirRulePerBand) {
    struct Case {
        const char* band;
        const char* rule;
    };
    const std::vector<Case> cases = {
        {"DETAIL_ITEMS", "items"},
        {"detail_items", "items"},
        {"DETAIL_IMPUESTOS", "impuestos"},
        {"DETAIL_VENCIMIENTOS", "impuestos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.band);
        // Asked of the class, without a voucher. The lower-case spelling of a band gives the same
        // rule.
        EXPECT_STREQ(RuleName(TFactura::ReglaBanda(QString::fromLatin1(c.band))), c.rule);
    }
}

TEST(ReglaBanda, AHiddenColumnIsNeverWrittenUnderAnyRule) {
    struct Case {
        TComprobanteBandRule rule;
        int col;  // of IMP_BASE, after the hidden 50-column description at the band's X 2
    };
    // All three hide a description of 50 columns at X 2. The common rule starts at 2 + 1 and skips
    // it, the tax rule adds its room, 3 + 50, and the items rule stays at X.
    const std::vector<Case> cases = {{kReglaBandaComun, 3}, {kReglaBandaImpuestos, 53}, {kReglaBandaItems, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(RuleName(c.rule));
        // Without it the page would still hold the write of the case before.
        ComprobantePrinter().NewDocument();
        TFacturaA v(1);
        TComprobanteItem* band = v.FindItem(kBandaImpuestos);
        band->Visible = true;
        band->SetPropertyValue(QStringLiteral("X"), Whole(2));
        band->SetPropertyValue(QStringLiteral("Y"), Whole(30));
        v.FindItem(QStringLiteral("IMP_DESCRIPCION"))->Visible = false;
        v.FindItem(QStringLiteral("IMP_BASE"))->Visible = true;
        const TComprobanteBand rule(v, kBandaImpuestos, c.rule);
        // The function has a text ready for the hidden description as well. Since IVA does not
        // turn up among the writes, the band does the skipping and not the caller.
        rule.PrintLine(rule.Y() + 1, [](const TComprobanteItem& col) -> std::optional<QString> {
            return col.Key() == QLatin1String("IMP_BASE") ? QStringLiteral("100,00") : QStringLiteral("IVA");
        });
        EXPECT_EQ(PageWrites(), QStringList{QStringLiteral("%1,31,:      100,00").arg(c.col)});
    }
}
