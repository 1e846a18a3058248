// The LSD of a payroll run of 2,000 employees with 30 concept lines each: the
// generation on a new LSD run ("Generar Recibos LSD" without its dialog), then the
// export of that run to a file (no save between). Floor, same run: one prepared
// SELECT of the same slip, line and employee rows, and fwrite of the exported bytes.
#include "PayrollBench.h"

#include <QFile>

#include "Platform/Base/FileWriter.h"
#include "Payroll/Model/Cbu.h"
#include "Platform/Base/HeapPages.h"
#include "Statutory/Lsd/CaExportacionLsd.h"
#include "Statutory/Lsd/CaRecibosLsd.h"
#include "Statutory/Lsd/LiquidacionLsd.h"
#include "Statutory/Lsd/Lsd.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

// Seeds a payroll database with values computed from the employee number, turns it into an LSD run
// and a text file, and sets the time of both steps against a raw read plus a raw write. The steps
// depend on each other in order: tables, then rows, then the run linked to B_LIQ, then its
// receipts, then the file lines, then the written file whose bytes feed the raw write. Results and
// counts are checked along the way, and a mismatch ends the program through Fail with a number.
// This constant sizes the seeded concepts and slip lines as well as the counts expected later, so
// all of them change together.
constexpr int kConceptos = 30;

// A CBU of one bank and branch with the account number `e`.
QString Cbu(int e) {
    static const int w1[7] = {7, 1, 3, 9, 7, 1, 3};
    static const int w2[13] = {3, 9, 7, 1, 3, 9, 7, 1, 3, 9, 7, 1, 3};
    // The result has 22 digits: 7 for bank and branch, a check digit, 13 for the account and a
    // second check digit. The lengths passed with the weight tables must match these two blocks.
    // Employee 0 gets account 0000000000001.
    const QString first = QStringLiteral("0170001");
    const QString account = QString::number(e + 1).rightJustified(13, QChar('0'));
    return first + QString::number(CbuCheckDigit(first, w1, 7)) + account +
           QString::number(CbuCheckDigit(account, w2, 13));
}

