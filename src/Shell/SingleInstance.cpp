/*
 * Lets a second start of the same executable hand over to the copy already running, through a
 * local socket. Register first tries to connect as a client; if that succeeds it sends a raise
 * request and returns false, otherwise it becomes the server. Later requests reach OnRaise through
 * the event loop.
 */
#include "Shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace tarvelo {

namespace {
const QByteArray kRaise = QByteArrayLiteral("RAISE\n");
const QByteArray kActive = QByteArrayLiteral("ACTIVE\n");
}  // namespace

TSingleInstance::TSingleInstance(QObject* parent) : QObject(parent) {}

TSingleInstance::~TSingleInstance() {
    if (server_) server_->close();
}

QString TSingleInstance::ServerName(const QString& executablePath) {
    QString path = QFileInfo(executablePath).canonicalFilePath();
    // The canonical path is empty when the file does not exist; the absolute path then stands in.
    if (path.isEmpty()) path = QFileInfo(executablePath).absoluteFilePath();
    // Sixteen hex digits, 8 bytes of the hash, keep the socket name short whatever the path's
    // length.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("tarvelo-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool TSingleInstance::Register(const QString& executablePath) {
    const QString name = ServerName(executablePath);
    {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(1000)) {
            socket.write(kRaise);
            socket.waitForBytesWritten(1000);
            socket.waitForReadyRead(2000);  // the running copy answers that it is active
            socket.disconnectFromServer();
            return false;
        }
    }
    // Nobody answers: a socket left by a copy that died is taken over.
    QLocalServer::removeServer(name);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A true result therefore does not prove that later copies can find this one.
    if (!server_->listen(name)) return true;  // no socket: the program still runs
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            // The peer belongs to the server until then; deleting it on disconnect keeps finished
            // connections from piling up.
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // The request is matched without its line feed, and other data is ignored.
                if (!peer->readAll().contains(kRaise.trimmed())) return;
                peer->write(kActive);
                peer->flush();
                if (OnRaise) OnRaise();
            });
        }
    });
    return true;
}

}  // namespace tarvelo
