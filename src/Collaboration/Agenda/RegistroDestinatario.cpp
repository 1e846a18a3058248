/*
 * Describes one recipient line, stored in REGISTROS_DESTINATARIOS, which names a user or a user
 * group. TIPO and DESTINATARIO_UUID work together: the first selects the class, the second the
 * object within it. The accessors go through the positions of a local enum, and both UUID
 * accessors pass through GetDestinatario.
 */
#include "Collaboration/Agenda/RegistroDestinatario.h"

#include "Collaboration/Agenda/UsuariosGrupos.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Security/Users.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

namespace {
// Same order as the Add calls in DeclareProperties; a new property needs its entry at the same
// place, or the accessors after it reach the wrong one.
enum { iTipo = 0, iDestinatario, iDeshabilitado, iInteraccion, iEstado, iRegistro };
}

void TRegistroDestinatario::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Destinatario del Registro de Agenda");
    TableName = QStringLiteral("REGISTROS_DESTINATARIOS");
    DisplayFields = QStringLiteral("TIPO;DESTINATARIO_UUID");
    AddStringCodeProperty(QStringLiteral("TIPO"), QStringLiteral("UG"),
                          {QStringLiteral("Usuario"), QStringLiteral("Grupo")}, TValue(QStringLiteral("U")));
    // The two lists pair by position: with TIPO at U the UUID belongs to TUsuarios, with G to
    // TUsuariosGrupos. A new kind of recipient needs an entry in both lists and a letter and
    // caption in TIPO above.
    AddLinkedObjectBagProperty(QStringLiteral("DESTINATARIO_UUID"), QStringLiteral("TIPO"),
                               {QStringLiteral("U"), QStringLiteral("G")},
                               {&TUsuarios::StaticClass(), &TUsuariosGrupos::StaticClass()});
    AddBooleanProperty(QStringLiteral("DESHABILITADO"), TValue(false));
    // A is Actor and V is Visualizador; a line whose interaction is not set starts as an actor.
    AddStringCodeProperty(QStringLiteral("INTERACCION"), QStringLiteral("AV"),
                          {QStringLiteral("Actor"), QStringLiteral("Visualizador")}, TValue(QStringLiteral("A")));
    AddPlainEstadoProperty(*this);
    AddStringProperty(QStringLiteral("REGISTRO_UUID"), 22)->Visible = false;
    AddIndex(QStringLiteral("REGISTRO_UUID"), true);
    AddSearchProperty(QStringLiteral("DESTINATARIO_UUID"), smStartsWith);
    AddSearchProperty(QStringLiteral("DESTINATARIO_UUID"), smContains);
}

bool TRegistroDestinatario::GetDeshabilitado() const { return DeclaredProperty(*this, iDeshabilitado)->GetAsBoolean(); }
QChar TRegistroDestinatario::GetInteraccion() const { return DeclaredProperty(*this, iInteraccion)->GetAsChar(); }
QChar TRegistroDestinatario::GetTipo() const { return DeclaredProperty(*this, iTipo)->GetAsChar(); }
// Strips blanks around the stored UUID, so callers can compare it or test it for empty directly.
QString TRegistroDestinatario::GetDestinatarioUuid() const { return GetDestinatario()->GetLinkedUuid().trimmed(); }
// The same UUID is looked up in another class once TIPO changes, so a caller has to keep type and
// UUID in step.
void TRegistroDestinatario::SetTipo(QChar tipo) { DeclaredProperty(*this, iTipo)->SetAsChar(tipo); }
void TRegistroDestinatario::SetInteraccion(QChar interaccion) {
    DeclaredProperty(*this, iInteraccion)->SetAsChar(interaccion);
}
void TRegistroDestinatario::SetDeshabilitado(bool value) {
    DeclaredProperty(*this, iDeshabilitado)->SetAsBoolean(value);
}
// Read when first shown: a line made before any window (a new task's first line) costs
// no query.
void TRegistroDestinatario::SetDestinatarioUuid(const QString& uuid) { GetDestinatario()->SetLinkedUuid(uuid); }
TLinkedObjectBagProperty* TRegistroDestinatario::GetDestinatario() const {
    return DeclaredProperty<TLinkedObjectBagProperty>(*this, iDestinatario);
}

}  // namespace tarvelo
