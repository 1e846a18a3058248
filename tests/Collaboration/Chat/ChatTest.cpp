// ctest-labels: ui
// Chat on fresh databases, offscreen: the tables and their indexes, the contact grid, the
// history, sending, reading, contacts, and two running copies in one process talking
// through their presence services on 127.0.0.1.
#include <QComboBox>
#include <QMap>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include "../Presence/PresenceStandIns.h"
#include "Collaboration/Chat/Chat.h"
#include "Collaboration/Chat/ChatForm.h"
#include "Collaboration/Chat/ChatRoomForm.h"
#include "Collaboration/Chat/ChatStore.h"
#include "Collaboration/Presence/OnlineSystem.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Security/SecurityClasses.h"
#include "Platform/Base/Clock.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Exercises the chat windows as kYo, with kAna as the partner and kLuis as a third user whose rows
// must not mix with theirs. Contacts and messages are written directly as table rows, a window is
// opened on them, and the checks compare the grid, the room's log and the state left in the
// database. Presence is optional: without it the window works on the database alone, while the
// tests about notices and status use real presence services on free local ports. Posted events are
// pumped by hand, and what crosses a socket is waited for.
const QString kYo = QStringLiteral("YOYOYOYOYOYOYOYOYOYOYO");
const QString kAna = QStringLiteral("ANAANAANAANAANAANAANA1");
const QString kLuis = QStringLiteral("LUISLUISLUISLUISLUISL2");

// The recording shell answers the user lookup with a chosen user.
class TChatShell : public TRecordingShell {
public:
    bool Lookup(TSystemObject* templateObject, const QString& condition, const QString&,
                const QString& caption) override {
        lookups << caption + u'|' + condition;
        if (answer.isEmpty()) return false;
        templateObject->Uuid = answer;
        return true;
    }
    QString answer;
    QStringList lookups;
};

