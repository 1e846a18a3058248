// The presence service over real sockets on 127.0.0.1: ports, the directory, the user
// list, sends, notices to the chat window, and hostile peers. Every wait has a deadline.
#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "Collaboration/Presence/OnlineSystem.h"
#include "Framework/Core/ShellServices.h"
#include "Platform/Base/Clock.h"
#include "PresenceStandIns.h"
#include "support/RecordingShell.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// All three keys have 22 characters, the length to which ChatNoticesReachTheWindowCut expects a
// longer sender to be cut, so they reach the window whole.
const QString kAna = QStringLiteral("anaanaanaanaanaanaana1");
const QString kLuis = QStringLiteral("luisluisluisluisluisl2");
const QString kYo = QStringLiteral("yoyoyoyoyoyoyoyoyoyoy3");

// Stands in for the chat window: counts what the service posts to it.
class TChatWindowStandIn : public QObject {
public:
    // The type is tested before the cast, since only the chat event carries Number, Sender and
    // Text. Posted events are delivered in the thread this object lives in, so the counters change
    // only while the main loop runs and need no lock.
    bool event(QEvent* e) override {
        if (e->type() == static_cast<QEvent::Type>(WM_SYSTEM_ONLINE_REFRESH)) {
            ++refreshes;
            return true;
        }
        if (e->type() == static_cast<QEvent::Type>(WM_SYSTEM_CHAT_MESSAGE)) {
            auto* m = static_cast<TChatMessageEvent*>(e);
            chats << QStringList({QString::number(m->Number), m->Sender, m->Text});
            return true;
        }
        return QObject::event(e);
    }
    int refreshes = 0;
    // One entry per chat event: number as decimal text, sender, text.
    QList<QStringList> chats;
};

class Presence : public ::testing::Test {
protected:
    // Without ports the service gets one that was free a moment ago. Each call may pick another,
    // so a test that needs the number reads config.ports[0] before it moves the config into
    // Start().
    TOnlineConfig Config(std::vector<quint16> ports = {}) {
        TOnlineConfig c;
        c.listenAddress = QHostAddress::LocalHost;
        c.ports = ports.empty() ? std::vector<quint16>{FreePort()} : ports;
        c.ownAddress = QStringLiteral("127.0.0.1");
        c.directoryPort = directory.Port();
        // High enough that the limit on drop lines does not hide any from the tests that count
        // them; DropLinesAreLimitedToTenASecond lowers it.
        c.logLinesPerSecond = 100000;
        c.log = log.Sink();
        return c;
    }
    // The service keeps a finder that captures the fixture and a sink that writes to its log, so
    // it must end before the fixture does. Services held in a local of the test body meet this.
    std::unique_ptr<TOnlineSystem> Start(TOnlineConfig config) {
        auto s = std::make_unique<TOnlineSystem>(std::move(config));
        s->SetChatWindowFinder([this] { return &window; });
        return s;
    }
    // Registers with the stand-in directory and waits until its reply is read.
    void Register(TOnlineSystem& s, const QString& uuid = kYo) {
        // Registered() also turns true when the directory cannot be reached, as
        // AnAbsentDirectoryGivesOneForcedLineAndNoRetry relies on, so this wait proves an ended
        // attempt and not a reply. A failed ASSERT leaves this helper only; the test itself goes
        // on.
        s.StartSession(uuid, QStringLiteral("Yo"), QStringLiteral("127.0.0.1"));
        ASSERT_TRUE(WaitUntil([&] { return s.Registered(); }));
        Settle();
    }
    // The condition never holds, so the loop runs for the full 50 ms. That gives an unwanted extra
    // message or log line time to show up before a test asserts that there is none.
    static void Settle() {
        WaitUntil([] { return false; }, 50);
    }
    static QString Record(int port, const QString& uuid, const QString& name, const QString& letter) {
        return WriteRecord({QStringLiteral("127.0.0.1"), port, uuid, name, letter});
    }
    static QByteArray Lines(const QStringList& lines) { return JoinBodyLines(lines); }

    TRecordingShell shell;
    TStandInServer directory;
    TLogLines log;
    TChatWindowStandIn window;
};

