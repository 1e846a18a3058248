/*
 * Turns one entry form into as many agenda tasks as its repetition calls for. The form object is
 * not written itself: CustomSave takes over the save, resolves the recipient lines into single
 * users, works out the dates and stores one TAgendaTarea per date, each with its own copy of the
 * recipients and attachments. The free functions hold the date and merging rules and touch no form
 * state. After a save the form's date moves on to the next occurrence, ready for another entry.
 */
#include "Collaboration/Agenda/AgendaTareaAlta.h"

#include <QObject>

#include "Collaboration/Agenda/AgendaDestinatarios.h"
#include "Collaboration/Agenda/AgendaTarea.h"
#include "Collaboration/Agenda/AgendaTipos.h"
#include "Collaboration/Agenda/RegistroAgendaAdjunto.h"
#include "Collaboration/Agenda/RegistroDestinatario.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/Persistence.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/Validation.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/Personal.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

namespace {

// Must follow the order of the declarations in DeclareProperties, which differs from the order in
// TAgendaTarea.
enum {
    iFecha = 0,
    iHora,
    iTipo,
    iTitulo,
    iNota,
    iPrivado,
    iInteresado,
    iDestinatarios,
    iTipoRepeticion,
    iIntervalo,
    iFechaFinal,
    iPadre,
    iAdjuntos
};

// Upper limit for steps in days; steps in months and years are held to the same year 9999 by
// ClampedDate.
const TDateTime kLastCalendarDay = EncodeDate(9999, 12, 31);

// The day of `year`/`month` closest to `day` that the month has.
bool ClampedDate(qint64 year, qint64 month, int day, TDateTime& result) {
    // The range is checked on the 64-bit value, before the narrowing below could turn a huge year
    // into a plausible one.
    if (year < 1 || year > 9999) return false;
    const int y = static_cast<int>(year), m = static_cast<int>(month);
    // 31 January plus one month asks for day 31 of February and gets 28, or 29 in a leap year.
    result = EncodeDate(y, m, std::min(day, DaysInMonth(y, m)));
    return true;
}

}  // namespace

// Finds the date one step after `date`. When it returns false, because the kind does not repeat,
// the interval is not positive or the calendar ends, `next` keeps its earlier value, so callers
// must test the result.
bool AgendaNextOccurrence(TDateTime date, QChar kind, qint64 interval, TDateTime& next) {
    if (interval <= 0) return false;
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    switch (kind.unicode()) {
        case 'D': {
            // compared before adding: a step of 2,147,483,647 days must not wrap
            if (static_cast<double>(interval) > kLastCalendarDay - DateOf(date)) return false;
            // The day limit itself can still be reached, as only a step larger than the days left
            // is refused.
            next = DateOf(date) + static_cast<double>(interval);
            return true;
        }
        case 'M': {
            // Months are counted from zero so that the division carries into the year: November
            // plus 3 gives 10 + 3 = 13, which is one year on and month 13 % 12 + 1 = 2, February.
            const qint64 months = static_cast<qint64>(m - 1) + interval;
            return ClampedDate(y + months / 12, months % 12 + 1, d, next);
        }
        // 29 February 2024 plus one year becomes 28 February 2025 through the same clamping.
        case 'A': return ClampedDate(y + interval, m, d, next);
        default: return false;
    }
}

// The result is never empty: the first date is included even when it lies after `last`, and `last`
// itself counts as a valid occurrence. Each step starts from the previous date, so a shortened day
// carries on: monthly from 31 January 2023 to 30 April 2023 gives 31 January, 28 February, 28
// March and 28 April.
std::vector<TDateTime> AgendaOccurrenceDates(TDateTime first, QChar kind, qint64 interval, TDateTime last) {
    std::vector<TDateTime> dates{DateOf(first)};
    if (kind == QChar('N') || interval <= 0) return dates;
    TDateTime next = 0;
    while (AgendaNextOccurrence(dates.back(), kind, interval, next) && DateOf(last) >= next) dates.push_back(next);
    return dates;
}

// Keeps one entry per user, in order of first appearance, and ignores blank users. Keys are
// trimmed before comparing, so padding does not produce a second entry.
void AddAgendaRecipient(std::vector<TAgendaRecipient>& recipients, const QString& user, QChar interaccion) {
    const QString key = user.trimmed();
    if (key.isEmpty()) return;
    for (TAgendaRecipient& r : recipients) {
        if (r.user != key) continue;
        // 'A' outranks 'V' whichever comes first: V then A is raised to A, and A then V stays A.
        if (r.interaccion == QChar('V') && interaccion == QChar('A')) r.interaccion = QChar('A');
        return;
    }
    recipients.push_back({key, interaccion});
}

