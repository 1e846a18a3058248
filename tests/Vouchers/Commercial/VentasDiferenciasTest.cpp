// The other sales documents by their differences from the invoice A: the invoice B (its
// subtotals from the items, the client's condition marks), the credit and debit notes of
// letters A, B and X, the delivery texts and the unit price's rounding.
#include <gtest/gtest.h>

#include "Vouchers/Commercial/Factura.h"
#include "Vouchers/Commercial/VentasPrueba.h"
#include "Vouchers/Designer/DesignerTestPrint.h"

using namespace tarvelo;
using namespace tarvelo::test;

// Fixture for the tests below: a test stores its documents in the commercial database, calls
// Imprimir and reads the returned lines with Valor for the variables and Linea for the rows of the
// items band. The texts Valor returns keep their padding, so a change in a variable's width or
// decimals fails a test just as a wrong sum does.
class VentasDiferencias : public TComercialTest {
protected:
    void SetUp() override {
        // The base goes first: it creates the commercial database object, which Partes needs for
        // its tables and rows.
        TComercialTest::SetUp();
        Partes();
    }
    // The document printed by a voucher of class `cls` with every variable shown and, when
    // `items` >= 0, the items band at 0, 170 with that DETAILED.
    QStringList Imprimir(const char* cls, const char* kind, const char* uuid, int items = -1) {
        auto v = Voucher(cls, kind);
        if (!v) return {};
        // The page gives only positions, so the map is kept for Impreso to turn a row back into a
        // variable's key. The layout is changed before Print and on a voucher made for this call
        // alone.
        const auto lines = MostrarVariables(*v);
        // A switch and a value at once: -1 leaves the band as the layout has it, 0 or 1 shows it
        // and becomes its DETAILED. Row 170 has to lie below the last variable's row, because a
        // cell at column 1 of a variable's row would be taken for that variable.
        if (items >= 0) {
            MostrarBanda(*v, kBandaItems, 0, 170);
            v->FindItem(kBandaItems)->SetPropertyValue(kPropiedadDetallada, Whole(items));
        }
        impreso = v->Print(uuid);
        return Impreso(lines);
    }
    // The cells of one band row, in the order written and without padding. In a raw write such as
    // "5,171,0:  18,15" the second comma field is the row and the text after the first colon is
    // the cell. Writes already turned into KEY=text are passed over by their equals sign, as a
    // cell containing one would be.
    static QStringList Linea(const QStringList& printed, int row) {
        QStringList cells;
        for (const QString& w : printed)
            if (!w.contains('=') && w.section(',', 1, 1) == QString::number(row)) cells << w.section(':', 1).trimmed();
        return cells;
    }
    // What Print answered in the last Imprimir, whose return value is taken up by the lines. Read
    // it before the next call, which overwrites it.
    bool impreso = false;
};

