// Invoices A printed from the commercial database into the shared job's page model (each
// print reads its header, delivery notes, taxes, due dates and items and writes every
// variable and three bands) against the floor of the same prepared selects run on a raw
// attachment, every row's fields converted to text and dropped. 200 invoices of 30 items,
// medians of five alternating rounds of this thread's processor time.
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "BenchSmoke.h"
#include "Framework/Data/FbValues.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Print/RawSpooler.h"
#include "VoucherPrintBench.h"
#include "Vouchers/Commercial/BaseComercial.h"
#include "Vouchers/Commercial/BaseComercialPrueba.h"
#include "Vouchers/Commercial/Factura.h"
#include "Vouchers/NumerosComprobante.h"

using namespace tarvelo;
using namespace tarvelo::bench;
using tarvelo::test::TBaseComercialPrueba;

namespace {

// The printer's bytes dropped as they come.
class TNullSpooler : public IRawSpooler {
public:
    // Each call hands the caller a new document that accepts everything. The failure argument is
    // left untouched because this spooler does not refuse a job.
    std::unique_ptr<IRawDocument> StartDocument(const QString&, const QString&, TSpoolerFailure*) override {
        return std::make_unique<TNull>();
    }
    std::unique_ptr<IRawDocument> StartJob(const QString& p, const QString& n, const TDocumentOptions&,
                                           TSpoolerFailure* f) override {
        return StartDocument(p, n, f);
    }

private:
    class TNull : public IRawDocument {
    public:
        // Reporting success for every block makes the print run to its end, so its whole cost is
        // measured without a printer's time in it.
        bool Write(const char*, qint64) override { return true; }
        bool Finish() override { return true; }
        void Cancel() override {}
    };
};

TFbValue Text(const QString& t) { return TFbValue::FromText(t); }
TFbValue Number(double d) { return TFbValue::FromDouble(d); }
// Built by hand so that the value is typed as a date without time, with the day number in number.
TFbValue Date(int year, int month, int day) {
    TFbValue v;
    v.type = TFbValue::Date;
    v.number = EncodeDate(year, month, day);
    return v;
}

// Writes the sample database: one set of shared master rows, then the invoices with 5 taxes, 2 due
// dates and the given number of items each. All the invoices point to the same client,
// establishment, seller, terms and price list, and selectAll in main depends on that.
void Fill(TBaseComercialPrueba& c, int invoices, int items) {
    c.TablasDeVentas();
    c.Fila("PROVINCIAS", {{"UUID", "P"}, {"DESCRIPCION", "Buenos Aires"}});
    c.Fila("CIUDADES", {{"UUID", "C"}, {"PROVINCIA", "P"}});
    // The three people differ only in UUID and CODIGO. The invoices use CLI as client and VEN as
    // seller, and the establishment names TRA as its transport.
    for (const char* p : {"CLI", "TRA", "VEN"})
        c.Fila("PERSONAS", {{"UUID", p},
                            {"NUMERO", 1},
                            {"CODIGO", p},
                            {"NOMBRE_DE_FANTASIA", "Nombre de fantasía"},
                            {"RAZON_SOCIAL", "Razón social SRL"},
                            {"DIRECCION", "Calle 123"},
                            {"LOCALIDAD", "Localidad"},
                            {"CIUDAD", "C"},
                            {"CONDICION_DE_IVA", "I"},
                            {"CUIT", "30-71234567-8"},
                            {"OBSERVACIONES", "Observaciones de la persona"},
                            {"ENTREGA", "P"}});
    c.Fila("CLIENTES_ESTABLECIMIENTOS", {{"UUID", "EST"}, {"CODIGO", "E1"}, {"CIUDAD", "C"}, {"TRANSPORTE", "TRA"}});
    c.Fila("CONDICIONES_DE_VENTA", {{"UUID", "CV"}, {"DESCRIPCION", "Contado"}});
    c.Fila("PRECIOS_LISTAS", {{"UUID", "PL"}, {"DESCRIPCION", "Mayorista"}});
    c.Fila("UNIDADES_DE_MEDIDA", {{"UUID", "UN"}, {"CODIGO", "UN"}});
    // Rows are gathered first and handed over table by table at the end. The values in each row
    // must follow the column list given to Filas for that table.
    std::vector<std::vector<TFbValue>> cabeceras, articulos, facturas, impuestos, vencimientos, lineas;
    for (int a = 0; a < items; ++a) {
        const QString n = QString::number(a);
        // Each article is a header row and an item row that points to it: AI3 belongs to AC3. The
        // invoice lines refer to the item.
        cabeceras.push_back({Text("AC" + n), Text("ART" + n), Text("Artículo " + n), Text("UN")});
        articulos.push_back(
            {Text("AI" + n), Text("77900" + n), Text("Artículo de prueba número " + n), Text("AC" + n)});
    }
    for (int f = 0; f < invoices; ++f) {
        const QString u = QStringLiteral("F%1").arg(f);
        facturas.push_back({Text(u), Text("A"), Number(1000 + f), Text("CLI"), Text("EST"), Text("VEN"), Text("CV"),
                            Text("PL"), Text("I"), Number(12345.67), Number(10), Number(1234.57), Number(11111.1),
                            Number(11111.1), Number(2333.33), Number(13444.43), Text("Observaciones de la factura"),
                            Text("A")});
        for (int t = 0; t < 5; ++t)
            impuestos.push_back(
                {Text(u), Number(1000 + t), Number(21), Number(210), Text("IVA"), Text("A"), Number(t)});
        for (int v = 0; v < 2; ++v)
            vencimientos.push_back({Text(u), Text("Cuota"), Date(2026, 4 + v, 10), Number(6722.21), Text("A")});
        // Line i = 9 has quantity 1 + 9 % 7 = 3 and price 21.5. The last value is the line's order
        // within the invoice.
        for (int i = 0; i < items; ++i)
            lineas.push_back({Text(u + "I" + QString::number(i)), Text(u), Text("AI" + QString::number(i)),
                              Number(1 + i % 7), Number(12.5 + i), Number(21), Text("A"), Number(i)});
    }
    c.Filas("ARTICULOS_CABECERAS", {"UUID", "CODIGO", "DESCRIPCION", "UNIDAD_DE_MEDIDA"}, cabeceras);
    c.Filas("ARTICULOS_ITEMS", {"UUID", "CODIGO_BARRAS", "DESCRIPCION", "ARTICULO_CAB"}, articulos);
    c.Filas("FACTURA_DE_VENTA",
            {"UUID", "TIPO", "NUMERO", "CLIENTE", "ESTABLECIMIENTO", "VENDEDOR", "CONDICION_DE_VENTA",
             "LISTA_DE_PRECIOS", "CONDICION_DE_IVA", "IMPORTE_BRUTO", "DESCUENTO", "IMPORTE_DESCUENTO", "IMPORTE_NETO",
             "IMPORTE_GRAVADO", "IMPORTE_IVA", "IMPORTE_TOTAL", "OBSERVACIONES", "ESTADO"},
            facturas);
    c.Filas("FACTURA_DE_VENTA_IMPUESTO",
            {"FACTURA_DE_VENTA", "BASE", "ALICUOTA", "IMPORTE", "IMPUESTO", "ESTADO", "ORDEN"}, impuestos);
    c.Filas("FACTURA_DE_VENTA_VENCIM", {"FACTURA_DE_VENTA", "DESCRIPCION", "FECHA", "IMPORTE", "ESTADO"}, vencimientos);
    c.Filas("factura_de_venta_item",
            {"uuid", "factura_de_venta", "articulo", "cantidad", "precio", "alicuota_iva", "estado", "orden"}, lineas);
}

// Every variable on a line of its own, the three bands below them with all their columns;
// every number as wide as the designer makes one placed anew.
void Layout(TFacturaA& v) {
    // Builds the design in memory: each variable gets a row of its own and the bands are placed
    // afterwards.
    v.Loaded = true;
    v.SetLines(255);
    v.SetColumns(136);
    // Nobody is there to answer a dialog while the benchmark runs.
    v.ShowDialog = false;
    v.PrintMode = QStringLiteral("Rapido");
    v.Copies = 1;
    int row = 1;
    for (int i = 0; i < v.ItemCount(); ++i) {
        TComprobanteItem* item = v.GetItem(i);
        if (item->Kind() == tiVariable) {
            item->SetPropertyValue(QStringLiteral("X"), TValue(qint64(1)));
            item->SetPropertyValue(QStringLiteral("Y"), TValue(qint64(row++)));
        } else if (item->Kind() == tiVariableMemo) {
            item->SetPropertyValue(QStringLiteral("X1"), TValue(qint64(1)));
            item->SetPropertyValue(QStringLiteral("X2"), TValue(qint64(61)));
            item->SetPropertyValue(QStringLiteral("Y1"), TValue(qint64(row)));
            // A memo spans columns 1 to 61 on a single row. The increment belongs in this last use
            // of row, so that Y1 and Y2 are equal and the next variable starts one row lower.
            item->SetPropertyValue(QStringLiteral("Y2"), TValue(qint64(row++)));
        }
        AnchoAlColocar(*item);
        item->Visible = true;
    }
    // These pair by position with the bands in the loop below: taxes at 150, due dates at 160,
    // items at 170. At one line for each record, 5 taxes and 2 due dates fit before the next band
    // and 30 items end at row 199 of 255. The variables have to end above row 150.
    const int y[] = {150, 160, 170};
    int b = 0;
    for (const QString& band : {kBandaImpuestos, kBandaVencimientos, kBandaItems}) {
        TComprobanteItem* item = v.FindItem(band);
        item->SetPropertyValue(QStringLiteral("X"), TValue(qint64(1)));
        item->SetPropertyValue(QStringLiteral("Y"), TValue(qint64(y[b++])));
    }
    // Only the items band gets this property; the other two stay as they were made.
    v.FindItem(kBandaItems)->SetPropertyValue(kPropiedadDetallada, TValue(qint64(1)));
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    UseNoPrinterQueues();
    TNullSpooler spooler;
    // The spooler is a local object used by every print below, so it is unset before main returns.
    SetRawSpooler(&spooler);
    const bool smoke = IsSmoke(argc, argv);
    const int invoices = smoke ? 5 : 200;
    const int items = 30;

    QTemporaryDir dir;
    auto comercial = std::make_unique<TBaseComercialPrueba>(dir.path());
    Fill(*comercial, invoices, items);
    // The filling connection is released before the same file becomes the default commercial
    // database that the prints read.
    comercial->Detach();
    SetBaseComercialPorDefecto(comercial->Path());

    TFacturaA factura(1);
    Layout(factura);
    // the statements one print runs, and their values but the document's
    std::vector<std::pair<QString, std::vector<TFbValue>>> statements;
    // The observer records each statement and its parameters during one print, so the floor runs
    // the queries the print really makes and follows them if they change.
    SetObservadorSentencias(
        [&](const QString& sql, const std::vector<TFbValue>& params) { statements.emplace_back(sql, params); });
    // The key F0 matters beyond this call: selectAll recognises the document's parameter in the
    // recorded values by that text.
    if (!factura.Print(QStringLiteral("F0"))) {
        std::fprintf(stderr, "the invoice did not print\n");
        return 1;
    }
    // Removed before the timed rounds, which would otherwise pay for the recording and keep adding
    // to statements.
    SetObservadorSentencias({});
    const size_t writes = ComprobantePrinter().Pages().front().Writes.size();

    TFbConnectionParams params;
    params.database = comercial->Path();
    params.user = QStringLiteral("SYSDBA");
    // A separate attachment to the same database, so the floor shares no statement or transaction
    // with the print.
    std::unique_ptr<TFbAttachment> raw = TFbAttachment::Attach(params);
    std::vector<std::unique_ptr<TFbStatement>> prepared;
    {
        TFbTransaction tx(*raw, TFbAccess::ReadOnly);
        tx.Start();
        for (const auto& s : statements) {
            prepared.push_back(std::make_unique<TFbStatement>(*raw));
            // Prepared once, outside the measured time, and executed again in the later
            // transactions of this attachment.
            prepared.back()->Prepare(tx, s.first);
        }
        tx.Commit();
    }
    qint64 fields = 0;
    const auto selectAll = [&](const QString& uuid) {
        TFbTransaction tx(*raw, TFbAccess::ReadOnly);
        tx.Start();
        for (size_t s = 0; s < statements.size(); ++s) {
            // Works on a copy of the recorded values, so that F0 is still there to be replaced for
            // the next invoice.
            std::vector<TFbValue> values = statements[s].second;
            for (TFbValue& v : values)
                if (v.type == TFbValue::Text && v.text == QLatin1String("F0")) v.text = uuid;
            prepared[s]->Execute(tx, values, [&](TFbRow& row) {
                // Converts every field to text, as a print would need it, and drops the result.
                // The count of non-empty ones keeps the conversions in use and decides the exit
                // code.
                for (const TFbValue& v : row) fields += FbValueAsString(&v).size() > 0 ? 1 : 0;
            });
        }
        tx.Commit();
    };
    std::vector<QString> uuids;
    for (int f = 0; f < invoices; ++f) uuids.push_back(QStringLiteral("F%1").arg(f));

    std::vector<double> printMs, selectMs;
    // Floor and print take turns within each round, so a slow stretch of the machine tends to
    // affect both.
    for (int round = 0; round < (smoke ? 1 : 5); ++round) {
        double start = ThreadCpuMs();
        for (const QString& u : uuids) selectAll(u);
        selectMs.push_back(ThreadCpuMs() - start);
        start = ThreadCpuMs();
        for (const QString& u : uuids)
            if (!factura.Print(u)) return 1;
        // One figure per round, covering all the invoices.
        printMs.push_back(ThreadCpuMs() - start);
    }
    // Statements are freed while their attachment is still open, and the spooler is unset while
    // the object still exists.
    for (auto& p : prepared) p->Free();
    raw->Detach();
    CerrarBaseComercial();
    SetRawSpooler(nullptr);
    // With five rounds the median ignores a stray one: 90, 95, 98, 100 and 300 give 98.
    const double printMedian = Median(printMs), selectMedian = Median(selectMs);
    std::printf("invoices: %d\n", invoices);
    std::printf("items per invoice: %d\n", items);
    std::printf("statements per invoice: %d\n", int(statements.size()));
    std::printf("cells per invoice: %d\n", int(writes));
    // A median of 400 ms for 200 invoices prints as 2.000.
    std::printf("invoice print per invoice ms: %.3f\n", printMedian / invoices);
    std::printf("raw selects per invoice ms: %.3f\n", selectMedian / invoices);
    std::printf("invoice print vs raw select ratio: %.3f\n", printMedian / selectMedian);
    // If the raw selects returned no text at all, the ratio would compare the print with nothing,
    // so the run counts as failed.
    return fields > 0 ? 0 : 1;
}