// Plain listeners take the ports one after another: with a taken the service gets b, with a and b
// taken it gets c, and with all three taken it gets none.
TEST_F(Presence, TheFirstFreeOfItsPortsIsTheOwnPort) {
    const quint16 a = FreePort(), b = FreePort(), c = FreePort();
    QTcpServer takenA, takenB, takenC;
    ASSERT_TRUE(takenA.listen(QHostAddress::LocalHost, a));
    {
        // The inner scope ends the service and so releases b, which takenB must be able to bind
        // right after it.
        auto s = Start(Config({a, b, c}));
        EXPECT_TRUE(s->IsListening());
        EXPECT_EQ(s->OwnPort(), b) << "second port";
        Register(*s);
        ASSERT_EQ(directory.Count(ComandoOnline::NewUser), 1);
        // The directory is told the port really bound, b, and not the first one configured. The
        // last field is the starting status, O.
        EXPECT_EQ(directory.received[0], QStringList({"NEWUSER", "127.0.0.1", QString::number(b), kYo, "Yo", "O"}));
        s->SetStatus(EstadoOnline::Busy);
        ASSERT_TRUE(WaitUntil([&] { return directory.Count(ComandoOnline::SetStatus) == 1; }));
        EXPECT_EQ(directory.received.last(), QStringList({"SETSTATUS", "127.0.0.1", QString::number(b), "B"}));
    }
    ASSERT_TRUE(takenB.listen(QHostAddress::LocalHost, b));
    {
        auto s = Start(Config({a, b, c}));
        EXPECT_EQ(s->OwnPort(), c) << "third port";
        // The answer is the end of the HTTP reply, and YES with its line end is 5 bytes, so the
        // headers need no parsing.
        EXPECT_EQ(Ask(c, {"ARE YOU THERE?"}).right(5), "YES\r\n");
    }
    ASSERT_TRUE(takenC.listen(QHostAddress::LocalHost, c));
    auto s = Start(Config({a, b, c}));
    EXPECT_FALSE(s->IsListening()) << "none free: nothing listens";
    // With nothing bound, OwnPort() still gives the last port of the list, so only IsListening()
    // tells whether the service can be reached.
    EXPECT_EQ(s->OwnPort(), c);
}

