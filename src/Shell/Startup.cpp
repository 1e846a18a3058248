#include "Shell/Startup.h"

#include <QApplication>
#include <QDir>
#include <stdexcept>
#include <QStandardPaths>

#include "Collaboration/Agenda/Agenda.h"
#include "Collaboration/Agenda/AgendaClasses.h"
#include "Collaboration/Agenda/AgendaFrames.h"
#include "Collaboration/Email/EmailClasses.h"
#include "Collaboration/Email/EmailFrames.h"
#include "Collaboration/Chat/Chat.h"
#include "Collaboration/Presence/OnlineSystem.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ProgramVersion.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/NumeracionSistema.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Framework/Security/LoginWindow.h"
#include "Framework/Security/SecurityClasses.h"
#include "Framework/Security/SecurityFrames.h"
#include "Framework/Ui/NormalGeometry.h"
#include "Framework/Ui/ProgramFont.h"
#include "Payroll/Calculation/ModuloAsistencia.h"
#include "Payroll/Calculation/PayrollCalculation.h"
#include "Payroll/Calculation/PayrollCalculationFrames.h"
#include "Payroll/Model/PayrollModel.h"
#include "Payroll/Model/PayrollModelFrames.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/Translations.h"
#include "Shell/ActionsManager.h"
#include "Shell/Backup.h"
#include "Shell/DesktopWindows.h"
#include "Shell/MainWindow.h"
#include "Shell/PayrollModule.h"
#include "Shell/QuickAccessRow.h"
#include "Shell/SessionServices.h"
#include "Shell/SingleInstance.h"
#include "Shell/StandardFrames.h"
#include "Shell/StandardModule.h"
#include "Shell/SupportModule.h"
#include "Statutory/F931/F931.h"
#include "Statutory/F931/F931Frames.h"
#include "Statutory/Lsd/Lsd.h"
#include "Statutory/Lsd/LsdFrames.h"
#include "Statutory/Registry/CaCargarDatosFiscalesAfip.h"
#include "Statutory/Payments/PagoHaberes.h"
#include "Statutory/Payments/PagoHaberesFrames.h"
#include "Vouchers/ComprobantesDisenio.h"
#include "Vouchers/ComprobantesDisenioFrame.h"
#include "Vouchers/Commercial/BaseComercial.h"
#include "Vouchers/Commercial/ComprobantesComerciales.h"
#include "Vouchers/PrinterRoleFrames.h"
#include "Vouchers/PrinterRoles.h"
#include "Vouchers/RepPersonalFrame.h"
#include "Vouchers/CaImpresionTarvelo.h"

namespace tarvelo {

const QString kStartupErrorText = QStringLiteral(
    "Se ha producido un error grave y el sistema no se puede iniciar.\r"
    "No se pudo conectar con la fuente de datos del sistema.\r"
    "Verifique la instalación y configuración del sistema.\r"
    "Si el problema persiste contacte al soporte técnico del sistema.");

QString StructureCheckErrorText(const QString& message) {
    return QStringLiteral(
               "Se ha producido un error grave y el sistema no se puede iniciar.\r"
               "No se pudo verificar la estructura de la base de datos del sistema.\r"
               "Error: ") +
           message + QStringLiteral("\rSi el problema persiste contacte al soporte técnico del sistema.");
}

QString ConnectionErrorText(const TSystemDataManager& manager) {
    // what is known of the cause (another program holds the file...) follows the four lines
    const QString advice = manager.ConnectionAdvice();
    return advice.isEmpty() ? kStartupErrorText : kStartupErrorText + QChar('\r') + advice;
}

QString DefaultDatabaseFile() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Tarvelo/BASE.FDB"));
}

TStartupSettings ReadStartupSettings() {
    TStartupSettings s;
    TSettingsFile file(TAppEnvironment::Instance().SettingsFilePath());
    QString configured;
    if (file.Exists()) {
        s.server = file.Value(QStringLiteral("SERVER")).trimmed();
        configured = file.Value(QStringLiteral("DB")).trimmed();
    }
    // the command line names the database whether or not a settings file exists: without
    // one, falling back to the default file would open another company's payroll
    s.databasePath = GetParamValue(QStringLiteral("D"), configured);
    if (s.databasePath.isEmpty()) s.databasePath = DefaultDatabaseFile();
    return s;
}

