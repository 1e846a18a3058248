/*
 * Turns plain values into INSERT statements and runs each at once on the test database passed in.
 * Four small formatters write every text, date, amount and flag as an SQL literal, so the
 * statements are complete text with no bound parameters. Wide rows travel as structs whose
 * defaults a test overrides before calling the matching Insert overload; narrow ones go through
 * functions with plain arguments. Rows refer to each other only through the keys the caller
 * repeats, and nothing here looks up or checks the row referred to.
 */
#pragma once
// Rows of a payroll as the operator's windows leave them, for the calculation's tests:
// employees, concepts with their scripts and flags, family, deductions, variables,
// attendance and the income-tax scale, each inserted with the key the test gives.
#include <QString>
#include <QStringList>
#include <initializer_list>

#include "Payroll/Calculation/CalculationSupport.h"
#include "Platform/Base/DateTime.h"

namespace tarvelo::test {

// Works on a copy because replace changes the string in place. Doubling the apostrophes keeps a
// name or a script inside its literal: O'Higgins becomes 'O''Higgins'. Empty text gives '', not
// NULL.
inline QString Q(const QString& text) {
    return QChar('\'') + QString(text).replace(QChar('\''), QStringLiteral("''")) + QChar('\'');
}
// Day 0 stands for "no date" and becomes an unquoted NULL. Other values are written as a quoted
// date, without their time of day.
inline QString D(TDateTime day) {
    return day == 0 ? QStringLiteral("NULL") : Q(FormatDateTime(QStringLiteral("yyyy-mm-dd"), day));
}
// Fixed notation with a decimal point and four places: 1234.5 becomes 1234.5000, and large amounts
// never turn into exponent form. Anything finer than the fourth decimal is rounded away, so
// 0.00004 is stored as 0.0000.
inline QString N(double v) { return QString::number(v, 'f', 4); }
inline QString B(bool v) { return v ? QStringLiteral("'T'") : QStringLiteral("'F'"); }

// The three dates start at 0 and so reach the table as NULL unless a test sets them. The default
// company, EMP, is the same one InsertLiquidacion uses, so an employee and a run left at their
// defaults belong together.
struct TEmpleadoFila {
    QString uuid, legajo, nombre;
    QString tipoHorario = QStringLiteral("D");
    double basico = 0, mni = 0;
    TDateTime ingreso = 0, nacimiento = 0, baja = 0;
    QString empresa = QStringLiteral("EMP");
    QString estado = QStringLiteral("A");
    bool activo = true;
};
inline void Insert(TTestDatabase& db, const TEmpleadoFila& e) {
    // The first arg call fills %1 to %9 and the second the remaining %10 to %12; the dates must
    // stay in the order ingreso, nacimiento, baja to meet their columns.
    db.Exec(QStringLiteral("INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, ESTADO, ACTIVO, EMPRESA, TIPO_HORARIO, "
                           "SUELDO_BASICO, MNI, FECHA_INGRESO, FECHA_NACIMIENTO, FECHA_BAJA) VALUES (%1, %2, %3, %4, "
                           "%5, %6, %7, %8, %9, %10, %11, %12)")
                .arg(Q(e.uuid), Q(e.legajo), Q(e.nombre), Q(e.estado), B(e.activo), Q(e.empresa), Q(e.tipoHorario),
                     N(e.basico), N(e.mni))
                .arg(D(e.ingreso), D(e.nacimiento), D(e.baja)));
}

// Flags of a concept by name: "BASE2", "SAC", "GANANCIAS", "GRUPO1"...
struct TConceptoFila {
    QString uuid, codigo, id, descripcion, tipo;
    QString calculo;
    int orden = 0;
    QString incluirEn = QStringLiteral("T");
    QString f931;  // the F.931 code text; empty: none
    // Each entry is used unquoted as a column name of CONCEPTOS. It must not repeat another entry
    // or one of the columns Insert always writes, since SQL refuses a column listed twice.
    QStringList flags;
    QString estado = QStringLiteral("A");
};
inline void Insert(TTestDatabase& db, const TConceptoFila& c) {
    // From here on this variable holds a finished SQL literal, either NULL or quoted text, which
    // is why it is never passed through Q again.
    QString f931 = QStringLiteral("NULL");
    if (!c.f931.isEmpty()) {
        f931 = Q(QStringLiteral("F931_") + c.f931);
        // Concepts may share a code, so its row is created by the first concept that needs it and
        // reused by later ones. The key is derived from the code: "100" gives F931_100 both here
        // and in the concept's CODIGO_F931.
        if (db.Count(QStringLiteral("SELECT COUNT(*) FROM CONCEPTOS_F931 WHERE UUID = %1").arg(f931)) == 0)
            db.Exec(QStringLiteral("INSERT INTO CONCEPTOS_F931 (UUID, CODIGO, DESCRIPCION, ESTADO) VALUES (%1, %2, "
                                   "'Codigo %3', 'A')")
                        .arg(f931, Q(c.f931), c.f931));
    }
    // Names and values are paired by position only, so a column added here needs its value at the
    // same place in the list below.
    QStringList columns{QStringLiteral("UUID"),
                        QStringLiteral("CODIGO"),
                        QStringLiteral("ID"),
                        QStringLiteral("DESCRIPCION"),
                        QStringLiteral("TIPO"),
                        QStringLiteral("CALCULO"),
                        QStringLiteral("ORDEN_EJECUCION"),
                        QStringLiteral("INCLUIR_EN"),
                        QStringLiteral("CODIGO_F931"),
                        QStringLiteral("ESTADO")};
    QStringList values{
        Q(c.uuid),      Q(c.codigo), Q(c.id),    Q(c.descripcion), Q(c.tipo), Q(c.calculo), QString::number(c.orden),
        Q(c.incluirEn), f931,        Q(c.estado)};
    // Only the flags named are written, as 'T'; the others are left out of the statement and take
    // the default of their column.
    for (const QString& flag : c.flags) {
        columns << flag;
        values << QStringLiteral("'T'");
    }
    // Both lists go in through a single arg call, which replaces the markers in one pass. A script
    // containing text such as %1 is therefore stored unchanged; with two chained calls the second
    // could alter it.
    db.Exec(QStringLiteral("INSERT INTO CONCEPTOS (%1) VALUES (%2)")
                .arg(columns.join(QChar(',')), values.join(QChar(','))));
}
// The link has its own ESTADO, so a test can vary the assignment while the employee and the
// concept keep theirs.
inline void Asignar(TTestDatabase& db, const QString& uuid, const QString& personal, const QString& concepto,
                    const QString& estado = QStringLiteral("A")) {
    db.Exec(QStringLiteral("INSERT INTO EMPLEADOS_CONCEPTOS (UUID, PERSONAL, CONCEPTO, ESTADO) VALUES (%1, %2, %3, %4)")
                .arg(Q(uuid), Q(personal), Q(concepto), Q(estado)));
}

struct TFamiliarFila {
    QString uuid, personal, parentezco;
    bool escolarizado = false, discapacitado = false, adherente = false, aCargo = false;
    double adicional = 0;
    QString estado = QStringLiteral("A");
};
inline void Insert(TTestDatabase& db, const TFamiliarFila& f) {
    db.Exec(
        QStringLiteral("INSERT INTO EMPLEADOS_FAMILIARES (UUID, PERSONAL, NOMBRE, PARENTEZCO, ESCOLARIZADO, "
                       "DISCAPACITADO, ADHERENTE, A_CARGO, ADICIONAL_OBRA_SOCIAL, ESTADO) VALUES (%1, %2, 'Familiar', "
                       "%3, %4, %5, %6, %7, %8, %9)")
            .arg(Q(f.uuid), Q(f.personal), Q(f.parentezco), B(f.escolarizado), B(f.discapacitado), B(f.adherente),
                 B(f.aCargo), N(f.adicional), Q(f.estado)));
}

struct TDeduccionFila {
    QString uuid, codigo;
    QString tipo = QStringLiteral("P");         // P particular, G general
    QString tipoImporte = QStringLiteral("A");  // M monthly, A annual
    double importe = 0;
    bool aplicaTope = false;
    double importeTope = 0, porcentajeTope = 0;
    QString estado = QStringLiteral("A");
};
inline void Insert(TTestDatabase& db, const TDeduccionFila& d) {
    db.Exec(
        QStringLiteral("INSERT INTO DEDUCCIONES (UUID, CODIGO, DESCRIPCION, ESTADO, TIPO, TIPO_IMPORTE, IMPORTE, "
                       "APLICA_TOPE, IMPORTE_TOPE, PORCENTAJE_TOPE) VALUES (%1, %2, 'Deduccion %3', %4, %5, %6, %7, "
                       "%8, %9, %10)")
            .arg(Q(d.uuid), Q(d.codigo), d.codigo, Q(d.estado), Q(d.tipo), Q(d.tipoImporte), N(d.importe),
                 B(d.aplicaTope), N(d.importeTope))
            .arg(N(d.porcentajeTope)));
}
// Unlike Asignar, this link is written without a UUID and with ESTADO fixed to 'A'.
inline void AsignarDeduccion(TTestDatabase& db, const QString& personal, const QString& deduccion) {
    db.Exec(QStringLiteral("INSERT INTO EMPLEADOS_DEDUCCIONES (PERSONAL, DEDUCCION, ESTADO) VALUES (%1, %2, 'A')")
                .arg(Q(personal), Q(deduccion)));
}

inline void InsertVariable(TTestDatabase& db, const QString& uuid, const QString& nombre, double valor,
                           const QString& estado = QStringLiteral("A")) {
    db.Exec(QStringLiteral("INSERT INTO CONCEPTOS_VARIABLES (UUID, NOMBRE, VALOR, ESTADO) VALUES (%1, %2, %3, %4)")
                .arg(Q(uuid), Q(nombre), N(valor), Q(estado)));
}
// Holds one employee's own value for a variable, in a separate table from the VALOR written by
// InsertVariable; neither row changes the other.
inline void InsertValorEmpleado(TTestDatabase& db, const QString& uuid, const QString& personal,
                                const QString& variable, double valor, const QString& estado = QStringLiteral("A")) {
    db.Exec(QStringLiteral("INSERT INTO EMPLEADOS_VARIABLES (UUID, PERSONAL, CONCEPTO_VARIABLE, VALOR, ESTADO) VALUES "
                           "(%1, %2, %3, %4, %5)")
                .arg(Q(uuid), Q(personal), Q(variable), N(valor), Q(estado)));
}

// An attendance row: the eight hour figures in the order HORAS_NORMALES .. HORAS_TOTALES.
inline void InsertAsistencia(TTestDatabase& db, const QString& uuid, qint64 numero, qint64 legajo,
                             std::initializer_list<int> horas, const QString& estado = QStringLiteral("A")) {
    QStringList h;
    // The figures are joined into the single marker %4, so {8,0,0,0,0,0,1,8} becomes
    // 8,0,0,0,0,0,1,8. The list must hold exactly eight: with more or fewer, the values no longer
    // match the columns and the statement fails.
    for (int x : horas) h << QString::number(x);
    db.Exec(QStringLiteral("INSERT INTO ASISTENCIA_PERSONAL (UUID, NUMERO_LIQUIDACION, LEGAJO, HORAS_NORMALES, "
                           "PRE_ENT_HORAS, POS_SAL_HORAS, POS_ENT_HORAS, PRE_SAL_HORAS, AUSENCIAS, PRESENCIAS, "
                           "HORAS_TOTALES, ESTADO) VALUES (%1, %2, %3, %4, %5)")
                .arg(Q(uuid), QString::number(numero), QString::number(legajo), h.join(QChar(',')), Q(estado)));
}

inline void InsertEscala(TTestDatabase& db, const QString& uuid, int ano, const QString& estado = QStringLiteral("A")) {
    db.Exec(
        QStringLiteral("INSERT INTO GANANCIAS (UUID, PERIODO_ANO, DESCRIPCION, ESTADO) VALUES (%1, %2, 'Escala', %3)")
            .arg(Q(uuid), QString::number(ano), Q(estado)));
}
// One bracket of a scale, tied to it by passing as escala the uuid given to InsertEscala. Limits
// and amounts are stored as given; nothing is derived from neighbouring brackets or checked for
// gaps.
inline void InsertTramo(TTestDatabase& db, const QString& uuid, const QString& escala, double deMasDe, double hasta,
                        double fijo, double porcentaje, double sobreExcedente,
                        const QString& estado = QStringLiteral("A")) {
    db.Exec(QStringLiteral("INSERT INTO GANANCIAS_ESCALA (UUID, GANANCIAS, DE_MAS_DE, HASTA, FIJO, PORCENTAJE, "
                           "SOBRE_EXCEDENTE, ESTADO) VALUES (%1, %2, %3, %4, %5, %6, %7, %8)")
                .arg(Q(uuid), Q(escala), N(deMasDe), N(hasta), N(fijo), N(porcentaje), N(sobreExcedente), Q(estado)));
}

// A stored run and one stored slip of it with its income-tax figures.
inline void InsertLiquidacion(TTestDatabase& db, const QString& uuid, TDateTime fecha, int mes, int ano,
                              const QString& estado = QStringLiteral("A"),
                              const QString& empresa = QStringLiteral("EMP")) {
    // The period is not derived from fecha, so a run dated in one month can belong to another.
    // TIPO and TIPO_EMPLEADOS are the same for every run.
    db.Exec(QStringLiteral(
                "INSERT INTO LIQUIDACIONES (UUID, FECHA_LIQUIDACION, TIPO, DESCRIPCION, EMPRESA, PERIODO_MES, "
                "PERIODO_ANO, ESTADO, TIPO_EMPLEADOS) VALUES (%1, %2, 'M', 'Liquidacion %3', %4, %5, %6, %7, 'T')")
                .arg(Q(uuid), D(fecha), uuid, Q(empresa), QString::number(mes), QString::number(ano), Q(estado)));
}
// The figures are stored as passed, with no calculation, so a test sets the earlier history
// directly. A baseSac left out is stored as 0.0000, not NULL.
inline void InsertRecibo(TTestDatabase& db, const QString& uuid, const QString& liquidacion, const QString& personal,
                         double netoGanancias, double ganancias, double baseSac = 0,
                         const QString& estado = QStringLiteral("A")) {
    db.Exec(QStringLiteral("INSERT INTO LIQ_RECIBOS (UUID, LIQUIDACION, PERSONAL, NETO_GANANCIAS, GANANCIAS, BASE_SAC, "
                           "ESTADO) VALUES (%1, %2, %3, %4, %5, %6, %7)")
                .arg(Q(uuid), Q(liquidacion), Q(personal), N(netoGanancias), N(ganancias), N(baseSac), Q(estado)));
}

}  // namespace tarvelo::test