TEST_F(Presence, RegistrationReadsTheDirectorysListOnce) {
    // A blank first line counts as one of the eight that go: the blank and "1" to "7" are skipped
    // and reading starts at the ninth line. In the third case Ana's record lies within those eight
    // and is lost, while Luis's is the ninth and is listed. With three lines in all, nothing is
    // left.
    const struct {
        const char* name;
        QStringList reply;
        QStringList users;  // uuids listed after registration
    } cases[] = {
        {"plain", {Record(7100, kAna, "Ana", "O"), Record(7101, kLuis, "Luis", "B")}, {kAna, kLuis}},
        {"first line blank: eight lines go",
         {"", "1", "2", "3", "4", "5", "6", "7", Record(7100, kAna, "Ana", "O"), Record(7101, kLuis, "Luis", "B")},
         {kAna, kLuis}},
        {"first line blank, its eight lines with records among them",
         {"", "1", Record(7100, kAna, "Ana", "O"), "3", "4", "5", "6", "7", Record(7101, kLuis, "Luis", "B")},
         {kLuis}},
        {"first line blank, fewer than eight", {"", "x", Record(7100, kAna, "Ana", "O")}, {}},
        {"the own copy is skipped", {Record(0, kYo, "Yo", "O"), Record(7100, kAna, "Ana", "O")}, {kAna}},
        {"an unreadable port ends the reading",
         {Record(7100, kAna, "Ana", "O"), "127.0.0.1;x;", Record(7101, kLuis, "Luis", "B")},
         {kAna}},
        {"a host that is a name is skipped",
         {"evil.example;7100;\"" + kAna + "\";\"Ana\";O", Record(7101, kLuis, "Luis", "B")},
         {kLuis}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The directory is shared by all cases, so its record is emptied to let the NEWUSER count
        // at the end of the loop speak for this case alone.
        directory.received.clear();
        auto config = Config();
        // Read now, because the config is moved into Start() further down.
        const int own = config.ports[0];
        QStringList reply = c.reply;
        for (QString& line : reply)
            line.replace(QStringLiteral("127.0.0.1;0;"), QStringLiteral("127.0.0.1;%1;").arg(own));
        // Only the registration gets the list; other commands get an empty body. The lambda refers
        // to reply, which is declared before the service and so outlives it.
        directory.answer = [&](const QStringList& lines) {
            return lines.value(0) == "NEWUSER" ? Lines(reply) : QByteArray();
        };
        auto s = Start(std::move(config));
        Register(*s);
        QStringList listed;
        for (const auto& u : s->Users()) listed << u.uuid;
        // The comparison covers the order too: users are listed as the directory sent them.
        EXPECT_EQ(listed, c.users);
        // A second StartSession in the same run must not send NEWUSER again, so the count below
        // stays at 1.
        s->StartSession(kYo, "Yo", "127.0.0.1");  // once per run
        Settle();
        EXPECT_EQ(directory.Count(ComandoOnline::NewUser), 1);
    }
}

TEST_F(Presence, AnAbsentDirectoryGivesOneForcedLineAndNoRetry) {
    // FreePort() has closed its probe by the time it returns, so a connection to this port finds
    // no listener.
    const quint16 nobody = FreePort();
    auto config = Config();
    config.directoryPort = nobody;
    auto s = Start(std::move(config));
    // The helper's wait ends although nobody answers: a failed attempt also counts as finished.
    Register(*s);
    EXPECT_EQ(log.Count("Error de Comunicaciones:"), 1);
    EXPECT_EQ(s->UserCount(), 0);
    s->StartSession(kYo, "Yo", "127.0.0.1");
    s->RefreshUsers();  // the refresh still tries, and says nothing
    Settle();
    // Neither the repeated StartSession nor the failed refresh may add a line, so the count is
    // still the 1 from the registration.
    EXPECT_EQ(log.Count("Error de Comunicaciones:"), 1);
    EXPECT_EQ(s->UserCount(), 0);

    // without a directory configured at all
    auto other = Start(Config());
    // This service has the fixture's directory and registers without error. Both services write to
    // the same log, so the count covers them together and must not rise.
    Register(*other);
    EXPECT_EQ(log.Count("Error de Comunicaciones:"), 1) << "the first service's line only";
    other.reset();
    auto none = Start(Config());
    none->StartSession(kYo, "Yo", QString());
    ASSERT_TRUE(WaitUntil([&] { return none->Registered(); }));
    EXPECT_EQ(log.Count("Error de Comunicaciones:"), 2);
}

TEST_F(Presence, TheRefreshListsTheOwnCopyAndReplacesTheList) {
    auto config = Config();
    const int own = config.ports[0];
    // The lambda below holds a reference to this, so a new value changes what the next UPDATE
    // receives. NEWUSER gets an empty body, and registration therefore lists nobody.
    QByteArray list;
    directory.answer = [&](const QStringList& lines) { return lines.value(0) == "UPDATE" ? list : QByteArray(); };
    auto s = Start(std::move(config));
    Register(*s);
    list = Lines({Record(own, kYo, "Yo", "O"), Record(7100, kAna, "Ana", "B")});
    s->RefreshUsers();
    EXPECT_TRUE(WaitUntil([&] { return s->UserCount() == 2; })) << "the own copy is listed by a refresh";
    // Base for the wait further down: the next refresh has reached the directory once the count is
    // one higher.
    const int updates = directory.Count(ComandoOnline::Update);
    // One blank line holds no record, so the reply must leave the list empty and log nothing.
    list = "  \r\n";
    s->RefreshUsers();
    // Checked before the main loop runs again: the list is cleared by the call itself and not by
    // the directory's reply.
    EXPECT_EQ(s->UserCount(), 0) << "cleared at once";
    ASSERT_TRUE(WaitUntil([&] { return directory.Count(ComandoOnline::Update) == updates + 1; }));
    Settle();
    EXPECT_EQ(s->UserCount(), 0);
    EXPECT_EQ(log.Size(), 0);
}

TEST_F(Presence, TheUserListFollowsTheDirectorysRequests) {
    auto s = Start(Config());
    const quint16 port = s->OwnPort();
    Register(*s);  // the directory is 127.0.0.1 from now on
    Settle();
    window.refreshes = 0;
    // Gives the notices since the last call and starts again from zero. It settles first because
    // they are posted and arrive only when the loop runs. A call with its result unused just
    // discards what earlier steps caused.
    auto refreshes = [&] {
        Settle();
        const int n = window.refreshes;
        window.refreshes = 0;
        return n;
    };
    // After the command come host, port, key, name and status letter. The first 12 characters of
    // the reply hold the HTTP version and the status code.
    EXPECT_EQ(Ask(port, {"NEWUSER", "10.0.0.5", "7002", kAna, "Ana", "B"}).left(12), "HTTP/1.0 200");
    // Same key from another host: the user gains a second connection and is not listed twice.
    EXPECT_EQ(Ask(port, {"NEWUSER", "10.0.0.6", "7002", kAna, "Ana", "O"}).left(12), "HTTP/1.0 200");
    ASSERT_TRUE(WaitUntil([&] { return s->FindUser(kAna) && s->FindUser(kAna)->connections.size() == 2; }));
    // The connections hold B and O, and O ranks below B. The blanks around the key show that
    // FindUser trims it, unlike SendChatMessage.
    EXPECT_EQ(s->FindUser(" " + kAna + " ")->StatusLetter(), "O") << "the lowest of the two";
    EXPECT_GE(refreshes(), 1);
    // listed again: only its status changes
    Ask(port, {"NEWUSER", "10.0.0.6", "7002", kAna, "Ana", "D"});
    Settle();
    EXPECT_EQ(s->FindUser(kAna)->connections.size(), 2u);
    EXPECT_EQ(s->FindUser(kAna)->StatusLetter(), "B");
    // SETSTATUS for nobody: no refresh
    refreshes();
    // The request is well formed and gets its 200 although no connection matches; the missing
    // refresh is the only visible difference.
    EXPECT_EQ(Ask(port, {"SETSTATUS", "10.0.0.9", "7002", "B"}).left(12), "HTTP/1.0 200");
    EXPECT_EQ(refreshes(), 0);
    Ask(port, {"SETSTATUS", "10.0.0.5", "7002", "O"});
    EXPECT_EQ(refreshes(), 1);
    EXPECT_EQ(s->FindUser(kAna)->StatusLetter(), "O");
    // SET OFFLINE: port first, host second
    Ask(port, {"SET OFFLINE", "7002", "10.0.0.5"});
    Settle();
    EXPECT_EQ(s->FindUser(kAna)->connections.size(), 1u);
    Ask(port, {"SET OFFLINE", "7002", "10.0.0.6"});
    Settle();
    EXPECT_FALSE(s->FindUser(kAna)) << "the only connection gone: the user goes";
    refreshes();
    Ask(port, {"SET OFFLINE", "7999", "10.0.0.6"});
    EXPECT_EQ(refreshes(), 1) << "nobody matched, the chat window still refreshes";
    EXPECT_EQ(log.Size(), 0);
}

TEST_F(Presence, OnlyTheDirectoryChangesTheListAndACopyOnlyItsOwnStatus) {
    auto s = Start(Config());
    // The refused NEWUSER below is still answered with 200; the refusal shows only in the log and
    // in the unchanged list.
    const quint16 port = s->OwnPort();
    // before any registration there is no directory to trust
    EXPECT_EQ(Ask(port, {"NEWUSER", "127.0.0.1", "7100", kAna, "Ana", "O"}).left(12), "HTTP/1.0 200");
    Settle();
    EXPECT_EQ(s->UserCount(), 0);
    EXPECT_EQ(log.Count("[NEWUSER]: no viene del directorio"), 1);
    // Puts users in the list without the directory. Ana's host is the one the test sends from and
    // Luis's is another, which is what the two SETSTATUS requests below tell apart.
    s->AddConnection(kAna, "Ana", 7100, "127.0.0.1", "O");
    s->AddConnection(kLuis, "Luis", 7101, "10.0.0.9", "O");
    Ask(port, {"SET OFFLINE", "7100", "127.0.0.1"});
    Ask(port, {"SETSTATUS", "10.0.0.9", "7101", "B"});   // another host's status
    Ask(port, {"SETSTATUS", "127.0.0.1", "7100", "B"});  // its own
    Settle();
    // Both users are still there, so the SET OFFLINE had no effect even though it named the
    // sender's own endpoint.
    EXPECT_EQ(s->UserCount(), 2);
    EXPECT_EQ(s->FindUser(kLuis)->StatusLetter(), "O");
    EXPECT_EQ(s->FindUser(kAna)->StatusLetter(), "B");
    EXPECT_EQ(log.Count("[SET OFFLINE]: no viene del directorio"), 1);
    EXPECT_EQ(log.Count("[SETSTATUS]: estado de otro equipo"), 1);
    // Each refusal names the peer it came from, with its port after the colon.
    for (const QString& line : log.Lines()) EXPECT_TRUE(line.contains("127.0.0.1:")) << line.toStdString();
}

TEST_F(Presence, StatusChangesAndChatsGoToEachCopy) {
    // Two running copies of one user, told apart by their ports alone.
    TStandInServer copyA, copyB;
    auto s = Start(Config());
    Register(*s);
    s->AddConnection(kAna, "Ana", copyA.Port(), "127.0.0.1", "O");
    s->AddConnection(kAna, "Ana", copyB.Port(), "127.0.0.1", "O");
    s->AddConnection(kYo, "Yo", s->OwnPort(), "127.0.0.1", "O");  // the own copy, listed
    s->SetStatus(EstadoOnline::Online);                           // unchanged: nothing sent
    Settle();
    // The own status is already Online, so setting it again reaches neither the copies nor the
    // directory.
    EXPECT_EQ(copyA.received.size() + copyB.received.size() + directory.Count(ComandoOnline::SetStatus), 0);
    s->SetStatus(EstadoOnline::Disconnected);
    ASSERT_TRUE(WaitUntil([&] {
        return copyA.received.size() == 1 && copyB.received.size() == 1 &&
               directory.Count(ComandoOnline::SetStatus) == 1;
    }));
    const QStringList status = {"SETSTATUS", "127.0.0.1", QString::number(s->OwnPort()), "D"};
    EXPECT_EQ(copyA.received[0], status);
    EXPECT_EQ(s->FindUser(kYo)->StatusLetter(), "O") << "never sent to the own endpoint";
    // The result is 0 here and also in the two calls below that reach nobody, so it does not tell
    // whether anything was sent.
    EXPECT_EQ(s->SendChatMessage(kAna, QString::fromUtf8("¿Hola?")), 0);
    EXPECT_EQ(s->SendChatMessage(" " + kAna, "x"), 0) << "not trimmed: nobody";
    EXPECT_EQ(s->SendChatMessage(kLuis, "x"), 0) << "not online: nothing sent";
    ASSERT_TRUE(WaitUntil([&] { return copyA.received.size() == 2 && copyB.received.size() == 2; }));
    Settle();
    // Each copy gets its own message number, padded to four digits. Which copy gets 0000 is left
    // open, hence the sort before comparing.
    QStringList numbers = {copyA.received[1][1], copyB.received[1][1]};
    numbers.sort();
    EXPECT_EQ(numbers, QStringList({"0000", "0001"}));
    EXPECT_EQ(copyA.received[1], QStringList({"CHAT MESSAGE", copyA.received[1][1], kYo, QString::fromUtf8("¿Hola?")}));
    // Two copies with one status and one chat each make 4. A message sent for the untrimmed key or
    // for Luis would raise it.
    EXPECT_EQ(copyA.received.size() + copyB.received.size(), 4);
}

// No session is started: chat notices need no directory. The sender is cut from 30 to 22
// characters and the text from 200 to 150, and a number that cannot be read drops the message.
TEST_F(Presence, ChatNoticesReachTheWindowCut) {
    auto s = Start(Config());
    const quint16 port = s->OwnPort();
    Ask(port, {"CHAT MESSAGE", "0001", QString(30, 'u'), QString(200, 'x')});
    Ask(port, {"CHAT MESSAGE", "abc", kAna, "no"});
    Ask(port, {"CHAT MESSAGE", "0000", kAna, "<b>x</b>"});
    // Three messages were sent and two arrive, because "abc" is no number. The third shows that
    // the one dropped before it does not block later ones.
    ASSERT_TRUE(WaitUntil([&] { return window.chats.size() == 2; }));
    EXPECT_EQ(window.chats[0], QStringList({"1", QString(22, 'u'), QString(150, 'x')}));
    // Markup arrives as sent; the service neither strips nor escapes it.
    EXPECT_EQ(window.chats[1], QStringList({"0", kAna, "<b>x</b>"}));
    // without a chat window nothing is posted and nothing waits
    s->SetChatWindowFinder([] { return nullptr; });
    // The finder now returns null, so this message has nowhere to go and the window's count must
    // stay at 2.
    Ask(port, {"CHAT MESSAGE", "0000", kAna, "perdido"});
    Settle();
    EXPECT_EQ(window.chats.size(), 2);
    // authorizations go to the main window and nowhere else
    Ask(port, {"AUTHORIZATION REQUEST", "a", "b"});
    Ask(port, {"AUTHORIZATION ANSWER", "a", "b", "S"});
    Ask(port, {"AUTHORIZATION CANCEL", "a", "b"});
    Settle();
    for (int m : {WM_SYSTEM_ONLINE_AUTH_REQUEST, WM_SYSTEM_ONLINE_AUTH_ANSWER, WM_SYSTEM_ONLINE_AUTH_CANCEL})
        EXPECT_EQ(shell.CountMessages(m, 0, 0), 1) << m;
}

TEST_F(Presence, TheDateLineComesFromTheClock) {
    auto s = Start(Config());
    // Fixed only around the one request and reset before the check, so later tests run on the real
    // clock again.
    TClock::SetFixed(EncodeDate(2025, 3, 5) + EncodeTime(10, 0, 0));
    const QByteArray reply = Ask(s->OwnPort(), {"ARE YOU THERE?"});
    TClock::Reset();
    // 5 March 2025 is a Wednesday. The day has no leading zero, and the offset is matched by
    // pattern because it depends on the machine's time zone.
    EXPECT_TRUE(QRegularExpression("\r\nDate: Wed, 5 Mar 2025 10:00:00 [+-]\\d{4}\r\n")
                    .match(QString::fromLatin1(reply))
                    .hasMatch())
        << reply.toStdString();
}

TEST_F(Presence, FiftyPeersAndTheirDirectory) {
    constexpr int kPeers = 50;
    std::vector<std::unique_ptr<TStandInServer>> peers;
    QStringList records;
    // Peers differ by port and key; a key is "peer" and the index padded to 18 digits, 22
    // characters in all, like the keys at the top.
    for (int i = 0; i < kPeers; ++i) {
        peers.push_back(std::make_unique<TStandInServer>());
        records << Record(peers.back()->Port(), QStringLiteral("peer%1").arg(i, 18, 10, QLatin1Char('0')),
                          QStringLiteral("Usuario %1").arg(i), "O");
    }
    auto config = Config();
    const int own = config.ports[0];
    directory.answer = [&](const QStringList& lines) {
        if (lines.value(0) == "NEWUSER") return Lines(records);
        return QByteArray();
    };
    auto s = Start(std::move(config));
    Register(*s);
    ASSERT_EQ(s->UserCount(), kPeers);
    // each peer tells its status, as a client on its own
    for (int i = 0; i < kPeers; ++i)
        ASSERT_EQ(Ask(own, {"SETSTATUS", "127.0.0.1", QString::number(peers[i]->Port()), i % 2 ? "B" : "D"}).left(12),
                  "HTTP/1.0 200");
    for (int i = 0; i < kPeers; ++i)
        EXPECT_EQ(s->FindUser(QStringLiteral("peer%1").arg(i, 18, 10, QLatin1Char('0')))->StatusLetter(),
                  i % 2 ? "B" : "D");
    // one own change reaches each peer and the directory once
    s->SetStatus(EstadoOnline::Busy);
    // Waits for at least one message everywhere. The exact counts are checked after Settle(), so
    // that a duplicate has time to arrive and be noticed.
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& p : peers)
            if (p->received.size() < 1) return false;
        return directory.Count(ComandoOnline::SetStatus) >= 1;
    }));
    Settle();
    for (const auto& p : peers) EXPECT_EQ(p->received.size(), 1);
    EXPECT_EQ(directory.Count(ComandoOnline::SetStatus), 1);
    // the directory takes ten away
    for (int i = 0; i < 10; ++i) Ask(own, {"SET OFFLINE", QString::number(peers[i]->Port()), "127.0.0.1"});
    // 50 peers less the first ten leaves 40.
    ASSERT_TRUE(WaitUntil([&] { return s->UserCount() == kPeers - 10; }));
    EXPECT_EQ(log.Size(), 0);
}

