/*
 * Gives the agenda task its stored shape and typed access to it. DeclareProperties adds the
 * fields, the recipient and attachment lists and the browsing filter, and the setters and getters
 * then reach each property by its position in that declaration, so nothing here works before it
 * has run. Child rows are created through the task's own lists, and UpgradeData registers the
 * permissions that the task commands need.
 */
#include "Collaboration/Agenda/AgendaTarea.h"

#include "Collaboration/Agenda/AgendaDestinatarios.h"
#include "Collaboration/Agenda/AgendaTipos.h"
#include "Collaboration/Agenda/RegistroAgendaAdjunto.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Framework/Security/Users.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/Personal.h"
#include "Platform/Base/Clock.h"
#include "Platform/Base/DateText.h"

namespace tarvelo {

namespace {
// Positions of the properties in the order DeclareProperties adds them: AGENDA_PADRE_UUID is 0,
// FECHA is 1, and so on. Inserting or moving a declaration without the matching change here makes
// the accessors reach the wrong property, and where they cast to a linked or list type, the cast
// is wrong too.
enum {
    iPadre = 0,
    iFecha,
    iHora,
    iTipo,
    iTitulo,
    iNota,
    iPrivado,
    iOriginante,
    iInteresado,
    iCierreUsuario,
    iCierreFechaHora,
    iDestinatarios,
    iAdjuntos,
    iEstado
};
}

void TAgendaTarea::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Tarea de Agenda");
    TableName = QStringLiteral("AGENDA");
    DisplayFields = QStringLiteral("TITULO");
    // Goes together with UpgradeData, whose steps are chosen by the version stored before.
    ClassVersion = 4;
    HelpContext = 1080;
    CanAddItems = false;
    CanEditItems = false;
    CanDelItems = false;
    AddLinkedObjectProperty(QStringLiteral("AGENDA_PADRE_UUID"), TAgendaTarea::StaticClass());
    AddDateProperty(QStringLiteral("FECHA"));
    AddTimeProperty(QStringLiteral("HORA"), EncodeTime(9, 0, 0));
    AddLinkedObjectProperty(QStringLiteral("TIPO_UUID"), TAgendaTipos::StaticClass());
    AddStringProperty(QStringLiteral("TITULO"), 50);
    AddMemoProperty(QStringLiteral("NOTA"));
    AddBooleanProperty(QStringLiteral("PRIVADO"), TValue(false));
    AddLinkedObjectProperty(QStringLiteral("ORIGINANTE_UUID"), TUsuarios::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("INTERESADO_UUID"), TPersonal::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("CIERRE_USUARIO_UUID"), TUsuarios::StaticClass());
    AddDateTimeProperty(QStringLiteral("CIERRE_FECHA_HORA"));
    // Both child lists tie their rows to the task through AGENDA_UUID. The class given here is
    // also what makes the casts in Destinatario, AddDestinatario and AddAdjunto valid.
    AddEmbededListProperty(QStringLiteral("DESTINATARIOS"), QStringLiteral("AGENDA_UUID"),
                           TAgendaDestinatarios::StaticClass());
    AddEmbededListProperty(QStringLiteral("ADJUNTOS"), QStringLiteral("AGENDA_UUID"),
                           TRegistroAgendaAdjunto::StaticClass());
    // Fills the iEstado position, so it has to stay behind the two lists.
    AddPlainEstadoProperty(*this);
    // The title can be searched in two ways: "Pago" finds "Pago anual" by its start, while "Aviso
    // de Pago" is found only by the second, containing search.
    AddSearchProperty(QStringLiteral("TITULO"), smStartsWith);
    AddSearchProperty(QStringLiteral("TITULO"), smContains);

    // the list opens on the rows closed today up to the moment it opens
    const TDateTime now = TClock::Now();
    TSystemObjectFilter* general = Filters().AddFilter(QStringLiteral("General"));
    TSystemObjectFilterParam* fecha =
        general->AddEqualParam(*PropertyByIndex(iFecha), QStringLiteral("Fecha tarea"), false);
    // Holds today's date ready, but unlike the closing range this parameter is not ticked here.
    static_cast<TBasicProperty*>(fecha->GetProperty(0))->SetAsDate(DateOf(now));
    TSystemObjectFilterParam* cierre = general->AddRangeParam(
        *PropertyByIndex(iCierreFechaHora), QStringLiteral("Cerrado Desde"), false, QStringLiteral("Cerrado Hasta"));
    // Both ends come from the same clock reading, so the range cannot straddle midnight. A list
    // opened at 15:30 covers today from 00:00 to 15:30.
    static_cast<TBasicProperty*>(cierre->GetProperty(0))->SetAsDateTime(DateOf(now));
    static_cast<TBasicProperty*>(cierre->GetProperty(1))->SetAsDateTime(now);
    cierre->InitiallyChecked = true;
    general->AddEqualParam(*PropertyByIndex(iCierreUsuario), QStringLiteral("Usuario"), false);
    // Selects by the last position, which is the General filter only as long as no other filter is
    // added in between.
    Filters().Select(Filters().Count() - 1);
}

