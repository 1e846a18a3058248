/*
 * Reads and writes chat messages and contacts for one user, fixed when the store is built. Each
 * operation takes its own unit of work from the data manager and gives it back on return. Rows
 * change state instead of being deleted: a message goes from 'E' to 'L' when read, and a contact
 * from 'A' to 'D' when removed. TakeNotice ties the live notices to these rows, so a notice counts
 * only if an unread message backs it.
 */
#include "Collaboration/Chat/ChatStore.h"

#include "Collaboration/Chat/Chat.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

namespace {

// Every value that names a user or holds a text travels as a parameter.
std::vector<TFbValue> Texts(std::initializer_list<QString> values) {
    // Values bind by position, so callers must list them in the order of the "?" marks in their
    // statement.
    std::vector<TFbValue> params;
    for (const QString& v : values) params.push_back(TFbValue::FromText(v));
    return params;
}

// A unit of work of the store's own manager, released however the call ends.
class TUnit {
public:
    // AcquireData may give null, so every method tests the unit before using it. The destructor
    // returns the data on early exits too.
    explicit TUnit(TSystemDataManager& manager) : manager_(manager), data_(manager.AcquireData()) {}
    ~TUnit() {
        if (data_) manager_.ReleaseData(data_);
    }
    TSystemData& operator*() const { return *data_; }
    TSystemData* operator->() const { return data_; }
    explicit operator bool() const { return data_ != nullptr; }

private:
    TSystemDataManager& manager_;
    TSystemData* data_;
};

// The cast is unchecked: name must be a linked-object property of the object.
void Link(TSystemObject& object, const QString& name, const QString& uuid) {
    static_cast<TLinkedObjectProperty*>(object.PropertyByName(name))->SetLinkedUuid(uuid);
}

// Joins active contacts with senders of unread messages, so a stranger who writes is listed until
// the message is read. UNION drops duplicates: a contact with unread messages appears once. All
// three parameters are the user's own UUID.
const QString kContactsSql = QStringLiteral(
    "SELECT B.UUID, B.NOMBRE, (SELECT COUNT(*) FROM CHAT_INDIVIDUAL C WHERE C.ORIGINANTE = B.UUID"
    " AND C.DESTINATARIO = ? AND C.ESTADO = 'E') AS CANTIDAD FROM ("
    "SELECT K.CONTACTO AS UUID, U.NOMBRE FROM CHAT_CONTACTO_USUARIO K JOIN USUARIOS U ON U.UUID = K.CONTACTO"
    " WHERE K.USUARIO = ? AND K.ESTADO = 'A'"
    " UNION SELECT M.ORIGINANTE AS UUID, U.NOMBRE FROM CHAT_INDIVIDUAL M JOIN USUARIOS U ON U.UUID = M.ORIGINANTE"
    " WHERE M.DESTINATARIO = ? AND M.ESTADO = 'E') B ORDER BY B.NOMBRE");

}  // namespace

QString ChatTimeText(TDateTime value) { return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), value); }

// Trimmed once here, because the UUIDs read back are trimmed before History compares them with
// user_.
TChatStore::TChatStore(TSystemDataManager& manager, const QString& userUuid)
    : manager_(manager), user_(userUuid.trimmed()) {}

// The list is cleared before anything can fail, so a false result leaves it empty.
bool TChatStore::Contacts(std::vector<TChatContact>& contacts) {
    contacts.clear();
    TUnit d(manager_);
    if (!d) return false;
    // The current count is used as the index of the data set about to be opened; the same n must
    // be used to read and close it.
    const int n = d->DataSetCount();
    if (!d->OpenPrepared(n, kContactsSql, Texts({user_, user_, user_}), [] { return kContactsSql; })) return false;
    for (TSystemDataSet& ds = d->GetDataSet(n); !ds.Eof(); ds.Next())
        contacts.push_back({ds.FieldAsString(0).trimmed(), ds.FieldAsString(1).trimmed(), ds.FieldAsInteger(2) > 0});
    d->CloseDataSet(n);
    return true;
}