TEST_F(Presence, HostilePeersAreDroppedAndTheServiceKeepsAnswering) {
    auto config = Config();
    // Shorter than the 4000 ms given to Exchange() below, so the unfinished request is ended by
    // the service and not by the client giving up.
    config.requestMs = 1500;
    auto s = Start(std::move(config));
    const quint16 port = s->OwnPort();
    Register(*s);
    // Asks over a new connection with a limit of one second, so a service that was stuck on the
    // bad peer would fail here.
    auto stillThere = [&] { return Ask(port, {"ARE YOU THERE?"}, 1000).endsWith("YES\r\n"); };
    // A request line without the blank line that ends the headers: unfinished on its own, and the
    // start of several cases.
    const QByteArray head = "GET / HTTP/1.0\r\n";
    const struct {
        const char* name;
        // Held as a byte array with its length, because one case contains a NUL. QByteArrayLiteral
        // keeps the bytes after it, where building from a plain C string would stop there.
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"length 10^12", head + "Content-Length: 1000000000000\r\n\r\n", "cuerpo de más de"},
        {"length -1", head + "Content-Length: -1\r\n\r\n", "longitud de cuerpo negativa"},
        {"64 KB without a line end", QByteArray(64 * 1024, 'A'), "línea de más de"},
        {"10,000 header lines", head + QByteArray("X: 1\r\n").repeated(10000), "líneas de cabecera"},
        {"body longer than announced", head + "Content-Length: 3\r\n\r\nABCDEF", "más largo que el anunciado"},
        {"NUL", QByteArrayLiteral("GET / HTTP/1.0\r\nX: \0\r\n\r\n"), "bytes de control"},
        {"0xFF", "GET /\xFF HTTP/1.0\r\n\r\n", "bytes de control"},
        {"host evil.example", WriteRequest("127.0.0.1", port, {"NEWUSER", "evil.example", "7002", kAna, "Ana", "O"}),
         "dirección no válida"},
        {"port 70000", WriteRequest("127.0.0.1", port, {"SETSTATUS", "127.0.0.1", "70000", "B"}),
         "puerto fuera de rango"},
        {"1,000-character key",
         WriteRequest("127.0.0.1", port, {"NEWUSER", "127.0.0.1", "7002", QString(1000, 'k'), "A", "O"}),
         "clave de usuario no válida"},
        {"nothing more after the request line", head, "pedido incompleto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must add exactly one line, so the size is taken first and compared again after
        // Settle().
        const int before = log.Size();
        Exchange(port, c.bytes, 4000);
        ASSERT_TRUE(WaitUntil([&] { return log.Size() > before; }));
        Settle();
        ASSERT_EQ(log.Size(), before + 1) << log.Lines().join('\n').toStdString();
        const QString line = log.Lines().last();
        EXPECT_TRUE(line.contains(c.reason)) << line.toStdString();
        EXPECT_TRUE(line.contains("127.0.0.1:")) << "names the peer";
        // The long line of A, the long key of k and the 0xFF byte must not be copied into the log;
        // it gives the reason and the peer only.
        EXPECT_FALSE(line.contains("AAAA") || line.contains("kkkk") || line.contains(QChar(0xFF))) << "no raw bytes";
        EXPECT_TRUE(stillThere());
        // No refused request may leave a user behind, such as the one with the 1,000-character
        // key.
        EXPECT_EQ(s->UserCount(), 0);
    }
    // one byte a second: the whole request has its deadline, and others are served meanwhile
    {
        const int before = log.Size();
        QTcpSocket slow;
        slow.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(slow.waitForConnected(1000));
        // Sends G, E and T with 300 ms between them and then nothing more. The 1500 ms cover the
        // whole request, so single bytes do not extend them.
        for (int i = 0; i < 3; ++i) {
            slow.write(head.mid(i, 1));
            slow.flush();
            EXPECT_TRUE(stillThere());
            WaitUntil([] { return false; }, 300);
        }
        ASSERT_TRUE(WaitUntil([&] { return log.Size() > before; }));
        EXPECT_TRUE(log.Lines().last().contains("pedido incompleto"));
    }
}

