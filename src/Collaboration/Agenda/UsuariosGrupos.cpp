/*
 * Describes a user group stored in USUARIOS_GRUPOS and holds DeclareUserGroup, the declaration it
 * shares with TGruposDeTrabajo. Each class first sets its own table and caption, then passes its
 * link table to the helper.
 */
#include "Collaboration/Agenda/UsuariosGrupos.h"

#include "Framework/Core/ObjectLists.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Framework/Security/Users.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

// DESCRIPCION has to stay first and USUARIOS second, because the getters of both group classes use
// positions 0 and 1.
void DeclareUserGroup(TSystemObject& group, const QString& linkTable) {
    group.AddStringProperty(QStringLiteral("DESCRIPCION"), 50)->SetRequired(true);
    // Membership is a row in the link table with a group and a user UUID, so both link tables need
    // these same column names.
    group.AddLinkedListProperty(QStringLiteral("USUARIOS"), linkTable, QStringLiteral("GRUPO_UUID"),
                                QStringLiteral("USUARIO_UUID"), TUsuarios::StaticClass());
    AddPlainEstadoProperty(group);
    group.AddUnicityConstraint({QStringLiteral("DESCRIPCION")});
    group.AddSearchProperty(QStringLiteral("DESCRIPCION"), smStartsWith);
    group.AddSearchProperty(QStringLiteral("DESCRIPCION"), smContains);
}

void TUsuariosGrupos::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Grupos de Usuarios");
    TableName = QStringLiteral("USUARIOS_GRUPOS");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 3;
    HelpContext = 1060;
    DeclareUserGroup(*this, QStringLiteral("USUARIOS_GRUPOS_INTEGRANTES"));
}

void TUsuariosGrupos::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // Data stored before version 3 gets permission task 601 once its base upgrade is done.
    if (storedVersion < 3)
        RegistrarTareaDePermiso(601, QStringLiteral("USUARIOS_GRUPOS"), 601, QStringLiteral("Grupos de Usuarios"));
}

TBasicProperty* TUsuariosGrupos::GetDescripcion() const { return DeclaredProperty(*this, 0); }
TLinkedListProperty* TUsuariosGrupos::GetUsuarios() const { return DeclaredProperty<TLinkedListProperty>(*this, 1); }

}  // namespace tarvelo