// Creates the tables and three enabled users for a test, fixes the clock at 10/03/2025 10:00 and
// offers helpers to write rows, read the grid and open the window.
class Chat : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSecurityClasses();
        RegisterChatClasses();
        SystemObjectFactory().Version = 8;
        SystemObjectFactory().FullCheck = false;
        TAppEnvironment::Instance().Reset();
        // Comes after the class registrations, since the chat tables are made from the registered
        // classes, and before the INSERTs that need the tables.
        SystemModuleManager().CheckDatabaseStructure(false);
        for (const auto& [uuid, name] : {std::pair{kYo, "Yo Mismo"}, {kAna, "Ana"}, {kLuis, "Luis"}})
            db.Exec(QStringLiteral("INSERT INTO USUARIOS (UUID, NOMBRE, CODIGO, HABILITADO, ESTADO) VALUES (") +
                    SqlQuoted(uuid) + u',' + SqlQuoted(QString::fromUtf8(name)) + u',' + SqlQuoted(uuid.left(4)) +
                    QStringLiteral(",'T','A')"));
        TClock::SetFixed(kNow);
    }
    void TearDown() override {
        TClock::Reset();
        // Windows and rooms that asked for deletion are destroyed now, while the database and
        // shell they use still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A message written as the sender's copy would, at a given time.
    void Message(const QString& from, const QString& to, const QString& text, TDateTime when,
                 const QString& estado = "E") {
        // The counter is static, so ids stay unique across the tests of one run. "M" plus 21
        // zero-padded digits gives 22 characters, the length of the user ids. State E is an unread
        // message and L a read one.
        static int n = 0;
        db.Exec(
            QStringLiteral("INSERT INTO CHAT_INDIVIDUAL (UUID, ORIGINANTE, DESTINATARIO, FECHA_HORA_ENVIO, MENSAJE, "
                           "ESTADO) VALUES (") +
            SqlQuoted(QStringLiteral("M%1").arg(++n, 21, 10, QLatin1Char('0'))) + u',' + SqlQuoted(from) + u',' +
            SqlQuoted(to) + u',' + SqlDateTime(when) + u',' + SqlQuoted(text) + u',' + SqlQuoted(estado) + u')');
    }
    // State A is an active contact and D a removed one, whose row stays in the table.
    void Contact(const QString& of, const QString& who, const QString& estado = "A") {
        static int n = 0;
        db.Exec(QStringLiteral("INSERT INTO CHAT_CONTACTO_USUARIO (UUID, USUARIO, CONTACTO, ESTADO) VALUES (") +
                SqlQuoted(QStringLiteral("K%1").arg(++n, 21, 10, QLatin1Char('0'))) + u',' + SqlQuoted(of) + u',' +
                SqlQuoted(who) + u',' + SqlQuoted(estado) + u')');
    }
    // Delivering one event can post another, hence three rounds. Deferred deletions are requested
    // by type because a plain sendPostedEvents outside an event loop leaves them queued. Sockets
    // are not served here; tests that need them use WaitUntil.
    static void Pump() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // The grid below its title row: "name|letter|N" per row.
    static QStringList Rows(TfrmChat& w) {
        QStringList rows;
        for (int r = 1; r < w.Grid()->rowCount(); ++r) {
            // A cell without an item reads as empty text, so a blank row comes out as "||".
            auto text = [&](int c) { return w.Grid()->item(r, c) ? w.Grid()->item(r, c)->text() : QString(); };
            rows << text(TfrmChat::ColName) + u'|' + text(TfrmChat::ColLetter) + u'|' + text(TfrmChat::ColUnread);
        }
        return rows;
    }
    static void Select(TfrmChat& w, const QString& name) {
        for (int r = 1; r < w.Grid()->rowCount(); ++r)
            if (w.Grid()->item(r, TfrmChat::ColName) && w.Grid()->item(r, TfrmChat::ColName)->text() == name) {
                w.Grid()->setCurrentCell(r, TfrmChat::ColName);
                return;
            }
        // This failure does not stop the test, which goes on with whatever row was selected
        // before.
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    std::unique_ptr<TfrmChat> Window(TOnlineSystem* online = nullptr) {
        auto w = std::make_unique<TfrmChat>(db.Manager(), kYo, online);
        w->resize(800, 500);
        w->show();
        Pump();
        return w;
    }

    // Dates count in days, so kNow - 1 is the same hour yesterday and EncodeTime adds a fraction
    // of a day.
    const TDateTime kNow = EncodeDate(2025, 3, 10) + EncodeTime(10, 0, 0);
    TChatShell shell;
    TTestDatabase db;
};

TEST_F(Chat, TheTablesTheirIndexesAndThePermissionTask) {
    // The tables are looked up in the Firebird catalogue, so this also shows that the structure
    // check of SetUp created them.
    for (const char* table : {"CHAT_INDIVIDUAL", "CHAT_CONTACTO_USUARIO"})
        EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'")
                               .arg(QLatin1String(table))),
                  1)
            << table;
    // descending indexes, by their columns in order
    QMap<QString, QStringList> columns;
    // Index type 1 is a descending index. The rows arrive ordered by segment position, so
    // appending them under the index name rebuilds the column order of a compound index.
    for (
        const QString& row : db.Column(
            "SELECT TRIM(I.RDB$INDEX_NAME) || '|' || TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S "
            "ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = 'CHAT_INDIVIDUAL' AND I.RDB$INDEX_TYPE = 1 "
            "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"))
        columns[row.section('|', 0, 0)] << row.section('|', 1);
    QStringList descending;
    // The index names are dropped and the column lists sorted, so the check holds whatever the
    // indexes are called.
    for (const QStringList& c : columns) descending << c.join(',');
    descending.sort();
    EXPECT_EQ(descending, QStringList({"DESTINATARIO,FECHA_HORA_ENVIO", "ORIGINANTE,FECHA_HORA_ENVIO"}));
    EXPECT_EQ(db.Scalar("SELECT TRIM(NOMBRE) || '|' || ORDEN FROM TAREAS WHERE UUID = 'SYSTEM_CHAT'"),
              "Chat del Sistema|40");
}

