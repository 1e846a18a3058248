#include "Collaboration/Presence/OnlineProtocol.h"

#include <QTimeZone>

namespace tarvelo {

namespace {

const char* const kLetters[] = {"O", "B", "I", "D", "H"};

struct TCommandName {
    ComandoOnline command;
    const char* text;
};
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
bool IsHeaderText(const QByteArray& line) {
    for (char ch : line) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t') || c >= 0x7F) return false;
    }
    return true;
}

QByteArray TrimBlanks(const QByteArray& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == ' ') ++from;
    while (to > from && text[to - 1] == ' ') --to;
    return text.mid(from, to - from);
}

// The next word up to a blank; `rest` keeps what follows, trimmed.
QByteArray NextWord(QByteArray& rest) {
    rest = TrimBlanks(rest);
    const qsizetype blank = rest.indexOf(' ');
    QByteArray word = blank < 0 ? rest : rest.left(blank);
    rest = blank < 0 ? QByteArray() : TrimBlanks(rest.mid(blank + 1));
    return word;
}

bool ReadDecimal(const QByteArray& text, qint64& value) {
    if (text.isEmpty() || text.size() > 19) return false;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i == text.size()) return false;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

}  // namespace

QString StatusLetter(EstadoOnline status) {
    const auto i = static_cast<int>(status);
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
    buffer_ = QByteArray();
    body_ = QByteArray();
    return status_;
}

TOnlineRequestReader::Status TOnlineRequestReader::TakeLine(QByteArray& line, bool& have) {
    have = false;
    // lines are taken from `taken_` on; the buffer is compacted once per piece fed
    const qsizetype end = buffer_.indexOf('\n', taken_);
    if (end < 0) {
        if (buffer_.size() - taken_ > limits_.lineBytes)
            return Fail(Status::Drop, QStringLiteral("línea de más de %1 bytes").arg(limits_.lineBytes));
        return Status::More;
    }
    qsizetype length = end - taken_;
    if (length > 0 && buffer_[end - 1] == '\r') --length;
    if (length > limits_.lineBytes)
        return Fail(Status::Drop, QStringLiteral("línea de más de %1 bytes").arg(limits_.lineBytes));
    line = QByteArray(buffer_.constData() + taken_, length);
    taken_ = end + 1;
    if (!IsHeaderText(line)) return Fail(Status::Drop, QStringLiteral("bytes de control o fuera de ASCII"));
    have = true;
    return Status::More;
}

TOnlineRequestReader::Status TOnlineRequestReader::Feed(const char* data, qsizetype size) {
    if (stage_ == Stage::Done) return status_;
    if (stage_ == Stage::Body) {
        // never hold more than the announced body and one byte to tell it was longer
        const qsizetype room = bodyLength_ + 1 - body_.size();
        body_.append(data, qMin(size, room));
    } else {
        buffer_.append(data, size);  // the caller feeds bounded pieces; lines are taken at once
    }
    const Status status = Advance();
    if (taken_ > 0 && !buffer_.isEmpty()) buffer_.remove(0, taken_);
    taken_ = 0;
    return status;
}

