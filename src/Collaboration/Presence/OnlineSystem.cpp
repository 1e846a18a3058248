/*
 * Runs the presence service: keeps the list of users and their running copies, listens for peers
 * and the directory, and sends status and chat. Sockets and their timers live on a network thread
 * in TOnlineNetwork; other threads reach it through queued calls, and what it learns goes into
 * users_ under listLock_. Windows are reached through TOnlineNotifier, whose queued calls run on
 * the thread that built the service. StartSession has to find the directory's address before
 * RefreshUsers can fetch a list or a NEWUSER or SET OFFLINE is accepted.
 */
#include "Collaboration/Presence/OnlineSystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <deque>
#include <list>

#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Platform/Base/Clock.h"
#include "Platform/Base/DateTime.h"

namespace tarvelo {

namespace {
// Points at the service without owning it; the destructor clears it when it still names the object
// going away.
std::atomic<TOnlineSystem*> g_instance{nullptr};

// Takes the first IPv4 address of an interface that is up and running, in the order the system
// lists them. It is a first guess: registration may replace it with the address that really
// reaches the directory.
QString FirstNonLoopbackIPv4() {
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.ip().isLoopback())
                return entry.ip().toString();
    }
    // With no network the loopback address stands in, so the own address is not left empty.
    return QStringLiteral("127.0.0.1");
}

QString Trimmed(const QString& text) { return text.trimmed(); }

}  // namespace

// ===================================================================== events

TOnlineRefreshEvent::TOnlineRefreshEvent() : QEvent(static_cast<QEvent::Type>(WM_SYSTEM_ONLINE_REFRESH)) {}

// Cuts sender and text to the protocol's lengths and takes over one place in the pending count,
// which PostChat has already added.
TChatMessageEvent::TChatMessageEvent(int number, const QString& sender, const QString& text,
                                     std::shared_ptr<std::atomic<int>> pending)
    : QEvent(static_cast<QEvent::Type>(WM_SYSTEM_CHAT_MESSAGE)),
      Number(number),
      Sender(sender.left(kOnlineUuidLength)),
      Text(text.left(kOnlineChatLength)),
      pending_(std::move(pending)) {}

// The place is given back on destruction, not on handling, so an event discarded because its
// window went away also frees it. The counter is shared, so it stays valid even if the service is
// destroyed first.
TChatMessageEvent::~TChatMessageEvent() {
    if (pending_) --*pending_;
}

EstadoOnline TOnlineUserInfo::Status() const {
    auto lowest = EstadoOnline::None;
    // Starts from None, the highest value, so a user without connections has no status. Copies
    // that are Disconnected (3) and Busy (1) give Busy.
    for (const auto& c : connections)
        if (c.status < lowest) lowest = c.status;
    return lowest;
}

// ===================================================================== main-thread side

// Lives in the main thread: finds the chat window and posts to it, one refresh at a time.
class TOnlineNotifier : public QObject {
public:
    explicit TOnlineNotifier(TOnlineSystem& system) : system_(system) {}

    QObject* ChatWindow() const {
        // A finder set through SetChatWindowFinder takes precedence over the shell's docked form.
        if (system_.chatWindowFinder_) return system_.chatWindowFinder_();
        return Shell().FindDockedForm(kChatWindowClass);
    }
    void Refresh() {
        // Cleared before the window is looked up, so a change from here on queues a refresh of its
        // own. It is cleared without a window too; otherwise NotifyChatWindow would queue nothing
        // ever again.
        system_.refreshQueued_ = false;
        if (QObject* window = ChatWindow()) {
            ++system_.refreshesPosted_;
            QCoreApplication::postEvent(window, new TOnlineRefreshEvent());
        }
    }
    void Chat(int number, const QString& sender, const QString& text) {
        QObject* window = ChatWindow();
        if (!window) {
            // No event is made to give the place back, so it is returned here.
            --*system_.pendingChats_;
            return;
        }
        // the event gives its place back when the window is done with it
        QCoreApplication::postEvent(window, new TChatMessageEvent(number, sender, text, system_.pendingChats_));
    }

private:
    TOnlineSystem& system_;
};

// ===================================================================== network thread

class TOnlineNetwork : public QObject {
public:
    // Refers to the system and its configuration instead of copying them, so it must go first; the
    // system's destructor sees to that.
    explicit TOnlineNetwork(TOnlineSystem& system) : system_(system), config_(system.config_) {}