// Returns both directions of the conversation, oldest first, so the caller can append the lines in
// order. On the 20th the window starts on the 13th; a message still unread is included whatever
// its age.
bool TChatStore::History(const QString& partnerUuid, const QString& partnerName, std::vector<TChatHistoryLine>& lines) {
    lines.clear();
    TUnit d(manager_);
    if (!d) return false;
    const QString partner = partnerUuid.trimmed();
    // seven days back from today, as a date: our own value, not outside text
    const QString sql = QStringLiteral(
                            "SELECT ORIGINANTE, MENSAJE, FECHA_HORA_ENVIO FROM CHAT_INDIVIDUAL WHERE"
                            " ((ORIGINANTE = ? AND DESTINATARIO = ?) OR (ORIGINANTE = ? AND DESTINATARIO = ?))"
                            " AND (FECHA_HORA_ENVIO >= ") +
                        SqlDate(manager_.GetToday() - 7) +
                        QStringLiteral(" OR ESTADO = 'E') ORDER BY FECHA_HORA_ENVIO");
    const int n = d->DataSetCount();
    // The order mirrors the two halves of the condition: user to partner, then partner to user.
    if (!d->OpenPrepared(n, sql, Texts({user_, partner, partner, user_}), [sql] { return sql; })) return false;
    for (TSystemDataSet& ds = d->GetDataSet(n); !ds.Eof(); ds.Next()) {
        const bool own = ds.FieldAsString(0).trimmed() == user_;
        const QString when = ChatTimeText(ds.FieldAsDateTime(2));
        lines.push_back({own,
                         own ? QStringLiteral("Yo (") + when + u')' : partnerName + QStringLiteral(" (") + when + u')',
                         ds.FieldAsString(1)});
    }
    d->CloseDataSet(n);
    return true;
}

// Each false result sets error, since the caller shows it to the user.
bool TChatStore::Send(const QString& partnerUuid, const QString& text, QString& error) {
    TUnit d(manager_);
    if (!d) {
        error = QStringLiteral("No hay conexión con la base de datos.");
        return false;
    }
    auto chat = SystemObjectFactory().Create<TChat>();
    Link(*chat, QStringLiteral("ORIGINANTE"), user_);
    Link(*chat, QStringLiteral("DESTINATARIO"), partnerUuid.trimmed());
    chat->BasicProperty(QStringLiteral("FECHA_HORA_ENVIO"))->SetAsDateTime(manager_.GetNow());
    chat->BasicProperty(QStringLiteral("MENSAJE"))->SetAsString(text);
    // a save of its own commits before the notice leaves
    if (!chat->SaveObject(&*d)) {
        error = manager_.LastError();
        // The manager may have no message of its own; this text keeps the box from giving no
        // reason.
        if (error.isEmpty()) error = QStringLiteral("No se pudo guardar el mensaje.");
        return false;
    }
    return true;
}

// Touches only unread messages from the partner to this user. Those read earlier keep their
// reading time, and the user's own messages to the partner are left for the partner's side to
// mark.
bool TChatStore::MarkRead(const QString& partnerUuid) {
    TUnit d(manager_);
    if (!d) return false;
    const QString sql = QStringLiteral("UPDATE CHAT_INDIVIDUAL SET ESTADO = 'L', FECHA_HORA_LECTURA = ") +
                        SqlDateTime(manager_.GetNow()) +
                        QStringLiteral(" WHERE ORIGINANTE = ? AND DESTINATARIO = ? AND ESTADO = 'E'");
    const int n = d->DataSetCount();
    d->ExecPrepared(n, sql, Texts({partnerUuid.trimmed(), user_}), [sql] { return sql; });
    const bool failed = d->Failed(n);
    d->CloseDataSet(n);
    // A failed update skips the commit. The failure goes to the log and the result, not into an
    // error box here.
    if (failed || !d->Commit()) {
        DebugLog(QStringLiteral("No se pudieron marcar como leídos los mensajes: ") + manager_.LastError(), true);
        return false;
    }
    return true;
}