// Inserts everything in one transaction. Keys are texts built from the loop counters, so child
// rows can name their parents without reading anything back; changing a pattern means changing it
// in each insert that cites it.
void Populate(TSystemDataManager& m, int employees) {
    InTransaction(m, [&](TSystemData& d) {
        auto t = [](const QString& s) { return TFbValue::FromText(s); };
        auto i = [](qint64 v) { return TFbValue::FromInteger(v); };
        auto f = [](double v) { return TFbValue::FromDouble(v); };
        // Goes first because the rows below cite codes such as B_TIPO_EMPLEADOR and B_CONDICIONES
        // that no statement here inserts.
        InsertAfipCodes(d);
        Exec(d,
             "INSERT INTO ZONAS (UUID, CODIGO, DESCRIPCION, PROVINCIA, ESTADO) VALUES ('B_ZONA', '1', 'GBA', 'P', 'A')",
             {});
        Exec(d, "INSERT INTO SECTORES (UUID, NOMBRE, ESTADO) VALUES ('B_SECTOR', 'ADMINISTRACIÓN', 'A')", {});
        Exec(d,
             "INSERT INTO EMPRESAS (UUID, NOMBRE, CUIT, TIPO_EMPLEADOR, ZONA, ESTADO) VALUES ('B_EMPRESA', 'Medición', "
             "'30-70000000-8', 'B_TIPO_EMPLEADOR', 'B_ZONA', 'A')",
             {});
        Exec(
            d,
            "INSERT INTO LIQUIDACIONES (UUID, EMPRESA, FECHA_LIQUIDACION, FECHA_PAGO, TIPO, TIPO_EMPLEADOS, PERIODO_ANO, "
            "PERIODO_MES, NUMERO, ESTADO) VALUES ('B_LIQ', 'B_EMPRESA', '2025-03-31', '2025-04-04', 'M', 'T', 2025, 3, 1, 'A')",
            {});
        // Of each five concepts the first three are R, the fourth N and the fifth D, so 30
        // concepts give 18, 6 and 6. The slip lines further down split their amounts by the same c
        // % 5 and must stay in step with this.
        for (int c = 0; c < kConceptos; ++c)
            Exec(
                d,
                "INSERT INTO CONCEPTOS (UUID, CODIGO, ID, DESCRIPCION, TIPO, ESTADO) VALUES (?, ?, ?, 'Medición', ?, 'A')",
                {t(QStringLiteral("B_CON_%1").arg(c)), t(QString::number(c + 1)), t(QStringLiteral("C%1").arg(c)),
                 t(c % 5 == 4   ? "D"
                   : c % 5 == 3 ? "N"
                                : "R")});
        // Ten values are bound, in the order of the question marks; the fixed codes sit between
        // the seventh and the eighth.
        const QString empleado = QStringLiteral(
            "INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, CUIL, ESTADO_CIVIL, TIPO_HORARIO, MNI, CONDICION, ACTIVIDAD, "
            "MODALIDAD, SINIESTRADO, SITUACION, OBRA_SOCIAL, SECTOR, CUENTA_PRINCIPAL, SEGURO_VIDA, CONVENCIONADO, "
            "TRABAJADOR_CCT, CORRESPONDE_REDUCCION, BCD_APORTE_OS_FSR, BCD_APORTE_SEG_SOCIAL, ESTADO) VALUES (?, ?, ?, ?, ?, ?, "
            "?, 'B_CONDICIONES', 'B_ACTIVIDADES', 'B_MODALIDADES', 'B_SINIESTRADO', 'B_SITUACIONES', 'B_OBRAS_SOCIALES', "
            "'B_SECTOR', ?, 'T', 'F', 'T', 'F', ?, ?, 'A')");
        const QString cuenta = QStringLiteral(
            "INSERT INTO EMPLEADOS_CUENTAS_BANCARIAS (UUID, PERSONAL, CBU, ORDEN, ESTADO) VALUES (?, ?, ?, 1, 'A')");
        const QString familiar = QStringLiteral(
            "INSERT INTO EMPLEADOS_FAMILIARES (UUID, PERSONAL, NOMBRE, PARENTEZCO, A_CARGO, ADHERENTE, ESTADO) VALUES (?, ?, "
            "'Familiar', ?, 'T', ?, 'A')");
        // The order of these 22 columns is a contract with the vector `v` filled for each slip: 6
        // leading values, 9 bases, 5 amounts and 2 integers. A column added here needs its value
        // at the same place there.
        QStringList columns = {"UUID", "LIQUIDACION", "PERSONAL", "ESTADO", "HABERES", "ASIGNACIONES"};
        for (int k = 1; k <= 9; ++k) columns << QStringLiteral("BASE%1").arg(k);
        columns << "APORTE_ADICIONAL_OBRA_SOCIAL"
                << "CONTRIB_ADICIONAL_OBRA_SOCIAL"
                << "APORTE_ADICIONAL_SEG_SOCIAL"
                << "CONTRIB_TAREA_DIF_SEG_SOCIAL"
                << "MATERNIDAD_ANSES"
                << "PRESENCIAS"
                << "HORAS_TOTALES";
        QString marks;
        // One mark per column, so the statement follows the list when its length changes.
        for (int k = 0; k < columns.size(); ++k) marks += k ? QStringLiteral(", ?") : QStringLiteral("?");
        const QString recibo =
            QStringLiteral("INSERT INTO LIQ_RECIBOS (%1) VALUES (%2)").arg(columns.join(", "), marks);
        const QString detalle = QStringLiteral(
            "INSERT INTO LIQ_RECIBOS_DETALLE (UUID, RECIBO, CONCEPTO, CANTIDAD, HABERES, ASIGNACIONES, DESCUENTOS, IMPORTE, "
            "ESTADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'A')");
        for (int e = 0; e < employees; ++e) {
            const QString uuid = QStringLiteral("B_EMP_%1").arg(e, 5, 10, QChar('0'));
            Exec(d, empleado,
                 {t(uuid), t(QString::number(e + 1)), t(QStringLiteral("EMPLEADO NÚÑEZ %1").arg(e + 1)),
                  t(BenchCuil(e)), t(e % 3 == 0 ? "C" : "S"), t(e % 2 == 0 ? "D" : "H"), f(e % 5 == 0 ? 0 : 150.5),
                  t(uuid + "_CB"), f(1000.25 + e), f(2000.5 + e)});
            // The employee row has already named this key as its main account, so both inserts
            // must build it alike.
            Exec(d, cuenta, {t(uuid + "_CB"), t(uuid), t(Cbu(e))});
            // Employees have 0, 1 or 2 relatives in turn. Employee 5 gets two: an H with ADHERENTE
            // F and a C with ADHERENTE T.
            for (int k = 0; k < e % 3; ++k)
                Exec(d, familiar,
                     {t(uuid + QStringLiteral("_F%1").arg(k)), t(uuid), t(k == 0 ? "H" : "C"), t(k == 1 ? "T" : "F")});
            const QString slip = uuid + QStringLiteral("_R");
            std::vector<TFbValue> v = {t(slip), t("B_LIQ"), t(uuid), t("A"), f(150000.25 + e), f(3000.5)};
            // The employee number is added so that slips differ: for employee 7, BASE3 is 30,007.
            for (int k = 1; k <= 9; ++k) v.push_back(f(10000.0 * k + e));
            // Fills the five columns after BASE9 with 10.25, 20.5, 1.5, 41 and 51.25; the 1.5
            // lands in APORTE_ADICIONAL_SEG_SOCIAL.
            for (int k = 0; k < 5; ++k) v.push_back(f(k == 2 ? 1.5 : 10.25 * (k + 1)));
            v.push_back(i(22));
            v.push_back(i(176));
            Exec(d, recibo, v);
            for (int c = 0; c < kConceptos; ++c) {
                // The amount goes to IMPORTE and to just one of the three columns, chosen by the
                // concept's type. For employee 7 and concept 13 it is 1000 + 136.5 + 7 = 1143.5,
                // stored under ASIGNACIONES because 13 % 5 is 3, with a quantity of 6.5.
                const double importe = 1000.0 + c * 10.5 + e;
                Exec(d, detalle,
                     {t(slip + QStringLiteral("_%1").arg(c)), t(slip), t(QStringLiteral("B_CON_%1").arg(c)),
                      f(c % 7 + 0.5), f(c % 5 < 3 ? importe : 0), f(c % 5 == 3 ? importe : 0),
                      f(c % 5 == 4 ? importe : 0), f(importe)});
            }
        }
    });
}