// The items give 10 x 1,5 x 1,21 = 18,15, then 2,5 x 100 x 1,105 = 276,25 and 4 x 0,0001 x 2,5 =
// 0,001, together 294,40. The stored gross of 1 and net of 2 are far from that sum, so a subtotal
// read from those columns would fail here.
TEST_F(VentasDiferencias, TheInvoiceBTakesItsSubtotalsFromTheItemsWithVatIncluded) {
    const QString d = "FACTURA_DE_VENTA";
    Documento(d, "FB1", "B",
              {{"CONDICION_DE_IVA", "C"},
               {"DESCUENTO", 10.0},
               {"IMPORTE_BRUTO", 1.0},
               {"IMPORTE_NETO", 2.0},
               {"IMPORTE_IB", 5.0},
               {"IMPORTE_TOTAL", 269.96}});
    // A VAT row of 21,00 that the expected total leaves no room for: 264,96 + 5,00 is already
    // 269,96.
    comercial->Fila("FACTURA_DE_VENTA_IMPUESTO", {{"FACTURA_DE_VENTA", "FB1"},
                                                  {"BASE", 100.0},
                                                  {"ALICUOTA", 21.0},
                                                  {"IMPORTE", 21.0},
                                                  {"IMPUESTO", "IVA"},
                                                  {"ESTADO", "A"},
                                                  {"ORDEN", 1}});
    Item(d, "I1", "FB1", "T10", 10, 1.5, 21, 1);
    Item(d, "I2", "FB1", "U08", 2.5, 100, 10.5, 2);
    // a unit price of 0,00025 with VAT: halves go to the even neighbour
    Item(d, "I3", "FB1", "T12", 4, 0.0001, 150, 3);
    // T10 and T12 both belong to the article TOR and U08 to TUE, which is why three item lines
    // become two when counted by article.
    for (int detallada : {1, -1}) {  // the band shown, then hidden: the figures are the same
        SCOPED_TRACE(detallada);
        const QStringList p = Imprimir("TFacturaB", "FACTURA_B", "FB1", detallada);
        ASSERT_TRUE(impreso);
        // Quantities print without decimals: 10 + 2,5 + 4 = 16,5 comes out as 16, and the 2,5 of
        // the second item as 2 in its row.
        EXPECT_EQ(Valor(p, "CANTIDAD_DE_ITEMS"), "  16");
        // by item line when shown; the hidden band keeps DETAILED 0: one line per article
        EXPECT_EQ(Valor(p, "CANTIDAD_DE_LINEAS"), detallada == 1 ? "   3" : "   2");
        EXPECT_EQ(Valor(p, "SUBTOTAL_SIN_DESCUENTO"), "      294,40");  // 18,15 + 276,25 (10,5 %) + 0,001
        EXPECT_EQ(Valor(p, "DESCUENTO_GLOBAL"), " 10,00");
        // 10 % of 294,40 is 29,44, which leaves 264,96; the gross income amount of 5,00 then gives
        // 269,96, the same figure the document stores as its total.
        EXPECT_EQ(Valor(p, "IMPORTE_DESCUENTO"), "       29,44");
        EXPECT_EQ(Valor(p, "SUBTOTAL"), "      264,96");
        EXPECT_EQ(Valor(p, "IMPORTE_ING_BRUTOS"), "        5,00");
        EXPECT_EQ(Valor(p, "TOTAL"), "      269,96");
        EXPECT_EQ(Valor(p, "TOTAL_LETRAS"), "DOSCIENTOS SESENTA y NUEVE CON 96/100");
        EXPECT_EQ(Valor(p, "CLIENTE_XPORCONSUMIDORFINAL"), "X");
        EXPECT_EQ(Valor(p, "REMITOS"), "(nada)");  // no delivery-note step and no tax step
        EXPECT_EQ(Valor(p, "DETALLE"), "(nada)");
        if (detallada == 1) {
            // The last cell is the VAT as a share of the price that includes it: 21 / 121 = 17,36
            // %, 10,5 / 110,5 = 9,50 % and 150 / 250 = 60,00 %. The first item prints at 171, one
            // row below the band's Y.
            EXPECT_EQ(Linea(p, 171), QStringList({"779001", "Tornillo 10 mm", "UN", "10", "1,8150", "18,15", "17,36"}));
            EXPECT_EQ(Linea(p, 172), QStringList({"779003", "Tuerca 8 mm", "KG", "2", "110,5000", "276,25", "9,50"}));
            EXPECT_EQ(Linea(p, 173), QStringList({"779002", "Tornillo 12 mm", "UN", "4", "0,0002", "0,00", "60,00"}));
        } else {
            EXPECT_TRUE(Linea(p, 171).isEmpty());
        }
    }
}