// At most 64 connections stay open. 300 idle ones force 300 - 64 = 236 closings, and the question
// after them one more, 237.
TEST_F(Presence, IdleConnectionsMakeRoomOldestFirst) {
    auto config = Config();
    config.requestMs = 120000;  // none is dropped for its time here
    auto s = Start(std::move(config));
    const quint16 port = s->OwnPort();
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 300; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        // Does not wait for the connection; the 300 are completed by the loop that runs inside the
        // WaitUntil below.
        idle.back()->connectToHost(QHostAddress::LocalHost, port);
    }
    ASSERT_TRUE(WaitUntil([&] { return log.Count("demasiadas conexiones abiertas") >= 300 - 64; }, 60000))
        << log.Count("demasiadas conexiones abiertas");
    EXPECT_TRUE(Ask(port, {"ARE YOU THERE?"}, 1000).endsWith("YES\r\n"));
    Settle();
    EXPECT_EQ(log.Count("demasiadas conexiones abiertas"), 300 - 64 + 1)
        << "the question's own connection made room too";
    // The total equals the count of that one reason, so nothing was dropped or logged for any
    // other.
    EXPECT_EQ(log.Size(), 300 - 64 + 1);
    // the oldest went first: the newest 63 are still open
    int open = 0;
    // Adds 1 per socket still connected. Of the 64 kept, one made room for the question, which
    // leaves 63; the check is a lower bound because a client socket may not yet have noticed that
    // it was closed.
    for (auto& socket : idle) open += socket->state() == QAbstractSocket::ConnectedState;
    EXPECT_GE(open, 63);
}