// Data stored at version 3 or lower gets both permission tasks, and data already at 4 gets
// nothing. A step for a later version must go above the early return, or data stored at 4 would
// skip it.
void TAgendaTarea::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    if (storedVersion >= 4) return;
    RegistrarTareaDePermiso(604, QStringLiteral("AGENDA_TAREAS"), 604, QStringLiteral("Tareas de Agenda"));
    RegistrarTareaDePermiso(605, QStringLiteral("AGENDA_TAREA_ALTA"), 605, QStringLiteral("Alta de Tarea de Agenda"));
}

// Keeps only the day; the time of day lives apart in HORA, where SetHoraValue in turn drops the
// day.
void TAgendaTarea::SetFecha(TDateTime date) { DeclaredProperty(*this, iFecha)->SetAsDate(DateOf(date)); }
void TAgendaTarea::SetHora(const QString& text) {
    TDateTime time = 0;
    // Unreadable text such as "abc" clears the time instead of leaving the earlier one in place.
    if (TryTextToTime(text.trimmed(), time))
        SetHoraValue(time);
    else
        DeclaredProperty(*this, iHora)->SetValue(TValue());
}
void TAgendaTarea::SetHoraValue(TDateTime time) { DeclaredProperty(*this, iHora)->SetAsTime(TimeOf(time)); }
void TAgendaTarea::SetTitulo(const QString& text) { DeclaredProperty(*this, iTitulo)->SetAsString(text); }
void TAgendaTarea::SetNota(const QString& text) { DeclaredProperty(*this, iNota)->SetAsString(text); }
void TAgendaTarea::SetPrivado(bool value) { DeclaredProperty(*this, iPrivado)->SetAsBoolean(value); }
void TAgendaTarea::SetAgendaPadreUuid(const QString& uuid) {
    DeclaredProperty<TLinkedObjectProperty>(*this, iPadre)->SetLinkedUuid(uuid);
}
void TAgendaTarea::SetTipoUuid(const QString& uuid) {
    DeclaredProperty<TLinkedObjectProperty>(*this, iTipo)->SetLinkedUuid(uuid);
}
void TAgendaTarea::SetOriginanteUuid(const QString& uuid) {
    DeclaredProperty<TLinkedObjectProperty>(*this, iOriginante)->SetLinkedUuid(uuid);
}
void TAgendaTarea::SetInteresadoUuid(const QString& uuid) {
    DeclaredProperty<TLinkedObjectProperty>(*this, iInteresado)->SetLinkedUuid(uuid);
}
QString TAgendaTarea::GetAgendaPadreUuid() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iPadre)->GetLinkedUuid().trimmed();
}
QString TAgendaTarea::GetTipoUuid() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iTipo)->GetLinkedUuid().trimmed();
}
QString TAgendaTarea::GetInteresadoUuid() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iInteresado)->GetLinkedUuid().trimmed();
}
// The link is tested first, so an empty one gives nullptr without asking for the linked object.
// Callers must be ready for that result, as with GetInteresado.
TSystemObject* TAgendaTarea::GetTipo() const {
    auto* p = DeclaredProperty<TLinkedObjectProperty>(*this, iTipo);
    return IsBlankUuid(p->GetLinkedUuid()) ? nullptr : p->GetLinkedObject();
}
TSystemObject* TAgendaTarea::GetInteresado() const {
    auto* p = DeclaredProperty<TLinkedObjectProperty>(*this, iInteresado);
    return IsBlankUuid(p->GetLinkedUuid()) ? nullptr : p->GetLinkedObject();
}
TEmbededListProperty* TAgendaTarea::GetDestinatarios() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iDestinatarios);
}
TEmbededListProperty* TAgendaTarea::GetAdjuntos() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iAdjuntos);
}
int TAgendaTarea::DestinatarioCount() const { return GetDestinatarios()->GetCount(); }
// The cast is unchecked and relies on the class declared for the list. Indexes run from 0 to
// DestinatarioCount() - 1.
TAgendaDestinatarios* TAgendaTarea::Destinatario(int index) const {
    return static_cast<TAgendaDestinatarios*>(GetDestinatarios()->GetItem(index));
}
TAgendaDestinatarios* TAgendaTarea::AddDestinatario() {
    // a new task never reads stored rows
    if (IsNew) GetDestinatarios()->SetLoaded(true);
    // For a task already stored the loaded flag is left alone, since setting it would pass the
    // list off as complete without its stored rows.
    return static_cast<TAgendaDestinatarios*>(GetDestinatarios()->AddNew());
}
TRegistroAgendaAdjunto* TAgendaTarea::AddAdjunto() {
    // Same rule as for recipients: only a new task may declare its list loaded without reading.
    if (IsNew) GetAdjuntos()->SetLoaded(true);
    return static_cast<TRegistroAgendaAdjunto*>(GetAdjuntos()->AddNew());
}

}  // namespace tarvelo
