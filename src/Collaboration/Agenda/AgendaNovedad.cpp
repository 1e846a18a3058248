/*
 * Maps the columns of an AGENDA row that a history entry needs and gives typed access to them. The
 * accessors reach a property through its number in the enum, so the enum has to match the order of
 * declaration in DeclareProperties. MarkClosed combines three of the setters to turn an entry into
 * a closed one.
 */
#include "Collaboration/Agenda/AgendaNovedad.h"

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Security/Users.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

namespace {
// Same order as the Add...Property calls below, from AGENDA_PADRE_UUID as 0 to the state as 9; a
// column added in the middle needs its enumerator at the same place.
enum { iPadre = 0, iFecha, iHora, iTitulo, iNota, iOriginante, iCierreFechaHora, iCierreUsuario, iTipo, iEstado };
}

void TAgendaNovedad::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Novedad de Agenda");
    TableName = QStringLiteral("AGENDA");
    DisplayFields = QStringLiteral("TITULO");
    CanAddItems = false;
    CanDelItems = false;
    // The parent is another AGENDA row, so the link points back to this same class.
    AddLinkedObjectProperty(QStringLiteral("AGENDA_PADRE_UUID"), TAgendaNovedad::StaticClass());
    AddDateProperty(QStringLiteral("FECHA"));
    AddTimeProperty(QStringLiteral("HORA"));
    AddStringProperty(QStringLiteral("TITULO"), 50);
    AddMemoProperty(QStringLiteral("NOTA"));
    AddLinkedObjectProperty(QStringLiteral("ORIGINANTE_UUID"), TUsuarios::StaticClass());
    AddDateTimeProperty(QStringLiteral("CIERRE_FECHA_HORA"));
    AddLinkedObjectProperty(QStringLiteral("CIERRE_USUARIO_UUID"), TUsuarios::StaticClass());
    // Held as a plain string and not as a link, which is why its accessors use SetAsString and
    // GetAsString where the user columns go through TLinkedObjectProperty.
    AddStringProperty(QStringLiteral("TIPO_UUID"), 22);
    AddPlainEstadoProperty(*this);
    AddSearchProperty(QStringLiteral("TITULO"), smStartsWith);
    AddSearchProperty(QStringLiteral("TITULO"), smContains);
}

void TAgendaNovedad::SetAgendaPadreUuid(const QString& uuid) {
    DeclaredProperty<TLinkedObjectProperty>(*this, iPadre)->SetLinkedUuid(uuid);
}
// SetFecha keeps the whole day and SetHora the fraction, so the same moment can be given to both:
// 45000.75 is stored as day 45000 and time 0.75.
void TAgendaNovedad::SetFecha(TDateTime date) { DeclaredProperty(*this, iFecha)->SetAsDate(DateOf(date)); }
void TAgendaNovedad::SetHora(TDateTime time) { DeclaredProperty(*this, iHora)->SetAsTime(TimeOf(time)); }
void TAgendaNovedad::SetTitulo(const QString& text) { DeclaredProperty(*this, iTitulo)->SetAsString(text); }
void TAgendaNovedad::SetNota(const QString& text) { DeclaredProperty(*this, iNota)->SetAsString(text); }
void TAgendaNovedad::SetOriginanteUuid(const QString& uuid) {
    DeclaredProperty<TLinkedObjectProperty>(*this, iOriginante)->SetLinkedUuid(uuid);
}
void TAgendaNovedad::SetCierreFechaHora(TDateTime at) { DeclaredProperty(*this, iCierreFechaHora)->SetAsDateTime(at); }
void TAgendaNovedad::SetCierreUsuarioUuid(const QString& uuid) {
    DeclaredProperty<TLinkedObjectProperty>(*this, iCierreUsuario)->SetLinkedUuid(uuid);
}
void TAgendaNovedad::SetTipoUuid(const QString& uuid) { DeclaredProperty(*this, iTipo)->SetAsString(uuid); }
void TAgendaNovedad::SetEstado(QChar estado) { DeclaredProperty(*this, iEstado)->SetAsChar(estado); }
QString TAgendaNovedad::GetTitulo() const { return DeclaredProperty(*this, iTitulo)->GetAsString(); }
QString TAgendaNovedad::GetTipoUuid() const { return DeclaredProperty(*this, iTipo)->GetAsString().trimmed(); }
QChar TAgendaNovedad::GetEstado() const { return DeclaredProperty(*this, iEstado)->GetAsChar(); }

// Moment, user and state change together, so a closed entry tells who closed it and when. The
// agenda's query asks for ESTADO='A', so a row stored with 'C' no longer appears there.
void TAgendaNovedad::MarkClosed(const QString& user, TDateTime at) {
    SetCierreFechaHora(at);
    SetCierreUsuarioUuid(user);
    SetEstado(QChar('C'));
}

}  // namespace tarvelo
