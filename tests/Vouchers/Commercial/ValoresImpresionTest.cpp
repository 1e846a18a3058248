// The money documents printed from a test commercial database into the shared job's page
// model: the receipt, the payment order with its annex pages, the two withholding
// certificates and the funds movement, cell by cell; their formats; what they do when
// the database, the document or a count cannot be read.
#include <gtest/gtest.h>

#include <map>

#include "Framework/Core/SqlText.h"
#include "Vouchers/Commercial/BaseTesoreriaPrueba.h"
#include "Vouchers/Commercial/Valores.h"
#include "Vouchers/ComprobanteSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

using TesDato = TDatoComercial;

// Every kind-A variable shown at column 1, one line each from line 1 in catalogue order;
// the line of each key.
std::map<QString, int> TesUbicarVariables(TComprobante& v) {
    // Spreads the variables over column 1, one per line, so that a test can look each of them up
    // by the line returned for its key. Memos, bands and columns are passed over and keep their
    // own place and visibility; a test that wants them sets them itself.
    std::map<QString, int> lines;
    int y = 0;
    for (int i = 0; i < v.ItemCount(); ++i) {
        TComprobanteItem* item = v.GetItem(i);
        if (item->Kind() != tiVariable) continue;
        item->SetPropertyValue(QStringLiteral("X"), Whole(1));
        item->SetPropertyValue(QStringLiteral("Y"), Whole(++y));
        item->Visible = true;
        lines[item->Key()] = y;
    }
    return lines;
}

// Shows a memo in the box from column x1 to x2 and line y1 to y2. On an unknown key the ASSERT
// leaves this helper but not the test, which goes on with the failure recorded.
void TesMemo(TComprobante& v, const char* key, int x1, int x2, int y1, int y2) {
    TComprobanteItem* memo = v.FindItem(QString::fromLatin1(key));
    ASSERT_NE(memo, nullptr) << key;
    for (auto [name, value] : {std::pair{"X1", x1}, {"X2", x2}, {"Y1", y1}, {"Y2", y2}})
        memo->SetPropertyValue(QString::fromLatin1(name), Whole(value));
    memo->Visible = true;
}

// Rows go from y + 1 on. lines is the room a band has in the payment order, where 4 rows against 3
// lines send it to an annex; the receipt prints its rows with lines at 0.
void TesBanda(TComprobante& v, const char* key, int x, int y, int lines, bool visible = true) {
    TComprobanteItem* band = v.FindItem(QString::fromLatin1(key));
    ASSERT_NE(band, nullptr) << key;
    band->SetPropertyValue(QStringLiteral("X"), Whole(x));
    band->SetPropertyValue(QStringLiteral("Y"), Whole(y));
    band->SetPropertyValue(QStringLiteral("LINES"), Whole(lines));
    band->Visible = visible;
}

// A column shown at position i, with its width (0: the declared one) and font.
void TesColumna(TComprobante& v, const char* key, int i, int w = 0, const char* font = "") {
    TComprobanteItem* column = v.FindItem(QString::fromLatin1(key));
    ASSERT_NE(column, nullptr) << key;
    column->SetPropertyValue(QStringLiteral("I"), Whole(i));
    // 0 leaves the declared width alone, while the font is written in any case, so leaving it out
    // sets it to none.
    if (w > 0) column->SetPropertyValue(QStringLiteral("W"), Whole(w));
    column->SetPropertyValue(QStringLiteral("FONT"), TValue(QString::fromLatin1(font)));
    column->Visible = true;
}

// The job's settings of the tests: no preview, fast mode, one copy.
void TesSinVista(TComprobante& v) {
    v.ShowDialog = false;
    v.PrintMode = QStringLiteral("Rapido");
    v.Copies = 1;
}

// The texts written on a page by line and column.
std::map<std::pair<int, int>, QString> TesCeldas(int page = 0) {
    // Keyed by line and then column, so walking the map reads the page from top to bottom and left
    // to right. Two writes at the same place leave only the later one, which makes the count of
    // cells a count of places written.
    std::map<std::pair<int, int>, QString> cells;
    const auto& pages = ComprobantePrinter().Pages();
    // A page that was never opened reads as empty, not as an error.
    if (page >= int(pages.size())) return cells;
    // The texts of the page are read as Latin-1 bytes, which is what lets an accented text such as
    // Lanús compare equal to the expected one.
    for (const TEscritura& w : pages[size_t(page)].Writes)
        cells[{w.Row, w.Col}] = QString::fromLatin1(w.Text.data(), qsizetype(w.Text.size()));
    return cells;
}

// The writes at column 1 of a page as "line:text", top to bottom.
QStringList TesColumnaUno(int page) {
    QStringList out;
    for (const auto& [at, text] : TesCeldas(page))
        if (at.second == 1) out << QStringLiteral("%1:%2").arg(at.first).arg(text);
    return out;
}

// Money is right-justified in its column: 1.234,50 in 12 gets four blanks before it. A text longer
// than width comes back whole.
QString TesDerecha(int width, const QString& text) { return text.rightJustified(width); }

}  // namespace

// Fixture of the money documents. Each test starts with a commercial database of its own holding
// the money tables and two persons, settings that point at it, and an empty print job. Tests add
// their documents with Fila() or Pago(), place items with the helpers above, print, and read the
// page back from the shared printer.
class TesoreriaImpresion : public TComprobanteDatabaseTest {
protected:
    // The order matters: the base class prepares db, whose folder the commercial database is made
    // in; the tables come before the persons, and the settings are written once there is a clause
    // to write. The printer is shared between tests, so a new document clears what an earlier one
    // left.
    void SetUp() override {
        TComprobanteDatabaseTest::SetUp();
        comercial = std::make_unique<TBaseComercialPrueba>(db.Folder());
        TablasTesoreria(*comercial);
        Personas();
        Configurar();
        ComprobantePrinter().NewDocument();
    }
    // With conBase false the settings name no commercial database at all, which is a different
    // failure from a wrong path. SQLDEBUGGING is on because the receipt test looks for its bound
    // values in the log.
    void Configurar(bool conBase = true) {
        QStringList lines{QStringLiteral("SQLDEBUGGING=T"), QStringLiteral("DEBUGGING=T")};
        if (conBase) lines << comercial->Clausula();
        db.WriteSettings(lines);
    }
    void Fila(const char* table, const TFilaComercial& values) { comercial->Fila(QString::fromLatin1(table), values); }
    void Personas() {
        Fila("PROVINCIAS", {{"UUID", "PR1"}, {"DESCRIPCION", "Buenos Aires"}});
        // The city is called Lanús Oeste and the person's LOCALIDAD is Lanús, so a print shows
        // which of the two it took: the receipt takes the person's, the certificates the city's.
        Fila("CIUDADES", {{"UUID", "CI1"}, {"PROVINCIA", "PR1"}, {"DESCRIPCION", "Lanús Oeste"}});
        // P1 fills the printed fields. Its collecting flag is T and its withholding flag a small
        // t, which counts as NO; the blanks around SERVICIO have to be trimmed for the regime to
        // be found.
        Fila("PERSONAS", {{"UUID", "P1"},
                          {"NUMERO", 1234},
                          {"CODIGO", "C-01"},
                          {"NOMBRE_DE_FANTASIA", "Tienda Sur"},
                          {"RAZON_SOCIAL", "Sur S.A."},
                          {"DIRECCION", "Mitre 100"},
                          {"LOCALIDAD", "Lanús"},
                          {"CIUDAD", "CI1"},
                          {"CODIGO_POSTAL", "1824"},
                          {"TELEFONO", "4240-1111"},
                          {"FAX", "4240-2222"},
                          {"EMAIL", "ventas@sur.com.ar"},
                          {"WEB", "sur.com.ar"},
                          {"CONDICION_DE_IVA", "I"},
                          {"CUIT", "30-11111111-1"},
                          {"INGRESOS_BRUTOS", "901-1"},
                          {"IB_BSAS_PERCIBIR", "T"},
                          {"IB_BSAS_RETENER", "t"},
                          {"IB_BSAS_COEFICIENTE", 1.5},
                          {"CONTACTO", "Ana"},
                          {"HORARIO", "9 a 18"},
                          {"OBSERVACIONES", "Cliente antiguo"},
                          {"CLIENTE_CLAVE_DE_PROVEEDOR", "PRV-9"},
                          {"ENTREGA", "P"},
                          {"CONCEPTO_DE_COMPRA", " SERVICIO "}});
        // no city, no collecting flag, an unknown delivery code
        Fila("PERSONAS", {{"UUID", "P2"},
                          {"NUMERO", 7},
                          {"RAZON_SOCIAL", "Metalúrgica Norte"},
                          {"CONDICION_DE_IVA", "M"},
                          {"IB_BSAS_RETENER", "T"},
                          {"ENTREGA", "X"},
                          {"CONCEPTO_DE_COMPRA", "OTRO"}});
    }
    // A payment order of `imputaciones` applied documents and `valores` cash values.
    void Pago(const QString& uuid, int numero, int imputaciones, int valores) {
        // The header total is fixed at 10 whatever the rows add up to, so tests built on Pago()
        // look at lines and not at totals. UUID and number are up to the caller, and the annex
        // titles show the number.
        Fila("PAGOS", {{"UUID", uuid}, {"NUMERO", numero}, {"RESPONSABLE", "P2"}, {"TOTAL_PAGADO", 10.0}});
        // Due dates climb with k, so the rows come back in the order of their names. Months are
        // taken as 28 days long to keep each date valid: k = 28 is 28 January, k = 29 is 1
        // February and k = 62 is 6 March.
        for (int k = 1; k <= imputaciones; ++k)
            Fila("PAGOS_APLICADO", {{"PAGO", uuid},
                                    {"DESCRIPCION", QStringLiteral("Imp %1").arg(k, 2, 10, QChar('0'))},
                                    {"FECHA_VENCIMIENTO", TesDato::Fecha(2024, 1 + (k - 1) / 28, 1 + (k - 1) % 28)},
                                    {"IMPORTE", 1.0},
                                    {"ESTADO", "A"}});
        // The values all fall in February 2024, one day each, so this holds for up to 29 of them.
        for (int k = 1; k <= valores; ++k)
            Fila("PAGOS_EFECTIVO", {{"PAGO", uuid},
                                    {"DESCRIPCION", QStringLiteral("Val %1").arg(k, 2, 10, QChar('0'))},
                                    {"FECHA_HORA_PAGO", TesDato::FechaHora(2024, 2, k, 9, 0)},
                                    {"IMPORTE", 1.0},
                                    {"ESTADO", "A"}});
    }