// The letter in the grid is the presence status, not the contact's state: Ana shows D because she
// has no connection. She is listed at all only because of her unread message.
TEST_F(Chat, TheGridListsContactsAndUnreadSenders) {
    TStandInServer copy;
    TOnlineConfig config;
    config.listenAddress = QHostAddress::LocalHost;
    config.ports = {FreePort()};
    config.ownAddress = "127.0.0.1";
    TOnlineSystem online(config);
    // No window is offered yet, so changes of the connection list refresh nothing and the test
    // decides when the grid reloads.
    online.SetChatWindowFinder([] { return nullptr; });
    {
        auto w = Window(&online);
        EXPECT_EQ(w->Grid()->item(0, TfrmChat::ColName)->text(), "Usuarios");
        EXPECT_EQ(Rows(*w), QStringList({"||"})) << "no contact: the title row and one empty row";
        w->Grid()->setCurrentCell(1, 1);
        // The blank row has no user behind it, so opening it must not create a room.
        w->OpenSelectedChat();
        EXPECT_TRUE(w->Rooms().isEmpty());
    }
    Contact(kYo, kLuis);
    Contact(kYo, kAna, "D");  // removed, yet Ana wrote
    Contact(kAna, kLuis);     // someone else's contact
    Message(kAna, kYo, "hola", kNow - 1);
    Message(kLuis, kYo, "leído", kNow - 1, "L");
    online.AddConnection(kLuis, "Luis", copy.Port(), "127.0.0.1", "B");
    auto w = Window(&online);
    // Luis's only message is already read, so he has no N; his B comes from the connection added
    // above.
    EXPECT_EQ(Rows(*w), QStringList({"Ana|D|N", "Luis|B|"}));
    EXPECT_FALSE(w->Grid()->item(1, TfrmChat::ColUnreadIcon)->icon().isNull());
    EXPECT_TRUE(w->Grid()->item(2, TfrmChat::ColUnreadIcon)->icon().isNull());
    EXPECT_FALSE(w->Grid()->item(2, TfrmChat::ColStatusIcon)->icon().isNull());
    // opening clears the mark; after the next refresh the non-contact goes
    Select(*w, "Ana");
    w->OpenSelectedChat();
    // Opening marks the messages read and clears the N in place. Ana's row stays until the next
    // reload, when neither a contact nor an unread message keeps her there.
    EXPECT_EQ(Rows(*w), QStringList({"Ana|D|", "Luis|B|"}));
    // The reading time is compared with the fixed clock, so it must come from TClock.
    EXPECT_EQ(db.Scalar("SELECT ESTADO || CASE WHEN FECHA_HORA_LECTURA = TIMESTAMP '2025-03-10 10:00:00' THEN '|ahora' "
                        "ELSE '|no' END FROM CHAT_INDIVIDUAL WHERE MENSAJE = 'hola'"),
              "L|ahora");
    w->Reload();
    EXPECT_EQ(Rows(*w), QStringList({"Luis|B|"}));
    // a change of the list posts one refresh to the window
    online.SetChatWindowFinder([&w] { return w.get(); });
    online.UpdateConnectionStatus("127.0.0.1", copy.Port(), "O");
    Pump();
    // The result is ignored because the next check shows the actual rows if the wait ran out.
    WaitUntil([&] { return Rows(*w) == QStringList({"Luis|O|"}); }, 2000);
    EXPECT_EQ(Rows(*w), QStringList({"Luis|O|"}));
}

// Seven days count from midnight: on 10/03 the limit is 03/03 00:00, and a message of that very
// moment is included. Of the older ones, the read message of 01/03 is left out, while the two
// unread ones of 02/03 stay, whichever side sent them.
TEST_F(Chat, TheHistoryKeepsSevenDaysAndEveryUnreadMessage) {
    Contact(kYo, kAna);
    Message(kAna, kYo, "viejo leído", kNow - 9, "L");
    Message(kYo, kAna, "viejo mío sin leer", kNow - 8);
    Message(kAna, kYo, "viejo suyo sin leer", kNow - 8 + EncodeTime(1, 0, 0));
    Message(kYo, kAna, "hace siete días", DateOf(kNow) - 7);
    Message(kAna, kYo, "ayer", kNow - 1, "L");
    Message(kLuis, kYo, "de otro", kNow - 1);
    Message(kYo, kAna, "<b>x</b>", kNow);
    auto w = Window();
    Select(*w, "Ana");
    w->OpenSelectedChat();
    ASSERT_EQ(w->Rooms().size(), 1);
    TfrmChatRoom* room = w->Rooms()[0];
    EXPECT_EQ(room->Caption(), "Ana");
    // Five messages give ten lines, a heading and a text for each, oldest first. Luis's message is
    // absent, and the one with tags appears literally, not as bold text.
    EXPECT_EQ(
        room->LogText().split('\n'),
        QStringList({"Yo (02/03/2025 10:00:00)", QString::fromUtf8("viejo mío sin leer"), "Ana (02/03/2025 11:00:00)",
                     "viejo suyo sin leer", "Yo (03/03/2025 00:00:00)", QString::fromUtf8("hace siete días"),
                     "Ana (09/03/2025 10:00:00)", "ayer", "Yo (10/03/2025 10:00:00)", "<b>x</b>"}));
    // already open: no second panel and no reload, but the messages are read and it comes forward
    room->AddLine("marca", Qt::black);
    Message(kAna, kYo, "otro", kNow);
    w->Reload();
    Select(*w, "Ana");
    w->OpenSelectedChat();
    EXPECT_EQ(w->Rooms().size(), 1);
    // "otro" was stored after the panel opened and is not added to it, although it is marked read.
    EXPECT_TRUE(room->LogText().endsWith("marca"));
    EXPECT_TRUE(room->IsActiveRoom());
    EXPECT_EQ(
        db.Count("SELECT COUNT(*) FROM CHAT_INDIVIDUAL WHERE ORIGINANTE = 'ANAANAANAANAANAANAANA1' AND ESTADO = 'E'"),
        0);
    // These are the user's own three messages of 02/03, 03/03 and 10/03; only Ana's reading could
    // change them.
    EXPECT_EQ(
        db.Count("SELECT COUNT(*) FROM CHAT_INDIVIDUAL WHERE ORIGINANTE = 'YOYOYOYOYOYOYOYOYOYOYO' AND ESTADO = 'E'"),
        3)
        << "only the partner's messages to the user are read";
    // closing forgets the panel; opening again loads a new one
    room->CloseButton()->click();
    // The room is deleted through the event queue, so the list is checked after pumping.
    Pump();
    EXPECT_TRUE(w->Rooms().isEmpty());
    w->OpenSelectedChat();
    ASSERT_EQ(w->Rooms().size(), 1);
    EXPECT_FALSE(w->Rooms()[0]->LogText().contains("marca"));
}

