/*
 * Loads an agenda task with the chain it belongs to, and writes either the seen mark or the
 * completion of the chain's newest open entry. Load finds the chain's root first, because history,
 * attachments and follow-ups all hang from that one key. In completion mode the open entry is
 * closed in memory while loading, and SaveCompletion stores it only after checking under lock that
 * its row is still open. Each save runs in a transaction of its own and reports its outcome as a
 * result value plus an error text.
 */
#include "Collaboration/Agenda/CompletadoTareaAgenda.h"

#include "Collaboration/Agenda/AgendaTareaAlta.h"
#include "Collaboration/Agenda/RegistroDestinatario.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

const QString kAgendaAlreadyCompletedMessage = QStringLiteral("La tarea ya fue completada por otro usuario.");

namespace {

// Empty when there is no data manager, so callers get no error for a missing operator.
QString CurrentUser() {
    TSystemDataManager* manager = TSystemDataManager::Global();
    return manager ? manager->OperatorUuid : QString();
}

// Runs a query with its values as parameters; false and the message when it failed.
bool Query(TSystemData& data, int n, const QString& sql, const std::vector<QString>& values, QString& error) {
    std::vector<TFbValue> params;
    for (const QString& v : values) params.push_back(TFbValue::FromText(v));
    try {
        data.OpenPreparedRaising(n, sql, params, [&] {
            // This builds a readable text of the statement with the values filled in; the
            // statement itself runs with parameters.
            QString shown = sql;
            for (const QString& v : values) shown.replace(shown.indexOf(QChar('?')), 1, SqlQuoted(v));
            return shown;
        });
        // On success data set `n` stays open, and the caller must read and close it. On failure it
        // is closed here.
        return true;
    } catch (const TFbError& e) {
        error = e.Message();
        data.CloseDataSet(n);
        return false;
    }
}

}  // namespace

// Both keys are trimmed because they are later compared with, or bound beside, keys trimmed on
// reading.
TAgendaCompletion::TAgendaCompletion(const QString& taskUuid, const QString& openedFor, TAgendaWindowMode mode)
    : taskUuid_(taskUuid.trimmed()), openedFor_(openedFor.trimmed()), mode_(mode) {}

TAgendaCompletion::~TAgendaCompletion() = default;

void TAgendaCompletion::Load() {
    loadErrors_.clear();
    task_ = SystemObjectFactory().Create<TAgendaTarea>(nullptr, taskUuid_);
    const QString parent = task_->GetAgendaPadreUuid();
    // A task without a parent is the root of its own chain. If B has parent A, opening either A or
    // B gives root A.
    root_ = IsBlankUuid(parent) ? task_->Uuid.trimmed() : parent;
    LoadHistory();
    TReadScope data(nullptr, 0);
    if (data) {
        LoadAttachments(*data);
        LoadUsers(*data);
    }
}

// Opens its own read scope so that it can also run alone, after SaveCompletion finds the entry
// already closed. If no scope is available, the chain stays empty and there is no current entry.
void TAgendaCompletion::LoadHistory() {
    history_.clear();
    // This pointer aims into history_, so it must be reset whenever the entries are cleared.
    current_ = nullptr;
    TReadScope scope(nullptr, 0);
    if (!scope) return;
    TSystemData& data = *scope;
    const int n = data.DataSetCount();
    QString error;
    QStringList uuids;
    if (Query(data, n,
              QStringLiteral("SELECT UUID FROM AGENDA WHERE AGENDA_PADRE_UUID=? OR UUID=? "
                             "ORDER BY FECHA DESC, HORA DESC"),
              {root_, root_}, error)) {
        // The keys are copied out and the data set closed before the entries are created, as those
        // read through the same data object.
        for (TSystemDataSet& ds = data.GetDataSet(n); !ds.Eof(); ds.Next()) uuids << ds.FieldAsString(0).trimmed();
        data.CloseDataSet(n);
    } else {
        loadErrors_ << error;
    }
    for (const QString& uuid : uuids) {
        auto entry = SystemObjectFactory().Create<TAgendaNovedad>(nullptr, uuid, &data);
        // The rows come newest first, so the first entry not in state 'C' is the newest open one.
        // With states C, A, A from newest to oldest, the second entry is taken.
        if (!current_ && entry->GetEstado() != QChar('C')) current_ = entry.get();
        history_.push_back(std::move(entry));
    }
    if (mode_ != TAgendaWindowMode::Completion) return;
    if (!current_) {
        // nothing left to close: the window only shows the chain
        mode_ = TAgendaWindowMode::View;
        return;
    }
    // Only the object changes here. The stored row stays open until SaveCompletion writes it, so
    // leaving the window needs no undo.
    current_->MarkClosed(CurrentUser(), TClock::Now());
}

