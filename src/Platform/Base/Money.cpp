#include "Platform/Base/Money.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tarvelo {

namespace {

constexpr qint64 kPowers[] = {1, 10, 100, 1000, 10000};

int Clamped(int decimals) { return std::clamp(decimals, 0, TMoney::kDecimals); }

bool DigitChar(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Whether the digits dropped by a rounding send the kept value one unit away from zero.
// `first` is the first dropped digit, `restNonZero` whether any later one is not 0.
bool RoundsAway(TRounding rounding, int first, bool restNonZero, bool keptOdd) {
    switch (rounding) {
        case TRounding::HalfUp: return first >= 5;
        case TRounding::HalfEven: return first > 5 || (first == 5 && (restNonZero || keptOdd));
        case TRounding::Truncate: return false;
    }
    return false;
}

// "[-]digits[.digits]" made exact; digits beyond `decimals` (0 to 4) are rounded by `rounding`.
std::optional<TMoney> FromPlainDigits(bool negative, const std::string& whole, const std::string& fraction,
                                      TRounding rounding, int decimals = TMoney::kDecimals) {
    const size_t keep = static_cast<size_t>(decimals);
    qint64 units = 0;
    const std::string kept = (fraction.substr(0, keep) + "0000").substr(0, keep);
    for (const char c : whole + kept) {
        if (__builtin_mul_overflow(units, qint64(10), &units) || __builtin_add_overflow(units, qint64(c - '0'), &units))
            return std::nullopt;
    }
    if (fraction.size() > keep) {
        const std::string dropped = fraction.substr(keep);
        const bool restNonZero = dropped.find_first_not_of('0', 1) != std::string::npos;
        if (RoundsAway(rounding, dropped[0] - '0', restNonZero, units % 2 != 0) &&
            __builtin_add_overflow(units, qint64(1), &units))
            return std::nullopt;
    }
    if (__builtin_mul_overflow(units, kPowers[TMoney::kDecimals - decimals], &units)) return std::nullopt;
    return TMoney::FromUnits(negative ? -units : units);
}

// The magnitude's digits, at least decimals + 1 of them ("0,05" is "005").
std::string MagnitudeDigits(qint64 scaled, int decimals) {
    const quint64 magnitude = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
    std::string digits = std::to_string(magnitude);
    if (digits.size() < static_cast<size_t>(decimals) + 1) digits.insert(0, decimals + 1 - digits.size(), '0');
    return digits;
}

}  // namespace

std::optional<TMoney> TMoney::FromUnits(qint64 units) {
    if (units == std::numeric_limits<qint64>::min()) return std::nullopt;
    return TMoney(units);
}

std::optional<TMoney> TMoney::FromScaled(qint64 value, int decimals) {
    if (decimals < 0 || decimals > kDecimals) return std::nullopt;
    qint64 units = 0;
    if (__builtin_mul_overflow(value, kPowers[kDecimals - decimals], &units)) return std::nullopt;
    return FromUnits(units);
}

std::optional<TMoney> TMoney::FromDouble(double value, TRounding rounding) {
    return FromDouble(value, rounding, kDecimals);
}

std::optional<TMoney> TMoney::FromDouble(double value, TRounding rounding, int decimals) {
    decimals = Clamped(decimals);
    // Away from a half the digits need not be written: below 10^(13 - decimals) the 15-digit
    // decimal and the double's product lie within 0.007 of a unit of each other, so a product
    // within 0.49 of a whole unit rounds to it either way. Writing and reading the digits
    // costs ~2,200 instructions a call, this ~40 (a 300-employee generation: 501 M
    // instructions -> 467 M).
    static constexpr double kLimits[] = {1e13, 1e12, 1e11, 1e10, 1e9};
    if (rounding != TRounding::Truncate && std::fabs(value) < kLimits[decimals]) {
        const double scaled = value * static_cast<double>(kPowers[decimals]);
        const double whole = std::nearbyint(scaled);
        if (std::fabs(scaled - whole) < 0.49) return FromScaled(static_cast<qint64>(whole), decimals);
    }
    if (!std::isfinite(value)) return std::nullopt;
    // the text the SQL literal of the double holds: 15 significant digits, at most 12
    // decimals; never the process's C locale
    char buf[64];
    const auto sci = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const char* e = std::find(buf, sci.ptr, 'e');
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), sci.ptr, exponent);
    // 15 integer digits or more: beyond what the engine takes (and, from 1e63 on, beyond
    // the buffer, whose failed write would be read as digits)
    if (exponent >= 14) return std::nullopt;
    const int written = std::clamp(14 - exponent, 0, 12);
    const auto fixed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, written);
    if (fixed.ec != std::errc()) return std::nullopt;
    const std::string text(buf, fixed.ptr);
    const bool negative = !text.empty() && text[0] == '-';
    const size_t begin = negative ? 1 : 0;
    const size_t point = text.find('.');
    const std::string whole = text.substr(begin, point == std::string::npos ? std::string::npos : point - begin);
    const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    // the engine takes no literal of more than 18 digits at four decimals
    if (whole.size() > 14) return std::nullopt;
    return FromPlainDigits(negative, whole, fraction, rounding, decimals);
}