TEST_F(Chat, ContactsAreAddedOnceAndRemovedWithAQuestion) {
    auto w = Window();
    shell.answer = kAna;
    w->NewUserAction()->trigger();
    Pump();
    // The lookup is limited to enabled users by its condition.
    EXPECT_EQ(shell.lookups, QStringList({"Selección del Nuevo Usuario| HABILITADO = 'T' "}));
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    EXPECT_EQ(Rows(*w), QStringList({"Ana|D|"}));
    w->NewUserAction()->trigger();
    Pump();
    EXPECT_EQ(shell.Infos(), QStringList({"El usuario indicado ya estaba activado."}));
    // The second attempt for the same user ends in the notice and inserts nothing.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CHAT_CONTACTO_USUARIO"), 1);
    shell.answer.clear();  // cancelled: nothing
    w->NewUserAction()->trigger();
    Pump();
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CHAT_CONTACTO_USUARIO"), 1);
    Message(kAna, kYo, "sin leer", kNow);
    w->Reload();
    Select(*w, "Ana");
    shell.confirmAnswer = false;
    w->DeleteUserAction()->trigger();
    EXPECT_EQ(shell.Confirms(), QStringList({QString::fromUtf8("¿Está seguro de querer eliminar a Ana?")}));
    // The answer was no, so the contact remains active.
    EXPECT_EQ(db.Scalar("SELECT ESTADO FROM CHAT_CONTACTO_USUARIO"), "A");
    shell.confirmAnswer = true;
    w->DeleteUserAction()->trigger();
    Pump();
    // Removal changes the state to D and keeps the row.
    EXPECT_EQ(db.Scalar("SELECT ESTADO FROM CHAT_CONTACTO_USUARIO"), "D");
    EXPECT_EQ(Rows(*w), QStringList({"Ana|D|N"})) << "removed, but unread messages keep her listed";
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CHAT_INDIVIDUAL"), 1) << "the messages stay";
    shell.answer = kAna;  // added again: a new row
    w->NewUserAction()->trigger();
    // The removed row is not revived, so Ana now has two rows, one in D and one active.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CHAT_CONTACTO_USUARIO"), 2);
}

