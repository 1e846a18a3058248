/*
 * Provides the standard module: menu entries for configuration, backup and numbering, the colour
 * scheme choice, the quick-access window and the system lock. The constructor publishes methods by
 * name and RegisterActions ties menu entries to those names, so both must agree. A colour choice
 * is only stored when picked and is applied by SessionStart. Session start and end also run the
 * automatic backup when the settings ask for it and the operator holds the chosen profile.
 */
#include "Shell/StandardModule.h"

#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Ui/FormBase.h"
#include "Framework/Ui/StyleManager.h"
#include "Shell/BackupService.h"
#include "Shell/QuickAccessWindow.h"
#include "Shell/SessionServices.h"

namespace tarvelo {

const QString kAutoBackupFailedText = QStringLiteral(
    "No se puede completar el backup.Verifique la configuración del destino del backup para resolver el problema "
    "para el futuro.");

namespace {
// StoreColourScheme writes and SessionStart reads under this same group and key; changing them in
// one place would lose the stored choice.
const QString kGroup = QStringLiteral("SYSTEM");
const QString kSchemeKey = QStringLiteral("COLOR_SCHEMA");

}  // namespace

// The position in Images is the picture number used by RegisterActions: the Az tile is at 3, and
// the Azul entry passes 3. The empty strings hold positions 9 and 11, so removing them would shift
// the pictures behind them.
TdmEstandar::TdmEstandar(TSystemModuleItem* item) : TSystemModule(item) {
    Description = QStringLiteral("Estandar");
    ModuleVersion = 1;
    DatabaseVersion = 0;
    // the colour schemes show their colour; the rest the icon theme's pictures
    Images = {QStringLiteral("theme:devices/drive-harddisk"),
              QStringLiteral("theme:devices/media-floppy"),
              QStringLiteral("theme:apps/preferences-desktop-keyboard-shortcuts"),
              QStringLiteral("tile:Az:#3d6fd1"),
              QStringLiteral("tile:Ro:#e0306a"),
              QStringLiteral("tile:Ve:#3fbf4a"),
              QStringLiteral("tile:Gr:#9a9a9a"),
              QStringLiteral("tile:Ma:#a0522d"),
              QStringLiteral("tile:Am:#e8cf3a"),
              QString(),
              QStringLiteral("theme:categories/preferences-system"),
              QString(),
              QStringLiteral("theme:apps/internet-mail")};
    // Scheme number and name of each method.
    const struct {
        const char* method;
        int number;
        const char* name;
    } schemes[] = {{"ActivarTemaAzul", 0, "Azul"},     {"ActivarTemaRojo", 1, "Rojo"},
                   {"ActivarTemaVerde", 2, "Verde"},   {"ActivarTemaGris", 3, "Gris"},
                   {"ActivarTemaMarron", 4, "Marron"}, {"ActivarTemaAmarillo", 5, "Amarillo"}};
    // Each lambda keeps its own copy of number and name, because it runs long after this local
    // table is gone.
    for (const auto& s : schemes) {
        const int number = s.number;
        const QString name = QString::fromLatin1(s.name);
        PublishMethod(QString::fromLatin1(s.method), [this, number, name] {
            SystemModuleManager().AcquireModule(Item());
            StoreColourScheme(number, name);
        });
    }
    PublishMethod(QStringLiteral("ConfigurarAccesosRapidos"), [this] { ConfigurarAccesosRapidos(); });
    PublishMethod(QStringLiteral("BloquearSistema"), [this] { BloquearSistema(); });
}

// Targets that start with @ are framework commands with their argument; the others are method
// names published in the constructor, and a misspelt one would not match.
void TdmEstandar::RegisterActions() {
    TSystemModule::RegisterActions();
    const QString config = QStringLiteral("Archivo\\Configuración");
    const QString schemes = QStringLiteral("Archivo\\Configuración\\Esquema de Colores");
    AddMenuAction(QStringLiteral("Archivo"), QStringLiteral("Configurar Accesos Rápidos"),
                  QStringLiteral("ConfigurarAccesosRapidos"), 10, 0, 0);
    AddMenuAction(config, QStringLiteral("Configuración del Backup"),
                  QStringLiteral("@UpdateObject:") +
                      KeyActionArgument(QStringLiteral("DEFAULT"), QStringLiteral("TBackupConfig")),
                  0, 0, 0);
    AddMenuAction(
        config, QStringLiteral("Configuración de Envío de Mails"),
        QStringLiteral("@UpdateObject:") + KeyActionArgument(QStringLiteral("DEFAULT"), QStringLiteral("TEmailConfig")),
        12, 0, 0);
    AddMenuAction(QStringLiteral("Archivo"), QStringLiteral("Backup del Sistema"),
                  QStringLiteral("@RunProcessObject:TBackupExecute"), 1, 0, 0);
    AddMenuAction(config, QStringLiteral("Numeración del Sistema"), QStringLiteral("@BrowseClass:TNumeracionSistema"),
                  2, 0, 0);
    // The last argument is the picture, not the scheme number: Amarillo shows picture 8 but stores
    // scheme 5. Reordering the menu therefore leaves stored choices valid.
    AddMenuMethod(schemes, QStringLiteral("Azul"), QStringLiteral("ActivarTemaAzul"), 3);
    AddMenuMethod(schemes, QStringLiteral("Rojo"), QStringLiteral("ActivarTemaRojo"), 4);
    AddMenuMethod(schemes, QStringLiteral("Verde"), QStringLiteral("ActivarTemaVerde"), 5);
    AddMenuMethod(schemes, QStringLiteral("Amarillo"), QStringLiteral("ActivarTemaAmarillo"), 8);
    AddMenuMethod(schemes, QStringLiteral("Marron"), QStringLiteral("ActivarTemaMarron"), 7);
    AddMenuMethod(schemes, QStringLiteral("Gris"), QStringLiteral("ActivarTemaGris"), 6);
}

// Saves the number for the current operator and leaves the running style alone. Success needs a
// manager, an open scope, an unchanged failure count and a commit; ok starts as false, so a
// missing step ends in the error box.
void TdmEstandar::StoreColourScheme(int number, const QString& name) {
    TSystemDataManager* manager = TSystemDataManager::Global();
    bool ok = false;
    if (manager) {
        // WriteConfigInt is not checked directly here; a failed write shows up as a higher count,
        // and the change is then rolled back.
        const qint64 failures = manager->FailureCount();
        TDataScope d(nullptr, 0);
        if (d) {
            d->WriteConfigInt(TSystemDataManager::GlobalOperatorUuid(), kGroup, kSchemeKey, number);
            ok = manager->FailureCount() == failures && d->Commit();
            if (!ok) d->Rollback();
        }
    }
    if (!ok) {
        ErrorMessage(QStringLiteral("No se pudo registrar el cambio de esquema de colores.\rError: ") +
                     (manager ? manager->LastError() : QString()));
        return;
    }
    InfoMessage(QStringLiteral("Se registró la solicitud de cambio de esquema de colores activando el color ") + name +
                QStringLiteral(".\rReinicie el sistema para ver el cambio."));
}

// The inner block ends the data scope before the backup starts. Without a scope the scheme is left
// as it is, and the backup is still considered.
void TdmEstandar::SessionStart() {
    TSystemModule::SessionStart();
    {
        TDataScope d(nullptr, 0);
        if (d)
            SystemStyleManager().SetScheme(
                static_cast<int>(d->ReadConfigInt(TSystemDataManager::GlobalOperatorUuid(), kGroup, kSchemeKey)));
    }
    AutoBackup(true);
}

// The backup runs after the base class has done its own work for the end of the session.
void TdmEstandar::SessionEnd() {
    TSystemModule::SessionEnd();
    AutoBackup(false);
}

// The tests go from cheap to costly: the setting for this moment, then a chosen profile, and last
// the profile lookup. With atSessionStart set and atSessionEnd not, the call from SessionEnd stops
// at the first test.
void TdmEstandar::AutoBackup(bool atStart) {
    IBackupService* service = BackupService();
    if (!service) return;
    // The try also covers reading the settings and the profile lookup. An exception from any of
    // them must not leave this method, or it would break into the start or end of the session.
    try {
        const TBackupSettings settings = service->ReadSettings();
        const bool wanted = atStart ? settings.atSessionStart : settings.atSessionEnd;
        // Without a profile chosen nobody backs up.
        if (wanted && !settings.profileUuid.trimmed().isEmpty() && OperatorHoldsProfile(settings.profileUuid))
            service->RunBackup();
    } catch (...) {
        // Reported here, and the session goes on.
        ErrorMessage(kAutoBackupFailedText);
    }
}

void TdmEstandar::ConfigurarAccesosRapidos() {
    // An open window is brought forward instead of replaced, so ticks and moves not yet saved in
    // it are kept and two windows cannot overwrite each other's rows.
    if (auto* open = FindDockedForm<TfrmConfiguracionAccesosRapidos>()) {
        ActivateForm(open);
        return;
    }
    SystemModuleManager().AcquireModule(Item());
    IActionsManager* actions = ActionsManager();
    // The window gets the same picture, 10, as its menu entry; without an actions manager it gets
    // -1.
    CreateModuleForm(this, new TfrmConfiguracionAccesosRapidos(TSystemDataManager::GlobalOperatorUuid()),
                     actions ? actions->GetImageIndex(this, 10) : -1, true, true);
}

// This only posts the message; the locking itself is done by whoever handles it.
void TdmEstandar::BloquearSistema() { Shell().PostSystemMessage(WM_SYSTEM_IDLE_LOCK, 0, 0); }

}  // namespace tarvelo
