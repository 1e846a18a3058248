// The statutory ledger of a payroll run of 500 slips of 25 lines each (employees with
// sector, task and up to two family members) read and drawn into the page-command
// recorder, its preview replaced by nothing. Floor, same run: the three prepared SELECTs
// of the run's slips with their employees, their lines with their concepts and the
// employees' family, every row fetched, each value converted and dropped. Best of three
// of each. Prints "ledger vs raw select ratio" (goal: at most 4). --smoke: 20 slips.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>

#include "DocumentosBench.h"

#include "Framework/Data/FbValues.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Platform/Base/HeapPages.h"
#include "Printing/PageCommandPrinter.h"
#include "Vouchers/LibroLiquidacion.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

constexpr int kRepeticiones = 3;

// One prepared SELECT run with the run's key, every row fetched and each value
// converted as a reader takes it; milliseconds, the rows counted into `rows`.
double ConvertedSelect(TSystemDataManager& m, const QString& sql, size_t& rows) {
    TFbTransaction tx(*m.Attachment());
    tx.Start();
    TFbStatement select(*m.Attachment());
    select.Prepare(tx, sql);
    std::vector<TFbRow> fetched;
    QElapsedTimer timer;
    timer.start();
    select.Execute(tx, {TFbValue::FromText(QStringLiteral("B_LIQ"))}, &fetched);
    qint64 length = 0;
    double sum = 0;
    for (const TFbRow& row : fetched)
        for (const TFbValue& v : row) {
            if (v.type == TFbValue::Double || v.type == TFbValue::Integer)
                sum += FbValueAsFloat(&v);
            else
                length += FbValueAsString(&v).size();
        }
    const double ms = Ms(timer);
    tx.Rollback();
    rows += fetched.size();
    if (length < 0 || sum < -1e300) std::puts("?");
    return ms;
}

double RawSelects(TSystemDataManager& m, size_t& rows) {
    rows = 0;
    return ConvertedSelect(
               m,
               QStringLiteral("SELECT LR.UUID, LR.HABERES, LR.ASIGNACIONES, LR.DESCUENTOS, LR.A_PERCIBIR, P.NOMBRE, "
                              "P.LEGAJO, P.CUIL, P.FECHA_INGRESO, P.SUELDO_BASICO, S.NOMBRE, ET.DESCRIPCION FROM "
                              "LIQ_RECIBOS LR JOIN EMPLEADOS P ON P.UUID = LR.PERSONAL JOIN SECTORES S ON S.UUID = "
                              "P.SECTOR JOIN EMPLEADOS_TAREAS ET ON ET.UUID = P.TAREA WHERE LR.LIQUIDACION = ? AND "
                              "LR.ESTADO = 'A'"),
               rows) +
           ConvertedSelect(
               m,
               QStringLiteral("SELECT LRD.RECIBO, C.CODIGO, C.DESCRIPCION, C.TIPO, LRD.CANTIDAD, LRD.IMPORTE, "
                              "LRD.HABERES, LRD.ASIGNACIONES, LRD.DESCUENTOS FROM LIQ_RECIBOS LR JOIN "
                              "LIQ_RECIBOS_DETALLE LRD ON LRD.RECIBO = LR.UUID JOIN CONCEPTOS C ON C.UUID = "
                              "LRD.CONCEPTO WHERE LR.LIQUIDACION = ? AND LR.ESTADO = 'A' AND LRD.ESTADO = 'A'"),
               rows) +
           ConvertedSelect(
               m,
               QStringLiteral("SELECT LR.UUID, F.NOMBRE, F.COMIENZO_VINCULO, F.PARENTEZCO FROM LIQ_RECIBOS LR JOIN "
                              "EMPLEADOS_FAMILIARES F ON F.PERSONAL = LR.PERSONAL WHERE LR.LIQUIDACION = ? AND "
                              "LR.ESTADO = 'A' AND F.ESTADO = 'A'"),
               rows);
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int employees = EmployeesArgument(argc, argv, 20, 500);
    TBenchDatabase db;
    TBenchDialogs dialogs;
    SetDialogs(&dialogs);
    CreatePayrollStructure();
    PopulateDocumentos(*db.manager, employees);

    auto run = SystemObjectFactory().Create<TLiquidacion>();
    run->Uuid = QStringLiteral("B_LIQ");
    int pages = 0;
    int texts = 0;
    SetPreviewPresenter([&](TMWPrintObject& job) {
        pages = job.PageCount();
        texts = 0;
        for (int n = 1; n <= pages; ++n)
            for (int k : job.Pages()->GetPage(n)->Kinds()) texts += k == ckText;
    });
    double ledger = 1e300, raw = 1e300, read = 1e300;
    size_t rows = 0;
    // warm both the engine's cache and the prepared statements first
    ImprimirLibroLiquidacion(*run);
    RawSelects(*db.manager, rows);
    for (int k = 0; k < kRepeticiones; ++k) {
        // every print measures its texts afresh, as the first of a session does
        TMWPrintObject::ForgetTextWidths();
        QElapsedTimer timer;
        timer.start();
        ImprimirLibroLiquidacion(*run);
        ledger = std::min(ledger, Ms(timer));
        raw = std::min(raw, RawSelects(*db.manager, rows));
        timer.restart();
        TLibroLiquidacion libro;
        if (LeerLibroLiquidacion(run->Uuid, libro) != TLecturaLibro::Leida) return Fail(3);
        read = std::min(read, Ms(timer));
    }
    SetPreviewPresenter({});
    SetDialogs(nullptr);
    // 20 printable lines a slip: 16 on the left, 9 on the right less the C line
    if (pages < 1 || texts < employees * 20 * 5) return Fail(1);
    if (rows != size_t(employees) * (1 + kLineas) + size_t(employees / 3) * 3 + (employees % 3 == 2 ? 1 : 0))
        return Fail(2);

    Print("slips", employees);
    Print("lines", employees * kLineas);
    Print("pages", pages);
    Print("texts", texts);
    Print("ledger ms", ledger);
    Print("  of which read ms", read);
    Print("raw select ms", raw);
    Print("ledger vs raw select ratio", ledger / raw);
    return 0;
}
