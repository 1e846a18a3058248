/*
 * Names script types, compares two script values, writes a value as text, and converts Currency
 * units to a double. Comparison and text both branch on the type tag, which decides the member
 * that holds the value. The text does not carry the type: the Integer 12 and the String "12" both
 * read 12.
 */
#include "Platform/Script/ScriptValue.h"

#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

QString ScriptTypeName(TScriptType type) {
    switch (type) {
        case TScriptType::Integer: return QStringLiteral("Integer");
        case TScriptType::Double: return QStringLiteral("Double");
        case TScriptType::Boolean: return QStringLiteral("Boolean");
        case TScriptType::String: return QStringLiteral("String");
        case TScriptType::DateTime: return QStringLiteral("TDateTime");
        case TScriptType::Currency: return QStringLiteral("Currency");
    }
    return QString();
}

double CurrencyToDouble(std::int64_t units) {
    constexpr std::int64_t kExact = std::int64_t{1} << 53;
    // Below 2^53 the units convert to a double exactly, so only the division rounds. Larger counts
    // could round in the conversion too, hence the detour through long double.
    if (units > -kExact && units < kExact) return static_cast<double>(units) / kCurrencyScale;  // one rounding
    return static_cast<double>(static_cast<long double>(units) / kCurrencyScale);
}

bool TScriptValue::operator==(const TScriptValue& other) const {
    // No numeric conversion takes place: Integer 1 and Double 1.0 are unequal.
    if (type_ != other.type_) return false;
    switch (type_) {
        case TScriptType::Integer:
        case TScriptType::Currency:
        case TScriptType::Boolean: return bits_ == other.bits_;
        case TScriptType::Double:
        // Compared as doubles, not as bits, so 0.0 equals -0.0 and a NaN equals nothing, itself
        // included.
        case TScriptType::DateTime: return AsDouble() == other.AsDouble();
        case TScriptType::String: return s_ == other.s_;
    }
    return false;
}

QString TScriptValue::DebugText() const {
    switch (type_) {
        case TScriptType::Integer: return QString::number(AsInteger());
        case TScriptType::Currency: {
            // Whole part and up to four decimals, as written: 33333.3333, -0.5, 12.
            const bool negative = AsCurrencyUnits() < 0;
            const std::uint64_t magnitude = negative ? 0 - bits_ : bits_;
            QString text = QString::number(magnitude / kCurrencyScale);
            if (const std::uint64_t fraction = magnitude % kCurrencyScale) {
                // The padding keeps zeros after the point: 120500 units leave the fraction 500,
                // which becomes "0500", then "05", giving 12.05.
                QString digits = QString::number(fraction).rightJustified(4, QChar('0'));
                while (digits.endsWith(QChar('0'))) digits.chop(1);
                text += QChar('.') + digits;
            }
            // The sign is added last because the whole part of -0.5 is 0 and could not carry it.
            return negative ? QChar('-') + text : text;
        }
        case TScriptType::Double:
        case TScriptType::DateTime: return ShortestDecimal(AsDouble());
        case TScriptType::Boolean: return AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
        case TScriptType::String: return s_;
    }
    return QString();
}

}  // namespace tarvelo