    // Made in SetUp() and not here, since it needs the folder of the base fixture's db.
    std::unique_ptr<TBaseComercialPrueba> comercial;
    TComprobanteSpooler spooler;
};

TEST_F(TesoreriaImpresion, TheReceiptPrintsItsHeaderAndBothBandsCellByCell) {
    Fila("COBRANZAS", {{"UUID", "R1"},
                       {"NUMERO", 42},
                       {"NUMERO_OFICIAL", 12345678},
                       {"FECHA_HORA", TesDato::FechaHora(2024, 3, 5, 10, 30)},
                       {"DIAS_DE_EXCESO", 12},
                       {"RESPONSABLE", "P1"},
                       {"TOTAL_COBRADO", 1234.5},
                       {"TOTAL_APLICADO", 1000.0},
                       {"DESCRIPCION", "Cobranza marzo"},
                       {"NOTA", "Línea uno\r\nLínea dos"}});
    // The columns that are not stored are derived: unpaid is 800 - 300 = 500 and pending is 512,5
    // - 500 = 12,5. The amount owed, 512,5, is stored and is the unpaid 500 plus the 12,5 of
    // interest.
    Fila("COBRANZAS_APLICADO", {{"COBRANZA", "R1"},
                                {"DESCRIPCION", "FA 0001-00000010"},
                                {"FECHA_VENCIMIENTO", TesDato::Fecha(2024, 2, 10)},
                                {"IMPORTE", 800.0},
                                {"COBRADO", 300.0},
                                {"INTERES", 12.5},
                                {"A_PAGAR", 512.5},
                                {"APLICADO", 500.0},
                                {"ESTADO", "A"}});
    // Has no due date, and its cell is written empty. Here it comes second; in the payment order
    // the row without a date goes first.
    Fila("COBRANZAS_APLICADO", {{"COBRANZA", "R1"},
                                {"DESCRIPCION", "FA 0001-00000011"},
                                {"IMPORTE", 500.0},
                                {"COBRADO", 0.0},
                                {"INTERES", 0.0},
                                {"A_PAGAR", 500.0},
                                {"APLICADO", 500.0},
                                {"ESTADO", "A"}});
    // Two rows that must stay out, one for being deleted and one for belonging to another receipt.
    Fila("COBRANZAS_APLICADO", {{"COBRANZA", "R1"}, {"DESCRIPCION", "anulada"}, {"IMPORTE", 1.0}, {"ESTADO", "D"}});
    Fila("COBRANZAS_APLICADO", {{"COBRANZA", "R2"}, {"DESCRIPCION", "de otro recibo"}, {"ESTADO", "A"}});
    Fila("COBRANZAS_EFECTIVO",
         {{"UUID", "E1"}, {"COBRANZA", "R1"}, {"DESCRIPCION", "Pesos"}, {"IMPORTE", 234.5}, {"ESTADO", "A"}});
    // The cheque is stored after the cash yet printed before it, so the lines do not follow the
    // order of storing.
    Fila("COBRANZAS_CHEQUES", {{"UUID", "CH1"},
                               {"COBRANZA", "R1"},
                               {"DESCRIPCION", "Banco Nación 123"},
                               {"IMPORTE", 1000.0},
                               {"VENCIMIENTO", TesDato::Fecha(2024, 4, 1)},
                               {"ESTADO", "A"}});
    Fila("COBRANZAS_TARJETAS",
         {{"UUID", "T1"}, {"COBRANZA", "R1"}, {"DESCRIPCION", "anulado"}, {"IMPORTE", 9.0}, {"ESTADO", "D"}});
    // An amount of 0 is no reason to leave a value out: this row prints with 0,00.
    Fila("COBRANZAS_RETENCIONES",
         {{"UUID", "RT1"}, {"COBRANZA", "R1"}, {"DESCRIPCION", "IIBB"}, {"IMPORTE", 0.0}, {"ESTADO", "A"}});

    TRecibo recibo(1);
    TesSinVista(recibo);
    const std::map<QString, int> line = TesUbicarVariables(recibo);
    TesMemo(recibo, "CLIENTE_OBSERVACIONES", 60, 80, 1, 1);
    // Five lines, 3 to 7, for a note of two. The CR LF in it breaks the line and neither character
    // is printed.
    TesMemo(recibo, "DETALLE", 60, 80, 3, 7);
    TesBanda(recibo, "DETALLE_IMPUTADO", 0, 40, 0);
    const char* const imputacion[] = {"IMP_CONCEPTO",  "IMP_VENCIMIENTO", "IMP_IMPORTE",   "IMP_PAGADO",   "IMP_IMPAGO",
                                      "IMP_INTERESES", "IMP_ADEUDADO",    "IMP_CANCELADO", "IMP_PENDIENTE"};
    // With 20 columns for the first and 10 for the others the columns start at 1, 21, 31 and so on
    // to 91.
    for (int i = 0; i < 9; ++i) TesColumna(recibo, imputacion[i], i, i == 0 ? 20 : 10);
    // X 2 makes the first column 3, and the widths 12 and 20 put the next two at 15 and 35.
    TesBanda(recibo, "DETALLE_VALORES", 2, 50, 0);
    TesColumna(recibo, "VAL_CONCEPTO", 0, 12);
    TesColumna(recibo, "VAL_DETALLE", 1, 20);
    TesColumna(recibo, "VAL_IMPORTE", 2, 10);

    ASSERT_TRUE(recibo.Print(QStringLiteral("R1")));
    EXPECT_EQ(ComprobantePrinter().Paginas(), 1);
    EXPECT_EQ(spooler.documents.size(), 1u);
    EXPECT_EQ(ComprobantePrinter().Title(), QStringLiteral("Recibo"));
    const auto cells = TesCeldas();
    const std::vector<std::pair<const char*, QString>> variables = {
        {"FECHA", "05/03/2024"},
        {"FECHA_DIA", "05"},
        {"FECHA_MES", "03"},
        {"FECHA_ANIO", "2024"},
        {"NUMERO", "0000-00000042"},
        {"OFICIAL", "0000-12345678"},
        {"EXCESO", "12"},
        {"CLIENTE_NUMERO", "1234"},
        {"CLIENTE_CODIGO", "C-01"},
        {"CLIENTE_NOMBRE_FANTAS", "Tienda Sur"},
        {"CLIENTE_RAZON_SOCIAL", "Sur S.A."},
        {"CLIENTE_DIRECCION", "Mitre 100"},
        {"CLIENTE_LOCALIDAD", "Lanús"},  // the person's own locality, not the city's name
        {"CLIENTE_PROVINCIA", "Buenos Aires"},
        {"CLIENTE_COD_POSTAL", "1824"},
        {"CLIENTE_TELEFONO", "4240-1111"},
        {"CLIENTE_FAX", "4240-2222"},
        {"CLIENTE_EMAIL", "ventas@sur.com.ar"},
        {"CLIENTE_WEB", "sur.com.ar"},
        {"CLIENTE_RESPIVA", "Inscripto"},
        {"CLIENTE_CUIT", "30-11111111-1"},
        {"CLIENTE_IB_NRO", "901-1"},
        {"CLIENTE_IB_PERCIBIR", "SI"},
        {"CLIENTE_IB_COEFICIENTE", "  1,50"},
        {"CLIENTE_CONTACTO", "Ana"},
        {"CLIENTE_HORARIO", "9 a 18"},
        {"CLIENTE_CODIGO_PROVEED", "PRV-9"},
        {"CLIENTE_ENTREGA", "*/- Transporte Propio"},
        {"TOTAL_COBRADO", TesDerecha(12, "1.234,50")},
        {"TOTAL_LETRAS", "MIL DOSCIENTOS TREINTA y CUATRO CON 50/100"},
        {"TOTAL_IMPUTADO", TesDerecha(12, "1.000,00")},
        {"CONCEPTO", TesDerecha(50, "Cobranza marzo")},
    };
    // The table has to name all the receipt's variables. One added to the catalogue stops the test
    // here instead of printing unchecked.
    ASSERT_EQ(line.size(), variables.size());
    for (const auto& [key, text] : variables) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(line.count(QString::fromLatin1(key)));
        EXPECT_EQ(cells.at({line.at(QString::fromLatin1(key)), 1}), text);
    }
    const std::vector<std::tuple<int, int, QString>> others = {
        {1, 60, "Cliente antiguo"},
        {3, 60, "Línea uno"},
        {4, 60, "Línea dos"},
        // imputations: the n-th on line Y + n + 1, each column one right of the running column
        {41, 1, "FA 0001-00000010"},
        {41, 21, "10/02/2024"},
        {41, 31, "    800,00"},
        {41, 41, "    300,00"},
        {41, 51, "    500,00"},  // unpaid: amount minus collected
        {41, 61, "     12,50"},
        {41, 71, "    512,50"},
        {41, 81, "    500,00"},
        {41, 91, "     12,50"},  // pending: owed minus applied
        {42, 1, "FA 0001-00000011"},
        {42, 21, ""},  // no due date
        {42, 31, "    500,00"},
        {42, 41, "      0,00"},
        {42, 51, "    500,00"},
        {42, 61, "      0,00"},
        {42, 71, "    500,00"},
        {42, 81, "    500,00"},
        {42, 91, "      0,00"},
        // values: every kind's label, deleted rows left out; the band starts at its X
        {51, 3, "Cheque"},
        {51, 15, "Banco Nación 123"},
        {51, 35, "  1.000,00"},
        {52, 3, "Efectivo"},
        {52, 15, "Pesos"},
        {52, 35, "    234,50"},
        {53, 3, "Retención"},
        {53, 15, "IIBB"},
        {53, 35, "      0,00"},
    };
    for (const auto& [row, col, text] : others) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(row).arg(col).toStdString());
        const auto it = cells.find({row, col});
        EXPECT_EQ(it == cells.end() ? QStringLiteral("(nada)") : it->second, text);
    }
    // nothing else was written
    EXPECT_EQ(cells.size(), variables.size() + others.size());
    // every value travelled bound
    const QString log = db.AllLogText();
    // The key goes to the server as a parameter, shown in brackets after the statement. The next
    // check makes sure that it is not also written into the text of the SQL.
    EXPECT_TRUE(log.contains("WHERE COB.UUID = ? ['R1']")) << log.toStdString();
    EXPECT_FALSE(log.contains("'R1' AND")) << log.toStdString();
}

