/*
 * Runs a scripted SMTP server on the loopback interface so that a mail client can be tested over
 * real sockets. The constructor loads the certificate if there is one, opens the listener and
 * starts a thread; Run accepts clients one at a time and Serve holds the whole session with each,
 * plain or over TLS. The script decides what is offered and how several commands are answered.
 * Transcript, messages and connection count are shared with the test under lock_, while stop_ and
 * busy_ signal between the threads without it.
 */
#include "support/SmtpTestServer.h"

#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvelo::test {

// One client: plain socket, or TLS over it once started.
struct TSmtpTestServer::TConnection {
    // Owned by the connection once set: the destructor closes it.
    int socket = -1;
    SSL* ssl = nullptr;
    QByteArray buffer;
    // Has to be set before the first ReadLine, which reads it after each poll.
    const std::atomic<bool>* stop = nullptr;

    // The TLS closing notice still needs the socket, so the session is shut down and freed before
    // the descriptor is closed. SSL_set_fd does not hand over the descriptor, hence the separate
    // close.
    ~TConnection() {
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        if (socket >= 0) ::close(socket);
    }
    bool Write(const QByteArray& bytes) {
        if (ssl) return SSL_write(ssl, bytes.constData(), static_cast<int>(bytes.size())) == bytes.size();
        // MSG_NOSIGNAL makes a write to a departed client fail instead of raising SIGPIPE, which
        // would end the test process. A partial write counts as a failure.
        return ::send(socket, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // One line without its CR LF; false when the client is gone.
    bool ReadLine(QByteArray& line) {
        for (;;) {
            // Bytes past the line end stay in the buffer for the next call. If "NOOP\r\nQUI" has
            // arrived, this call gives NOOP and QUI waits for the rest.
            const qsizetype end = buffer.indexOf("\r\n");
            if (end >= 0) {
                line = buffer.left(end);
                buffer.remove(0, end + 2);
                return true;
            }
            // Bytes OpenSSL has already decrypted do not show up in poll, so SSL_pending is asked
            // first. Otherwise the wait goes in 100 ms turns, so that a stop is noticed between
            // them.
            if (!ssl || SSL_pending(ssl) == 0) {
                pollfd p{socket, POLLIN, 0};
                const int ready = ::poll(&p, 1, 100);
                if (stop->load()) return false;
                if (ready <= 0) continue;
            }
            char chunk[4096];
            const int n =
                ssl ? SSL_read(ssl, chunk, sizeof chunk) : static_cast<int>(::recv(socket, chunk, sizeof chunk, 0));
            // Zero means the peer closed and a negative value an error. Either way an unfinished
            // line is dropped.
            if (n <= 0) return false;
            buffer.append(chunk, n);
        }
    }
    // Takes the server's side of the handshake on the open socket. After a failure ssl goes back
    // to null, which keeps the destructor from freeing it a second time.
    bool StartTls(SSL_CTX* context) {
        ssl = SSL_new(context);
        SSL_set_fd(ssl, socket);
        if (SSL_accept(ssl) == 1) return true;
        SSL_free(ssl);
        ssl = nullptr;
        return false;
    }
};

TSmtpTestServer::TSmtpTestServer(const TSmtpScript& script) : script_(script) {
    // Without a certificate ssl_ keeps no context, and Serve then ends the session with "TLS
    // refused" wherever a handshake is due.
    if (!script_.certificateFile.isEmpty()) {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_chain_file(context, QFile::encodeName(script_.certificateFile).constData());
        SSL_CTX_use_PrivateKey_file(context, QFile::encodeName(script_.keyFile).constData(), SSL_FILETYPE_PEM);
        ssl_ = context;
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, so servers can run side by side. getsockname reads
    // the choice back below, in network byte order.
    address.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 8);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, because the thread uses the listener and the TLS context straight away.
    thread_ = std::thread([this] { Run(); });
}

TSmtpTestServer::~TSmtpTestServer() {
    // The thread must be gone before the listener is closed and the context freed, since Run polls
    // the one and Serve uses the other.
    stop_ = true;
    thread_.join();
    ::close(listener_);
    if (ssl_) SSL_CTX_free(static_cast<SSL_CTX*>(ssl_));
}

QStringList TSmtpTestServer::Transcript() const {
    std::lock_guard<std::mutex> guard(lock_);
    return transcript_;
}

// Transcript takes the lock itself, so this must not hold it. Answers to an AUTH challenge and
// message bodies show up here as one placeholder line each.
QStringList TSmtpTestServer::Commands() const {
    QStringList commands;
    for (const QString& line : Transcript())
        if (line.startsWith(QStringLiteral("C: "))) commands << line.mid(3);
    return commands;
}

QList<TSmtpReceived> TSmtpTestServer::Messages() const {
    std::lock_guard<std::mutex> guard(lock_);
    return messages_;
}

int TSmtpTestServer::Connections() const {
    std::lock_guard<std::mutex> guard(lock_);
    return connections_;
}

// busy_ rises only after a client is accepted, so call this once the client has talked to the
// server; one still in the listen queue is not waited for.
void TSmtpTestServer::WaitIdle() const {
    while (busy_.load() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void TSmtpTestServer::Run() {
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // The 50 ms limit brings the loop back to stop_ regularly; a timeout and an error both
        // lead to another try.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) continue;
        // Lowered again only after Serve returns, when the connection's destructor has already
        // closed the socket. A second client waits in the listen queue meanwhile.
        ++busy_;
        {
            std::lock_guard<std::mutex> guard(lock_);
            ++connections_;
        }
        Serve(client);
        --busy_;
    }
}

void TSmtpTestServer::Serve(int socket) {
    TConnection c;
    c.socket = socket;
    c.stop = &stop_;
    // Locks for one line at a time, so a test can read the transcript during a session. Calling it
    // with lock_ held would deadlock.
    auto note = [this](const QString& line) {
        std::lock_guard<std::mutex> guard(lock_);
        transcript_ << line;
    };
    auto reply = [&](const QString& line) {
        // Noted before it is sent, so a client that has received a reply can count on finding it
        // in the transcript.
        note(QStringLiteral("S: ") + line);
        return c.Write(line.toUtf8() + "\r\n");
    };
    auto* context = static_cast<SSL_CTX*>(ssl_);
    // Here the handshake comes before the greeting, so a client that fails it never sees the 220
    // line.
    if (script_.tlsFirst && (!context || !c.StartTls(context))) {
        note(QStringLiteral("TLS refused"));
        return;
    }
    reply(QStringLiteral("220 test.local ESMTP"));
    // Closes an AUTH exchange: notes the mechanism, the user and the outcome, then answers 235 or
    // 535. After a 535 the session goes on, and the client may try another mechanism.
    auto credentials = [&](const QString& mechanism, const QString& user, bool ok) {
        note(QStringLiteral("C: <credenciales ") + mechanism + QStringLiteral(" usuario=") + user +
             (ok ? QStringLiteral(" correctas>") : QStringLiteral(" incorrectas>")));
        reply(ok ? QStringLiteral("235 2.7.0 Authentication successful")
                 : QStringLiteral("535 5.7.8 Authentication credentials invalid"));
    };
    TSmtpReceived message;
    QByteArray raw;
    while (c.ReadLine(raw)) {
        const QString line = QString::fromUtf8(raw);
        note(QStringLiteral("C: ") + line);
        const QString verb = line.section(QChar(' '), 0, 0).toUpper();
        if (verb == QLatin1String("EHLO")) {
            // HELO still works in this case, which lets a test watch a client fall back to it.
            if (script_.refuseEhlo) {
                reply(QStringLiteral("502 5.5.2 Error: command not recognized"));
                continue;
            }
            QStringList lines = {QStringLiteral("test.local")};
            // Not offered again once the connection is encrypted, so a second EHLO after the
            // handshake gets a list without it.
            if (script_.offerStartTls && !c.ssl) lines << QStringLiteral("STARTTLS");
            if (!script_.authMechanisms.isEmpty()) lines << QStringLiteral("AUTH ") + script_.authMechanisms;
            lines << QStringLiteral("8BITMIME");
            // A dash after the code announces more lines and a space marks the last one. With
            // PLAIN as the only extra, the client reads 250-test.local, 250-AUTH PLAIN, 250
            // 8BITMIME.
            for (int i = 0; i < lines.size(); ++i)
                reply(QStringLiteral("250") + (i + 1 < lines.size() ? QChar('-') : QChar(' ')) + lines[i]);
        } else if (verb == QLatin1String("HELO")) {
            reply(QStringLiteral("250 test.local"));
        } else if (verb == QLatin1String("STARTTLS")) {
            // This reply must leave before the handshake, because Write switches to TLS as soon as
            // ssl is set. Any scripted reply that does not start with 220 keeps the session open
            // and plain.
            reply(script_.startTlsReply);
            if (script_.startTlsReply.startsWith(QStringLiteral("220"))) {
                if (!context || !c.StartTls(context)) {
                    note(QStringLiteral("TLS refused"));
                    return;
                }
            }
        } else if (verb == QLatin1String("AUTH")) {
            const QString mechanism = line.section(QChar(' '), 1, 1).toUpper();
            QByteArray answer;
            if (mechanism == QLatin1String("CRAM-MD5")) {
                const QByteArray challenge = "<1896.697170952@test.local>";
                reply(QStringLiteral("334 ") + QString::fromLatin1(challenge.toBase64()));
                if (!c.ReadLine(answer)) return;
                // The decoded answer is the user, a space and the hex HMAC-MD5 of the challenge
                // keyed with the password. Splitting at the last space keeps a user name with
                // spaces whole.
                const QByteArray decoded = QByteArray::fromBase64(answer);
                const QByteArray user = decoded.left(decoded.lastIndexOf(' '));
                const QByteArray digest = decoded.mid(decoded.lastIndexOf(' ') + 1);
                const QByteArray expected =
                    QMessageAuthenticationCode::hash(challenge, script_.password.toUtf8(), QCryptographicHash::Md5)
                        .toHex();
                credentials(mechanism, QString::fromUtf8(user), user == script_.user.toUtf8() && digest == expected);
            } else if (mechanism == QLatin1String("LOGIN")) {
                // LOGIN takes user and password as two base64 lines, each after its own 334
                // prompt.
                QByteArray user, password;
                reply(QStringLiteral("334 VXNlcm5hbWU6"));
                if (!c.ReadLine(user)) return;
                reply(QStringLiteral("334 UGFzc3dvcmQ6"));
                if (!c.ReadLine(password)) return;
                user = QByteArray::fromBase64(user);
                credentials(
                    mechanism, QString::fromUtf8(user),
                    user == script_.user.toUtf8() && QByteArray::fromBase64(password) == script_.password.toUtf8());
            } else if (mechanism == QLatin1String("PLAIN")) {
                QByteArray given = line.section(QChar(' '), 2, 2).toLatin1();
                // The client may put its answer on the AUTH line itself; if not, an empty 334 asks
                // for it on the next line.
                if (given.isEmpty()) {
                    reply(QStringLiteral("334 "));
                    if (!c.ReadLine(given)) return;
                }
                // PLAIN packs an authorization identity, the user and the password, separated by
                // zero bytes, so an empty identity still gives three parts. value(1) yields an
                // empty array when the user is missing, and the size test has to come before the
                // indexing.
                const QList<QByteArray> parts = QByteArray::fromBase64(given).split('\0');
                credentials(
                    mechanism, parts.value(1),
                    parts.size() == 3 && parts[1] == script_.user.toUtf8() && parts[2] == script_.password.toUtf8());
            } else {
                reply(QStringLiteral("504 5.5.4 Unrecognized authentication type"));
            }
        } else if (verb == QLatin1String("MAIL")) {
            // Starting afresh keeps the recipients and text of an earlier message in the same
            // session out of this one.
            message = TSmtpReceived();
            // Takes what stands between the angle brackets, which leaves out parameters that
            // follow the address.
            message.from = line.section(QChar('<'), 1).section(QChar('>'), 0, 0);
            reply(script_.mailReply);
        } else if (verb == QLatin1String("RCPT")) {
            const QString address = line.section(QChar('<'), 1).section(QChar('>'), 0, 0);
            // An address the script does not list is accepted. Only those answered with a 2xx code
            // join the recipients, so one of several can be refused.
            const QString answer = script_.rcptReplies.value(address, QStringLiteral("250 2.1.5 Ok"));
            if (answer.startsWith(QChar('2'))) message.recipients << address;
            reply(answer);
        } else if (verb == QLatin1String("DATA")) {
            reply(QStringLiteral("354 End data with <CR><LF>.<CR><LF>"));
            QByteArray data, bodyLine;
            int lines = 0;
            while (c.ReadLine(bodyLine)) {
                // The lone dot is tested before any dot is removed. SMTP clients double a dot that
                // starts a line, so "..x" is stored as ".x" and a line ".." as ".".
                if (bodyLine == ".") break;
                if (bodyLine.startsWith('.')) bodyLine.remove(0, 1);
                data += bodyLine + "\r\n";
                ++lines;
            }
            note(QStringLiteral("C: <") + QString::number(lines) + QStringLiteral(" líneas>"));
            message.data = data;
            {
                std::lock_guard<std::mutex> guard(lock_);
                // Stored before the final reply, so the message is there once the client has its
                // answer, even when the scripted answer is a refusal.
                messages_ << message;
            }
            reply(script_.dataEndReply);
        } else if (verb == QLatin1String("NOOP") || verb == QLatin1String("RSET")) {
            reply(QStringLiteral("250 2.0.0 Ok"));
        } else if (verb == QLatin1String("QUIT")) {
            reply(script_.quitReply);
            return;
        } else {
            reply(QStringLiteral("502 5.5.2 Error: command not recognized"));
        }
    }
}

// Makes a CA, a second unrelated CA and a server certificate signed by the first, so a client can
// be tried with a matching root and a wrong one. Needs the openssl tool on the path and an
// existing folder. The certificates last two days.
bool MakeTestCertificates(const QString& folder) {
    const QDir dir(folder);
    QFile ext(dir.filePath(QStringLiteral("server.ext")));
    if (!ext.open(QIODevice::WriteOnly)) return false;
    // Lets a client match the certificate against the loopback address or localhost.
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
    // Closing writes the text out before openssl reads the file through -extfile.
    ext.close();
    // With -nodes the keys carry no passphrase, so neither the signing step nor the server's key
    // loading has to ask for one.
    const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The order matters: the last command signs server.csr with ca.key, so both must exist by
    // then.
    const QList<QStringList> commands = {
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
            QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                        QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=Tarvelo Test CA")},
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
            QStringList{QStringLiteral("-keyout"), QStringLiteral("other-ca.key"), QStringLiteral("-out"),
                        QStringLiteral("other-ca.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                        QStringLiteral("-subj"), QStringLiteral("/CN=Other CA")},
        QStringList{QStringLiteral("req")} + ec +
            QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                        QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
        QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                    QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                    QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                    QStringLiteral("server.ext")},
    };
    for (const QStringList& arguments : commands) {
        QProcess openssl;
        openssl.setWorkingDirectory(folder);
        openssl.start(QStringLiteral("openssl"), arguments);
        // Also false when the tool cannot be started. The first failure stops the series and
        // leaves the files made so far in the folder.
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) return false;
    }
    return true;
}

}  // namespace tarvelo::test