    // ---- listening
    void Listen() {
        // Created here and not in the constructor because Listen runs on the network thread, and a
        // QObject belongs to the thread that creates it.
        server_ = new QTcpServer(this);
        server_->setMaxPendingConnections(config_.maxIncoming);
        // A burst of connections beyond the kernel's queue would be refused silently and
        // retried seconds later by the peers; the cap on open connections still applies.
        server_->setListenBacklogSize(1024);
        for (quint16 port : config_.ports) {
            // The ports are tried in order: when the first is taken, the second is tried. The one
            // that is bound is the port announced to the directory and to peers.
            system_.ownPort_ = port;
            if (server_->listen(config_.listenAddress, port)) {
                system_.listening_ = true;
                break;
            }
        }
        if (!system_.listening_) return;  // no port free: nothing is heard
        connect(server_, &QTcpServer::newConnection, this, &TOnlineNetwork::Accept);
    }

    void Shutdown() {
        // Set first, so that nothing below can lead to a new send.
        stopping_ = true;
        if (server_) server_->close();
        for (auto& in : incoming_) {
            // abort() raises disconnected at once, which would run Close and remove the entry from
            // the list while this loop walks it.
            in->socket->disconnect(this);
            in->timer->stop();
            in->socket->abort();
        }
        incoming_.clear();
        waiting_.clear();
        for (auto& out : outgoing_) {
            // As above: without this, abort() would run Finish, which erases from outgoing_ and
            // calls the sender's `done` in the middle of shutdown.
            out->socket->disconnect(this);
            out->timer->stop();
            out->socket->abort();
        }
        outgoing_.clear();
    }

    // ---- sending
    struct TSend {
        QHostAddress address;
        quint16 port = 0;
        QByteArray request;  // built at once, or by `build` once connected
        // For a request that depends on the local address, which is known only once the connection
        // stands.
        std::function<QByteArray(const QHostAddress& local)> build;
        int timeoutMs = 1000;
        qsizetype cap = 8 * 1024;
        // Runs on the network thread. `ok` means that the peer closed after a readable reply;
        // sends still open or waiting at shutdown end without this call.
        std::function<void(bool ok, const QByteArray& body, const QString& error)> done;
    };
    // Starts the send at once while fewer than maxInFlight are open; otherwise it waits in order
    // and Finish starts it when a place is free.
    void Send(TSend send) {
        if (stopping_) return;
        if (static_cast<int>(outgoing_.size()) < config_.maxInFlight) {
            Start(std::move(send));
            return;
        }
        if (static_cast<int>(waiting_.size()) >= config_.maxWaiting) {
            ++system_.sendsDropped_;
            LogDrop(QStringLiteral("envío a %1:%2").arg(send.address.toString()).arg(send.port), QString(),
                    QStringLiteral("cola de envíos llena"));
            // A refused send still reports back, so that its owner does not wait for an answer
            // that cannot come.
            if (send.done) send.done(false, {}, QStringLiteral("cola de envíos llena"));
            return;
        }
        waiting_.push_back(std::move(send));
    }

    void LogDrop(const QString& peer, const QString& command, const QString& reason) {
        // counted per second of the program's clock
        const qint64 second = static_cast<qint64>(std::floor(TClock::Now() * 86400.0));
        if (second != second_) {
            second_ = second;
            // The summary of omitted lines is written with the first drop of a later second; until
            // another drop comes the count just waits.
            if (suppressed_ > 0)
                system_.Log(QStringLiteral("Presencia: %1 líneas de descarte omitidas").arg(suppressed_));
            lines_ = 0;
            suppressed_ = 0;
        }
        // With a limit of 5, the sixth drop within the same second is counted and not written.
        if (++lines_ > config_.logLinesPerSecond) {
            ++suppressed_;
            return;
        }
        system_.Log(QStringLiteral("Presencia: descartado de %1%2: %3")
                        .arg(peer, command.isEmpty() ? QString() : QStringLiteral(" [") + command + u']', reason));
    }

private:
    struct TIncoming {
        QTcpSocket* socket = nullptr;
        // Holds the partial request between reads, so each connection needs its own.
        TOnlineRequestReader reader;
        QTimer* timer = nullptr;  // deleted later: it may be the one that fired
        QString peer;
        QHostAddress address;
        explicit TIncoming(TOnlineLimits limits) : reader(limits) {}
    };
    struct TOutgoing {
        TSend send;
        QTcpSocket* socket = nullptr;
        TOnlineReplyReader reply;
        QTimer* timer = nullptr;
        // Several signals can end the same send; the first one to arrive sets this and the rest
        // are ignored.
        bool finished = false;
        explicit TOutgoing(qsizetype cap) : reply(cap) {}
    };

