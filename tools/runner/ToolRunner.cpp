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
#include "Platform/Base/TerminationSignals.h"
#include "Shell/Startup.h"

namespace tarvelo::tools {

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

std::unique_ptr<QCoreApplication> StartTool(int& argc, char** argv, TToolKind kind) {
    // before the application, the database client or anything else can start a thread
    StartCommandLineTool();
    if (kind == TToolKind::Console) return std::make_unique<QCoreApplication>(argc, argv);
    // pages are drawn without a screen, with the face the program draws with
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QApplication>(argc, argv);
    UseProgramFont();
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
        const std::function<void()> cancel = std::move(onCancel_);
        onCancel_ = {};
        interrupted = true;
        cancel();
    }
}

QString ScalarOf(const QString& sql) {
    TReadScope scope(nullptr);
    if (!scope) return QString();
    TSystemData& d = *scope;
    const int n = d.DataSetCount();
    QString value;
    if (d.OpenDts(n, sql) && !d.GetDataSet(n).Eof()) value = d.FieldAsString(n, 0).trimmed();
    d.CloseDataSet(n);
    return value;
}

QString ActiveRunOfNumber(const QString& numero) {
    bool ok = false;
    const qint64 n = numero.toLongLong(&ok);
    if (!ok) return QString();
    return ScalarOf(QStringLiteral("SELECT UUID FROM LIQUIDACIONES WHERE NUMERO = %1 AND ESTADO = 'A' ORDER BY "
                                   "ULTIMO_CAMBIO_FECHA DESC, UUID")
                        .arg(n));
}

namespace {

qint64 g_failuresBeforeWork = 0;

// The database engine's shared files (its lock table and monitoring area) are 1 MB each,
// mapped into memory: under a smaller file-size limit it dies on them (SIGBUS).
constexpr rlim_t kEngineFileBytes = 1024 * 1024;

// Empty when the process may write files as large as the engine needs; else why not.
QString FileSizeLimitProblem() {
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kEngineFileBytes)
        return QString();
    return QStringLiteral(
               "No se puede abrir la base de datos: este proceso no puede escribir archivos de más de %1 bytes "
               "(límite de tamaño de archivo) y el motor de la base necesita archivos de 1 MB. Amplíe ese límite "
               "(ulimit -f) e intente nuevamente.")
        .arg(qulonglong(limit.rlim_cur));
}

bool OpenDatabase(const QString& file, TMissingDatabase missing, TSystemDataManager& manager,
                  const TConsoleDialogs& dialogs) {
    if (missing == TMissingDatabase::Create && !QFileInfo::exists(file)) {
        TFbConnectionParams params;
        params.database = file;
        params.user = QStringLiteral("SYSDBA");
        try {
            TFbAttachment::CreateDatabase(params, true)->Detach();
        } catch (const TFbError& e) {
            dialogs.Print(QStringLiteral("No se pudo crear la base de datos ") + file + QStringLiteral(": ") +
                          e.Message());
            return false;
        }
    }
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

QString ActiveCompanyOfCuit(const QString& cuit) {
    TReadScope scope(nullptr);
    if (!scope) return QString();
    TSystemData& d = *scope;
    const int n = d.DataSetCount();
    QString found;
    if (d.OpenDts(n, QStringLiteral("SELECT UUID, CUIT FROM EMPRESAS WHERE ESTADO = 'A' ORDER BY UUID")))
        for (TSystemDataSet& ds = d.GetDataSet(n); !ds.Eof() && found.isEmpty(); ds.Next())
            if (CuitDigits(d.FieldAsString(n, 1).trimmed()) == CuitDigits(cuit.trimmed()))
                found = d.FieldAsString(n, 0).trimmed();
    d.CloseDataSet(n);
    return found;
}

int RunOnDatabase(const QString& file, TMissingDatabase missing, TConsoleDialogs& dialogs,
                  const std::function<int()>& work) {
    if (missing == TMissingDatabase::Refuse && !QFileInfo::exists(file)) {
        dialogs.Print(QStringLiteral("No existe la base de datos ") + file + QChar('.'));
        return 2;
    }
    if (const QString problem = FileSizeLimitProblem(); !problem.isEmpty()) {
        dialogs.Print(problem);
        return 1;
    }
    SetDialogs(&dialogs);
    SystemObjectFactory().Version = 8;
    RegisterProgramClasses();
    int code = 1;
    {
        auto manager = std::make_unique<TSystemDataManager>();
        if (OpenDatabase(file, missing, *manager, dialogs) && ContinueAfterStep("base abierta")) {
            // a test stops the tool at the first statement of its work, to signal it there
            if (TestStopsAt("consulta"))
                manager->OnStatement = [stopped = false](const QString&, bool) mutable {
                    if (stopped) return;
                    stopped = true;
                    ContinueAfterStep("consulta");
                };
            g_failuresBeforeWork = manager->FailureCount();
            code = work();
        }
    }
    SetDialogs(nullptr);
    // a run a signal cut short says so, whatever else it printed
    if ((code != 0 || dialogs.interrupted) && TerminationRequested()) {
        dialogs.Print(kInterruptedText);
        code = 1;
    }
    return code;
}

bool WorkFailedOnDatabase() {
    const TSystemDataManager* manager = TSystemDataManager::Global();
    return manager && manager->FailureCount() != g_failuresBeforeWork;
}

}  // namespace tarvelo::tools
