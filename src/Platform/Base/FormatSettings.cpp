/*
 * Keeps one process-wide set of regional settings behind a mutex and turns doubles into text by
 * stored display patterns. Current and SetCurrent copy the settings in and out under the lock, so
 * formatting itself runs on a private snapshot. FormatFloat works in passes: it splits the pattern
 * into sections, picks one by sign, counts its placeholders, rounds the decimal digits to that
 * count, then walks the pattern again to place them. ShortestDecimal stands apart from the
 * settings and writes with '.'.
 */
#include "Platform/Base/FormatSettings.h"

#include <QLocale>
#include <charconv>
#include <clocale>
#include <cmath>
#include <mutex>

#include "Platform/Base/DecimalDigits.h"

namespace tarvelo {

namespace {
// Guards the object in Storage. It is not recursive, so code holding it must not call Current or
// SetCurrent.
std::mutex g_mutex;
TFormatSettings& Storage() {
    // the program is Argentine: its amounts and dates never follow the machine's language
    static TFormatSettings s = TFormatSettings::Argentine();
    return s;
}
bool IsPlaceholder(QChar c) { return c == QChar('0') || c == QChar('#'); }
}  // namespace

TFormatSettings TFormatSettings::Argentine() { return TFormatSettings{}; }

// Replaces just the two separators; date patterns and the Spanish day and month names stay as in
// Argentine.
TFormatSettings TFormatSettings::C() {
    TFormatSettings s;
    s.thousandSeparator = QChar(',');
    s.decimalSeparator = QChar('.');
    return s;
}

QLocale ArgentineLocale() { return QLocale(QLocale::Spanish, QLocale::Argentina); }

void UseArgentineLocale() {
    // Reaches QLocale objects default-constructed from here on; those made earlier keep their
    // locale.
    QLocale::setDefault(ArgentineLocale());
    // the C library's numbers (the workbook writer's widths and margins, any printf) are
    // file formats: never "20,71" because the machine speaks Spanish
    std::setlocale(LC_NUMERIC, "C");
}

TFormatSettings TFormatSettings::Current() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The copy is made before the lock is released, so a concurrent SetCurrent cannot change it
    // halfway.
    return Storage();
}

QChar TFormatSettings::CurrentDecimalSeparator() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return Storage().decimalSeparator;
}

void TFormatSettings::SetCurrent(const TFormatSettings& settings) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Storage() = settings;
}

QString FormatFloat(const QString& format, double value) {
    return FormatFloat(format, value, TFormatSettings::Current());
}