    void Accept() {
        // Takes whatever is pending, not one connection per signal.
        while (server_->hasPendingConnections()) {
            QTcpSocket* socket = server_->nextPendingConnection();
            if (!socket) break;
            if (stopping_) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            if (static_cast<int>(incoming_.size()) >= config_.maxIncoming) {
                // the oldest waits longest for its bytes: it makes room
                TIncoming* oldest = incoming_.front().get();
                LogDrop(oldest->peer, QString(), QStringLiteral("demasiadas conexiones abiertas"));
                // This frees the entry, so `oldest` must not be used after it. Entries are
                // appended as they are accepted, which makes the front the oldest.
                Close(oldest, true);
            }
            auto in = std::make_unique<TIncoming>(config_.limits);
            TIncoming* raw = in.get();
            raw->socket = socket;
            raw->address = socket->peerAddress();
            raw->peer = raw->address.toString() + u':' + QString::number(socket->peerPort());
            raw->timer = new QTimer(this);
            raw->timer->setSingleShot(true);
            connect(raw->timer, &QTimer::timeout, this, [this, raw] {
                LogDrop(raw->peer, QString(), QStringLiteral("pedido incompleto a los %1 ms").arg(config_.requestMs));
                Close(raw, true);
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, raw] { Read(raw); });
            connect(socket, &QTcpSocket::disconnected, this, [this, raw] { Close(raw, false); });
            // Started once and not renewed as bytes arrive, so requestMs limits the entire request
            // and not the gap between two pieces.
            raw->timer->start(config_.requestMs);
            incoming_.push_back(std::move(in));
            // Bytes may have arrived before readyRead was connected. The entry is already in the
            // list, because Read may close it, and Close looks it up there.
            Read(raw);
        }
    }

