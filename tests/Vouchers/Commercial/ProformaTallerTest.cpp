// The pro-forma invoice (its order assembly priced by its list, by item or by article),
// the two workshop delivery notes, and what every commercial print does when the
// commercial database is not configured, cannot be opened or lacks a table.
#include <gtest/gtest.h>

#include "Vouchers/Commercial/Factura.h"
#include "Vouchers/Commercial/VentasPrueba.h"

using namespace tarvelo;
using namespace tarvelo::test;

// Fixture for the pro-forma and the two workshop notes. Imprimir() runs one print and returns what
// it wrote, Linea() picks the cells of one band line out of that list, and Proformas() fills the
// commercial database for the pro-forma. Whether the print succeeded travels apart, in impreso, so
// a test checks that first and the texts after it.
class ProformaTaller : public TComercialTest {
protected:
    // Builds the voucher, shows its variables, lets layout change what it wants on top of that,
    // and prints. layout comes after MostrarVariables() so that its settings are the last ones
    // before the print. An empty layout is skipped. Without a voucher the answer is an empty list
    // and impreso keeps the result of the print before.
    QStringList Imprimir(const char* cls, const char* kind, const char* uuid,
                         const std::function<void(TComprobante&)>& layout = {}) {
        auto v = Voucher(cls, kind);
        if (!v) return {};
        const auto lines = MostrarVariables(*v);
        if (layout) layout(*v);
        impreso = v->Print(uuid);
        return Impreso(lines);
    }
    // Gives the cells of one printed line as column:text. The first comma field of an entry is its
    // column and the second its line, so for row 171 the entry 12,171,:Tornillo 12 mm becomes
    // 12:Tornillo 12 mm. Only the first colon splits, later ones stay in the text. Entries with an
    // equals sign are passed over, so a band cell whose text holds that sign would not be found.
    static QStringList Linea(const QStringList& printed, int row) {
        QStringList cells;
        for (const QString& w : printed)
            if (!w.contains('=') && w.section(',', 1, 1) == QString::number(row))
                cells << w.section(',', 0, 0) + ':' + w.section(':', 1);
        return cells;
    }
    // Needs Partes() first: the UPDATE statements below change rows and insert none, so a missing
    // article or item would go unnoticed here and only show up as a wrong print later. Leaves two
    // pro-formas, PF1 with an order's assembly and PF2 with a bag's.
    void Proformas() {
        Partes();
        TBaseComercialPrueba& c = *comercial;
        c.TablasProforma();
        // TOR gets 21 % and TUE 10,5 %. TUE has a rate too, so its line printing none comes from
        // its price of 0 and not from a missing rate.
        c.Exec("UPDATE ARTICULOS_CABECERAS SET TIPO_DE_IVA = 'IVA21' WHERE UUID = 'TOR'");
        c.Exec("UPDATE ARTICULOS_CABECERAS SET TIPO_DE_IVA = 'IVA105' WHERE UUID = 'TUE'");
        c.Fila("TIPOS_DE_IVA", {{"UUID", "IVA21"}, {"ALICUOTA", 21.0}, {"ESTADO", "A"}});
        c.Fila("TIPOS_DE_IVA", {{"UUID", "IVA105"}, {"ALICUOTA", 10.5}, {"ESTADO", "A"}});
        c.Fila("ARTICULOS_TALLES", {{"UUID", "S"}, {"CODIGO", "S"}});
        c.Fila("ARTICULOS_TALLES", {{"UUID", "M"}, {"CODIGO", "M"}});
        c.Fila("ARTICULOS_COLORES", {{"UUID", "RO"}, {"CODIGO", "ROJ"}});
        c.Fila("ARTICULOS_COLORES", {{"UUID", "AZ"}, {"CODIGO", "AZU"}});
        // Gives the three printed codes their parts: T10 is ART1-ROJ-S, T12 is ART1-AZU-M and U08
        // is ART2-AZU-S. Sorted by code, T12 comes before T10, the reverse of the order in which
        // they are listed here.
        for (const auto& [item, talle, color] : std::vector<std::tuple<const char*, const char*, const char*>>{
                 {"T10", "S", "RO"}, {"T12", "M", "AZ"}, {"U08", "S", "AZ"}})
            c.Exec("UPDATE ARTICULOS_ITEMS SET TALLE = ?, COLOR = ? WHERE UUID = ?",
                   {TFbValue::FromText(talle), TFbValue::FromText(color), TFbValue::FromText(item)});
        c.Fila("ARTICULOS_ITEMS", {{"UUID", "T14"},
                                   {"CODIGO_BARRAS", "779004"},
                                   {"DESCRIPCION", "Tornillo 14 mm"},
                                   {"ARTICULO_CAB", "TOR"},
                                   {"TALLE", "M"},
                                   {"COLOR", "RO"}});
        // prices of the list: 4, 3 and 0; the 14 mm only in another list, or deleted in this one
        for (const auto& [item, lista, precio, estado] :
             std::vector<std::tuple<const char*, const char*, double, const char*>>{{"T10", "LMAY", 4, "A"},
                                                                                    {"T12", "LMAY", 3, "A"},
                                                                                    {"U08", "LMAY", 0, "A"},
                                                                                    {"T14", "LMIN", 9, "A"},
                                                                                    {"T14", "LMAY", 9, "D"}})
            c.Fila("PRECIOS_ARTICULOS",
                   {{"ARTICULO", item}, {"LISTA_DE_PRECIOS", lista}, {"PRECIO", precio}, {"ESTADO", estado}});
        // The number splits before its last eight digits: 5000000007 gives 50 and 00000007 and
        // prints as 0050-00000007. It does not fit in 32 bits, so it is written as a double. The
        // amounts agree with each other and with the assembly: 11 less 1 is 10 net, 10 + 2,1 + 0,3
        // is 12,4, and the 8 items are the 1, 2 and 5 that get printed.
        c.Fila("FACTURA_PROFORMA", {{"UUID", "PF1"},
                                    {"FECHA_HORA", TDatoComercial::FechaHora(2026, 6, 10, 15, 30)},
                                    {"NUMERO", 5000000007.0},
                                    {"CLIENTE", "CLI"},
                                    {"ESTABLECIMIENTO", "EST"},
                                    {"VENDEDOR", "VEN"},
                                    {"CONDICION_DE_VENTA", "CV30"},
                                    {"LISTA_DE_PRECIOS", "LMAY"},
                                    {"IMPORTE_BRUTO", 11.0},
                                    {"IMPORTE_DESCUENTO", 1.0},
                                    {"IMPORTE_NETO", 10.0},
                                    {"IMPORTE_IVA", 2.1},
                                    {"IMPORTE_IB", 0.3},
                                    {"IMPORTE_TOTAL", 12.4},
                                    {"CANTIDAD_ITEMS", 8},
                                    {"TIPO", "A"}});
        // The assembly has the same UUID as its pro-forma. Its TIPO tells which table COMPROBANTE
        // points into: P is an order in PEDIDOS, B a bag in PEDIDOS_BOLSAS.
        c.Fila("PEDIDOS_ARMADO", {{"UUID", "PF1"}, {"TIPO", "P"}, {"COMPROBANTE", "PED1"}});
        c.Fila("PEDIDOS", {{"UUID", "PED1"}, {"NUMERO", 4321}});
        // Six rows of which three print. T14 has no active price in LMAY, the second T10 row is
        // deleted and the second T12 row has nothing included. Had one of them counted, the
        // by-article quantity of ART1 would be more than 2 + 1 = 3 or there would be a fourth line
        // by item.
        for (const auto& [item, incluido, estado] : std::vector<std::tuple<const char*, double, const char*>>{
                 {"T10", 1, "A"}, {"T12", 2, "A"}, {"U08", 5, "A"}, {"T14", 7, "A"}, {"T10", 9, "D"}, {"T12", 0, "A"}})
            c.Fila("PEDIDOS_ARMADO_ITEM",
                   {{"PEDIDO_ARMADO", "PF1"}, {"ARTICULO", item}, {"INCLUIDO", incluido}, {"ESTADO", estado}});
        // a bag's assembly for a client of condition M
        c.Fila("FACTURA_PROFORMA", {{"UUID", "PF2"}, {"NUMERO", 8.0}, {"CLIENTE", "TRA"}, {"TIPO", "B"}});
        c.Fila("PEDIDOS_ARMADO", {{"UUID", "PF2"}, {"TIPO", "B"}, {"COMPROBANTE", "BOL1"}});
        c.Fila("PEDIDOS_BOLSAS", {{"UUID", "BOL1"}, {"NUMERO", 77}});
    }
    // Result of the last Print() made through Imprimir(), overwritten by the next one, so it has
    // to be checked before printing again.
    bool impreso = false;
};

