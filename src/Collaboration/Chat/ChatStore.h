#pragma once
// What the chat window reads and writes for the logged-in user, without widgets: the
// contacts with their unread marks, a conversation's history, sending, marking as read,
// adding and removing contacts, and the check of an incoming notice against the database.
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "Platform/Base/DateTime.h"

namespace tarvelo {

class TSystemDataManager;

struct TChatContact {
    QString uuid;  // trimmed
    QString name;
    bool unread = false;
};

struct TChatHistoryLine {
    bool own = false;  // the user's own lines are blue, the partner's maroon
    QString header;    // "Yo (dd/mm/yyyy hh:nn:ss)" or the partner's name and the time
    QString text;
};

enum class TChatAddResult { Added, AlreadyActive, Failed };

class TChatStore {
public:
    TChatStore(TSystemDataManager& manager, const QString& userUuid);

    TSystemDataManager& Manager() const { return manager_; }
    QString UserUuid() const { return user_; }

    // Contacts and the senders of unread messages to the user, by name; false when the
    // query failed (its box was shown), with what was read.
    bool Contacts(std::vector<TChatContact>& contacts);
    // The messages between the user and the partner of the last seven days, and the
    // unread ones of any age in both directions, oldest first.
    bool History(const QString& partnerUuid, const QString& partnerName, std::vector<TChatHistoryLine>& lines);
    // Stores the message as sent and unread and commits; false with the reason otherwise.
    bool Send(const QString& partnerUuid, const QString& text, QString& error);
    // The partner's unread messages to the user become read now.
    bool MarkRead(const QString& partnerUuid);
    TChatAddResult AddContact(const QString& contactUuid, QString& error);
    bool RemoveContact(const QString& contactUuid);
    // A notice says `sender` wrote `text` to this user: the stored unread row that matches,
    // each row once; none for a notice the database does not back.
    std::optional<QString> TakeNotice(const QString& sender, const QString& text);

private:
    TSystemDataManager& manager_;
    QString user_;
    QSet<QString> noticed_;  // rows already shown from a notice
};

// The time of a history line, "dd/mm/yyyy hh:nn:ss".
QString ChatTimeText(TDateTime value);

}  // namespace tarvelo