// The bands have room for 3 imputations and 2 values. One that fits prints in place; one that does
// not leaves a note on its own line Y and goes whole to the annex, not just the rows in excess.
// The two bands are judged apart, so one can move while the other stays.
TEST_F(TesoreriaImpresion, ThePaymentOrderSendsABandThatDoesNotFitToAnnexPages) {
    struct Case {
        const char* name;
        int imputaciones, valores;
        std::vector<QStringList> pages;  // column 1 of each page as "line:text"
    };
    const QString nota = QStringLiteral("Según detalle incluído en anexo");
    const auto rango = [](const char* word, int first, int last, int line) {
        QStringList out;
        for (int k = first; k <= last; ++k, ++line)
            out << QStringLiteral("%1:%2 %3").arg(line).arg(QString::fromLatin1(word)).arg(k, 2, 10, QChar('0'));
        return out;
    };
    // The values band shows only its label column here, so its rows differ by nothing but their
    // line.
    const auto efectivo = [](int count, int line) {
        QStringList out;
        for (int k = 1; k <= count; ++k, ++line) out << QStringLiteral("%1:EFECTIVO").arg(line);
        return out;
    };
    const std::vector<Case> cases = {
        {"both fit", 3, 2, {rango("Imp", 1, 3, 21) + efectivo(2, 31)}},
        {"one more imputation",
         4,
         2,
         {QStringList{"20:" + nota} + efectivo(2, 31),
          QStringList{"1:ANEXO DE ORDEN DE PAGO 0000-00000004", "3:DETALLE DE IMPUTACION"} + rango("Imp", 1, 4, 5)}},
        {"one more value",
         2,
         3,
         {rango("Imp", 1, 2, 21) + QStringList{"30:" + nota},
          QStringList{"1:ANEXO DE ORDEN DE PAGO 0000-00000004", "3:DETALLE DE VALORES"} + efectivo(3, 5)}},
        // the values' heading two lines below the last imputation, their first line two below it
        {"both over",
         4,
         3,
         {QStringList{"20:" + nota, "30:" + nota},
          QStringList{"1:ANEXO DE ORDEN DE PAGO 0000-00000004", "3:DETALLE DE IMPUTACION"} + rango("Imp", 1, 4, 5) +
              QStringList{"10:DETALLE DE VALORES"} + efectivo(3, 12)}},
        // an annex page holds lines 5 to 65; the next row opens another
        {"two annex pages",
         62,
         0,
         {QStringList{"20:" + nota},
          QStringList{"1:ANEXO DE ORDEN DE PAGO 0000-00000004", "3:DETALLE DE IMPUTACION"} + rango("Imp", 1, 61, 5),
          QStringList{"1:ANEXO DE ORDEN DE PAGO 0000-00000004"} + rango("Imp", 62, 62, 5)}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so each payment needs a UUID of its own. The number stays
        // 4 and gives the same annex title in each.
        const QString uuid = QStringLiteral("OP%1").arg(++n);
        Pago(uuid, 4, c.imputaciones, c.valores);
        TOrdenDePago orden(1);
        TesSinVista(orden);
        TesBanda(orden, "DETALLE_IMPUTADO", 0, 20, 3);
        TesColumna(orden, "IMP_CONCEPTO", 0, 20);
        TesBanda(orden, "DETALLE_VALORES", 0, 30, 2);
        TesColumna(orden, "VAL_CONCEPTO", 0, 20);
        ASSERT_TRUE(orden.Print(uuid)) << shell.Errors().join('\n').toStdString();
        // An ASSERT, because the loop below pairs the pages with the expected ones by index.
        ASSERT_EQ(ComprobantePrinter().Paginas(), int(c.pages.size()));
        for (int page = 0; page < int(c.pages.size()); ++page) {
            SCOPED_TRACE(page);
            EXPECT_EQ(TesColumnaUno(page), c.pages[size_t(page)]);
        }
    }
}

TEST_F(TesoreriaImpresion, AnInlinePaymentBandPastLine65GoesOnOnAnAnnexPage) {
    Pago(QStringLiteral("OPL"), 12345, 8, 0);
    TOrdenDePago orden(1);
    TesSinVista(orden);
    TesBanda(orden, "DETALLE_IMPUTADO", 0, 60, 10);
    TesColumna(orden, "IMP_CONCEPTO", 0, 20);
    ASSERT_TRUE(orden.Print(QStringLiteral("OPL")));
    ASSERT_EQ(ComprobantePrinter().Paginas(), 2);
    EXPECT_EQ(TesColumnaUno(0), QStringList({"61:Imp 01", "62:Imp 02", "63:Imp 03", "64:Imp 04", "65:Imp 05"}));
    EXPECT_EQ(TesColumnaUno(1),
              QStringList({"1:ANEXO DE ORDEN DE PAGO 0000-00012345", "5:Imp 06", "6:Imp 07", "7:Imp 08"}));
}

// Stores one value of each kind in the payment's ten tables, each dated a day after the one
// before, so the order of the printed lines proves the sorting by date. Among them go the rows
// that must stay out.
TEST_F(TesoreriaImpresion, ThePaymentOrderHeaderAndItsValuesOfEveryKind) {
    // Thirteen digits: the last eight, 67890123, go after the dash and 12345 before it, which
    // makes 14 characters of which 13 print. Applied exceeds paid, so the amount on account is
    // 1500 - 1600,25 = -100,25. No official number is given.
    Fila("PAGOS", {{"UUID", "OP1"},
                   {"NUMERO", 1234567890123.0},
                   {"FECHA_HORA", TesDato::FechaHora(2024, 3, 8, 9, 0)},
                   {"DIAS_DE_EXCESO", 1500},
                   {"RESPONSABLE", "P2"},
                   {"TOTAL_PAGADO", 1500.0},
                   {"TOTAL_APLICADO", 1600.25},
                   {"DESCRIPCION", "Pago a proveedor"}});
    // Unpaid is 1000 - 200 = 800, and the 0,25 of interest makes it the 800,25 owed.
    Fila("PAGOS_APLICADO", {{"PAGO", "OP1"},
                            {"DESCRIPCION", "FC 0002-00000100"},
                            {"FECHA_VENCIMIENTO", TesDato::Fecha(2024, 3, 1)},
                            {"IMPORTE", 1000.0},
                            {"PAGADO", 200.0},
                            {"INTERES", 0.25},
                            {"A_PAGAR", 800.25},
                            {"APLICADO", 800.25},
                            {"ESTADO", "A"}});
    // no due date goes first, and prints nothing
    Fila("PAGOS_APLICADO", {{"PAGO", "OP1"},
                            {"DESCRIPCION", "FC sin vencimiento"},
                            {"IMPORTE", 800.0},
                            {"PAGADO", 0.0},
                            {"INTERES", 0.0},
                            {"A_PAGAR", 800.0},
                            {"APLICADO", 800.0},
                            {"ESTADO", "P"}});
    Fila("PAGOS_APLICADO", {{"PAGO", "OP1"}, {"DESCRIPCION", "anulada"}, {"ESTADO", "D"}});
    const auto dia = [](int d) { return TesDato::FechaHora(2024, 4, d, 12, 0); };
    Fila("PAGOS_EFECTIVO",
         {{"PAGO", "OP1"}, {"DESCRIPCION", "Caja"}, {"FECHA_HORA_PAGO", dia(1)}, {"IMPORTE", 10.0}, {"ESTADO", "A"}});
    Fila(
        "PAGOS_BILLETE",
        {{"PAGO", "OP1"}, {"DESCRIPCION", "Dólares"}, {"FECHA_HORA_PAGO", dia(2)}, {"IMPORTE", 20.0}, {"ESTADO", "A"}});
    // The date of a value sits in a different column by table: VENCIMIENTO for cheques, FECHA for
    // transfers, FECHA_CERTIFICADO for withholdings and FECHA_HORA_PAGO for the rest. All of them
    // feed the one due date column.
    Fila("PAGOS_CHEQUES", {{"PAGO", "OP1"},
                           {"DESCRIPCION", "Cheque propio"},
                           {"VENCIMIENTO", TesDato::Fecha(2024, 4, 3)},
                           {"IMPORTE", 30.0},
                           {"ESTADO", "A"}});
    // A cheque received in a collection and passed on. The payment's row below has neither amount
    // nor date and points here by CHEQUE, from where 40 and 4 April are printed. The collection R9
    // itself is not stored, and the print does without it.
    Fila("COBRANZAS_CHEQUES", {{"UUID", "CH9"},
                               {"COBRANZA", "R9"},
                               {"DESCRIPCION", "recibido"},
                               {"IMPORTE", 40.0},
                               {"VENCIMIENTO", TesDato::Fecha(2024, 4, 4)},
                               {"ESTADO", "A"}});
    Fila("PAGOS_CHEQUES_TERCEROS", {{"PAGO", "OP1"}, {"CHEQUE", "CH9"}, {"DESCRIPCION", "Endosado"}, {"ESTADO", "A"}});
    Fila("PAGOS_TRANSFERENCIAS", {{"PAGO", "OP1"},
                                  {"DESCRIPCION", "Banco"},
                                  {"FECHA", TesDato::Fecha(2024, 4, 5)},
                                  {"IMPORTE", 50.0},
                                  {"ESTADO", "A"}});
    Fila("PAGOS_BONIFICACION",
         {{"PAGO", "OP1"}, {"DESCRIPCION", "Bonif"}, {"FECHA_HORA_PAGO", dia(6)}, {"IMPORTE", 60.0}, {"ESTADO", "A"}});
    Fila("PAGOS_DEPOSITO_EFVO", {{"PAGO", "OP1"},
                                 {"DESCRIPCION", "Depósito"},
                                 {"FECHA_HORA_PAGO", dia(7)},
                                 {"IMPORTE", 70.0},
                                 {"ESTADO", "A"}});
    Fila("PAGOS_PERCEPCIONES",
         {{"PAGO", "OP1"}, {"DESCRIPCION", "Percep"}, {"FECHA_HORA_PAGO", dia(8)}, {"IMPORTE", 80.0}, {"ESTADO", "A"}});
    Fila("PAGOS_TARJETA_CRED",
         {{"PAGO", "OP1"}, {"DESCRIPCION", "Visa"}, {"FECHA_HORA_PAGO", dia(9)}, {"IMPORTE", 90.0}, {"ESTADO", "A"}});
    Fila("PAGOS_RETENCIONES", {{"UUID", "RET1"},
                               {"PAGO", "OP1"},
                               {"DESCRIPCION", "Ret IIBB"},
                               {"FECHA_CERTIFICADO", TesDato::Fecha(2024, 4, 10)},
                               {"IMPORTE", 1234567.8},
                               {"ESTADO", "A"}});
    // left out: deleted rows, a withholding not active, a cash row without a date first
    Fila(
        "PAGOS_EFECTIVO",
        {{"PAGO", "OP1"}, {"DESCRIPCION", "borrado"}, {"FECHA_HORA_PAGO", dia(11)}, {"IMPORTE", 1.0}, {"ESTADO", "D"}});
    // The same cheque a second time, deleted: it is the state of the payment's row that counts, as
    // the cheque itself is active.
    Fila("PAGOS_CHEQUES_TERCEROS", {{"PAGO", "OP1"}, {"CHEQUE", "CH9"}, {"DESCRIPCION", "devuelto"}, {"ESTADO", "D"}});
    // State P is enough to leave a withholding out, while an imputation in P is printed. The two
    // kinds of rows do not share one rule.
    Fila("PAGOS_RETENCIONES", {{"UUID", "RET2"},
                               {"PAGO", "OP1"},
                               {"DESCRIPCION", "pendiente"},
                               {"FECHA_CERTIFICADO", TesDato::Fecha(2024, 4, 12)},
                               {"IMPORTE", 5.0},
                               {"ESTADO", "P"}});
    // Concepts are not among the payment order's values; the funds movement is the document that
    // prints this table.
    Fila("PAGOS_CONCEPTO", {{"PAGO", "OP1"},
                            {"DESCRIPCION", "solo en fondos"},
                            {"FECHA_HORA_PAGO", dia(13)},
                            {"IMPORTE", 5.0},
                            {"ESTADO", "A"}});
    // Stored last and printed first, since a value without a date goes ahead of the dated ones.
    Fila("PAGOS_EFECTIVO", {{"PAGO", "OP1"}, {"DESCRIPCION", "Sin fecha"}, {"IMPORTE", 0.5}, {"ESTADO", "A"}});

    TOrdenDePago orden(1);
    TesSinVista(orden);
    const std::map<QString, int> line = TesUbicarVariables(orden);
    // the days of excess need five columns: in their declared three they would not be printed
    orden.FindItem(QStringLiteral("EXCESO"))->SetPropertyValue(QStringLiteral("W"), Whole(5));
    // Ten lines of room would reach past Y 45, but only two rows print, on 41 and 42, so the
    // values band is not touched.
    TesBanda(orden, "DETALLE_IMPUTADO", 0, 40, 10);
    const char* const imputacion[] = {"IMP_CONCEPTO", "IMP_VENCIMIENTO", "IMP_IMPORTE",  "IMP_PAGADO",
                                      "IMP_IMPAGO",   "IMP_INTERESES",   "IMP_ADEUDADO", "IMP_CANCELADO"};
    for (int i = 0; i < 8; ++i) TesColumna(orden, imputacion[i], i, i == 0 ? 20 : 10);
    TesBanda(orden, "DETALLE_VALORES", 0, 45, 20);
    // The label's 18 columns put the description at 19, its 12 compressed ones put the date at 26,
    // and 10 more put the amount at 36.
    TesColumna(orden, "VAL_CONCEPTO", 0, 18);
    TesColumna(orden, "VAL_DETALLE", 1, 12, "C");  // compressed: 12 take 7 columns
    TesColumna(orden, "VAL_VENCIMIENTO", 2);
    TesColumna(orden, "VAL_IMPORTE", 3);

    ASSERT_TRUE(orden.Print(QStringLiteral("OP1")));
    EXPECT_EQ(ComprobantePrinter().Title(), QStringLiteral("Orden de Pago"));
    const auto cells = TesCeldas();
    // Tells a place where nothing was written from one where an empty text was, which is the
    // difference between OFICIAL and PERSONA_LOCALIDAD below.
    const auto at = [&](int row, int col) {
        const auto it = cells.find({row, col});
        return it == cells.end() ? QStringLiteral("(nada)") : it->second;
    };
    const auto var = [&](const char* key) { return at(line.at(QString::fromLatin1(key)), 1); };
    EXPECT_EQ(var("NUMERO"), "12345-6789012");  // a longer number keeps its leading digits, cut to W
    EXPECT_EQ(var("OFICIAL"), "(nada)");        // no official number: nothing written
    EXPECT_EQ(var("EXCESO"), "1.500");          // ",0"
    EXPECT_EQ(var("PERSONA_NUMERO"), "7");
    EXPECT_EQ(var("PERSONA_RAZON_SOCIAL"), "Metalúrgica Norte");
    EXPECT_EQ(var("PERSONA_LOCALIDAD"), "");
    EXPECT_EQ(var("PERSONA_PROVINCIA"), "");
    EXPECT_EQ(var("PERSONA_RESPIVA"), "Monotributo");
    EXPECT_EQ(var("PERSONA_IB_PERCIBIR"), "NO");  // null
    EXPECT_EQ(var("PERSONA_IB_COEFICIENTE"), "  0,00");
    EXPECT_EQ(var("PERSONA_ENTREGA"), "");  // an unknown delivery code
    EXPECT_EQ(var("TOTAL_PAGADO"), TesDerecha(12, "1.500,00"));
    EXPECT_EQ(var("TOTAL_LETRAS"), "MIL QUINIENTOS");  // no cents: no cents part
    EXPECT_EQ(var("TOTAL_IMPUTADO"), TesDerecha(12, "1.600,25"));
    EXPECT_EQ(var("TOTAL_A_CUENTA"), TesDerecha(12, "-100,25"));  // applied over paid
    EXPECT_EQ(var("CONCEPTO"), TesDerecha(50, "Pago a proveedor"));
    EXPECT_FALSE(line.count(QStringLiteral("PERSONA_IB_RETENER")));

    // imputations by due date, the one without a date first (not deleted: any other state counts)
    const std::vector<std::vector<QString>> imputaciones = {
        {"FC sin vencimiento", "", "    800,00", "      0,00", "    800,00", "      0,00", "    800,00", "    800,00"},
        {"FC 0002-00000100", "01/03/2024", "  1.000,00", "    200,00", "    800,00", "      0,25", "    800,25",
         "    800,25"},
    };
    const int columnas[] = {1, 21, 31, 41, 51, 61, 71, 81};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 8; ++c) {
            SCOPED_TRACE(QStringLiteral("imputación %1, columna %2").arg(r).arg(c).toStdString());
            EXPECT_EQ(at(41 + r, columnas[c]), imputaciones[size_t(r)][size_t(c)]);
        }
    // values by date: the label, the description in 7 columns, the date, the amount
    const std::vector<std::vector<QString>> valores = {
        {"EFECTIVO", "Sin fecha", "", TesDerecha(12, "0,50")},
        {"EFECTIVO", "Caja", "01/04/2024", TesDerecha(12, "10,00")},
        {"BILLETES", "Dólares", "02/04/2024", TesDerecha(12, "20,00")},
        {"CHEQUE", "Cheque propi", "03/04/2024", TesDerecha(12, "30,00")},  // cut to its W
        {"CHEQUE 3o.", "Endosado", "04/04/2024", TesDerecha(12, "40,00")},  // the received cheque's date and amount
        {"TRANSFERENCIA", "Banco", "05/04/2024", TesDerecha(12, "50,00")},
        {"BONIFICACION", "Bonif", "06/04/2024", TesDerecha(12, "60,00")},
        {"DEPOSITO EFECTIVO", "Depósito", "07/04/2024", TesDerecha(12, "70,00")},
        {"PERCEPCION", "Percep", "08/04/2024", TesDerecha(12, "80,00")},
        {"TARJ. DE CREDITO", "Visa", "09/04/2024", TesDerecha(12, "90,00")},
        {"RETENCION", "Ret IIBB", "10/04/2024", TesDerecha(12, "1.234.567,80")},
    };
    for (int r = 0; r < int(valores.size()); ++r) {
        SCOPED_TRACE(QStringLiteral("valor %1").arg(r).toStdString());
        EXPECT_EQ(at(46 + r, 1), valores[size_t(r)][0]);
        EXPECT_EQ(at(46 + r, 19), valores[size_t(r)][1]);
        EXPECT_EQ(at(46 + r, 26), valores[size_t(r)][2]);
        EXPECT_EQ(at(46 + r, 36), valores[size_t(r)][3]);
    }
    EXPECT_EQ(at(46 + int(valores.size()), 1), "(nada)");
}

