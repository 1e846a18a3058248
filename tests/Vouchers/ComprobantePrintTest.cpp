// Vouchers written into the shared job's page model (no printer needed): fitting texts,
// the free items, the writing operations on visible, hidden and missing keys, the band
// rule and the layout print.
#include <gtest/gtest.h>

#include "ComprobanteSupport.h"
#include "Platform/Print/Printers.h"
#include "Vouchers/ReciboTarvelo.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Goes through SetPropertyValue, so a name the item does not have is silently skipped. A misspelt
// name in a test therefore shows up as a wrong position or text on the page, not as an error here.
void Set(TComprobanteItem* item, std::initializer_list<std::pair<const char*, TValue>> values) {
    for (const auto& [name, value] : values) item->SetPropertyValue(QString::fromLatin1(name), value);
}

}  // namespace

// A loaded voucher (no database) on a fresh document of the shared job.
class ComprobantePrint : public ::testing::Test {
protected:
    void SetUp() override {
        printers.queues = {TPrinterInfo{QStringLiteral("Oficina"), true, false},
                           TPrinterInfo{QStringLiteral("Deposito"), false, false}};
        printers.Install();
        voucher.Loaded = true;
        voucher.SetLines(66);
        voucher.SetColumns(80);
        // The job is shared between tests, so each one needs an empty page; otherwise the writes
        // of the test before would still appear in PageWrites().
        ComprobantePrinter().NewDocument();
    }
    // The pointer is to the item the voucher holds, the same one FindItem gives for that key, so a
    // test can go on changing it after this call. Items start hidden, hence the flag.
    TComprobanteItem* Free(int kind, const char* key) {
        TComprobanteItem* item = voucher.AddItem(kind, QString::fromLatin1(key), TAlignment::Left, 20, QString());
        item->Visible = true;
        return item;
    }

    // Members are destroyed in reverse order of declaration, so the voucher goes first, while the
    // printers and the shell still stand.
    TRecordingShell shell;
    TFixedPrinters printers;
    TComprobantePrueba voucher{1};
};

TEST(ComprobanteFit, AjustarTextoAnchoForTheThreeCodesAndAnUnknownOne) {
    struct Case {
        int width;
        const char* text;
        int code;
        const char* expected;
    };
    // Only the left side is ever padded: code 0 returns "ab" as it is, code 1 puts half the spare
    // width before it, rounded down (width 5 leaves 3, so one blank), and code 2 all of it. A text
    // too long loses its end under codes 0 and 1 but its beginning under code 2, where "abcde" in
    // 3 gives "cde". An unknown code or a width of zero or less gives an empty text.
    const std::vector<Case> cases = {
        {3, "abcde", 2, "cde"}, {5, "ab", 1, " ab"},   {6, "ab", 1, "  ab"},   {5, "abc", 1, " abc"},
        {5, "ab", 0, "ab"},     {5, "ab", 2, "   ab"}, {3, "abcde", 0, "abc"}, {3, "abcde", 1, "abc"},
        {2, "ab", 2, "ab"},     {2, "ab", 1, "ab"},    {0, "ab", 0, ""},       {0, "ab", 2, ""},
        {-1, "ab", 1, ""},      {5, "ab", 3, ""},      {5, "ab", -1, ""},      {4, "", 2, "    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 '%2' %3").arg(c.width).arg(c.text).arg(c.code).toStdString());
        EXPECT_EQ(AjustarTextoAncho(c.width, QString::fromLatin1(c.text), c.code), QString::fromLatin1(c.expected));
    }
}

