/*
 * Turns values into SQL literals, reads numbers typed by an operator, and words durations and
 * amounts in Spanish. Text literals end in SqlQuoted, which doubles the quotes. Numbers go through
 * SqlFloat, and SqlScaledValue works on that same text so that its integer agrees with the literal
 * sent. The amount helpers build on one another, from units up to six digits, and AmountInWords
 * joins them with the millions and cents.
 */
#include "Framework/Core/SqlText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/NumberText.h"
#include "Platform/Base/Rounding.h"

namespace tarvelo {

// The cut to maxLen comes before the quotes are doubled, so it counts the caller's characters and
// can't split a doubled pair; the literal itself may be longer. A maxLen of 0 means no cut.
QString SqlQuoted(const QString& text, int maxLen) {
    QString t = (maxLen != 0 && text.size() > maxLen) ? text.left(maxLen) : text;
    t.replace(QChar('\''), QStringLiteral("''"));
    return QChar('\'') + t + QChar('\'');
}

QString SqlCompare(const QString& column, const QString& value, bool equal) {
    // An empty value asks for NULL and is not compared with an empty literal.
    if (value.isEmpty()) return column + (equal ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL"));
    return column + (equal ? QStringLiteral(" = ") : QStringLiteral(" <> ")) + SqlQuoted(value);
}

QString SqlLikePattern(const QString& text, bool anyBefore, bool anyAfter) {
    QString escaped;
    escaped.reserve(text.size() + 2);
    bool special = false;
    for (const QChar c : text) {
        // The backslash is escaped too: under the ESCAPE clause a lone one would change how the
        // next character is read.
        if (c == QChar('%') || c == QChar('_') || c == QChar('\\')) {
            escaped += QChar('\\');
            special = true;
        }
        escaped += c;
    }
    const QString pattern =
        (anyBefore ? QStringLiteral("%") : QString()) + escaped + (anyAfter ? QStringLiteral("%") : QString());
    // Quotes are doubled last, over the finished pattern. The wildcards added by anyBefore and
    // anyAfter don't set special, so a plain text gets no ESCAPE clause.
    return SqlQuoted(pattern) + (special ? QStringLiteral(" ESCAPE '\\'") : QString());
}

QString SqlQuotedName(const QString& name) { return QChar('"') + name + QChar('"'); }

QString SqlCurrentTimestamp() { return QStringLiteral("CURRENT_TIMESTAMP"); }

QString SqlFloat(double value) {
    // NaN and the infinities have no literal here and become 0; negative zero also compares equal
    // to 0 and loses its sign.
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    // never the process's C locale: SQL always takes '.' as the decimal point
    char buf[64];
    // The engine refuses a numeric literal of more than 18 digits: at most 15
    // significant digits (the precision of the other float texts), 12 decimals.
    if (std::fabs(value) >= 1e15) {
        // One digit before the point and 14 after it make 15 significant digits: 1.5e20 gives
        // "1.50000000000000e+20", which ends as "1.5E20".
        const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
        QString s = QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
        const int e = static_cast<int>(s.indexOf(QChar('e')));
        QString mantissa = s.left(e);
        while (mantissa.endsWith(QChar('0'))) mantissa.chop(1);
        if (mantissa.endsWith(QChar('.'))) mantissa.chop(1);
        // toInt drops the '+' and leading zeros of the exponent.
        return mantissa + QChar('E') + QString::number(s.mid(e + 1).toInt());
    }
    QString s = QString::fromLatin1(buf, static_cast<int>(SqlFloatFixed(value, buf) - buf));
    // A tiny negative such as -1e-13 rounds to zero at 12 decimals but keeps its sign.
    if (s == QStringLiteral("-0")) s = QStringLiteral("0");
    return s;
}

// Formats twice: the scientific pass shows the exponent after rounding to 15 digits, and that sets
// the decimals of the fixed pass. 1234.5 has exponent 3, so 11 decimals, and "1234.50000000000" is
// trimmed to "1234.5". For 0.1 the count would be 15 and is held at 12.
char* SqlFloatFixed(double value, char* buf) {
    const auto sci = std::to_chars(buf, buf + 64, value, std::chars_format::scientific, 14);
    const char* e = std::find(buf, sci.ptr, 'e');
    int exponent = 0;
    // from_chars accepts a '-' but no '+', so the plus is stepped over.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), sci.ptr, exponent);
    const int decimals = std::clamp(14 - exponent, 0, 12);
    char* end = std::to_chars(buf, buf + 64, value, std::chars_format::fixed, decimals).ptr;
    // Zeros are dropped only behind a point; without this test 100 would shrink to 1.
    if (std::find(buf, end, '.') != end) {
        while (end > buf && end[-1] == '0') --end;
        if (end > buf && end[-1] == '.') --end;
    }
    return end;
}

// Works on decimal digits, not on the double, so no binary error enters the rounding. 2.345 at
// scale 2 has the digits 2 and 34, the next digit 5 rounds up, and the result is 235; -2.345 gives
// -235, as the sign is put back last.
bool SqlScaledValue(double value, int scale, qint64& scaled) {
    scaled = 0;
    if (!std::isfinite(value) || scale < 0 || scale > 12) return false;
    const QString text = SqlFloat(value);
    if (text.contains(QChar('E'))) return false;  // 15 or more integer digits
    const bool negative = text.startsWith(QChar('-'));
    const QString digits = negative ? text.mid(1) : text;
    const int point = static_cast<int>(digits.indexOf(QChar('.')));
    const QString whole = point < 0 ? digits : digits.left(point);
    QString fraction = point < 0 ? QString() : digits.mid(point + 1);
    // the engine rounds a literal to the column's scale with halves away from zero
    const bool roundUp = fraction.size() > scale && fraction[scale] >= QChar('5');
    // A short fraction is padded, so 1.5 at scale 3 reads "1500".
    fraction = fraction.left(scale).leftJustified(scale, QChar('0'));
    const QString all = whole + fraction;
    // 18 digits fit in a qint64, even after the rounding step adds one, so the loop can't
    // overflow.
    if (all.size() > 18) return false;
    qint64 v = 0;
    for (QChar c : all) v = v * 10 + (c.unicode() - '0');
    if (roundUp) ++v;
    scaled = negative ? -v : v;
    return true;
}

QString SqlDate(TDateTime value) {
    return QChar('\'') + FormatDateTime(QStringLiteral("mm/dd/yyyy"), value) + QChar('\'');
}

QString SqlDateTime(TDateTime value) {
    // A value at midnight is written as a date alone, with no time part.
    if (TimeOf(value) == 0) return SqlDate(value);
    return QChar('\'') + FormatDateTime(QStringLiteral("mm/dd/yyyy hh:nn:ss.zzz"), value) + QChar('\'');
}

// Takes only the time of day, down to the second; the date part and the milliseconds don't appear.
QString SqlTime(TDateTime value) {
    return QChar('\'') + FormatDateTime(QStringLiteral("hh:nn:ss"), value) + QChar('\'');
}

QString SqlBoolean(bool value) { return value ? QStringLiteral("'T'") : QStringLiteral("'F'"); }

double SafeStrToFloat(const QString& text) {
    const TTypedNumber n = ReadTypedNumber(text);
    return n.IsNumber() ? n.value : 0;
}

namespace {
// Keeps the digits, the marks a typed number may hold and a '-' in the first place; the
// thousands separator goes (it may be a blank), the dot stays for the typed reader.
QString CleanNumberText(const QString& text) {
    const QChar dec = TFormatSettings::Current().decimalSeparator;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A '-' behind any other character is dropped: "5-" becomes "5".
        if ((c >= QChar('0') && c <= QChar('9')) || c == dec || c == QChar('.') || (c == QChar('-') && i == 0))
            out += c;
    }
    return out;
}
}  // namespace

qint64 CleanStrToInt(const QString& text) {
    const TTypedNumber n = ReadTypedNumber(CleanNumberText(text));
    return n.IsWhole() ? static_cast<qint64>(n.value) : 0;
}

double CleanStrToFloat(const QString& text, double defaultValue) {
    const TTypedNumber n = ReadTypedNumber(CleanNumberText(text));
    return n.IsNumber() ? n.value : defaultValue;
}

// Only the first character counts, in upper case; an empty or unknown code gives the last name.
QString IvaConditionName(const QString& code) {
    const QString c = code.left(1);
    if (c == QLatin1String("I")) return QStringLiteral("Inscripto");
    if (c == QLatin1String("M")) return QStringLiteral("Monotributo");
    if (c == QLatin1String("E")) return QStringLiteral("Exento");
    if (c == QLatin1String("C")) return QStringLiteral("Consumidor Final");
    if (c == QLatin1String("Z")) return QStringLiteral("Exento Zona Desgravada");
    if (c == QLatin1String("N")) return QStringLiteral("No Inscripto");
    return QStringLiteral("Desconocida");
}

// Whole days come first and the rest as hours and minutes: 2.5 gives "2 días 12:00", 1 gives "1
// día". For 0.25 there is no day part, and trimming removes the blank before "06:00".
QString DurationText(double days) {
    QString r;
    const qint64 whole = static_cast<qint64>(std::trunc(days));
    if (days >= 2)
        r = QString::number(whole) + QStringLiteral(" días");
    else if (days >= 1)
        r = QString::number(whole) + QStringLiteral(" día");
    if (days - std::trunc(days) != 0) r += QChar(' ') + FormatDateTime(QStringLiteral("hh:nn"), days);
    return r.trimmed();
}

namespace {
// Zero is an empty word, so a round ten or hundred adds nothing for its units.
const char* const kUnits[] = {"", "UNO", "DOS", "TRES", "CUATRO", "CINCO", "SEIS", "SIETE", "OCHO", "NUEVE"};
const char* const kTeens[] = {"DIEZ",   "ONCE",      "DOCE",       "TRECE",     "CATORCE",
                              "QUINCE", "DIECISEIS", "DIECISIETE", "DIECIOCHO", "DIECINUEVE"};
const char* const kTens[] = {"",          "",        "VEINTE",  "TREINTA", "CUARENTA",
                             "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};

QString Units(qint64 n) { return QString::fromLatin1(kUnits[n % 10]); }

// 21 to 29 are one word, while from 31 on the parts are joined by " y ": 35 gives "TREINTA y
// CINCO".
QString Tens(qint64 n) {
    if (n < 10) return Units(n);
    if (n < 20) return QString::fromLatin1(kTeens[n - 10]);
    if (n == 20) return QStringLiteral("VEINTE");
    if (n == 21) return QStringLiteral("VEINTIUNO");
    if (n == 22) return QStringLiteral("VEINTIDOS");
    if (n < 30) return QStringLiteral("VEINTI") + Units(n % 10);
    if (n % 10 == 0) return QString::fromLatin1(kTens[n / 10]);
    return QString::fromLatin1(kTens[n / 10]) + QStringLiteral(" y ") + Units(n % 10);
}

// 100 alone is CIEN and 101 to 199 start with CIENTO. 500, 700 and 900 have forms of their own;
// the others join the unit to CIENTOS, so 342 starts with "TRESCIENTOS".
QString Hundreds(qint64 n) {
    if (n == 0) return QString();
    if (n < 100) return Tens(n);
    if (n == 100) return QStringLiteral("CIEN");
    if (n < 200) return QStringLiteral("CIENTO ") + Tens(n % 100);
    if (n == 500) return QStringLiteral("QUINIENTOS");
    if (n > 500 && n < 600) return QStringLiteral("QUINIENTOS ") + Tens(n % 100);
    if (n == 700) return QStringLiteral("SETECIENTOS");
    if (n > 700 && n < 800) return QStringLiteral("SETECIENTOS ") + Tens(n % 100);
    if (n == 900) return QStringLiteral("NOVECIENTOS");
    if (n > 900) return QStringLiteral("NOVECIENTOS ") + Tens(n % 100);
    return Units(n / 100) + QStringLiteral("CIENTOS") + QChar(' ') + Tens(n % 100);
}

// One thousand is plain "MIL", without a unit before it. Four, Five and Six hand smaller numbers
// down, so Six also takes a remainder with few digits.
QString Four(qint64 n) {
    if (n < 1000) return Hundreds(n);
    if (n < 2000) return QStringLiteral("MIL ") + Hundreds(n % 1000);
    return Units(n / 1000) + QStringLiteral(" MIL ") + Hundreds(n % 1000);
}

QString Five(qint64 n) {
    if (n < 10000) return Four(n);
    return Tens(n / 1000) + QStringLiteral(" MIL ") + Hundreds(n % 1000);
}

QString Six(qint64 n) {
    if (n < 100000) return Five(n);
    return Hundreds(n / 1000) + QStringLiteral(" MIL ") + Hundreds(n % 1000);
}
}  // namespace

QString AmountInWords(double amount) {
    if (!std::isfinite(amount)) return QStringLiteral("Demasiado grande");
    const double intPart = std::trunc(amount);
    // The subtraction leaves binary noise, so the cents are rounded, not cut: 1234.56 leaves about
    // 55.99999 and must give 56.
    const qint64 cents = RoundHalfEven((amount - intPart) * 100.0);
    QString suffix;
    if (cents >= 1)
        suffix =
            QStringLiteral(" CON ") + QString::number(cents).rightJustified(2, QChar('0')) + QStringLiteral("/100");
    const double absInt = std::fabs(intPart);
    // Tested before the cast and the switch, whose longest case is nine digits.
    if (absInt >= 1e9) return QStringLiteral("Demasiado grande");
    const qint64 n = static_cast<qint64>(absInt);
    const int digits = n == 0 ? 1 : static_cast<int>(QString::number(n).size());
    QString words;
    switch (digits) {
        case 1: words = Units(n); break;
        case 2: words = Tens(n); break;
        case 3: words = Hundreds(n); break;
        case 4: words = Four(n); break;
        case 5: words = Five(n); break;
        case 6: words = Six(n); break;
        case 7:
            // 1234567 gives "UN MILLON " and Six(234567); from two million on the unit is spelled
            // with the plural.
            words = n < 2000000 ? QStringLiteral("UN MILLON ") + Six(n % 1000000)
                                : Units(n / 1000000) + QStringLiteral(" MILLONES ") + Six(n % 1000000);
            break;
        case 8: words = Tens(n / 1000000) + QStringLiteral(" MILLONES ") + Six(n % 1000000); break;
        default: words = Hundreds(n / 1000000) + QStringLiteral(" MILLONES ") + Six(n % 1000000); break;
    }
    return words + suffix;
}

// An empty format falls back to a peso sign, thousands separators and two decimals.
QString FormatMoneyText(const QString& moneyFormat, double amount) {
    return FormatFloat(moneyFormat.isEmpty() ? QStringLiteral("$ ,0.00") : moneyFormat, amount);
}

}  // namespace tarvelo
