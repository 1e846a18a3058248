/*
 * Describes a named group of users stored in GRUPOS_DE_TRABAJO, with its members in a link table
 * of their own. The properties come from DeclareUserGroup, shared with TUsuariosGrupos, and the
 * getters find them by position.
 */
#include "Collaboration/Agenda/GruposDeTrabajo.h"

#include "Collaboration/Agenda/UsuariosGrupos.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TGruposDeTrabajo::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Grupos de Trabajo");
    TableName = QStringLiteral("GRUPOS_DE_TRABAJO");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 3;
    HelpContext = 1050;
    DeclareUserGroup(*this, QStringLiteral("GRUPOS_DE_TRABAJO_INTEGR"));
}

void TGruposDeTrabajo::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    if (storedVersion < 3)
        RegistrarTareaDePermiso(602, QStringLiteral("GRUPOS_TRABAJO"), 602, QStringLiteral("Grupos de Trabajo"));
}

// Positions 0 and 1 are DESCRIPCION and USUARIOS in the order DeclareUserGroup adds them, so
// reordering there breaks both getters.
TBasicProperty* TGruposDeTrabajo::GetDescripcion() const { return DeclaredProperty(*this, 0); }
TLinkedListProperty* TGruposDeTrabajo::GetUsuarios() const { return DeclaredProperty<TLinkedListProperty>(*this, 1); }

}  // namespace tarvelo