void TAgendaTareaAlta::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Alta de Tarea de Agenda");
    CaptionNamesItsWork = true;
    TableName = QStringLiteral("AGENDA");
    HelpContext = 1020;
    // Read once, so the start and final dates are given the same day even around midnight.
    const TDateTime today = TClock::Today();
    AddDateProperty(QStringLiteral("FECHA"), false, today)->SetRequired(true);
    AddTimeProperty(QStringLiteral("HORA"), EncodeTime(9, 0, 0))->SetRequired(true);
    AddLinkedObjectProperty(QStringLiteral("TIPO_UUID"), TAgendaTipos::StaticClass())->SetRequired(true);
    AddStringProperty(QStringLiteral("TITULO"), 50)->SetRequired(true);
    AddMemoProperty(QStringLiteral("NOTA"));
    AddBooleanProperty(QStringLiteral("PRIVADO"), TValue(false));
    AddLinkedObjectProperty(QStringLiteral("INTERESADO_UUID"), TPersonal::StaticClass());
    AddEmbededListProperty(QStringLiteral("DESTINATARIOS"), QStringLiteral("REGISTRO_UUID"),
                           TRegistroDestinatario::StaticClass());
    // The letters and captions pair up by position: N, D, M, A. AgendaNextOccurrence switches on
    // the same letters, so a new kind needs a case there as well.
    TStringCodeProperty* repeticion = AddStringCodeProperty(
        QStringLiteral("TIPO_REPETICION"), QStringLiteral("NDMA"),
        {QStringLiteral("Sin repetición"), QStringLiteral("Cada una cantidad de días"),
         QStringLiteral("Cada una cantidad de meses"), QStringLiteral("Cada una cantidad de años")},
        TValue(QStringLiteral("N")));
    // With an interval of 0 AgendaOccurrenceDates yields just the first date, whatever the kind.
    AddIntegerProperty(QStringLiteral("INTERVALO"), 1)->SetOnValidate(NonNegativeValidator);
    AddDateProperty(QStringLiteral("FECHA_FINAL"), false, today);
    AddStringProperty(QStringLiteral("AGENDA_PADRE_UUID"), 22);
    AddEmbededListProperty(QStringLiteral("ADJUNTOS"), QStringLiteral("AGENDA_UUID"),
                           TRegistroAgendaAdjunto::StaticClass());

    repeticion->SetOnChange([this](TSystemProperty*) { ApplyRepetitionControls(); });
    const QString user = TSystemDataManager::GlobalOperatorUuid();
    // Needs DESTINATARIOS declared already. The form starts with one user line holding the current
    // operator; if there is none the line stays blank, and ResolveRecipients passes over it.
    TRegistroDestinatario* line = AddDestinatario();
    line->SetTipo(QChar('U'));
    if (!user.isEmpty()) line->SetDestinatarioUuid(user);
    DeclaredProperty<TLinkedObjectProperty>(*this, iTipo)->SetLinkedUuid(QStringLiteral("COMUN"));
}

void TAgendaTareaAlta::PrepareNewItem() {
    TSystemObject::PrepareNewItem();
    // Comes after the base preparation so that the preset line and type are accepted as the
    // starting state and not taken for the user's edits.
    AcceptChanges();
}

void TAgendaTareaAlta::AfterShowData() {
    TSystemObject::AfterShowData();
    // The change handler reacts only to later changes, so the first state of the controls has to
    // be set here.
    ApplyRepetitionControls();
}

void TAgendaTareaAlta::ApplyRepetitionControls() {
    // Interval and final date matter only when the task repeats. A control that is not found is
    // skipped, so the call does no harm before the form has its controls.
    const bool repeats = DeclaredProperty(*this, iTipoRepeticion)->GetAsChar() != QChar('N');
    for (const char* name : {"INTERVALO", "FECHA_FINAL"})
        if (QObject* control = FindControl(QString::fromLatin1(name))) control->setProperty("enabled", repeats);
}

TEmbededListProperty* TAgendaTareaAlta::GetDestinatarios() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iDestinatarios);
}
TEmbededListProperty* TAgendaTareaAlta::GetAdjuntos() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iAdjuntos);
}
TRegistroDestinatario* TAgendaTareaAlta::AddDestinatario() {
    GetDestinatarios()->SetLoaded(true);  // never stored: nothing to read
    return static_cast<TRegistroDestinatario*>(GetDestinatarios()->AddNew());
}
TRegistroDestinatario* TAgendaTareaAlta::Destinatario(int index) const {
    return static_cast<TRegistroDestinatario*>(GetDestinatarios()->GetItem(index));
}
int TAgendaTareaAlta::DestinatarioCount() const { return GetDestinatarios()->GetCount(); }

