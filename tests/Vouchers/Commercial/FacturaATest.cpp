// The invoice A printed in full from the commercial database, cell by cell: the header with
// its four parties, the delivery notes of its items, five tax rows, the due dates and the
// items by line and by article; a second print shows only the second document.
#include <gtest/gtest.h>

#include "Vouchers/Commercial/Factura.h"
#include "Vouchers/Commercial/VentasPrueba.h"

using namespace tarvelo;
using namespace tarvelo::test;

// Seeds one complete invoice, FA1, together with rows that must not show up in its print: another
// letter, another tax and deleted rows.
class FacturaAImpresa : public TComercialTest {
protected:
    void SetUp() override {
        TComercialTest::SetUp();
        Partes();
        const QString d = QStringLiteral("FACTURA_DE_VENTA");
        // The amounts fit together: 12500 less 10 % (1250) leaves 11250; 21 % of that is 2362.50,
        // and 1.75 % is 196.875, stored as 196.88; the three add up to 13809.38. The print is
        // expected to show these header figures, so change them together with the expected list.
        Documento(d, "FA1", "A",
                  {{"CONDICION_DE_IVA", "I"},
                   {"CUIT", "30-71234567-8"},
                   {"IB_BSAS_PERCIBIR", "T"},
                   {"IB_BSAS_COEFICIENTE", 0.5},
                   {"IB_BSAS_ALICUOTA", 1.75},
                   {"IMPORTE_BRUTO", 12500.0},
                   {"DESCUENTO", 10.0},
                   {"IMPORTE_DESCUENTO", 1250.0},
                   {"IMPORTE_NETO", 11250.0},
                   {"IMPORTE_NO_GRAVADO", 0.0},
                   {"IMPORTE_GRAVADO", 11250.0},
                   {"IMPORTE_IVA", 2362.5},
                   {"IMPORTE_IB", 196.88},
                   {"IMPORTE_TOTAL", 13809.38},
                   {"OBSERVACIONES", "Entregar por la mañana"},
                   {"CAE_CODIGO", "71234567890123"},
                   {"CAE_VENCIMIENTO", "15/03/2026"},
                   {"CAE_OBSERVACION", "Autorizado"}});
        // the same number of letter B, and a deleted item
        Documento(d, "FB1", "B", {{"IMPORTE_TOTAL", 1.0}});
        // five VAT rows in ORDEN, ALICUOTA order: 1/21, 1/27, 2/10.5, 3/2.5, 3/5; another tax and a deleted row
        const struct {
            // The rows are inserted out of order so that the sorting is put to the test. The five
            // live VAT bases add up to 11250, like the header, but their amounts add up to 1993.75
            // and not to 2362.50. The expected IVA_IMP_INSCRIPTO_T of 2.362,50 therefore shows
            // that the total is taken from the header and not summed from the rows.
            int orden;
            double alicuota, base, importe;
            const char* impuesto;
            const char* estado;
        } impuestos[] = {{3, 5, 500, 25, "IVA", "A"},      {1, 27, 1000, 270, "IVA", "A"},
                         {2, 10.5, 2000, 210, "IVA", "A"}, {1, 21, 7000, 1470, "IVA", "A"},
                         {3, 2.5, 750, 18.75, "IVA", "A"}, {0, 3, 100, 3, "IIBB", "A"},
                         {0, 21, 99, 20.79, "IVA", "D"}};
        for (const auto& t : impuestos)
            comercial->Fila("FACTURA_DE_VENTA_IMPUESTO", {{"FACTURA_DE_VENTA", "FA1"},
                                                          {"BASE", t.base},
                                                          {"ALICUOTA", t.alicuota},
                                                          {"IMPORTE", t.importe},
                                                          {"IMPUESTO", t.impuesto},
                                                          {"ESTADO", t.estado},
                                                          {"ORDEN", t.orden}});
        // The second instalment goes in before the first, so that printing by date differs from
        // printing by insertion. The two halves of 6904.69 make up the total of 13809.38.
        comercial->Fila("FACTURA_DE_VENTA_VENCIM", {{"FACTURA_DE_VENTA", "FA1"},
                                                    {"DESCRIPCION", "Segunda cuota"},
                                                    {"FECHA", TDatoComercial::Fecha(2026, 5, 4)},
                                                    {"IMPORTE", 6904.69},
                                                    {"ESTADO", "A"}});
        comercial->Fila("FACTURA_DE_VENTA_VENCIM", {{"FACTURA_DE_VENTA", "FA1"},
                                                    {"DESCRIPCION", "Primera cuota"},
                                                    {"FECHA", TDatoComercial::Fecha(2026, 4, 4)},
                                                    {"IMPORTE", 6904.69},
                                                    {"ESTADO", "A"}});
        // Deleted, and dated before the others: if it were read, it would take the first place and
        // push the rest down.
        comercial->Fila("FACTURA_DE_VENTA_VENCIM", {{"FACTURA_DE_VENTA", "FA1"},
                                                    {"DESCRIPCION", "Anulada"},
                                                    {"FECHA", TDatoComercial::Fecha(2026, 3, 1)},
                                                    {"IMPORTE", 1.0},
                                                    {"ESTADO", "D"}});
        // Article, quantity, price, VAT rate and order of each item: 10 at 1.5 gives 15, 2.5 at
        // 100 gives 250, and 3 at 2 gives 6. T10 and T12 belong to the same header article, which
        // the grouped print relies on.
        Item(d, "I1", "FA1", "T10", 10, 1.5, 21, 1);
        Item(d, "I2", "FA1", "U08", 2.5, 100, 10.5, 2);
        Item(d, "I3", "FA1", "T12", 3, 2, 21, 3);
        Item(d, "I4", "FA1", "T12", 99, 1, 21, 4, "D");
        // items 1 and 3 came with delivery note 1, item 2 with delivery note 2
        comercial->Fila("remito_de_envio", {{"uuid", "R1"}, {"numero", 100000001.0}});
        // The number holds the point of sale in front of its last eight digits, so 200000002
        // prints as 0002-00000002.
        comercial->Fila("remito_de_envio", {{"uuid", "R2"}, {"numero", 200000002.0}});
        for (const auto& [ri, remito, item] : std::vector<std::tuple<const char*, const char*, const char*>>{
                 {"RI1", "R1", "I1"}, {"RI2", "R1", "I3"}, {"RI3", "R2", "I2"}}) {
            // An invoice item reaches its delivery note through the note's item, in two steps.
            // Note 1 is reached from two items and must still be listed once.
            comercial->Fila("remito_de_envio_item", {{"uuid", ri}, {"remito_de_envio", remito}});
            comercial->Fila("factura_de_venta_item_remito", {{"factura_item", item}, {"remito_item", ri}});
        }
    }
    // Every variable shown, the taxed bases as wide as the other amounts: declared 6 wide,
    // they would not hold the bases of this invoice, which would then not be printed.
    std::map<int, QString> Mostrar(TComprobante& v) {
        // The returned map tells which variable sits on which line, and Impreso needs it to turn
        // what was written back into KEY=value texts.
        const auto lines = MostrarVariables(v);
        // Must follow MostrarVariables and come before the print, since a number wider than its
        // item is refused. 7.000,00 already takes eight characters.
        for (const char* key : {"IVA_GRAVADO_INSCRIPTO_1", "IVA_GRAVADO_INSCRIPTO_2", "IVA_GRAVADO_INSCRIPTO_3",
                                "IVA_GRAVADO_INSCRIPTO_T"})
            v.FindItem(QString::fromLatin1(key))->SetPropertyValue(QStringLiteral("W"), Whole(12));
        return lines;
    }
};


