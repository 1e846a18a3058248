#include "Shell/Startup.h"

#include <QDir>
#include <QStandardPaths>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/Utils.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/NumeracionSistema.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Framework/Security/SecurityClasses.h"
#include "Framework/Security/SecurityFrames.h"
#include "Payroll/Model/PayrollModel.h"
#include "Payroll/Model/PayrollModelFrames.h"

namespace tarvelo {

const QString kStartupErrorText = QStringLiteral(
    "Se ha producido un error grave y el sistema no se puede iniciar.\r"
    "No se pudo conectar con la fuente de datos del sistema.\r"
    "Verifique la instalación y configuración del sistema.\r"
    "Si el problema persiste contacte al soporte técnico del sistema.");

QString DefaultDatabaseFile() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Tarvelo/BASE.FDB"));
}

TStartupSettings ReadStartupSettings() {
    TStartupSettings s;
    TSettingsFile file(TAppEnvironment::Instance().SettingsFilePath());
    if (file.Exists()) {
        s.server = file.Value(QStringLiteral("SERVER")).trimmed();
        s.databasePath = GetParamValue(QStringLiteral("D"), file.Value(QStringLiteral("DB")).trimmed());
    }
    if (s.databasePath.isEmpty()) s.databasePath = DefaultDatabaseFile();
    return s;
}

void RegisterProgramClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    // the users-and-permissions module comes first
    if (!SystemModuleManager().FindModule(QStringLiteral("TModulePermisosYUsuarios")))
        SystemModuleManager().RegisterModule(QStringLiteral("PermisosYUsuarios.bpl"),
                                             QStringLiteral("TModulePermisosYUsuarios"));
    RegisterSystemObjectClass<TNumeracionSistema>();
    RegisterSystemObjectClass<TTareasDePermisos>();
    RegisterSecurityClasses();
    RegisterSecurityFrames();
    RegisterPayrollModelClasses();
    RegisterPayrollModelFrames();
}

int StartProgram(std::unique_ptr<TSystemDataManager>& manager) {
    SystemObjectFactory().Version = 8;
    RegisterProgramClasses();
    manager = std::make_unique<TSystemDataManager>();
    const TStartupSettings settings = ReadStartupSettings();
    manager->Server = settings.server;
    manager->DatabasePath = settings.databasePath;
    manager->Connect(true);
    if (!manager->IsConnected()) {
        ErrorMessage(kStartupErrorText);
        manager.reset();
        return 1;
    }
    // the version the login window shows, recorded with each session
    manager->VersionText = ProgramVersion();
    SystemModuleManager().CheckDatabaseStructure(false);
    return 0;
}

}  // namespace tarvelo