TEST_F(ComprobantePrint, EachFreeItemIsWrittenWhereItsPropertiesPutIt) {
    Set(Free(tiText, "TEXTO"), {{"X", Whole(3)},
                                {"Y", Whole(4)},
                                {"W", Whole(10)},
                                {"A", Whole(2)},
                                {"FONT", TValue(QStringLiteral("N"))},
                                {"TEXT", TValue(QStringLiteral("Total"))}});
    // In a free memo '|' separates the lines, and the far edges are not included: X2 - X1 = 3
    // characters and Y2 - Y1 = 2 rows. "abcdef|xy" is thus "abc" on row 10 and "xy" on row 11.
    // Lines are cut, not wrapped.
    Set(Free(tiTextMemo, "DOS_LINEAS"), {{"X1", Whole(2)},
                                         {"X2", Whole(5)},
                                         {"Y1", Whole(10)},
                                         {"Y2", Whole(12)},
                                         {"TEXT", TValue(QStringLiteral("abcdef|xy"))}});
    Set(Free(tiTextMemo, "UNA_LINEA"), {{"X1", Whole(30)},
                                        {"X2", Whole(40)},
                                        {"Y1", Whole(10)},
                                        {"Y2", Whole(11)},
                                        {"TEXT", TValue(QStringLiteral("uno|dos"))}});
    // Three rows, 20 to 22. The empty line between the two bars still takes row 21, which puts "c"
    // on row 22 and leaves no room for "d".
    Set(Free(tiTextMemo, "HUECO"), {{"X1", Whole(50)},
                                    {"X2", Whole(60)},
                                    {"Y1", Whole(20)},
                                    {"Y2", Whole(23)},
                                    {"FONT", TValue(QStringLiteral("C"))},
                                    {"TEXT", TValue(QStringLiteral("a||c|d"))}});
    // The far edges of a box are not included either: X 5 to 20 and Y 2 to 8 draw verticals at 5
    // and 19 and horizontals at 2 and 7.
    Set(Free(tiBox, "CAJA"), {{"X1", Whole(5)}, {"X2", Whole(20)}, {"Y1", Whole(2)}, {"Y2", Whole(8)}});
    Set(Free(tiBox, "CAJA_DOBLE"),
        {{"X1", Whole(1)}, {"X2", Whole(3)}, {"Y1", Whole(1)}, {"Y2", Whole(3)}, {"D", TValue(true)}});
    // The two kinds of free line treat their end differently. The horizontal one reaches X2
    // itself, 5 to 20, while the vertical one stops a row short of Y2, 3 to 8. Stored layouts
    // depend on this, so it must not be evened out.
    Set(Free(tiHorizLine, "HORIZONTAL"), {{"X1", Whole(5)}, {"X2", Whole(20)}, {"Y", Whole(30)}});
    Set(Free(tiVertLine, "VERTICAL"), {{"X", Whole(7)}, {"Y1", Whole(3)}, {"Y2", Whole(9)}, {"D", TValue(true)}});
    Set(Free(tiText, "OCULTO"), {{"X", Whole(1)}, {"Y", Whole(60)}, {"TEXT", TValue(QStringLiteral("no"))}});
    voucher.FindItem("OCULTO")->Visible = false;
    // declared items are the voucher class's to write
    voucher.FindItem("EMPRESA_NOMBRE")->Visible = true;

    EXPECT_TRUE(voucher.Print(QString()));
    // Each entry is column, row, font letters and text. They come sorted by row and then by
    // column, not in the order the items were added, so both memos' first lines stand before the
    // second line of either.
    EXPECT_EQ(PageWrites(), QStringList({"3,4,N:     Total", "2,10,:abc", "30,10,:uno", "2,11,:xy", "50,20,C:a",
                                         "50,21,C:", "50,22,C:c"}));
    // Each entry gives the span, then the fixed coordinate for H or the reverse for V, and ends in
    // 1 where the D property is true. All the horizontals come before the verticals.
    EXPECT_EQ(PageLines(), QStringList({"H 5-19 2 0", "H 5-19 7 0", "H 1-2 1 1", "H 1-2 2 1", "H 5-20 30 0",
                                        "V 5 2-7 0", "V 19 2-7 0", "V 1 1-2 1", "V 2 1-2 1", "V 7 3-8 1"}));
}

TEST_F(ComprobantePrint, TheBasePrintPreparesTheJobAndLeavesTheDocumentToItsCaller) {
    TQmPrinter& job = ComprobantePrinter();
    // Written before Print so that finding it afterwards, still on a single page, proves that
    // Print does not start a new document.
    job.Write(1, 1, QStringLiteral("antes"), {});
    voucher.Title = QStringLiteral("Recibo");
    voucher.Copies = 3;
    voucher.PrintMode = QStringLiteral("Windows");
    voucher.ShowDialog = false;
    voucher.UsePrinterCopies = true;
    ASSERT_TRUE(Printers().SetCurrent(QStringLiteral("Deposito")));
    EXPECT_TRUE(voucher.Print(QStringLiteral("cualquiera")));
    EXPECT_EQ(job.Paginas(), 1);
    EXPECT_EQ(PageWrites(), QStringList{"1,1,:antes"});
    EXPECT_EQ(job.Title(), QStringLiteral("Recibo"));
    EXPECT_EQ(job.Copies(), 3);
    EXPECT_EQ(job.Mode(), pmWindows);
    // The page length follows the voucher's line count, set to 66 in SetUp.
    EXPECT_EQ(job.PageLength(), 66);
    EXPECT_EQ(job.Preview(), ppNo);
    EXPECT_TRUE(job.UsePrinterCopies());
    EXPECT_EQ(job.PrinterName(), QStringLiteral("Deposito"));
    // a preview asked for, and any mode text but "Windows" is fast mode
    voucher.ShowDialog = true;
    voucher.PrintMode = QStringLiteral("windows");
    // With the dialog wanted Print returns false here, yet the job has taken the new settings, as
    // the next two checks show. A caller cannot read false as "the job is untouched".
    EXPECT_FALSE(voucher.Print(QString()));
    EXPECT_EQ(job.Preview(), ppYes);
    EXPECT_EQ(job.Mode(), pmFast);
    // The printer in use is kept outside the fixture, so the choice made above is undone.
    Printers().SetCurrent(QStringLiteral("Oficina"));
}