void TAgendaCompletion::LoadAttachments(TSystemData& data) {
    attachments_.clear();
    const int n = data.DataSetCount();
    QString error;
    // DISTINCT folds an attachment carried by several tasks of the chain into one line, provided
    // title, class and key are all equal.
    if (!Query(data, n,
               QStringLiteral("SELECT DISTINCT J.TITULO, J.CLASSNAME, J.OBJECTUUID FROM AGENDA_ADJUNTOS J "
                              "INNER JOIN AGENDA A ON (A.UUID=J.AGENDA_UUID) "
                              "WHERE J.ESTADO='A' AND (A.UUID=? OR A.AGENDA_PADRE_UUID=?)"),
               {root_, root_}, error)) {
        loadErrors_ << error;
        return;
    }
    for (TSystemDataSet& ds = data.GetDataSet(n); !ds.Eof(); ds.Next())
        attachments_.push_back({ds.FieldAsString(0), ds.FieldAsString(1).trimmed(), ds.FieldAsString(2).trimmed()});
    data.CloseDataSet(n);
}

void TAgendaCompletion::LoadUsers(TSystemData& data) {
    users_.clear();
    const int n = data.DataSetCount();
    QString error;
    if (!Query(data, n,
               QStringLiteral("SELECT UUID, NOMBRE FROM USUARIOS WHERE ESTADO='A' AND HABILITADO='T' ORDER BY NOMBRE"),
               {}, error)) {
        loadErrors_ << error;
        return;
    }
    for (TSystemDataSet& ds = data.GetDataSet(n); !ds.Eof(); ds.Next())
        users_.push_back({ds.FieldAsString(0).trimmed(), ds.FieldAsString(1)});
    data.CloseDataSet(n);
}

// Clears the pending flag of one recipient on the opened task only, not on the rest of its chain.
// A user who is not a recipient matches no row, and the result is still Saved.
TAgendaSaveResult TAgendaCompletion::SaveSeen(bool markSeen, QString& error) {
    if (!markSeen) return TAgendaSaveResult::NothingToWrite;
    TDataScope scope(nullptr, 0);
    if (!scope) {
        error = QStringLiteral("No hay conexión con la base de datos.");
        return TAgendaSaveResult::Failed;
    }
    TSystemData& data = *scope;
    data.StartTransaction();
    const int n = data.DataSetCount();
    const QString sql = QStringLiteral("UPDATE AGENDA_DESTINATARIOS SET PENDIENTE=") + SqlBoolean(false) +
                        QStringLiteral(" WHERE AGENDA_UUID=? AND USUARIO_UUID=?");
    const std::vector<QString> values{task_->Uuid.trimmed(), openedFor_};
    data.ExecutePrepared(n, sql, {TFbValue::FromText(values[0]), TFbValue::FromText(values[1])}, [&] {
        return QStringLiteral("UPDATE AGENDA_DESTINATARIOS SET PENDIENTE=") + SqlBoolean(false) +
               QStringLiteral(" WHERE AGENDA_UUID=") + SqlQuoted(values[0]) + QStringLiteral(" AND USUARIO_UUID=") +
               SqlQuoted(values[1]);
    });
    // The outcome and its message are taken before the data set that holds them is closed.
    const bool failed = data.Failed(n);
    error = data.GetDataSet(n).ErrorMessage();
    data.CloseDataSet(n);
    if (failed) {
        data.Rollback();
        return TAgendaSaveResult::Failed;
    }
    if (!data.Commit()) {
        error = data.Manager().LastError();
        return TAgendaSaveResult::Failed;
    }
    return TAgendaSaveResult::Saved;
}

