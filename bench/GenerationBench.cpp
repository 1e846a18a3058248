// "Generar Recibos" on a run of 2,000 employees (days and hours) with 30 concepts each
// (built-in names, a variable, earlier concepts, an income-tax concept with deductions
// and a scale, family, attendance), generated and saved through the run's save, against
// the floor: the same slip, line and deduction-line rows inserted again by prepared
// INSERTs in one transaction. Also the growth of the peak resident memory (VmHWM) from
// before the generation to after the save.
#include <QFile>
#include <QHash>

#include "PayrollBench.h"

#include "Framework/Core/ObjectLists.h"
#include "Payroll/Calculation/CaRecibosGenerar.h"
#include "Payroll/Calculation/CalculoRecibo.h"
#include "Payroll/Calculation/Liquidacion.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

double PeakMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

struct TConceptoBench {
    const char* id;
    const char* tipo;
    const char* script;
    const char* flags;  // columns set to 'T', comma-separated
    const char* f931;
};

// 30 concepts in execution order.
const TConceptoBench kConceptos[] = {
    {"SUELDO", "R", "begin CANTIDAD := 1; IMPORTE := BASICO + HORAS_NORMALES * 10; end;", "BASE1,BASE2,GANANCIAS,SAC,GRUPO1", "1"},
    {"ANTIG", "R", "begin CANTIDAD := ANTIGUEDAD; IMPORTE := SUELDO * 0.01; end;", "BASE1,BASE2,GANANCIAS", "2"},
    {"PRESENT", "R", "begin CANTIDAD := 1; IMPORTE := SUELDO_IMPORTE * PORC_PRESENTISMO / 100; end;", "BASE1,GANANCIAS", "2"},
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
    {"OSOC", "D", "begin CANTIDAD := 1; IMPORTE := 3 + TOTAL_PORCENTAJE_ADICIONAL_OBRA_SOCIAL; end;", "BASE2,GANANCIAS", "13"},
    {"SIND", "D", "begin CANTIDAD := 1; IMPORTE := 2; end;", "BASE1", "18"},
    {"CONTR", "C", "begin CANTIDAD := 1; IMPORTE := 18; end;", "BASE1", "18"},
    {"ART", "C", "begin CANTIDAD := 1; IMPORTE := 2.5; end;", "BASE1", "18"},
    {"GAN", "G", "begin CANTIDAD := 1; IMPORTE := GANANCIAS; end;", "", "18"},
    {"TOTAL", "Q", "begin CANTIDAD := 1; IMPORTE := JUBIL + LEY + OSOC; end;", "", "17"},
    {"REDON", "N", "begin CANTIDAD := 1; IMPORTE := REDONDEO; end;", "", "10"},
};

