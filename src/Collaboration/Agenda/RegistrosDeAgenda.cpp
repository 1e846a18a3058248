/*
 * Describes an agenda register, stored in REGISTROS_DE_AGENDA: a fixed description, a switch to
 * disable it and two embedded lists, one of users or groups and one of e-mail addresses. The lines
 * live in tables of their own and point back through REGISTRO_UUID.
 */
#include "Collaboration/Agenda/RegistrosDeAgenda.h"

#include "Collaboration/Agenda/RegistroDestEmail.h"
#include "Collaboration/Agenda/RegistroDestinatario.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TRegistrosDeAgenda::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Registros de Agenda");
    TableName = QStringLiteral("REGISTROS_DE_AGENDA");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 8;
    HelpContext = 1070;
    // Adding and deleting are off, and DESCRIPCION is read-only below, which leaves the switch and
    // the two lists open to editing.
    CanAddItems = false;
    CanDelItems = false;
    TBasicProperty* descripcion = AddStringProperty(QStringLiteral("DESCRIPCION"), 50);
    descripcion->SetRequired(true);
    descripcion->SetReadOnly(true);
    AddBooleanProperty(QStringLiteral("DESHABILITADO"), TValue(false));
    AddEmbededListProperty(QStringLiteral("DESTINATARIOS"), QStringLiteral("REGISTRO_UUID"),
                           TRegistroDestinatario::StaticClass())
        ->SetCaption(QStringLiteral("USUARIOS DESTINATARIOS"));
    AddEmbededListProperty(QStringLiteral("EMAILS"), QStringLiteral("REGISTRO_UUID"),
                           TRegistroDestEmail::StaticClass());
    AddPlainEstadoProperty(*this);
    AddUnicityConstraint({QStringLiteral("DESCRIPCION")});
    AddSearchProperty(QStringLiteral("DESCRIPCION"), smStartsWith);
    AddSearchProperty(QStringLiteral("DESCRIPCION"), smContains);
}

void TRegistrosDeAgenda::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // The permission task came with version 7, not with the current 8: data stored at 6 gets it,
    // data at 7 does not get it again.
    if (storedVersion < 7)
        RegistrarTareaDePermiso(603, QStringLiteral("REGISTROS_AGENDA"), 603, QStringLiteral("Registros de Agenda"));
}

}  // namespace tarvelo