// One prepared SELECT of every line of the run with its slip's and employee's columns.
double RawSelect(TSystemDataManager& m, size_t expected) {
    // The bench:: prefix is needed: this function has the same name and would hide the shared
    // helper from an unqualified call.
    return bench::RawSelect(
        m,
        QStringLiteral(
            "SELECT P.UUID, P.LEGAJO, P.NOMBRE, P.CUIL, P.ESTADO_CIVIL, P.TIPO_HORARIO, P.MNI, P.CONDICION, P.ACTIVIDAD, "
            "P.MODALIDAD, P.SINIESTRADO, P.SITUACION, P.OBRA_SOCIAL, P.SEGURO_VIDA, P.CONVENCIONADO, P.TRABAJADOR_CCT, "
            "P.CORRESPONDE_REDUCCION, P.BCD_APORTE_OS_FSR, P.BCD_APORTE_SEG_SOCIAL, LR.HABERES, LR.ASIGNACIONES, LR.BASE1, "
            "LR.BASE2, LR.BASE3, LR.BASE4, LR.BASE5, LR.BASE6, LR.BASE7, LR.BASE8, LR.BASE9, LR.APORTE_ADICIONAL_OBRA_SOCIAL, "
            "LR.CONTRIB_ADICIONAL_OBRA_SOCIAL, LR.APORTE_ADICIONAL_SEG_SOCIAL, LR.CONTRIB_TAREA_DIF_SEG_SOCIAL, "
            "LR.MATERNIDAD_ANSES, LR.PRESENCIAS, LR.HORAS_TOTALES, D.CONCEPTO, C.CODIGO, C.TIPO, D.CANTIDAD, D.HABERES, "
            "D.ASIGNACIONES, D.DESCUENTOS FROM LIQ_RECIBOS_DETALLE D JOIN CONCEPTOS C ON (C.UUID = D.CONCEPTO) "
            "JOIN LIQ_RECIBOS LR ON (LR.UUID = D.RECIBO) JOIN EMPLEADOS P ON (P.UUID = LR.PERSONAL) WHERE LR.LIQUIDACION = ? "
            "AND LR.ESTADO = 'A' AND D.ESTADO = 'A'"),
        {TFbValue::FromText("B_LIQ")}, expected);
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const int employees = IsSmoke(argc, argv) ? 40 : 2000;
    TBenchDatabase db;
    CreatePayrollStructure(RegisterLsdClasses);
    Populate(*db.manager, employees);
    QTemporaryDir out;
    const QString path = out.filePath("LSD.txt");

    auto run = SystemObjectFactory().Create<TLiquidacionLSD>();
    run->InitNewObject();
    // Ties the new run to the seeded payroll by key, before the timer starts; the generation takes
    // its slips from there.
    run->GetLiquidacion()->SetLinkedUuid(QStringLiteral("B_LIQ"));
    QElapsedTimer timer;
    timer.start();
    // The progress callback does nothing, so no display work enters the figure.
    if (GenerarRecibosLSD(*run, nullptr, [](const QString&, int) {}) != TResultadoLSD::Hecho) return Fail(1);
    const double generate = Ms(timer);
    // One receipt per employee is expected; fewer would make the generation look faster than it
    // is.
    if (run->GetRecibosLSD()->GetCount() != employees) return Fail(2);

    timer.restart();
    TArchivoLSD archivo;
    if (!ArmarArchivoLSD(*run, archivo)) return Fail(3);
    // Faults are a separate outcome from a false return: the lines were put together but the data
    // had problems. The first one is printed, and both cases end with the same number.
    if (!archivo.faults.isEmpty()) {
        std::fprintf(stderr, "%s\n", archivo.faults.first().toUtf8().constData());
        return Fail(3);
    }
    const double lines = Ms(timer);
    timer.restart();
    QString reason;
    if (!WriteLatin1Lines(path, archivo.lines, reason)) return Fail(4);
    const double write = Ms(timer);
    const double exportMs = lines + write;
    // One line for the file, two for each employee and one for each concept line: 40 employees
    // give 1 + 40 * 32 = 1,281 lines, 2,000 give 64,001.
    if (archivo.lines.size() != 1 + employees * (2 + kConceptos)) return Fail(5);

    // The cast comes before the product, so the multiplication is done in size_t. A full run
    // expects 60,000 rows.
    const double raw = RawSelect(*db.manager, static_cast<size_t>(employees) * kConceptos);
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly)) return Fail(6);
    // Reading the file back gives the raw write exactly the exported bytes, and it happens after
    // the export times have been taken.
    const QByteArray bytes = written.readAll();
    const double rawWrite = RawWrite(out.filePath("raw.txt"), bytes, false);

    Print("employees", employees);
    Print("lines", employees * kConceptos);
    Print("generate ms", generate);
    Print("export ms", exportMs);
    Print("  registers ms", lines);
    Print("  write ms", write);
    Print("raw select ms", raw);
    Print("raw fwrite ms", rawWrite);
    // Both sides add a database part and a file part, so the ratio compares like with like.
    Print("lsd generate and export vs raw select ratio", (generate + exportMs) / (raw + rawWrite));
    return 0;
}