TEST_F(FacturaAImpresa, TheInvoiceAInFullCellByCell) {
    // The layout kind passed here goes with the class; the bands stay hidden until a test shows
    // them.
    auto v = Voucher("TFacturaA", "FACTURA_A");
    const auto lines = Mostrar(*v);
    MostrarBanda(*v, kBandaImpuestos, 2, 150);
    MostrarBanda(*v, kBandaVencimientos, 2, 160);
    MostrarBanda(*v, kBandaItems, 0, 170);
    // With DETAILED at 1 the band prints one line per item instead of one per header article.
    v->FindItem(kBandaItems)->SetPropertyValue(kPropiedadDetallada, Whole(1));
    // Left on the page beforehand: the print has to start a new document, or this text would turn
    // up among the printed cells.
    ComprobantePrinter().Write(1, 200, QStringLiteral("otro documento"), {});
    // Forgets what was recorded while the voucher was made, so the check at the end concerns the
    // print alone.
    db.ForgetStatements();
    ASSERT_TRUE(v->Print("FA1"));
    QStringList printed = Impreso(lines);
    // the two delivery notes in no guaranteed order
    const int remitos = int(printed.indexOf("REMITOS=0002-00000002,0001-00000001"));
    // Brings the list of delivery notes to one fixed order. When the text is already in that order
    // or is absent, indexOf gives -1 and nothing is changed.
    if (remitos >= 0) printed[remitos] = "REMITOS=0001-00000001,0002-00000002";
    // Both lists are sorted, so the order of writing is not compared; the place of a band cell is
    // still checked, because its column and line are part of the text.
    printed.sort();
    // Variables appear as KEY=value, and band cells as column, line and a third field that is
    // empty here, followed by the text after the colon. Leading blanks belong to the value and
    // show the right alignment within the width. Equality of the full lists also means that
    // anything extra on the page fails the test.
    QStringList expected = {
        "FECHA=05/03/2026",
        "FECHA_DIA=05",
        "FECHA_MES=03",
        "FECHA_ANIO=2026",
        "NUMERO_FACTURA=0003-00012345",
        "CLIENTE_NUMERO=15",
        "CLIENTE_CODIGO=C015",
        "CLIENTE_NOMBRE_FANTAS=Ferretería Sur",
        "CLIENTE_RAZON_SOCIAL=Sur Herrajes SRL",
        "CLIENTE_DIRECCION=CLI Calle 1",
        "CLIENTE_LOCALIDAD=CLI Localidad",
        "CLIENTE_PROVINCIA=Buenos Aires",
        "CLIENTE_COD_POSTAL=7600",
        "CLIENTE_TELEFONO=CLI-TEL",
        "CLIENTE_FAX=CLI-FAX",
        "CLIENTE_EMAIL=cli@mail.com",
        "CLIENTE_WEB=cli.com.ar",
        "CLIENTE_RESPIVA=Inscripto",
        "CLIENTE_CUIT=30-71234567-8",
        "CLIENTE_IB_NRO=CLI-IB",
        "CLIENTE_IB_PERCIBIR=SI",
        "CLIENTE_IB_COEFICIENTE=  0,50",
        "CLIENTE_IB_ALICUOTA=  1,75",
        "CLIENTE_CONTACTO=CLI Contacto",
        "CLIENTE_HORARIO=CLI Horario",
        "CLIENTE_OBSERVACIONES=CLI Observación",
        "CLIENTE_CODIGO_PROVEED=PRV-9",
        "CLIENTE_ENTREGA=*/- Transporte Propio",
        "ESTABLECIM_CODIGO=SUC-2",
        "ESTABLECIM_DIRECCION=Ruta 2 km 40",
        "ESTABLECIM_LOCALIDAD=Vivoratá",
        "ESTABLECIM_PROVINCIA=Córdoba",
        "ESTABLECIM_COD_POST=7612",
        "ESTABLECIM_TELEFONO=0223-4600001",
        "ESTABLECIM_FAX=0223-4600002",
        "ESTABLECIM_EMAIL=suc2@sur.com.ar",
        "ESTABLECIM_HORARIO=8 a 12",
        "ESTABLECIM_CONTACTO=Raúl",
        "ESTABLECIM_OBSERVACION=Portón azul",
        "TRANSPORTE_NUMERO=7",
        "TRANSPORTE_CODIGO=T007",
        "TRANSPORTE_NOMBRE_FANT=Expreso Lito",
        "TRANSPORTE_RAZON_SOCIA=Lito Transportes SA",
        "TRANSPORTE_DIRECCION=TRA Calle 1",
        "TRANSPORTE_LOCALIDAD=TRA Localidad",
        "TRANSPORTE_PROVINCIA=Córdoba",
        "TRANSPORTE_COD_POSTAL=7600",
        "TRANSPORTE_TELEFONO=TRA-TEL",
        "TRANSPORTE_FAX=TRA-FAX",
        "TRANSPORTE_EMAIL=tra@mail.com",
        "TRANSPORTE_WEB=tra.com.ar",
        "TRANSPORTE_RESPIVA=Monotributo",
        "TRANSPORTE_CUIT=TRA-CUIT",
        "TRANSPORTE_IB_NRO=TRA-IB",
        "TRANSPORTE_CONTACTO=TRA Contacto",
        "TRANSPORTE_HORARIO=TRA Horario",
        "TRANSPORTE_OBSERVACIONES=TRA Observación",
        "VENDEDOR_NUMERO=3",
        "VENDEDOR_CODIGO=V003",
        "VENDEDOR_NOMBRE_FANT=Marta Gil",
        "VENDEDOR_RAZON_SOCIA=Gil Marta",
        "VENDEDOR_DIRECCION=VEN Calle 1",
        "VENDEDOR_LOCALIDAD=VEN Localidad",
        "VENDEDOR_PROVINCIA=Buenos Aires",
        "VENDEDOR_COD_POSTAL=7600",
        "VENDEDOR_TELEFONO=VEN-TEL",
        "VENDEDOR_FAX=VEN-FAX",
        "VENDEDOR_EMAIL=ven@mail.com",
        "VENDEDOR_WEB=ven.com.ar",
        "VENDEDOR_RESPIVA=Exento",
        "VENDEDOR_CUIT=VEN-CUIT",
        "VENDEDOR_IB_NRO=VEN-IB",
        "VENDEDOR_CONTACTO=VEN Contacto",
        "VENDEDOR_HORARIO=VEN Horario",
        "VENDEDOR_OBSERVACIONES=VEN Observación",
        "CONDICION_DE_VENTA=Cuenta corriente 30 días",
        "LISTA_DE_PRECIOS=Mayorista",
        "REMITOS=0001-00000001,0002-00000002",
        "DESCUENTO_GLOBAL= 10,00",
        "SUBTOTAL_SIN_DESCUENTO=   12.500,00",
        "IMPORTE_DESCUENTO=    1.250,00",
        "IMPORTE_ING_BRUTOS=      196,88",
        "TOTAL=   13.809,38",
        "TOTAL2=   13.809,38",
        "TOTAL_LETRAS=TRECE MIL OCHOCIENTOS NUEVE CON 38/100",
        "CANTIDAD_DE_ITEMS=  15",
        "CANTIDAD_DE_LINEAS=   3",
        "DETALLE=Entregar por la mañana",
        "CAE_CODIGO=7",
        "CAE_VENCIMIENTO=15/03/2026",
        "CAE_OBSERVACION=Autorizado",
        "VEN_DESCRIPCION_1=Primera cuota",
        "VEN_FECHA_1=04/04/2026",
        "VEN_IMPORTE_1=    6.904,69",
        "VEN_DESCRIPCION_2=Segunda cuota",
        "VEN_FECHA_2=04/05/2026",
        "VEN_IMPORTE_2=    6.904,69",
        "CLIENTE_XPORINSCRIPTO=X",
        "SUBTOTAL=   11.250,00",
        "SUBTOTAL2=   11.250,00",
        "IMPORTE_NO_GRAVADO=        0,00",
        "IVA_GRAVADO_INSCRIPTO_1=    7.000,00",
        "IVA_PORC_INSCRIPTO_1= 21,00",
        "IVA_IMP_INSCRIPTO_1=    1.470,00",
        "IVA_GRAVADO_INSCRIPTO_2=    1.000,00",
        "IVA_PORC_INSCRIPTO_2= 27,00",
        "IVA_IMP_INSCRIPTO_2=      270,00",
        "IVA_GRAVADO_INSCRIPTO_3=    2.000,00",
        "IVA_PORC_INSCRIPTO_3= 10,50",
        "IVA_IMP_INSCRIPTO_3=      210,00",
        "IVA_GRAVADO_INSCRIPTO_T=   11.250,00",
        "IVA_IMP_INSCRIPTO_T=    2.362,50",
        // five tax rows from the band's Y + 1, compressed nowhere, each column one right of its start
        "3,151,:IVA",
        "53,151,:    7.000,00",
        "65,151,: 21,00",
        "71,151,:   1.470,00",
        "3,152,:IVA",
        "53,152,:    1.000,00",
        "65,152,: 27,00",
        "71,152,:     270,00",
        "3,153,:IVA",
        "53,153,:    2.000,00",
        "65,153,: 10,50",
        "71,153,:     210,00",
        "3,154,:IVA",
        "53,154,:      750,00",
        "65,154,:  2,50",
        "71,154,:      18,75",
        "3,155,:IVA",
        "53,155,:      500,00",
        "65,155,:  5,00",
        "71,155,:      25,00",
        // the due dates by date, the deleted one left out
        "3,161,:Primera cuota",
        "53,161,:04/04/2026",
        "63,161,:    6.904,69",
        "3,162,:Segunda cuota",
        "53,162,:04/05/2026",
        "63,162,:    6.904,69",
        // one line per item in item order, the deleted item left out, at the running column itself
        "0,171,:779001",
        "8,171,:Tornillo 10 mm",
        "48,171,:UN",
        "50,171,:    10",
        "56,171,:     1,5000",
        "67,171,:       15,00",
        "79,171,: 21,00",
        "0,172,:779003",
        "8,172,:Tuerca 8 mm",
        "48,172,:KG",
        "50,172,:     2",
        "56,172,:   100,0000",
        "67,172,:      250,00",
        "79,172,: 10,50",
        "0,173,:779002",
        "8,173,:Tornillo 12 mm",
        "48,173,:UN",
        "50,173,:     3",
        "56,173,:     2,0000",
        "67,173,:        6,00",
        "79,173,: 21,00",
    };
    expected.sort();
    EXPECT_EQ(printed, expected);
    // One page and one spooled document, so the leftover text was not sent to the spooler as a job
    // of its own.
    EXPECT_EQ(ComprobantePrinter().Paginas(), 1);
    EXPECT_EQ(ComprobantePrinter().Title(), "Factura A");
    EXPECT_EQ(spooler.documents.size(), 1u);
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    // Nothing was recorded on the voucher database during the print, although the print read the
    // commercial one.
    EXPECT_TRUE(db.Statements().empty()) << db.Statements().front().sql.toStdString();
}