// The letter is the invoice's own: the client CLI keeps "I" throughout while the expected texts
// change with each update of the document. The mark and the text are decided separately, so "X"
// sets the exempt mark but prints "Desconocida", and "E" prints "Exento" without a mark.
TEST_F(VentasDiferencias, TheBDocumentsMarkTheClientsConditionByLettersOfTheirOwn) {
    struct Case {
        const char* letra;
        const char* marca;  // nullptr: none
        const char* respiva;
    };
    const std::vector<Case> cases = {
        {"M", "CLIENTE_XPORMONOTRIBUTO", "Monotributo"},
        {"X", "CLIENTE_XPOREXENTO", "Desconocida"},
        {"N", "CLIENTE_XPORNOINSCRIPTO", "No Inscripto"},
        {"T", "CLIENTE_XPORNOCATEGORIZADO", "Desconocida"},
        {"Z", "CLIENTE_XPOREXENTOZD", "Exento Zona Desgrava"},
        {"C", "CLIENTE_XPORCONSUMIDORFINAL", "Consumidor Final"},
        {"E", nullptr, "Exento"},
        {"I", nullptr, "Inscripto"},
        {"", nullptr, "Desconocida"},
    };
    // CLIENTE_XPORINSCRIPTO is listed here but belongs to none of the cases, so it has to stay
    // unprinted for each letter tried, "I" included.
    const QStringList marcas = {"CLIENTE_XPOREXENTO",      "CLIENTE_XPOREXENTOZD",    "CLIENTE_XPORCONSUMIDORFINAL",
                                "CLIENTE_XPORMONOTRIBUTO", "CLIENTE_XPORNOINSCRIPTO", "CLIENTE_XPORNOCATEGORIZADO",
                                "CLIENTE_XPORINSCRIPTO"};
    Documento("FACTURA_DE_VENTA", "FB1", "B");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letra);
        // One invoice is updated in place and printed again; an empty letter is bound as a default
        // TFbValue instead of a text.
        comercial->Exec("UPDATE FACTURA_DE_VENTA SET CONDICION_DE_IVA = ? WHERE UUID = 'FB1'",
                        {*c.letra ? TFbValue::FromText(c.letra) : TFbValue()});
        const QStringList p = Imprimir("TFacturaB", "FACTURA_B", "FB1");
        ASSERT_TRUE(impreso);
        // Going through the whole list catches a second mark as well as a missing one. c.marca is
        // tested before the comparison because it is null for the letters without a mark.
        for (const QString& marca : marcas)
            EXPECT_EQ(Valor(p, marca), c.marca && marca == c.marca ? "X" : "(nada)") << marca.toStdString();
        EXPECT_EQ(Valor(p, "CLIENTE_RESPIVA"), c.respiva);
    }
}

// The two notes take their figures from different places: the credit note prints its tax row and
// its item, the debit note works from the amounts on the document and leaves its item out.
TEST_F(VentasDiferencias, TheCreditAndDebitNotesOfLetterA) {
    const QString nc = "NOTA_DE_CREDITO_DE_VENTA", nd = "NOTA_DE_DEBITO_DE_VENTA";
    Documento(nc, "NCA", "A", {{"IMPORTE_IVA", 21.0}, {"IMPORTE_GRAVADO", 100.0}, {"DESCUENTO", 5.0}});
    // The name built here has 24 + 9 = 33 characters, two more than the 31 mentioned at the check
    // of this row's amount.
    comercial->Fila(nc + "_IMPUESTO", {{nc, "NCA"},
                                       {"BASE", 100.0},
                                       {"ALICUOTA", 21.0},
                                       {"IMPORTE", 21.0},
                                       {"IMPUESTO", "IVA"},
                                       {"ESTADO", "A"},
                                       {"ORDEN", 1}});
    Item(nc, "NI1", "NCA", "T10", 4, 25, 21, 1);
    Documento(nd, "NDA", "A",
              {{"CONDICION_DE_IVA", "I"},
               {"IMPORTE_IVA", 210.0},
               {"IMPORTE_GRAVADO", 1000.0},
               {"DESCUENTO", 5.0},
               {"IMPORTE_NETO", 1000.0}});
    // A taxable amount of 0, for the case where no VAT rate can be derived.
    Documento(nd, "NDA0", "A", {{"IMPORTE_IVA", 0.0}, {"IMPORTE_GRAVADO", 0.0}});
    Item(nd, "DI1", "NDA", "T10", 4, 25, 21, 1);

    const QStringList credito = Imprimir("TNotaCreditoA", "NOTA_DE_CREDITO_A", "NCA", 1);
    ASSERT_TRUE(impreso);
    EXPECT_EQ(Valor(credito, "IVA_IMP_INSCRIPTO_1"), "       21,00");  // its tax table, cut to 31 characters
    EXPECT_EQ(Valor(credito, "IVA_IMP_INSCRIPTO_T"), "       21,00");
    EXPECT_EQ(Valor(credito, "REMITOS"), "(nada)");
    EXPECT_EQ(Valor(credito, "DESCUENTO_GLOBAL"), "  5,00");
    EXPECT_EQ(Valor(credito, "LISTA_DE_PRECIOS"), "Mayorista");
    EXPECT_EQ(Valor(credito, "CANTIDAD_DE_LINEAS"), "   1");
    // Letter A keeps the VAT outside the price: 4 x 25 = 100,00, and the last cell is the plain
    // rate of 21,00 where the invoice B prints 17,36 for the same rate.
    EXPECT_EQ(Linea(credito, 171), QStringList({"779001", "Tornillo 10 mm", "UN", "4", "25,0000", "100,00", "21,00"}));

    const QStringList debito = Imprimir("TNotaDebitoA", "NOTA_DE_DEBITO_A", "NDA", 1);
    ASSERT_TRUE(impreso);
    EXPECT_EQ(Valor(debito, "IVA_IMP_INSCRIPTO"), "      210,00");
    // Derived from the two stored amounts: 210 x 100 / 1000 = 21,00.
    EXPECT_EQ(Valor(debito, "IVA_PORC_INSCRIPTO"), " 21,00");
    EXPECT_EQ(Valor(debito, "DESCUENTO_GLOBAL"), "  0,00");  // a null discount
    EXPECT_EQ(Valor(debito, "LISTA_DE_PRECIOS"), "(nada)");
    // The item DI1 is in the table and the band is shown, so the unprinted counters and the empty
    // row 171 mean that the debit note does not read its items.
    EXPECT_EQ(Valor(debito, "CANTIDAD_DE_ITEMS"), "(nada)");
    EXPECT_EQ(Valor(debito, "CANTIDAD_DE_LINEAS"), "(nada)");
    EXPECT_TRUE(Linea(debito, 171).isEmpty());
    EXPECT_EQ(Valor(debito, "SUBTOTAL"), "    1.000,00");
    EXPECT_EQ(Valor(debito, "CLIENTE_XPORINSCRIPTO"), "X");

    const QStringList sinGravado = Imprimir("TNotaDebitoA", "NOTA_DE_DEBITO_A", "NDA0");
    ASSERT_TRUE(impreso);
    // The VAT amount is still printed as 0,00, but dividing by a taxable amount of 0 is avoided
    // and the rate stays unprinted.
    EXPECT_EQ(Valor(sinGravado, "IVA_IMP_INSCRIPTO"), "        0,00");
    EXPECT_EQ(Valor(sinGravado, "IVA_PORC_INSCRIPTO"), "(nada)");
}