    // Takes the entry out of the list and settles its socket; `in` is freed when this returns.
    // With `abort` false, what was written is still sent before the connection ends.
    void Close(TIncoming* in, bool abort) {
        auto it = std::find_if(incoming_.begin(), incoming_.end(), [in](const auto& p) { return p.get() == in; });
        // The entry may already be gone; only its address is compared, so a stale pointer does no
        // harm here.
        if (it == incoming_.end()) return;
        std::unique_ptr<TIncoming> owned = std::move(*it);
        incoming_.erase(it);
        owned->timer->stop();
        owned->timer->deleteLater();
        QTcpSocket* socket = owned->socket;
        // From here the socket's signals no longer reach this object, so closing it cannot lead
        // back into Close.
        socket->disconnect(this);
        // A peer that has already left cannot receive a reply, so there is nothing to wait for.
        if (abort || socket->state() != QAbstractSocket::ConnectedState) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        // the reply goes out first; a peer that reads nothing does not keep it long
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The socket is the context of the timer, so the call is dropped if the socket is deleted
        // earlier.
        QTimer::singleShot(config_.peerMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        // Closes only after the bytes still waiting have been written.
        socket->disconnectFromHost();
    }

    void Read(TIncoming* in) {
        char piece[4096];
        while (in->socket->bytesAvailable() > 0) {
            const qint64 n = in->socket->read(piece, sizeof piece);
            if (n <= 0) break;
            const auto status = in->reader.Feed(piece, n);
            // The reader keeps what it has; the loop goes on with what the socket holds, and
            // readyRead brings the rest.
            if (status == TOnlineRequestReader::Status::More) continue;
            if (status == TOnlineRequestReader::Status::Drop) {
                LogDrop(in->peer, QString(), in->reader.Reason());
                Close(in, true);
            } else if (status == TOnlineRequestReader::Status::Close) {
                Close(in, true);
            } else {
                Serve(in);
            }
            // The branches above have freed `in`, so the loop condition must not be tested again.
            // One connection serves one request.
            return;
        }
    }

    void Serve(TIncoming* in) {
        // The request is complete, so the time allowed for its arrival no longer applies.
        in->timer->stop();
        TOnlineMessage message;
        QByteArray reply;
        const bool answered = AnswerRequest(in->reader, ToQDateTime(TClock::Now()), message, reply);
        // Applied before the reply is written, so a peer that has its answer finds the list
        // already changed.
        Apply(in, message);
        if (!answered) {
            // A refusal without a reply is logged here and one with a reply in Apply, so neither
            // is logged twice.
            if (!message.reason.isEmpty()) LogDrop(in->peer, CommandText(message.command), message.reason);
            Close(in, true);
            return;
        }
        in->socket->write(reply);
        Close(in, false);
    }

    // What a command does to the service, with the checks on who may ask it.
    void Apply(TIncoming* in, const TOnlineMessage& m) {
        const QString command = CommandText(m.command);
        if (!m.usable) {
            if (m.reply && !m.reason.isEmpty()) LogDrop(in->peer, command, m.reason);
            return;
        }
        // Null until StartSession has resolved the directory; until then no peer counts as the
        // directory, and NEWUSER and SET OFFLINE are refused.
        const QHostAddress directory = system_.DirectoryAddress();
        // The tolerant comparison also matches an IPv4 peer that a dual-stack socket reports as an
        // IPv6-mapped address.
        const bool fromDirectory =
            !directory.isNull() && in->address.isEqual(directory, QHostAddress::TolerantConversion);
        switch (m.command) {
            case ComandoOnline::NewUser:
                if (!fromDirectory) return LogDrop(in->peer, command, QStringLiteral("no viene del directorio"));
                system_.AddConnection(m.uuid, m.name, m.port, m.host, m.letter);
                break;
            case ComandoOnline::SetOffline:
                if (!fromDirectory) return LogDrop(in->peer, command, QStringLiteral("no viene del directorio"));
                system_.RemoveConnection(m.host, m.port);
                break;
            case ComandoOnline::SetStatus:
                if (!fromDirectory && !in->address.isEqual(QHostAddress(m.host), QHostAddress::TolerantConversion))
                    return LogDrop(in->peer, command, QStringLiteral("estado de otro equipo"));
                system_.UpdateConnectionStatus(m.host, m.port, m.letter);
                break;
            case ComandoOnline::ChatMessage: system_.PostChat(m.number, m.uuid, m.text); break;
            case ComandoOnline::AuthorizationRequest: system_.PostToMainWindow(WM_SYSTEM_ONLINE_AUTH_REQUEST); break;
            case ComandoOnline::AuthorizationAnswer: system_.PostToMainWindow(WM_SYSTEM_ONLINE_AUTH_ANSWER); break;
            case ComandoOnline::AuthorizationCancel: system_.PostToMainWindow(WM_SYSTEM_ONLINE_AUTH_CANCEL); break;
            default: break;
        }
    }

    // Opens the connection for one send and ties each way it can end to Finish. The entry is
    // stored before connecting, since Finish looks for it in outgoing_.
    void Start(TSend send) {
        auto out = std::make_unique<TOutgoing>(send.cap);
        TOutgoing* raw = out.get();
        raw->send = std::move(send);
        raw->socket = new QTcpSocket(this);
        raw->timer = new QTimer(this);
        raw->timer->setSingleShot(true);
        connect(raw->timer, &QTimer::timeout, this,
                [this, raw] { Finish(raw, false, QStringLiteral("tiempo de espera agotado")); });
        // The request is written here because `build` needs the local address the system chose for
        // this connection.
        connect(raw->socket, &QTcpSocket::connected, this, [raw] {
            const QByteArray request =
                raw->send.build ? raw->send.build(raw->socket->localAddress()) : raw->send.request;
            raw->socket->write(request);
        });
        // Gathers the reply as it comes; passing the cap ends the send as a failure.
        connect(raw->socket, &QTcpSocket::readyRead, this, [this, raw] {
            if (!raw->reply.Feed(raw->socket->readAll()))
                Finish(raw, false, QStringLiteral("respuesta demasiado larga"));
        });
        // The peer closing the connection is the normal end of a reply, so this alone counts as
        // success.
        connect(raw->socket, &QTcpSocket::disconnected, this, [this, raw] { Finish(raw, true, QString()); });
        connect(raw->socket, &QTcpSocket::errorOccurred, this, [this, raw](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::RemoteHostClosedError) return;  // the reply ends here
            Finish(raw, false, raw->socket->errorString());
        });
        outgoing_.push_back(std::move(out));
        raw->timer->start(raw->send.timeoutMs);
        // Kept last: a signal raised while connecting may finish the send and free `raw`.
        raw->socket->connectToHost(raw->send.address, raw->send.port);
    }

    // Ends a send once, whatever the cause: releases timer and socket, removes the entry, reports
    // to `done` and starts the next in line.
    void Finish(TOutgoing* out, bool closed, const QString& error) {
        if (out->finished) return;
        out->finished = true;
        out->timer->stop();
        out->timer->deleteLater();
        // Bytes may still wait in the socket when it closes. If they pass the cap, Body fails and
        // the send is reported as failed.
        if (closed) out->reply.Feed(out->socket->readAll());
        QByteArray body;
        const bool ok = closed && out->reply.Body(body);
        out->socket->disconnect(this);
        out->socket->abort();
        out->socket->deleteLater();
        // Moved out first because erasing the entry destroys `out` and everything in it.
        auto done = std::move(out->send.done);
        auto it = std::find_if(outgoing_.begin(), outgoing_.end(), [out](const auto& p) { return p.get() == out; });
        if (it != outgoing_.end()) outgoing_.erase(it);
        ++system_.sendsFinished_;
        // Called after the entry is gone, so its place is free if `done` sends again. A close
        // without a status line has no error text and is reported as "sin respuesta".
        if (done) done(ok, body, ok ? QString() : (error.isEmpty() ? QStringLiteral("sin respuesta") : error));
        // Fills the free places from the queue, oldest first. It loops because `done` may have
        // changed both lists.
        while (!stopping_ && !waiting_.empty() && static_cast<int>(outgoing_.size()) < config_.maxInFlight) {
            TSend next = std::move(waiting_.front());
            waiting_.pop_front();
            Start(std::move(next));
        }
    }