namespace {

// The start-up settings into the manager, and the connection; the error box when it fails.
bool ConnectProgramDatabase(TSystemDataManager& manager) {
    const TStartupSettings settings = ReadStartupSettings();
    manager.Server = settings.server;
    manager.DatabasePath = settings.databasePath;
    manager.Connect(true);
    if (manager.IsConnected()) return true;
    ErrorMessage(ConnectionErrorText(manager));
    return false;
}

template <class T>
void RegisterModule(const char* package, const char* className) {
    RegisterModuleClass<T>(QString::fromLatin1(className));
    if (!SystemModuleManager().FindModule(QString::fromLatin1(className)))
        SystemModuleManager().RegisterModule(QString::fromLatin1(package), QString::fromLatin1(className));
}

}  // namespace

void PrepareProgramApplication() {
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    UseArgentineLocale();
    UseProgramFont();
    InstallQtTranslations();
    KeepRestoredWindowsInWorkArea();
}

void RegisterProgramClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    // The modules in the order the main menu shows them; the users-and-permissions
    // module's class comes with its own unit.
    if (!SystemModuleManager().FindModule(QStringLiteral("TModulePermisosYUsuarios")))
        SystemModuleManager().RegisterModule(QStringLiteral("PermisosYUsuarios.bpl"),
                                             QStringLiteral("TModulePermisosYUsuarios"));
    RegisterModule<TdmEstandar>("Estandar.bpl", "TdmEstandar");
    RegisterModule<TdmSupport>("Support.bpl", "TdmSupport");
    RegisterModule<TdmTarvelo>("Tarvelo.bpl", "TdmTarvelo");
    RegisterModule<TModuleAgenda>("Agenda.bpl", "TModuleAgenda");
    RegisterModule<TModuloAsistencia>("Asistencia.bpl", "TModuloAsistencia");

    RegisterSystemObjectClass<TNumeracionSistema>();
    RegisterBackupClasses();
    RegisterStandardFrames();
    RegisterSystemObjectClass<TTareasDePermisos>();
    RegisterSystemObjectClass<TConfiguracionUsuarioToolbar>();
    RegisterSecurityClasses();
    RegisterSecurityFrames();
    RegisterPayrollModelClasses();
    RegisterPayrollModelFrames();
    RegisterF931Classes();
    RegisterF931Frames();
    RegisterLsdClasses();
    RegisterLsdFrames();
    RegisterPaymentsClasses();
    RegisterPaymentsFrames();
    RegisterPayrollCalculationClasses();
    RegisterPayrollCalculationFrames();
    RegisterPrinterRoleClasses();
    RegisterPrinterRoleFrames();
    RegisterEmailClasses();
    RegisterEmailFrames();
    RegisterAgendaClasses();
    RegisterAgendaFrames();
    RegisterChatClasses();
    RegisterRegistryClasses();
    RegisterComprobantesComerciales();  // the vouchers' classes with the commercial ones
    RegisterComprobanteFrames();
    RegisterCarnetActions();
    RegisterPayrollPrintActions();
}

namespace {
// The structure check at start; a failure is told in a box and ends the start.
bool CheckStructureOrTell() {
    try {
        SystemModuleManager().CheckDatabaseStructure(false);
        return true;
    } catch (const std::exception& e) {
        // the check wrote its error line; the start ends here, told and with code 1
        ErrorMessage(StructureCheckErrorText(QString::fromUtf8(e.what())));
    } catch (...) {
        ErrorMessage(StructureCheckErrorText(QStringLiteral("error desconocido")));
    }
    return false;
}
}  // namespace

int StartProgram(std::unique_ptr<TSystemDataManager>& manager) {
    SystemObjectFactory().Version = 8;
    RegisterProgramClasses();
    manager = std::make_unique<TSystemDataManager>();
    if (!ConnectProgramDatabase(*manager)) {
        manager.reset();
        return 1;
    }
    if (!CheckStructureOrTell()) {
        manager.reset();
        return 1;
    }
    // the version the login window shows, recorded with each session
    manager->VersionText = ProgramVersion();
    return 0;
}