TEST_F(Chat, TheInputTakesOneLineOf150Characters) {
    Contact(kYo, kAna);
    auto w = Window();
    Select(*w, "Ana");
    w->OpenSelectedChat();
    TfrmChatRoom* room = w->Rooms()[0];
    QTest::keyClicks(room->Input(), QString(160, 'a'));
    // The limit applies while typing: the last 10 of the 160 characters are refused and the first
    // 150 remain.
    EXPECT_EQ(room->Input()->toPlainText(), QString(150, 'a'));
    room->Input()->clear();
    room->Input()->insertPlainText("uno\ndos");
    // A line break that arrives with inserted text, as in a paste, becomes a space, which keeps
    // the message on one line.
    EXPECT_EQ(room->Input()->toPlainText(), "uno dos");
    room->Input()->setPlainText(QString(150, 'z'));
    QTest::keyClick(room->Input(), Qt::Key_Return);  // Enter sends
    EXPECT_EQ(db.Scalar("SELECT MENSAJE FROM CHAT_INDIVIDUAL"), QString(150, 'z'));
    EXPECT_TRUE(room->Input()->toPlainText().isEmpty());
    // A line just sent shows only the time, whereas lines loaded from the history carry the date
    // as well.
    EXPECT_TRUE(room->LogText().endsWith("Yo (10:00:00):\n" + QString(150, 'z')));
    room->SendButton()->click();  // an empty input is stored like any other
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CHAT_INDIVIDUAL"), 2);
}

TEST_F(Chat, ASentMessageIsStoredUnreadBeforeItsNoticeLeaves) {
    Contact(kYo, kAna);
    // A separate connection sees only committed rows; the sender's own would also see a row still
    // in its transaction.
    auto other = db.Connect();  // what another workstation sees
    TStandInServer copy;
    QStringList seenByCopy;
    copy.answer = [&](const QStringList& lines) {
        TSystemData* d = other->AcquireData();
        d->OpenDts(0, "SELECT ESTADO, MENSAJE FROM CHAT_INDIVIDUAL");
        // Stores the state and text found in the table next to the text in the notice, its fourth
        // line. value(3) gives an empty string if the notice is shorter.
        seenByCopy << d->FieldAsString(0, 0) + u'|' + d->FieldAsString(0, 1) + u'|' + lines.value(3);
        d->Commit();
        other->ReleaseData(d);
        return QByteArray();
    };
    TOnlineConfig config;
    config.listenAddress = QHostAddress::LocalHost;
    config.ports = {FreePort()};
    config.ownAddress = "127.0.0.1";
    TOnlineSystem online(config);
    online.StartSession(kYo, "Yo Mismo", QString());
    online.AddConnection(kAna, "Ana", copy.Port(), "127.0.0.1", "O");
    auto w = Window(&online);
    Select(*w, "Ana");
    w->OpenSelectedChat();
    TfrmChatRoom* room = w->Rooms()[0];
    room->Input()->setPlainText("hola Ana");
    room->SendButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return !seenByCopy.isEmpty(); }));
    EXPECT_EQ(seenByCopy, QStringList({"E|hola Ana|hola Ana"}));
    // The notice names its sender by id, the one given to StartSession.
    EXPECT_EQ(copy.received[0].mid(0, 3), QStringList({"CHAT MESSAGE", "0000", kYo}));

    // a save that fails shows why, keeps the input, shows and sends nothing
    db.Exec("CREATE EXCEPTION E_CHAT_NO 'sin lugar'");
    // From here on the database refuses any insert into the message table, which makes the save
    // fail without touching the connection.
    db.Exec("CREATE TRIGGER CHAT_NO FOR CHAT_INDIVIDUAL BEFORE INSERT AS BEGIN EXCEPTION E_CHAT_NO; END");
    const QString log = room->LogText();
    room->Input()->setPlainText("no llega");
    room->SendButton()->click();
    // The condition is never true, so this simply lets 200 ms of events pass; a notice sent by
    // mistake has time to arrive before the count below.
    WaitUntil([] { return false; }, 200);
    ASSERT_FALSE(shell.Errors().isEmpty());
    EXPECT_TRUE(shell.Errors().last().startsWith("No se pudo enviar el mensaje.\r"))
        << shell.Errors().last().toStdString();
    EXPECT_EQ(room->Input()->toPlainText(), "no llega");
    EXPECT_EQ(room->LogText(), log);
    // Still the one notice of the first message.
    EXPECT_EQ(copy.received.size(), 1);
}

