/*
 * Runs SMTP sessions over a libcurl easy handle and turns a failed transfer into an error naming
 * the step that failed. The constructor checks the settings and builds the URL without connecting;
 * Login and Send both go through Perform, which creates the handle on first use and keeps it, with
 * its connection, for the next call. While libcurl talks to the server, DebugCallback notes the
 * last command and reply in TState, and ReadCallback feeds it the message. On failure Perform
 * composes the text from those notes, closes the handle and throws, so a later call starts with a
 * new connection.
 */
#include "Platform/Mail/SmtpClient.h"

#include <QRegularExpression>
#include <cstring>
#include <curl/curl.h>
#include <mutex>

#include "Platform/Base/ThisComputer.h"

namespace tarvelo {

namespace {

// call_once makes sessions created at the same time on several threads wait for one
// curl_global_init, which not every libcurl build lets run concurrently.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The second and third numbers of an enhanced status; the first selects the prefix in
// EnhancedStatusText. Rows are found by linear search, so their order is free, except that the
// first row is the last resort.
struct TDetail {
    int subject;
    int detail;
    const char* text;
};

// RFC 3463's subjects and details.
const TDetail kDetails[] = {
    {0, 0, "Other undefined Status"},
    {1, 0, "Other address status"},
    {1, 1, "Bad destination mailbox address"},
    {1, 2, "Bad destination system address"},
    {1, 3, "Bad destination mailbox address syntax"},
    {1, 4, "Destination mailbox address ambiguous"},
    {1, 5, "Destination mailbox address valid"},
    {1, 6, "Mailbox has moved"},
    {1, 7, "Bad sender's mailbox address syntax"},
    {1, 8, "Bad sender's system address"},
    {2, 0, "Other or undefined mailbox status"},
    {2, 1, "Mailbox disabled, not accepting messages"},
    {2, 2, "Mailbox full"},
    {2, 3, "Message length exceeds administrative limit"},
    {2, 4, "Mailing list expansion problem"},
    {3, 0, "Other or undefined mail system status"},
    {3, 1, "Mail system full"},
    {3, 2, "System not accepting network messages"},
    {3, 3, "System not capable of selected features"},
    {3, 4, "Message too big for system"},
    {4, 0, "Other or undefined network or routing status"},
    {4, 1, "No answer from host"},
    {4, 2, "Bad connection"},
    {4, 3, "Routing server failure"},
    {4, 4, "Unable to route"},
    {4, 5, "Network congestion"},
    {4, 6, "Routing loop detected"},
    {4, 7, "Delivery time expired"},
    {5, 0, "Other or undefined protocol status"},
    {5, 1, "Invalid command"},
    {5, 2, "Syntax error"},
    {5, 3, "Too many recipients"},
    {5, 4, "Invalid command arguments"},
    {5, 5, "Wrong protocol version"},
    {6, 0, "Other or undefined media error"},
    {6, 1, "Media not supported"},
    {6, 2, "Conversion required and prohibited"},
    {6, 3, "Conversion required but not supported"},
    {6, 4, "Conversion with loss performed"},
    {6, 5, "Conversion failed"},
    {7, 0, "Other or undefined security status"},
    {7, 1, "Delivery not authorized, message refused"},
    {7, 2, "Mailing list expansion prohibited"},
    {7, 3, "Security conversion required but not possible"},
    {7, 4, "Security features not supported"},
    {7, 5, "Cryptographic failure"},
    {7, 6, "Cryptographic algorithm not supported"},
    {7, 7, "Message integrity failure"},
    // the later registrations of the same registry
    {3, 5, "System incorrectly configured"},
    {5, 6, "Authentication Exchange line is too long"},
    {7, 8, "Authentication credentials invalid"},
    {7, 9, "Authentication mechanism is too weak"},
    {7, 10, "Encryption Needed"},
    {7, 11, "Encryption required for requested authentication mechanism"},
    {7, 12, "A password transition is needed"},
};

// The commands whose verb names a step; anything else sent is an argument (AUTH's).
const char* const kVerbs[] = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "QUIT", "NOOP", "RSET"};

}  // namespace

// Goes from the exact pair to the subject's general row, then to the first row. 5.1.1 gives
// "Permanent Failure-Bad destination mailbox address"; 5.1.9 has no row and gives "Permanent
// Failure-Other address status"; 5.9.1 gives "Permanent Failure-Other undefined Status". A class
// other than 2, 4 or 5, such as the 0 of a reply without enhanced status, gives an empty text.
QString EnhancedStatusText(int klass, int subject, int detail) {
    QString words;
    switch (klass) {
        case 2: words = QStringLiteral("Success-"); break;
        case 4: words = QStringLiteral("Persistent Transient Failure-"); break;
        case 5: words = QStringLiteral("Permanent Failure-"); break;
        default: return QString();
    }
    for (const TDetail& d : kDetails)
        if (d.subject == subject && d.detail == detail) return words + QString::fromLatin1(d.text);
    for (const TDetail& d : kDetails)
        if (d.subject == subject && d.detail == 0) return words + QString::fromLatin1(d.text);
    return words + QString::fromLatin1(kDetails[0].text);
}

