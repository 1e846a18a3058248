/*
 * Turns text into numbers by checking it character by character and rebuilding it as plain ASCII,
 * which std::from_chars then converts, so the process's C locale has no say. The reader of typed
 * text first decides which marks are decimal and which group thousands, then checks the groups,
 * and tells empty from invalid input. The readers of written text walk once from left to right
 * with a single decimal mark or none, and touch the caller's value only on success.
 */
#include "Platform/Base/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tarvelo {

namespace {

// Digits of other scripts are refused, because accepted characters are later narrowed to char.
bool AsciiDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }
// Control characters count as blanks here, and so do Unicode spaces such as the no-break space;
// the readers of written text strip only codes up to ' '.
bool Blank(QChar c) { return c.unicode() <= ' ' || c.isSpace(); }

// "[-]digits[.digits][e[-]digits]" as from_chars reads it; never the process's C locale.
bool Convert(const std::string& ascii, double& value) {
    double v = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    // from_chars stops quietly at the first character it can't use, so the end pointer must be
    // checked as well as the error code.
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

void AppendLatin1(std::string& out, const QString& digits) {
    for (const QChar c : digits) out.push_back(static_cast<char>(c.unicode()));
}

}  // namespace

// 9.2e18 lies just under 2^63 (about 9.223e18), so a value that passes can be cast to qint64.
// "12," is not whole, as its mark sets hasDecimals.
bool TTypedNumber::IsWhole() const { return IsNumber() && !hasDecimals && std::fabs(value) < 9.2e18; }

TTypedNumber ReadTypedNumber(const QString& text, const TFormatSettings& settings) {
    TTypedNumber result;
    qsizetype begin = 0, end = text.size();
    while (begin < end && Blank(text[begin])) ++begin;
    while (end > begin && Blank(text[end - 1])) --end;
    bool negative = false;
    if (begin < end && (text[begin] == QChar('-') || text[begin] == QChar('+'))) negative = text[begin++] == QChar('-');
    if (begin == end) return result;  // nothing, or a lone sign
    // From here on every early return reports Invalid; only the successful end changes it to
    // Number.
    result.kind = TTypedNumberKind::Invalid;

    const QString body = text.mid(begin, end - begin);
    const QChar decimal = settings.decimalSeparator;
    const QChar thousands = settings.thousandSeparator;
    // with a decimal comma the dot of the main keyboard groups thousands, or is the
    // decimal mark where it cannot be a thousands mark
    const bool dotMark = decimal == QChar(',');
    auto isGroupMark = [&](QChar c) { return c == thousands || (dotMark && c == QChar('.')); };

    // This pass admits digits, group marks and one decimal mark. A group mark after the decimal
    // mark gets through here and is refused by the digit check on the decimals.
    qsizetype decimalAt = -1;
    int dots = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (AsciiDigit(c)) continue;
        if (c == decimal) {
            if (decimalAt >= 0) return result;
            decimalAt = i;
            continue;
        }
        if (!isGroupMark(c)) return result;
        if (c == QChar('.')) ++dots;
    }
    QString integer = decimalAt >= 0 ? body.left(decimalAt) : body;
    QString decimals = decimalAt >= 0 ? body.mid(decimalAt + 1) : QString();
    result.hasDecimals = decimalAt >= 0;
    // "1234.5" has one dot with one digit after it, so it splits into "1234" and "5". "1.234" is
    // left for the group check and gives 1234; "1.234.5" has two dots, and its last group of one
    // digit fails there.
    if (decimalAt < 0 && dotMark && dots == 1) {
        const qsizetype dot = body.indexOf(QChar('.'));
        const QString after = body.mid(dot + 1);
        if (AllDigits(after) && !after.isEmpty() && after.size() != 3) {
            integer = body.left(dot);
            decimals = after;
            result.hasDecimals = true;
        }
    }
    if (!AllDigits(decimals)) return result;

    // the integer part: a first group of digits, then groups of exactly three
    QString digits;
    qsizetype groupStart = 0;
    bool grouped = false;
    // Runs one step past the end so that the last group is closed by the same code: "1.234.567"
    // gives lengths 1, 3 and 3. The first group may have any length above zero, and it may be
    // empty only when the whole integer part is, as in ",5".
    for (qsizetype i = 0; i <= integer.size(); ++i) {
        if (i < integer.size() && !isGroupMark(integer[i])) continue;
        const qsizetype length = i - groupStart;
        if (grouped ? length != 3 : (length == 0 && i < integer.size())) return result;
        digits += integer.mid(groupStart, length);
        if (i < integer.size()) grouped = true;
        groupStart = i + 1;
    }
    if (digits.isEmpty() && decimals.isEmpty()) return result;  // a mark without digits

    std::string ascii;
    if (negative) ascii.push_back('-');
    AppendLatin1(ascii, digits.isEmpty() ? QStringLiteral("0") : digits);
    // "12," has no decimals, so no point is written, though hasDecimals stays true.
    if (!decimals.isEmpty()) {
        ascii.push_back('.');
        AppendLatin1(ascii, decimals);
    }
    double value = 0;
    if (!Convert(ascii, value)) return result;
    result.kind = TTypedNumberKind::Number;
    // "-0" converts to negative zero, which compares equal to 0 and is replaced.
    result.value = value == 0 ? 0.0 : value;  // no negative zero
    return result;
}

