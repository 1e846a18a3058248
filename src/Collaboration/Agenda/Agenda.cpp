/*
 * Puts the agenda's classes and its personal agenda window into the program's menu and toolbar.
 * The constructor sets up the image list and publishes the window's opening method by name;
 * RegisterActions then refers to both, by image number and by that name. With a database
 * connection, the session start opens the personal agenda at once, and the menu action later
 * brings that window forward or creates it anew. Both paths acquire the module before they create
 * the window.
 */
#include "Collaboration/Agenda/Agenda.h"

#include "Collaboration/Agenda/AgendaPersonalWindow.h"
#include "Collaboration/Agenda/AgendaTarea.h"
#include "Collaboration/Agenda/AgendaTareaAlta.h"
#include "Collaboration/Agenda/GruposDeTrabajo.h"
#include "Collaboration/Agenda/RegistrosDeAgenda.h"
#include "Collaboration/Agenda/UsuariosGrupos.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Ui/FormBase.h"

namespace tarvelo {

namespace {
// False also when no global data manager exists yet, so callers need no null test of their own.
bool Connected() {
    TSystemDataManager* m = TSystemDataManager::Global();
    return m && m->IsConnected();
}
}  // namespace

TModuleAgenda::TModuleAgenda(TSystemModuleItem* item) : TSystemModule(item) {
    Description = QStringLiteral("Agenda");
    ModuleVersion = 1;
    DatabaseVersion = 0;
    // The position in this list is the image number used by the actions below. The empty entry at
    // 0 makes the numbers start at 1, so a new image belongs at the end unless those numbers
    // change too.
    Images = {QString(),
              QStringLiteral("theme:mimetypes/x-office-address-book"),  // Grupos de Usuarios
              QStringLiteral("theme:actions/address-book-new"),         // Registros de Agenda
              QStringLiteral("theme:categories/applications-office"),   // Grupos de Trabajo
              QStringLiteral("theme:apps/office-calendar"),             // Tareas de Agenda
              QStringLiteral("theme:actions/appointment-new"),          // Alta de Tarea
              QStringLiteral("theme:mimetypes/x-office-calendar"),      // Agenda Personal
              QStringLiteral("theme:actions/mail-message-new")};        // Emails
    // The name must stay equal to the text given to the menu and toolbar entries, which reach the
    // method through it.
    PublishMethod(QStringLiteral("DoOnAgendaPersonal"), [this] { DoOnAgendaPersonal(); });
}

void TModuleAgenda::RegisterActions() {
    TSystemModule::RegisterActions();
    // Without a connection only the base class's actions are registered.
    if (!Connected()) return;
    const QString menu = QStringLiteral("Agenda");
    AddMenuBrowse(menu, QStringLiteral("Grupos de Usuarios"), TUsuariosGrupos::StaticClass(), 1);
    AddMenuBrowse(menu, QStringLiteral("Grupos de Trabajo"), TGruposDeTrabajo::StaticClass(), 3);
    AddMenuBrowse(menu, QStringLiteral("Registros de Agenda"), TRegistrosDeAgenda::StaticClass(), 2);
    AddMenuBrowse(menu, QStringLiteral("Tareas de Agenda"), TAgendaTarea::StaticClass(), 4);
    AddMenuCreate(menu, QStringLiteral("Alta de Tarea de Agenda"), TAgendaTareaAlta::StaticClass(), 5);
    AddToolbarCreate(QStringLiteral("Main"), QStringLiteral("Alta de Tarea"), QStringLiteral("Alta de Tarea de Agenda"),
                     TAgendaTareaAlta::StaticClass(), 5);
    AddMenuMethod(menu, QStringLiteral("Agenda Personal"), QStringLiteral("DoOnAgendaPersonal"), 6);
    AddToolbarMethod(QStringLiteral("Main"), QStringLiteral("Agenda Personal"), QStringLiteral("Agenda Personal"),
                     QStringLiteral("DoOnAgendaPersonal"), 6);
    // the e-mails' class comes with its own unit: opened by name while it is registered
    AddMenuAction(menu, QStringLiteral("Emails"), QStringLiteral("@BrowseClass:TEmail"), 7, 0, 0);
}

void TModuleAgenda::SessionStart() {
    TSystemModule::SessionStart();
    if (!Connected()) return;
    // the personal agenda holds the module for the whole session
    SystemModuleManager().AcquireModule(Item());
    CreateAgendaPersonal();
}

// An open window is activated and the module is not acquired a second time; acquiring goes only
// with creating a new window.
void TModuleAgenda::DoOnAgendaPersonal() {
    if (TfrmAgendaPersonal* open = FindDockedForm<TfrmAgendaPersonal>()) {
        ActivateForm(open);
        return;
    }
    SystemModuleManager().AcquireModule(Item());
    CreateAgendaPersonal();
}

TfrmAgendaPersonal* TModuleAgenda::CreateAgendaPersonal() {
    // Image 6 is the one the menu entry uses too; without an actions manager the form gets -1.
    const int image = ActionsManager() ? ActionsManager()->GetImageIndex(this, 6) : -1;
    return CreateModuleForm(this, new TfrmAgendaPersonal(), image, false, true);
}

}  // namespace tarvelo
