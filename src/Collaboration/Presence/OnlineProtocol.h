#pragma once
// The presence and chat protocol between running copies and the directory: one HTTP/1.0
// GET per exchange whose body is a list of single-byte text lines. Bytes in, values out:
// no sockets here, so the service, the tests, the fuzzer and the bench share it.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tarvelo {

// Presence status; a user's status is the lowest over the user's running copies.
enum class EstadoOnline : quint8 { Online = 0, Busy = 1, LetterI = 2, Disconnected = 3, LetterH = 4, None = 5 };

QString StatusLetter(EstadoOnline status);             // "O", "B", "I", "D", "H"; empty for None
EstadoOnline StatusFromLetter(const QString& letter);  // any other text is None

enum class ComandoOnline {
    None,  // no body line
    NewUser,
    Update,
    SetStatus,
    SetOffline,
    ChatMessage,
    AreYouThere,
    AuthorizationRequest,
    AuthorizationAnswer,
    AuthorizationCancel,
    Other,
};
ComandoOnline CommandOf(const QString& line);  // whole and case-sensitive
QString CommandText(ComandoOnline command);    // the first body line; empty for None and Other

// What one incoming request may hold; past a cap the request is dropped.
struct TOnlineLimits {
    int lineBytes = 1024;  // request line and each header line
    int headerLines = 32;
    int bodyBytes = 8 * 1024;
};

inline constexpr int kOnlineUuidLength = 22;   // a user's key
inline constexpr int kOnlineNameLength = 50;   // a user's name as stored
inline constexpr int kOnlineChatLength = 150;  // a chat text
inline constexpr int kOnlineAuthLength = 23;   // an authorization text

// Reads one request as it arrives, in pieces of any size. Lines are read where they lie in
// each piece; only a line cut between pieces, the request line and the body are kept.
class TOnlineRequestReader {
public:
    enum class Status {
        More,   // waiting for bytes
        Ready,  // a whole request is read
        Close,  // closed without a reply, as a malformed request is
        Drop,   // past a cap or with bytes no request holds: closed and logged
    };
    explicit TOnlineRequestReader(TOnlineLimits limits = {}) : limits_(limits) {}

    Status Feed(const char* data, qsizetype size);
    Status Feed(const QByteArray& bytes) { return Feed(bytes.constData(), bytes.size()); }
    Status State() const { return status_; }
    QString Reason() const { return reason_; }  // why a request was dropped (no raw bytes)
    qsizetype BytesHeld() const { return line_.capacity() + requestLine_.capacity() + body_.capacity(); }

    // Once ready (views valid while the reader lives and is fed nothing more):
    QByteArrayView Method() const { return Part(method_); }
    QByteArrayView Uri() const { return Part(uri_); }
    QByteArrayView Protocol() const { return Part(protocol_); }  // empty when the request line had none
    QByteArray Body() const { return body_; }

private:
    struct TSpan {
        qsizetype from = 0, size = 0;
    };
    QByteArrayView Part(TSpan span) const { return QByteArrayView(requestLine_).sliced(span.from, span.size); }
    Status Fail(Status status, const QString& reason);
    Status Finish();
    Status TakeLine(QByteArrayView line);
    Status TakeBody(const char* data, qsizetype size);

    enum class Stage { RequestLine, Headers, Body, Done };
    TOnlineLimits limits_;
    Stage stage_ = Stage::RequestLine;
    Status status_ = Status::More;
    QString reason_;
    QByteArray line_;  // a line cut between two pieces
    QByteArray requestLine_;
    TSpan method_, uri_, protocol_;
    QByteArray body_;
    qint64 bodyLength_ = -1;
    int headers_ = 0;
};

// A body split into lines at CR LF, a lone CR and a lone LF, as Latin-1 text; a final line
// end adds no empty line.
QStringList SplitBodyLines(const QByteArray& body);
// Lines as a body: each as Latin-1 (a character outside it as "?") followed by CR LF.
QByteArray JoinBodyLines(const QStringList& lines);

// Checks on peer text: no name is ever looked up.
bool IsDottedIPv4(const QString& host);
bool IsValidPort(qint64 port);
// A decimal integer (32 bits) as the protocol writes numbers; false for anything else.
bool ReadOnlineInteger(const QString& text, int& value);

// One request's command with its fields, as a peer serves it.
struct TOnlineMessage {
    ComandoOnline command = ComandoOnline::None;
    bool reply = true;   // false: the request ends without a reply
    bool usable = true;  // false: nothing is changed (a reply may still go)
    QString reason;      // why it is not usable or gets no reply
    QString host;
    int port = 0;
    QString uuid;    // trimmed; a chat's sender cut to 22
    QString name;    // trimmed
    QString letter;  // status letter as sent
    int number = 0;  // a chat's connection number
    QString text;    // chat text cut to 150; authorization text (request: whole; others cut to 23)
    QChar answer;    // authorization answer
};
// The body as it came: its first lines are read in place and only the kept fields become text.
TOnlineMessage DecodeBody(QByteArrayView body);
// The same for lines already split (each taken as Latin-1, as they travel).
TOnlineMessage DecodeMessage(const QStringList& lines);

// What a peer answers: the status line, the header lines when the request line had a
// protocol, the body. `now` is the local time written in the "Date: " line.
QByteArray ReplyBody(const TOnlineMessage& message, QByteArrayView uri);
QByteArray WriteReply(int status, bool headers, bool get, const QByteArray& body, const QDateTime& now);
QString Rfc822Date(const QDateTime& local);  // "Wed, 5 Mar 2025 10:00:00 -0300", English names

// A peer's answer to a request read whole: false when it ends without a reply. Any method
// but "GET" gets 504 and an empty body, with `message` left without a command.
bool AnswerRequest(const TOnlineRequestReader& request, const QDateTime& now, TOnlineMessage& message,
                   QByteArray& reply);

// What the system sends: "GET / HTTP/1.0", "Host: ", "Content-Length: ", a blank line, the body.
QByteArray WriteRequest(const QString& host, int port, const QStringList& lines);

// Reads a reply as it arrives, up to `cap` bytes in all; the body ends where the peer closes
// (or at its Content-length). False from Feed once the reply passes the cap.
class TOnlineReplyReader {
public:
    explicit TOnlineReplyReader(qsizetype cap) : cap_(cap) {}
    bool Feed(const char* data, qsizetype size);
    bool Feed(const QByteArray& bytes) { return Feed(bytes.constData(), bytes.size()); }
    bool Overflowed() const { return overflowed_; }
    // The body after the status line and the header lines; false when no status line came.
    bool Body(QByteArray& body) const;

private:
    qsizetype cap_;
    QByteArray all_;
    bool overflowed_ = false;
};

// One user record of a directory reply: host;port;"UUID";"name";letter, read by position.
struct TOnlineRecord {
    QString host;
    int port = 0;
    QString uuid;
    QString name;
    QString letter;
};
// False when the port is not a number: the record and the rest of the reply are unreadable.
bool ParseRecord(const QString& line, TOnlineRecord& record);
QString WriteRecord(const TOnlineRecord& record);  // the directory's side, for stand-ins

}  // namespace tarvelo