TTypedNumber ReadTypedNumber(const QString& text) { return ReadTypedNumber(text, TFormatSettings::Current()); }

bool ReadWrittenNumber(const QString& text, QChar decimalMark, double& value) {
    qsizetype i = 0, end = text.size();
    while (i < end && text[i].unicode() <= ' ') ++i;
    while (end > i && text[end - 1].unicode() <= ' ') --end;
    std::string ascii;
    if (i < end && (text[i] == QChar('+') || text[i] == QChar('-'))) {
        if (text[i] == QChar('-')) ascii.push_back('-');  // from_chars takes no plus sign
        ++i;
    }
    // Counted on both sides of the mark, so "5." and ".5" pass while a lone mark fails.
    int mantissaDigits = 0;
    while (i < end && AsciiDigit(text[i])) {
        ascii.push_back(static_cast<char>(text[i++].unicode()));
        ++mantissaDigits;
    }
    if (i < end && text[i] == decimalMark) {
        ascii.push_back('.');
        ++i;
        while (i < end && AsciiDigit(text[i])) {
            ascii.push_back(static_cast<char>(text[i++].unicode()));
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return false;
    if (i < end && (text[i] == QChar('e') || text[i] == QChar('E'))) {
        ascii.push_back('e');
        ++i;
        // Unlike a leading plus, a plus in the exponent is accepted by from_chars and can be
        // copied.
        if (i < end && (text[i] == QChar('+') || text[i] == QChar('-')))
            ascii.push_back(static_cast<char>(text[i++].unicode()));
        int exponentDigits = 0;
        while (i < end && AsciiDigit(text[i])) {
            ascii.push_back(static_cast<char>(text[i++].unicode()));
            ++exponentDigits;
        }
        if (exponentDigits == 0) return false;
    }
    if (i != end) return false;
    return Convert(ascii, value);
}

bool ReadWrittenNumber(const QString& text, double& value) { return ReadWrittenNumber(text, QChar('.'), value); }

// Converts straight to qint64 without passing through a double, so large values keep every digit.
// The minus goes into the text, which lets the lowest qint64 be read too.
bool ReadWrittenInteger(const QString& text, qint64& value) {
    qsizetype i = 0, end = text.size();
    while (i < end && text[i].unicode() <= ' ') ++i;
    while (end > i && text[end - 1].unicode() <= ' ') --end;
    std::string ascii;
    if (i < end && (text[i] == QChar('+') || text[i] == QChar('-'))) {
        if (text[i] == QChar('-')) ascii.push_back('-');
        ++i;
    }
    if (i == end) return false;
    for (; i < end; ++i) {
        if (!AsciiDigit(text[i])) return false;
        ascii.push_back(static_cast<char>(text[i].unicode()));
    }
    qint64 v = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size()) return false;
    value = v;
    return true;
}

// True for an empty text, which ReadTypedNumber relies on when no decimals were typed; callers
// that need a digit must test for emptiness themselves.
bool AllDigits(const QString& text) {
    for (const QChar c : text)
        if (!AsciiDigit(c)) return false;
    return true;
}

}  // namespace tarvelo