TEST_F(ComprobantePrint, TheWritingOperationsOnVisibleHiddenAndMissingKeys) {
    Set(voucher.FindItem("EMPRESA_NOMBRE"),
        {{"X", Whole(10)}, {"Y", Whole(2)}, {"W", Whole(8)}, {"FONT", TValue(QStringLiteral("DN"))}});
    voucher.FindItem("EMPRESA_NOMBRE")->Visible = true;
    Set(voucher.FindItem("TOTAL_NETO"), {{"X", Whole(60)}, {"Y", Whole(40)}});
    voucher.FindItem("TOTAL_NETO")->Visible = true;
    Set(voucher.FindItem("EMPLEADO_LEGAJO"), {{"X", Whole(5)}, {"Y", Whole(5)}});  // hidden
    Set(voucher.FindItem("OBSERVACIONES"),
        {{"X1", Whole(10)}, {"X2", Whole(20)}, {"Y1", Whole(50)}, {"Y2", Whole(51)}});
    voucher.FindItem("OBSERVACIONES")->Visible = true;

    // Keys are found whatever their case, unlike property names, which must match exactly. The
    // text is cut to W, 8 characters, and so ends in the blank after "Tarvelo".
    voucher.PrintVariable("empresa_nombre", QStringLiteral("Tarvelo S.A. Argentina"));
    voucher.PrintVariable("TOTAL_NETO", QStringLiteral("1.234,50"));
    voucher.PrintVariable("EMPLEADO_LEGAJO", QStringLiteral("12"));
    voucher.PrintVariable("NO_EXISTE", QStringLiteral("x"));
    // The row comes before the column: 33, 70 is written at column 70 of row 33. Only the place is
    // overridden; the width of 10 and the right alignment are still the item's own, hence the
    // blanks before "9,99".
    voucher.PrintVariableAt("TOTAL_NETO", QStringLiteral("9,99"), 33, 70);
    voucher.PrintVariableAt("EMPLEADO_LEGAJO", QStringLiteral("12"), 33, 1);
    voucher.PrintVariableAt("NO_EXISTE", QStringLiteral("12"), 33, 1);
    // The width is X2 - X1 = 10, so the first line breaks into three pieces on rows 50, 51 and 52.
    // That is already past Y2 = 51, and "segunda" and "tercera" are not written.
    voucher.PrintVariableMemo("OBSERVACIONES", QStringLiteral("primera linea larga\r\nsegunda\ntercera\n"));
    // An item that exists and is visible but is not a memo is passed over just like a missing key.
    voucher.PrintVariableMemo("EMPRESA_NOMBRE", QStringLiteral("no es un memo"));
    voucher.PrintVariableMemo("NO_EXISTE", QStringLiteral("x"));
    // the lines after the one that reaches Y2 are dropped; the pieces of a wrapped line are
    // the job's to place, and it places them all
    EXPECT_EQ(PageWrites(), QStringList({"10,2,DN:Tarvelo ", "70,33,:      9,99", "60,40,:  1.234,50",
                                         "10,50,:primera ", "10,51,:linea ", "10,52,:larga"}));
    // hidden, it writes nothing
    ComprobantePrinter().NewDocument();
    voucher.FindItem("OBSERVACIONES")->Visible = false;
    voucher.PrintVariableMemo("OBSERVACIONES", QStringLiteral("x"));
    EXPECT_TRUE(PageWrites().isEmpty());
    // a variable never placed prints an empty text at the top-left cell
    TComprobantePrueba fresh(1);
    fresh.FindItem("EMPLEADO_LEGAJO")->Visible = true;
    // Width 0 fits any text to an empty one, but the write still takes place, so the page has an
    // entry with no characters.
    fresh.FindItem("EMPLEADO_LEGAJO")->SetPropertyValue("W", Whole(0));
    fresh.PrintVariable("EMPLEADO_LEGAJO", QStringLiteral("12"));
    EXPECT_EQ(PageWrites(), QStringList{"0,0,:"});
}

