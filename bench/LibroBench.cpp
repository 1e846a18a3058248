// The statutory ledger of a payroll run of 500 slips of 25 lines each (employees with
// sector, task and up to two family members) read and drawn into the page-command
// recorder, its preview replaced by nothing. Floor, same run: the three prepared SELECTs
// of the run's slips with their employees, their lines with their concepts and the
// employees' family, every row fetched, each value converted and dropped. Best of three
// of each. Prints "ledger vs raw select ratio" (goal: at most 4). --smoke: 20 slips.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>

#include "PayrollBench.h"

#include "Framework/Data/FbValues.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Printing/PrintDrv.h"
#include "Vouchers/LibroLiquidacion.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

constexpr int kLineas = 25;
constexpr int kRepeticiones = 3;

void Populate(TSystemDataManager& m, int employees) {
    InTransaction(m, [&](TSystemData& d) {
        auto t = [](const QString& s) { return TFbValue::FromText(s); };
        auto f = [](double v) { return TFbValue::FromDouble(v); };
        Exec(d, "INSERT INTO ACTIVIDADES (UUID, CODIGO, DESCRIPCION, ESTADO) VALUES ('B_ACT', '1', 'Metalurgia', 'A')", {});
        Exec(d, "INSERT INTO CIUDADES (UUID, CODIGO, NOMBRE, ESTADO) VALUES ('B_CIU', '1', 'Avellaneda', 'A')", {});
        Exec(d, "INSERT INTO SECTORES (UUID, NOMBRE, ESTADO) VALUES ('B_SECTOR', 'Taller', 'A')", {});
        Exec(d, "INSERT INTO EMPLEADOS_TAREAS (UUID, CODIGO, DESCRIPCION, ESTADO) VALUES ('B_TAREA', '1', 'Tornero', 'A')", {});
        Exec(d, "INSERT INTO EMPRESAS (UUID, NOMBRE, DIRECCION, POSTAL, CIUDAD, CUIT, NUMERO_INSCRIPCION, ACTIVIDAD, ESTADO) "
                "VALUES ('B_EMPRESA', 'Metalúrgica Sur', 'Mitre 100', '1870', 'B_CIU', '30-70000000-8', '4455', 'B_ACT', 'A')",
             {});
        Exec(d, "INSERT INTO LIQUIDACIONES (UUID, EMPRESA, FECHA_LIQUIDACION, FECHA_PAGO, TIPO, TIPO_EMPLEADOS, PERIODO_ANO, "
                "PERIODO_MES, NUMERO, ESTADO) VALUES ('B_LIQ', 'B_EMPRESA', '2024-03-31', '2024-04-04', 'M', 'T', 2024, 3, 1, 'A')",
             {});
        // R, N, D, G and C concepts; C lines are read and left out of the ledger
        const char* tipos = "RRRRRRRRNNNDDDDDDDDGCRRRR";
        for (int c = 0; c < kLineas; ++c)
            Exec(d, "INSERT INTO CONCEPTOS (UUID, CODIGO, ID, DESCRIPCION, TIPO, ESTADO) VALUES (?, ?, ?, ?, ?, 'A')",
                 {t(QStringLiteral("B_CON_%1").arg(c)), t(QString::number(c + 1)), t(QStringLiteral("C%1").arg(c)),
                  t(QStringLiteral("Concepto de liquidación %1").arg(c + 1)), t(QString(QChar(tipos[c])))});
        const QString empleado = QStringLiteral(
            "INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, CUIL, FECHA_INGRESO, SUELDO_BASICO, SECTOR, TAREA, ESTADO_CIVIL, "
            "TIPO_HORARIO, ESTADO) VALUES (?, ?, ?, ?, '2019-02-01', ?, 'B_SECTOR', 'B_TAREA', 'S', 'D', 'A')");
        const QString familiar = QStringLiteral(
            "INSERT INTO EMPLEADOS_FAMILIARES (UUID, PERSONAL, NOMBRE, PARENTEZCO, COMIENZO_VINCULO, ESTADO) VALUES (?, ?, "
            "?, ?, '2015-05-10', 'A')");
        const QString recibo = QStringLiteral(
            "INSERT INTO LIQ_RECIBOS (UUID, LIQUIDACION, PERSONAL, HABERES, ASIGNACIONES, DESCUENTOS, A_PERCIBIR, ESTADO) "
            "VALUES (?, 'B_LIQ', ?, ?, ?, ?, ?, 'A')");
        const QString detalle = QStringLiteral(
            "INSERT INTO LIQ_RECIBOS_DETALLE (UUID, RECIBO, CONCEPTO, CANTIDAD, IMPORTE, HABERES, ASIGNACIONES, DESCUENTOS, "
            "CONTRIBUCIONES, ESTADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'A')");
        for (int e = 0; e < employees; ++e) {
            const QString uuid = QStringLiteral("B_EMP_%1").arg(e, 5, 10, QChar('0'));
            Exec(d, empleado,
                 {t(uuid), t(QString::number(employees - e)), t(QStringLiteral("EMPLEADO NÚÑEZ %1").arg(e + 1)),
                  t(BenchCuil(e)), f(500000 + e)});
            for (int k = 0; k < e % 3; ++k)
                Exec(d, familiar, {t(uuid + QStringLiteral("_F%1").arg(k)), t(uuid), t(QStringLiteral("Familiar %1").arg(k)),
                                   t(k == 0 ? "C" : "H")});
            const QString slip = uuid + QStringLiteral("_R");
            double haberes = 0, asignaciones = 0, descuentos = 0;
            for (int c = 0; c < kLineas; ++c) {
                const double importe = 1000.0 + c * 10.5 + e;
                const char tipo = tipos[c];
                const double h = tipo == 'R' ? importe : 0, a = tipo == 'N' ? importe : 0,
                             x = tipo == 'D' || tipo == 'G' ? importe : 0, k = tipo == 'C' ? importe : 0;
                haberes += h, asignaciones += a, descuentos += x;
                Exec(d, detalle,
                     {t(slip + QStringLiteral("_%1").arg(c)), t(slip), t(QStringLiteral("B_CON_%1").arg(c)), f(1), f(importe),
                      f(h), f(a), f(x), f(k)});
            }
            Exec(d, recibo, {t(slip), t(uuid), f(haberes), f(asignaciones), f(descuentos), f(haberes + asignaciones - descuentos)});
        }
    });
}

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
    return ConvertedSelect(m,
                           QStringLiteral(
                               "SELECT LR.UUID, LR.HABERES, LR.ASIGNACIONES, LR.DESCUENTOS, LR.A_PERCIBIR, P.NOMBRE, "
                               "P.LEGAJO, P.CUIL, P.FECHA_INGRESO, P.SUELDO_BASICO, S.NOMBRE, ET.DESCRIPCION FROM "
                               "LIQ_RECIBOS LR JOIN EMPLEADOS P ON P.UUID = LR.PERSONAL JOIN SECTORES S ON S.UUID = "
                               "P.SECTOR JOIN EMPLEADOS_TAREAS ET ON ET.UUID = P.TAREA WHERE LR.LIQUIDACION = ? AND "
                               "LR.ESTADO = 'A'"),
                           rows) +
           ConvertedSelect(m,
                           QStringLiteral(
                               "SELECT LRD.RECIBO, C.CODIGO, C.DESCRIPCION, C.TIPO, LRD.CANTIDAD, LRD.IMPORTE, "
                               "LRD.HABERES, LRD.ASIGNACIONES, LRD.DESCUENTOS FROM LIQ_RECIBOS LR JOIN "
                               "LIQ_RECIBOS_DETALLE LRD ON LRD.RECIBO = LR.UUID JOIN CONCEPTOS C ON C.UUID = "
                               "LRD.CONCEPTO WHERE LR.LIQUIDACION = ? AND LR.ESTADO = 'A' AND LRD.ESTADO = 'A'"),
                           rows) +
           ConvertedSelect(m,
                           QStringLiteral(
                               "SELECT LR.UUID, F.NOMBRE, F.COMIENZO_VINCULO, F.PARENTEZCO FROM LIQ_RECIBOS LR JOIN "
                               "EMPLEADOS_FAMILIARES F ON F.PERSONAL = LR.PERSONAL WHERE LR.LIQUIDACION = ? AND "
                               "LR.ESTADO = 'A' AND F.ESTADO = 'A'"),
                           rows);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int employees = EmployeesArgument(argc, argv, 20, 500);
    TBenchDatabase db;
    TBenchDialogs dialogs;
    SetDialogs(&dialogs);
    CreatePayrollStructure();
    Populate(*db.manager, employees);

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
    if (rows != size_t(employees) * (1 + kLineas) + size_t(employees / 3) * 3 + (employees % 3 == 2 ? 1 : 0)) return Fail(2);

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
