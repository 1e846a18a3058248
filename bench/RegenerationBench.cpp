// What a payroll office does with a run after its first generation, on the company of
// GenerationBench (500 employees by default, 30 concepts each): "Generar Recibos" and
// the run's save, then the same again on the saved run (the regeneration: every stored
// slip, line and deduction line soft-deleted, new ones inserted), then "Recalcular
// Recibos" outside a window (the slips saved at once), each on the run read afresh.
// Prints each step's time per employee and the resident memory it peaks at (above what
// the process held before the first step), the regenerate vs generate ratio, and the
// statements of one more regeneration counted by kind (untimed: counting builds texts).
// The three steps are taken in rounds (--rounds=N, 3 by default), each on a database of
// its own made alike (a first generation happens once per run, and a database holding
// the earlier rounds' runs would make each round slower), and the least time of each
// step is printed: a save's time varies by a fifth with the machine's writes to disk.
// Memory is the first round's.
// The process's first generation (the thrown-away one of the first round) is timed too,
// with the pages each step touched for the first time: the steps after it find the
// memory the earlier ones freed, the first takes all of its memory fresh from the
// system, as a program's first generation does, and so shows what that costs.
//
// The longer run, to see that time per employee stays flat and memory per employee
// bounded (about two minutes a round):
//   build/bench/RegenerationBench --employees=10000
// --dump=FILE writes the run's four tables after the three steps of one round, keys
// and change stamps aside, each row as one sorted line: two builds must write the same
// file.
#include <QFile>
#include <QMap>
#include <algorithm>

#include "BenchTiming.h"
#include "GenerationCompany.h"

#include "Framework/Core/ObjectLists.h"
#include "Payroll/Calculation/CaRecibosGenerar.h"
#include "Payroll/Calculation/CaRecibosIndicados.h"
#include "Payroll/Calculation/CalculoRecibo.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Platform/Base/HeapPages.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