// Two halves around the same incomplete database: with the values band shown the print must fail
// as a whole, and with it hidden the missing table must not matter.
TEST_F(TesoreriaImpresion, APaymentOrderWhoseCountFailsPrintsNothingAndABandNotShownIsNeverRead) {
    Pago(QStringLiteral("OP1"), 1, 5, 1);
    // the values are read from ten tables: without one of them their count fails
    comercial->Exec(QStringLiteral("DROP TABLE PAGOS_PERCEPCIONES"));
    {
        TOrdenDePago orden(1);
        TesSinVista(orden);
        TesBanda(orden, "DETALLE_IMPUTADO", 0, 20, 10);
        TesColumna(orden, "IMP_CONCEPTO", 0, 20);
        TesBanda(orden, "DETALLE_VALORES", 0, 30, 10);
        TesColumna(orden, "VAL_CONCEPTO", 0, 20);
        EXPECT_FALSE(orden.Print(QStringLiteral("OP1")));
        EXPECT_TRUE(spooler.documents.empty());
        ASSERT_EQ(shell.Errors().size(), 1);
        EXPECT_TRUE(shell.Errors()[0].contains("PAGOS_PERCEPCIONES")) << shell.Errors()[0].toStdString();
    }
    shell.Clear();
    // not shown, the values band is neither counted nor read; an imputation band not shown
    // with more rows than its LINES leaves no note and no annex
    TOrdenDePago orden(1);
    TesSinVista(orden);
    // Hidden, with room for 0 lines against 5 rows: shown, it would go to an annex.
    TesBanda(orden, "DETALLE_IMPUTADO", 0, 20, 0, false);
    TesColumna(orden, "IMP_CONCEPTO", 0, 20);
    TesBanda(orden, "DETALLE_VALORES", 0, 30, 0, false);
    TesColumna(orden, "VAL_CONCEPTO", 0, 20);
    TComprobanteItem* numero = orden.FindItem(QStringLiteral("NUMERO"));
    numero->SetPropertyValue(QStringLiteral("X"), Whole(1));
    numero->SetPropertyValue(QStringLiteral("Y"), Whole(2));
    numero->Visible = true;
    EXPECT_TRUE(orden.Print(QStringLiteral("OP1")));
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    EXPECT_EQ(ComprobantePrinter().Paginas(), 1);
    // The number is the only write, so neither band left a row or a note.
    EXPECT_EQ(PageWrites(), QStringList{"1,2,:0000-00000001"});
    EXPECT_EQ(spooler.documents.size(), 1u);
}

