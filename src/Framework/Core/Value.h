#pragma once
// The tagged value of a property: NULL, integer, double, date-time, boolean or text.
#include <QString>
#include <optional>

#include "Platform/Base/DateTime.h"

namespace tarvelo {

enum class TValueType { Null, Integer, Double, DateTime, Boolean, Text };

class TValue {
public:
    TValue() = default;
    TValue(int v) : type_(TValueType::Integer) { int_ = v; }
    TValue(qint64 v) : type_(TValueType::Integer) { int_ = v; }
    TValue(double v) : type_(TValueType::Double) { double_ = v; }
    TValue(bool v) : type_(TValueType::Boolean) { int_ = v ? 1 : 0; }
    TValue(const QString& v) : type_(TValueType::Text), text_(v) {}
    TValue(const char* v) : type_(TValueType::Text), text_(QString::fromUtf8(v)) {}
    static TValue Null() { return TValue(); }
    static TValue FromDateTime(TDateTime v) {
        TValue r;
        r.type_ = TValueType::DateTime;
        r.double_ = v;
        return r;
    }

    TValueType Type() const { return type_; }
    bool IsNull() const { return type_ == TValueType::Null; }
    bool IsText() const { return type_ == TValueType::Text; }
    // Integer or double (a date-time is not a plain number).
    bool IsNumeric() const { return type_ == TValueType::Integer || type_ == TValueType::Double; }

    // Conversions never throw: what does not convert gives 0, false or empty.
    qint64 AsInteger() const;     // doubles round halves to even
    double AsDouble() const;      // date-times give their day number
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    QString AsString() const;     // the generic text form (locale decimal separator)

    // Tagged comparison: NULL equals only NULL; numbers compare by value; text exactly;
    // nullopt when the two cannot be compared (text that is no number against a number).
    std::optional<bool> Equals(const TValue& other) const;
    bool operator==(const TValue& other) const { return Equals(other).value_or(false); }
    bool operator!=(const TValue& other) const { return !(*this == other); }

private:
    // one number by type: every object holds many of these
    TValueType type_ = TValueType::Null;
    union {
        qint64 int_ = 0;  // Integer; Boolean as 0 or 1
        double double_;   // Double, DateTime
    };
    QString text_;
};

}  // namespace tarvelo
