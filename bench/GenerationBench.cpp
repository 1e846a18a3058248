// "Generar Recibos" on a run of 2,000 employees (days and hours) with 30 concepts each
// (built-in names, a variable, earlier concepts, an income-tax concept with deductions
// and a scale, family, attendance), generated and saved through the run's save, against
// the floor: the same slip, line and deduction-line rows inserted again by prepared
// INSERTs in one transaction. Also the growth of the peak resident memory (VmHWM) from
// before the generation to after the save, and the pages each step touched for the first
// time (the process's first generation takes its memory fresh from the system).
#include <QHash>

#include "BenchTiming.h"
#include "GenerationCompany.h"

#include "Framework/Core/ObjectLists.h"
#include "Payroll/Calculation/CaRecibosGenerar.h"
#include "Payroll/Calculation/CalculoRecibo.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Platform/Base/HeapPages.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

// The stored rows of the run's slips, lines and deduction lines inserted again with new
// keys by one prepared INSERT per table in one transaction; returns the insert time.
double RawInsert(TSystemDataManager& m, qint64& rowsInserted, double& cpu, long& faults) {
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
        inserts.back()->Prepare(
            tx, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(QString::fromLatin1(t.name), t.columns.join(QChar(',')), marks.join(QChar(','))));
    }
    QElapsedTimer timer;
    timer.start();
    cpu = ProcessCpuMs();
    faults = PageFaults();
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
            if (recibo >= 0)
                row[static_cast<std::size_t>(recibo)] =
                    TFbValue::FromText(slipKeys.value(row[static_cast<std::size_t>(recibo)].text));
            if (liquidacion >= 0)
                row[static_cast<std::size_t>(liquidacion)] = TFbValue::FromText(QStringLiteral("FLOOR"));
            if (numero >= 0) row[static_cast<std::size_t>(numero)].integer += 10000000;
            for (TFbValue& v : row)
                if (v.type == TFbValue::Text && v.text.size() > 200) v.blob = true;
            inserts[static_cast<std::size_t>(k)]->Execute(tx, row, nullptr);
            ++rowsInserted;
        }
    }
    tx.Commit();
    cpu = ProcessCpuMs() - cpu;
    faults = PageFaults() - faults;
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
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
    long faults = PageFaults();
    try {
        TCaRecibosGenerar::Generar(*run, nullptr, [](const QString&, int) {});
    } catch (const TErrorCalculo& e) {
        std::fprintf(stderr, "%s\n", TextoErrorCalculo(kRecibosNoGenerados, e).toUtf8().constData());
        return 1;
    }
    const double generation = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const double generationCpu = ProcessCpuMs() - cpu;
    const long generationFaults = PageFaults() - faults;
    const qint64 generationStatements = db.manager->StatementCount() - statementsBefore;
    TSystemData* d = db.manager->AcquireData(0);
    d->StartTransaction();
    timer.restart();
    cpu = ProcessCpuMs();
    faults = PageFaults();
    const bool saved = run->SaveObject(d) && d->Commit();
    const double save = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const double saveCpu = ProcessCpuMs() - cpu;
    const long saveFaults = PageFaults() - faults;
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
    long rawFaults = 0;
    const double raw = RawInsert(*db.manager, rows, rawCpu, rawFaults);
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
    Print("generation page faults", static_cast<double>(generationFaults));
    Print("save page faults", static_cast<double>(saveFaults));
    Print("raw insert page faults", static_cast<double>(rawFaults));
    return 0;
}