// T10 and T12 fall under ART1: quantities 10 and 3 make 13, amounts 15 and 6 make 21, and the
// price shown is 21 / 13 = 1.6154, an average weighted by quantity.
TEST_F(FacturaAImpresa, ByArticleTheItemsAreGroupedUnderTheHeaderCode) {
    auto v = Voucher("TFacturaA", "FACTURA_A");
    const auto lines = Mostrar(*v);
    MostrarBanda(*v, kBandaItems, 0, 170);  // DETAILED 0 as declared
    ASSERT_TRUE(v->Print("FA1"));
    const QStringList printed = Impreso(lines);
    // the groups in no guaranteed order: each line as its cells
    QStringList groups;
    // Rebuilds the two lines of the band from their cells, as column:text joined by bars, without
    // the row number, because either group may come first.
    for (int row : {171, 172}) {
        QStringList cells;
        // The second comma-separated field of a band cell is its line. A variable's text may
        // contain a comma as well, but what follows it there is not 171 or 172.
        for (const QString& w : printed)
            if (w.section(',', 1, 1) == QString::number(row)) cells << w.section(',', 0, 0) + ':' + w.section(':', 1);
        groups << cells.join('|');
    }
    groups.sort();
    // Sorting the rebuilt lines makes the comparison independent of which group was printed first.
    EXPECT_EQ(groups, QStringList({"0:ART1|8:Tornillo|48:UN|50:    13|56:     1,6154|67:       21,00|79: 21,00",
                                   "0:ART2|8:Tuerca|48:KG|50:     2|56:   100,0000|67:      250,00|79: 10,50"}));
    EXPECT_FALSE(printed.join('\n').contains(",173,"));
    EXPECT_EQ(Valor(printed, "CANTIDAD_DE_ITEMS"), "  15");
    // Counts printed lines, so it drops from 3 to 2 by article, while the count of items stays at
    // 15.
    EXPECT_EQ(Valor(printed, "CANTIDAD_DE_LINEAS"), "   2");
}

