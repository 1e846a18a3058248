#pragma once
// The creation of agenda tasks: day, time, type, title, note, employee, recipient lines
// (users or user groups, actor or viewer) and a repetition rule. Saving writes one task
// per occurrence, all in the caller's transaction, and no row of its own.
#include <QChar>
#include <QString>
#include <vector>

#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TEmbededListProperty;
class TRegistroDestinatario;

// The days a repetition produces: the first always; then steps of `interval` days
// ('D'), calendar months ('M', the day kept when the month has it, else its last day,
// and later steps go on from there) or years ('A') while not past `last`. 'N', an
// interval of 0 or below, or a step past 31/12/9999 end it.
std::vector<TDateTime> AgendaOccurrenceDates(TDateTime first, QChar kind, qint64 interval, TDateTime last);
// The day one step after `date`; false when the step leaves the calendar.
bool AgendaNextOccurrence(TDateTime date, QChar kind, qint64 interval, TDateTime& next);

// A task's recipient as the lines resolve: one per user, an actor never lowered.
struct TAgendaRecipient {
    QString user;
    QChar interaccion;
};
// Adds `user` with `interaccion` to `recipients`: a user already there as viewer
// becomes actor when named as actor; otherwise he stays as he is.
void AddAgendaRecipient(std::vector<TAgendaRecipient>& recipients, const QString& user, QChar interaccion);

class TAgendaTareaAlta : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TAgendaTareaAlta, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    // The declared first line and type are defaults, not something the operator typed.
    void PrepareNewItem() override;
    void AfterShowData() override;
    void CustomSave(bool& handled, TSystemData* data) override;

    // The recipient lines resolved: users, then the active members of groups, in line
    // order, disabled lines skipped. Group members are read in `data`.
    std::vector<TAgendaRecipient> ResolveRecipients(TSystemData& data);

    TEmbededListProperty* GetDestinatarios() const;
    TEmbededListProperty* GetAdjuntos() const;
    TRegistroDestinatario* AddDestinatario();
    TRegistroDestinatario* Destinatario(int index) const;
    int DestinatarioCount() const;
    // How many tasks the last save wrote.
    int SavedTasks() const { return savedTasks_; }

private:
    void ApplyRepetitionControls();
    int savedTasks_ = 0;
};

}  // namespace tarvelo