TEST_F(ProformaTaller, TheProformaPricesItsAssemblyByItsListByItemOrByArticle) {
    Proformas();
    // Returns a layout for Imprimir(). The inner function copies detallada because it is called
    // after the outer one has returned, when a reference to its parameter would be dead.
    auto itemsBand = [](int detallada) {
        return [detallada](TComprobante& v) {
            TComprobanteItem* band = v.FindItem(kBandaItems);
            band->Visible = true;
            band->SetPropertyValue("X", Whole(0));
            band->SetPropertyValue("Y", Whole(170));
            band->SetPropertyValue(kPropiedadDetallada, Whole(detallada));
            for (const char* key :
                 {"COL_CODIGO", "COL_DESCRIPCION", "COL_CANTIDAD", "COL_PRECIO", "COL_IMPORTE", "COL_ALICUOTA_IVA"})
                v.FindItem(key)->Visible = true;
            // The longest code has 10 characters, ART1-AZU-M, so 12 columns hold it whole. The
            // columns then start at 0, 12, 52, 58, 69 and 81, each one at the start of the one
            // before plus its width.
            v.FindItem("COL_CODIGO")->SetPropertyValue("W", Whole(12));
        };
    };
    const QStringList p = Imprimir("TFacturaProforma", "FACTURA_P", "PF1", itemsBand(1));
    ASSERT_TRUE(impreso) << shell.Errors().join('\n').toStdString();
    // An empty string means the variable was written with no text, (nada) that nothing was written
    // for it. CAE_CODIGO is the first kind and DETALLE the second. The last entry,
    // CANTIDAD_DE_LINEAS, is 3 for the rows printed, while CANTIDAD_DE_ITEMS is the 8 stored in
    // the header.
    const std::vector<std::pair<const char*, const char*>> header = {
        {"NUMERO_FACTURA", "0050-00000007"},
        {"FECHA", "10/06/2026"},
        {"FECHA_ANIO", "2026"},
        {"CLIENTE_NOMBRE_FANTAS", "Ferretería Sur"},
        {"CLIENTE_PROVINCIA", "Buenos Aires"},
        {"CLIENTE_RESPIVA", "Inscripto"},
        {"CLIENTE_XPORINSCRIPTO", "(nada)"},  // never written on the pro-forma
        {"CLIENTE_CUIT", "CLI-CUIT"},
        {"CLIENTE_IB_PERCIBIR", "SI"},
        {"CLIENTE_IB_COEFICIENTE", "  0,75"},
        {"CLIENTE_IB_ALICUOTA", "  0,00"},
        {"CLIENTE_ENTREGA", "*/- Transporte Propio"},
        {"ESTABLECIM_PROVINCIA", "Córdoba"},
        {"TRANSPORTE_NOMBRE_FANT", "Expreso Lito"},
        {"VENDEDOR_RESPIVA", "Exento"},
        {"IMPORTE_ING_BRUTOS", "        0,30"},
        {"IMPORTE_IVA", "        2,10"},
        {"TOTAL", "       12,40"},
        {"TOTAL_LETRAS", "DOCE CON 40/100"},
        {"CONDICION_DE_VENTA", "Cuenta corriente 30 días"},
        {"LISTA_DE_PRECIOS", "Mayorista"},
        {"SUBTOTAL_SIN_DESCUENTO", "       11,00"},
        {"IMPORTE_DESCUENTO", "        1,00"},
        {"SUBTOTAL", "       10,00"},
        {"CANTIDAD_DE_ITEMS", "   8"},
        {"TIPO", "A"},
        {"CLASE_PEDIDO", "PEDIDO"},
        {"NUMERO_PEDIDO", "4.321"},
        {"DETALLE", "(nada)"},
        {"CAE_CODIGO", ""},
        {"CAE_VENCIMIENTO", ""},
        {"DESCUENTO_GLOBAL", "(nada)"},
        {"REMITOS", "(nada)"},
        {"VEN_FECHA_1", "(nada)"},
        {"CANTIDAD_DE_LINEAS", "   3"},
    };
    for (const auto& [key, value] : header) EXPECT_EQ(Valor(p, key), value) << key;
    // by item: coded header-colour-size in that order; a price of 0 prints no VAT rate; the item
    // without an active price in the list, the deleted and the empty ones are left out
    EXPECT_EQ(Linea(p, 171), QStringList({"0:ART1-AZU-M", "12:Tornillo 12 mm", "52:     2", "58:     3,0000",
                                          "69:        6,00", "81: 21,00"}));
    EXPECT_EQ(Linea(p, 172), QStringList({"0:ART1-ROJ-S", "12:Tornillo 10 mm", "52:     1", "58:     4,0000",
                                          "69:        4,00", "81: 21,00"}));
    EXPECT_EQ(Linea(p, 173),
              QStringList({"0:ART2-AZU-S", "12:Tuerca 8 mm", "52:     5", "58:     0,0000", "69:        0,00"}));
    EXPECT_TRUE(Linea(p, 174).isEmpty());

    // by article: amount 10 for quantity 3 is a price of 3,3333
    const QStringList g = Imprimir("TFacturaProforma", "FACTURA_P", "PF1", itemsBand(0));
    ASSERT_TRUE(impreso);
    // The test does not fix the order of the articles, so each line is joined into one text and
    // the two are sorted before they are compared.
    QStringList groups = {Linea(g, 171).join('|'), Linea(g, 172).join('|')};
    groups.sort();
    // ART1 adds the lines of T12 and T10, 2 + 1 pieces and 6,00 + 4,00 in amount, so its price is
    // one that no item has in the list. The code is the bare article's, without colour and size.
    EXPECT_EQ(groups, QStringList({"0:ART1|12:Tornillo|52:     3|58:     3,3333|69:       10,00|81: 21,00",
                                   "0:ART2|12:Tuerca|52:     5|58:     0,0000|69:        0,00"}));
    EXPECT_EQ(Valor(g, "CANTIDAD_DE_LINEAS"), "   2");

    // a bag's assembly; no items band in the layout still counts the lines
    const QStringList b = Imprimir("TFacturaProforma", "FACTURA_P", "PF2");
    ASSERT_TRUE(impreso);
    EXPECT_EQ(Valor(b, "CLASE_PEDIDO"), "BOLSA");
    EXPECT_EQ(Valor(b, "NUMERO_PEDIDO"), "77");
    EXPECT_EQ(Valor(b, "CLIENTE_XPORMONOTRIBUTO"), "X");
    EXPECT_EQ(Valor(b, "LISTA_DE_PRECIOS"), "");
    EXPECT_EQ(Valor(b, "CANTIDAD_DE_LINEAS"), "   0");
    EXPECT_EQ(Valor(b, "FECHA"), "");
    // Three prints and still one page: the page model holds the last document only, while the
    // spooler keeps all three.
    EXPECT_EQ(ComprobantePrinter().Paginas(), 1);
    EXPECT_EQ(spooler.documents.size(), 3u);
}

