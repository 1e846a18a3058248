#include "Collaboration/Agenda/Agenda.h"

#include "Framework/Data/SystemData.h"

namespace tarvelo {

namespace {
bool Connected() {
    TSystemDataManager* m = TSystemDataManager::Global();
    return m && m->IsConnected();
}
}  // namespace

TModuleAgenda::TModuleAgenda(TSystemModuleItem* item) : TSystemModule(item) {
    Description = QStringLiteral("Agenda");
    ModuleVersion = 1;
    DatabaseVersion = 0;
    Images = {QString(),
              QStringLiteral("tile:GU:#8a4fb0"),
              QStringLiteral("tile:RA:#8a4fb0"),
              QStringLiteral("tile:GT:#8a4fb0"),
              QStringLiteral("tile:TA:#8a4fb0"),
              QStringLiteral("tile:+T:#3c9a4f"),
              QStringLiteral("tile:AP:#d98a2b"),
              QStringLiteral("tile:@:#2b9a9a")};
    PublishMethod(QStringLiteral("DoOnAgendaPersonal"), [this] { DoOnAgendaPersonal(); });
}

void TModuleAgenda::RegisterActions() {
    TSystemModule::RegisterActions();
    if (!Connected()) return;
    const QString menu = QStringLiteral("Agenda");
    AddMenuAction(menu, QStringLiteral("Grupos de Usuarios"), QStringLiteral("@BrowseClass:TUsuariosGrupos"), 1, 0, 0);
    AddMenuAction(menu, QStringLiteral("Grupos de Trabajo"), QStringLiteral("@BrowseClass:TGruposDeTrabajo"), 3, 0, 0);
    AddMenuAction(menu, QStringLiteral("Registros de Agenda"), QStringLiteral("@BrowseClass:TRegistrosDeAgenda"), 2, 0, 0);
    AddMenuAction(menu, QStringLiteral("Tareas de Agenda"), QStringLiteral("@BrowseClass:TAgendaTarea"), 4, 0, 0);
    AddMenuAction(menu, QStringLiteral("Alta de Tarea de Agenda"), QStringLiteral("@CreateObject:TAgendaTareaAlta"), 5, 0,
                  0);
    AddToolbarAction(QStringLiteral("Main"), QStringLiteral("Alta de Tarea"), QStringLiteral("Alta de Tarea de Agenda"),
                     QStringLiteral("@CreateObject:TAgendaTareaAlta"), 5);
    AddMenuMethod(menu, QStringLiteral("Agenda Personal"), QStringLiteral("DoOnAgendaPersonal"), 6);
    AddToolbarMethod(QStringLiteral("Main"), QStringLiteral("Agenda Personal"), QStringLiteral("Agenda Personal"),
                     QStringLiteral("DoOnAgendaPersonal"), 6);
    AddMenuAction(menu, QStringLiteral("Emails"), QStringLiteral("@BrowseClass:TEmail"), 7, 0, 0);
}

void TModuleAgenda::SessionStart() {
    TSystemModule::SessionStart();
    if (!Connected()) return;
    // Kept loaded for the whole session, as the personal agenda will keep it.
    SystemModuleManager().AcquireModule(Item());
}

void TModuleAgenda::DoOnAgendaPersonal() {
    const QString caption = ActionCaption();
    ShowNotAvailable(caption.isEmpty() ? QStringLiteral("Agenda Personal") : caption);
}

}  // namespace tarvelo
