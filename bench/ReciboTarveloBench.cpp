// A payroll run of 500 slips of 25 lines each printed through a stored pay-slip layout
// into the shared job's page model (the voucher made as the print action makes it, its
// layout read, the slips and lines queried, formatted and written, annex pages included),
// against the floor of the same pages written straight to the job from cells already in
// memory. Medians of three alternating rounds of wall time (the database engine works on
// its own threads). Prints "run print vs page model ratio" (goal: at most 2), and for
// scale the raw selects of the same rows and the ratio they leave a print at best.
// --smoke: 20 slips.
#include <QCoreApplication>
#include <QElapsedTimer>

#include "DocumentosBench.h"
#include "Platform/Base/HeapPages.h"
#include "VoucherPrintBench.h"
#include "Vouchers/ComprobantesDisenio.h"
#include "Vouchers/ReciboTarvelo.h"
#include "Vouchers/ReciboTarveloDatos.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

// Every variable of the catalogue placed (the company's name bold, two columns), the
// remarks, the band at row 30 with its five columns, a box and a title.
void GuardarDisenio() {
    TReciboTarvelo voucher(1);
    int n = 0;
    for (int i = 0; i < voucher.ItemCount(); ++i) {
        TComprobanteItem* item = voucher.GetItem(i);
        if (item->Kind() != tiVariable) continue;
        item->SetPropertyValue(QStringLiteral("X"), TValue(qint64(2 + (n % 2) * 60)));
        item->SetPropertyValue(QStringLiteral("Y"), TValue(qint64(3 + n / 2)));
        if (item->Key() == QLatin1String("EMPRESA_NOMBRE"))
            item->SetPropertyValue(QStringLiteral("FONT"), TValue(QStringLiteral("N")));
        // the net in words whole: a print never cuts it
        if (item->Key() == QLatin1String("TOT_LETRAS"))
            item->SetPropertyValue(QStringLiteral("W"), TValue(qint64(120)));
        item->Visible = true;
        ++n;
    }
    TComprobanteItem* memo = voucher.FindItem(QStringLiteral("OBSERVACIONES"));
    for (auto [name, value] : {std::pair{"X1", 80}, {"X2", 120}, {"Y1", 20}, {"Y2", 24}})
        memo->SetPropertyValue(QString::fromLatin1(name), TValue(qint64(value)));
    memo->Visible = true;
    TComprobanteItem* band = voucher.FindItem(QStringLiteral("CONCEPTOS"));
    band->SetPropertyValue(QStringLiteral("X"), TValue(qint64(1)));
    band->SetPropertyValue(QStringLiteral("Y"), TValue(qint64(30)));
    band->Visible = true;
    int position = 0;
    for (const char* key : {"COL_CODIGO", "COL_CONCEPTOS", "COL_CANTIDAD", "COL_HABERES", "COL_DEDUCCIONES"}) {
        TComprobanteItem* column = voucher.FindItem(QString::fromLatin1(key));
        column->SetPropertyValue(QStringLiteral("I"), TValue(qint64(position++)));
        column->SetPropertyValue(QStringLiteral("S"), TValue(qint64(1)));
        column->Visible = true;
    }
    TComprobanteItem* box = voucher.AddItem(tiBox, QStringLiteral("MARCO"), TAlignment::Left, 0, QString());
    for (auto [name, value] : {std::pair{"X1", 1}, {"X2", 130}, {"Y1", 1}, {"Y2", 60}})
        box->SetPropertyValue(QString::fromLatin1(name), TValue(qint64(value)));
    box->Visible = true;
    TComprobanteItem* title = voucher.AddItem(tiText, QStringLiteral("TITULO"), TAlignment::Center, 40, QString());
    title->SetPropertyValue(QStringLiteral("X"), TValue(qint64(40)));
    title->SetPropertyValue(QStringLiteral("Y"), TValue(qint64(1)));
    title->SetPropertyValue(QStringLiteral("TEXT"), TValue(QStringLiteral("RECIBO DE HABERES")));
    title->Visible = true;
    voucher.ShowDialog = false;
    voucher.PrintMode = QStringLiteral("Rapido");
    voucher.Copies = 1;
    voucher.SetLines(66);
    voucher.SetColumns(136);
    std::vector<TComprobanteDesignRow> rows;
    if (!voucher.SaveDesign(rows, {})) std::exit(Fail(1));
}

