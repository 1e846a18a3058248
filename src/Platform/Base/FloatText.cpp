#include "Platform/Base/FloatText.h"

#include "Platform/Base/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace tarvelo {

QString FloatToStr(double value, const TFormatSettings& settings) {
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0) return QStringLiteral("0");

    // 15 significant digits rounded on the exact binary value; to_chars ignores the C locale.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    std::string digits;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits.push_back(*p);
    int exponent = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    QString out;
    if (value < 0) out += QChar('-');
    const int n = static_cast<int>(digits.size());
    if (exponent < 15 && exponent >= -5) {
        if (exponent >= 0) {
            for (int i = 0; i <= exponent; ++i) out += QChar(i < n ? digits[i] : '0');
            if (n > exponent + 1) {
                out += settings.decimalSeparator;
                for (int i = exponent + 1; i < n; ++i) out += QChar(digits[i]);
            }
        } else {
            out += QChar('0');
            out += settings.decimalSeparator;
            for (int i = 0; i < -exponent - 1; ++i) out += QChar('0');
            out += QString::fromLatin1(digits.data(), n);
        }
    } else {
        out += QChar(digits[0]);
        if (n > 1) {
            out += settings.decimalSeparator;
            out += QString::fromLatin1(digits.data() + 1, n - 1);
        }
        out += QChar('E');
        out += QString::number(exponent);
    }
    return out;
}

QString FloatToStr(double value) { return FloatToStr(value, TFormatSettings::Current()); }

bool TryStrToFloat(const QString& text, double& result, const TFormatSettings& settings) {
    return ReadWrittenNumber(text, settings.decimalSeparator, result);
}

bool TryStrToFloat(const QString& text, double& result) {
    return TryStrToFloat(text, result, TFormatSettings::Current());
}

namespace {

// A decimal mark that is a digit or an exponent letter changes how the text reads back.
bool PlainDecimalMark(QChar mark) {
    const char16_t c = mark.unicode();
    return !(c >= u'0' && c <= u'9') && c != u'e' && c != u'E';
}

// FloatTextValue for a plain decimal mark: the same 15 significant digits FloatToStr
// writes, read by the same conversion TryStrToFloat ends in.
bool DigitsValue(double value, double& result) {
    if (!std::isfinite(value)) return false;  // "NAN", "INF" do not read back
    if (value == 0) {
        result = 0;  // "0", also for -0
        return true;
    }
    if (std::fabs(value) < 1e15 && std::trunc(value) == value) {
        result = value;  // a whole number of at most 15 digits is written exactly
        return true;
    }
    char buf[40];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    double v = 0;
    const auto read = std::from_chars(buf, written.ptr, v);
    if (read.ec != std::errc() || read.ptr != written.ptr || !std::isfinite(v)) return false;
    result = v;
    return true;
}

}  // namespace

bool FloatTextValue(double value, double& result, const TFormatSettings& settings) {
    if (!PlainDecimalMark(settings.decimalSeparator))
        return TryStrToFloat(FloatToStr(value, settings), result, settings);
    return DigitsValue(value, result);
}

bool FloatTextValue(double value, double& result) {
    if (!PlainDecimalMark(TFormatSettings::CurrentDecimalSeparator()))
        return FloatTextValue(value, result, TFormatSettings::Current());
    return DigitsValue(value, result);
}

}  // namespace tarvelo
