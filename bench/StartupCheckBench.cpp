// The start-up structure check on an up-to-date database: how long it takes, how many
// statements it runs and whether any of them writes; and that rows in the tables do
// not make it slower (it reads the catalog, never the data).
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/NumeracionSistema.h"
#include "Framework/Modules/SystemModule.h"
#include "BenchSmoke.h"
#include "Platform/Base/HeapPages.h"

using namespace tarvelo;

namespace {

// Generated classes: each object answers with the class value it was made from.
class TClaseGenerada : public TSystemObject {
public:
    // Keeps only the pointer, so the class value must outlive each object built from it; g_classes
    // owns those values.
    explicit TClaseGenerada(const TSystemObjectClass* cls, int number) : cls_(cls), number_(number) {}
    const TSystemObjectClass& GetClass() const override { return *cls_; }
    // The base class declares its own properties first, then the generated columns follow. The
    // loop makes IMPORTE_0 to IMPORTE_5, and main later fills CODIGO, DESCRIPCION, IMPORTE_0 and
    // ESTADO by these same names.
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Clase %1").arg(number_);
        TableName = QStringLiteral("CLASE_%1").arg(number_);
        ClassVersion = 3;
        AddStringProperty(QStringLiteral("CODIGO"), 10);
        AddStringProperty(QStringLiteral("DESCRIPCION"), 100);
        for (int i = 0; i < 6; ++i) AddDoubleProperty(QStringLiteral("IMPORTE_%1").arg(i), 3);
        AddDateProperty(QStringLiteral("FECHA"));
        AddIntegerProperty(QStringLiteral("CANTIDAD"));
        AddMemoProperty(QStringLiteral("NOTAS"));
        AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                              {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue(QStringLiteral("A")));
        AddSearchProperty(QStringLiteral("DESCRIPCION"), smContains);
        AddIndex(QStringLiteral("CODIGO,FECHA"), true);
    }

private:
    const TSystemObjectClass* cls_;
    int number_;
};

// Owns the class values until the program ends. Each sits behind its own pointer, so growth of the
// vector does not move the values that the registry and the construct lambdas refer to.
std::vector<std::unique_ptr<TSystemObjectClass>> g_classes;

void RegisterClasses(int count) {
    RegisterSystemObjectClass<TNumeracionSistema>();
    for (int i = 0; i < count; ++i) {
        auto cls = std::make_unique<TSystemObjectClass>();
        cls->name = QStringLiteral("TClaseGenerada%1").arg(i);
        cls->parent = &TSystemObject::StaticClass();
        // Taken before the move below empties cls; the lambda captures this raw pointer and stays
        // valid after ownership passes to g_classes.
        const TSystemObjectClass* raw = cls.get();
        cls->construct = [raw, i] { return new TClaseGenerada(raw, i); };
        RegisterSystemObjectClass(*raw);
        g_classes.push_back(std::move(cls));
    }
}

// Returns milliseconds with their fraction: 2,500,000 ns gives 2.5. FullCheck is cleared again on
// each call, before the timer starts, so all runs ask for the same kind of check.
double TimedCheck() {
    SystemObjectFactory().FullCheck = false;
    QElapsedTimer t;
    t.start();
    SystemModuleManager().CheckDatabaseStructure(false);
    return t.nsecsElapsed() / 1e6;
}

// A writing statement is counted in both fields, so writes never exceeds total.
struct TStatementCount {
    int total = 0;
    int writes = 0;
};

// Reads the whole SQL log and classes each statement by its first word. Both counts stay at zero
// when the log cannot be opened.
TStatementCount CountStatements(const QString& logPath) {
    TStatementCount c;
    QFile f(logPath);
    if (!f.open(QIODevice::ReadOnly)) return c;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(QChar('\n'), Qt::SkipEmptyParts)) {
        // The statement prefix is looked for from the 26th character on; a shorter line becomes
        // empty and matches nothing.
        const QString line = raw.mid(25);
        for (const char* prefix : {"OpenDts: ", "ExecDts: ", "ExecuteDts: "}) {
            if (!line.startsWith(QLatin1String(prefix))) continue;
            ++c.total;
            // Trimming and upper case let the verb match however the SQL was laid out: "ExecDts:
            // update T" adds one to total and one to writes, while a SELECT adds to total only.
            const QString sql = line.mid(static_cast<int>(std::strlen(prefix))).trimmed().toUpper();
            for (const char* verb : {"CREATE", "ALTER", "INSERT", "UPDATE", "DELETE", "DECLARE", "DROP"})
                if (sql.startsWith(QLatin1String(verb))) ++c.writes;
        }
    }
    return c;
}