// Inserts the company's rows in one transaction through prepared statements.
void InsertCompany(TSystemDataManager& m, int employees) {
    TFbTransaction tx(*m.Attachment());
    tx.Start();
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
    exec(QStringLiteral("INSERT INTO EMPRESAS (UUID, NOMBRE, ESTADO) VALUES ('EMP', 'Empresa', 'A')"), {{}});
    std::vector<std::vector<TFbValue>> f931;
    for (int k = 1; k <= 18; ++k) f931.push_back({text(QStringLiteral("F%1").arg(k)), text(QString::number(k))});
    exec(QStringLiteral("INSERT INTO CONCEPTOS_F931 (UUID, CODIGO, ESTADO) VALUES (?, ?, 'A')"), f931);
    std::vector<std::vector<TFbValue>> conceptos;
    QStringList flagColumns;
    for (const TConceptoBench& c : kConceptos)
        for (const QString& f : QString::fromLatin1(c.flags).split(QChar(','), Qt::SkipEmptyParts))
            if (!flagColumns.contains(f)) flagColumns << f;
    QString sql = QStringLiteral("INSERT INTO CONCEPTOS (UUID, CODIGO, ID, DESCRIPCION, TIPO, CALCULO, ORDEN_EJECUCION, "
                                 "INCLUIR_EN, CODIGO_F931, ESTADO");
    for (const QString& f : flagColumns) sql += QChar(',') + f;
    sql += QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, 'T', ?, 'A'");
    for (int i = 0; i < flagColumns.size(); ++i) sql += QStringLiteral(", ?");
    sql += QChar(')');
    int orden = 0;
    for (const TConceptoBench& c : kConceptos) {
        ++orden;
        std::vector<TFbValue> row{text(QStringLiteral("C%1").arg(orden, 2, 10, QChar('0'))),
                                  text(QString::number(orden * 10)),
                                  text(QString::fromLatin1(c.id)),
                                  text(QStringLiteral("Concepto ") + QString::fromLatin1(c.id)),
                                  text(QString::fromLatin1(c.tipo)),
                                  TFbValue::FromBlobText(QString::fromLatin1(c.script)),
                                  integer(orden),
                                  text(QStringLiteral("F") + QString::fromLatin1(c.f931))};
        const QStringList flags = QString::fromLatin1(c.flags).split(QChar(','), Qt::SkipEmptyParts);
        for (const QString& f : flagColumns) row.push_back(text(flags.contains(f) ? QStringLiteral("T") : QStringLiteral("F")));
        conceptos.push_back(row);
    }
    exec(sql, conceptos);
    exec(QStringLiteral("INSERT INTO CONCEPTOS_VARIABLES (UUID, NOMBRE, VALOR, ESTADO) VALUES (?, ?, ?, 'A')"),
         {{text(QStringLiteral("V1")), text(QStringLiteral("PORC_PRESENTISMO")), number(8.33)},
          {text(QStringLiteral("V2")), text(QStringLiteral("VALOR_HIJO")), number(12500)}});
    exec(QStringLiteral("INSERT INTO DEDUCCIONES (UUID, CODIGO, DESCRIPCION, ESTADO, TIPO, TIPO_IMPORTE, IMPORTE, "
                        "APLICA_TOPE, IMPORTE_TOPE, PORCENTAJE_TOPE) VALUES (?, ?, 'Deduccion', 'A', 'G', 'A', ?, ?, ?, ?)"),
         {{text(QStringLiteral("D1")), text(QStringLiteral("01")), number(3500000), text(QStringLiteral("F")), number(0), number(0)},
          {text(QStringLiteral("D2")), text(QStringLiteral("02")), number(1200000), text(QStringLiteral("T")), number(600000),
           number(10)}});
    exec(QStringLiteral("INSERT INTO GANANCIAS (UUID, PERIODO_ANO, DESCRIPCION, ESTADO) VALUES ('G25', 2025, 'Escala', 'A')"), {{}});
    exec(QStringLiteral("INSERT INTO GANANCIAS_ESCALA (UUID, GANANCIAS, DE_MAS_DE, HASTA, FIJO, PORCENTAJE, "
                        "SOBRE_EXCEDENTE, ESTADO) VALUES (?, 'G25', ?, ?, ?, ?, ?, 'A')"),
         {{text(QStringLiteral("T1")), number(-100000000), number(2000000), number(0), number(5), number(0)},
          {text(QStringLiteral("T2")), number(2000000), number(8000000), number(100000), number(15), number(2000000)},
          {text(QStringLiteral("T3")), number(8000000), number(9999999999.0), number(1000000), number(35), number(8000000)}});

    std::vector<std::vector<TFbValue>> emp, asign, fam, ded, asis;
    for (int e = 0; e < employees; ++e) {
        const QString uuid = QStringLiteral("E%1").arg(e, 5, 10, QChar('0'));
        const bool horas = e % 2 == 1;
        emp.push_back({text(uuid), text(QString::number(e + 1)), text(QStringLiteral("Empleado %1").arg(e)),
                       text(horas ? QStringLiteral("H") : QStringLiteral("D")), number(horas ? 0 : 800000 + e),
                       number(e % 3 == 0 ? 50000 : 0), day(EncodeDate(2010 + e % 15, 1 + e % 12, 1))});
        for (int c = 1; c <= 30; ++c)
            asign.push_back({text(uuid + QStringLiteral("C%1").arg(c)), text(uuid), text(QStringLiteral("C%1").arg(c, 2, 10, QChar('0')))});
        for (int f = 0; f <= e % 2; ++f)
            fam.push_back({text(uuid + QStringLiteral("F%1").arg(f)), text(uuid), text(f == 0 ? QStringLiteral("H") : QStringLiteral("C")),
                           text(f == 1 ? QStringLiteral("T") : QStringLiteral("F")), number(f == 1 ? 1.5 : 0)});
        ded.push_back({text(uuid), text(QStringLiteral("D1"))});
        ded.push_back({text(uuid), text(QStringLiteral("D2"))});
        if (horas) asis.push_back({text(uuid + QStringLiteral("A")), integer(e + 1), integer(160 + e % 20), integer(170 + e % 20)});
    }
    exec(QStringLiteral("INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, TIPO_HORARIO, SUELDO_BASICO, MNI, FECHA_INGRESO, "
                        "EMPRESA, ESTADO, ACTIVO) VALUES (?, ?, ?, ?, ?, ?, ?, 'EMP', 'A', 'T')"),
         emp);
    exec(QStringLiteral("INSERT INTO EMPLEADOS_CONCEPTOS (UUID, PERSONAL, CONCEPTO, ESTADO) VALUES (?, ?, ?, 'A')"), asign);
    exec(QStringLiteral("INSERT INTO EMPLEADOS_FAMILIARES (UUID, PERSONAL, PARENTEZCO, ADHERENTE, ADICIONAL_OBRA_SOCIAL, "
                        "ESTADO) VALUES (?, ?, ?, ?, ?, 'A')"),
         fam);
    exec(QStringLiteral("INSERT INTO EMPLEADOS_DEDUCCIONES (PERSONAL, DEDUCCION, ESTADO) VALUES (?, ?, 'A')"), ded);
    exec(QStringLiteral("INSERT INTO ASISTENCIA_PERSONAL (UUID, NUMERO_LIQUIDACION, LEGAJO, HORAS_NORMALES, "
                        "HORAS_TOTALES, ESTADO) VALUES (?, 1, ?, ?, ?, 'A')"),
         asis);
    exec(QStringLiteral("INSERT INTO LIQUIDACIONES (UUID, NUMERO, FECHA_LIQUIDACION, TIPO, DESCRIPCION, EMPRESA, "
                        "PERIODO_MES, PERIODO_ANO, ESTADO, TIPO_EMPLEADOS) VALUES ('RUN', 1, '2025-03-31', 'M', 'Marzo', "
                        "'EMP', 3, 2025, 'A', 'T')"),
         {{}});
    tx.Commit();
}