namespace {
// The login window as the main routine asks for it.
class TProgramLogin : public IProgramLogin {
public:
    QString VersionText() override { return form_.VersionText(); }
    bool Execute() override { return form_.Execute(); }

private:
    TfrmLogin form_;
};
}  // namespace

std::unique_ptr<IProgramLogin> CreateProgramLogin() { return std::make_unique<TProgramLogin>(); }

int RunProgram(const TProgramHooks& hooks) {
    auto step = [&hooks](const char* name) {
        if (hooks.step) hooks.step(QString::fromLatin1(name));
    };
    QGuiApplication::setApplicationDisplayName(kProductTitle);
    SystemObjectFactory().Version = 8;
    RegisterProgramClasses();

    // One copy per executable: before the database, which the embedded engine holds
    // for one process only.
    TSingleInstance instance;
    const QString exe = hooks.executablePath.isEmpty() ? QCoreApplication::applicationFilePath() : hooks.executablePath;
    if (!instance.Register(exe)) return 0;

    auto window = std::make_unique<TfrmPrincipal>();
    QPointer<TfrmPrincipal> guarded = window.get();
    instance.OnRaise = [guarded] {
        if (!guarded) return;
        if (guarded->isMinimized()) guarded->showNormal();
        guarded->raise();
        guarded->activateWindow();
    };
    auto actions = std::make_unique<TSystemActionsManager>();
    auto windows = std::make_unique<TDesktopWindows>();
    // Listening from the start; it registers with the directory once a user logs in.
    TOnlineConfig presence;
    if (!hooks.presenceListenAddress.isEmpty()) presence.listenAddress = QHostAddress(hooks.presenceListenAddress);
    auto online = std::make_unique<TOnlineSystem>(presence);
    TOnlineSystem::SetInstance(online.get());
    struct TPresenceEnd {
        std::unique_ptr<TOnlineSystem>& online;
        ~TPresenceEnd() {
            TOnlineSystem::SetInstance(nullptr);
            online.reset();
        }
    } presenceEnd{online};
    auto manager = std::make_unique<TSystemDataManager>();
    if (!ConnectProgramDatabase(*manager)) {
        windows.reset();
        actions.reset();
        manager.reset();
        return 1;
    }

    std::unique_ptr<IProgramLogin> login = hooks.createLogin ? hooks.createLogin() : nullptr;
    if (login) manager->VersionText = login->VersionText();
    if (!CheckStructureOrTell()) {
        windows.reset();
        actions.reset();
        manager.reset();
        return 1;
    }

    const bool loggedIn = !login || login->Execute();
    if (loggedIn) {
        window->FitToWorkArea();
        SystemModuleManager().RegisterModuleActions();
        step("actions");
        actions->BuildMenu(window.get());
        step("menu");
        actions->BuildToolbar(window.get(), manager->OperatorUuid);
        step("toolbar");
        actions->SetTaskBarImages(window->TaskBar());
        window->FillStatusPanels(manager->OperatorLogin, manager->GetSystemTitle(), manager->VersionText);
        TSystemDataManager* m = manager.get();
        window->OnSessionEnd = [m] { EndOperatorSession(m); };
        online->StartSession(manager->OperatorUuid, manager->OperatorName, manager->Server);
        SystemModuleManager().StartModules();
        step("StartModules");
        step("loop");
        if (hooks.loop) {
            hooks.loop(*window);
        } else {
            QObject::connect(window.get(), &TfrmPrincipal::Closed, qApp, &QCoreApplication::quit);
            window->show();
            QApplication::exec();
        }
        SystemModuleManager().StopModules();
        step("StopModules");
    }
    login.reset();
    SystemModuleManager().FinalizeModules();
    step("FinalizeModules");
    windows.reset();
    actions.reset();
    CerrarBaseComercial();  // the commercial vouchers' attachment, before the engine goes
    manager.reset();
    window.reset();
    return 0;
}

}  // namespace tarvelo
