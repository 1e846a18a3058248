/*
 * Fills an empty payroll schema with a made-up company whose rows are computed from loop counters,
 * so two runs with the same employee count work on the same data. The concept table drives both
 * the concept rows and the flag columns of their INSERT. Rows that others refer to by key go in
 * first, and the run itself goes in last, all in one transaction on the caller's manager. The
 * payroll tables must already exist. The memory reading is independent of the rest and is meant to
 * be taken twice and subtracted.
 */
#pragma once
// The company of the generation benchmarks: employees (days and hours) with 30 concepts
// each (built-in names, a variable, earlier concepts, an income-tax concept with
// deductions and a scale, family, attendance) and run RUN (number 1, March 2025, all
// employees), inserted by prepared statements; and the peak resident memory.
#include <QFile>

#include "PayrollBench.h"

namespace tarvelo::bench {

// Reads the kernel's high-water mark, which doesn't drop when memory is freed, so a difference of
// two readings shows only growth beyond the earlier peak. The label's six characters are cut off
// and the kB figure is divided by 1024: "VmHWM: 204800 kB" gives 200. The result is 0 where the
// file can't be opened or has no such line.
inline double PeakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// One row of the concept table, in plain literals. The names in flags go into the SQL as column
// names, so they must exist in CONCEPTOS. f931 is a number from 1 to 18 that becomes the key of a
// CONCEPTOS_F931 row, "13" giving F13.
struct TConceptoBench {
    const char* id;
    const char* tipo;
    const char* script;
    const char* flags;  // columns set to 'T', comma-separated
    const char* f931;
};

// 30 concepts in execution order.
inline const TConceptoBench kConceptos[] = {
    {"SUELDO", "R", "begin CANTIDAD := 1; IMPORTE := BASICO + HORAS_NORMALES * 10; end;",
     "BASE1,BASE2,GANANCIAS,SAC,GRUPO1", "1"},
    {"ANTIG", "R", "begin CANTIDAD := ANTIGUEDAD; IMPORTE := SUELDO * 0.01; end;", "BASE1,BASE2,GANANCIAS", "2"},
    {"PRESENT", "R", "begin CANTIDAD := 1; IMPORTE := SUELDO_IMPORTE * PORC_PRESENTISMO / 100; end;", "BASE1,GANANCIAS",
     "2"},
    {"ADIC01", "R", "begin CANTIDAD := 1; IMPORTE := BRUTO * 0.001 + 1; end;", "BASE1,GANANCIAS", "2"},
    {"ADIC02", "R", "begin CANTIDAD := 1; IMPORTE := BRUTO * 0.001 + 2; end;", "BASE1,GANANCIAS", "2"},
    {"ADIC03", "R", "begin CANTIDAD := 2; IMPORTE := ADIC01 + 3; end;", "BASE1,GANANCIAS", "2"},
    {"ADIC04", "R", "begin if ANTIGUEDAD > 5 then begin CANTIDAD := 1; IMPORTE := 400; end; end;", "BASE1", "2"},
    {"ADIC05", "R", "begin CANTIDAD := HORAS_TOTALES; IMPORTE := 12.5; end;", "BASE1,GANANCIAS", "6"},
    {"ADIC06", "R", "begin CANTIDAD := 1; IMPORTE := GRUPO1 * 0.02; end;", "BASE1,GANANCIAS", "2"},
    {"ADIC07", "R", "begin CANTIDAD := 1; IMPORTE := ADIC06_IMPORTE / 2; end;", "BASE1", "2"},
    {"ADIC08", "R", "begin CANTIDAD := 1; IMPORTE := 150; end;", "BASE1,GANANCIAS", "4"},
    {"ADIC09", "R", "begin CANTIDAD := ADIC03_CANTIDAD; IMPORTE := 77.25; end;", "BASE1,GANANCIAS", "5"},
    {"ADIC10", "R", "begin CANTIDAD := 1; IMPORTE := BASE1 * 0.005; end;", "BASE1,GANANCIAS", "2"},
    {"NOREM01", "N", "begin CANTIDAD := 1; IMPORTE := 1000; end;", "GANANCIAS", "3"},
    {"NOREM02", "N", "begin CANTIDAD := 1; IMPORTE := BASICO * 0.05; end;", "", "3"},
    {"NOREM03", "N", "begin CANTIDAD := 1; IMPORTE := NOREM01 * 0.5; end;", "", "3"},
    {"INFO01", "Q", "begin CANTIDAD := DIAS_VACACIONES; IMPORTE := 1; end;", "", "17"},
    {"INFO02", "Q", "begin CANTIDAD := 1; IMPORTE := BRUTO; end;", "GRUPO2", "17"},
    {"INFO03", "Q", "begin CANTIDAD := 1; IMPORTE := GRUPO1 + GRUPO2; end;", "", "17"},
    {"INFO04", "Q", "begin CANTIDAD := 1; IMPORTE := BASE2; end;", "", "17"},
    {"HIJOS", "N", "begin CANTIDAD := HIJOS; IMPORTE := VALOR_HIJO; end;", "", "3"},
    {"JUBIL", "D", "begin CANTIDAD := 1; IMPORTE := 11; end;", "BASE1,GANANCIAS", "18"},
    {"LEY", "D", "begin CANTIDAD := 1; IMPORTE := 3; end;", "BASE1,GANANCIAS", "18"},
    {"OSOC", "D", "begin CANTIDAD := 1; IMPORTE := 3 + TOTAL_PORCENTAJE_ADICIONAL_OBRA_SOCIAL; end;", "BASE2,GANANCIAS",
     "13"},
    {"SIND", "D", "begin CANTIDAD := 1; IMPORTE := 2; end;", "BASE1", "18"},
    {"CONTR", "C", "begin CANTIDAD := 1; IMPORTE := 18; end;", "BASE1", "18"},
    {"ART", "C", "begin CANTIDAD := 1; IMPORTE := 2.5; end;", "BASE1", "18"},
    {"GAN", "G", "begin CANTIDAD := 1; IMPORTE := GANANCIAS; end;", "", "18"},
    {"TOTAL", "Q", "begin CANTIDAD := 1; IMPORTE := JUBIL + LEY + OSOC; end;", "", "17"},
    {"REDON", "N", "begin CANTIDAD := 1; IMPORTE := REDONDEO; end;", "", "10"},
};

// Inserts the company's rows in one transaction through prepared statements.
inline void InsertCompany(TSystemDataManager& m, int employees) {
    // The single Commit is at the end, so other transactions see either none of the company or all
    // of it.
    TFbTransaction tx(*m.Attachment());
    tx.Start();
    // Each inner vector holds the parameters of one row, in the order of the statement's question
    // marks.
    auto exec = [&](const QString& sql, const std::vector<std::vector<TFbValue>>& rows) { ExecRows(m, tx, sql, rows); };
    auto text = [](const QString& t) { return TFbValue::FromText(t); };
    auto number = [](double d) { return TFbValue::FromDouble(d); };
    auto integer = [](qint64 i) { return TFbValue::FromInteger(i); };
    auto day = [](TDateTime d) {
        TFbValue v;
        v.type = TFbValue::Timestamp;
        v.number = d;
        return v;
    };
    // The double braces pass one row without parameters, for a statement made of literals only; a
    // single pair would pass no rows at all.
    exec(QStringLiteral("INSERT INTO EMPRESAS (UUID, NOMBRE, ESTADO) VALUES ('EMP', 'Empresa', 'A')"), {{}});
    std::vector<std::vector<TFbValue>> f931;
    // Makes keys F1 to F18 with codes "1" to "18". They are inserted before the concepts, which
    // refer to them.
    for (int k = 1; k <= 18; ++k) f931.push_back({text(QStringLiteral("F%1").arg(k)), text(QString::number(k))});
    exec(QStringLiteral("INSERT INTO CONCEPTOS_F931 (UUID, CODIGO, ESTADO) VALUES (?, ?, 'A')"), f931);
    std::vector<std::vector<TFbValue>> conceptos;
    QStringList flagColumns;
    // Collects each flag column once, in order of first use. SUELDO brings five and INFO02 adds
    // GRUPO2, so there are six. Skipping empty parts matters for concepts without flags, which
    // would otherwise add an empty column name and break the SQL.
    for (const TConceptoBench& c : kConceptos)
        for (const QString& f : QString::fromLatin1(c.flags).split(QChar(','), Qt::SkipEmptyParts))
            if (!flagColumns.contains(f)) flagColumns << f;
    // The statement ends up with eight fixed question marks and one per flag column, 14 in all;
    // INCLUIR_EN and ESTADO are literals. Each row below must supply its values in this same
    // order.
    QString sql = QStringLiteral(
        "INSERT INTO CONCEPTOS (UUID, CODIGO, ID, DESCRIPCION, TIPO, CALCULO, ORDEN_EJECUCION, "
        "INCLUIR_EN, CODIGO_F931, ESTADO");
    for (const QString& f : flagColumns) sql += QChar(',') + f;
    sql += QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, 'T', ?, 'A'");
    for (int i = 0; i < flagColumns.size(); ++i) sql += QStringLiteral(", ?");
    sql += QChar(')');
    int orden = 0;
    for (const TConceptoBench& c : kConceptos) {
        // Counts from 1, so a concept's place in the table is its execution order. Moving an entry
        // changes which earlier concepts its script can use. ANTIG, the second, gets key C02, code
        // 20 and order 2.
        ++orden;
        std::vector<TFbValue> row{text(QStringLiteral("C%1").arg(orden, 2, 10, QChar('0'))),
                                  text(QString::number(orden * 10)),
                                  text(QString::fromLatin1(c.id)),
                                  text(QStringLiteral("Concepto ") + QString::fromLatin1(c.id)),
                                  text(QString::fromLatin1(c.tipo)),
                                  TFbValue::FromBlobText(QString::fromLatin1(c.script)),
                                  integer(orden),
                                  text(QStringLiteral("F") + QString::fromLatin1(c.f931))};
        // Splitting into a list makes the test below compare whole names instead of parts of the
        // string.
        const QStringList flags = QString::fromLatin1(c.flags).split(QChar(','), Qt::SkipEmptyParts);
        // Walks flagColumns, not the concept's own flags, to keep the values aligned with the
        // question marks. A flag that isn't set is stored as F, not left null.
        for (const QString& f : flagColumns)
            row.push_back(text(flags.contains(f) ? QStringLiteral("T") : QStringLiteral("F")));
        conceptos.push_back(row);
    }
    exec(sql, conceptos);
    // The scripts of PRESENT and HIJOS use these two names, so a rename has to be made in both
    // places.
    exec(QStringLiteral("INSERT INTO CONCEPTOS_VARIABLES (UUID, NOMBRE, VALOR, ESTADO) VALUES (?, ?, ?, 'A')"),
         {{text(QStringLiteral("V1")), text(QStringLiteral("PORC_PRESENTISMO")), number(8.33)},
          {text(QStringLiteral("V2")), text(QStringLiteral("VALOR_HIJO")), number(12500)}});
    // One deduction without a cap and one with it, so both values of APLICA_TOPE occur.
    exec(QStringLiteral(
             "INSERT INTO DEDUCCIONES (UUID, CODIGO, DESCRIPCION, ESTADO, TIPO, TIPO_IMPORTE, IMPORTE, "
             "APLICA_TOPE, IMPORTE_TOPE, PORCENTAJE_TOPE) VALUES (?, ?, 'Deduccion', 'A', 'G', 'A', ?, ?, ?, ?)"),
         {{text(QStringLiteral("D1")), text(QStringLiteral("01")), number(3500000), text(QStringLiteral("F")),
           number(0), number(0)},
          {text(QStringLiteral("D2")), text(QStringLiteral("02")), number(1200000), text(QStringLiteral("T")),
           number(600000), number(10)}});
    // The year equals the PERIODO_ANO of the run inserted at the end, and the scale rows below
    // refer to the key G25.
    exec(QStringLiteral(
             "INSERT INTO GANANCIAS (UUID, PERIODO_ANO, DESCRIPCION, ESTADO) VALUES ('G25', 2025, 'Escala', 'A')"),
         {{}});
    // Each bracket starts where the one before ends, and its fixed amount continues the last: 5%
    // of 2,000,000 is 100,000, and 100,000 plus 15% of the next 6,000,000 is 1,000,000. The first
    // starts far below zero, so negative amounts down to -100,000,000 find a bracket too.
    exec(QStringLiteral("INSERT INTO GANANCIAS_ESCALA (UUID, GANANCIAS, DE_MAS_DE, HASTA, FIJO, PORCENTAJE, "
                        "SOBRE_EXCEDENTE, ESTADO) VALUES (?, 'G25', ?, ?, ?, ?, ?, 'A')"),
         {{text(QStringLiteral("T1")), number(-100000000), number(2000000), number(0), number(5), number(0)},
          {text(QStringLiteral("T2")), number(2000000), number(8000000), number(100000), number(15), number(2000000)},
          {text(QStringLiteral("T3")), number(8000000), number(9999999999.0), number(1000000), number(35),
           number(8000000)}});

    // The rows are gathered in memory and written table by table after the loop. For 2,000
    // employees that is 2,000 employees, 60,000 concept assignments, 3,000 relatives, 4,000
    // deductions and 1,000 attendance rows.
    std::vector<std::vector<TFbValue>> emp, asign, fam, ded, asis;
    for (int e = 0; e < employees; ++e) {
        const QString uuid = QStringLiteral("E%1").arg(e, 5, 10, QChar('0'));
        // Odd employees are paid by the hour, with a basic salary of 0 and an attendance row; even
        // ones are paid by the day, with a salary and no attendance.
        const bool horas = e % 2 == 1;
        // Employee e = 3 gets key E00003, number 4, type H, salary 0, MNI 50000 and entry date
        // 2013-04-01. Entry years run from 2010 to 2024, so everyone joined before the run's
        // period.
        emp.push_back({text(uuid), text(QString::number(e + 1)), text(QStringLiteral("Empleado %1").arg(e)),
                       text(horas ? QStringLiteral("H") : QStringLiteral("D")), number(horas ? 0 : 800000 + e),
                       number(e % 3 == 0 ? 50000 : 0), day(EncodeDate(2010 + e % 15, 1 + e % 12, 1))});
        // The row's own key has an unpadded number, but the concept key must be padded to two
        // digits to match C01 to C30. The limit must equal the number of entries in kConceptos.
        for (int c = 1; c <= 30; ++c)
            asign.push_back({text(uuid + QStringLiteral("C%1").arg(c)), text(uuid),
                             text(QStringLiteral("C%1").arg(c, 2, 10, QChar('0')))});
        // Even employees get one relative of type H. Odd ones also get one of type C, marked as
        // ADHERENTE with an extra 1.5.
        for (int f = 0; f <= e % 2; ++f)
            fam.push_back({text(uuid + QStringLiteral("F%1").arg(f)), text(uuid),
                           text(f == 0 ? QStringLiteral("H") : QStringLiteral("C")),
                           text(f == 1 ? QStringLiteral("T") : QStringLiteral("F")), number(f == 1 ? 1.5 : 0)});
        ded.push_back({text(uuid), text(QStringLiteral("D1"))});
        ded.push_back({text(uuid), text(QStringLiteral("D2"))});
        // Attendance finds its employee by number, not by key, so e + 1 must match the LEGAJO
        // given above. For e = 3 the hours are 163 normal and 173 in total.
        if (horas)
            asis.push_back(
                {text(uuid + QStringLiteral("A")), integer(e + 1), integer(160 + e % 20), integer(170 + e % 20)});
    }
    // Employees go in before the four tables that refer to them by key or number.
    exec(QStringLiteral("INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, TIPO_HORARIO, SUELDO_BASICO, MNI, FECHA_INGRESO, "
                        "EMPRESA, ESTADO, ACTIVO) VALUES (?, ?, ?, ?, ?, ?, ?, 'EMP', 'A', 'T')"),
         emp);
    exec(QStringLiteral("INSERT INTO EMPLEADOS_CONCEPTOS (UUID, PERSONAL, CONCEPTO, ESTADO) VALUES (?, ?, ?, 'A')"),
         asign);
    exec(QStringLiteral(
             "INSERT INTO EMPLEADOS_FAMILIARES (UUID, PERSONAL, PARENTEZCO, ADHERENTE, ADICIONAL_OBRA_SOCIAL, "
             "ESTADO) VALUES (?, ?, ?, ?, ?, 'A')"),
         fam);
    exec(QStringLiteral("INSERT INTO EMPLEADOS_DEDUCCIONES (PERSONAL, DEDUCCION, ESTADO) VALUES (?, ?, 'A')"), ded);
    // The literal 1 is the NUMERO of the run below; the two must change together.
    exec(QStringLiteral("INSERT INTO ASISTENCIA_PERSONAL (UUID, NUMERO_LIQUIDACION, LEGAJO, HORAS_NORMALES, "
                        "HORAS_TOTALES, ESTADO) VALUES (?, 1, ?, ?, ?, 'A')"),
         asis);
    // The generation benchmark loads the run by the key RUN and selects its slips by it, so the
    // key can't change here alone.
    exec(QStringLiteral(
             "INSERT INTO LIQUIDACIONES (UUID, NUMERO, FECHA_LIQUIDACION, TIPO, DESCRIPCION, EMPRESA, "
             "PERIODO_MES, PERIODO_ANO, ESTADO, TIPO_EMPLEADOS) VALUES ('RUN', 1, '2025-03-31', 'M', 'Marzo', "
             "'EMP', 3, 2025, 'A', 'T')"),
         {{}});
    tx.Commit();
}

}  // namespace tarvelo::bench
