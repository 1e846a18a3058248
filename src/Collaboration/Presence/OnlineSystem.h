#pragma once
// TOnlineSystem: the presence service of a running copy. It keeps who is online with the
// endpoints of their copies, serves the requests of other copies, registers with the
// directory once a user has logged in, and sends status changes and chat messages.
// One network thread with its own event loop owns the listening socket and every
// connection; windows learn of changes only through posted events.
#include <QEvent>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Collaboration/Presence/OnlineProtocol.h"

class QThread;

namespace tarvelo {

class TOnlineSystem;
class TOnlineNetwork;
class TOnlineNotifier;

inline constexpr quint16 kOnlineFirstPort = 7002;
inline constexpr quint16 kOnlineDirectoryPort = 7004;
// The chat window's class as its meta-object names it: the service posts to it.
inline constexpr const char* kChatWindowClass = "tarvelo::TfrmChat";

struct TOnlineConnectionInfo {
    QString host;
    int port = 0;
    EstadoOnline status = EstadoOnline::None;
};

// A copy of one online user, read under the list's lock.
struct TOnlineUserInfo {
    QString uuid;
    QString name;
    std::vector<TOnlineConnectionInfo> connections;
    EstadoOnline Status() const;  // the lowest over the connections; None without any
    QString StatusLetter() const { return tarvelo::StatusLetter(Status()); }
};

// What the service is started with; the defaults are the program's.
struct TOnlineConfig {
    QHostAddress listenAddress = QHostAddress::AnyIPv4;
    std::vector<quint16> ports = {7002, 7003, 7004};
    QString ownAddress;  // empty: the address the directory sees, else the first non-loopback IPv4
    quint16 directoryPort = kOnlineDirectoryPort;
    TOnlineLimits limits;
    int requestMs = 10000;  // a whole incoming request
    int peerMs = 1000;      // a send to a peer, the list refresh
    int registrationMs = 3000;
    int maxIncoming = 64;   // open incoming connections; the oldest goes for a new one
    int maxInFlight = 16;   // sends at once
    int maxWaiting = 1024;  // sends waiting for their turn
    qsizetype peerReplyCap = 8 * 1024;
    qsizetype directoryReplyCap = 1024 * 1024;
    int maxConnections = 4096;   // connections listed in all
    int maxPendingChats = 64;    // chat notices posted and not yet handled
    int logLinesPerSecond = 10;  // lines about dropped requests
    // Where log lines go; empty: the program's log, forced.
    std::function<void(const QString&)> log;
};

// Posted to the chat window: the list changed (1038), a chat message came (1039).
class TOnlineRefreshEvent : public QEvent {
public:
    TOnlineRefreshEvent();
};

class TChatMessageEvent : public QEvent {
public:
    TChatMessageEvent(int number, const QString& sender, const QString& text,
                      std::shared_ptr<std::atomic<int>> pending = {});
    ~TChatMessageEvent() override;
    const int Number;
    const QString Sender;  // at most 22 characters
    const QString Text;    // at most 150 characters

private:
    std::shared_ptr<std::atomic<int>> pending_;
};

class TOnlineSystem : public QObject {
public:
    explicit TOnlineSystem(TOnlineConfig config = {}, QObject* parent = nullptr);
    ~TOnlineSystem() override;

    // The program's one service (set by the shell); none in tests that make their own.
    static TOnlineSystem* Instance();
    static void SetInstance(TOnlineSystem* system);

    // ---- endpoint
    bool IsListening() const { return listening_; }
    int OwnPort() const { return ownPort_; }  // the port bound, or the last one tried
    QString OwnAddress() const;
    bool IsOwnEndpoint(const QString& host, int port) const;

    // ---- session: the logged-in user and the directory host ("SERVER"); registers once
    void StartSession(const QString& userUuid, const QString& userName, const QString& directoryHost);
    QString UserUuid() const;
    QHostAddress DirectoryAddress() const;
    // True once the registration exchange is over, successful or not.
    bool Registered() const { return registered_; }

    // ---- the user list (every walk holds its lock)
    void AddConnection(const QString& uuid, const QString& name, int port, const QString& host, const QString& letter);
    void RemoveConnection(const QString& host, int port);
    bool UpdateConnectionStatus(const QString& host, int port, const QString& letter);
    std::optional<TOnlineUserInfo> FindUser(const QString& uuid) const;  // compared trimmed
    std::vector<TOnlineUserInfo> Users() const;
    void ClearUsers();
    int UserCount() const;

    // ---- own status
    EstadoOnline Status() const { return status_; }
    QString GetStatusLetter() const { return StatusLetter(status_); }
    void SetStatus(EstadoOnline status);  // an unchanged status sends nothing

    // ---- sending; never waits on the network
    void SendTo(const QString& host, int port, const QStringList& lines);
    void Broadcast(const QStringList& lines);
    void SendStatus();
    int SendChatMessage(const QString& uuid, const QString& text);

    // ---- directory: the list is emptied and rebuilt from its reply as it comes, never
    // waiting on the calling thread
    void RefreshUsers();

    // Where the service posts for the chat window; by default the first docked chat window.
    void SetChatWindowFinder(std::function<QObject*()> finder);
    void NotifyChatWindow();

    // Counters for tests and the bench.
    int RefreshesPosted() const { return refreshesPosted_; }
    int SendsFinished() const { return sendsFinished_; }
    int SendsDropped() const { return sendsDropped_; }

private:
    friend class TOnlineNetwork;
    friend class TOnlineNotifier;
    void Log(const QString& line) const;
    void PostChat(int number, const QString& sender, const QString& text);
    void PostToMainWindow(int message);
    void ReadDirectoryList(const QByteArray& body, bool registration);
    void SetOwnAddress(const QString& address);

    TOnlineConfig config_;
    QThread* thread_ = nullptr;
    TOnlineNetwork* network_ = nullptr;    // lives in thread_
    TOnlineNotifier* notifier_ = nullptr;  // lives in the main thread

    mutable std::mutex listLock_;
    std::vector<TOnlineUserInfo> users_;
    int connectionCount_ = 0;

    mutable std::mutex ownLock_;
    QString ownAddress_;
    QString userUuid_, userName_, directoryHost_;
    QHostAddress directoryAddress_;

    std::atomic<bool> listening_{false};
    std::atomic<int> ownPort_{kOnlineFirstPort};
    std::atomic<EstadoOnline> status_{EstadoOnline::Online};
    std::atomic<bool> sessionStarted_{false};
    std::atomic<bool> registered_{false};
    std::atomic<bool> refreshQueued_{false};
    std::atomic<int> refreshesPosted_{0};
    std::atomic<int> sendsFinished_{0};
    std::atomic<int> sendsDropped_{0};
    std::shared_ptr<std::atomic<int>> pendingChats_;
    std::function<QObject*()> chatWindowFinder_;
};

}  // namespace tarvelo