// For scale only: the selects the print runs, fetched raw (its lines' contributions are
// left out after the read, by their concept).
const QString kCabecerasSql = QStringLiteral(
    "SELECT E.NOMBRE, E.DIRECCION, E.POSTAL, C.NOMBRE, E.CUIT, P.NOMBRE, P.LEGAJO, P.CUIL, CLF.DESCRIPCION, S.NOMBRE, "
    "ET.DESCRIPCION, P.FECHA_INGRESO, P.SUELDO_BASICO, L.TIPO, L.PERIODO_MES, L.PERIODO_ANO, "
    "L.PERIODO_ULTIMO_APORTE_MES, L.PERIODO_ULTIMO_APORTE_ANO, L.FECHA_ULTIMO_DEPOSITO, B.DESCRIPCION, L.FECHA_PAGO, "
    "LR.HABERES, LR.ASIGNACIONES, LR.DESCUENTOS, LR.A_PERCIBIR, BECB.DESCRIPCION, ECB.NUMERO_CUENTA, LR.UUID, "
    "LR.OBSERVACIONES FROM LIQ_RECIBOS LR JOIN EMPLEADOS P ON LR.PERSONAL = P.UUID JOIN LIQUIDACIONES L ON "
    "LR.LIQUIDACION = L.UUID JOIN EMPRESAS E ON L.EMPRESA = E.UUID LEFT JOIN CIUDADES C ON E.CIUDAD = C.UUID LEFT "
    "JOIN BANCOS B ON L.BANCO = B.UUID LEFT JOIN EMPLEADOS_CUENTAS_BANCARIAS ECB ON P.CUENTA_PRINCIPAL = ECB.UUID "
    "LEFT JOIN BANCOS BECB ON ECB.BANCO = BECB.UUID LEFT JOIN CLASIFICACIONES CLF ON P.CALIFICACION = CLF.UUID LEFT "
    "JOIN SECTORES S ON P.SECTOR = S.UUID LEFT JOIN EMPLEADOS_TAREAS ET ON P.TAREA = ET.UUID WHERE LR.LIQUIDACION = ? "
    "AND LR.ESTADO = 'A'");
const QString kLineasSql = QStringLiteral(
    "SELECT LRD.RECIBO, LRD.CONCEPTO, LRD.UUID, LRD.CANTIDAD, LRD.HABERES, LRD.DESCUENTOS, LRD.ASIGNACIONES FROM "
    "LIQ_RECIBOS_DETALLE LRD JOIN LIQ_RECIBOS LR ON LR.UUID = LRD.RECIBO WHERE LR.LIQUIDACION = ? AND LR.ESTADO = 'A' "
    "AND LRD.CANTIDAD <> 0 AND LRD.IMPORTE <> 0 AND LRD.ESTADO = 'A'");
const QString kConceptosSql = QStringLiteral(
    "SELECT C.UUID, C.CODIGO, C.DESCRIPCION, C.TIPO FROM CONCEPTOS C WHERE C.TIPO <> 'C' AND C.TIPO <> 'Q' AND "
    "C.ESTADO = 'A'");

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    UseNoPrinterQueues();
    const int employees = EmployeesArgument(argc, argv, 20, 500);
    TBenchDatabase db;
    TBenchDialogs dialogs;
    SetDialogs(&dialogs);
    CreatePayrollStructure(RegisterComprobanteClasses);
    PopulateDocumentos(*db.manager, employees);
    GuardarDisenio();
    TQmPrinter& job = ComprobantePrinter();

    const auto printRun = [&] {
        TLiquidacionTarvelo voucher(1);
        if (!voucher.Preparar(QStringLiteral("B_LIQ"))) std::exit(Fail(2));
    };
    // the floor's cells: the pages the run print wrote, kept in memory
    printRun();
    const std::vector<TPrintPage> byVoucher = job.Pages();
    const std::vector<TBenchPage> pages = KeptPages(byVoucher);
    const auto printDirect = [&] { WritePages(job, pages); };
    printDirect();
    if (!SameWrites(byVoucher, job.Pages())) {
        std::fprintf(stderr, "the floor does not write the run's pages\n");
        return 1;
    }
    // a slip of 25 lines at row 30 goes on over one annex page
    if (int(byVoucher.size()) != employees * 2) return Fail(3);

    std::vector<double> runMs, directMs, readMs, rawMs;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        printDirect();
        directMs.push_back(Ms(t));
        t.restart();
        printRun();
        runMs.push_back(Ms(t));
        rawMs.push_back(
            RawSelect(*db.manager, kCabecerasSql, {TFbValue::FromText(QStringLiteral("B_LIQ"))}, size_t(employees)) +
            RawSelect(*db.manager, kConceptosSql, {}, size_t(kLineas - 1)) +
            RawSelect(*db.manager, kLineasSql, {TFbValue::FromText(QStringLiteral("B_LIQ"))},
                      size_t(employees) * kLineas));
        t.restart();
        std::vector<TReciboTarveloDatos> recibos;
        if (!LeerRecibosLiquidacion(QStringLiteral("B_LIQ"), true, recibos)) return Fail(4);
        readMs.push_back(Ms(t));
    }
    SetDialogs(nullptr);
    size_t cells = 0;
    for (const TBenchPage& p : pages) cells += p.cells.size();
    Print("slips", employees);
    Print("pages", double(byVoucher.size()));
    Print("cells", double(cells));
    Print("run print ms", Median(runMs));
    Print("  of which read and formatted ms", Median(readMs));
    Print("  raw selects of the slips and lines ms", Median(rawMs));
    Print("direct writes ms", Median(directMs));
    Print("run print vs page model ratio", Median(runMs) / Median(directMs));
    // the same print against what reading its rows and writing its cells cost at least
    Print("run print vs raw selects and direct writes ratio", Median(runMs) / (Median(rawMs) + Median(directMs)));
    // the best any print that reads these rows can do against the page model
    Print("raw selects and direct writes vs page model ratio", (Median(rawMs) + Median(directMs)) / Median(directMs));
    return 0;
}