// These notes work back from the stored total: 900 / (1 - 10 / 100) = 1.000,00. Their only item
// comes to 4 x 0,0001 x 2,5 = 0,001, so neither subtotal can be a sum of items.
TEST_F(VentasDiferencias, TheCreditNotesBAndXCloseFromTheirTotal) {
    const QString nc = "NOTA_DE_CREDITO_DE_VENTA";
    Documento(nc, "NCB", "B", {{"IMPORTE_TOTAL", 900.0}, {"DESCUENTO", 10.0}, {"CONDICION_DE_IVA", "M"}});
    Documento(nc, "NCB100", "B", {{"IMPORTE_TOTAL", 0.0}, {"DESCUENTO", 100.0}});
    Documento(nc, "NCX", "X", {{"IMPORTE_TOTAL", 900.0}, {"DESCUENTO", 10.0}, {"CONDICION_DE_IVA", "M"}});
    // One operand is made a QString so that the texts are compared; two const char* would compare
    // addresses.
    for (const char* uuid : {"NCB", "NCX"})
        Item(nc, uuid == QString("NCB") ? "NI1" : "NI2", uuid, "T12", 4, 0.0001, 150, 1);

    struct Case {
        const char* cls;
        const char* kind;
        const char* uuid;
    };
    for (const Case& c :
         {Case{"TNotaCreditoB", "NOTA_DE_CREDITO_B", "NCB"}, Case{"TNotaCreditoX", "NOTA_DE_CREDITO_X", "NCX"}}) {
        SCOPED_TRACE(c.cls);
        const QStringList p = Imprimir(c.cls, c.kind, c.uuid, 1);
        ASSERT_TRUE(impreso);
        EXPECT_EQ(Valor(p, "SUBTOTAL"), "      900,00");
        EXPECT_EQ(Valor(p, "SUBTOTAL_SIN_DESCUENTO"), "    1.000,00");
        EXPECT_EQ(Valor(p, "DESCUENTO_GLOBAL"), " 10,00");
        EXPECT_EQ(Valor(p, "IMPORTE_DESCUENTO"), "       90,00");
        EXPECT_EQ(Valor(p, "CLIENTE_XPORMONOTRIBUTO"), "X");
        EXPECT_EQ(Valor(p, "CANTIDAD_DE_LINEAS"), "   1");
        // the unit price formatted without the prior rounding: a half goes away from zero
        EXPECT_EQ(Linea(p, 171).value(4), "0,0003");
    }
    // each letter finds only its own notes
    Imprimir("TNotaCreditoX", "NOTA_DE_CREDITO_X", "NCB");
    // NCB exists but its TIPO is B, so the voucher of letter X finds no document and Print answers
    // false.
    EXPECT_FALSE(impreso);
    // a discount of 100 leaves the subtotal before it unset
    const QStringList cien = Imprimir("TNotaCreditoB", "NOTA_DE_CREDITO_B", "NCB100");
    ASSERT_TRUE(impreso);
    // The divisor 1 - 100 / 100 is 0, so there is no earlier subtotal to print, while the discount
    // itself still is.
    EXPECT_EQ(Valor(cien, "SUBTOTAL_SIN_DESCUENTO"), "(nada)");
    EXPECT_EQ(Valor(cien, "DESCUENTO_GLOBAL"), "100,00");
}

