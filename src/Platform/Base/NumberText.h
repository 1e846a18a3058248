#pragma once
// The two readers of numbers in text. One reads what an operator typed: the regional
// decimal mark, thousands marks, and the dot of the main keyboard. The other reads what
// the program itself wrote (SQL results, settings, action strings, files, the generic
// text of a value): one fixed decimal mark, no grouping, an optional exponent.
#include <QChar>
#include <QString>

#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

enum class TTypedNumberKind { Empty, Number, Invalid };

struct TTypedNumber {
    TTypedNumberKind kind = TTypedNumberKind::Empty;
    double value = 0;          // 0 unless kind is Number
    bool hasDecimals = false;  // a decimal mark was typed ("12,5", "12,", "1234.5")
    bool IsNumber() const { return kind == TTypedNumberKind::Number; }
    bool IsEmpty() const { return kind == TTypedNumberKind::Empty; }
    // A number without a decimal mark that fits in `qint64`.
    bool IsWhole() const;
};

// Text typed by an operator: blanks around, an optional sign, digits in groups and one
// decimal mark. Blanks alone or a lone sign are empty, never 0. The settings' thousands
// mark separates groups of exactly three digits. Where the decimal mark is ',', a '.'
// followed by exactly three digits (alone or in further groups) is a thousands mark
// ("1.234" is 1234, "1.234.567,89"), while a single '.' followed by one, two or more
// than three digits in a text without ',' is the decimal mark ("1234.5", "12.5").
TTypedNumber ReadTypedNumber(const QString& text, const TFormatSettings& settings);
TTypedNumber ReadTypedNumber(const QString& text);  // the current regional settings

// Text the program wrote: blanks around, an optional sign, digits with `decimalMark`
// before the decimals, an optional exponent; no thousands marks. False for anything
// else (empty text too) or a result out of range; `value` is then left alone.
bool ReadWrittenNumber(const QString& text, QChar decimalMark, double& value);
bool ReadWrittenNumber(const QString& text, double& value);  // '.' as the decimal mark
// Blanks around, an optional sign and digits only, within `qint64`.
bool ReadWrittenInteger(const QString& text, qint64& value);
// Only the digits 0 to 9 (an empty text too): codes, legajos, account keys.
bool AllDigits(const QString& text);

}  // namespace tarvelo