// The stored rows of the run's slips, lines and deduction lines inserted again with new
// keys by one prepared INSERT per table in one transaction; returns the insert time.
double RawInsert(TSystemDataManager& m, qint64& rowsInserted, double& cpu) {
    TFbTransaction tx(*m.Attachment());
    tx.Start();
    struct TTable {
        const char* name;
        const char* select;
        QStringList columns;
        std::vector<TFbRow> rows;
    };
    TTable tables[] = {
        {"LIQ_RECIBOS", "SELECT * FROM LIQ_RECIBOS WHERE LIQUIDACION = 'RUN' AND ESTADO = 'A'", {}, {}},
        {"LIQ_RECIBOS_DETALLE",
         "SELECT D.* FROM LIQ_RECIBOS_DETALLE D JOIN LIQ_RECIBOS R ON R.UUID = D.RECIBO WHERE R.LIQUIDACION = 'RUN' AND "
         "R.ESTADO = 'A'",
         {},
         {}},
        {"LIQ_RECIBOS_DEDUCCIONES",
         "SELECT D.* FROM LIQ_RECIBOS_DEDUCCIONES D JOIN LIQ_RECIBOS R ON R.UUID = D.RECIBO WHERE R.LIQUIDACION = 'RUN' "
         "AND R.ESTADO = 'A'",
         {},
         {}},
    };
    for (TTable& t : tables) {
        TFbStatement select(*m.Attachment());
        select.Prepare(tx, QString::fromLatin1(t.select));
        select.Execute(tx, {}, &t.rows);
        t.columns = select.ColumnNames();
    }
    QHash<QString, QString> slipKeys;
    for (const TFbRow& row : tables[0].rows) slipKeys.insert(row[0].text, NewShortUuid());
    std::vector<std::unique_ptr<TFbStatement>> inserts;
    for (TTable& t : tables) {
        QStringList marks;
        for (int i = 0; i < t.columns.size(); ++i) marks << QStringLiteral("?");
        inserts.push_back(std::make_unique<TFbStatement>(*m.Attachment()));
        inserts.back()->Prepare(tx, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(QString::fromLatin1(t.name), t.columns.join(QChar(',')), marks.join(QChar(','))));
    }
    QElapsedTimer timer;
    timer.start();
    cpu = ProcessCpuMs();
    rowsInserted = 0;
    for (int k = 0; k < 3; ++k) {
        TTable& t = tables[k];
        const int uuid = static_cast<int>(t.columns.indexOf(QStringLiteral("UUID")));
        const int recibo = static_cast<int>(t.columns.indexOf(QStringLiteral("RECIBO")));
        const int liquidacion = static_cast<int>(t.columns.indexOf(QStringLiteral("LIQUIDACION")));
        const int numero = static_cast<int>(t.columns.indexOf(QStringLiteral("NUMERO")));
        for (TFbRow row : t.rows) {
            row[static_cast<std::size_t>(uuid)] =
                TFbValue::FromText(k == 0 ? slipKeys.value(row[static_cast<std::size_t>(uuid)].text) : NewShortUuid());
            if (recibo >= 0) row[static_cast<std::size_t>(recibo)] = TFbValue::FromText(slipKeys.value(row[static_cast<std::size_t>(recibo)].text));
            if (liquidacion >= 0) row[static_cast<std::size_t>(liquidacion)] = TFbValue::FromText(QStringLiteral("FLOOR"));
            if (numero >= 0) row[static_cast<std::size_t>(numero)].integer += 10000000;
            for (TFbValue& v : row)
                if (v.type == TFbValue::Text && v.text.size() > 200) v.blob = true;
            inserts[static_cast<std::size_t>(k)]->Execute(tx, row, nullptr);
            ++rowsInserted;
        }
    }
    tx.Commit();
    cpu = ProcessCpuMs() - cpu;
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int employees = EmployeesArgument(argc, argv, 40, 2000);
    TBenchDatabase db;
    CreatePayrollStructure();
    InsertCompany(*db.manager, employees);

    // counted as the program runs with its SQL log off: no statement's shown text is built
    const qint64 statementsBefore = db.manager->StatementCount();
    const double peakBefore = PeakMegabytes();
    auto run = SystemObjectFactory().Create<TLiquidacion>();
    if (!run->LoadObject(QStringLiteral("RUN"))) return 1;
    QElapsedTimer timer;
    timer.start();
    double cpu = ProcessCpuMs();
    try {
        TCaRecibosGenerar::Generar(*run, nullptr, [](const QString&, int) {});
    } catch (const TErrorCalculo& e) {
        std::fprintf(stderr, "%s\n", TextoErrorCalculo(kRecibosNoGenerados, e).toUtf8().constData());
        return 1;
    }
    const double generation = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const double generationCpu = ProcessCpuMs() - cpu;
    const qint64 generationStatements = db.manager->StatementCount() - statementsBefore;
    TSystemData* d = db.manager->AcquireData(0);
    d->StartTransaction();
    timer.restart();
    cpu = ProcessCpuMs();
    const bool saved = run->SaveObject(d) && d->Commit();
    const double save = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const double saveCpu = ProcessCpuMs() - cpu;
    db.manager->ReleaseData(d);
    const qint64 saveStatements = db.manager->StatementCount() - statementsBefore - generationStatements;
    const double peakAfter = PeakMegabytes();
    if (!saved) {
        std::fprintf(stderr, "falló el guardado: %s\n", db.manager->LastError().toUtf8().constData());
        return 1;
    }
    run.reset();
    qint64 rows = 0;
    double rawCpu = 0;
    const double raw = RawInsert(*db.manager, rows, rawCpu);
    if (rows != static_cast<qint64>(employees) * (1 + 30 + 2)) {
        std::fprintf(stderr, "filas guardadas: %lld de %d\n", static_cast<long long>(rows), employees * 33);
        return 1;
    }

    Print("employees", employees);
    Print("rows", static_cast<double>(rows));
    Print("generation ms", generation);
    Print("save ms", save);
    Print("raw insert ms", raw);
    Print("generation statements", static_cast<double>(generationStatements));
    Print("save statements", static_cast<double>(saveStatements));
    Print("generation vs raw insert ratio", (generation + save) / raw);
    Print("generation peak memory MB", peakAfter - peakBefore);
    Print("generation cpu ms", generationCpu);
    Print("save cpu ms", saveCpu);
    Print("raw insert cpu ms", rawCpu);
    Print("generation vs raw insert cpu ratio", (generationCpu + saveCpu) / rawCpu);
    return 0;
}