// B and X store the same total, discount and price list but print them differently: the X shows
// the 7,00 and "Mayorista", the B writes 0,00 and an empty text.
TEST_F(VentasDiferencias, TheDebitNotesBAndXReadNoItems) {
    const QString nd = "NOTA_DE_DEBITO_DE_VENTA";
    Documento(nd, "NDB", "B", {{"IMPORTE_TOTAL", 121.0}, {"DESCUENTO", 7.0}, {"CONDICION_DE_IVA", "Z"}});
    Documento(nd, "NDX", "X", {{"IMPORTE_TOTAL", 121.0}, {"DESCUENTO", 7.0}, {"CONDICION_DE_IVA", "X"}});
    Documento(nd, "NDXSIN", "X", {{"LISTA_DE_PRECIOS", TDatoComercial::Nulo()}, {"CONDICION_DE_IVA", "N"}});
    // Gives the B note an item, so that the missing line count and the empty row 171 below show it
    // is not read rather than not there.
    Item(nd, "DI1", "NDB", "T10", 4, 25, 21, 1);

    const QStringList b = Imprimir("TNotaDebitoB", "NOTA_DE_DEBITO_B", "NDB", 1);
    ASSERT_TRUE(impreso);
    EXPECT_EQ(Valor(b, "LISTA_DE_PRECIOS"), "");  // a null price list, written empty
    EXPECT_EQ(Valor(b, "DESCUENTO_GLOBAL"), "  0,00");
    EXPECT_EQ(Valor(b, "SUBTOTAL_SIN_DESCUENTO"), "        0,00");  // an amount sum of 0
    EXPECT_EQ(Valor(b, "IMPORTE_DESCUENTO"), "        0,00");
    EXPECT_EQ(Valor(b, "TOTAL"), "      121,00");
    EXPECT_EQ(Valor(b, "CANTIDAD_DE_LINEAS"), "(nada)");
    EXPECT_TRUE(Linea(b, 171).isEmpty());
    for (const char* marca : {"CLIENTE_XPOREXENTO", "CLIENTE_XPORCONSUMIDORFINAL", "CLIENTE_XPORMONOTRIBUTO"})
        EXPECT_EQ(Valor(b, marca), "(nada)");  // "Z" has no mark on this note, which prints normally

    const QStringList x = Imprimir("TNotaDebitoX", "NOTA_DE_DEBITO_X", "NDX", 1);
    ASSERT_TRUE(impreso);
    EXPECT_EQ(Valor(x, "LISTA_DE_PRECIOS"), "Mayorista");
    EXPECT_EQ(Valor(x, "DESCUENTO_GLOBAL"), "  7,00");
    EXPECT_EQ(Valor(x, "CLIENTE_XPOREXENTO"), "X");
    const QStringList sinLista = Imprimir("TNotaDebitoX", "NOTA_DE_DEBITO_X", "NDXSIN");
    ASSERT_TRUE(impreso);
    // Nulo() took the place of the default LMAY. The variable is still written, only without text,
    // which Valor tells apart from "(nada)".
    EXPECT_EQ(Valor(sinLista, "LISTA_DE_PRECIOS"), "");
    for (const char* marca : {"CLIENTE_XPOREXENTO", "CLIENTE_XPORCONSUMIDORFINAL", "CLIENTE_XPORMONOTRIBUTO"})
        EXPECT_EQ(Valor(sinLista, marca), "(nada)");
}