// Truncating replaces the whole file on each call, and only SQLDEBUGGING differs between the two
// texts.
void WriteSettings(const QString& folder, bool sqlLog) {
    QFile f(folder + QStringLiteral("/tarvelo.INI"));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(sqlLog ? "DEBUGGING=F\nSQLDEBUGGING=T\nCHECKCLASSES=F\n" : "DEBUGGING=F\nSQLDEBUGGING=F\nCHECKCLASSES=F\n");
    TAppEnvironment::Instance().Reset();
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QApplication app(argc, argv);
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int classes = smoke ? 5 : 60;
    const int rows = smoke ? 200 : 20000;
    QTemporaryDir dir;
    // Puts the executable path in the temporary folder, the same one where WriteSettings creates
    // its INI file.
    TAppEnvironment::Instance().SetExecutablePath(dir.filePath(QStringLiteral("tarvelo")));
    SystemObjectFactory().Version = 8;
    RegisterClasses(classes);

    const QString path = dir.filePath(QStringLiteral("bench.fdb"));
    TFbConnectionParams params;
    params.database = path;
    params.user = QStringLiteral("SYSDBA");
    // The creating attachment is detached at once; the manager then opens its own connection to
    // the same path.
    TFbAttachment::CreateDatabase(params, false)->Detach();
    TSystemDataManager manager;
    manager.DatabasePath = path;
    if (!manager.Connect(true)) {
        std::printf("error: no connection\n");
        return 1;
    }

    WriteSettings(dir.path(), false);
    // Timed on its own, so the cost of the first check does not enter the up-to-date figure.
    const double first = TimedCheck();
    // The huge start value loses to the first real time; the best of three runs dampens noise from
    // the machine.
    double upToDate = 1e18;
    for (int i = 0; i < 3; ++i) upToDate = std::min(upToDate, TimedCheck());

    // Statements are counted in a separate run whose time is discarded, so logging does not weigh
    // on the timed figures. The log is switched off again before the inserts.
    WriteSettings(dir.path(), true);
    TimedCheck();
    const TStatementCount count = CountStatements(TAppEnvironment::Instance().SqlLogPath());
    WriteSettings(dir.path(), false);

    {
        // The block ends the data scope, after its commit, before the checks with rows are timed.
        TDataScope data(nullptr, 0, &manager);
        // Parameter indexes follow the order of the named parameters: 0 is UUID, 1 CODIGO, 2
        // DESCRIPCION and 3 IMPORTE.
        data->SetSQL(0, QStringLiteral("INSERT INTO CLASE_0 (UUID, CODIGO, DESCRIPCION, IMPORTE_0, ESTADO) "
                                       "VALUES (:UUID, :CODIGO, :DESCRIPCION, :IMPORTE, 'A')"));
        for (int i = 0; i < rows; ++i) {
            // Zero padding to 21 digits gives each row a distinct key of 22 characters.
            data->SetParamString(0, 0, QStringLiteral("K%1").arg(i, 21, 10, QChar('0')));
            // Codes repeat after 1000 rows, so the full run of 20000 stores each code 20 times.
            data->SetParamString(0, 1, QString::number(i % 1000));
            data->SetParamString(0, 2, QStringLiteral("Fila %1").arg(i));
            data->SetParamFloat(0, 3, i * 1.5);
            data->ExecuteDts(0);
        }
        data->Commit();
    }
    double withRows = 1e18;
    for (int i = 0; i < 3; ++i) withRows = std::min(withRows, TimedCheck());

    std::printf("classes checked: %d\n", static_cast<int>(ClassNamesToCheck().size()));
    std::printf("first start check ms: %.1f\n", first);
    std::printf("up-to-date check ms: %.1f\n", upToDate);
    std::printf("up-to-date check statements: %d\n", count.total);
    std::printf("up-to-date check writing statements: %d\n", count.writes);
    std::printf("rows in one table: %d\n", rows);
    std::printf("up-to-date check with rows ms: %.1f\n", withRows);
    // Near 1.00 means the rows cost nothing; 12 ms against 10 ms prints 1.20.
    std::printf("with rows vs empty ratio: %.2f\n", withRows / upToDate);
    // Only writing statements fail the run; the times are reported without a limit.
    return count.writes == 0 ? 0 : 1;
}
