#pragma once
// A value as scripts see it: a 64-bit integer, a double, a boolean, a text or a
// date-time (days since 1899-12-30). Host names hand their values in this form.
#include <QString>
#include <cstdint>

#include "Platform/Base/DateTime.h"

namespace tarvelo {

enum class TScriptType : std::uint8_t { Integer, Double, Boolean, String, DateTime };

// "Integer", "Double", "Boolean", "String", "TDateTime": the names scripts write.
QString ScriptTypeName(TScriptType type);

class TScriptValue {
public:
    TScriptValue() noexcept : type_(TScriptType::Integer), d_(0) {}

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

    TScriptType Type() const { return type_; }
    bool IsNumeric() const { return type_ == TScriptType::Integer || type_ == TScriptType::Double || type_ == TScriptType::DateTime; }

    // Each accessor is meaningful for its own type only; AsDouble for every numeric type.
    std::int64_t AsInteger() const { return i_; }
    double AsDouble() const { return type_ == TScriptType::Integer ? static_cast<double>(i_) : d_; }
    bool AsBoolean() const { return b_; }
    const QString& AsString() const { return s_; }

    void SetInteger(std::int64_t value) {
        type_ = TScriptType::Integer;
        i_ = value;
    }
    void SetDouble(double value) {
        type_ = TScriptType::Double;
        d_ = value;
    }
    void SetBoolean(bool value) {
        type_ = TScriptType::Boolean;
        b_ = value;
    }
    void SetString(const QString& value) {
        type_ = TScriptType::String;
        s_ = value;
    }
    void SetDateTime(TDateTime value) {
        type_ = TScriptType::DateTime;
        d_ = value;
    }

    // Same type and same value.
    bool operator==(const TScriptValue& other) const;

    // For messages and tools: the value in the C locale ("12", "1.5", "True", "abc").
    QString DebugText() const;

private:
    TScriptType type_;
    union {
        std::int64_t i_;
        double d_;
        bool b_;
    };
    QString s_;
};

}  // namespace tarvelo