// The delivery text follows the client's row and the flag the invoice's: the client keeps
// IB_BSAS_PERCIBIR at "T" from Partes, yet the flag goes to "NO" when the invoice holds "F".
TEST_F(VentasDiferencias, TheClientsDeliveryTextAndTheGrossIncomeFlag) {
    struct Case {
        const char* entrega;
        const char* percibir;
        const char* texto;
        const char* flag;
    };
    // Of the flag values tried only the capital "T" gives "SI"; "t" and "S" count as "NO". A
    // delivery letter other than P, R or M, such as "X", prints an empty text.
    const std::vector<Case> cases = {{"P", "T", "*/- Transporte Propio", "SI"},
                                     {"R", "t", "-/* Retira el cliente", "NO"},
                                     {"M", "", "*/* Mixto", "NO"},
                                     {"X", "F", "", "NO"},
                                     {"", "S", "", "NO"}};
    Documento("FACTURA_DE_VENTA", "FA1", "A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entrega);
        comercial->Exec("UPDATE PERSONAS SET ENTREGA = ? WHERE UUID = 'CLI'",
                        {*c.entrega ? TFbValue::FromText(c.entrega) : TFbValue()});
        comercial->Exec("UPDATE FACTURA_DE_VENTA SET IB_BSAS_PERCIBIR = ? WHERE UUID = 'FA1'",
                        {TFbValue::FromText(c.percibir)});
        const QStringList p = Imprimir("TFacturaA", "FACTURA_A", "FA1");
        ASSERT_TRUE(impreso);
        EXPECT_EQ(Valor(p, "CLIENTE_ENTREGA"), c.texto);
        EXPECT_EQ(Valor(p, "CLIENTE_IB_PERCIBIR"), c.flag);
    }
}