// The pattern needs the reply line with its three-digit code still in front: "550 5.1.1 Unknown
// user" yields 5, 1 and 1, while "550 Unknown user" leaves three zeros and no status words. At
// most three digits are captured for a part, so toInt cannot overflow.
QString SmtpErrorText(const TSmtpFailure& f) {
    int e1 = 0, e2 = 0, e3 = 0;
    static const QRegularExpression kEnhanced(QStringLiteral("^\\d{3}[ -]([245])\\.(\\d{1,3})\\.(\\d{1,3})\\b"));
    const QRegularExpressionMatch m = kEnhanced.match(f.reply);
    if (m.hasMatch()) {
        e1 = m.captured(1).toInt();
        e2 = m.captured(2).toInt();
        e3 = m.captured(3).toInt();
    }
    return QStringLiteral("SMTP ERROR: ") + f.step + QChar(':') + EnhancedStatusText(e1, e2, e3) +
           QStringLiteral("(RS:") + f.reply + QStringLiteral("/RC:") + QString::number(f.code) +
           QStringLiteral("/LED:") + f.socketError + QStringLiteral("/LEC:") + QString::number(f.socketErrno) +
           QStringLiteral("/EC1:") + QString::number(e1) + QStringLiteral("/EC2:") + QString::number(e2) +
           QStringLiteral("/EC3") + QString::number(e3) + QChar(')');
}

// libcurl holds raw pointers to this struct and to its error buffer, so it must keep its address
// and outlive the handle; the session's unique_ptr gives it that.
struct TSmtpSession::TState {
    TSmtpServer server;
    QByteArray url, user, password, caFile;
    CURL* curl = nullptr;
    char errors[CURL_ERROR_SIZE] = {};
    // what the debug callback keeps: the last command's verb and the last reply line
    QByteArray verb;
    // Trimmed, with the numeric code still in front; SmtpErrorText and the code taken in Perform
    // depend on that.
    QByteArray reply;
    // True from the AUTH command to the last line of the server's verdict.
    bool inAuth = false;
    bool quitting = false;  // the QUIT libcurl says after a refusal is not the failed step
    // the message being read by libcurl
    QByteArray data;
    // How many bytes of data ReadCallback has already handed over.
    qsizetype sent = 0;
    QByteArray mailFrom;
    // Borrowed: Send builds the list and frees it.
    curl_slist* rcpt = nullptr;
};

