/*
 * Maps one row of AGENDA_DESTINATARIOS to declared properties and gives typed access to the user,
 * the interaction and the pending flag. The accessors find a property by its number in the enum,
 * not by its column name, so the enum and DeclareProperties have to change together.
 */
#include "Collaboration/Agenda/AgendaDestinatarios.h"

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Security/Users.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

namespace {
// The numbers follow the order of the Add...Property calls below: USUARIO_UUID is 0 and
// AGENDA_UUID is 4. A property inserted between them shifts the later numbers.
enum { iUsuario = 0, iInteraccion, iPendiente, iEstado, iAgenda };
}

void TAgendaDestinatarios::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Destinatario de Agenda");
    TableName = QStringLiteral("AGENDA_DESTINATARIOS");
    DisplayFields = QStringLiteral("USUARIO_UUID");
    AddLinkedObjectProperty(QStringLiteral("USUARIO_UUID"), TUsuarios::StaticClass());
    // Letters and captions pair by position, 'A' with Actor and 'V' with Visualizador; 'A' is the
    // default.
    AddStringCodeProperty(QStringLiteral("INTERACCION"), QStringLiteral("AV"),
                          {QStringLiteral("Actor"), QStringLiteral("Visualizador")}, TValue(QStringLiteral("A")));
    // A new recipient starts as pending, and the personal agenda's query lists a recipient row
    // just while PENDIENTE is 'T'.
    AddBooleanProperty(QStringLiteral("PENDIENTE"), TValue(true));
    AddPlainEstadoProperty(*this);
    AddStringProperty(QStringLiteral("AGENDA_UUID"), 22)->Visible = false;
    AddIndex(QStringLiteral("AGENDA_UUID"), true);
    AddSearchProperty(QStringLiteral("USUARIO_UUID"), smStartsWith);
    AddSearchProperty(QStringLiteral("USUARIO_UUID"), smContains);
}

QChar TAgendaDestinatarios::GetInteraccion() const { return DeclaredProperty(*this, iInteraccion)->GetAsChar(); }
QString TAgendaDestinatarios::GetUsuarioUuid() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iUsuario)->GetLinkedUuid().trimmed();
}
bool TAgendaDestinatarios::GetPendiente() const { return DeclaredProperty(*this, iPendiente)->GetAsBoolean(); }
void TAgendaDestinatarios::SetUsuarioUuid(const QString& uuid) {
    DeclaredProperty<TLinkedObjectProperty>(*this, iUsuario)->SetLinkedUuid(uuid);
}
void TAgendaDestinatarios::SetInteraccion(QChar interaccion) {
    DeclaredProperty(*this, iInteraccion)->SetAsChar(interaccion);
}
void TAgendaDestinatarios::SetPendiente(bool pending) { DeclaredProperty(*this, iPendiente)->SetAsBoolean(pending); }

}  // namespace tarvelo
