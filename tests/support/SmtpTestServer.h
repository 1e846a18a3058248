#pragma once
// A small SMTP server on 127.0.0.1 for tests, scripted per case: what it offers after
// EHLO, how it answers each command, TLS from the first byte or after STARTTLS, and the
// credentials it accepts. It records both directions of every connection and the
// messages it took. A CA and a server certificate for it are made with `openssl`.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace tarvelo::test {

struct TSmtpScript {
    bool refuseEhlo = false;
    QString authMechanisms = QStringLiteral("CRAM-MD5 LOGIN PLAIN");  // empty: no AUTH offered
    bool offerStartTls = false;
    QString startTlsReply = QStringLiteral("220 2.0.0 Ready to start TLS");
    bool tlsFirst = false;
    QString certificateFile, keyFile;  // for TLS
    QString user, password;            // accepted credentials
    QString mailReply = QStringLiteral("250 2.1.0 Ok");
    QMap<QString, QString> rcptReplies;  // by address; others "250 2.1.5 Ok"
    QString dataEndReply = QStringLiteral("250 2.0.0 Ok: queued");
    QString quitReply = QStringLiteral("221 2.0.0 Bye");
};

struct TSmtpReceived {
    QString from;
    QStringList recipients;
    QByteArray data;  // as the client meant it: dots unstuffed, CR LF kept
};

class TSmtpTestServer {
public:
    explicit TSmtpTestServer(const TSmtpScript& script);
    ~TSmtpTestServer();
    TSmtpTestServer(const TSmtpTestServer&) = delete;
    TSmtpTestServer& operator=(const TSmtpTestServer&) = delete;

    int Port() const { return port_; }
    // "C: line" and "S: line" in order; an authentication's answers are written as
    // "C: <credenciales usuario=... correctas|incorrectas>" (the test checks them so).
    QStringList Transcript() const;
    QStringList Commands() const;  // the client's lines only, without "C: "
    QList<TSmtpReceived> Messages() const;
    int Connections() const;
    // Waits until the server finished the connections it accepted.
    void WaitIdle() const;

private:
    struct TConnection;
    void Run();
    void Serve(int socket);
    TSmtpScript script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> busy_{0};
    std::thread thread_;
    mutable std::mutex lock_;
    QStringList transcript_;
    QList<TSmtpReceived> messages_;
    int connections_ = 0;
    void* ssl_ = nullptr;  // SSL_CTX
};

// A CA and a certificate for 127.0.0.1 and localhost signed by it, made by `openssl`
// in `folder`: ca.pem, server.pem, server.key. Another CA (other-ca.pem) that did not
// sign it. False when openssl failed.
bool MakeTestCertificates(const QString& folder);

}  // namespace tarvelo::test