    TOnlineSystem& system_;
    // The configuration held by the system, not a copy.
    const TOnlineConfig& config_;
    QTcpServer* server_ = nullptr;
    // The signal handlers hold raw pointers to these entries, so each is allocated on its own and
    // keeps its address while others come and go.
    std::list<std::unique_ptr<TIncoming>> incoming_;
    std::list<std::unique_ptr<TOutgoing>> outgoing_;
    std::deque<TSend> waiting_;
    bool stopping_ = false;
    // Second in which the drop lines are being counted; -1 makes the first drop open a new count.
    qint64 second_ = -1;
    int lines_ = 0, suppressed_ = 0;
};

// ===================================================================== the service

TOnlineSystem::TOnlineSystem(TOnlineConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)), pendingChats_(std::make_shared<std::atomic<int>>(0)) {
    ownAddress_ = config_.ownAddress.isEmpty() ? FirstNonLoopbackIPv4() : config_.ownAddress;
    // Created on the calling thread, which is therefore where its queued calls run and where
    // windows are touched.
    notifier_ = new TOnlineNotifier(*this);
    thread_ = new QThread();
    thread_->setObjectName(QStringLiteral("Presencia"));
    network_ = new TOnlineNetwork(*this);
    // Possible because the object has no parent; a QObject with one cannot change threads.
    network_->moveToThread(thread_);
    thread_->start();
    // the port is known before anyone asks for it
    QMetaObject::invokeMethod(
        network_, [this] { network_->Listen(); }, Qt::BlockingQueuedConnection);
}