TOnlineRequestReader::Status TOnlineRequestReader::Advance() {
    QByteArray line;
    bool have = false;
    while (stage_ == Stage::RequestLine || stage_ == Stage::Headers) {
        if (TakeLine(line, have) != Status::More) return status_;
        if (!have) return Status::More;
        if (stage_ == Stage::RequestLine) {
            if (line.isEmpty()) return Fail(Status::Close, QStringLiteral("línea de pedido vacía"));
            QByteArray rest = line;
            method_ = NextWord(rest);
            uri_ = NextWord(rest);
            protocol_ = rest;
            if (method_.isEmpty() || uri_.isEmpty()) return Fail(Status::Close, QStringLiteral("pedido sin método o URI"));
            if (protocol_.isEmpty()) {
                // without a protocol no header and no body are read
                stage_ = Stage::Done;
                buffer_ = QByteArray();
                return status_ = Status::Ready;
            }
            if (!protocol_.startsWith("HTTP/")) return Fail(Status::Close, QStringLiteral("protocolo desconocido"));
            stage_ = Stage::Headers;
            continue;
        }
        if (line.isEmpty()) {
            stage_ = Stage::Body;
            break;
        }
        if (++headers_ > limits_.headerLines)
            return Fail(Status::Drop, QStringLiteral("más de %1 líneas de cabecera").arg(limits_.headerLines));
        if (line.size() >= 15 && qstrnicmp(line.constData(), "CONTENT-LENGTH:", 15) == 0) {
            // the value is what follows the line's first blank; none or not a number: no body
            const qsizetype blank = line.indexOf(' ');
            qint64 length = -1;
            if (blank < 0 || !ReadDecimal(line.mid(blank + 1), length)) {
                bodyLength_ = -1;
            } else if (length < 0) {
                return Fail(Status::Drop, QStringLiteral("longitud de cuerpo negativa"));
            } else if (length > limits_.bodyBytes) {
                return Fail(Status::Drop, QStringLiteral("cuerpo de más de %1 bytes").arg(limits_.bodyBytes));
            } else {
                bodyLength_ = length;
            }
        }
    }
    if (stage_ == Stage::Body) {
        if (bodyLength_ < 0) {
            stage_ = Stage::Done;
            buffer_ = QByteArray();
            return status_ = Status::Ready;
        }
        if (buffer_.size() > taken_) {
            body_ = buffer_.mid(taken_, bodyLength_ + 1);
            buffer_ = QByteArray();
            taken_ = 0;
        }
        if (body_.size() > bodyLength_) return Fail(Status::Drop, QStringLiteral("cuerpo más largo que el anunciado"));
        if (body_.size() < bodyLength_) return Status::More;
        if (body_.contains('\0')) return Fail(Status::Drop, QStringLiteral("byte nulo en el cuerpo"));
        stage_ = Stage::Done;
        return status_ = Status::Ready;
    }
    return status_;
}

// ---- lines

QStringList SplitBodyLines(const QByteArray& body) {
    QStringList lines;
    const QString text = QString::fromLatin1(body);
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) lines << text.mid(start);
    return lines;
}

QByteArray JoinBodyLines(const QStringList& lines) {
    QByteArray body;
    for (const QString& line : lines) {
        for (QChar c : line) body.append(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
        body.append("\r\n");
    }
    return body;
}

bool IsDottedIPv4(const QString& host) {
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4) return false;
    for (const QString& p : parts) {
        if (p.isEmpty() || p.size() > 3) return false;
        int v = 0;
        for (QChar c : p) {
            if (c < u'0' || c > u'9') return false;
            v = v * 10 + (c.unicode() - '0');
        }
        if (v > 255) return false;
    }
    return true;
}

bool IsValidPort(qint64 port) { return port >= 1 && port <= 65535; }