TEST(ComprobanteBandRule, TheAdvanceOfAColumnByItsFont) {
    struct Case {
        int width;
        const char* font;
        int spacing;
        int advance;
    };
    // Compressed type counts six tenths of the width, rounded to the nearest: 7 gives 4.2 and so
    // 4, and 1 gives 0.6 and so 1. Double width counts twice, and C wins when both letters are
    // present. The spacing is added afterwards and is not scaled: 10 in D with S=2 is 22, not 24.
    const std::vector<Case> cases = {
        {10, "C", 0, 6},  {5, "C", 0, 3},  {1, "C", 0, 1},   {7, "C", 0, 4},     {10, "D", 0, 20},
        {10, "CD", 0, 6}, {10, "", 2, 12}, {10, "D", 2, 22}, {10, "NIS", 0, 10}, {0, "C", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("W=%1 FONT=%2 S=%3").arg(c.width).arg(c.font).arg(c.spacing).toStdString());
        TComprobanteItemDetailColumn column(QStringLiteral("C"), QString(), c.width, 0, QStringLiteral("B"));
        column.SetPropertyValue(QStringLiteral("FONT"), TValue(QString::fromLatin1(c.font)));
        column.SetPropertyValue(QStringLiteral("S"), Whole(c.spacing));
        EXPECT_EQ(ComprobanteColumnAdvance(column), c.advance);
    }
}

TEST_F(ComprobantePrint, TheBandRulePutsTheColumnsSideBySide) {
    TComprobanteItem* band = voucher.FindItem("CONCEPTOS");
    band->Visible = true;
    Set(band, {{"X", Whole(2)}, {"Y", Whole(30)}, {"LINES", Whole(2)}});
    // COL_CODIGO at 0 (W 5), COL_CONCEPTOS at 1 compressed (W 10: 6), then more columns
    Set(voucher.FindItem("COL_CODIGO"), {{"I", Whole(0)}});
    Set(voucher.FindItem("COL_CONCEPTOS"), {{"I", Whole(1)}, {"W", Whole(10)}, {"FONT", TValue(QStringLiteral("C"))}});
    voucher.FindItem("COL_CODIGO")->Visible = true;
    voucher.FindItem("COL_CONCEPTOS")->Visible = true;
    // The columns are added out of order and with intruders, so that the rule has to select by
    // band, flag and position and then sort. Positions -1 and 99 both leave a visible column out.
    const auto column = [&](const char* key, int position, int width, const char* font, int spacing, const char* parent,
                            bool visible) {
        TComprobanteItem* c = voucher.AddDetailColumn(tiDetailColumn, QString::fromLatin1(key), TAlignment::Right,
                                                      width, QString::fromLatin1(parent), QString());
        Set(c, {{"I", Whole(position)}, {"FONT", TValue(QString::fromLatin1(font))}, {"S", Whole(spacing)}});
        c->Visible = visible;
    };
    column("COL_IMPORTE", 2, 10, "D", 2, "CONCEPTOS", true);
    column("COL_AL_LADO", 1, 4, "", 0, "CONCEPTOS", true);  // same position: after COL_CONCEPTOS
    column("COL_OCULTA", 0, 30, "", 0, "CONCEPTOS", false);
    column("COL_FUERA", 99, 30, "", 0, "CONCEPTOS", true);
    column("COL_NEGATIVA", -1, 30, "", 0, "CONCEPTOS", true);
    column("COL_OTRA_BANDA", 0, 30, "", 0, "OTRA", true);
    column("COL_FINAL", 3, 3, "", 0, "CONCEPTOS", true);

    TComprobanteBand rule(voucher, "conceptos");
    ASSERT_TRUE(rule.Visible());
    QStringList placed;
    // The first column starts one cell after the band's X, at 3. Each next one starts where the
    // advance of the one before ends: 3+5=8, 8+6=14, 14+4=18, and 18+22=40 after the double width
    // column of 10 with spacing 2.
    for (const auto& c : rule.Columns()) placed << c.item->Key() + u'@' + QString::number(c.col);
    EXPECT_EQ(placed,
              QStringList({"COL_CODIGO@3", "COL_CONCEPTOS@8", "COL_AL_LADO@14", "COL_IMPORTE@18", "COL_FINAL@40"}));
    int n = 0;
    for (const char* code : {"1", "20"}) {
        ++n;
        // The function is asked for the text of a column, and nullopt means that nothing is
        // written there. The place is kept all the same: COL_IMPORTE stays at 18 although
        // COL_AL_LADO before it is left blank.
        rule.PrintLine(rule.Y() + n, [&](const TComprobanteItem& c) -> std::optional<QString> {
            if (c.Key() == QLatin1String("COL_CODIGO")) return QString::fromLatin1(code);
            if (c.Key() == QLatin1String("COL_CONCEPTOS")) return QStringLiteral("Sueldo basico");
            if (c.Key() == QLatin1String("COL_IMPORTE")) return QStringLiteral("100,00");
            return std::nullopt;  // a column the voucher does not fill
        });
    }
    // The text is cut by W and not by the advance: "Sueldo basico" keeps 10 characters in a column
    // that moves the next one by only 6, because they are printed compressed.
    EXPECT_EQ(PageWrites(), QStringList({"3,31,:    1", "8,31,C:Sueldo bas", "18,31,D:    100,00", "3,32,:   20",
                                         "8,32,C:Sueldo bas", "18,32,D:    100,00"}));
    // a hidden or missing band is not filled
    band->Visible = false;
    EXPECT_FALSE(TComprobanteBand(voucher, "CONCEPTOS").Visible());
    // A missing band answers like a hidden one, so a voucher can ask Visible() without first
    // checking that the band exists.
    EXPECT_FALSE(TComprobanteBand(voucher, "NO_EXISTE").Visible());
}