std::optional<TMoney> TMoney::FromText(const QString& text, const TFormatSettings& settings) {
    qsizetype i = 0, end = text.size();
    while (i < end && text[i].isSpace()) ++i;
    while (end > i && text[end - 1].isSpace()) --end;
    bool negative = false;
    if (i < end && (text[i] == QChar('-') || text[i] == QChar('+'))) negative = text[i++] == QChar('-');

    std::string whole;
    int groupLength = 0;  // digits since the start or the last thousands mark
    bool grouped = false;
    for (; i < end && text[i] != settings.decimalSeparator; ++i) {
        const QChar c = text[i];
        if (DigitChar(c)) {
            whole.push_back(static_cast<char>(c.unicode()));
            ++groupLength;
        } else if (c == settings.thousandSeparator && groupLength > 0 && groupLength <= 3 &&
                   (!grouped || groupLength == 3)) {
            grouped = true;
            groupLength = 0;
        } else {
            return std::nullopt;
        }
    }
    if (whole.empty() || (grouped && groupLength != 3)) return std::nullopt;

    std::string fraction;
    if (i < end) {
        for (++i; i < end; ++i) {
            if (!DigitChar(text[i])) return std::nullopt;
            fraction.push_back(static_cast<char>(text[i].unicode()));
        }
        if (fraction.empty() || fraction.size() > static_cast<size_t>(kDecimals)) return std::nullopt;
    }
    return FromPlainDigits(negative, whole, fraction, TRounding::Truncate);
}

std::optional<TMoney> TMoney::FromText(const QString& text) { return FromText(text, TFormatSettings::Current()); }


std::optional<TMoney> TMoney::Plus(TMoney other) const {
    qint64 sum = 0;
    if (__builtin_add_overflow(units_, other.units_, &sum)) return std::nullopt;
    return FromUnits(sum);
}

std::optional<TMoney> TMoney::Minus(TMoney other) const { return Plus(other.Negated()); }

std::optional<TMoney> TMoney::Times(qint64 factor) const {
    qint64 product = 0;
    if (__builtin_mul_overflow(units_, factor, &product)) return std::nullopt;
    return FromUnits(product);
}


qint64 TMoney::Scaled(int decimals, TRounding rounding) const {
    const qint64 divisor = kPowers[kDecimals - Clamped(decimals)];
    qint64 quotient = units_ / divisor;
    const qint64 remainder = units_ % divisor;
    const qint64 magnitude = remainder < 0 ? -remainder : remainder;
    if (magnitude != 0) {
        // the first dropped digit and whether anything follows it
        const qint64 tenth = divisor / 10;
        const int first = static_cast<int>(magnitude / tenth);
        if (RoundsAway(rounding, first, magnitude % tenth != 0, quotient % 2 != 0)) quotient += units_ < 0 ? -1 : 1;
    }
    return quotient;
}

std::optional<TMoney> TMoney::Rounded(int decimals, TRounding rounding) const {
    decimals = Clamped(decimals);
    return FromScaled(Scaled(decimals, rounding), decimals);
}

std::optional<QString> TMoney::FieldText(int width, int decimals, TRounding rounding, QChar mark) const {
    decimals = Clamped(decimals);
    const qint64 scaled = Scaled(decimals, rounding);
    if (scaled < 0) return std::nullopt;
    const std::string digits = MagnitudeDigits(scaled, decimals);
    QString out = QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
    if (!mark.isNull() && decimals > 0) out.insert(out.size() - decimals, mark);
    if (out.size() > width) return std::nullopt;
    return out.rightJustified(width, QChar('0'));
}

QString TMoney::DisplayText(int decimals, TRounding rounding, const TFormatSettings& settings) const {
    decimals = Clamped(decimals);
    const qint64 scaled = Scaled(decimals, rounding);
    const std::string digits = MagnitudeDigits(scaled, decimals);
    const size_t integerDigits = digits.size() - decimals;
    QString out;
    if (scaled < 0) out += QChar('-');
    for (size_t k = 0; k < integerDigits; ++k) {
        out += QChar(digits[k]);
        const size_t fromRight = integerDigits - 1 - k;
        if (fromRight > 0 && fromRight % 3 == 0) out += settings.thousandSeparator;
    }
    if (decimals > 0) {
        out += settings.decimalSeparator;
        out += QString::fromLatin1(digits.data() + integerDigits, decimals);
    }
    return out;
}

QString TMoney::DisplayText(int decimals, TRounding rounding) const {
    return DisplayText(decimals, rounding, TFormatSettings::Current());
}

}  // namespace tarvelo
