/*
 * Converts a tagged value to the type asked for and compares two values across types. The
 * conversions switch on the stored type and read the union member that belongs to it; text is
 * parsed by TextToNumber with the same regional separator that AsString writes. Equals compares by
 * meaning and may give no answer, while SameBits demands equal types first.
 */
#include "Framework/Core/Value.h"

#include <cmath>
#include <cstring>

#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/NumberText.h"
#include "Platform/Base/Rounding.h"

namespace tarvelo {

namespace {
// The generic text of a value is written with the regional decimal separator (AsString).
std::optional<double> TextToNumber(const QString& text) {
    double d = 0;
    if (!ReadWrittenNumber(text, TFormatSettings::Current().decimalSeparator, d)) return std::nullopt;
    return d;
}
}  // namespace

qint64 TValue::AsInteger() const {
    switch (type_) {
        case TValueType::Integer: return int_;
        case TValueType::Double:
        case TValueType::DateTime:
            // NaN, infinities and sizes near or past the qint64 limit (about 9.22e18) give 0, as
            // they could not be converted.
            if (!std::isfinite(double_) || std::fabs(double_) > 9.2e18) return 0;
            return RoundHalfEven(double_);
        case TValueType::Boolean: return int_ != 0 ? 1 : 0;
        case TValueType::Text: {
            auto n = TextToNumber(text_);
            return n ? RoundHalfEven(*n) : 0;
        }
        case TValueType::Null: break;
    }
    return 0;
}

double TValue::AsDouble() const {
    switch (type_) {
        case TValueType::Integer: return static_cast<double>(int_);
        case TValueType::Double:
        case TValueType::DateTime: return double_;
        case TValueType::Boolean: return int_ != 0 ? 1 : 0;
        case TValueType::Text: return TextToNumber(text_).value_or(0);
        case TValueType::Null: break;
    }
    return 0;
}

TDateTime TValue::AsDateTime() const { return AsDouble(); }

bool TValue::AsBoolean() const {
    switch (type_) {
        case TValueType::Boolean: return int_ != 0;
        case TValueType::Integer: return int_ != 0;
        case TValueType::Double:
        case TValueType::DateTime: return double_ != 0;
        case TValueType::Text: {
            const QString t = text_.trimmed();
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
            auto n = TextToNumber(t);
            // Other text counts by its number: "2" is true, "0" and words that are no number are
            // false.
            return n && *n != 0;
        }
        case TValueType::Null: break;
    }
    return false;
}

QString TValue::AsString() const {
    switch (type_) {
        case TValueType::Null: return QString();
        case TValueType::Integer: return QString::number(int_);
        case TValueType::Double: {
            // 15 significant digits, the platform's generic float text
            QString s = QString::number(double_, 'g', 15);
            // Only an exponent brings an 'e' into a finite number's text: 1e20 is written "1E+20".
            if (s.contains(QChar('e'))) s = s.toUpper();
            s.replace(QChar('.'), TFormatSettings::Current().decimalSeparator);
            return s;
        }
        case TValueType::DateTime: {
            const auto& fs = TFormatSettings::Current();
            // A whole day shows no time, and a time on day zero shows no date. The value 0 meets
            // both tests and is written as a date because this one comes first.
            if (TimeOf(double_) == 0) return FormatDateTime(fs.shortDateFormat, double_);
            if (DateOf(double_) == 0) return FormatDateTime(fs.longTimeFormat, double_);
            return FormatDateTime(fs.shortDateFormat + QStringLiteral(" ") + fs.longTimeFormat, double_);
        }
        case TValueType::Boolean: return int_ != 0 ? QStringLiteral("True") : QStringLiteral("False");
        case TValueType::Text: return text_;
    }
    return QString();
}

bool TValue::SameBits(const TValue& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
        case TValueType::Null: return true;
        case TValueType::Text: return AsString() == other.AsString();
        case TValueType::Double:
        case TValueType::DateTime: {
            const double x = AsDouble(), y = other.AsDouble();
            // Comparing bytes lets a NaN match an identical NaN, which == would deny.
            return std::memcmp(&x, &y, sizeof x) == 0;
        }
        default: return AsInteger() == other.AsInteger();
    }
}

std::optional<bool> TValue::Equals(const TValue& other) const {
    if (IsNull() || other.IsNull()) return IsNull() && other.IsNull();
    if (type_ == TValueType::Text && other.type_ == TValueType::Text) return text_ == other.text_;
    // Integers are compared as integers because a double is exact only up to 2^53:
    // 9007199254740992 and 9007199254740993 would come out equal.
    if (type_ == TValueType::Integer && other.type_ == TValueType::Integer) return int_ == other.int_;
    if (type_ == TValueType::Text || other.type_ == TValueType::Text) {
        const TValue& t = type_ == TValueType::Text ? *this : other;
        const TValue& n = type_ == TValueType::Text ? other : *this;
        // The words apply only against a boolean. Other text falls through to the number test, so
        // "1" equals True, whose number is 1.
        if (n.type_ == TValueType::Boolean) {
            const QString s = t.text_.trimmed();
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return n.int_ != 0;
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return n.int_ == 0;
        }
        auto d = TextToNumber(t.text_);
        if (!d) return std::nullopt;
        return *d == n.AsDouble();
    }
    // Integers, doubles, date-times and booleans meet here as doubles, so the integer 1 equals
    // both 1.0 and True.
    return AsDouble() == other.AsDouble();
}

}  // namespace tarvelo
// The payloads share one union to stay within this size; a field added beside it is paid for by
// every value.
static_assert(sizeof(tarvelo::TValue) <= 32, "a value is held by every property of every object");
