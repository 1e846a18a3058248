/*
 * Turns the raw bytes of a certificate page into checked fields. LineasDePagina picks a charset
 * and splits the text into lines; CortarConstancia finds a marker line among them and cuts the
 * values at fixed line offsets and columns from it. The cuts are made on the raw HTML, and only
 * then are the character references decoded and the values checked. The functions keep no state
 * between calls, and a result counts only when its leida flag is true.
 */
#include "Statutory/Registry/ConstanciaAfip.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "Payroll/Model/Cuit.h"

namespace tarvelo {

const QString kConstanciaNoLeida = QStringLiteral("No se pudo leer la constancia de AFIP; no se copió ningún dato.");

namespace {

// Both markers are compared literally with undecoded lines, so their entities, quotes and letter
// case must stay exactly as the page writes them.
const QString kLineaCuit = QStringLiteral("<FONT face=\"Arial\" SIZE=\"2\">CUIT:&nbsp;</FONT>");
const QString kTituloSimplificado = QStringLiteral(
    "<FONT face=\"Arial\" SIZE=\"4\">R&eacute;gimen Simplificado para Peque&ntilde;os Contribuyentes</FONT>");

// The named references of ISO 8859-1's upper half, from U+00A0 on, in code order.
const char* const kLatin1Names[96] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

int CodigoDeNombre(const QString& name) {
    if (name == QLatin1String("amp")) return '&';
    if (name == QLatin1String("lt")) return '<';
    if (name == QLatin1String("gt")) return '>';
    if (name == QLatin1String("quot")) return '"';
    if (name == QLatin1String("apos")) return '\'';
    // The position in the table gives the code: "eacute" is entry 73, so 0xA0 + 73 = 0xE9. Case
    // matters, as "Eacute" is entry 41 and gives 0xC9.
    for (int k = 0; k < 96; ++k)
        if (name == QLatin1String(kLatin1Names[k])) return 0xA0 + k;
    return -1;
}

// Serves both a content type and a meta tag: "text/html; charset=ISO-8859-1" gives "iso-8859-1".
// Lower case lets the caller compare directly; empty means none was named.
QByteArray Charset(const QByteArray& text) {
    static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(text));
    return m.hasMatch() ? m.captured(1).toLatin1().toLower() : QByteArray();
}

// From position `from` (1 on), `count` characters; -1: to the end less `drop`. A start
// beyond the line or a negative length gives an empty text.
QString Cortar(const QString& line, int from, int count, int drop = 0) {
    // From 45 with count 13 takes characters 45 to 57. With count -1 and drop 7, a line of 60
    // characters gives 60 - 44 - 7 = 9 characters, leaving out a closing "</FONT>".
    const int start = from - 1;
    if (start >= line.size()) return QString();
    const int length = count >= 0 ? count : static_cast<int>(line.size()) - start - drop;
    if (length <= 0) return QString();
    return line.mid(start, length);
}

// Decoded and trimmed; empty when it holds markup or a character outside ISO 8859-1.
QString Valor(const QString& cut) {
    // Markup here means that the cut missed its place. The check after decoding is needed too,
    // since "&lt;" only then becomes "<". Trimming also follows decoding, so a value of just
    // "&nbsp;" ends up empty and counts as missing.
    if (cut.contains(QChar('<')) || cut.contains(QChar('>'))) return QString();
    const QString text = DecodificarEntidades(cut).trimmed();
    for (QChar c : text)
        if (c.unicode() > 0xFF || c.unicode() < 0x20 || c == QChar('<') || c == QChar('>')) return QString();
    return text;
}

bool CuitConGuiones(const QString& text) {
    // The form is 2 + 1 + 8 + 1 + 1 = 13 characters, the length CortarConstancia cuts for the
    // CUIT.
    static const QRegularExpression re(QStringLiteral("^\\d{2}-\\d{8}-\\d$"));
    return re.match(text).hasMatch() && CuitValido(text);
}

}  // namespace

namespace {
bool ValidUtf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut short at the end an error; otherwise the decoder would wait
    // for more bytes. The conversion to QString does the decoding, so it must run before hasError
    // is asked.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    static_cast<void>(QString(decoder(bytes)));
    return !decoder.hasError();
}
}  // namespace

