#pragma once
// An amount held exactly, as a count of ten-thousandths (the four decimals of the
// NUMERIC(15,4) columns): what stored amounts become when they are read for files, sums,
// orders and printed totals. The calculation keeps its doubles; a double becomes an
// amount only through a named rounding. A result beyond 64 bits is refused, never wrapped.
#include <QChar>
#include <QString>
#include <QtGlobal>
#include <compare>
#include <limits>
#include <optional>

#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

// How a value loses the decimals it has beyond those asked for.
enum class TRounding {
    HalfUp,    // halves away from zero: 0.125 is 0.13, -0.125 is -0.13 (the engine, the files)
    HalfEven,  // halves to the even neighbour: 0.125 is 0.12, 0.135 is 0.14
    Truncate,  // toward zero: 0.129 is 0.12, -0.129 is -0.12
};

class TMoney {
public:
    static constexpr int kDecimals = 4;
    static constexpr qint64 kUnit = 10000;  // one peso

    constexpr TMoney() = default;  // zero

    // A count of ten-thousandths. The range is symmetric (the lowest qint64 is refused), so
    // a negation always fits.
    static std::optional<TMoney> FromUnits(qint64 units);
    // An integer with `decimals` implied decimals (0 to 4), as a NUMERIC(p, decimals) column
    // arrives from the engine; nullopt for other scales or beyond the range.
    static std::optional<TMoney> FromScaled(qint64 value, int decimals);
    // The decimal a double's SQL text spells (15 significant digits, at most 12 decimals),
    // rounded at the fourth decimal: with HalfUp it is what the engine stores for the double.
    // nullopt for NaN, infinities and 15 or more integer digits.
    static std::optional<TMoney> FromDouble(double value, TRounding rounding);
    // The same decimal rounded once at `decimals` (0 to 4): FromDouble(x, HalfUp, 2) is x to
    // the cent as a reader of its digits rounds it (0.1 x 5125.05 is a half: 512.51).
    static std::optional<TMoney> FromDouble(double value, TRounding rounding, int decimals);
    // Blanks around, an optional sign, digits (ungrouped, or in groups of three after the
    // settings' thousands mark), then optionally the decimal mark and one to four digits:
    // "1.234,56", "-1234,5", "7". nullopt for anything else, more decimals, or out of range.
    static std::optional<TMoney> FromText(const QString& text, const TFormatSettings& settings);
    static std::optional<TMoney> FromText(const QString& text);  // the current regional settings

    qint64 Units() const { return units_; }
    // The double nearest to the amount, for the properties and the calculation's side.
    // Exact for every amount below 2^53 ten-thousandths (far beyond what a column holds), and
    // the very double the data layer gives for the same NUMERIC value.
    double ToDouble() const { return static_cast<double>(units_) / static_cast<double>(kUnit); }
    bool IsZero() const { return units_ == 0; }
    bool IsNegative() const { return units_ < 0; }
    auto operator<=>(const TMoney&) const = default;

    std::optional<TMoney> Plus(TMoney other) const;
    std::optional<TMoney> Minus(TMoney other) const;
    std::optional<TMoney> Times(qint64 factor) const;
    TMoney Negated() const { return TMoney(-units_); }
    // Adds in place: false, and the amount left as it was, when the sum is out of range
    // (the lowest qint64 included, as FromUnits refuses it).
    bool Add(TMoney other) {
        qint64 sum = 0;
        if (__builtin_add_overflow(units_, other.units_, &sum) || sum == std::numeric_limits<qint64>::min())
            return false;
        units_ = sum;
        return true;
    }

    // The amount counted in 10^-decimals (0 to 4): Scaled(2, ...) is cents. Never overflows.
    qint64 Scaled(int decimals, TRounding rounding) const;
    // Rounded to `decimals` (0 to 4); nullopt when rounding up leaves the range.
    std::optional<TMoney> Rounded(int decimals, TRounding rounding) const;

    // A fixed-width field's text: rounded to `decimals`, digits without grouping,
    // zero-filled on the left to `width`, `mark` before the decimals unless null (then the
    // decimals are implied). nullopt when negative after rounding or wider than `width`.
    std::optional<QString> FieldText(int width, int decimals, TRounding rounding, QChar mark = QChar()) const;
    // "1.234,56": rounded to `decimals`, integer digits grouped in threes, '-' in front of
    // a negative amount (never "-0,00").
    QString DisplayText(int decimals, TRounding rounding, const TFormatSettings& settings) const;
    QString DisplayText(int decimals, TRounding rounding) const;  // the current regional settings

private:
    constexpr explicit TMoney(qint64 units) : units_(units) {}
    qint64 units_ = 0;
};

}  // namespace tarvelo
