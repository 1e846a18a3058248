#pragma once
// A value as scripts see it: a 64-bit integer, a double, a boolean, a text, a
// date-time (days since 1899-12-30) or a Currency amount (a 64-bit count of
// ten-thousandths). Host names hand their values in this form.
#include <QString>
#include <bit>
#include <cstdint>

#include "Platform/Base/DateTime.h"

namespace tarvelo {

enum class TScriptType : std::uint8_t { Integer, Double, Boolean, String, DateTime, Currency };

// "Integer", "Double", "Boolean", "String", "TDateTime", "Currency": the names scripts write.
QString ScriptTypeName(TScriptType type);

// Ten-thousandths in one unit of a Currency amount.
constexpr std::int64_t kCurrencyScale = 10000;

// The double nearest to a Currency amount given in ten-thousandths.
double CurrencyToDouble(std::int64_t units);

class TScriptValue {
public:
    TScriptValue() noexcept = default;
    // Copies touch the text only when there is one: cells of numbers copy as two words.
    TScriptValue(const TScriptValue& other) : type_(other.type_), bits_(other.bits_), s_(other.s_) {}
    TScriptValue(TScriptValue&& other) noexcept : type_(other.type_), bits_(other.bits_), s_(std::move(other.s_)) {}
    TScriptValue& operator=(const TScriptValue& other) {
        type_ = other.type_;
        bits_ = other.bits_;
        if (other.type_ == TScriptType::String || !s_.isNull()) s_ = other.s_;
        return *this;
    }
    TScriptValue& operator=(TScriptValue&& other) noexcept {
        type_ = other.type_;
        bits_ = other.bits_;
        if (other.type_ == TScriptType::String || !s_.isNull()) s_ = std::move(other.s_);
        return *this;
    }

    static TScriptValue FromInteger(std::int64_t value) {
        TScriptValue v;
        v.SetInteger(value);
        return v;
    }
    static TScriptValue FromDouble(double value) {
        TScriptValue v;
        v.SetDouble(value);
        return v;
    }
    static TScriptValue FromBoolean(bool value) {
        TScriptValue v;
        v.SetBoolean(value);
        return v;
    }
    static TScriptValue FromString(const QString& value) {
        TScriptValue v;
        v.SetString(value);
        return v;
    }
    static TScriptValue FromDateTime(TDateTime value) {
        TScriptValue v;
        v.SetDateTime(value);
        return v;
    }
    // A Currency amount of `units` ten-thousandths (12.5 is 125000).
    static TScriptValue FromCurrencyUnits(std::int64_t units) {
        TScriptValue v;
        v.SetCurrencyUnits(units);
        return v;
    }

    TScriptType Type() const { return type_; }
    bool IsNumeric() const { return type_ != TScriptType::Boolean && type_ != TScriptType::String; }

    // Each accessor is meaningful for its own type only; AsDouble for every numeric type.
    std::int64_t AsInteger() const { return static_cast<std::int64_t>(bits_); }
    std::int64_t AsCurrencyUnits() const { return static_cast<std::int64_t>(bits_); }
    double AsDouble() const {
        if (type_ == TScriptType::Integer) return static_cast<double>(AsInteger());
        if (type_ == TScriptType::Currency) return CurrencyToDouble(AsCurrencyUnits());
        return std::bit_cast<double>(bits_);
    }
    // The number of a Double or TDateTime value, without looking at the type.
    double RealBits() const { return std::bit_cast<double>(bits_); }
    bool AsBoolean() const { return bits_ != 0; }
    const QString& AsString() const { return s_; }

    void SetInteger(std::int64_t value) {
        type_ = TScriptType::Integer;
        bits_ = static_cast<std::uint64_t>(value);
    }
    void SetDouble(double value) {
        type_ = TScriptType::Double;
        bits_ = std::bit_cast<std::uint64_t>(value);
    }
    void SetBoolean(bool value) {
        type_ = TScriptType::Boolean;
        bits_ = value ? 1 : 0;
    }
    void SetString(const QString& value) {
        type_ = TScriptType::String;
        bits_ = 0;
        s_ = value;
    }
    void SetDateTime(TDateTime value) {
        type_ = TScriptType::DateTime;
        bits_ = std::bit_cast<std::uint64_t>(value);
    }
    void SetCurrencyUnits(std::int64_t units) {
        type_ = TScriptType::Currency;
        bits_ = static_cast<std::uint64_t>(units);
    }

    // Same type and same value.
    bool operator==(const TScriptValue& other) const;

    // For messages and tools: the value in the C locale ("12", "1.5", "True", "abc").
    QString DebugText() const;

private:
    TScriptType type_ = TScriptType::Integer;
    std::uint64_t bits_ = 0;  // the integer, the double's bits, 0 or 1, or the Currency units
    QString s_;               // the text; empty for the other types
};

}  // namespace tarvelo
