#pragma once
// The tagged value of a property: NULL, integer, double, date-time, boolean or text.
#include <QString>
#include <new>
#include <optional>
#include <utility>

#include "Platform/Base/DateTime.h"

namespace tarvelo {

enum class TValueType { Null, Integer, Double, DateTime, Boolean, Text };

class TValue {
public:
    TValue() { int_ = 0; }
    TValue(int v) : type_(TValueType::Integer) { int_ = v; }
    TValue(qint64 v) : type_(TValueType::Integer) { int_ = v; }
    TValue(double v) : type_(TValueType::Double) { double_ = v; }
    TValue(bool v) : type_(TValueType::Boolean) { int_ = v ? 1 : 0; }
    TValue(const QString& v) : type_(TValueType::Text) { new (&text_) QString(v); }
    TValue(const char* v) : type_(TValueType::Text) { new (&text_) QString(QString::fromUtf8(v)); }
    TValue(const TValue& other) : type_(other.type_) {
        if (IsText())
            new (&text_) QString(other.text_);
        else
            int_ = other.int_;
    }
    TValue(TValue&& other) noexcept : type_(other.type_) {
        if (IsText())
            new (&text_) QString(std::move(other.text_));
        else
            int_ = other.int_;
    }
    TValue& operator=(const TValue& other) {
        if (this != &other) {
            if (IsText() && other.IsText()) {
                text_ = other.text_;
            } else {
                Reset();
                type_ = other.type_;
                if (IsText())
                    new (&text_) QString(other.text_);
                else
                    int_ = other.int_;
            }
        }
        return *this;
    }
    TValue& operator=(TValue&& other) noexcept {
        if (this != &other) {
            if (IsText() && other.IsText()) {
                text_ = std::move(other.text_);
            } else {
                Reset();
                type_ = other.type_;
                if (IsText())
                    new (&text_) QString(std::move(other.text_));
                else
                    int_ = other.int_;
            }
        }
        return *this;
    }
    ~TValue() { Reset(); }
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
    qint64 AsInteger() const;  // doubles round halves to even
    double AsDouble() const;   // date-times give their day number
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    QString AsString() const;  // the generic text form (locale decimal separator)

    // Tagged comparison: NULL equals only NULL; numbers compare by value; text exactly;
    // nullopt when the two cannot be compared (text that is no number against a number).
    std::optional<bool> Equals(const TValue& other) const;
    bool operator==(const TValue& other) const { return Equals(other).value_or(false); }
    bool operator!=(const TValue& other) const { return !(*this == other); }
    // The same type and the same value bit for bit (-0.0 is not 0.0; 1 is not 1.0).
    bool SameBits(const TValue& other) const;

private:
    void Reset() {
        if (IsText()) text_.~QString();
        type_ = TValueType::Null;
        int_ = 0;
    }
    // one of them by type: every object holds many values
    union {
        qint64 int_;     // Integer; Boolean as 0 or 1
        double double_;  // Double, DateTime
        QString text_;   // Text
    };
    TValueType type_ = TValueType::Null;
};

}  // namespace tarvelo