// Takes things down in the reverse order of their use: network object, thread, notifier. It waits
// for the network thread and so must not run on it.
TOnlineSystem::~TOnlineSystem() {
    if (g_instance == this) g_instance = nullptr;
    QMetaObject::invokeMethod(
        network_,
        [this] {
            // Shut down and deleted on its own thread, because the sockets and timers it owns
            // belong there.
            network_->Shutdown();
            delete network_;
            network_ = nullptr;
        },
        Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
    delete thread_;
    // The network thread has ended, so it can queue nothing more here; calls still queued for the
    // notifier are discarded with it.
    delete notifier_;
    ClearUsers();
}

TOnlineSystem* TOnlineSystem::Instance() { return g_instance; }
void TOnlineSystem::SetInstance(TOnlineSystem* system) { g_instance = system; }

void TOnlineSystem::Log(const QString& line) const {
    if (config_.log)
        config_.log(line);
    else
        DebugLog(line, true);
}

QString TOnlineSystem::OwnAddress() const {
    // ownLock_ covers the own address, the user's key and name, and the directory. Each getter
    // returns a copy, so nobody keeps a reference into the guarded data.
    std::lock_guard<std::mutex> guard(ownLock_);
    return ownAddress_;
}

void TOnlineSystem::SetOwnAddress(const QString& address) {
    // Also called from the network thread during registration, while other threads may be reading
    // the address.
    std::lock_guard<std::mutex> guard(ownLock_);
    ownAddress_ = address;
}

bool TOnlineSystem::IsOwnEndpoint(const QString& host, int port) const {
    // Both parts must match, since several copies on one machine share the address and differ by
    // port.
    return port == ownPort_ && host == OwnAddress();
}

QString TOnlineSystem::UserUuid() const {
    std::lock_guard<std::mutex> guard(ownLock_);
    return userUuid_;
}

QHostAddress TOnlineSystem::DirectoryAddress() const {
    std::lock_guard<std::mutex> guard(ownLock_);
    return directoryAddress_;
}

// ---- session and directory

void TOnlineSystem::StartSession(const QString& userUuid, const QString& userName, const QString& directoryHost) {
    // The key is tested first, so a call with an empty key does not use up the one start allowed.
    if (userUuid.trimmed().isEmpty() || sessionStarted_.exchange(true)) return;  // once per run
    {
        std::lock_guard<std::mutex> guard(ownLock_);
        userUuid_ = userUuid.trimmed();
        userName_ = userName.trimmed();
        directoryHost_ = directoryHost.trimmed();
    }
    // Runs on the network thread because looking up a name blocks until it is answered, which
    // would freeze the caller.
    QMetaObject::invokeMethod(network_, [this] {
        // our own setting, resolved once; never a name a peer sent
        QString host;
        {
            std::lock_guard<std::mutex> guard(ownLock_);
            host = directoryHost_;
        }
        QHostAddress address;
        // A literal address is taken as it is; only a name goes to the resolver, and its first
        // IPv4 address is used.
        if (!host.isEmpty() && !address.setAddress(host)) {
            const QHostInfo info = QHostInfo::fromName(host);
            for (const QHostAddress& a : info.addresses())
                if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                    address = a;
                    break;
                }
        }
        if (address.isNull()) {
            // Set on failure too: it tells that the registration attempt is over, not that it
            // succeeded.
            registered_ = true;
            Log(QStringLiteral("Error de Comunicaciones:") +
                (host.isEmpty() ? QStringLiteral("no hay servidor de directorio configurado")
                                : QStringLiteral("no se pudo resolver ") + host));
            return;
        }
        {
            std::lock_guard<std::mutex> guard(ownLock_);
            directoryAddress_ = address;
        }
        // Empties the list before the directory's reply fills it again.
        ClearUsers();
        TOnlineNetwork::TSend send;
        send.address = address;
        send.port = config_.directoryPort;
        send.timeoutMs = config_.registrationMs;
        send.cap = config_.directoryReplyCap;
        send.build = [this, address](const QHostAddress& local) {
            // The local end of this connection shows which interface reaches the directory, a
            // better answer than the first one found. An address set in the configuration is left
            // alone, and loopback would be of no use to other machines.
            if (config_.ownAddress.isEmpty() && !local.isLoopback() &&
                local.protocol() == QAbstractSocket::IPv4Protocol)
                SetOwnAddress(local.toString());
            QString uuid, name;
            {
                std::lock_guard<std::mutex> guard(ownLock_);
                uuid = userUuid_;
                name = userName_;
            }
            // The lines follow the order DecodeBody reads for NEWUSER: address, port, key, name,
            // letter. The address is read after it may have been replaced above.
            return WriteRequest(address.toString(), config_.directoryPort,
                                {CommandText(ComandoOnline::NewUser), OwnAddress(), QString::number(ownPort_), uuid,
                                 name, GetStatusLetter()});
        };
        // The reply to a registration is also the first user list.
        send.done = [this](bool ok, const QByteArray& body, const QString& error) {
            registered_ = true;
            if (!ok) {
                Log(QStringLiteral("Error de Comunicaciones:") + error);
                return;
            }
            ReadDirectoryList(body, true);
        };
        network_->Send(std::move(send));
    });
}

// Adds each readable record to the list; it does not remove anyone, so callers empty the list
// beforehand. `registration` tells the reply to NEWUSER from the reply to UPDATE.
void TOnlineSystem::ReadDirectoryList(const QByteArray& body, bool registration) {
    if (body.isEmpty()) return;
    QStringList lines = SplitBodyLines(body);
    if (registration && !lines.isEmpty() && lines.first().trimmed().isEmpty()) {
        // a reply that opens with a blank line carries up to eight lines before the list
        for (int i = 0; i < 8 && !lines.isEmpty(); ++i) lines.removeFirst();
    }
    // A reply of blanks alone means that there are no users.
    if (!registration && QString::fromLatin1(body).trimmed().isEmpty()) return;
    for (const QString& line : lines) {
        TOnlineRecord record;
        if (!ParseRecord(line, record)) {
            if (registration)
                Log(QStringLiteral("Error de Comunicaciones:registro ilegible en la respuesta del directorio"));
            return;  // the rest of the reply cannot be read
        }
        // A record that was read but has a bad address, port or key is skipped by itself; the ones
        // after it are still taken.
        if (!IsDottedIPv4(record.host) || !IsValidPort(record.port) || record.uuid.isEmpty()) continue;
        // The directory may list this copy as just registered; it is left out here but not from a
        // later refresh, and Broadcast skips it anyway.
        if (registration && IsOwnEndpoint(record.host, record.port)) continue;
        AddConnection(record.uuid, record.name, record.port, record.host, record.letter);
    }
}

