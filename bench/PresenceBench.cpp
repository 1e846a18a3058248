// What the presence service costs, against floors measured in the same run:
// - 10,000 requests (chats of 150 characters, SETSTATUS, NEWUSER) read and decoded,
//   against a memcpy of the same bytes;
// - 200 peers on 127.0.0.1 each telling their status until the service holds it, then one
//   own status change until all 200 peers hold it, against the same exchanges through a
//   bare Qt server and client (16 sends at once both ways).
// Medians of five rounds (three with --smoke, on fewer requests and peers).
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Collaboration/Presence/OnlineSystem.h"
#include "Platform/Base/HeapPages.h"

using namespace tarvelo;

namespace {

// Sorts its own copy, so the caller's order stays. Takes the element at size / 2: index 2 of five,
// index 1 of three. The list must not be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Pads the number with zeros to 18 digits, so each name has 22 characters: 7 gives
// peer000000000000000007.
QString Uuid(int i) { return QStringLiteral("peer%1").arg(i, 18, 10, QLatin1Char('0')); }

// ---------------------------------------------------------------- parser

std::vector<QByteArray> Requests(int count) {
    std::vector<QByteArray> all;
    for (int i = 0; i < count; ++i) {
        // The three kinds take turns, so 1000 requests hold 334 chats and 333 of each other kind.
        // The chat's letter changes with i: 27 % 26 is 1, which gives 150 times the letter b.
        switch (i % 3) {
            case 0:
                all.push_back(WriteRequest("10.0.0.1", 7002,
                                           {"CHAT MESSAGE", "0000", Uuid(i), QString(150, QChar('a' + i % 26))}));
                break;
            case 1:
                all.push_back(
                    WriteRequest("10.0.0.1", 7002, {"SETSTATUS", "10.0.0.9", QString::number(7002 + i % 3), "B"}));
                break;
            default:
                all.push_back(WriteRequest("10.0.0.1", 7002, {"NEWUSER", "10.0.0.9", "7003", Uuid(i), "Usuario", "O"}));
                break;
        }
    }
    return all;
}

// Gives the seconds spent reading and decoding all requests. Sizes and ports are added to kept,
// which main prints, so that the work has a visible result and can't be dropped by the optimiser.
double ParseAll(const std::vector<QByteArray>& requests, qint64& kept) {
    QElapsedTimer t;
    t.start();
    for (const QByteArray& r : requests) {
        // A new reader for each request, fed in one piece: the cost of a request arriving in parts
        // isn't in this figure.
        TOnlineRequestReader reader;
        reader.Feed(r);
        const TOnlineMessage m = DecodeBody(reader.Body());
        kept += m.text.size() + m.uuid.size() + m.port;
    }
    return t.nsecsElapsed() / 1e9;
}

// Copies each request over the last one in a buffer made before the clock starts. The buffer's 64
// KiB must hold the longest request, and no request may be empty, because the last byte copied is
// read back into kept.
double CopyAll(const std::vector<QByteArray>& requests, qint64& kept) {
    std::vector<char> buffer(64 * 1024);
    QElapsedTimer t;
    t.start();
    for (const QByteArray& r : requests) {
        std::memcpy(buffer.data(), r.constData(), static_cast<size_t>(r.size()));
        kept += buffer[static_cast<size_t>(r.size()) - 1];
    }
    return t.nsecsElapsed() / 1e9;
}

// ---------------------------------------------------------------- peers

// A peer's listener in the main thread: counts the requests it got and answers them.
class TPeer : public QObject {
public:
    // Port 0 lets the system choose a free port for each peer; callers learn it from
    // server.serverPort().
    TPeer() {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                // Shared with the readyRead handler, because a request may arrive in several
                // pieces and the reader must remember the earlier ones. It goes when the socket
                // and its connection go.
                auto reader = std::make_shared<TOnlineRequestReader>();
                connect(s, &QTcpSocket::readyRead, s, [this, s, reader] {
                    // Until the reader says Ready nothing is counted or answered, so received
                    // counts whole requests.
                    if (reader->Feed(s->readAll()) != TOnlineRequestReader::Status::Ready) return;
                    ++received;
                    s->write("HTTP/1.0 200\r\n\r\n");
                    // Closes only after the answer has been written out; the socket then deletes
                    // itself on disconnected.
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QTcpServer server;
    // Never set back: the floor's sends raise it too, so it tells about the service only until
    // those begin.
    int received = 0;
};

// The floor's server: reads a request to its announced length, answers, closes.
class TBareServer : public QObject {
public:
    // The server is made here and not in a constructor, so that it belongs to the thread that runs
    // Start(). PeerRound calls this inside the server's thread, whose event loop then handles its
    // sockets.
    void Start() {
        server = new QTcpServer(this);
        server->listen(QHostAddress::LocalHost, 0);
        connect(server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server->nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                connect(s, &QTcpSocket::readyRead, s, [s, buffer] {
                    *buffer += s->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0) return;
                    // The number starts 16 characters after the header's beginning and runs to the
                    // next carriage return. A request without that header counts as having no
                    // body.
                    const qsizetype at = buffer->indexOf("Content-Length: ");
                    const int length = at < 0 ? 0 : buffer->mid(at + 16, buffer->indexOf('\r', at) - at - 16).toInt();
                    // The whole request is the header, its four closing bytes and the body: with
                    // the header ending at 120 and a length of 40, 164 bytes must be there.
                    if (buffer->size() < end + 4 + length) return;
                    s->write("HTTP/1.0 200\r\n\r\n");
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    // Null until Start() has run, so other threads may read it only after the blocking call to
    // Start() has returned.
    QTcpServer* server = nullptr;
};

// Sends each request to its port, `inFlight` at a time, from this thread's loop, until all
// are answered.
void SendAllAndWait(const std::vector<std::pair<quint16, QByteArray>>& sends, int inFlight) {
    // next is the first request not yet sent, open the connections now in use, done those closed.
    // All three change only in this thread, so they need no lock.
    size_t next = 0, done = 0;
    int open = 0;
    // Declared before it is assigned, because the lambda calls itself through this variable when a
    // socket closes.
    std::function<void()> startMore;
    startMore = [&] {
        while (open < inFlight && next < sends.size()) {
            auto* s = new QTcpSocket();
            // A copy for the lambda, which writes it later, once the connection stands.
            const QByteArray request = sends[next].second;
            ++open;
            QObject::connect(s, &QTcpSocket::connected, s, [s, request] { s->write(request); });
            // The server closes after answering, so disconnected marks an exchange as finished;
            // the answer itself isn't read. The freed place goes to the next request at once,
            // which keeps up to inFlight connections open.
            QObject::connect(s, &QTcpSocket::disconnected, s, [&, s] {
                s->deleteLater();
                --open;
                ++done;
                startMore();
            });
            s->connectToHost(QHostAddress::LocalHost, sends[next].first);
            ++next;
        }
    };
    startMore();
    // Ends the wait after 60 seconds even if some exchanges haven't finished.
    QDeadlineTimer deadline(60000);
    while (done < sends.size() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct TPeerRound {
    double service = 0, floor = 0;
    int refreshes = 0;
};

// Measures one round on fresh peers: first the service, inbound and then outbound, then the same
// exchanges through the bare server. The peers must listen before anything else, since their ports
// go into the connections and the requests.
TPeerRound PeerRound(int peers) {
    TPeerRound round;
    std::vector<std::unique_ptr<TPeer>> list;
    for (int i = 0; i < peers; ++i) list.push_back(std::make_unique<TPeer>());

    TOnlineConfig config;
    config.listenAddress = QHostAddress::LocalHost;
    // Finds a free port by listening on one chosen by the system, then gives it up before the
    // service is made, so that the service can take it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    config.ports = {probe.serverPort()};
    probe.close();
    config.ownAddress = "127.0.0.1";
    config.log = [](const QString&) {};
    TOnlineSystem online(config);
    QObject window;  // stands in for the chat window: refreshes are posted to it
    online.SetChatWindowFinder([&window] { return &window; });
    for (int i = 0; i < peers; ++i)
        online.AddConnection(Uuid(i), "Usuario", list[i]->server.serverPort(), "127.0.0.1", "O");
    // Handles the events already posted by the setup, so that they don't run inside the measured
    // time; the count of refreshes is read after this for the same reason.
    QCoreApplication::processEvents();
    const int refreshesBefore = online.RefreshesPosted();

    // inbound: every peer tells its status until the service holds it
    std::vector<std::pair<quint16, QByteArray>> sends;
    for (int i = 0; i < peers; ++i)
        sends.push_back({static_cast<quint16>(online.OwnPort()),
                         WriteRequest("127.0.0.1", online.OwnPort(),
                                      {"SETSTATUS", "127.0.0.1", QString::number(list[i]->server.serverPort()), "B"})});
    QElapsedTimer t;
    t.start();
    SendAllAndWait(sends, 16);
    QDeadlineTimer deadline(60000);
    // True once every user the service lists has status B. The clock thus runs until the statuses
    // are held, not just until the requests are answered.
    auto allBusy = [&] {
        for (const auto& u : online.Users())
            if (u.StatusLetter() != "B") return false;
        return true;
    };
    while (!allBusy() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // outbound: one own change until all peers hold it
    online.SetStatus(EstadoOnline::Busy);
    // One whole request is enough for each peer. This wait shares the deadline set before the
    // inbound wait, so both together have 60 seconds.
    auto allReceived = [&] {
        for (const auto& p : list)
            if (p->received < 1) return false;
        return true;
    };
    while (!allReceived() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    round.service = t.nsecsElapsed() / 1e9;
    QCoreApplication::processEvents();
    round.refreshes = online.RefreshesPosted() - refreshesBefore;

    // floor: the same exchanges through a bare server in a thread of its own and bare clients
    QThread thread;
    TBareServer bare;
    // Moved before Start() runs, so that the server and its sockets live in that thread. The
    // blocking call below then waits until the server listens, which makes its port readable here.
    bare.moveToThread(&thread);
    thread.start();
    QMetaObject::invokeMethod(
        &bare, [&bare] { bare.Start(); }, Qt::BlockingQueuedConnection);
    const quint16 barePort = bare.server->serverPort();
    // Only the target port changes; the bytes sent are the ones the service received.
    for (auto& s : sends) s.first = barePort;
    std::vector<std::pair<quint16, QByteArray>> out;
    for (int i = 0; i < peers; ++i)
        out.push_back({list[i]->server.serverPort(), WriteRequest("127.0.0.1", list[i]->server.serverPort(),
                                                                  {"SETSTATUS", "127.0.0.1", "7002", "B"})});
    t.restart();
    // Inbound goes to the bare server's thread; the outbound pass after it goes to the peers,
    // which answer from this thread's loop as they did for the service.
    SendAllAndWait(sends, 16);
    SendAllAndWait(out, 16);
    round.floor = t.nsecsElapsed() / 1e9;
    // A Qt object with sockets must be deleted in its own thread, and this needs that thread's
    // loop, so it comes before quit().
    QMetaObject::invokeMethod(
        &bare, [&bare] { delete bare.server; }, Qt::BlockingQueuedConnection);
    thread.quit();
    // A QThread must have finished before it is destroyed, so the round waits for it here.
    thread.wait();
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const int rounds = smoke ? 3 : 5;

    const std::vector<QByteArray> requests = Requests(smoke ? 1000 : 10000);
    std::vector<double> parse, copy, ratios;
    qint64 kept = 0;
    for (int r = 0; r < rounds; ++r) {
        // Parser and copy run one after the other in each round and their ratio is taken within
        // the round, so a slow spell of the machine tends to weigh on both.
        const double p = ParseAll(requests, kept);
        const double c = CopyAll(requests, kept);
        parse.push_back(p);
        copy.push_back(c);
        // The lower bound of a nanosecond keeps a copy too short to measure from dividing by zero.
        ratios.push_back(p / std::max(c, 1e-9));
    }
    std::printf("requests: %zu, messages a second: %.0f (kept %lld)\n", requests.size(),
                requests.size() / Median(parse), static_cast<long long>(kept % 10));
    std::printf("presence parser vs memcpy ratio: %.1f\n", Median(ratios));

    const int peers = smoke ? 20 : 200;
    std::vector<double> peerRatios;
    int refreshes = 0;
    for (int r = 0; r < rounds; ++r) {
        const TPeerRound round = PeerRound(peers);
        peerRatios.push_back(round.service / std::max(round.floor, 1e-9));
        // Keeps the last round's count; the ratios are kept for all rounds.
        refreshes = round.refreshes;
        std::printf("round %d: service %.3f s, floor %.3f s\n", r + 1, round.service, round.floor);
    }
    std::printf("peers: %d, refreshes posted: %d\n", peers, refreshes);
    std::printf("presence %d peers ratio: %.2f\n", peers, Median(peerRatios));
    return 0;
}