TEST_F(ComprobantePrint, TheLayoutPrintShowsCaptionsBandsAndTheItemColumns) {
    // Has to exist before PrintPreview runs, because the document printed there is counted in it.
    TComprobanteSpooler spooler;
    Set(voucher.FindItem("EMPRESA_NOMBRE"),
        {{"X", Whole(10)}, {"Y", Whole(2)}, {"W", Whole(8)}, {"FONT", TValue(QStringLiteral("N"))}});
    Set(voucher.FindItem("TOTAL_NETO"), {{"X", Whole(60)}, {"Y", Whole(40)}});
    Set(voucher.FindItem("OBSERVACIONES"), {{"X1", Whole(10)}, {"X2", Whole(15)}, {"Y1", Whole(50)}});
    Set(voucher.FindItem("CONCEPTOS"), {{"X", Whole(2)}, {"Y", Whole(30)}, {"LINES", Whole(4)}});
    for (const char* key : {"EMPRESA_NOMBRE", "TOTAL_NETO", "OBSERVACIONES", "CONCEPTOS", "COL_CODIGO"})
        voucher.FindItem(QString::fromLatin1(key))->Visible = true;
    Set(Free(tiText, "TEXTO"),
        {{"X", Whole(1)}, {"Y", Whole(1)}, {"W", Whole(5)}, {"TEXT", TValue(QStringLiteral("Hola"))}});
    // the sales vouchers' items band with its DETAILED lines, and its columns of any band
    TComprobanteItem* items = voucher.AddItem(tiDetail, "DETAIL_ITEMS", TAlignment::Left, 0, QString());
    // SetProperty and not Set: a band declares only X, Y and LINES, and Set would drop DETAILED
    // without a word.
    items->SetProperty("DETAILED", u'I', Whole(2));
    Set(items, {{"X", Whole(4)}, {"Y", Whole(45)}, {"LINES", Whole(3)}});
    items->Visible = true;
    Set(voucher.FindItem("COL_CONCEPTOS"), {{"I", Whole(0)}, {"W", Whole(10)}});  // hidden, still drawn
    Set(voucher.FindItem("COL_CODIGO"), {{"I", Whole(1)}, {"W", Whole(5)}, {"S", Whole(1)}});
    // the job's settings as they stand: a print of the layout changes none of them
    ComprobantePrinter().SetPreview(ppNo);
    ComprobantePrinter().SetMode(pmFast);
    ComprobantePrinter().SetCopies(1);
    // Must be gone from the page below: unlike Print, PrintPreview begins a document of its own.
    ComprobantePrinter().Write(1, 60, QStringLiteral("de antes"), {});

    EXPECT_EQ(voucher.PrintPreview(), 1);
    EXPECT_EQ(spooler.documents.size(), 1);
    // An item shows its caption where its value would go, fitted to its width: "Empresa - Nombre"
    // in 8 gives "Empresa ", and the memo's caption is cut to X2 - X1 = 5. The column captions
    // appear only in DETAIL_ITEMS, on its first row.
    EXPECT_EQ(PageWrites(), QStringList({"1,1,:Hola", "10,2,N:Empresa ", "60,40,:Total Neto", "4,45,:Conceptos",
                                         "14,45,:Código", "10,50,:Obser"}));
    // Every column is a rectangle as wide as its W and as high as its band. CONCEPTOS gives 2 to 7
    // by 30 to 34. DETAIL_ITEMS is drawn twice: first with the visible column and a height of
    // LINES + DETAILED, 45 to 50, and then with the hidden column as well and a height of LINES
    // alone, 45 to 48. The spacing S does not widen a rectangle.
    EXPECT_EQ(PageLines(),
              QStringList({"H 2-7 30 0", "H 2-7 34 0", "H 4-9 45 0", "H 4-9 50 0", "H 4-14 45 0", "H 4-14 48 0",
                           "H 14-19 45 0", "H 14-19 48 0", "V 2 30-34 0", "V 7 30-34 0", "V 4 45-50 0", "V 9 45-50 0",
                           "V 4 45-48 0", "V 14 45-48 0", "V 14 45-48 0", "V 19 45-48 0"}));
}

