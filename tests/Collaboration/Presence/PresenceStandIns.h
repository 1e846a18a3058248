#pragma once
// Stand-ins for what is outside the program: the directory server and other running
// copies, each a listener on 127.0.0.1 at a free port, answering in the main thread.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>
#include <memory>
#include <mutex>

#include "Collaboration/Presence/OnlineProtocol.h"

namespace tarvelo::test {

// Runs the main loop until `done` holds or the deadline passes.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// A listener that records every request body and answers with `answer` (empty bodies by
// default), or never when silent.
class TStandInServer : public QObject {
public:
    explicit TStandInServer(QObject* parent = nullptr) : QObject(parent) {
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) Watch(s);
        });
    }
    quint16 Port() const { return server_.serverPort(); }
    int Count(ComandoOnline command) const {
        int n = 0;
        for (const QStringList& r : received)
            if (!r.isEmpty() && CommandOf(r[0]) == command) ++n;
        return n;
    }

    std::function<QByteArray(const QStringList& lines)> answer;
    bool silent = false;
    QList<QStringList> received;
    int connections = 0;

private:
    void Watch(QTcpSocket* socket) {
        ++connections;
        auto reader = std::make_shared<TOnlineRequestReader>();
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, reader] {
            if (reader->Feed(socket->readAll()) != TOnlineRequestReader::Status::Ready) return;
            const QStringList lines = SplitBodyLines(reader->Body());
            received << lines;
            if (silent) return;
            const QByteArray body = answer ? answer(lines) : QByteArray();
            socket->write(WriteReply(200, true, true, body, QDateTime::currentDateTime()));
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
    QTcpServer server_;
};

// One exchange with a listener, from this thread: the whole reply, or empty when the
// connection closed without one or the deadline passed.
inline QByteArray Exchange(quint16 port, const QByteArray& request, int ms = 3000) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(ms)) return {};
    socket.write(request);
    socket.flush();
    QByteArray reply;
    QDeadlineTimer deadline(ms);
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        if (socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            reply += socket.readAll();
    }
    reply += socket.readAll();
    return reply;
}

inline QByteArray Ask(quint16 port, const QStringList& lines, int ms = 3000) {
    return Exchange(port, WriteRequest(QStringLiteral("127.0.0.1"), port, lines), ms);
}

// Lines written by the service, safe to read while its thread writes.
class TLogLines {
public:
    std::function<void(const QString&)> Sink() {
        return [this](const QString& line) {
            std::lock_guard<std::mutex> guard(lock_);
            lines_ << line;
        };
    }
    QStringList Lines() const {
        std::lock_guard<std::mutex> guard(lock_);
        return lines_;
    }
    int Count(const QString& part) const {
        std::lock_guard<std::mutex> guard(lock_);
        int n = 0;
        for (const QString& l : lines_)
            if (l.contains(part)) ++n;
        return n;
    }
    int Size() const {
        std::lock_guard<std::mutex> guard(lock_);
        return lines_.size();
    }

private:
    mutable std::mutex lock_;
    QStringList lines_;
};

// A port nobody listens on right now.
inline quint16 FreePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace tarvelo::test
