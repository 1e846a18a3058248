/*
 * Turns a mail message into the bytes to send, with CRLF line ends throughout. WriteMimeMessage
 * writes the headers first, then the text as quoted-printable UTF-8, either alone or as the first
 * part of a multipart message whose other parts are the files in base64. Texts beyond printable
 * ASCII take a different encoding by place: encoded words in headers, percent-coded parameters for
 * file names, quoted-printable in the body. The functions keep no state between calls, and the
 * result is built whole in memory.
 */
#include "Platform/Mail/MimeMessage.h"

#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>

namespace tarvelo {

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// True for an empty text; false for tabs and line breaks too, so a header text or file name
// holding one is encoded and cannot start a new header line.
bool IsPrintableAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

QString RandomHex(int bytes) {
    QString text;
    for (int i = 0; i < bytes; ++i)
        text += QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(256), 2, 16, QChar('0'));
    return text;
}

// Expects printable ASCII: the cast keeps only the low byte of each character. A quote or
// backslash gets a backslash before it, so a"b becomes "a\"b".
QByteArray Quoted(const QString& text) {
    QByteArray out = "\"";
    for (QChar c : text) {
        if (c == QChar('"') || c == QChar('\\')) out += '\\';
        out += static_cast<char>(c.unicode());
    }
    return out + '"';
}

// RFC 2231: charset, no language, every byte outside attr-char as %XX.
QByteArray ExtendedValue(const QString& text) {
    // The apostrophe, '*' and '%' are left out because they have a meaning of their own in this
    // syntax.
    static const QByteArray kAttrChars = QByteArrayLiteral("!#$&+-.^_`|~");
    QByteArray out = "UTF-8''";
    for (char ch : text.toUtf8()) {
        // Where char is signed, a byte such as 0xC3 would be negative and give a wrong number;
        // unsigned, it becomes %C3.
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || kAttrChars.contains(ch))
            out += ch;
        else
            out += '%' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
    }
    return out;
}

// `name="value"`, or `name*=UTF-8''...` beyond printable ASCII.
QByteArray Parameter(const char* name, const QString& value) {
    if (IsPrintableAscii(value)) return QByteArray(name) + '=' + Quoted(value);
    return QByteArray(name) + "*=" + ExtendedValue(value);
}

// Base64 in lines of 76 characters.
QByteArray Base64Lines(const QByteArray& content) {
    const QByteArray encoded = content.toBase64();
    QByteArray out;
    // Two more bytes per full line and two for a last short one: 100 bytes of content give 136
    // characters, in lines of 76 and 60, and 140 bytes with the line ends.
    out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < encoded.size(); i += 76) out += encoded.mid(i, 76) + kCrLf;
    return out;
}

QByteArray DateText(const QDateTime& date) {
    // In minutes, with the sign written apart from the digits: -12600 seconds give -210, then 210
    // / 60 and 210 % 60, so "-0330".
    const int offset = date.offsetFromUtc() / 60;
    const int a = std::abs(offset);
    // The C locale keeps day and month names in English, as mail dates require, whatever the
    // user's language.
    return QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() + ' ' +
           (offset < 0 ? '-' : '+') + QByteArray::number(a / 60).rightJustified(2, '0') +
           QByteArray::number(a % 60).rightJustified(2, '0');
}

QByteArray AddressList(const QList<TMailAddress>& list) {
    QByteArray out;
    for (const TMailAddress& a : list) {
        // The space after the line break marks the next line as a continuation of the same header.
        if (!out.isEmpty()) out += ",\r\n ";
        out += EncodeAddress(a);
    }
    return out;
}

// The type of the text without parameters of its own: the text always goes as UTF-8.
QByteArray TextContentType(const QString& contentType) {
    // A charset given by the caller is dropped, since it could contradict the bytes: "text/html;
    // charset=iso-8859-1" ends as "text/html; charset=UTF-8".
    QString type = contentType.section(QChar(';'), 0, 0).trimmed();
    if (type.isEmpty()) type = QStringLiteral("text/plain");
    return type.toLatin1() + "; charset=UTF-8";
}

// The text with one line end after its last line.
QByteArray TextBody(const QString& text) {
    QByteArray body = EncodeQuotedPrintable(text);
    if (!body.endsWith(kCrLf)) body += kCrLf;
    return body;
}

QByteArray TextPartHeaders(const TMailMessage& m) {
    return "Content-Type: " + TextContentType(m.contentType) + kCrLf + "Content-Transfer-Encoding: quoted-printable" +
           kCrLf;
}

}  // namespace

QByteArray EncodeHeaderText(const QString& text) {
    if (IsPrintableAscii(text)) return text.toLatin1();
    // words of at most 45 bytes (60 base64 characters), never splitting a character
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        // Readers drop the white space between adjacent encoded words, so this folding adds no
        // space to the decoded text.
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is converted together; either half alone has no valid UTF-8 form.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, n).toUtf8();
        // Checked before appending: with 44 bytes held, a two-byte letter would make 46, so the
        // word closes at 44.
        if (chunk.size() + bytes.size() > 45) flush();
        chunk += bytes;
        i += n;
    }
    flush();
    return out;
}

QByteArray EncodeAddress(const TMailAddress& address) {
    const QByteArray addr = address.address.trimmed().toLatin1();
    const QString name = address.name.trimmed();
    if (name.isEmpty()) return addr;
    // Encoded words stay outside quotes, because readers do not decode them inside a quoted
    // string.
    const QByteArray phrase = IsPrintableAscii(name) ? Quoted(name) : EncodeHeaderText(name);
    return phrase + " <" + addr + '>';
}