// Takes each class through its ways of failing: a document that is not there, no database in the
// settings and a path without one. Each must answer false with exactly one message, print nothing
// and write nothing to the system database.
TEST_F(TesoreriaImpresion, EveryPrintAnswersFalseAndPrintsNothingWithoutTheDatabaseOrTheDocument) {
    struct Case {
        const char* name;
        TComprobanteClass make;
    };
    const std::vector<Case> classes = {
        {"TRecibo", NewComprobante<TRecibo>},
        {"TOrdenDePago", NewComprobante<TOrdenDePago>},
        {"TCertificadoRetencionIBBA", NewComprobante<TCertificadoRetencionIBBA>},
        {"TCertificadoRetencionGanancias", NewComprobante<TCertificadoRetencionGanancias>},
        {"TMovimientoDeFondos", NewComprobante<TMovimientoDeFondos>},
    };
    db.ForgetStatements();
    // One UUID, R1, in all the tables printed from. When R1 fails further down without a usable
    // database, a missing document is not the reason.
    Fila("COBRANZAS", {{"UUID", "R1"}, {"NUMERO", 1}});
    Fila("PAGOS", {{"UUID", "R1"}, {"NUMERO", 1}, {"RESPONSABLE", "P1"}});
    Fila("FONDOS_MOVIMIENTOS", {{"UUID", "R1"}, {"NUMERO", 1}});
    // a withholding that is not active is not found by its certificate
    Fila("PAGOS_RETENCIONES", {{"UUID", "R1"}, {"PAGO", "R1"}, {"ESTADO", "P"}});
    for (const Case& c : classes) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TComprobante> v = c.make(1);
        TesSinVista(*v);
        TesUbicarVariables(*v);
        const std::vector<std::pair<QString, QString>> attempts = {
            {QStringLiteral("R9"), QStringLiteral("No existe el comprobante.")},
            // a value, never SQL: it would find every document if pasted into the statement
            {QStringLiteral("R9' OR '1'='1"), QStringLiteral("No existe el comprobante.")},
        };
        for (const auto& [uuid, error] : attempts) {
            shell.Clear();
            EXPECT_FALSE(v->Print(uuid));
            EXPECT_EQ(shell.Errors(), QStringList{error});
        }
        // R1 exists here but in state P, and for a certificate that is the same as not existing,
        // down to the message.
        if (QString::fromLatin1(c.name).startsWith(QLatin1String("TCertificado"))) {
            shell.Clear();
            EXPECT_FALSE(v->Print(QStringLiteral("R1")));
            EXPECT_EQ(shell.Errors(), QStringList{"No existe el comprobante."});
        }
        Configurar(false);
        shell.Clear();
        EXPECT_FALSE(v->Print(QStringLiteral("R1")));
        EXPECT_EQ(shell.Errors(), QStringList{"No está configurada la base comercial (COMERCIALDB)."});
        // a path where there is no database: the engine's reason, in the data layer's box
        db.WriteSettings({QStringLiteral("COMERCIALDB=") + db.Folder() + QStringLiteral("/NO_EXISTE/COMERCIAL.FDB")});
        shell.Clear();
        EXPECT_FALSE(v->Print(QStringLiteral("R1")));
        ASSERT_EQ(shell.Errors().size(), 1);
        EXPECT_TRUE(shell.Errors()[0].contains("NO_EXISTE")) << shell.Errors()[0].toStdString();
        // Puts the good settings back for the next class, whose first attempts need a database
        // that opens.
        Configurar();
        EXPECT_TRUE(spooler.documents.empty());
    }
    // the system's own database was only read for the layouts
    EXPECT_EQ(db.Writes(), QStringList());
}