TEST_F(ProformaTaller, TheWorkshopNotesPrintTheirPiecesByTheCommonBandRule) {
    Partes();
    TBaseComercialPrueba& c = *comercial;
    c.TablasTaller();
    c.Fila("ARTICULOS", {{"UUID", "AR1"}, {"DESCRIPCION", "Campera"}});
    c.Fila("ARTICULOS", {{"UUID", "AR2"}, {"DESCRIPCION", "Buzo"}});
    c.Fila("PROCESOS", {{"UUID", "PR1"}, {"DESCRIPCION", "Bordado"}});
    // The header prints its own stored figures and not sums over the pieces: 12 pieces sent
    // although two lines come out, and a weight of 3,6 that prints without decimals as 4.
    c.Fila("ENVIO_A_TALLER", {{"UUID", "ET1"},
                              {"FECHA", TDatoComercial::Fecha(2026, 2, 1)},
                              {"NUMERO", 1234},
                              {"ARTICULO", "AR1"},
                              {"PROCESO", "PR1"},
                              {"TALLER", "TRA"},
                              {"PIEZAS_ENVIADAS", 12.0},
                              {"PESO", 3.6},
                              {"OBSERVACIONES", "Con cuidado"},
                              {"COLOR", "Rojo"}});
    for (const auto& [pieza, maquina, numero, peso] :
         std::vector<std::tuple<const char*, const char*, const char*, double>>{{"AP1", "M1", "001", 1.25},
                                                                                {"AP2", "M2", "002", 1234.5},
                                                                                {"AP3", "M3", "003", 1},
                                                                                {"AP4", "M4", "004", 1}})
        c.Fila("ARTICULO_PIEZA", {{"UUID", pieza}, {"MAQUINA", maquina}, {"NUMERO", numero}, {"PESO", peso}});
    for (const auto& [pieza, estado, orden] : std::vector<std::tuple<const char*, const char*, int>>{
             {"AP1", "A", 2}, {"AP2", "A", 1}, {"AP3", "B", 0}, {"AP4", "D", 3}})
        c.Fila("ENVIO_A_TALLER_PIEZA",
               {{"ENVIO_A_TALLER", "ET1"}, {"PIEZA", pieza}, {"ESTADO", estado}, {"ORDEN", orden}});
    c.Fila("ENVIO_CLIENTE", {{"UUID", "EC1"},
                             {"FECHA", TDatoComercial::Fecha(2026, 2, 9)},
                             {"NUMERO", 88},
                             {"CLIENTE", "CLI"},
                             {"CANTIDAD_PIEZAS", 3.0},
                             {"PESO", 4.5}});
    c.Fila("ARTICULO_VARIANTE", {{"UUID", "AV1"}, {"DESCRIPCION", "Talle S"}, {"ARTICULO", "AR1"}});
    c.Fila("ARTICULO_VARIANTE", {{"UUID", "AV2"}, {"DESCRIPCION", "Talle M"}, {"ARTICULO", "AR2"}});
    for (const auto& [uuid, numero, peso, variante] :
         std::vector<std::tuple<const char*, const char*, double, const char*>>{
             {"RT1", "R-1", 2.5, "AV1"}, {"RT2", "R-2", 3, "AV2"}, {"RT3", "R-3", 1, "AV1"}})
        c.Fila("RECEPCION_TALLER_PIEZA",
               {{"UUID", uuid}, {"NUMERO", numero}, {"PESO", peso}, {"ARTICULO_VARIANTE", variante}});
    // NOESTA is linked to the note but has no row in RECEPCION_TALLER_PIEZA, and such a link gives
    // no line.
    for (const char* pieza : {"RT1", "RT2", "RT3", "NOESTA"})
        c.Fila("ENVIO_CLIENTE_PIEZA", {{"ENVIO_CLIENTE", "EC1"}, {"PIEZA", pieza}});

    // The two vouchers do not have the same columns, so a key that FindItem() does not know is
    // passed over. The band itself must exist, as it is used without a check.
    const auto piezas = [](TComprobante& v) {
        TComprobanteItem* band = v.FindItem("PIEZAS");
        band->Visible = true;
        band->SetPropertyValue("X", Whole(4));
        band->SetPropertyValue("Y", Whole(30));
        for (const char* key : {"COL_MAQUINA", "COL_NUMERO", "COL_ARTICULO", "COL_VARIANTE", "COL_PESO"})
            if (TComprobanteItem* col = v.FindItem(key)) col->Visible = true;
        // Compressed, 50 columns take 50 * 3 / 5 = 30, so the variant after the article starts at
        // 13 + 30 = 43 instead of 63.
        if (TComprobanteItem* col = v.FindItem("COL_ARTICULO")) col->SetPropertyValue("FONT", TValue(QString("C")));
    };
    const QStringList taller = Imprimir("TRemitoEnvioATaller", "ENVATALLER", "ET1", piezas);
    ASSERT_TRUE(impreso) << shell.Errors().join('\n').toStdString();
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{{"FECHA", "01/02/2026"},
                                                                                     {"NUMERO", "1.234"},
                                                                                     {"ARTICULO", "Campera"},
                                                                                     {"PROCESO", "Bordado"},
                                                                                     {"TALLER", "Expreso Lito"},
                                                                                     {"CANTIDAD", "  12"},
                                                                                     {"PESO", "      4"},
                                                                                     {"OBSERVACIONES", "Con cuidado"},
                                                                                     {"COLOR", "Rojo"}})
        EXPECT_EQ(Valor(taller, key), value) << key;
    // the states B and D left out, by ORDEN, one column right of the running column
    EXPECT_EQ(Linea(taller, 31), QStringList({"5:      M2", "13:     002", "21:  1.234,50"}));
    EXPECT_EQ(Linea(taller, 32), QStringList({"5:      M1", "13:     001", "21:      1,25"}));
    EXPECT_TRUE(Linea(taller, 33).isEmpty());
    EXPECT_EQ(ComprobantePrinter().Title(), "Envío a Taller");

    const QStringList cliente = Imprimir("TRemitoEnvioACliente", "ENVACLIENTE", "EC1", piezas);
    ASSERT_TRUE(impreso);
    for (const auto& [key, value] :
         std::vector<std::pair<const char*, const char*>>{{"FECHA", "09/02/2026"},
                                                          {"NUMERO", "88"},
                                                          {"CLIENTE", "Ferretería Sur"},
                                                          {"DIRECCION", "CLI Calle 1"},
                                                          {"TELEFONO", "CLI-TEL"},
                                                          {"CANTIDAD", "   3"},
                                                          {"PESO", "      4"}})  // 4,5 to the even 4
        EXPECT_EQ(Valor(cliente, key), value) << key;
    // by article, variant and weight; the compressed 50-column article takes 30 columns
    EXPECT_EQ(Linea(cliente, 31), QStringList({"5:     R-2", "13:Buzo", "43:Talle M", "93:      3,00"}));
    // RT3 and RT1 share article and variant, so the weight decides and 1,00 goes before 2,50,
    // against the order of their numbers.
    EXPECT_EQ(Linea(cliente, 32), QStringList({"5:     R-3", "13:Campera", "43:Talle S", "93:      1,00"}));
    EXPECT_EQ(Linea(cliente, 33), QStringList({"5:     R-1", "13:Campera", "43:Talle S", "93:      2,50"}));
    EXPECT_TRUE(Linea(cliente, 34).isEmpty());

    // without the band in the layout its statement does not run
    db.WriteSettings({comercial->Clausula(), "SQLDEBUGGING=T"});
    Imprimir("TRemitoEnvioACliente", "ENVACLIENTE", "EC1");
    ASSERT_TRUE(impreso);
    EXPECT_FALSE(db.AllLogText().contains("ENVIO_CLIENTE_PIEZA"));
    // Shows that the log was recording during this print, without which the check before it would
    // pass on an empty log.
    EXPECT_TRUE(db.AllLogText().contains("FROM ENVIO_CLIENTE EC"));
}