QByteArray EncodeQuotedPrintable(const QString& text) {
    QString normalized = text;
    // Pairs go first; otherwise the replacement of lone CRs below would turn each CRLF into two
    // line ends.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QChar('\r'), QChar('\n'));
    const QStringList lines = normalized.split(QChar('\n'));
    QByteArray out;
    out.reserve(text.size() * 11 / 10 + 16);
    for (int l = 0; l < lines.size(); ++l) {
        const QByteArray bytes = lines[l].toUtf8();
        int column = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            // A space or tab ending a line is written as =20 or =09, since mail transport may
            // strip trailing blanks.
            const bool last = i + 1 == bytes.size();
            QByteArray token;
            if ((b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !last))
                token = QByteArray(1, static_cast<char>(b));
            else
                token = '=' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
            // 76 characters at most, the soft break's '=' included
            if (column + token.size() > 75) {
                // The break comes before the whole token, so an =XX is never split: at column 73 a
                // three-character token would reach 76, and it moves to the next line.
                out += "=\r\n";
                column = 0;
            }
            out += token;
            column += static_cast<int>(token.size());
        }
        if (l + 1 < lines.size()) out += kCrLf;
    }
    return out;
}

QString ContentTypeOfFile(const QString& fileName) {
    static const QList<QPair<QString, QString>> kTypes = {
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
        {QStringLiteral("csv"), QStringLiteral("text/csv")},
        {QStringLiteral("htm"), QStringLiteral("text/html")},
        {QStringLiteral("html"), QStringLiteral("text/html")},
        {QStringLiteral("xml"), QStringLiteral("application/xml")},
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("png"), QStringLiteral("image/png")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("zip"), QStringLiteral("application/zip")},
        {QStringLiteral("doc"), QStringLiteral("application/msword")},
        {QStringLiteral("docx"),
         QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document")},
        {QStringLiteral("xls"), QStringLiteral("application/vnd.ms-excel")},
        {QStringLiteral("xlsx"), QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")},
        {QStringLiteral("odt"), QStringLiteral("application/vnd.oasis.opendocument.text")},
        {QStringLiteral("ods"), QStringLiteral("application/vnd.oasis.opendocument.spreadsheet")},
    };
    // Only what follows the last dot counts, in any case: "lista.PDF" finds pdf, while
    // "datos.tar.gz" looks for gz and falls to the general type.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    for (const auto& [e, type] : kTypes)
        if (e == ext) return type;
    return QStringLiteral("application/octet-stream");
}

QString NewMessageId(const QString& senderAddress) {
    // Empty when there is no '@', which leads to the fallback below.
    QString domain = senderAddress.section(QChar('@'), 1).trimmed();
    if (domain.isEmpty() || !IsPrintableAscii(domain)) domain = QStringLiteral("localhost");
    // Returned without angle brackets; WriteMimeMessage adds them.
    return RandomHex(16) + QChar('@') + domain;
}

QByteArray WriteMimeMessage(const TMailMessage& m, const QDateTime& date, const QString& messageId) {
    QByteArray out;
    // Only a capacity estimate: a wrong one costs a reallocation, not content.
    qsizetype size = m.body.size() * 2 + 1024;
    for (const TMailFile& f : m.files) size += f.content.size() * 4 / 3 + f.content.size() / 38 + 256;
    out.reserve(size);
    out += "Date: " + DateText(date) + kCrLf;
    out += "From: " + EncodeAddress(m.from) + kCrLf;
    out += "Subject: " + EncodeHeaderText(m.subject) + kCrLf;
    if (!m.to.isEmpty()) out += "To: " + AddressList(m.to) + kCrLf;
    if (!m.cc.isEmpty()) out += "Cc: " + AddressList(m.cc) + kCrLf;
    if (!m.readReceiptTo.trimmed().isEmpty())
        out += "Disposition-Notification-To: " + m.readReceiptTo.trimmed().toLatin1() + kCrLf;
    out += "Message-ID: <" + messageId.toLatin1() + '>' + kCrLf;
    out += "MIME-Version: 1.0" + kCrLf;
    if (m.files.isEmpty()) {
        // The extra line end makes the blank line that separates headers from body.
        out += TextPartHeaders(m) + kCrLf;
        out += TextBody(m.body);
        return out;
    }
    // "=_" never occurs in quoted-printable or base64 text
    const QByteArray boundary = "=_Tarvelo_" + RandomHex(12).toLatin1();
    // The quotes are required because the boundary contains '='.
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + kCrLf + kCrLf;
    out += "This is a multi-part message in MIME format." + kCrLf;
    // The line end before the dashes belongs to the delimiter, not to the content before it.
    out += kCrLf + "--" + boundary + kCrLf;
    out += TextPartHeaders(m) + kCrLf;
    out += TextBody(m.body);
    for (const TMailFile& f : m.files) {
        out += kCrLf + "--" + boundary + kCrLf;
        out +=
            "Content-Type: " + ContentTypeOfFile(f.fileName).toLatin1() + "; " + Parameter("name", f.fileName) + kCrLf;
        out += "Content-Transfer-Encoding: base64" + kCrLf;
        out += "Content-Disposition: attachment; " + Parameter("filename", f.fileName) + kCrLf + kCrLf;
        out += Base64Lines(f.content);
    }
    // The two dashes after the boundary mark the end of the last part.
    out += kCrLf + "--" + boundary + "--" + kCrLf;
    return out;
}

}  // namespace tarvelo