void TOnlineSystem::RefreshUsers() {
    // The list is empty until the reply comes, and stays empty if the request fails or no
    // directory is known.
    ClearUsers();
    const QHostAddress address = DirectoryAddress();
    if (address.isNull()) return;
    // the list comes back on the network thread; each change refreshes the chat window
    QMetaObject::invokeMethod(network_, [this, address] {
        TOnlineNetwork::TSend send;
        send.address = address;
        send.port = config_.directoryPort;
        send.request = WriteRequest(address.toString(), config_.directoryPort, {CommandText(ComandoOnline::Update)});
        send.timeoutMs = config_.peerMs;
        send.cap = config_.directoryReplyCap;
        send.done = [this](bool ok, const QByteArray& body, const QString&) {
            // A failed request is not logged here; the list just stays empty.
            if (ok) ReadDirectoryList(body, false);
        };
        network_->Send(std::move(send));
    });
}

// ---- the user list

void TOnlineSystem::AddConnection(const QString& uuid, const QString& name, int port, const QString& host,
                                  const QString& letter) {
    // Stored and compared in trimmed form, as FindUser does with its argument.
    const QString key = Trimmed(uuid);
    if (key.isEmpty()) return;
    bool changed = false;
    {
        std::lock_guard<std::mutex> guard(listLock_);
        auto user = std::find_if(users_.begin(), users_.end(), [&](const TOnlineUserInfo& u) { return u.uuid == key; });
        if (user == users_.end()) {
            // A new user needs room for a connection, because a user without any is not kept.
            if (connectionCount_ >= config_.maxConnections) return;
            users_.push_back({key, Trimmed(name), {}});
            // push_back may move the whole vector, so the iterator is taken again.
            user = users_.end() - 1;
        }
        // a copy listed again only changes its status
        auto same = std::find_if(user->connections.begin(), user->connections.end(),
                                 [&](const TOnlineConnectionInfo& c) { return c.host == host && c.port == port; });
        if (same != user->connections.end()) {
            // The name already stored is kept, and an unknown letter gives None.
            same->status = StatusFromLetter(letter);
        } else if (connectionCount_ < config_.maxConnections) {
            user->connections.push_back({host, port, StatusFromLetter(letter)});
            ++connectionCount_;
        }
        if (user->connections.empty()) users_.erase(user);
        changed = true;
    }
    // Outside the lock, so that whoever reacts to the notice can read the list.
    if (changed) NotifyChatWindow();
}

void TOnlineSystem::RemoveConnection(const QString& host, int port) {
    {
        // The endpoint is removed from every user that lists it; a user left without connections
        // is then removed as well.
        std::lock_guard<std::mutex> guard(listLock_);
        for (auto user = users_.rbegin(); user != users_.rend(); ++user) {
            auto& list = user->connections;
            const auto before = list.size();
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&](const TOnlineConnectionInfo& c) { return c.host == host && c.port == port; }),
                       list.end());
            // Keeps the total in step with the lists, as maxConnections is checked against it.
            connectionCount_ -= static_cast<int>(before - list.size());
        }
        users_.erase(std::remove_if(users_.begin(), users_.end(),
                                    [](const TOnlineUserInfo& u) { return u.connections.empty(); }),
                     users_.end());
    }
    NotifyChatWindow();
}

bool TOnlineSystem::UpdateConnectionStatus(const QString& host, int port, const QString& letter) {
    bool matched = false;
    {
        std::lock_guard<std::mutex> guard(listLock_);
        for (auto& user : users_)
            for (auto& c : user.connections)
                if (c.host == host && c.port == port) {
                    c.status = StatusFromLetter(letter);
                    matched = true;
                }
    }
    // An endpoint that is not listed changes nothing and costs no refresh.
    if (matched) NotifyChatWindow();
    return matched;
}

// Returns a copy, or nothing when the key is unknown; the network thread may change the list right
// after the lock is released.
std::optional<TOnlineUserInfo> TOnlineSystem::FindUser(const QString& uuid) const {
    const QString key = Trimmed(uuid);
    std::lock_guard<std::mutex> guard(listLock_);
    for (const auto& u : users_)
        if (u.uuid == key) return u;
    return std::nullopt;
}

std::vector<TOnlineUserInfo> TOnlineSystem::Users() const {
    std::lock_guard<std::mutex> guard(listLock_);
    // A snapshot: later changes reach the caller only by asking again.
    return users_;
}

void TOnlineSystem::ClearUsers() {
    // List and total are reset under one lock so that they never disagree. The chat window is not
    // told.
    std::lock_guard<std::mutex> guard(listLock_);
    users_.clear();
    connectionCount_ = 0;
}

int TOnlineSystem::UserCount() const {
    std::lock_guard<std::mutex> guard(listLock_);
    return static_cast<int>(users_.size());
}

// ---- own status and sending

void TOnlineSystem::SetStatus(EstadoOnline status) {
    // exchange hands back the former status, so setting the same one again sends nothing.
    if (status_.exchange(status) == status) return;
    SendStatus();
}