// Each statement the observer reports during a print must have the document's key among its
// parameters. A new query in the print path that binds only some other key would fail here.
TEST_F(VentasDiferencias, EveryValueTravelsBoundNeverInTheStatementsText) {
    struct Case {
        const char* cls;
        const char* kind;
        const char* table;
        const char* tipo;
    };
    const std::vector<Case> cases = {{"TFacturaA", "FACTURA_A", "FACTURA_DE_VENTA", "A"},
                                     {"TFacturaB", "FACTURA_B", "FACTURA_DE_VENTA", "B"},
                                     {"TNotaCreditoA", "NOTA_DE_CREDITO_A", "NOTA_DE_CREDITO_DE_VENTA", "A"},
                                     {"TNotaDebitoB", "NOTA_DE_DEBITO_B", "NOTA_DE_DEBITO_DE_VENTA", "B"},
                                     {"TNotaCreditoX", "NOTA_DE_CREDITO_X", "NOTA_DE_CREDITO_DE_VENTA", "X"}};
    std::vector<std::pair<QString, std::vector<TFbValue>>> seen;
    SetObservadorSentencias(
        [&](const QString& sql, const std::vector<TFbValue>& params) { seen.emplace_back(sql, params); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        // a key that would end the statement if it were pasted into it
        const QString uuid = QStringLiteral("%1') OR ('1'='1").arg(c.tipo);
        // The letter leads the key, so the A and B invoices kept in one table get different ones.
        // The temporary made by toLatin1() lives until the whole call has ended, long enough for
        // the pointer passed.
        Documento(c.table, uuid.toLatin1().constData(), c.tipo, {{"IMPORTE_TOTAL", 7.0}});
        // 1 x 7 at a rate of 0 equals the stored total, so 7,00 is right whether a letter adds up
        // its items or reads the document.
        Item(c.table, ("I" + uuid).toLatin1().constData(), uuid.toLatin1().constData(), "T10", 1, 7, 0, 1);
        // Drops anything reported while the rows were stored; what follows comes from the print.
        seen.clear();
        const QStringList p = Imprimir(c.cls, c.kind, uuid.toLatin1().constData(), 1);
        ASSERT_TRUE(impreso) << shell.Errors().join('\n').toStdString();
        EXPECT_EQ(Valor(p, "TOTAL"), "        7,00");
        // With nothing observed the loop below would pass without checking a statement.
        ASSERT_FALSE(seen.empty());
        for (const auto& [sql, params] : seen) {
            EXPECT_FALSE(sql.contains("OR ('1'")) << sql.toStdString();
            EXPECT_TRUE(std::any_of(params.begin(), params.end(), [&](const TFbValue& v) { return v.text == uuid; }))
                << sql.toStdString();
        }
    }
    // The observer writes into the local vector seen, so it is taken off while that vector still
    // exists.
    SetObservadorSentencias({});
}


// Find turns the operator's answer into a document's key. Both invoices have the number 7, and the
// voucher's letter decides which one is meant. The answer 0 names no number and still finds a
// document: FB7 for the invoice B, NCX9 for the credit note X.
TEST_F(VentasDiferencias, TheDesignersTestPrintFindsTheDocumentsInTheCommercialDatabase) {
    Documento("FACTURA_DE_VENTA", "FA7", "A", {{"NUMERO", 7}});
    Documento("FACTURA_DE_VENTA", "FB7", "B", {{"NUMERO", 7}});
    // The credit note X is looked up in this table, not in the NOTA_DE_CREDITO_DE_VENTA that its
    // print reads, so it is created here with the four columns the two rows fill.
    comercial->Tabla("NOTA_DE_CREDITO", "UUID VARCHAR(38), NUMERO NUMERIC(15,0), TIPO CHAR(1), ESTADO CHAR(1)");
    comercial->Fila("NOTA_DE_CREDITO", {{"UUID", "NCX8D"}, {"NUMERO", 8}, {"TIPO", "X"}, {"ESTADO", "D"}});
    comercial->Fila("NOTA_DE_CREDITO", {{"UUID", "NCX9"}, {"NUMERO", 9}, {"TIPO", "X"}, {"ESTADO", "A"}});
    comercial->TablasTaller();
    comercial->Fila("ENVIO_A_TALLER", {{"UUID", "ET3"}, {"NUMERO", 3}});
    struct Case {
        const char* cls;
        const char* kind;
        const char* answer;
        const char* uuid;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"TFacturaA", "FACTURA_A", "7", "FA7", ""},
        {"TFacturaB", "FACTURA_B", "0", "FB7", ""},
        {"TFacturaA", "FACTURA_A", "8", "", "No existe el comprobante con ese numero."},
        {"TNotaCreditoX", "NOTA_DE_CREDITO_X", "0", "NCX9", ""},  // the deleted one is never offered
        {"TNotaCreditoX", "NOTA_DE_CREDITO_X", "8", "", "No existe el comprobante con ese numero."},
        {"TRemitoEnvioATaller", "ENVATALLER", "3", "ET3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + c.answer);
        auto v = Voucher(c.cls, c.kind);
        // Forgets what making the voucher and loading its layout ran on the system's database, so
        // that the check after Find concerns the lookup alone.
        db.ForgetStatements();
        const TDesignerTestPrintLookup found = TDesignerTestPrint::Find(*v, c.answer);
        EXPECT_EQ(found.Uuid, c.uuid);
        EXPECT_EQ(found.Message, c.message);
        EXPECT_TRUE(db.Statements().empty());  // not the system's database
    }
    // without the commercial database the operator is told, and nothing is found
    db.WriteSettings({});
    // The last check compares the whole list of errors, so messages left by the cases above have
    // to go first.
    shell.Clear();
    auto v = Voucher("TFacturaA", "FACTURA_A");
    const TDesignerTestPrintLookup none = TDesignerTestPrint::Find(*v, "7");
    EXPECT_TRUE(none.Uuid.isEmpty());
    EXPECT_TRUE(none.Message.isEmpty());
    EXPECT_EQ(shell.Errors(), QStringList{"No está configurada la base comercial (COMERCIALDB)."});
}