TEST_F(ComprobantePrint, TheLayoutPrintShowsANumberTooNarrowForItsWidestValueAsAsterisks) {
    TComprobanteSpooler spooler;
    TComprobante slip(1);
    DefinirItemsReciboTarvelo(slip);
    slip.Loaded = true;
    TComprobanteItem* items = slip.AddItem(tiDetail, "DETAIL_ITEMS", TAlignment::Left, 0, QString());
    Set(items, {{"X", Whole(0)}, {"Y", Whole(30)}, {"LINES", Whole(3)}});
    struct TCase {
        const char* key;
        int width;
        const char* shown;  // as written at its cell
    };
    // The asterisks depend on the width the item would need for its widest value, not on the
    // caption: "Total Neto" would fit in 10, but the amount would not. They fill the whole width.
    // From 17 on, the caption returns with the item's alignment, 7 blanks and 10 letters. A
    // column's caption is neither cut nor aligned, so "Conceptos" is whole in a width of 4.
    const std::vector<TCase> cases = {
        {"TOTAL_NETO", 10, "**********"},          // an amount needs 17
        {"TOTAL_NETO", 16, "****************"},    // one short
        {"TOTAL_NETO", 17, "       Total Neto"},   // its widest value fits: the caption
        {"EMPLEADO_SUELDO", 13, "*************"},  // an amount, centred
        {"EMPLEADO_NOMBRE", 5, "Emple"},           // a text keeps its cut caption
        {"COL_HABERES", 10, "**********"},         // a column of amounts
        {"COL_CANTIDAD", 16, "Cantidad"},          // a quantity needs 16
        {"COL_CONCEPTOS", 4, "Conceptos"},         // a text column: its caption, as ever
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.key).arg(c.width).toStdString());
        // only the item of the case is shown; only its column has a position the print reaches
        for (int i = 0; i < slip.ItemCount(); ++i) {
            slip.GetItem(i)->Visible = false;
            slip.GetItem(i)->SetPropertyValue(QStringLiteral("I"), Whole(-1));
        }
        // Comes after the loop because the loop has just hidden the band along with everything
        // else.
        items->Visible = true;
        TComprobanteItem* item = slip.FindItem(QString::fromLatin1(c.key));
        ASSERT_NE(item, nullptr);
        const bool column = item->Kind() == tiDetailColumn;
        Set(item, {{"X", Whole(5)}, {"Y", Whole(7)}, {"W", Whole(c.width)}, {"I", Whole(0)}});
        item->Visible = true;
        ComprobantePrinter().SetPreview(ppNo);
        ComprobantePrinter().SetMode(pmFast);
        ASSERT_EQ(slip.PrintPreview(), 1);
        // A column has no place of its own, so at position 0 its caption falls on the band's
        // corner, 0,30; any other item is written at its own 5,7.
        const QString expected = QString(column ? "0,30,:" : "5,7,:") + QString::fromUtf8(c.shown);
        EXPECT_TRUE(PageWrites().contains(expected)) << PageWrites().join(" | ").toStdString();
    }
}