// The counts come from reading the items for the band. With the band hidden that query is skipped,
// and both counts print 0 even though the invoice has items.
TEST_F(FacturaAImpresa, WithTheItemsBandHiddenNoItemIsReadAndTheCountsAreZero) {
    // Rewrites the settings, so the clause that names the commercial database has to be given
    // again next to the one that turns on the SQL log.
    db.WriteSettings({comercial->Clausula(), "SQLDEBUGGING=T"});
    auto v = Voucher("TFacturaA", "FACTURA_A");
    const auto lines = Mostrar(*v);
    ASSERT_TRUE(v->Print("FA1"));
    const QStringList printed = Impreso(lines);
    EXPECT_EQ(Valor(printed, "CANTIDAD_DE_ITEMS"), "   0");
    EXPECT_EQ(Valor(printed, "CANTIDAD_DE_LINEAS"), "   0");
    const QString log = db.AllLogText();
    // Proves that the log is working; without this, the missing item query in the next check would
    // mean nothing.
    EXPECT_TRUE(log.contains("FROM FACTURA_DE_VENTA_IMPUESTO")) << log.toStdString();
    EXPECT_FALSE(log.contains("factura_de_venta_item i"));
}

// Prints twice with the same voucher object. FA2 is poorer than FA1, without notes, taxes or
// items, so a value kept from the first print would show.
TEST_F(FacturaAImpresa, ASecondPrintShowsOnlyTheSecondDocument) {
    // Its client is the party that serves as transport in FA1, so the client's name must change as
    // well.
    Documento("FACTURA_DE_VENTA", "FA2", "A",
              {{"NUMERO", 300012346.0},
               {"CLIENTE", "TRA"},
               {"CONDICION_DE_IVA", "M"},
               {"IMPORTE_TOTAL", 500.0},
               {"FECHA", TDatoComercial::Fecha(2026, 12, 31)}});
    // A null date has to pass through the sorting and the formatting without losing the row.
    comercial->Fila("FACTURA_DE_VENTA_VENCIM", {{"FACTURA_DE_VENTA", "FA2"},
                                                {"DESCRIPCION", "Sin fecha"},
                                                {"FECHA", TDatoComercial::Nulo()},
                                                {"IMPORTE", 500.0},
                                                {"ESTADO", "A"}});
    auto v = Voucher("TFacturaA", "FACTURA_A");
    const auto lines = Mostrar(*v);
    MostrarBanda(*v, kBandaImpuestos, 2, 150);
    MostrarBanda(*v, kBandaVencimientos, 2, 160);
    ASSERT_TRUE(v->Print("FA1"));
    // The second print is the one examined: Impreso reads the page as it stands after it.
    ASSERT_TRUE(v->Print("FA2"));
    const QStringList printed = Impreso(lines);
    // Each print made a job of its own, two in the spooler, and the pages of the first are not
    // counted in the second.
    EXPECT_EQ(ComprobantePrinter().Paginas(), 1);
    EXPECT_EQ(spooler.documents.size(), 2u);
    EXPECT_EQ(Valor(printed, "NUMERO_FACTURA"), "0003-00012346");
    EXPECT_EQ(Valor(printed, "FECHA"), "31/12/2026");
    EXPECT_EQ(Valor(printed, "CLIENTE_NOMBRE_FANTAS"), "Expreso Lito");
    EXPECT_EQ(Valor(printed, "CLIENTE_XPORINSCRIPTO"), "");  // "M": no mark on an A document
    // a whole amount in words has no cents
    EXPECT_EQ(Valor(printed, "TOTAL_LETRAS"), "QUINIENTOS");
    // no delivery note, no tax row; a due date without date prints it empty
    EXPECT_EQ(Valor(printed, "REMITOS"), "");
    EXPECT_EQ(Valor(printed, "VEN_DESCRIPCION_1"), "Sin fecha");
    EXPECT_EQ(Valor(printed, "VEN_FECHA_1"), "");
    // FA1 had 21,00 here. "(nada)" differs from the empty text expected for REMITOS, so the two
    // cases are told apart.
    EXPECT_EQ(Valor(printed, "IVA_PORC_INSCRIPTO_1"), "(nada)");
    // Band cells hold no equals sign, which separates them from the variables.
    QStringList band;
    for (const QString& w : printed)
        if (!w.contains('=')) band << w;
    EXPECT_EQ(band, QStringList({"3,161,:Sin fecha", "53,161,:", "63,161,:      500,00"}));
}

// FB1 does exist in the same table, with letter B, and must be answered in the same way as a key
// that is not there.
TEST_F(FacturaAImpresa, ADocumentOfAnotherLetterOrNotThereIsNotPrinted) {
    for (const char* uuid : {"FB1", "NOESTA"}) {
        SCOPED_TRACE(uuid);
        // Errors, spooled documents and the page outlive an iteration, so they are reset for the
        // second key.
        shell.Clear();
        spooler.documents.clear();
        ComprobantePrinter().NewDocument();
        // Marks the page of an earlier job, to show afterwards whether the failed print has
        // touched it.
        ComprobantePrinter().Write(1, 1, QStringLiteral("de antes"), {});
        auto v = Voucher("TFacturaA", "FACTURA_A");
        MostrarVariables(*v);
        EXPECT_FALSE(v->Print(uuid));
        // Exactly one message, so the failure is not reported a second time on the way out.
        EXPECT_EQ(shell.Errors(), QStringList{"No existe el comprobante."});
        EXPECT_TRUE(spooler.documents.empty());
        EXPECT_EQ(PageWrites(), QStringList{"1,1,:de antes"});  // the job was not touched
    }
}