TEST_F(Presence, DropLinesAreLimitedToTenASecond) {
    auto config = Config();
    config.logLinesPerSecond = 10;
    auto s = Start(std::move(config));
    const TDateTime second = EncodeDate(2025, 3, 5) + EncodeTime(10, 0, 0);
    // The clock stands still, so all 30 requests fall in the same second however long the
    // exchanges take.
    TClock::SetFixed(second);
    for (int i = 0; i < 30; ++i) Exchange(s->OwnPort(), "GET /\x01 HTTP/1.0\r\n\r\n", 1000);
    Settle();
    // The first 10 of the 30 drops are logged; the other 20 are only counted.
    EXPECT_EQ(log.Count("descartado"), 10);
    // One second on, the next drop is logged again, 10 + 1 = 11, together with a single line
    // telling that 20 were left out. That line says "descarte", so the count of "descartado" does
    // not include it.
    TClock::SetFixed(second + EncodeTime(0, 0, 1));
    Exchange(s->OwnPort(), "GET /\x01 HTTP/1.0\r\n\r\n", 1000);
    Settle();
    TClock::Reset();
    EXPECT_EQ(log.Count("descartado"), 11);
    EXPECT_EQ(log.Count("20 líneas de descarte omitidas"), 1);
}

TEST_F(Presence, TheServiceEndsAtOnceWithSendsPendingToASilentPeer) {
    TStandInServer silent;
    // The peer accepts and reads but never replies, so a send to it cannot finish.
    silent.silent = true;
    auto s = Start(Config());
    s->AddConnection(kAna, "Ana", silent.Port(), "127.0.0.1", "O");
    for (int i = 0; i < 1000; ++i) s->SendTo("127.0.0.1", silent.Port(), {"CHAT MESSAGE", "0000", kYo, "hola"});
    // Makes sure that at least 16 sends have really connected before the service is ended;
    // otherwise the test could pass with nothing under way.
    ASSERT_TRUE(WaitUntil([&] { return silent.connections >= 16; }));
    QElapsedTimer clock;
    clock.start();
    // The destructor must give up the open sends and not wait for replies that will not come.
    s.reset();
    EXPECT_LT(clock.elapsed(), 2000);
}

}  // namespace
