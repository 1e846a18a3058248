/*
 * Fills a database with one payroll run for the document benchmarks to read. Shared rows come
 * first: activity, city, sector, bank, category, task, company, run and concepts, with fixed keys
 * that the later rows name. Then each employee is written with an account, family members, slip
 * lines and a slip whose totals are summed from those lines. Everything runs inside one
 * InTransaction call. The keys are fixed, so a second call on the same database would insert the
 * same ones again.
 */
#pragma once
// Shared by the payroll documents' benchmarks: a payroll run as the calculation leaves it.
#include "PayrollBench.h"

namespace tarvelo::bench {

// Must not exceed the number of letters in tipos below, which is indexed by line number.
constexpr int kLineas = 25;
// Run B_LIQ (number 1, March 2024) of company B_EMPRESA: `employees` employees numbered
// from `employees` down to 1, with sector, task, category, a principal bank account and up to
// two family members, each with a slip of kLineas lines of kinds R, N, D, G and C.
inline void PopulateDocumentos(TSystemDataManager& m, int employees) {
    InTransaction(m, [&](TSystemData& d) {
        auto t = [](const QString& s) { return TFbValue::FromText(s); };
        auto f = [](double v) { return TFbValue::FromDouble(v); };
        Exec(d, "INSERT INTO ACTIVIDADES (UUID, CODIGO, DESCRIPCION, ESTADO) VALUES ('B_ACT', '1', 'Metalurgia', 'A')",
             {});
        Exec(d, "INSERT INTO CIUDADES (UUID, CODIGO, NOMBRE, ESTADO) VALUES ('B_CIU', '1', 'Avellaneda', 'A')", {});
        Exec(d, "INSERT INTO SECTORES (UUID, NOMBRE, ESTADO) VALUES ('B_SECTOR', 'Taller', 'A')", {});
        Exec(d, "INSERT INTO BANCOS (UUID, NUMERO, DESCRIPCION, ESTADO) VALUES ('B_BANCO', 11, 'Banco Nación', 'A')",
             {});
        Exec(d, "INSERT INTO CLASIFICACIONES (UUID, CODIGO, DESCRIPCION, ESTADO) VALUES ('B_CLF', '1', 'Oficial', 'A')",
             {});
        Exec(d,
             "INSERT INTO EMPLEADOS_TAREAS (UUID, CODIGO, DESCRIPCION, ESTADO) VALUES ('B_TAREA', '1', 'Tornero', 'A')",
             {});
        Exec(
            d,
            "INSERT INTO EMPRESAS (UUID, NOMBRE, DIRECCION, POSTAL, CIUDAD, CUIT, NUMERO_INSCRIPCION, ACTIVIDAD, ESTADO) "
            "VALUES ('B_EMPRESA', 'Metalúrgica Sur', 'Mitre 100', '1870', 'B_CIU', '30-70000000-8', '4455', 'B_ACT', 'A')",
            {});
        Exec(
            d,
            "INSERT INTO LIQUIDACIONES (UUID, EMPRESA, FECHA_LIQUIDACION, FECHA_PAGO, TIPO, TIPO_EMPLEADOS, PERIODO_ANO, "
            "PERIODO_MES, NUMERO, BANCO, ESTADO) VALUES ('B_LIQ', 'B_EMPRESA', '2024-03-31', '2024-04-04', 'M', 'T', 2024, 3, "
            "1, 'B_BANCO', 'A')",
            {});
        // R, N, D, G and C concepts; C lines are read and left out of the ledger
        const char* tipos = "RRRRRRRRNNNDDDDDDDDGCRRRR";
        // Keys and ids count from 0 and codes from 1: the first concept is B_CON_0, with id C0 and
        // code 1.
        for (int c = 0; c < kLineas; ++c)
            Exec(d, "INSERT INTO CONCEPTOS (UUID, CODIGO, ID, DESCRIPCION, TIPO, ESTADO) VALUES (?, ?, ?, ?, ?, 'A')",
                 {t(QStringLiteral("B_CON_%1").arg(c)), t(QString::number(c + 1)), t(QStringLiteral("C%1").arg(c)),
                  t(QStringLiteral("Concepto de liquidación %1").arg(c + 1)), t(QString(QChar(tipos[c])))});
        const QString empleado = QStringLiteral(
            "INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, CUIL, FECHA_INGRESO, SUELDO_BASICO, SECTOR, TAREA, CALIFICACION, "
            "CUENTA_PRINCIPAL, ESTADO_CIVIL, TIPO_HORARIO, ESTADO) VALUES (?, ?, ?, ?, '2019-02-01', ?, 'B_SECTOR', 'B_TAREA', "
            "'B_CLF', ?, 'S', 'D', 'A')");
        const QString cuenta = QStringLiteral(
            "INSERT INTO EMPLEADOS_CUENTAS_BANCARIAS (UUID, PERSONAL, BANCO, NUMERO_CUENTA, CBU, ORDEN, ESTADO) VALUES (?, ?, "
            "'B_BANCO', ?, '0110000000000000000001', 1, 'A')");
        const QString familiar = QStringLiteral(
            "INSERT INTO EMPLEADOS_FAMILIARES (UUID, PERSONAL, NOMBRE, PARENTEZCO, COMIENZO_VINCULO, ESTADO) VALUES (?, ?, "
            "?, ?, '2015-05-10', 'A')");
        const QString recibo = QStringLiteral(
            "INSERT INTO LIQ_RECIBOS (UUID, LIQUIDACION, PERSONAL, HABERES, ASIGNACIONES, DESCUENTOS, A_PERCIBIR, ESTADO) "
            "VALUES (?, 'B_LIQ', ?, ?, ?, ?, ?, 'A')");
        const QString detalle = QStringLiteral(
            "INSERT INTO LIQ_RECIBOS_DETALLE (UUID, RECIBO, CONCEPTO, CANTIDAD, IMPORTE, HABERES, ASIGNACIONES, DESCUENTOS, "
            "CONTRIBUCIONES, ESTADO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'A')");
        // The employee names an account inserted just after it, and the lines name a slip inserted
        // after them. This order works only while no foreign key between these tables is checked
        // row by row. With zero employees the run exists without slips.
        for (int e = 0; e < employees; ++e) {
            // Padded to five digits, as in B_EMP_00007, so keys sort as text in insertion order up
            // to 99,999. The account, family and slip keys are this one with a suffix.
            const QString uuid = QStringLiteral("B_EMP_%1").arg(e, 5, 10, QChar('0'));
            // LEGAJO runs against insertion order: of 100 employees the first gets 100 and the
            // last 1. A document listed by number therefore cannot get its order from the order of
            // the rows.
            Exec(d, empleado,
                 {t(uuid), t(QString::number(employees - e)), t(QStringLiteral("EMPLEADO NÚÑEZ %1").arg(e + 1)),
                  t(BenchCuil(e)), f(500000 + e), t(uuid + QStringLiteral("_CB"))});
            Exec(d, cuenta, {t(uuid + QStringLiteral("_CB")), t(uuid), t(QStringLiteral("4010-%1").arg(e))});
            // Employees get 0, 1 and 2 members in turn, so employee 5 has two. The first is of
            // kind C and the second H.
            for (int k = 0; k < e % 3; ++k)
                Exec(d, familiar,
                     {t(uuid + QStringLiteral("_F%1").arg(k)), t(uuid), t(QStringLiteral("Familiar %1").arg(k)),
                      t(k == 0 ? "C" : "H")});
            const QString slip = uuid + QStringLiteral("_R");
            double haberes = 0, asignaciones = 0, descuentos = 0;
            for (int c = 0; c < kLineas; ++c) {
                const double importe = 1000.0 + c * 10.5 + e;
                const char tipo = tipos[c];
                // Each amount goes to exactly one of the four columns and the others are 0. D and
                // G share the deductions.
                const double h = tipo == 'R' ? importe : 0, a = tipo == 'N' ? importe : 0,
                             x = tipo == 'D' || tipo == 'G' ? importe : 0, k = tipo == 'C' ? importe : 0;
                // C amounts are not summed, so they do not touch the net pay. For employee 0 the
                // totals are 13239 in R, 3283.5 in N and 10417.5 in D and G, which leaves 6105 to
                // pay.
                haberes += h, asignaciones += a, descuentos += x;
                Exec(d, detalle,
                     {t(slip + QStringLiteral("_%1").arg(c)), t(slip), t(QStringLiteral("B_CON_%1").arg(c)), f(1),
                      f(importe), f(h), f(a), f(x), f(k)});
            }
            // Written after the lines because its totals are known only once the loop has ended.
            Exec(
                d, recibo,
                {t(slip), t(uuid), f(haberes), f(asignaciones), f(descuentos), f(haberes + asignaciones - descuentos)});
        }
    });
}

}  // namespace tarvelo::bench