namespace {

// Follows the dialogue from libcurl's trace, which also brings message data and TLS records; those
// types fall through untouched. The text has no terminating null, hence the copies made by size.
int DebugCallback(CURL*, curl_infotype type, char* text, size_t size, void* user) {
    auto* s = static_cast<TSmtpSession::TState*>(user);
    if (type == CURLINFO_HEADER_OUT) {
        const QByteArray line = QByteArray(text, static_cast<qsizetype>(size)).trimmed();
        // the lines of an authentication exchange carry credentials: never kept
        if (s->inAuth || s->quitting) return 0;
        const qsizetype blank = line.indexOf(' ');
        const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
        if (verb == "QUIT" && !s->verb.isEmpty()) {
            s->quitting = true;
            return 0;
        }
        // The old reply is dropped with each recognised command, so a connection lost before the
        // answer does not report the answer to the command before. A line whose verb is not in the
        // list changes nothing.
        for (const char* v : kVerbs)
            if (verb == v) {
                s->verb = verb;
                s->inAuth = verb == "AUTH";
                s->reply.clear();
            }
    } else if (type == CURLINFO_HEADER_IN && !s->quitting) {
        // One call may bring several lines; the last non-empty one stays as the reply.
        const QList<QByteArray> lines = QByteArray(text, static_cast<qsizetype>(size)).split('\n');
        for (const QByteArray& raw : lines) {
            const QByteArray line = raw.trimmed();
            if (line.isEmpty()) continue;
            // a challenge of the exchange is not its end; its text is not kept
            if (s->inAuth && line.startsWith("334")) continue;
            s->reply = line;
            // A dash after the code marks a line with more to follow: "535-..." leaves the
            // exchange open and "535 ..." ends it.
            if (line.size() < 4 || line[3] != '-') s->inAuth = false;
        }
    }
    return 0;
}

// Hands over the next piece of the message and returns 0 at its end, which tells libcurl the
// upload is complete. With 100000 bytes and room for 65536, the calls return 65536, 34464 and 0.
size_t ReadCallback(char* buffer, size_t size, size_t count, void* user) {
    auto* s = static_cast<TSmtpSession::TState*>(user);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype n = std::min(room, s->data.size() - s->sent);
    if (n > 0) std::memcpy(buffer, s->data.constData() + s->sent, static_cast<size_t>(n));
    s->sent += n;
    return static_cast<size_t>(n);
}

// Claims the whole block as taken, since a smaller count would make libcurl abort the transfer.
// Without a write callback libcurl would print the server's response on standard output.
size_t DiscardCallback(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

TSmtpSession::TSmtpSession(const TSmtpServer& server) : state_(std::make_unique<TState>()) {
    GlobalInit();
    state_->server = server;
    if (server.port < 1 || server.port > 65535)
        throw std::runtime_error((QStringLiteral("El puerto del servidor de mail debe estar entre 1 y 65535: ") +
                                  QString::number(server.port))
                                     .toStdString());
    // the host goes through the URL parser, which takes only a host name or address
    CURLU* u = curl_url();
    const QByteArray host = server.host.trimmed().toUtf8();
    // STARTTLS begins as plain "smtp" too; Perform then demands the upgrade.
    const char* scheme = server.security == TSmtpSecurity::Tls ? "smtps" : "smtp";
    const QByteArray port = QByteArray::number(server.port);
    char* url = nullptr;
    // The chain stops at the first refused part and url stays null, which curl_free accepts. The
    // error is thrown further down, after both libcurl objects are released.
    const bool ok = !host.isEmpty() && !server.host.contains(QChar(' ')) &&
                    curl_url_set(u, CURLUPART_SCHEME, scheme, 0) == CURLUE_OK &&
                    curl_url_set(u, CURLUPART_HOST, host.constData(), 0) == CURLUE_OK &&
                    curl_url_set(u, CURLUPART_PORT, port.constData(), 0) == CURLUE_OK &&
                    curl_url_get(u, CURLUPART_URL, &url, 0) == CURLUE_OK;
    if (ok) state_->url = url;
    curl_free(url);
    curl_url_cleanup(u);
    if (!ok)
        throw std::runtime_error((QStringLiteral("El servidor de mail \"") + server.host +
                                  QStringLiteral("\" no es un nombre de servidor válido."))
                                     .toStdString());
    // without security the password and the messages would cross the network in clear
    if (server.security == TSmtpSecurity::None && !IsThisComputer(server.host))
        throw std::runtime_error(
            QStringLiteral("La seguridad \"Ninguna\" envía la contraseña y los mensajes sin cifrar: "
                           "sólo se admite con un servidor de correo en esta computadora. Elija "
                           "STARTTLS o SSL en la Configuración de Envío de Mails.")
                .toStdString());
    state_->user = server.user.toUtf8();
    state_->password = server.password.toUtf8();
    state_->caFile = server.caFile.toLocal8Bit();
}

// The handle must go while state_ still exists, because the QUIT sent by the cleanup is reported
// to DebugCallback with that pointer.
TSmtpSession::~TSmtpSession() {
    Close();
    if (!state_->password.isEmpty())
        std::memset(state_->password.data(), 0, static_cast<size_t>(state_->password.size()));
}

// The null pointer makes a second call harmless and tells Perform to build a new handle with its
// full set of options.
void TSmtpSession::Close() {
    if (state_->curl) curl_easy_cleanup(state_->curl);
    state_->curl = nullptr;
}

void TSmtpSession::Login() { Perform(false); }

// Puts the envelope and the message into the state for Perform and takes them out again on success
// and on failure. curl_slist_append copies its string, so the temporary address may go at once.
void TSmtpSession::Send(const QString& from, const QStringList& recipients, const QByteArray& data) {
    TState& s = *state_;
    curl_slist* rcpt = nullptr;
    for (const QString& r : recipients) rcpt = curl_slist_append(rcpt, ('<' + r.toUtf8() + '>').constData());
    const QByteArray mailFrom = '<' + from.toUtf8() + '>';
    s.data = data;
    s.sent = 0;
    try {
        s.mailFrom = mailFrom;
        s.rcpt = rcpt;
        Perform(true);
    } catch (...) {
        // The handle needs no reset here: Perform has closed it, or had none, when it throws its
        // TSmtpError.
        s.rcpt = nullptr;
        curl_slist_free_all(rcpt);
        s.data.clear();
        throw;
    }
    // The handle lives on and libcurl does not copy the list, so the option must be cleared before
    // the list is freed.
    if (s.curl) curl_easy_setopt(s.curl, CURLOPT_MAIL_RCPT, nullptr);
    s.rcpt = nullptr;
    curl_slist_free_all(rcpt);
    s.data.clear();
}

// The options in the first block are set once per handle and hold for its later transfers; those
// after it change between a message and a login. Returns normally on success, otherwise throws
// TSmtpError with the handle closed.
void TSmtpSession::Perform(bool message) {
    TState& s = *state_;
    if (!s.curl) {
        s.curl = curl_easy_init();
        if (!s.curl)
            throw TSmtpError(QStringLiteral("Login"),
                             QStringLiteral("SMTP ERROR: Login:(RS:/RC:0/LED:sin memoria/LEC:0/EC1:0/EC2:0/EC30)"));
        CURL* c = s.curl;
        curl_easy_setopt(c, CURLOPT_URL, s.url.constData());
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, s.errors);
        // libcurl calls the debug function only in verbose mode; without it verb would stay empty
        // and most failures would be reported as "Login".
        curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, DebugCallback);
        curl_easy_setopt(c, CURLOPT_DEBUGDATA, &s);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadCallback);
        curl_easy_setopt(c, CURLOPT_READDATA, &s);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, DiscardCallback);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(s.server.connectTimeout));
        // Gives up when less than one byte a second moves during stallTimeout seconds. No limit is
        // set on the whole transfer, so a large message may take long as long as it advances.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(s.server.stallTimeout));
        if (!s.user.isEmpty() || !s.password.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_USERNAME, s.user.constData());
            curl_easy_setopt(c, CURLOPT_PASSWORD, s.password.constData());
            // libcurl alone would take PLAIN before LOGIN
            curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=CRAM-MD5;AUTH=LOGIN");
        }
        // CURLUSESSL_ALL makes the transfer fail when the server offers no STARTTLS, instead of
        // going on in clear.
        if (s.server.security == TSmtpSecurity::StartTls)
            curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        if (!s.caFile.isEmpty()) curl_easy_setopt(c, CURLOPT_CAINFO, s.caFile.constData());
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, s.server.verify ? 1L : 0L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, s.server.verify ? 2L : 0L);
    }
    if (message) {
        // Removes the NOOP that an earlier Login may have left on this handle.
        curl_easy_setopt(s.curl, CURLOPT_CUSTOMREQUEST, nullptr);
        curl_easy_setopt(s.curl, CURLOPT_MAIL_FROM, s.mailFrom.constData());
        curl_easy_setopt(s.curl, CURLOPT_MAIL_RCPT, s.rcpt);
        curl_easy_setopt(s.curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(s.curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(s.data.size()));
    } else {
        // logs in, says NOOP and keeps the connection
        curl_easy_setopt(s.curl, CURLOPT_MAIL_RCPT, nullptr);
        curl_easy_setopt(s.curl, CURLOPT_CUSTOMREQUEST, "NOOP");
        curl_easy_setopt(s.curl, CURLOPT_UPLOAD, 0L);
    }
    // What an earlier transfer noted must not be blamed for this one. If the connection itself
    // fails, verb stays empty and the step is "Login".
    s.verb.clear();
    s.reply.clear();
    s.inAuth = false;
    s.quitting = false;
    s.errors[0] = '\0';
    const CURLcode result = curl_easy_perform(s.curl);
    if (result == CURLE_OK) return;
    if (s.verb == "NOOP") return;  // logged in; what NOOP was answered does not matter
    TSmtpFailure f;
    const QByteArray& verb = s.verb;
    // A server that offers no STARTTLS fails while the last verb is still EHLO, so the result code
    // has to be tested as well.
    if (verb == "STARTTLS" || (result == CURLE_USE_SSL_FAILED && s.server.security == TSmtpSecurity::StartTls))
        f.step = QStringLiteral("StartTLS");
    else if (verb == "MAIL")
        f.step = QStringLiteral("MailFrom");
    else if (verb == "RCPT")
        f.step = QStringLiteral("MailTo");
    else if (verb == "DATA")
        f.step = QStringLiteral("MailData");
    else if (verb == "QUIT")
        f.step = QStringLiteral("Logout");
    else
        f.step = QStringLiteral("Login");
    f.reply = QString::fromUtf8(s.reply);
    f.code = s.reply.size() >= 3 ? s.reply.left(3).toInt() : 0;
    // Must be read before Close, which destroys the handle. Without a system error the text comes
    // from libcurl's buffer, or from its general message if that is empty.
    long osErrno = 0;
    curl_easy_getinfo(s.curl, CURLINFO_OS_ERRNO, &osErrno);
    f.socketErrno = static_cast<int>(osErrno);
    f.socketError = osErrno != 0 ? QString::fromLocal8Bit(std::strerror(static_cast<int>(osErrno)))
                                 : QString::fromUtf8(s.errors[0] ? s.errors : curl_easy_strerror(result));
    // nothing of the attempt stays open
    Close();
    throw TSmtpError(f.step, SmtpErrorText(f));
}

}  // namespace tarvelo