// The order matters: lock and check the row, store the closed entry, add its successor, commit. A
// failure before the commit goes through failWith, which rolls back, so an entry is not left
// closed without its closing entry or follow-up.
TAgendaSaveResult TAgendaCompletion::SaveCompletion(bool closeMatter, const TFollowUp& followUp, QString& error) {
    if (mode_ != TAgendaWindowMode::Completion || !current_) return TAgendaSaveResult::NothingToWrite;
    TDataScope scope(nullptr, 0);
    if (!scope) {
        error = QStringLiteral("No hay conexión con la base de datos.");
        return TAgendaSaveResult::Failed;
    }
    TSystemData& data = *scope;
    data.StartTransaction();
    auto failWith = [&](const QString& message) {
        error = message;
        data.Rollback();
        return TAgendaSaveResult::Failed;
    };
    // read again under lock: another workstation may have closed it meanwhile
    const int n = data.DataSetCount();
    QString queryError;
    // The lock lasts until the transaction ends, so no other workstation can close the entry
    // between this check and the commit.
    if (!Query(data, n, QStringLiteral("SELECT ESTADO FROM AGENDA WHERE UUID=? FOR UPDATE WITH LOCK"),
               {current_->Uuid.trimmed()}, queryError))
        return failWith(queryError);
    // A row that no longer exists counts as not open.
    const bool open = !data.GetDataSet(n).Eof() && data.GetDataSet(n).FieldAsString(0).trimmed() == QLatin1String("A");
    data.CloseDataSet(n);
    if (!open) {
        data.Rollback();
        error = kAgendaAlreadyCompletedMessage;
        // Reloading replaces the entries and current_, and may turn the mode to View, so the
        // caller must show both again.
        LoadHistory();
        return TAgendaSaveResult::AlreadyCompleted;
    }
    if (!current_->SaveObject(&data)) return failWith(data.Manager().LastError());
    const QString user = CurrentUser();
    const TDateTime now = TClock::Now();
    if (closeMatter) {
        auto closing = SystemObjectFactory().Create<TAgendaNovedad>();
        closing->InitNewObject();
        closing->SetAgendaPadreUuid(root_);
        closing->SetTipoUuid(task_->GetTipoUuid());
        closing->SetFecha(DateOf(now));
        closing->SetHora(TimeOf(now));
        closing->SetCierreFechaHora(now);
        closing->SetTitulo(current_->GetTitulo());
        closing->SetNota(followUp.nota);
        closing->SetOriginanteUuid(user);
        closing->SetCierreUsuarioUuid(user);
        // The closing entry is born closed, so a later load does not take it for open work.
        closing->SetEstado(QChar('C'));
        if (!closing->SaveObject(&data)) return failWith(data.Manager().LastError());
    } else {
        // The follow-up goes through the task creation object, which writes the task and its
        // recipients. No repetition is set here, so that object's defaults apply.
        auto next = SystemObjectFactory().Create<TAgendaTareaAlta>();
        auto set = [&](const char* name, const TValue& value) {
            next->BasicProperty(QString::fromLatin1(name))->SetValue(value);
        };
        next->BasicProperty(QStringLiteral("FECHA"))->SetAsDate(DateOf(followUp.fecha));
        next->BasicProperty(QStringLiteral("HORA"))->SetAsTime(TimeOf(followUp.hora));
        static_cast<TLinkedObjectProperty*>(next->PropertyByName(QStringLiteral("TIPO_UUID")))
            ->SetLinkedUuid(current_->GetTipoUuid());
        set("TITULO", TValue(followUp.titulo));
        set("NOTA", TValue(followUp.nota));
        static_cast<TLinkedObjectProperty*>(next->PropertyByName(QStringLiteral("INTERESADO_UUID")))
            ->SetLinkedUuid(task_->GetInteresadoUuid());
        set("AGENDA_PADRE_UUID", TValue(root_));
        // An empty choice leaves the first recipient line as the creation object prepared it.
        if (!followUp.chosenUser.trimmed().isEmpty() && next->DestinatarioCount() > 0)
            next->Destinatario(0)->SetDestinatarioUuid(followUp.chosenUser.trimmed());
        if (!next->SaveObject(&data)) return failWith(data.Manager().LastError());
    }
    if (!data.Commit()) {
        error = data.Manager().LastError();
        return TAgendaSaveResult::Failed;
    }
    return TAgendaSaveResult::Saved;
}

}  // namespace tarvelo