// The two sides share the database but have their own connection, presence service and window, so
// what one learns from the other comes by notice or from the table.
TEST_F(Chat, TwoCopiesInOneProcess) {
    auto managerB = db.Connect();
    // Builds a new configuration per call, so the two services listen on different free ports.
    auto config = [] {
        TOnlineConfig c;
        c.listenAddress = QHostAddress::LocalHost;
        c.ports = {FreePort()};
        c.ownAddress = "127.0.0.1";
        return c;
    };
    TOnlineSystem onlineA(config()), onlineB(config());
    onlineA.StartSession(kYo, "Yo Mismo", QString());
    onlineB.StartSession(kAna, "Ana", QString());
    // each knows the other as the directory would have told it
    onlineA.AddConnection(kAna, "Ana", onlineB.OwnPort(), "127.0.0.1", "O");
    onlineB.AddConnection(kYo, "Yo Mismo", onlineA.OwnPort(), "127.0.0.1", "O");
    Contact(kYo, kAna);
    Contact(kAna, kYo);
    TfrmChat a(db.Manager(), kYo, &onlineA);
    TfrmChat b(*managerB, kAna, &onlineB);
    onlineA.SetChatWindowFinder([&a] { return &a; });
    onlineB.SetChatWindowFinder([&b] { return &b; });
    a.show();
    b.show();
    Pump();
    EXPECT_EQ(Rows(a), QStringList({"Ana|O|"}));
    // The receiver's room is opened before anything is sent, so the message has to come in through
    // the notice and not with the history.
    Select(b, "Yo Mismo");
    b.OpenSelectedChat();
    TfrmChatRoom* roomB = b.Rooms()[0];
    Select(a, "Ana");
    a.OpenSelectedChat();
    TfrmChatRoom* roomA = a.Rooms()[0];
    roomA->Input()->setPlainText("<b>x</b>");
    roomA->SendButton()->click();
    ASSERT_TRUE(WaitUntil([&] { return roomB->LogText().contains("<b>x</b>"); }));
    // A received line has the sender's name and the time without brackets, unlike a line of one's
    // own.
    EXPECT_EQ(roomB->LogText(), "Yo Mismo 10:00:00:\n<b>x</b>");
    // Showing the text in an open room does not count as reading it: the row is marked N and the
    // message stays in E until the user opens the chat again.
    ASSERT_TRUE(WaitUntil([&] { return Rows(b) == QStringList({"Yo Mismo|O|N"}); }));
    EXPECT_EQ(db.Scalar("SELECT ESTADO FROM CHAT_INDIVIDUAL"), "E");
    // Five minutes later, so that the reading time, 10:05, differs from the sending time, 10:00.
    TClock::SetFixed(kNow + EncodeTime(0, 5, 0));
    Select(b, "Yo Mismo");
    b.OpenSelectedChat();
    EXPECT_EQ(db.Scalar("SELECT ESTADO || CASE WHEN FECHA_HORA_LECTURA = TIMESTAMP '2025-03-10 10:05:00' THEN '|leído' "
                        "ELSE '|no' END FROM CHAT_INDIVIDUAL"),
              QString::fromUtf8("L|leído"));
    EXPECT_EQ(Rows(b), QStringList({"Yo Mismo|O|"}));

    // a forged notice (right sender, no such row) shows nothing; a true one shows once
    const QString before = roomB->LogText();
    // The events are posted straight to the window, without a socket, and Qt deletes them after
    // delivery.
    QCoreApplication::postEvent(&b, new TChatMessageEvent(0, kYo, "no escrito"));
    Pump();
    EXPECT_EQ(roomB->LogText(), before);
    Message(kYo, kAna, "escrito", kNow);
    QCoreApplication::postEvent(&b, new TChatMessageEvent(0, kYo, "escrito"));
    // A second notice for the same stored message, differing only in its number; one row may give
    // only one line.
    QCoreApplication::postEvent(&b, new TChatMessageEvent(1, kYo, "escrito"));
    Pump();
    EXPECT_EQ(roomB->LogText().count("escrito"), 1);

    // the own status goes to the other copy; "Actualizar" without a directory empties the list
    b.StatusCombo()->setCurrentIndex(1);
    // FindUser returns null for an unknown user, hence the test before its use. The wait is in two
    // steps because the list changes first and the grid follows.
    ASSERT_TRUE(WaitUntil([&] { return onlineA.FindUser(kAna) && onlineA.FindUser(kAna)->StatusLetter() == "B"; }));
    ASSERT_TRUE(WaitUntil([&] { return Rows(a) == QStringList({"Ana|B|"}); }));
    a.RefreshAction()->trigger();
    Pump();
    EXPECT_EQ(onlineA.UserCount(), 0);
    // Ana stays listed because she is a contact; with no entry in the presence list her letter
    // falls back to D.
    EXPECT_EQ(Rows(a), QStringList({"Ana|D|"}));
    EXPECT_TRUE(shell.Errors().isEmpty());
}

}  // namespace