// Runs each of the seven classes against each of the three cases, 21 prints in all. A failed print
// must leave the spooler, the page and the system database as they were and put exactly one
// message in the shell.
TEST_F(ProformaTaller, WithoutTheDatabaseOrWithAWrongOneNothingIsPrintedAndTheSystemDatabaseIsNotTouched) {
    struct Clase {
        const char* cls;
        const char* kind;
    };
    const std::vector<Clase> clases = {{"TFacturaA", "FACTURA_A"},
                                       {"TFacturaB", "FACTURA_B"},
                                       {"TNotaDebitoB", "NOTA_DE_DEBITO_B"},
                                       {"TNotaCreditoX", "NOTA_DE_CREDITO_X"},
                                       {"TFacturaProforma", "FACTURA_P"},
                                       {"TRemitoEnvioATaller", "ENVATALLER"},
                                       {"TRemitoEnvioACliente", "ENVACLIENTE"}};
    struct Caso {
        const char* name;
        QStringList settings;
        QString error;  // the whole message, or the start of the data layer's box
    };
    const QString box = "Ha ocurrido un problema en el acceso a la base de datos.";
    const std::vector<Caso> casos = {
        {"sin COMERCIALDB", {"DEBUGGING=T"}, "No está configurada la base comercial (COMERCIALDB)."},
        {"ruta equivocada", {"COMERCIALDB=" + db.Folder() + "/NOESTA.FDB"}, box},
        {"sin tablas", {comercial->Clausula()}, box},  // the fixture database has no table at all
    };
    for (const Caso& caso : casos) {
        db.WriteSettings(caso.settings);
        for (const Clase& clase : clases) {
            SCOPED_TRACE(std::string(caso.name) + " " + clase.cls);
            auto v = Voucher(clase.cls, clase.kind);
            MostrarVariables(*v);
            shell.Clear();
            spooler.documents.clear();
            ComprobantePrinter().NewDocument();
            // A text left on the page before the print. It has to be there still afterwards, which
            // fails if Print() opens a new document before it knows that it can read the data.
            ComprobantePrinter().Write(1, 1, "de antes", {});
            // Comes after the voucher is built, as that may read the system database; from here on
            // the print must send it no statement.
            db.ForgetStatements();
            EXPECT_FALSE(v->Print("CUALQUIERA"));
            ASSERT_EQ(shell.Errors().size(), 1);
            EXPECT_TRUE(shell.Errors()[0].startsWith(caso.error)) << shell.Errors()[0].toStdString();
            EXPECT_TRUE(spooler.documents.empty());
            EXPECT_EQ(PageWrites(), QStringList{"1,1,:de antes"});
            EXPECT_TRUE(db.Statements().empty());
        }
    }
}