// Flattens the lines into single users, expanding groups through the database. A user named with V
// who also belongs to a group listed with A ends up once, with A.
std::vector<TAgendaRecipient> TAgendaTareaAlta::ResolveRecipients(TSystemData& data) {
    std::vector<TAgendaRecipient> recipients;
    TEmbededListProperty* lines = GetDestinatarios();
    lines->SetLoaded(true);
    for (int k = 0; k < lines->GetCount(); ++k) {
        auto* line = static_cast<TRegistroDestinatario*>(lines->GetItem(k));
        // A disabled line adds nobody, and for a group its query is not run either.
        if (line->GetDeshabilitado()) continue;
        const QChar interaccion = line->GetInteraccion();
        const QString uuid = line->GetDestinatarioUuid();
        if (line->GetTipo() == QChar('U')) {
            AddAgendaRecipient(recipients, uuid, interaccion);
        } else if (line->GetTipo() == QChar('G') && !IsBlankUuid(uuid)) {
            // Takes the index after the data sets already there, so those the caller may have open
            // are left alone.
            const int n = data.DataSetCount();
            if (data.OpenDts(n, QStringLiteral("SELECT DISTINCT USUARIO_UUID FROM USUARIOS_GRUPOS_INTEGRANTES "
                                               "WHERE GRUPO_UUID=") +
                                    SqlQuoted(uuid) + QStringLiteral(" AND ESTADO='A'"))) {
                for (TSystemDataSet& ds = data.GetDataSet(n); !ds.Eof(); ds.Next())
                    AddAgendaRecipient(recipients, ds.FieldAsString(0), interaccion);
            }
            // Released before the next line, so that several groups do not pile up data sets.
            data.CloseDataSet(n);
        }
    }
    return recipients;
}

void TAgendaTareaAlta::CustomSave(bool& handled, TSystemData* data) {
    // Set before anything can fail, so the save counts as dealt with here and the form's own row
    // is not written to AGENDA.
    handled = true;
    // Reset first, so a save that writes nothing does not show the count of the previous one.
    savedTasks_ = 0;
    if (!data) throw TPersistenceError(QStringLiteral("No hay conexión con la base de datos."));
    const std::vector<TAgendaRecipient> recipients = ResolveRecipients(*data);
    TBasicProperty* fecha = DeclaredProperty(*this, iFecha);
    const QChar kind = DeclaredProperty(*this, iTipoRepeticion)->GetAsChar();
    const qint64 interval = DeclaredProperty(*this, iIntervalo)->GetAsInteger();
    const std::vector<TDateTime> dates =
        AgendaOccurrenceDates(fecha->GetAsDate(), kind, interval, DeclaredProperty(*this, iFechaFinal)->GetAsDate());
    // occurrences without recipients are not written
    if (!recipients.empty()) {
        const QString user = TSystemDataManager::GlobalOperatorUuid();
        TEmbededListProperty* attachments = GetAdjuntos();
        // The form's attachments exist only in memory, so the list is marked loaded to keep it
        // from being read.
        attachments->SetLoaded(true);
        for (TDateTime date : dates) {
            // A fresh object for each date, so every occurrence is a row of its own with its own
            // child rows.
            auto task = SystemObjectFactory().Create<TAgendaTarea>();
            task->InitNewObject();
            task->SetFecha(date);
            task->SetHoraValue(DeclaredProperty(*this, iHora)->GetAsTime());
            task->SetTipoUuid(DeclaredProperty<TLinkedObjectProperty>(*this, iTipo)->GetLinkedUuid().trimmed());
            task->SetTitulo(DeclaredProperty(*this, iTitulo)->GetAsString());
            task->SetNota(DeclaredProperty(*this, iNota)->GetAsString());
            task->SetPrivado(DeclaredProperty(*this, iPrivado)->GetAsBoolean());
            // Every occurrence gets the same parent; the occurrences are not chained to one
            // another.
            task->SetAgendaPadreUuid(DeclaredProperty(*this, iPadre)->GetAsString().trimmed());
            task->SetOriginanteUuid(user);
            task->SetInteresadoUuid(
                DeclaredProperty<TLinkedObjectProperty>(*this, iInteresado)->GetLinkedUuid().trimmed());
            for (const TAgendaRecipient& r : recipients) {
                TAgendaDestinatarios* d = task->AddDestinatario();
                d->SetUsuarioUuid(r.user);
                d->SetInteraccion(r.interaccion);
                // Each recipient starts as pending on each occurrence separately.
                d->SetPendiente(true);
            }
            for (int k = 0; k < attachments->GetCount(); ++k) {
                auto* from = static_cast<TRegistroAgendaAdjunto*>(attachments->GetItem(k));
                TRegistroAgendaAdjunto* to = task->AddAdjunto();
                // Copies the title and the reference to the attached object, not the object
                // itself, so all occurrences point at the same one.
                to->SetTitulo(from->GetTitulo());
                to->SetClassName(from->GetClassName());
                to->SetObjectUuid(from->GetObjectUuid());
            }
            // one transaction for every occurrence: a failure rolls them all back
            if (!task->SaveObject(data)) throw TPersistenceError(data->Manager().LastError());
            ++savedTasks_;
        }
    }
    TDateTime next = 0;
    // Weekly steps (D, 7) from 1 to 20 March write the 1st, 8th and 15th, and the form then
    // proposes the 22nd. Without repetition the date stays. This also runs when there were no
    // recipients, and it can rely on dates.back() because the list is never empty.
    if (AgendaNextOccurrence(dates.back(), kind, interval, next)) fecha->SetAsDate(next);
}

}  // namespace tarvelo