double StatusMegabytes(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name)) return line.mid(name.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// The peak resident memory starts again from what is resident now.
void ResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

std::unique_ptr<TLiquidacion> LoadRun() {
    auto run = SystemObjectFactory().Create<TLiquidacion>();
    if (!run->LoadObject(QStringLiteral("RUN"))) {
        std::fprintf(stderr, "no se leyó la liquidación\n");
        std::exit(1);
    }
    return run;
}

void Generate(TLiquidacion& run) {
    try {
        TCaRecibosGenerar::Generar(run, nullptr, [](const QString&, int) {});
    } catch (const TErrorCalculo& e) {
        std::fprintf(stderr, "%s\n", TextoErrorCalculo(kRecibosNoGenerados, e).toUtf8().constData());
        std::exit(1);
    }
}

void Save(TSystemDataManager& m, TLiquidacion& run) {
    TSystemData* d = m.AcquireData(0);
    d->StartTransaction();
    const bool saved = run.SaveObject(d) && d->Commit();
    m.ReleaseData(d);
    if (!saved) {
        std::fprintf(stderr, "falló el guardado: %s\n", m.LastError().toUtf8().constData());
        std::exit(1);
    }
}

struct TStep {
    double ms = 0;
    double peakMb = 0;
    double saveMs = 0;  // the save's part of `ms`, when the step saves
    long faults = 0;
};

// Generation (or regeneration) and save of the stored run.
TStep GenerateAndSave(TSystemDataManager& m, double baseline) {
    ResetPeak();
    const long faults = PageFaults();
    QElapsedTimer timer;
    timer.start();
    auto run = LoadRun();
    Generate(*run);
    const double generated = Ms(timer);
    Save(m, *run);
    TStep step{Ms(timer), 0, 0, PageFaults() - faults};
    step.saveMs = step.ms - generated;
    run.reset();
    step.peakMb = StatusMegabytes("VmHWM") - baseline;
    return step;
}

TStep Recalculate(double baseline) {
    ResetPeak();
    const long faults = PageFaults();
    QElapsedTimer timer;
    timer.start();
    auto run = LoadRun();
    try {
        TCaRecibosIndicados::Procesar(
            TAccionRecibos::Recalcular, *run, nullptr, [](const QString&, int) {}, nullptr);
    } catch (const TErrorCalculo& e) {
        std::fprintf(stderr, "%s\n", TextoErrorCalculo(kNingunReciboModificado, e).toUtf8().constData());
        std::exit(1);
    }
    TStep step{Ms(timer), 0, 0, PageFaults() - faults};
    run.reset();
    step.peakMb = StatusMegabytes("VmHWM") - baseline;
    return step;
}

// The kind of a statement: its verb and table ("UPDATE LIQ_RECIBOS_DETALLE"), the
// existence test named apart.
QString KindOf(const QString& sql) {
    const QStringList words = sql.simplified().split(QChar(' '));
    if (words.size() >= 4 && words[0] == QLatin1String("SELECT") && words[1] == QLatin1String("FIRST"))
        return QStringLiteral("SELECT FIRST 1 ") + words.value(words.indexOf(QStringLiteral("FROM")) + 1);
    const QString verb = words.value(0).toUpper();
    qsizetype table = -1;
    if (verb == QLatin1String("SELECT")) table = words.indexOf(QStringLiteral("FROM")) + 1;
    if (verb == QLatin1String("INSERT")) table = 2;
    if (verb == QLatin1String("UPDATE")) table = 1;
    return table > 0 ? verb + QChar(' ') + words.value(table) : verb;
}

// One value as exact text: NUMERIC as its integer and scale, doubles to 17 digits.
QString ExactText(const TFbValue& v) {
    switch (v.type) {
        case TFbValue::Null: return QStringLiteral("NULL");
        case TFbValue::Integer:
        case TFbValue::Boolean: return QString::number(v.integer) + QStringLiteral("e") + QString::number(v.scale);
        case TFbValue::Text: return QChar('\'') + v.text + QChar('\'');
        case TFbValue::Bytes: return QString::fromLatin1(v.bytes.toHex());
        default: return QString::number(v.number, 'g', 17);
    }
}

// The run's four tables, every row (deleted ones too) as "TABLE COLUMN=value ...",
// sorted; a line's slip is named by its employee and number instead of its key.
void Dump(TSystemDataManager& m, const QString& path) {
    const QMap<QString, QString> selects = {
        {QStringLiteral("LIQUIDACIONES"), QStringLiteral("SELECT * FROM LIQUIDACIONES")},
        {QStringLiteral("LIQ_RECIBOS"), QStringLiteral("SELECT * FROM LIQ_RECIBOS")},
        {QStringLiteral("LIQ_RECIBOS_DETALLE"),
         QStringLiteral("SELECT R.PERSONAL AS RECIBO_PERSONAL, R.NUMERO AS RECIBO_NUMERO, D.* FROM "
                        "LIQ_RECIBOS_DETALLE D LEFT JOIN LIQ_RECIBOS R ON R.UUID = D.RECIBO")},
        {QStringLiteral("LIQ_RECIBOS_DEDUCCIONES"),
         QStringLiteral("SELECT R.PERSONAL AS RECIBO_PERSONAL, R.NUMERO AS RECIBO_NUMERO, D.* FROM "
                        "LIQ_RECIBOS_DEDUCCIONES D LEFT JOIN LIQ_RECIBOS R ON R.UUID = D.RECIBO")},
    };
    const QStringList aside = {QStringLiteral("UUID"), QStringLiteral("RECIBO"), QStringLiteral("ULTIMO_CAMBIO_FECHA"),
                               QStringLiteral("ULTIMO_CAMBIO_SESION")};
    QStringList lines;
    TFbTransaction tx(*m.Attachment());
    tx.Start();
    for (auto at = selects.cbegin(); at != selects.cend(); ++at) {
        TFbStatement select(*m.Attachment());
        select.Prepare(tx, at.value());
        std::vector<TFbRow> rows;
        select.Execute(tx, {}, &rows);
        const QStringList columns = select.ColumnNames();
        for (const TFbRow& row : rows) {
            QString line = at.key();
            for (qsizetype c = 0; c < columns.size(); ++c)
                if (!aside.contains(columns[c]))
                    line += QChar(' ') + columns[c] + QChar('=') + ExactText(row[static_cast<size_t>(c)]);
            lines << line;
        }
    }
    tx.Rollback();
    std::sort(lines.begin(), lines.end());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "no se pudo escribir %s\n", path.toUtf8().constData());
        std::exit(1);
    }
    file.write(lines.join(QChar('\n')).toUtf8() + '\n');
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const int employees = EmployeesArgument(argc, argv, 40, 500);
    QString dump;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--dump=", 7) == 0) dump = QString::fromLocal8Bit(argv[i] + 7);
    const int rounds = IsSmoke(argc, argv) || !dump.isEmpty() ? 1 : RoundsArgument(argc, argv, 3);
    // each step's least time (with its save's part) and its first round's memory
    TStep generate, regenerate, recalculate;
    TStep firstGeneration;  // the first round's thrown-away one: the process's first, unsaved
    qint64 regenerationStatements = 0;
    QMap<QString, qint64> kinds;
    auto keep = [](int round, TStep& best, const TStep& step) {
        const double peakMb = round == 1 ? step.peakMb : best.peakMb;
        if (round == 1 || step.ms < best.ms) best = step;
        best.peakMb = peakMb;
    };
    std::unique_ptr<TBenchDatabase> db;
    double baseline = 0;
    for (int k = 1; k <= rounds; ++k) {
        db.reset();  // the last round's database closed before the next one opens
        db = std::make_unique<TBenchDatabase>();
        if (k == 1)
            CreatePayrollStructure();
        else
            SystemModuleManager().CheckDatabaseStructure(false);
        InsertCompany(*db->manager, employees);
        TSystemDataManager& m = *db->manager;

        if (k == 1) baseline = StatusMegabytes("VmRSS");
        // A program's first generation also pays for what every later one finds ready
        // (each class's first object, the prepared statements, the engine's cache of the
        // company's rows): one generation thrown away first, so that the ratio compares
        // the run's two generations, not a cold process with a warm one. The memory
        // figures still count from before it.
        {
            const long faults = PageFaults();
            QElapsedTimer timer;
            timer.start();
            auto warm = LoadRun();
            Generate(*warm);
            if (k == 1) firstGeneration = TStep{Ms(timer), 0, 0, PageFaults() - faults};
        }
        keep(k, generate, GenerateAndSave(m, baseline));
        const qint64 before = m.StatementCount();
        keep(k, regenerate, GenerateAndSave(m, baseline));
        regenerationStatements = m.StatementCount() - before;
        keep(k, recalculate, Recalculate(baseline));
        if (k > 1) continue;
        if (!dump.isEmpty()) Dump(m, dump);
        // one more regeneration, its save's statements counted by kind
        auto run = LoadRun();
        Generate(*run);
        m.OnStatement = [&](const QString& sql, bool) { ++kinds[KindOf(sql)]; };
        Save(m, *run);
        m.OnStatement = nullptr;
    }

    const double n = employees;
    Print("employees", employees);
    Print("rounds", rounds);
    Print("generate ms", generate.ms);
    Print("generate save ms", generate.saveMs);
    Print("regenerate ms", regenerate.ms);
    Print("regenerate save ms", regenerate.saveMs);
    Print("recalculate ms", recalculate.ms);
    Print("generate ms per employee", generate.ms / n);
    Print("regenerate ms per employee", regenerate.ms / n);
    Print("recalculate ms per employee", recalculate.ms / n);
    Print("generate peak memory KB per employee", generate.peakMb * 1024 / n);
    Print("regenerate peak memory KB per employee", regenerate.peakMb * 1024 / n);
    Print("recalculate peak memory KB per employee", recalculate.peakMb * 1024 / n);
    Print("first generation ms per employee", firstGeneration.ms / n);
    Print("first generation page faults per employee", static_cast<double>(firstGeneration.faults) / n);
    Print("generate page faults per employee", static_cast<double>(generate.faults) / n);
    Print("regenerate page faults per employee", static_cast<double>(regenerate.faults) / n);
    Print("recalculate page faults per employee", static_cast<double>(recalculate.faults) / n);
    Print("regeneration statements", static_cast<double>(regenerationStatements));
    for (auto at = kinds.cbegin(); at != kinds.cend(); ++at)
        std::printf("regeneration save statements %s: %lld\n", at.key().toUtf8().constData(),
                    static_cast<long long>(at.value()));
    Print("regenerate vs generate ratio", regenerate.ms / generate.ms);
    Print("first generation vs generation ratio", firstGeneration.ms / (generate.ms - generate.saveMs));
    return 0;
}