// Only an active row counts as present. A contact removed earlier has just 'D' rows, so adding it
// again writes a new row and leaves the old one as it was.
TChatAddResult TChatStore::AddContact(const QString& contactUuid, QString& error) {
    TUnit d(manager_);
    if (!d) return TChatAddResult::Failed;
    const QString contact = contactUuid.trimmed();
    const QString count = QStringLiteral(
        "SELECT COUNT(*) FROM CHAT_CONTACTO_USUARIO WHERE USUARIO = ? AND CONTACTO = ? AND ESTADO = 'A'");
    const int n = d->DataSetCount();
    if (!d->OpenPrepared(n, count, Texts({user_, contact}), [count] { return count; })) return TChatAddResult::Failed;
    // COUNT(*) always yields one row, so the field can be read without testing for the end.
    const qint64 active = d->GetDataSet(n).FieldAsInteger(0);
    d->CloseDataSet(n);
    if (active > 0) return TChatAddResult::AlreadyActive;
    auto row = SystemObjectFactory().Create<TChatUsuarioContacto>();
    Link(*row, QStringLiteral("USUARIO"), user_);
    Link(*row, QStringLiteral("CONTACTO"), contact);
    // the count opened the unit's transaction: the save leaves the commit to us
    if (!row->SaveObject(&*d) || !d->Commit()) {
        error = manager_.LastError();
        return TChatAddResult::Failed;
    }
    return TChatAddResult::Added;
}

// Marks the row 'D' instead of deleting it, and only if it is active. The contact's messages are
// not touched.
bool TChatStore::RemoveContact(const QString& contactUuid) {
    TUnit d(manager_);
    if (!d) return false;
    const QString sql = QStringLiteral(
        "UPDATE CHAT_CONTACTO_USUARIO SET ESTADO = 'D' WHERE USUARIO = ? AND CONTACTO = ? AND ESTADO = 'A'");
    const int n = d->DataSetCount();
    d->ExecPrepared(n, sql, Texts({user_, contactUuid.trimmed()}), [sql] { return sql; });
    const bool failed = d->Failed(n);
    d->CloseDataSet(n);
    if (failed || !d->Commit()) {
        DebugLog(QStringLiteral("No se pudo eliminar el contacto: ") + manager_.LastError(), true);
        return false;
    }
    return true;
}

// Finds the oldest unread message from sender to this user with exactly this text that has not
// been reported yet. A message already marked read no longer matches, so a late notice does not
// repeat a line that History has shown.
std::optional<QString> TChatStore::TakeNotice(const QString& sender, const QString& text) {
    if (user_.isEmpty() || sender.trimmed().isEmpty()) return std::nullopt;
    TUnit d(manager_);
    if (!d) return std::nullopt;
    const QString sql = QStringLiteral(
        "SELECT UUID, MENSAJE FROM CHAT_INDIVIDUAL WHERE ORIGINANTE = ? AND DESTINATARIO = ? AND ESTADO = 'E'"
        " AND MENSAJE = ? ORDER BY FECHA_HORA_ENVIO");
    const int n = d->DataSetCount();
    if (!d->OpenPrepared(n, sql, Texts({sender.trimmed(), user_, text}), [sql] { return sql; })) return std::nullopt;
    std::optional<QString> found;
    for (TSystemDataSet& ds = d->GetDataSet(n); !ds.Eof(); ds.Next()) {
        const QString key = ds.FieldAsString(0).trimmed();
        // Equal texts are told apart by UUID. If "ok" was sent twice, the first notice takes the
        // older row and the second skips it and takes the newer; a third finds none and yields
        // nullopt.
        if (noticed_.contains(key)) continue;
        noticed_.insert(key);
        found = ds.FieldAsString(1);
        break;
    }
    d->CloseDataSet(n);
    return found;
}

}  // namespace tarvelo
