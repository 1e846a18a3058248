#pragma once
// Looking at one agenda task with its whole chain, marking it seen, and completing it
// (the newest open entry closed, then a follow-up task or a closing entry), without a
// window: the completion window shows and drives this.
#include <QString>
#include <memory>
#include <vector>

#include "Collaboration/Agenda/AgendaNovedad.h"
#include "Collaboration/Agenda/AgendaTarea.h"

namespace tarvelo {

class TSystemData;

enum class TAgendaWindowMode : int { View = 0, Seen = 1, Completion = 2 };

struct TAgendaAttachment {
    QString titulo;
    QString className;
    QString objectUuid;
};

struct TAgendaUser {
    QString uuid;
    QString nombre;
};

enum class TAgendaSaveResult { Saved, NothingToWrite, AlreadyCompleted, Failed };

extern const QString kAgendaAlreadyCompletedMessage;  // "La tarea ya fue completada por otro usuario."

class TAgendaCompletion {
public:
    TAgendaCompletion(const QString& taskUuid, const QString& openedFor, TAgendaWindowMode mode);
    ~TAgendaCompletion();

    // Reads the task, its chain newest first, the chain's attachments and the users.
    // In completion mode the current entry is closed in memory (user, now); with no
    // open entry the mode falls back to viewing.
    void Load();
    // The chain again (after another workstation completed it).
    void LoadHistory();

    TAgendaWindowMode Mode() const { return mode_; }
    TAgendaTarea* Task() const { return task_.get(); }
    const QString& Root() const { return root_; }
    const QString& OpenedFor() const { return openedFor_; }
    const std::vector<std::unique_ptr<TAgendaNovedad>>& History() const { return history_; }
    TAgendaNovedad* Current() const { return current_; }
    const std::vector<TAgendaAttachment>& Attachments() const { return attachments_; }
    const std::vector<TAgendaUser>& Users() const { return users_; }
    // The errors of the queries of the last load, for one box.
    const QStringList& LoadErrors() const { return loadErrors_; }

    // The seen mark for the user the task was opened for; nothing when `markSeen` is off.
    TAgendaSaveResult SaveSeen(bool markSeen, QString& error);
    // Closes the newest open entry and adds a closing entry (`closeMatter`) or a
    // follow-up for `chosenUser` (empty: the current user), all in one transaction.
    struct TFollowUp {
        TDateTime fecha = 0;
        TDateTime hora = 0;
        QString titulo;
        QString nota;
        QString chosenUser;
    };
    TAgendaSaveResult SaveCompletion(bool closeMatter, const TFollowUp& followUp, QString& error);

private:
    void LoadAttachments(TSystemData& data);
    void LoadUsers(TSystemData& data);
    QString taskUuid_;
    QString openedFor_;
    TAgendaWindowMode mode_;
    std::unique_ptr<TAgendaTarea> task_;
    QString root_;
    std::vector<std::unique_ptr<TAgendaNovedad>> history_;
    TAgendaNovedad* current_ = nullptr;
    std::vector<TAgendaAttachment> attachments_;
    std::vector<TAgendaUser> users_;
    QStringList loadErrors_;
};

}  // namespace tarvelo