QString FormatFloat(const QString& fullFormat, double value, const TFormatSettings& settings) {
    if (!std::isfinite(value)) return QString::number(value);
    // Split into sections, ignoring ';' inside quotes.
    QStringList sections;
    {
        QString cur;
        QChar quote;
        // Quotes stay in the section text because the later passes need them to tell literals from
        // placeholders.
        for (QChar c : fullFormat) {
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
                cur += c;
            } else if (c == QChar('\'') || c == QChar('"')) {
                quote = c;
                cur += c;
            } else if (c == QChar(';')) {
                sections << cur;
                cur.clear();
            } else {
                cur += c;
            }
        }
        sections << cur;
    }
    // General notation with up to 15 significant digits and always '.', whatever the settings.
    if (fullFormat.isEmpty()) return QString::number(value, 'g', 15);

    QString format = sections[0];
    bool addMinus = true;
    // The negative section brings its own sign: -5 under "0;(0)" gives "(5)". When that section is
    // empty, the first one serves and a minus is put in front.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        format = sections[1];
        addMinus = false;
    }

    // Scan the chosen section.
    int decPos = -1;
    bool grouping = false;
    int minDec = 0, maxDec = 0;
    int intPlaceholders = 0, intZeroRun = 0;  // '0's from the first '0' in the integer part
    bool seenIntZero = false;
    {
        QChar quote;
        for (int i = 0; i < format.size(); ++i) {
            QChar c = format[i];
            if (!quote.isNull()) {
                if (c == quote) quote = QChar();
                continue;
            }
            if (c == QChar('\'') || c == QChar('"')) {
                quote = c;
            } else if (c == QChar('.') && decPos < 0) {
                decPos = i;
            } else if (c == QChar(',')) {
                grouping = true;
            } else if (IsPlaceholder(c)) {
                if (decPos < 0) {
                    ++intPlaceholders;
                    if (c == QChar('0')) seenIntZero = true;
                    if (seenIntZero) ++intZeroRun;
                } else {
                    ++maxDec;
                    // The last '0' sets how many decimals are kept: "0.0#" has minDec 1 and maxDec
                    // 2, so 2.5 prints "2,5" and 2 prints "2,0".
                    if (c == QChar('0')) minDec = maxDec;
                }
            }
        }
    }

    TDecimalDigits dd = TDecimalDigits::FromDouble(value);
    dd.RoundToDecimals(maxDec);
    // Tested after rounding, so 0.004 under "0.00;;-" prints "-". The section passed on holds no
    // unquoted ';', so the recursion goes one level deep.
    if (dd.IsZero() && sections.size() >= 3 && !sections[2].isEmpty() && format != sections[2]) {
        return FormatFloat(sections[2], 0.0, settings);
    }
    // Keeps -0.001 under "0.00" from printing "-0,00".
    if (dd.IsZero()) dd.negative = false;

    std::string intDigits = dd.IntegerPart();
    std::string frac = dd.FractionPart(maxDec);
    while (static_cast<int>(frac.size()) > minDec && frac.back() == '0') frac.pop_back();
    // Pads to the zeros the pattern demands: 7 under "000" becomes "007".
    if (static_cast<int>(intDigits.size()) < intZeroRun) intDigits.insert(0, intZeroRun - intDigits.size(), '0');
    const int L = static_cast<int>(intDigits.size());

    QString out;
    if (dd.negative && addMinus) out += QChar('-');
    int placeholderIndex = 0;  // integer placeholders seen so far
    int decIndex = 0;
    bool inDecimals = false;
    QChar quote;
    auto emitDigit = [&](int idxFromLeft) {
        out += QChar(intDigits[idxFromLeft]);
        // A separator follows a digit that has a nonzero multiple of three digits still to its
        // right.
        int fromRight = L - 1 - idxFromLeft;
        if (grouping && fromRight > 0 && fromRight % 3 == 0) out += settings.thousandSeparator;
    };
    for (int i = 0; i < format.size(); ++i) {
        QChar c = format[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == QChar('\'') || c == QChar('"')) {
            quote = c;
            continue;
        }
        if (!inDecimals && c == QChar('.') && i == decPos) {
            inDecimals = true;
            if (!frac.empty()) out += settings.decimalSeparator;
            continue;
        }
        if (c == QChar(',')) continue;
        if (IsPlaceholder(c)) {
            if (!inDecimals) {
                int k = placeholderIndex++;
                // Aligns digits and placeholders at the right. 1234567.891 under "#,##0.00" has L
                // 7 and 4 placeholders, so the first gets idx 3 and digits 0 to 2 go out before
                // it: "1.234.567,89". For 5, idx starts at -3 and the first three placeholders
                // print nothing.
                int idx = L - intPlaceholders + k;  // digit this placeholder stands for
                if (k == 0) {
                    for (int j = 0; j < idx; ++j) emitDigit(j);  // extra leading digits
                }
                if (idx >= 0) emitDigit(idx);
            } else {
                int j = decIndex++;
                if (j < static_cast<int>(frac.size())) out += QChar(frac[j]);
            }
            continue;
        }
        out += c;
    }
    if (intPlaceholders == 0 && !inDecimals && decPos < 0) {
        // A format with no placeholders at all prints only its literals.
    }
    return out;
}

QString ShortestDecimal(double value) {
    char buf[64];
    // Without a format argument to_chars picks the shorter notation, so 100000 comes out as
    // "1e+05".
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
}

}  // namespace tarvelo
