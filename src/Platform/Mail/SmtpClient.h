#pragma once
// An SMTP connection through libcurl: plain, upgraded with STARTTLS, or TLS from the
// first byte; CRAM-MD5 when the server offers it, else LOGIN; certificate and host
// checked unless switched off. Several messages may go over one connection.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace tarvelo {

enum class TSmtpSecurity { None, StartTls, Tls };

struct TSmtpServer {
    QString host;
    int port = 25;
    TSmtpSecurity security = TSmtpSecurity::None;
    QString user;
    QString password;
    QString caFile;           // a private CA's certificates; empty: the system's
    bool verify = true;       // certificate and host name
    int connectTimeout = 60;  // seconds
    int stallTimeout = 60;    // seconds without progress
};

// A failed step: "Login", "StartTLS", "MailFrom", "MailTo", "MailData" or "Logout".
class TSmtpError : public std::runtime_error {
public:
    TSmtpError(const QString& step, const QString& text)
        : std::runtime_error(text.toStdString()), step_(step), text_(text) {}
    const QString& Step() const { return step_; }
    const QString& Text() const { return text_; }

private:
    QString step_;
    QString text_;
};

// What went wrong at a step, as the error text is composed: "SMTP ERROR: " + step + ":"
// + the enhanced status's words + "(RS:" + reply + "/RC:" + code + "/LED:" + socket
// error + "/LEC:" + its number + "/EC1:" ... "/EC3" + third part + ")".
struct TSmtpFailure {
    QString step;
    QString reply;  // the last reply line without its code
    int code = 0;
    QString socketError;
    int socketErrno = 0;
};
QString SmtpErrorText(const TSmtpFailure& failure);
// RFC 3463's words for an enhanced status code ("Permanent Failure-Bad destination
// mailbox address"); empty without one.
QString EnhancedStatusText(int klass, int subject, int detail);

class TSmtpSession {
public:
    // Refuses a host that is no host name or address, and a port outside 1-65535,
    // before connecting (std::runtime_error, Spanish text).
    explicit TSmtpSession(const TSmtpServer& server);
    ~TSmtpSession();  // QUIT when connected
    TSmtpSession(const TSmtpSession&) = delete;
    TSmtpSession& operator=(const TSmtpSession&) = delete;

    // One message: MAIL FROM, RCPT TO for each recipient in order, DATA. Connects and
    // logs in first when not connected. Raises TSmtpError.
    void Send(const QString& from, const QStringList& recipients, const QByteArray& data);
    // Connects and logs in without sending (a refused NOOP is no failure).
    void Login();
    // QUIT and close now; a failure here is not reported (the server has what it took).
    void Close();

    struct TState;

private:
    void Perform(bool message);
    std::unique_ptr<TState> state_;
};

}  // namespace tarvelo
