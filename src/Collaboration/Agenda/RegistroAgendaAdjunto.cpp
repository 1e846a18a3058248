/*
 * Describes one attachment of an agenda task, stored in AGENDA_ADJUNTOS. The attached object is
 * held as a class name and a UUID in plain text properties, so a row can point to an object of any
 * class. The accessors reach the properties through the positions of a local enum.
 */
#include "Collaboration/Agenda/RegistroAgendaAdjunto.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

namespace {
// Must follow the order of the Add calls in DeclareProperties: a property inserted there without a
// matching entry here makes the accessors read and write the wrong column.
enum { iTitulo = 0, iAgenda, iClassName, iObjectUuid, iEstado };
}

void TRegistroAgendaAdjunto::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Adjunto de Tarea de Agenda");
    TableName = QStringLiteral("AGENDA_ADJUNTOS");
    DisplayFields = QStringLiteral("TITULO");
    CanAddItems = false;
    CanEditItems = false;
    CanDelItems = false;
    AddStringProperty(QStringLiteral("TITULO"), 50);
    AddStringProperty(QStringLiteral("AGENDA_UUID"), 22)->Visible = false;
    AddStringProperty(QStringLiteral("CLASSNAME"), 50)->Visible = false;
    // CLASSNAME and OBJECTUUID have meaning just as a pair, so set both when linking an object.
    AddStringProperty(QStringLiteral("OBJECTUUID"), 22)->Visible = false;
    AddPlainEstadoProperty(*this);
    AddIndex(QStringLiteral("AGENDA_UUID"), true);
    AddSearchProperty(QStringLiteral("TITULO"), smStartsWith);
    AddSearchProperty(QStringLiteral("TITULO"), smContains);
}

QString TRegistroAgendaAdjunto::GetTitulo() const { return DeclaredProperty(*this, iTitulo)->GetAsString(); }
QString TRegistroAgendaAdjunto::GetClassName() const { return DeclaredProperty(*this, iClassName)->GetAsString(); }
QString TRegistroAgendaAdjunto::GetObjectUuid() const { return DeclaredProperty(*this, iObjectUuid)->GetAsString(); }
void TRegistroAgendaAdjunto::SetTitulo(const QString& text) { DeclaredProperty(*this, iTitulo)->SetAsString(text); }
void TRegistroAgendaAdjunto::SetClassName(const QString& name) {
    DeclaredProperty(*this, iClassName)->SetAsString(name);
}
void TRegistroAgendaAdjunto::SetObjectUuid(const QString& uuid) {
    DeclaredProperty(*this, iObjectUuid)->SetAsString(uuid);
}

}  // namespace tarvelo