// The content type wins over the page's meta tag. With neither, a lone byte E9 before an ASCII
// letter is invalid UTF-8, so the page is read as ISO 8859-1 and gives "é". A declared charset
// other than UTF-8 is also read as ISO 8859-1.
QStringList LineasDePagina(const QByteArray& bytes, const QByteArray& contentType) {
    QByteArray charset = Charset(contentType);
    if (charset.isEmpty()) {
        // the page's own <meta ... charset=...>, near its start
        static const QRegularExpression meta(QStringLiteral("<meta[^>]*charset[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = meta.match(QString::fromLatin1(bytes.left(4096)));
        if (m.hasMatch()) charset = Charset(m.captured(0).toLatin1());
    }
    QString text;
    if (charset == "utf-8" || charset == "utf8") {
        QStringDecoder decoder(QStringDecoder::Utf8);
        text = decoder(bytes);
    } else if (charset.isEmpty() && ValidUtf8(bytes)) {
        // undeclared: bytes that are valid UTF-8 are hardly ever meant as ISO 8859-1
        text = QString::fromUtf8(bytes);
    } else {
        text = QString::fromLatin1(bytes);  // the agency's pages are ISO 8859-1
    }
    // CR LF goes first; otherwise each would turn into two line ends, and the line offsets in
    // CortarConstancia would miss.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    QStringList lines = text.split(QChar('\n'));
    // The line end closing the page does not count as a further line. For an empty page this
    // leaves an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

int FindHtmlLine(const QStringList& lines, const QString& text) {
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text)) return i;
    return -1;
}

QString DecodificarEntidades(const QString& text) {
    // The digit limits keep the numbers within an int: at most 9,999,999 decimal or FFFFFF
    // hexadecimal.
    static const QRegularExpression re(
        QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9A-Fa-f]{1,6}|[A-Za-z][A-Za-z0-9]{1,8});"));
    QString out;
    qsizetype last = 0;
    // A single pass, so decoded text is not decoded again: "&amp;lt;" gives "&lt;", not "<".
    for (QRegularExpressionMatchIterator it = re.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString ref = m.captured(1);
        int code = -1;
        bool ok = false;
        if (ref.startsWith(QLatin1String("#x")) || ref.startsWith(QLatin1String("#X"))) {
            code = ref.mid(2).toInt(&ok, 16);
        } else if (ref.startsWith(QChar('#'))) {
            code = ref.mid(1).toInt(&ok, 10);
        } else {
            code = CodigoDeNombre(ref);
            ok = code >= 0;
        }
        out += text.mid(last, m.capturedStart() - last);
        // Zero, surrogates and codes beyond Unicode's last are no characters; such a reference
        // stays in the text as written, like an unknown name.
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            const char32_t c = static_cast<char32_t>(code);
            out += QString::fromUcs4(&c, 1);
        } else {
            out += m.captured(0);
        }
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

TConstanciaAfip CortarConstancia(const QStringList& lines) {
    TConstanciaAfip c;
    // Line a anchors all the offsets. With a at 100, the simplified layout takes the CUIT from
    // 102, the name from 107, the address from 115 and the place from 121; the general one uses
    // 101 and 107.
    const int a = FindHtmlLine(lines, kLineaCuit);
    if (a < 0) return c;
    c.simplificado = FindHtmlLine(lines, kTituloSimplificado) >= 1;
    const auto line = [&](int offset) -> const QString* {
        const int i = a + offset;
        return i < lines.size() ? &lines[i] : nullptr;
    };
    if (c.simplificado) {
        const QString* cuit = line(2);
        const QString* nombre = line(7);
        const QString* direccion = line(15);
        const QString* lugar = line(21);
        if (!cuit || !nombre || !direccion || !lugar) return c;
        c.cuit = Valor(Cortar(*cuit, 45, 13));
        c.nombre = Valor(Cortar(*nombre, 45, -1, 7));
        c.direccion = Valor(Cortar(*direccion, 45, -1, 7));
        // Postal code and city share one line: "1000 CIUDAD" gives "1000" and, skipping the
        // character between them, "CIUDAD".
        const QString postalCiudad = Cortar(*lugar, 45, -1, 7);
        c.postal = Valor(postalCiudad.left(4));
        c.ciudad = Valor(postalCiudad.mid(5));
    } else {
        const QString* cuit = line(1);
        const QString* nombre = line(7);
        if (!cuit || !nombre) return c;
        c.cuit = Valor(Cortar(*cuit, 32, 13));
        c.nombre = Valor(Cortar(*nombre, 46, -1, 11));
    }
    // The general layout leaves address, postal code and city empty, so they are required only for
    // the simplified one.
    c.leida = CuitConGuiones(c.cuit) && !c.nombre.isEmpty() &&
              (!c.simplificado || (!c.direccion.isEmpty() && !c.postal.isEmpty() && !c.ciudad.isEmpty()));
    return c;
}

}  // namespace tarvelo