bool ReadOnlineInteger(const QString& text, int& value) {
    qint64 v = 0;
    if (text.size() > 12 || !ReadDecimal(text.toLatin1(), v) || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// ---- commands

TOnlineMessage DecodeMessage(const QStringList& lines) {
    TOnlineMessage m;
    auto noReply = [&m](const QString& reason) {
        m.reply = false;
        m.usable = false;
        m.reason = reason;
        return m;
    };
    auto unusable = [&m](const QString& reason) {
        m.usable = false;
        m.reason = reason;
        return m;
    };
    if (lines.isEmpty()) return noReply(QStringLiteral("pedido sin líneas"));
    m.command = CommandOf(lines[0]);
    const auto count = lines.size();
    switch (m.command) {
    case ComandoOnline::NewUser: {
        if (count < 6) return unusable(QStringLiteral("faltan líneas"));
        m.host = lines[1];
        if (!ReadOnlineInteger(lines[2].trimmed(), m.port)) return unusable(QStringLiteral("puerto no numérico"));
        m.uuid = lines[3].trimmed();
        m.name = lines[4].trimmed();
        m.letter = lines[5];
        if (!IsDottedIPv4(m.host)) return unusable(QStringLiteral("dirección no válida"));
        if (!IsValidPort(m.port)) return unusable(QStringLiteral("puerto fuera de rango"));
        if (m.uuid.isEmpty() || m.uuid.size() > kOnlineUuidLength) return unusable(QStringLiteral("clave de usuario no válida"));
        m.name = m.name.left(kOnlineNameLength);
        return m;
    }
    case ComandoOnline::SetOffline:
        if (count < 3) return noReply(QStringLiteral("faltan líneas"));
        if (!ReadOnlineInteger(lines[1].trimmed(), m.port)) return noReply(QStringLiteral("puerto no numérico"));
        m.host = lines[2];
        break;
    case ComandoOnline::SetStatus:
        if (count < 4) return noReply(QStringLiteral("faltan líneas"));
        m.host = lines[1];
        if (!ReadOnlineInteger(lines[2].trimmed(), m.port)) return noReply(QStringLiteral("puerto no numérico"));
        m.letter = lines[3];
        break;
    case ComandoOnline::ChatMessage:
        if (count < 4) return noReply(QStringLiteral("faltan líneas"));
        if (!ReadOnlineInteger(lines[1].trimmed(), m.number)) return noReply(QStringLiteral("número no válido"));
        m.uuid = lines[2].trimmed().left(kOnlineUuidLength);
        m.text = lines[3].left(kOnlineChatLength);
        return m;
    case ComandoOnline::AuthorizationRequest:
        if (count < 3) return noReply(QStringLiteral("faltan líneas"));
        m.text = lines[1] + lines[2];
        return m;
    case ComandoOnline::AuthorizationAnswer:
        if (count < 4) return noReply(QStringLiteral("faltan líneas"));
        m.text = (lines[1] + lines[2]).left(kOnlineAuthLength);
        m.answer = (lines[3] + u' ')[0];
        return m;
    case ComandoOnline::AuthorizationCancel:
        if (count < 3) return noReply(QStringLiteral("faltan líneas"));
        m.text = (lines[1] + lines[2]).left(kOnlineAuthLength);
        m.answer = u'C';
        return m;
    default:
        return m;
    }
    // SET OFFLINE and SETSTATUS name an endpoint
    if (!IsDottedIPv4(m.host)) return unusable(QStringLiteral("dirección no válida"));
    if (!IsValidPort(m.port)) return unusable(QStringLiteral("puerto fuera de rango"));
    return m;
}

QByteArray ReplyBody(const TOnlineMessage& message, const QByteArray& uri) {
    switch (message.command) {
    case ComandoOnline::AreYouThere:
        return QByteArrayLiteral("YES\r\n");
    case ComandoOnline::Update:
    case ComandoOnline::Other:
        return JoinBodyLines({QStringLiteral("<html>"), QStringLiteral("<head></head>"), QStringLiteral("<body>"),
                              QStringLiteral("Request Uri: ") + QString::fromLatin1(uri), QStringLiteral("<br>"),
                              QStringLiteral("Error del Servidor!"), QStringLiteral("</body>"),
                              QStringLiteral("</html>")});
    default:
        return QByteArray();
    }
}

QString Rfc822Date(const QDateTime& local) {
    static const char* const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = local.date();
    const QTime t = local.time();
    const int offset = local.offsetFromUtc() / 60;
    const int absolute = offset < 0 ? -offset : offset;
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
    const bool headers = !request.Protocol().isEmpty();
    if (request.Method() != "GET") {
        reply = WriteReply(504, headers, false, QByteArray(), now);
        return true;
    }
    message = DecodeMessage(SplitBodyLines(request.Body()));
    if (!message.reply) return false;
    reply = WriteReply(200, headers, true, ReplyBody(message, request.Uri()), now);
    return true;
}

QByteArray WriteRequest(const QString& host, int port, const QStringList& lines) {
    const QByteArray body = JoinBodyLines(lines);
    QByteArray request = "GET / HTTP/1.0\r\n";
    request += "Host: " + host.toLatin1() + ":" + QByteArray::number(port) + "\r\n";
    request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    return request + body;
}

// ---- reading a reply

bool TOnlineReplyReader::Feed(const char* data, qsizetype size) {
    if (overflowed_) return false;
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
        if (end < 0) end = all_.size();
        QByteArray line = all_.mid(pos, end - pos);
        if (line.endsWith('\r')) line.chop(1);
        pos = end + 1;
        if (line.isEmpty()) break;
        if (line.toUpper().startsWith("CONTENT-LENGTH:")) {
            qint64 v = -1;
            if (ReadDecimal(TrimBlanks(line.mid(15)), v) && v >= 0) length = v;
        }
    }
    if (pos >= all_.size()) return true;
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
    if (pos > line.size()) return true;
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
    return record.host + u';' + QString::number(record.port) + QStringLiteral(";\"") +
           record.uuid.leftJustified(kOnlineUuidLength, u' ', true) + QStringLiteral("\";\"") + record.name +
           QStringLiteral("\";") + record.letter;
}

}  // namespace tarvelo
