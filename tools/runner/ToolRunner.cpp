/*
 * Carries a command-line tool from its start to its exit code. StartTool comes first;
 * RunOnDatabase then checks the file and the file-size limit, installs the console dialogs, opens
 * the database and calls the tool's work. The lookups (QueryScalar, FindByNumber,
 * ActiveCompanyOfCuit) take a read scope on that open database, so they belong inside the work.
 * Failures travel as return values and as the counters and flags of TConsoleDialogs, while
 * g_failuresBeforeWork lets WorkFailedOnDatabase tell the work's own failures from those of the
 * opening.
 */
#include "ToolRunner.h"

#include <QApplication>
#include <QFileInfo>
#include <memory>
#include <sys/resource.h>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/ProgramFont.h"
#include "Payroll/Model/Cuit.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/NumberText.h"
#include "Platform/Base/TerminationSignals.h"
#include "Platform/Base/ToolArguments.h"
#include "Platform/Base/Translations.h"
#include "Shell/Startup.h"

namespace tarvelo::tools {

// Flushing after each line keeps the text in order with the other stream and visible at once to a
// reader on a pipe. A CR followed by LF comes out as two line ends.
void PrintLine(std::FILE* to, const QString& text) {
    QString t = text;
    t.replace(QChar('\r'), QChar('\n'));
    std::fputs(t.toUtf8().constData(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

void PrintProgress(const QString& text, int percent) {
    PrintLine(stdout, QString::number(percent) + QChar('\t') + text);
}

std::unique_ptr<QCoreApplication> StartTool(char** argv, TToolKind kind) {
    // before the application, the database client or anything else can start a thread
    StartCommandLineTool();
    // Qt keeps references to argc and argv for as long as the application lives, so they must
    // outlast this function: as locals they would dangle once the application is returned.
    static TApplicationArguments qt(argv[0]);
    std::unique_ptr<QCoreApplication> app;
    if (kind == TToolKind::Console) {
        app = std::make_unique<QCoreApplication>(qt.argc, qt.argv);
    } else {
        // pages are drawn without a screen, with the face the program draws with
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt picks its platform while this object is constructed, so QT_QPA_PLATFORM has to be set
        // before it; the font needs the application to exist already.
        app = std::make_unique<QApplication>(qt.argc, qt.argv);
        UseProgramFont();
    }
    // Spanish and Argentine, as the program, whatever the machine's language
    UseArgentineLocale();
    InstallQtTranslations();
    return app;
}

bool TConsoleDialogs::ConfirmMessage(const QString& text, bool) {
    Print(text);
    return false;
}

void TConsoleDialogs::InfoMessage(const QString& text) {
    Print(text);
    ++infos;
}

void TConsoleDialogs::ErrorMessage(const QString& text) {
    Print(text);
    ++errors;
    lastError = text;
}

// While `answer` is empty, `fileName` stays untouched and `asked` stays false, as after a
// cancelled box.
bool TConsoleDialogs::AskSaveFileName(const QString&, const QString&, QString& fileName) {
    if (answer.isEmpty()) return false;
    fileName = answer;
    asked = true;
    return true;
}

void TConsoleDialogs::ShowProgressDialog(const QString&, const QString&, std::function<void()> onCancel) {
    onCancel_ = std::move(onCancel);
}

void TConsoleDialogs::UpdateProgressDialog(const QString&, double) {
    // the action stops where it would for its "Cancelar" button
    if (onCancel_ && !ContinueAfterStep("progreso")) {
        // The callback is moved out before it runs because it may close the dialog, which empties
        // onCancel_ and would destroy the function in mid-call. Emptying the member also makes the
        // cancel happen once, however many updates follow.
        const std::function<void()> cancel = std::move(onCancel_);
        onCancel_ = {};
        // RunOnDatabase reads this flag, so a cancelled run is reported as interrupted even if the
        // work returns 0.
        interrupted = true;
        cancel();
    }
}

// True with an empty `value` covers both no row and a blank first column; a caller that must tell
// them apart needs another query.
bool QueryScalar(const QString& sql, QString& value) {
    value.clear();
    TReadScope scope(nullptr);
    if (!scope) return false;
    TSystemData& d = *scope;
    const int n = d.DataSetCount();
    const bool read = d.OpenDts(n, sql);
    if (read && !d.GetDataSet(n).Eof()) value = d.FieldAsString(n, 0).trimmed();
    d.CloseDataSet(n);
    return read;
}

int ReadFailed(const TConsoleDialogs& dialogs, const QString& what) {
    dialogs.Print(QStringLiteral("No se pudo leer ") + what + QStringLiteral(" de la base de datos."));
    return 1;
}

const TNumberedKind kLiquidacionNumerada{"LIQUIDACIONES", "NUMERO", QStringLiteral("liquidación"),
                                         QStringLiteral("liquidaciones"), "DESCRIPCION"};
const TNumberedKind kLiquidacionF931Numerada{"LIQUIDACIONES_F931", "NUMERO_F931", QStringLiteral("liquidación F931"),
                                             QStringLiteral("liquidaciones F931")};
const TNumberedKind kOrdenDePagoNumerada{"ORDEN_PAGO_HABERES", "NUMERO", QStringLiteral("orden de pago de haberes"),
                                         QStringLiteral("órdenes de pago de haberes")};

// Counts the matching rows instead of taking the first, since the number alone does not guarantee
// one row. `key` is filled only on the path that returns 0.
int FindByNumber(const TNumberedKind& kind, const QString& numero, const TConsoleDialogs& dialogs, QString& key) {
    key.clear();
    const auto none = [&] {
        dialogs.Print(QStringLiteral("No hay una ") + kind.noun + QStringLiteral(" activa con el número ") + numero +
                      QChar('.'));
        return 2;
    };
    // a number that is not one names none
    qint64 n = 0;
    if (!ReadWrittenInteger(numero, n)) return none();
    // A kind without a label selects an empty literal, so the query has two columns for every kind
    // and reading field 1 below holds.
    const QString label = kind.label ? QString::fromLatin1(kind.label) : QStringLiteral("''");
    // Only the constants of `kind` are joined into the SQL; the operator's number goes in as an
    // integer parameter.
    const QString head = QStringLiteral("SELECT UUID, ") + label + QStringLiteral(" FROM ") +
                         QString::fromLatin1(kind.table) + QStringLiteral(" WHERE ") + QString::fromLatin1(kind.column);
    const QString tail = QStringLiteral(" AND ESTADO = 'A' ORDER BY UUID");
    QStringList found;
    QString first;
    bool read = false;
    {
        TReadScope scope(nullptr);
        if (scope) {
            TSystemData& d = *scope;
            const int ds = d.DataSetCount();
            read = d.OpenPrepared(ds, head + QStringLiteral(" = ?") + tail, {TFbValue::FromInteger(n)},
                                  [&] { return head + QStringLiteral(" = ") + QString::number(n) + tail; });
            for (TSystemDataSet& rows = d.GetDataSet(ds); read && !rows.Eof(); rows.Next()) {
                const QString uuid = d.FieldAsString(ds, 0).trimmed();
                const QString name = d.FieldAsString(ds, 1).trimmed();
                if (first.isEmpty()) first = uuid;
                found << (name.isEmpty() ? uuid : uuid + QStringLiteral(" (") + name + QChar(')'));
            }
            d.CloseDataSet(ds);
        }
    }
    if (!read) return ReadFailed(dialogs, QStringLiteral("la ") + kind.noun + QStringLiteral(" número ") + numero);
    if (found.isEmpty()) return none();
    if (found.size() > 1) {
        // Taking the last name off leaves the list one short, hence the + 1 in the count. With A,
        // B and C found, two remain, the count says 3 and the text reads "A, B y C".
        const QString last = found.takeLast();
        dialogs.Print(QStringLiteral("Hay %1 %2 activas con el número %3: %4 y %5. Deje activa una sola con ese "
                                     "número; no se hizo nada.")
                          .arg(found.size() + 1)
                          .arg(kind.plural, numero.trimmed(), found.join(QStringLiteral(", ")), last));
        return 1;
    }
    key = first;
    return 0;
}

namespace {

// The manager's failure count just before the work began; RunOnDatabase sets it and
// WorkFailedOnDatabase compares against it.
qint64 g_failuresBeforeWork = 0;

// The database engine's shared files (its lock table and monitoring area) are 1 MB each,
// mapped into memory: under a smaller file-size limit it dies on them (SIGBUS).
constexpr rlim_t kEngineFileBytes = 1024 * 1024;

// Empty when the process may write files as large as the engine needs; else why not.
QString FileSizeLimitProblem() {
    // Only the soft limit counts, as it is the one enforced. A limit of 524288 bytes is refused,
    // 1048576 passes, and a limit that cannot be read is taken as no obstacle.
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kEngineFileBytes)
        return QString();
    return QStringLiteral(
               "No se puede abrir la base de datos: este proceso no puede escribir archivos de más de %1 bytes "
               "(límite de tamaño de archivo) y el motor de la base necesita archivos de 1 MB. Amplíe ese límite "
               "(ulimit -f) e intente nuevamente.")
        .arg(qulonglong(limit.rlim_cur));
}

// Both ways to fail, no connection and an exception from the structure check, end as a printed
// text and false, so the caller has one result to test.
bool OpenDatabase(const QString& file, TSystemDataManager& manager, const TConsoleDialogs& dialogs) {
    manager.DatabasePath = file;
    manager.Connect(true);
    if (!manager.IsConnected()) {
        // the program's own box, with what is known of the cause
        dialogs.Print(ConnectionErrorText(manager));
        return false;
    }
    try {
        SystemModuleManager().CheckDatabaseStructure(false);
    } catch (const std::exception& e) {
        dialogs.Print(StructureCheckErrorText(QString::fromUtf8(e.what())));
        return false;
    }
    return true;
}

}  // namespace

// Stored and given numbers are both reduced by CuitDigits before comparing, which is why the rows
// are compared here and not in the WHERE. If several companies match, the lowest UUID wins, the
// same one on each run.
bool ActiveCompanyOfCuit(const QString& cuit, QString& key) {
    key.clear();
    TReadScope scope(nullptr);
    if (!scope) return false;
    TSystemData& d = *scope;
    const int n = d.DataSetCount();
    const bool read = d.OpenDts(n, QStringLiteral("SELECT UUID, CUIT FROM EMPRESAS WHERE ESTADO = 'A' ORDER BY UUID"));
    for (TSystemDataSet& ds = d.GetDataSet(n); read && !ds.Eof() && key.isEmpty(); ds.Next())
        if (CuitDigits(d.FieldAsString(n, 1).trimmed()) == CuitDigits(cuit.trimmed()))
            key = d.FieldAsString(n, 0).trimmed();
    d.CloseDataSet(n);
    return read;
}

int RunOnDatabase(const QString& file, TConsoleDialogs& dialogs, const std::function<int()>& work) {
    // a mistyped path is no database to make
    if (!QFileInfo::exists(file)) {
        dialogs.Print(QStringLiteral("No existe la base de datos ") + file + QChar('.'));
        return 2;
    }
    // Checked before anything touches the engine, because SIGBUS would end the process with no
    // message.
    if (const QString problem = FileSizeLimitProblem(); !problem.isEmpty()) {
        dialogs.Print(problem);
        return 1;
    }
    SetDialogs(&dialogs);
    SystemObjectFactory().Version = 8;
    RegisterProgramClasses();
    // Stays 1 unless the work runs, which covers a failed opening and a stop at "base abierta".
    int code = 1;
    {
        // The block destroys the manager before SetDialogs(nullptr), so a box shown while closing
        // still has dialogs to go to.
        auto manager = std::make_unique<TSystemDataManager>();
        if (OpenDatabase(file, *manager, dialogs) && ContinueAfterStep("base abierta")) {
            // a test stops the tool at the first statement of its work, to signal it there
            if (TestStopsAt("consulta"))
                manager->OnStatement = [stopped = false](const QString&, bool) mutable {
                    // The flag lives inside the callback, so only the first statement stops; later
                    // ones pass straight through.
                    if (stopped) return;
                    stopped = true;
                    ContinueAfterStep("consulta");
                };
            // Taken after the opening, so failures during the connection or the structure check
            // are not blamed on the work.
            g_failuresBeforeWork = manager->FailureCount();
            code = work();
        }
    }
    SetDialogs(nullptr);
    // a run a signal cut short says so, whatever else it printed
    if ((code != 0 || dialogs.interrupted) && TerminationRequested()) {
        // Work that returned 0 without a cancelled dialog keeps its 0 even if a signal arrived
        // late: it was already done.
        dialogs.Print(kInterruptedText);
        code = 1;
    }
    return code;
}

// Meaningful only from inside the work, before its results are written out; with no global manager
// it answers false.
bool WorkFailedOnDatabase() {
    const TSystemDataManager* manager = TSystemDataManager::Global();
    return manager && manager->FailureCount() != g_failuresBeforeWork;
}

}  // namespace tarvelo::tools