// One receipt object prints twice. The second page must carry nothing of the first document,
// neither the number nor the value row, so what the object reads for a document is replaced by the
// next print.
TEST_F(TesoreriaImpresion, ASecondPrintShowsOnlyTheSecondDocument) {
    Fila("COBRANZAS", {{"UUID", "R1"}, {"NUMERO", 1}, {"TOTAL_COBRADO", 10.0}});
    Fila("COBRANZAS", {{"UUID", "R2"}, {"NUMERO", 2}, {"TOTAL_COBRADO", 20.0}});
    Fila("COBRANZAS_EFECTIVO",
         {{"UUID", "E1"}, {"COBRANZA", "R1"}, {"DESCRIPCION", "uno"}, {"IMPORTE", 10.0}, {"ESTADO", "A"}});
    Fila("COBRANZAS_EFECTIVO",
         {{"UUID", "E2"}, {"COBRANZA", "R2"}, {"DESCRIPCION", "dos"}, {"IMPORTE", 20.0}, {"ESTADO", "A"}});
    TRecibo recibo(1);
    TesSinVista(recibo);
    TComprobanteItem* numero = recibo.FindItem(QStringLiteral("NUMERO"));
    numero->SetPropertyValue(QStringLiteral("X"), Whole(1));
    numero->SetPropertyValue(QStringLiteral("Y"), Whole(1));
    numero->Visible = true;
    TesBanda(recibo, "DETALLE_VALORES", 0, 3, 0);
    TesColumna(recibo, "VAL_DETALLE", 0, 10);
    ASSERT_TRUE(recibo.Print(QStringLiteral("R1")));
    EXPECT_EQ(PageWrites(), QStringList({"1,1,:0000-00000001", "1,4,:uno"}));
    ASSERT_TRUE(recibo.Print(QStringLiteral("R2")));
    EXPECT_EQ(PageWrites(), QStringList({"1,1,:0000-00000002", "1,4,:dos"}));
    // One page and two documents: printing starts the page model anew, and the spooler collects.
    EXPECT_EQ(ComprobantePrinter().Paginas(), 1);
    EXPECT_EQ(spooler.documents.size(), 2u);
}

