#include "Shell/Startup.h"

#include <QDir>
#include <stdexcept>
#include <QStandardPaths>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/NumeracionSistema.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/PayrollModel.h"
#include "Payroll/Model/PayrollModelFrames.h"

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
    RegisterSystemObjectClass<TNumeracionSistema>();
    RegisterSystemObjectClass<TTareasDePermisos>();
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
    try {
        SystemModuleManager().CheckDatabaseStructure(false);
    } catch (const std::exception& e) {
        // the check wrote its error line; the start ends here, told and with code 1
        ErrorMessage(StructureCheckErrorText(QString::fromUtf8(e.what())));
        manager.reset();
        return 1;
    } catch (...) {
        ErrorMessage(StructureCheckErrorText(QStringLiteral("error desconocido")));
        manager.reset();
        return 1;
    }
    return 0;
}

}  // namespace tarvelo
