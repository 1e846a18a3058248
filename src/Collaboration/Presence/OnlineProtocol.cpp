/*
 * Turns the bytes of the presence and chat exchange into values and back, without touching a
 * socket. An incoming request is fed in pieces to TOnlineRequestReader, which moves from request
 * line to headers to body; once it is ready, AnswerRequest decodes the body into a TOnlineMessage
 * and builds the reply. On the sending side, WriteRequest builds the bytes, TOnlineReplyReader
 * gathers the answer, and ParseRecord splits a directory line into its fields. One command table
 * serves reading and writing, and text travels as one Latin-1 byte per character, so lengths in
 * bytes and in characters agree.
 */
#include "Collaboration/Presence/OnlineProtocol.h"

#include <QTimeZone>

namespace tarvelo {

namespace {

// Indexed by the EstadoOnline value in both directions, so the order must follow the enum; None
// (5) has no letter.
const char* const kLetters[] = {"O", "B", "I", "D", "H"};

struct TCommandName {
    ComandoOnline command;
    const char* text;
};
// Searched by text when reading and by command when writing. None and Other have no row, which is
// why CommandText gives an empty text for them.
const TCommandName kCommands[] = {
    {ComandoOnline::NewUser, "NEWUSER"},
    {ComandoOnline::Update, "UPDATE"},
    {ComandoOnline::SetStatus, "SETSTATUS"},
    {ComandoOnline::SetOffline, "SET OFFLINE"},
    {ComandoOnline::ChatMessage, "CHAT MESSAGE"},
    {ComandoOnline::AreYouThere, "ARE YOU THERE?"},
    {ComandoOnline::AuthorizationRequest, "AUTHORIZATION REQUEST"},
    {ComandoOnline::AuthorizationAnswer, "AUTHORIZATION ANSWER"},
    {ComandoOnline::AuthorizationCancel, "AUTHORIZATION CANCEL"},
};

// Request and header lines are plain ASCII text; anything else is not a request of ours.
bool IsHeaderText(QByteArrayView line) {
    for (char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        // Tab is the one control character let through. The CR of the line end is already cut off
        // when this runs, so a CR inside the line is refused.
        if ((c < 0x20 && c != '\t') || c >= 0x7F) return false;
    }
    return true;
}

// Cuts spaces only, unlike Trimmed below. The result still points into the same bytes, which lets
// TakeLine work out offsets from it.
QByteArrayView TrimBlanks(QByteArrayView text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == ' ') ++from;
    while (to > from && text[to - 1] == ' ') --to;
    return text.sliced(from, to - from);
}

// The next word up to a blank; `rest` keeps what follows, trimmed.
QByteArrayView NextWord(QByteArrayView& rest) {
    rest = TrimBlanks(rest);
    const qsizetype blank = rest.indexOf(' ');
    const QByteArrayView word = blank < 0 ? rest : rest.first(blank);
    // With "GET / HTTP/1.0" the first call returns "GET" and leaves "/ HTTP/1.0", the second
    // returns "/" and leaves "HTTP/1.0". An empty rest tells TakeLine that no protocol was given.
    rest = blank < 0 ? QByteArrayView() : TrimBlanks(rest.sliced(blank + 1));
    return word;
}

// Takes an optional sign and then digits alone: "+80" gives 80, while "8 0" and " 80" fail. On
// false `value` keeps what it had.
bool ReadDecimal(QByteArrayView text, qint64& value) {
    if (text.isEmpty() || text.size() > 19) return false;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    // A sign without digits is not a number.
    if (i == text.size()) return false;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

bool ReadInteger(QByteArrayView text, int& value) {
    qint64 v = 0;
    // Twelve characters always fit a qint64, so the 32-bit range can be tested after the
    // conversion: "2147483648" is read as a number and then refused.
    if (text.size() > 12 || !ReadDecimal(text, v) || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// What QString::trimmed takes for blanks among Latin-1 characters.
bool IsLatin1Space(char ch) {
    // Where char is signed, bytes such as 0xA0 are negative and would not match the constants
    // below without this cast.
    const auto c = static_cast<unsigned char>(ch);
    return c == ' ' || (c >= '\t' && c <= '\r') || c == 0x85 || c == 0xA0;
}

// Works on the bytes before they become text, so a trimmed field is converted once, at its final
// length.
QByteArrayView Trimmed(QByteArrayView text) {
    qsizetype from = 0, to = text.size();
    while (from < to && IsLatin1Space(text[from])) ++from;
    while (to > from && IsLatin1Space(text[to - 1])) --to;
    return text.sliced(from, to - from);
}

QByteArrayView Cut(QByteArrayView text, qsizetype length) { return text.size() > length ? text.first(length) : text; }

QString Latin1(QByteArrayView text) { return QString::fromLatin1(text); }

// Joins two lines in one allocation; the text starts uninitialized and both loops together fill it
// exactly.
QString Latin1(QByteArrayView first, QByteArrayView second) {
    QString text(first.size() + second.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : first) *out++ = QChar::fromLatin1(c);
    for (char c : second) *out++ = QChar::fromLatin1(c);
    return text;
}

ComandoOnline CommandOfBytes(QByteArrayView line) {
    for (const auto& c : kCommands)
        if (line == QByteArrayView(c.text)) return c.command;
    return ComandoOnline::Other;
}

// The first lines of a body, where they lie; the rest is never looked at.
struct TBodyLines {
    static constexpr int kMost = 6;  // no command reads more
    QByteArrayView line[kMost];
    int count = 0;
};

// Finds up to six lines as views into `body`, so the body must outlive the result. "A\r\nB" gives
// "A" and "B", "A\r\n" gives just "A", and a lone "\n" gives one empty line.
TBodyLines FirstLines(QByteArrayView body) {
    TBodyLines lines;
    const char* const data = body.data();
    const qsizetype n = body.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n && lines.count < TBodyLines::kMost; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n') continue;
        lines.line[lines.count++] = body.sliced(start, i - start);
        // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // The last line may lack a line end. With the table already full the remaining bytes are left
    // out.
    if (lines.count < TBodyLines::kMost && start < n) lines.line[lines.count++] = body.sliced(start);
    return lines;
}

}  // namespace

QString StatusLetter(EstadoOnline status) {
    const auto i = static_cast<int>(status);
    // None is 5 and falls outside the table, so it becomes an empty text.
    return i < 5 ? QString::fromLatin1(kLetters[i]) : QString();
}

EstadoOnline StatusFromLetter(const QString& letter) {
    for (int i = 0; i < 5; ++i)
        if (letter == QLatin1String(kLetters[i])) return static_cast<EstadoOnline>(i);
    return EstadoOnline::None;
}

ComandoOnline CommandOf(const QString& line) {
    for (const auto& c : kCommands)
        if (line == QLatin1String(c.text)) return c.command;
    return ComandoOnline::Other;
}

QString CommandText(ComandoOnline command) {
    for (const auto& c : kCommands)
        if (c.command == command) return QString::fromLatin1(c.text);
    return QString();
}

// ---- reading a request

TOnlineRequestReader::Status TOnlineRequestReader::Fail(Status status, const QString& reason) {
    status_ = status;
    reason_ = reason;
    stage_ = Stage::Done;
    // Assigning fresh arrays gives the memory back, which resize(0) would keep; BytesHeld counts
    // capacity.
    line_ = QByteArray();
    requestLine_ = QByteArray();
    // The spans are offsets into requestLine_, which is empty now; left as they were, Method() and
    // its companions would slice past its end.
    method_ = uri_ = protocol_ = TSpan();
    body_ = QByteArray();
    return status_;
}

// Ends a request that was read whole. The request line and body stay for the accessors; the buffer
// for cut lines is no longer needed.
TOnlineRequestReader::Status TOnlineRequestReader::Finish() {
    stage_ = Stage::Done;
    line_ = QByteArray();
    return status_ = Status::Ready;
}

TOnlineRequestReader::Status TOnlineRequestReader::Feed(const char* data, qsizetype size) {
    // Done is final: bytes that come after the verdict are ignored and the same status is returned
    // again.
    if (stage_ == Stage::Done) return status_;
    if (stage_ == Stage::Body) return TakeBody(data, size);
    const QByteArrayView piece(data, size);
    qsizetype pos = 0;
    // One piece may hold several lines, or the whole request, so lines are taken until the stage
    // changes or the piece runs out.
    while (stage_ == Stage::RequestLine || stage_ == Stage::Headers) {
        const qsizetype end = piece.indexOf('\n', pos);
        if (end < 0) {
            // a line cut here waits for the next piece, never past its cap (and the CR of
            // its end, whose LF may come in the next piece)
            if (line_.size() + (size - pos) > limits_.lineBytes + 1)
                return Fail(Status::Drop, QStringLiteral("línea de más de %1 bytes").arg(limits_.lineBytes));
            line_.append(data + pos, size - pos);
            return status_;
        }
        QByteArrayView line = piece.sliced(pos, end - pos);
        // A line that lies whole in this piece is read in place. One begun in an earlier piece is
        // completed in line_, and the view then points there.
        if (!line_.isEmpty()) {
            line_.append(line.data(), line.size());
            line = line_;
        }
        pos = end + 1;
        if (line.endsWith('\r')) line.chop(1);
        // Tested here as well because a line that arrives whole never passes the cap for cut lines
        // above. The CR is already gone, so the cap counts text alone.
        if (line.size() > limits_.lineBytes)
            return Fail(Status::Drop, QStringLiteral("línea de más de %1 bytes").arg(limits_.lineBytes));
        if (!IsHeaderText(line)) return Fail(Status::Drop, QStringLiteral("bytes de control o fuera de ASCII"));
        const Status status = TakeLine(line);
        // Emptied only after TakeLine, since `line` may point into this buffer; resize keeps the
        // capacity for the next cut line.
        line_.resize(0);
        if (status != Status::More) return status;
    }
    // Bytes behind the blank line already belong to the body. The call is made even when none are
    // left, so a request without a body ends here instead of waiting for another piece.
    if (stage_ == Stage::Body) return TakeBody(data + pos, size - pos);
    return status_;
}

// Takes one line without its line end, as request line or as header according to the stage, and
// moves the stage on. More means that reading goes on.
TOnlineRequestReader::Status TOnlineRequestReader::TakeLine(QByteArrayView line) {
    if (stage_ == Stage::RequestLine) {
        if (line.isEmpty()) return Fail(Status::Close, QStringLiteral("línea de pedido vacía"));
        QByteArrayView rest = line;
        const QByteArrayView method = NextWord(rest);
        const QByteArrayView uri = NextWord(rest);
        if (method.isEmpty() || uri.isEmpty()) return Fail(Status::Close, QStringLiteral("pedido sin método o URI"));
        // What follows the URI must be a protocol: "GET /a b HTTP/1.0" leaves "b HTTP/1.0" and is
        // closed.
        if (!rest.isEmpty() && !rest.startsWith("HTTP/"))
            return Fail(Status::Close, QStringLiteral("protocolo desconocido"));
        requestLine_ = line.toByteArray();
        // Offsets are kept instead of views because `line` may lie in the caller's piece, while
        // requestLine_ is a copy. For "GET / HTTP/1.0" they are 0 and 3 for the method, 4 and 1
        // for the URI, 6 and 8 for the protocol.
        method_ = {method.data() - line.data(), method.size()};
        uri_ = {uri.data() - line.data(), uri.size()};
        if (!rest.isEmpty()) protocol_ = {rest.data() - line.data(), rest.size()};
        // without a protocol no header and no body are read
        if (rest.isEmpty()) return Finish();
        stage_ = Stage::Headers;
        return Status::More;
    }
    // The blank line ends the headers and does not count towards their limit.
    if (line.isEmpty()) {
        stage_ = Stage::Body;
        line_ = QByteArray();
        return Status::More;
    }
    // With a limit of 32 the 33rd header line drops the request.
    if (++headers_ > limits_.headerLines)
        return Fail(Status::Drop, QStringLiteral("más de %1 líneas de cabecera").arg(limits_.headerLines));
    // The size is tested first because a view has no closing null; the name matches in any mix of
    // upper and lower case.
    if (line.size() >= 15 && qstrnicmp(line.data(), "CONTENT-LENGTH:", 15) == 0) {
        // the value is what follows the line's first blank; none or not a number: no body
        const qsizetype blank = line.indexOf(' ');
        qint64 length = -1;
        if (blank < 0 || !ReadDecimal(line.sliced(blank + 1), length)) {
            // A later length line replaces an earlier one, so an unreadable value also cancels a
            // length read before.
            bodyLength_ = -1;
        } else if (length < 0) {
            return Fail(Status::Drop, QStringLiteral("longitud de cuerpo negativa"));
        } else if (length > limits_.bodyBytes) {
            return Fail(Status::Drop, QStringLiteral("cuerpo de más de %1 bytes").arg(limits_.bodyBytes));
        } else {
            bodyLength_ = length;
        }
    }
    return Status::More;
}

TOnlineRequestReader::Status TOnlineRequestReader::TakeBody(const char* data, qsizetype size) {
    // Without a length the request is complete at the blank line, and bytes behind it are not
    // looked at.
    if (bodyLength_ < 0) return Finish();
    // never hold more than the announced body and one byte to tell it was longer
    const qsizetype room = bodyLength_ + 1 - body_.size();
    if (size > 0) {
        // Reserved once for the whole body; the header check has already held the length to
        // bodyBytes.
        if (body_.isEmpty()) body_.reserve(bodyLength_ + 1);
        // With 5 bytes announced and 3 held, room is 3: a piece of 10 adds 3, the body reaches 6
        // and the next test drops the request.
        body_.append(data, qMin(size, room));
    }
    if (body_.size() > bodyLength_) return Fail(Status::Drop, QStringLiteral("cuerpo más largo que el anunciado"));
    if (body_.size() < bodyLength_) return Status::More;
    // Tested once the body is complete, so the bytes are scanned a single time.
    if (body_.contains('\0')) return Fail(Status::Drop, QStringLiteral("byte nulo en el cuerpo"));
    return Finish();
}

// ---- lines

QStringList SplitBodyLines(const QByteArray& body) {
    // Splits by the same rules as FirstLines, but goes through the whole body and copies each line
    // into text.
    QStringList lines;
    const char* const data = body.constData();
    const qsizetype n = body.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n') continue;
        lines << QString::fromLatin1(data + start, i - start);
        if (c == '\r' && i + 1 < n && data[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines << QString::fromLatin1(data + start, n - start);
    return lines;
}

QByteArray JoinBodyLines(const QStringList& lines) {
    QByteArray body;
    for (const QString& line : lines) {
        // One byte per character: "ñ" becomes 0xF1, while "€" lies outside Latin-1 and becomes
        // "?".
        for (QChar c : line) body.append(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
        body.append("\r\n");
    }
    return body;
}

bool IsDottedIPv4(const QString& host) {
    int parts = 0, digits = 0, value = 0;
    for (QChar c : host) {
        if (c == u'.') {
            // `parts` counts dots. "10..7.1" fails on the empty part and a fourth dot fails on the
            // count.
            if (digits == 0 || ++parts > 3) return false;
            digits = value = 0;
            continue;
        }
        if (c < u'0' || c > u'9' || ++digits > 3) return false;
        value = value * 10 + (c.unicode() - '0');
        if (value > 255) return false;
    }
    // Three dots and a digit after the last one: "10.0.0" and "10.0.0." both fail here.
    return parts == 3 && digits > 0;
}

bool IsValidPort(qint64 port) { return port >= 1 && port <= 65535; }

bool ReadOnlineInteger(const QString& text, int& value) {
    // The length is tested first so that a long text is not converted just to be refused.
    return text.size() <= 12 && ReadInteger(text.toLatin1(), value);
}

// ---- commands

TOnlineMessage DecodeBody(QByteArrayView body) {
    TOnlineMessage m;
    // Used where too little can be read to act on: the connection ends unanswered.
    auto noReply = [&m](const QString& reason) {
        m.reply = false;
        m.usable = false;
        m.reason = reason;
        return m;
    };
    // Used where the fields were read but are not acceptable, and for the whole of NEWUSER: a
    // reply still goes.
    auto unusable = [&m](const QString& reason) {
        m.usable = false;
        m.reason = reason;
        return m;
    };
    const TBodyLines body_lines = FirstLines(body);
    const QByteArrayView* const lines = body_lines.line;
    const int count = body_lines.count;
    if (count == 0) return noReply(QStringLiteral("pedido sin líneas"));
    m.command = CommandOfBytes(lines[0]);
    // SET OFFLINE and SETSTATUS break out to the shared endpoint check below the switch; the other
    // cases return on their own.
    switch (m.command) {
        case ComandoOnline::NewUser: {
            // Each refusal in this case keeps the reply, so the sender gets an empty 200 while
            // nothing is added to the list.
            if (count < 6) return unusable(QStringLiteral("faltan líneas"));
            m.host = Latin1(lines[1]);
            if (!ReadInteger(Trimmed(lines[2]), m.port)) return unusable(QStringLiteral("puerto no numérico"));
            m.uuid = Latin1(Trimmed(lines[3]));
            m.name = Latin1(Trimmed(lines[4]));
            m.letter = Latin1(lines[5]);
            if (!IsDottedIPv4(m.host)) return unusable(QStringLiteral("dirección no válida"));
            if (!IsValidPort(m.port)) return unusable(QStringLiteral("puerto fuera de rango"));
            if (m.uuid.isEmpty() || m.uuid.size() > kOnlineUuidLength)
                return unusable(QStringLiteral("clave de usuario no válida"));
            // A long name is shortened, whereas a key over 22 characters is refused above: a cut
            // key would stand for a different user.
            m.name.truncate(kOnlineNameLength);
            return m;
        }
        case ComandoOnline::SetOffline:
            if (count < 3) return noReply(QStringLiteral("faltan líneas"));
            // The port comes before the address here, the reverse of SETSTATUS.
            if (!ReadInteger(Trimmed(lines[1]), m.port)) return noReply(QStringLiteral("puerto no numérico"));
            m.host = Latin1(lines[2]);
            break;
        case ComandoOnline::SetStatus:
            if (count < 4) return noReply(QStringLiteral("faltan líneas"));
            m.host = Latin1(lines[1]);
            if (!ReadInteger(Trimmed(lines[2]), m.port)) return noReply(QStringLiteral("puerto no numérico"));
            m.letter = Latin1(lines[3]);
            break;
        case ComandoOnline::ChatMessage:
            if (count < 4) return noReply(QStringLiteral("faltan líneas"));
            if (!ReadInteger(Trimmed(lines[1]), m.number)) return noReply(QStringLiteral("número no válido"));
            m.uuid = Latin1(Cut(Trimmed(lines[2]), kOnlineUuidLength));
            // The chat text is cut but not trimmed, so its leading blanks survive.
            m.text = Latin1(Cut(lines[3], kOnlineChatLength));
            return m;
        case ComandoOnline::AuthorizationRequest:
            if (count < 3) return noReply(QStringLiteral("faltan líneas"));
            m.text = Latin1(lines[1], lines[2]);
            return m;
        case ComandoOnline::AuthorizationAnswer:
            if (count < 4) return noReply(QStringLiteral("faltan líneas"));
            m.text = Latin1(lines[1], lines[2]).left(kOnlineAuthLength);
            // Only the first character counts; an empty line is taken as a blank answer.
            m.answer = lines[3].isEmpty() ? QChar(u' ') : QChar::fromLatin1(lines[3][0]);
            return m;
        case ComandoOnline::AuthorizationCancel:
            if (count < 3) return noReply(QStringLiteral("faltan líneas"));
            m.text = Latin1(lines[1], lines[2]).left(kOnlineAuthLength);
            // A cancellation carries no answer line, so its answer is set here.
            m.answer = u'C';
            return m;
        // These commands have no fields. An unknown first line also ends here, still usable, and
        // is answered with the page ReplyBody builds.
        default: return m;
    }
    // SET OFFLINE and SETSTATUS name an endpoint
    if (!IsDottedIPv4(m.host)) return unusable(QStringLiteral("dirección no válida"));
    if (!IsValidPort(m.port)) return unusable(QStringLiteral("puerto fuera de rango"));
    return m;
}

// Goes back through bytes so that both ways of decoding follow the same rules.
TOnlineMessage DecodeMessage(const QStringList& lines) { return DecodeBody(JoinBodyLines(lines)); }

QByteArray ReplyBody(const TOnlineMessage& message, QByteArrayView uri) {
    switch (message.command) {
        case ComandoOnline::AreYouThere: return QByteArrayLiteral("YES\r\n");
        // The user list is asked of the directory; a peer answers UPDATE like a command it does
        // not know.
        case ComandoOnline::Update:
        case ComandoOnline::Other:
            return JoinBodyLines({QStringLiteral("<html>"), QStringLiteral("<head></head>"), QStringLiteral("<body>"),
                                  QStringLiteral("Request Uri: ") + QString::fromLatin1(uri), QStringLiteral("<br>"),
                                  QStringLiteral("Error del Servidor!"), QStringLiteral("</body>"),
                                  QStringLiteral("</html>")});
        default: return QByteArray();
    }
}

QString Rfc822Date(const QDateTime& local) {
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = local.date();
    const QTime t = local.time();
    // Minutes from UTC. The sign is split off so that -210 is written as "-0330", from 210 / 60
    // and 210 % 60.
    const int offset = local.offsetFromUtc() / 60;
    const int absolute = offset < 0 ? -offset : offset;
    // Needs a valid date: dayOfWeek() runs from 1 for Monday to 7, and the tables start at 0.
    return QStringLiteral("%1, %2 %3 %4 %5:%6:%7 %8%9%10")
        .arg(QLatin1String(days[d.dayOfWeek() - 1]))
        .arg(d.day())
        .arg(QLatin1String(months[d.month() - 1]))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(absolute / 60, 2, 10, QLatin1Char('0'))
        .arg(absolute % 60, 2, 10, QLatin1Char('0'));
}

QByteArray WriteReply(int status, bool headers, bool get, const QByteArray& body, const QDateTime& now) {
    QByteArray reply = "HTTP/1.0 " + QByteArray::number(status) + "\r\n";
    // Without headers the blank line is left out too, and the body follows the status line
    // directly.
    if (headers) {
        if (get) reply += "Content-type: Text/Html\r\n";
        reply += "Content-length: " + QByteArray::number(body.size()) + "\r\n";
        reply += "Connection: close\r\n";
        reply += "Date: " + Rfc822Date(now).toLatin1() + "\r\n";
        reply += "Server: Brisol OnLine HTTP server\r\n\r\n";
    }
    return reply + body;
}

bool AnswerRequest(const TOnlineRequestReader& request, const QDateTime& now, TOnlineMessage& message,
                   QByteArray& reply) {
    message = TOnlineMessage();
    // A request line without a protocol is read without a body, so a GET of that kind holds no
    // command and ends unanswered below; of the replies, just the 504 can go out without headers.
    const bool headers = !request.Protocol().isEmpty();
    if (request.Method() != "GET") {
        reply = WriteReply(504, headers, false, QByteArray(), now);
        return true;
    }
    message = DecodeBody(request.Body());
    if (!message.reply) return false;
    reply = WriteReply(200, headers, true, ReplyBody(message, request.Uri()), now);
    return true;
}

QByteArray WriteRequest(const QString& host, int port, const QStringList& lines) {
    const QByteArray body = JoinBodyLines(lines);
    QByteArray request = "GET / HTTP/1.0\r\n";
    request += "Host: " + host.toLatin1() + ":" + QByteArray::number(port) + "\r\n";
    // The length is that of the joined bytes. TOnlineRequestReader waits while fewer have come and
    // drops the request when there are more.
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    return request + body;
}

// ---- reading a reply

bool TOnlineReplyReader::Feed(const char* data, qsizetype size) {
    if (overflowed_) return false;
    // Tested before appending, so the buffer never passes the cap; a reply of exactly `cap` bytes
    // is accepted.
    if (all_.size() + size > cap_) {
        overflowed_ = true;
        all_ = QByteArray();
        return false;
    }
    all_.append(data, size);
    return true;
}

bool TOnlineReplyReader::Body(QByteArray& body) const {
    body.clear();
    if (overflowed_ || !all_.startsWith("HTTP/")) return false;
    qsizetype pos = all_.indexOf('\n');
    if (pos < 0) return true;  // a status line alone
    ++pos;
    qint64 length = -1;
    // header lines up to the first empty one
    while (pos < all_.size()) {
        qsizetype end = all_.indexOf('\n', pos);
        // The last header line may have been cut off by the end of the reply.
        if (end < 0) end = all_.size();
        QByteArray line = all_.mid(pos, end - pos);
        if (line.endsWith('\r')) line.chop(1);
        // May step past the end when that line had no LF, which the test after the loop allows
        // for.
        pos = end + 1;
        if (line.isEmpty()) break;
        if (line.toUpper().startsWith("CONTENT-LENGTH:")) {
            qint64 v = -1;
            // An unreadable or negative length is ignored, and the body then runs to the end of
            // what came.
            if (ReadDecimal(TrimBlanks(line.mid(15)), v) && v >= 0) length = v;
        }
    }
    if (pos >= all_.size()) return true;
    // mid stops at the end of the data: with 10 announced and 4 received the body has 4 bytes.
    body = length >= 0 ? all_.mid(pos, length) : all_.mid(pos);
    return true;
}

// ---- directory records

bool ParseRecord(const QString& line, TOnlineRecord& record) {
    record = TOnlineRecord();
    const qsizetype first = line.indexOf(u';');
    record.host = first < 0 ? line : line.left(first);
    if (first < 0) return false;  // no port
    qsizetype second = line.indexOf(u';', first + 1);
    if (second < 0) second = line.size();
    if (!ReadOnlineInteger(line.mid(first + 1, second - first - 1), record.port)) return false;
    qsizetype pos = second + 2;  // ';' and the opening quote
    record.uuid = line.mid(pos, kOnlineUuidLength).trimmed();
    pos += kOnlineUuidLength + 3;  // quote, ';', quote
    // A record that ends early is still accepted, with the name and letter left empty.
    if (pos > line.size()) return true;
    // The name has no fixed length and runs to the first quote followed by a semicolon.
    const qsizetype close = line.indexOf(QLatin1String("\";"), pos);
    if (close < 0) {
        record.name = line.mid(pos);
        return true;
    }
    record.name = line.mid(pos, close - pos);
    record.letter = line.mid(close + 2);
    return true;
}

QString WriteRecord(const TOnlineRecord& record) {
    // The key is padded or cut to exactly 22 characters, since ParseRecord finds the name by
    // counting from it.
    return record.host + u';' + QString::number(record.port) + QStringLiteral(";\"") +
           record.uuid.leftJustified(kOnlineUuidLength, u' ', true) + QStringLiteral("\";\"") + record.name +
           QStringLiteral("\";") + record.letter;
}

}  // namespace tarvelo