// The three payments differ in their applied documents: OP1 has two active and a deleted one, OP2
// only a pending one and OP3 just one. The memo lists the active ones, one per line, so OP2 leaves
// it unwritten.
TEST_F(TesoreriaImpresion, TheWithholdingCertificatesPrintTheWithholdingThePaymentAndItsDocuments) {
    Fila("PAGOS", {{"UUID", "OP1"}, {"NUMERO", 15}, {"RESPONSABLE", "P1"}});
    Fila("PAGOS", {{"UUID", "OP2"}, {"NUMERO", 16}, {"RESPONSABLE", "P2"}});
    Fila("PAGOS", {{"UUID", "OP3"}, {"NUMERO", 17}, {"RESPONSABLE", "P2"}});
    Fila("PAGOS_APLICADO", {{"PAGO", "OP1"}, {"DESCRIPCION", "FC 0001-00000001"}, {"ESTADO", "A"}});
    Fila("PAGOS_APLICADO", {{"PAGO", "OP1"}, {"DESCRIPCION", "FC 0001-00000002"}, {"ESTADO", "A"}});
    Fila("PAGOS_APLICADO", {{"PAGO", "OP1"}, {"DESCRIPCION", "anulada"}, {"ESTADO", "D"}});
    Fila("PAGOS_APLICADO", {{"PAGO", "OP3"}, {"DESCRIPCION", "FC 0009-00000009"}, {"ESTADO", "A"}});
    // A pending document does not count for the certificate, though the payment order prints it.
    Fila("PAGOS_APLICADO", {{"PAGO", "OP2"}, {"DESCRIPCION", "pendiente"}, {"ESTADO", "P"}});
    // uuid[1] is a character, so C2 goes to OP2. The three withholdings are equal otherwise, which
    // lets the cases share the comunes table. The amount is 3,5 % of 100000.
    for (const char* uuid : {"C1", "C2", "C3"})
        Fila("PAGOS_RETENCIONES", {{"UUID", uuid},
                                   {"PAGO", QStringLiteral("OP%1").arg(uuid[1])},
                                   {"DESCRIPCION", "IIBB"},
                                   {"FECHA_CERTIFICADO", TesDato::Fecha(2024, 3, 10)},
                                   {"NUMERO_CERTIFICADO", 77},
                                   {"BASE", 100000.0},
                                   {"ALICUOTA", 3.5},
                                   {"IMPORTE", 3500.0},
                                   {"ESTADO", "A"}});

    struct Case {
        const char* name;
        TComprobanteClass make;
        const char* uuid;
        std::vector<std::pair<const char*, QString>> variables;
        QStringList observaciones;  // the memo's lines from line 70
    };
    const std::vector<std::pair<const char*, QString>> comunes = {
        {"FECHA", "10/03/2024"},
        {"NUMERO_CERTIFICADO", "0000-00000077"},
        {"BASE", TesDerecha(12, "100.000,00")},
        {"ALICUOTA", " 3,50%"},  // the stored rate, a percentage already
        {"TOTAL_RETENIDO", TesDerecha(12, "3.500,00")},
        {"TOTAL_LETRAS", "TRES MIL QUINIENTOS"},
    };
    // Person figures come in other shapes than on the receipt: the number 1234 has its thousands
    // point here and none there.
    const std::vector<Case> cases = {
        {"IIBB",
         NewComprobante<TCertificadoRetencionIBBA>,
         "C1",
         {{"NUMERO_PAGO", "0000-00000015"},
          {"PERSONA_NUMERO", "1.234"},
          {"PERSONA_LOCALIDAD", "Lanús Oeste"},  // the city's name
          {"PERSONA_PROVINCIA", "Buenos Aires"},
          {"PERSONA_RESPIVA", "Inscripto"},
          {"PERSONA_IB_PERCIBIR", "SI"},
          {"PERSONA_IB_RETENER", "NO"},  // "t" is not "T"
          {"PERSONA_IB_COEFICIENTE", "  1,50"},
          {"PERSONA_ENTREGA", "*/- Transporte Propio"}},
         {"70:FC 0001-00000001", "71:FC 0001-00000002"}},
        {"Ganancias",
         NewComprobante<TCertificadoRetencionGanancias>,
         "C1",
         {{"NUMERO_PAGO", "0000-00000015"}, {"REGIMEN", "SERVICIOS"}, {"PERSONA_IB_RETENER", "NO"}},
         {"70:FC 0001-00000001", "71:FC 0001-00000002"}},
        {"Ganancias, no active document",
         NewComprobante<TCertificadoRetencionGanancias>,
         "C2",
         {{"NUMERO_PAGO", "0000-00000016"},
          {"REGIMEN", ""},
          {"PERSONA_LOCALIDAD", ""},
          {"PERSONA_IB_PERCIBIR", "NO"},
          {"PERSONA_IB_RETENER", "SI"},
          {"PERSONA_ENTREGA", ""}},
         {}},
        {"IIBB, one document",
         NewComprobante<TCertificadoRetencionIBBA>,
         "C3",
         {{"NUMERO_PAGO", "0000-00000017"}},
         {"70:FC 0009-00000009"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TComprobante> v = c.make(1);
        TesSinVista(*v);
        const std::map<QString, int> line = TesUbicarVariables(*v);
        TesMemo(*v, "PERSONA_OBSERVACIONES", 40, 60, 1, 1);
        TesMemo(*v, "OBSERVACIONES", 1, 71, 70, 74);
        ASSERT_TRUE(v->Print(QString::fromLatin1(c.uuid)));
        const auto cells = TesCeldas();
        auto expected = comunes;
        expected.insert(expected.end(), c.variables.begin(), c.variables.end());
        for (const auto& [key, text] : expected) {
            SCOPED_TRACE(key);
            ASSERT_TRUE(line.count(QString::fromLatin1(key)));
            EXPECT_EQ(cells.at({line.at(QString::fromLatin1(key)), 1}), text);
        }
        QStringList memo;
        for (const auto& [at, text] : cells)
            if (at.first >= 70) memo << QStringLiteral("%1:%2").arg(at.first).arg(text);
        // no trailing line break: nothing below the last document
        EXPECT_EQ(memo, c.observaciones);
    }
}

// Prints one certificate again and again while the person's purchase concept changes in the
// database, which also shows that the person is read anew for each print.
TEST_F(TesoreriaImpresion, TheIncomeTaxRegimeComesFromThePurchaseConceptWithBlanksTrimmed) {
    Fila("PAGOS", {{"UUID", "OP1"}, {"NUMERO", 1}, {"RESPONSABLE", "P1"}});
    Fila("PAGOS_RETENCIONES", {{"UUID", "C1"}, {"PAGO", "OP1"}, {"ESTADO", "A"}});
    // The concept must match to the letter once trimmed: servicio in small letters gives no
    // regime, nor does ALQUILERES, which is the printed text and not the stored code. Null gives
    // none either.
    const std::vector<std::pair<TesDato, QString>> cases = {
        {"MATERIA_PRIMA", "ENAJENACION DE BIENES MUEBLES"},
        {"BIEN_USO", "ENAJENACION DE BIENES DE USO"},
        {"  SERVICIO  ", "SERVICIOS"},
        {"ALQUILER", "ALQUILERES"},
        {"servicio", ""},
        {"ALQUILERES", ""},
        {TesDato::Nulo(), ""},
    };
    TCertificadoRetencionGanancias certificado(1);
    TesSinVista(certificado);
    TComprobanteItem* regimen = certificado.FindItem(QStringLiteral("REGIMEN"));
    regimen->SetPropertyValue(QStringLiteral("X"), Whole(1));
    regimen->SetPropertyValue(QStringLiteral("Y"), Whole(1));
    regimen->Visible = true;
    for (const auto& [concepto, texto] : cases) {
        SCOPED_TRACE(texto.toStdString());
        // Bound and not pasted in, so that the null case goes the same way as the texts.
        comercial->Exec(QStringLiteral("UPDATE PERSONAS SET CONCEPTO_DE_COMPRA = ? WHERE UUID = 'P1'"),
                        {concepto.value});
        ASSERT_TRUE(certificado.Print(QStringLiteral("C1")));
        // Without a regime the variable is still written, as an empty text.
        EXPECT_EQ(PageWrites(), QStringList{"1,1,:" + texto});
    }
}

// The movement reads its debit from the collection tables and its credit from the payment tables,
// with its own UUID in their COBRANZA and PAGO columns.
TEST_F(TesoreriaImpresion, TheFundsMovementPrintsItsHeaderItsDebitAndItsCredit) {
    // Two dates a day apart, so the FECHA_ALTA and FECHA_CONT variables cannot be mixed up
    // unnoticed.
    Fila("FONDOS_MOVIMIENTOS", {{"UUID", "FM1"},
                                {"NUMERO", 9},
                                {"FECHA_HORA", TesDato::FechaHora(2024, 3, 1, 8, 0)},
                                {"FECHA_CONTABLE", TesDato::Fecha(2024, 3, 2)},
                                {"IMPORTE", 2500.0},
                                {"TITULO", "Depósito"},
                                {"OBSERVACIONES", "Primera\r\nSegunda"}});
    Fila("COBRANZAS_EFECTIVO",
         {{"UUID", "E1"}, {"COBRANZA", "FM1"}, {"DESCRIPCION", "Caja"}, {"IMPORTE", 1000.0}, {"ESTADO", "A"}});
    Fila("COBRANZAS_CONCEPTO",
         {{"UUID", "K1"}, {"COBRANZA", "FM1"}, {"DESCRIPCION", "Aporte"}, {"IMPORTE", 1500.0}, {"ESTADO", "A"}});
    Fila("COBRANZAS_CONCEPTO",
         {{"UUID", "K2"}, {"COBRANZA", "FM1"}, {"DESCRIPCION", "borrado"}, {"IMPORTE", 1.0}, {"ESTADO", "D"}});
    Fila("PAGOS_CONCEPTO", {{"PAGO", "FM1"},
                            {"DESCRIPCION", "Gasto"},
                            {"FECHA_HORA_PAGO", TesDato::FechaHora(2024, 3, 3, 9, 0)},
                            {"IMPORTE", 300.0},
                            {"ESTADO", "A"}});
    // Pending, and left out like a deleted one.
    Fila("PAGOS_CONCEPTO", {{"PAGO", "FM1"}, {"DESCRIPCION", "pendiente"}, {"IMPORTE", 1.0}, {"ESTADO", "P"}});
    Fila("PAGOS_CHEQUES", {{"PAGO", "FM1"}, {"DESCRIPCION", "Cheque 5"}, {"IMPORTE", 200.0}, {"ESTADO", "A"}});

    TMovimientoDeFondos movimiento(1);
    TesSinVista(movimiento);
    const std::map<QString, int> line = TesUbicarVariables(movimiento);
    TesMemo(movimiento, "OBSERVACIONES", 40, 60, 1, 5);
    TesBanda(movimiento, "DETALLE_DEBE", 0, 30, 0);
    TesColumna(movimiento, "VAL_CONCEPTO_D", 0, 10);
    TesColumna(movimiento, "VAL_DETALLE_D", 1, 10);
    TesColumna(movimiento, "VAL_IMPORTE_D", 2, 10);
    TesBanda(movimiento, "DETALLE_HABER", 0, 40, 0);
    TesColumna(movimiento, "VAL_CONCEPTO_H", 0, 10);
    TesColumna(movimiento, "VAL_DETALLE_H", 1, 10);
    TesColumna(movimiento, "VAL_VENCIMIENTO_H", 2, 10);
    TesColumna(movimiento, "VAL_IMPORTE_H", 3, 10);
    ASSERT_TRUE(movimiento.Print(QStringLiteral("FM1")));
    EXPECT_EQ(ComprobantePrinter().Title(), QStringLiteral("Movimiento de Fondos"));
    const auto cells = TesCeldas();
    const std::vector<std::pair<const char*, QString>> variables = {
        {"FECHA_ALTA", "01/03/2024"},
        {"FECHA_ALTA_DIA", "01"},
        {"FECHA_ALTA_MES", "03"},
        {"FECHA_ALTA_ANIO", "2024"},
        {"FECHA_CONT", "02/03/2024"},
        {"FECHA_CONT_DIA", "02"},
        {"FECHA_CONT_MES", "03"},
        {"FECHA_CONT_ANIO", "2024"},
        {"NUMERO", "0000-00000009"},
        {"IMPORTE", TesDerecha(12, "2.500,00")},
        {"IMPORTE_LETRAS", "DOS MIL QUINIENTOS"},
        {"TITULO", TesDerecha(50, "Depósito")},
    };
    ASSERT_EQ(line.size(), variables.size());
    for (const auto& [key, text] : variables) {
        SCOPED_TRACE(key);
        EXPECT_EQ(cells.at({line.at(QString::fromLatin1(key)), 1}), text);
    }
    QStringList rest;
    for (const auto& [at, text] : cells)
        if (at.second != 1 || at.first > int(variables.size()))
            rest << QStringLiteral("%1,%2:%3").arg(at.first).arg(at.second).arg(text);
    EXPECT_EQ(rest, QStringList({
                        "1,40:Primera",
                        "2,40:Segunda",
                        // the debit: the collection kinds and the movement's concepts, deleted ones left out
                        "31,1:Concepto",
                        "31,11:Aporte",
                        "31,21:  1.500,00",
                        "32,1:Efectivo",
                        "32,11:Caja",
                        "32,21:  1.000,00",
                        // the credit by date, a cheque without a date first and with no date printed
                        "41,1:CHEQUE",
                        "41,11:Cheque 5",
                        "41,21:",
                        "41,31:    200,00",
                        "42,1:CONCEPTO",
                        "42,11:Gasto",
                        "42,21:03/03/2024",
                        "42,31:    300,00",
                    }));

    // bands not shown run no statement: without their tables the movement still prints
    CerrarBaseComercial();
    // Dropping both tables makes a read of either band fail, so the error-free print below shows
    // that no such read took place.
    comercial->Exec(QStringLiteral("DROP TABLE COBRANZAS_CONCEPTO"));
    comercial->Exec(QStringLiteral("DROP TABLE PAGOS_CONCEPTO"));
    movimiento.FindItem(QStringLiteral("DETALLE_DEBE"))->Visible = false;
    movimiento.FindItem(QStringLiteral("DETALLE_HABER"))->Visible = false;
    shell.Clear();
    EXPECT_TRUE(movimiento.Print(QStringLiteral("FM1")));
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    EXPECT_EQ(TesCeldas().at({line.at("NUMERO"), 1}), "0000-00000009");
}

// First half: a layout set on one object is saved and must reach another one made afterwards, down
// to the room of 1 line that sends the 2 imputations to an annex. Second half: the lookup that
// finds a document for a given table, number and letter.
TEST_F(TesoreriaImpresion, ThePaymentOrderPrintsThroughItsStoredLayoutAndTheDesignerFindsItsDocuments) {
    Pago(QStringLiteral("OP1"), 31, 2, 0);
    {
        TOrdenDePago orden(1);
        TesSinVista(orden);
        TComprobanteItem* numero = orden.FindItem(QStringLiteral("NUMERO"));
        numero->SetPropertyValue(QStringLiteral("X"), Whole(5));
        numero->SetPropertyValue(QStringLiteral("Y"), Whole(2));
        numero->Visible = true;
        TesBanda(orden, "DETALLE_IMPUTADO", 4, 10, 1);
        TesColumna(orden, "IMP_CONCEPTO", 0, 20);
        std::vector<TComprobanteDesignRow> rows;
        ASSERT_TRUE(orden.SaveDesign(rows, {}));
    }
    // No item is placed on this one. What it prints where comes from the stored layout.
    TOrdenDePago orden(1);
    ASSERT_TRUE(orden.Loaded);
    ASSERT_TRUE(orden.Print(QStringLiteral("OP1")));
    ASSERT_EQ(ComprobantePrinter().Paginas(), 2);
    // The note goes to the band's first column, 4 + 1 = 5, and on its line Y. On the annex the
    // titles go to column 1 and the rows keep column 5.
    EXPECT_EQ(PageWrites(0), QStringList({"5,2,:0000-00000031", "5,10,:Según detalle incluído en anexo"}));
    EXPECT_EQ(PageWrites(1), QStringList({"1,1,:ANEXO DE ORDEN DE PAGO 0000-00000031", "1,3,:DETALLE DE IMPUTACION",
                                          "5,5,:Imp 01", "5,6,:Imp 02"}));

    // the designer's test print finds a document of each data table
    Fila("COBRANZAS", {{"UUID", "R1"}, {"NUMERO", 8}});
    Fila("FONDOS_MOVIMIENTOS", {{"UUID", "FM1"}, {"NUMERO", 9}});
    Fila("PAGOS_RETENCIONES", {{"UUID", "C1"}, {"PAGO", "OP1"}, {"ESTADO", "A"}});
    // The withholding C1 was stored without a number, and its two certificates are looked up with
    // 0.
    const std::vector<std::tuple<TComprobanteClass, qint64, const char*>> lookups = {
        {NewComprobante<TRecibo>, 8, "R1"},
        {NewComprobante<TOrdenDePago>, 31, "OP1"},
        {NewComprobante<TCertificadoRetencionIBBA>, 0, "C1"},
        {NewComprobante<TCertificadoRetencionGanancias>, 0, "C1"},
        {NewComprobante<TMovimientoDeFondos>, 9, "FM1"},
    };
    for (const auto& [make, number, uuid] : lookups) {
        const std::unique_ptr<TComprobante> v = make(1);
        SCOPED_TRACE(v->ReceiptKind.toStdString());
        const TDocumentoComercial found = PrimerDocumentoComercial(v->TableName, number, v->Letter);
        EXPECT_EQ(found.estado, TDocumentoComercial::Encontrado) << found.error.toStdString();
        EXPECT_EQ(found.uuid, QString::fromLatin1(uuid));
    }
}

// A certificate is more lenient than the payment order: there a failed count stops the print, here
// the failed read of the documents is reported and the withholding is printed all the same.
TEST_F(TesoreriaImpresion, ACertificateWhoseDocumentsCannotBeReadIsReportedAndStillPrintsItsWithholding) {
    Fila("PAGOS", {{"UUID", "OP1"}, {"NUMERO", 1}, {"RESPONSABLE", "P1"}});
    Fila("PAGOS_RETENCIONES", {{"UUID", "C1"}, {"PAGO", "OP1"}, {"IMPORTE", 12.0}, {"ESTADO", "A"}});
    // Only the list of documents is lost with this table; the withholding, the payment and the
    // person stay readable.
    comercial->Exec(QStringLiteral("DROP TABLE PAGOS_APLICADO"));
    TCertificadoRetencionIBBA certificado(1);
    TesSinVista(certificado);
    TComprobanteItem* retenido = certificado.FindItem(QStringLiteral("TOTAL_RETENIDO"));
    retenido->SetPropertyValue(QStringLiteral("X"), Whole(1));
    retenido->SetPropertyValue(QStringLiteral("Y"), Whole(1));
    retenido->Visible = true;
    TesMemo(certificado, "OBSERVACIONES", 1, 71, 3, 7);
    EXPECT_TRUE(certificado.Print(QStringLiteral("C1")));
    ASSERT_EQ(shell.Errors().size(), 1);
    EXPECT_TRUE(shell.Errors()[0].contains("PAGOS_APLICADO")) << shell.Errors()[0].toStdString();
    // The memo is shown but empty, so the amount is the one thing on the page.
    EXPECT_EQ(PageWrites(), QStringList{"1,1,:       12,00"});
    EXPECT_EQ(spooler.documents.size(), 1u);
}