// Sends without waiting and without reporting the outcome. It can be called from any thread, since
// the socket work is handed to the network thread.
void TOnlineSystem::SendTo(const QString& host, int port, const QStringList& lines) {
    QHostAddress address;
    // The port is checked before it is narrowed to 16 bits. setAddress accepts literal addresses
    // only, so a name is dropped without a lookup.
    if (!IsValidPort(port) || !address.setAddress(host) || address.protocol() != QAbstractSocket::IPv4Protocol) return;
    TOnlineNetwork::TSend send;
    send.address = address;
    send.port = static_cast<quint16>(port);
    send.request = WriteRequest(host, port, lines);
    send.timeoutMs = config_.peerMs;
    send.cap = config_.peerReplyCap;
    // The lambda is mutable because the send is moved twice, into it and out of it.
    QMetaObject::invokeMethod(network_, [this, send = std::move(send)]() mutable { network_->Send(std::move(send)); });
}

void TOnlineSystem::Broadcast(const QStringList& lines) {
    std::vector<std::pair<QString, int>> endpoints;
    {
        // The endpoints are gathered under the lock and sent to after it, so the list is not held
        // while requests are built.
        std::lock_guard<std::mutex> guard(listLock_);
        for (const auto& user : users_)
            for (const auto& c : user.connections) {
                const std::pair<QString, int> endpoint{c.host, c.port};
                // one send per copy, however often it is listed
                if (std::find(endpoints.begin(), endpoints.end(), endpoint) == endpoints.end())
                    endpoints.push_back(endpoint);
            }
    }
    for (const auto& [host, port] : endpoints)
        if (!IsOwnEndpoint(host, port)) SendTo(host, port, lines);
}

// Tells the directory first and then each listed copy. The lines name this copy's own address and
// port, by which receivers find the entry to change.
void TOnlineSystem::SendStatus() {
    const QStringList lines = {CommandText(ComandoOnline::SetStatus), OwnAddress(), QString::number(ownPort_),
                               GetStatusLetter()};
    const QHostAddress directory = DirectoryAddress();
    if (!directory.isNull()) SendTo(directory.toString(), config_.directoryPort, lines);
    Broadcast(lines);
}

// Sends the text to each running copy of the user; an unknown key sends nothing.
int TOnlineSystem::SendChatMessage(const QString& uuid, const QString& text) {
    const QString sender = UserUuid();
    std::vector<TOnlineConnectionInfo> connections;
    {
        std::lock_guard<std::mutex> guard(listLock_);
        for (const auto& u : users_)
            if (u.uuid == uuid) {
                connections = u.connections;
                break;
            }
    }
    // Each copy gets its position in the list as a four-digit number, so the second one is sent
    // "0001" and reads it back as 1.
    for (size_t i = 0; i < connections.size(); ++i)
        SendTo(connections[i].host, connections[i].port,
               {CommandText(ComandoOnline::ChatMessage), QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), sender,
                text});
    return 0;
}

// ---- hand-off to windows

void TOnlineSystem::SetChatWindowFinder(std::function<QObject*()> finder) { chatWindowFinder_ = std::move(finder); }

void TOnlineSystem::NotifyChatWindow() {
    // one refresh waits at a time: a flood of changes costs one query
    if (refreshQueued_.exchange(true)) return;
    // Always queued, even from the notifier's own thread, so the refresh never runs inside the
    // call that changed the list.
    QMetaObject::invokeMethod(
        notifier_, [n = notifier_] { n->Refresh(); }, Qt::QueuedConnection);
}

// Takes a place in the pending count, which is given back by Chat when there is no window, or by
// the event when it is destroyed.
void TOnlineSystem::PostChat(int number, const QString& sender, const QString& text) {
    // The place is taken before the comparison, so two callers cannot both get the last one.
    if (++*pendingChats_ > config_.maxPendingChats) {
        --*pendingChats_;
        // LogDrop counts without a lock, so this function has to run on the network thread, as it
        // does when Apply calls it.
        network_->LogDrop(QStringLiteral("-"), CommandText(ComandoOnline::ChatMessage),
                          QStringLiteral("demasiados avisos de chat pendientes"));
        return;
    }
    QMetaObject::invokeMethod(
        notifier_, [n = notifier_, number, sender, text] { n->Chat(number, sender, text); }, Qt::QueuedConnection);
}

void TOnlineSystem::PostToMainWindow(int message) {
    // no window acts on these notices: they travel without a block to free
    QMetaObject::invokeMethod(
        notifier_, [message] { Shell().PostSystemMessage(message, 0, 0); }, Qt::QueuedConnection);
}

}  // namespace tarvelo
