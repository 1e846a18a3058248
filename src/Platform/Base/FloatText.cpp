#include "Platform/Base/FloatText.h"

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
    int i = 0;
    const int n = text.size();
    auto blank = [&](int k) { return k < n && text[k].unicode() <= ' '; };
    while (blank(i)) ++i;
    int end = n;
    while (end > i && text[end - 1].unicode() <= ' ') --end;

    std::string c;  // the number rewritten with '.' for from_chars
    if (i < end && (text[i] == QChar('+') || text[i] == QChar('-'))) c.push_back(static_cast<char>(text[i++].unicode()));
    int mantissaDigits = 0;
    while (i < end && text[i].isDigit() && text[i].unicode() < 128) {
        c.push_back(static_cast<char>(text[i++].unicode()));
        ++mantissaDigits;
    }
    if (i < end && text[i] == settings.decimalSeparator) {
        c.push_back('.');
        ++i;
        while (i < end && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            c.push_back(static_cast<char>(text[i++].unicode()));
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0) return false;
    if (i < end && (text[i] == QChar('e') || text[i] == QChar('E'))) {
        c.push_back('e');
        ++i;
        if (i < end && (text[i] == QChar('+') || text[i] == QChar('-'))) c.push_back(static_cast<char>(text[i++].unicode()));
        int expDigits = 0;
        while (i < end && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            c.push_back(static_cast<char>(text[i++].unicode()));
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    if (i != end) return false;
    if (c[0] == '+') c.erase(0, 1);  // from_chars takes no plus sign
    double v = 0;
    const auto res = std::from_chars(c.data(), c.data() + c.size(), v);
    if (res.ec != std::errc() || res.ptr != c.data() + c.size() || !std::isfinite(v)) return false;
    result = v;
    return true;
}

bool TryStrToFloat(const QString& text, double& result) {
    return TryStrToFloat(text, result, TFormatSettings::Current());
}

}  // namespace tarvelo
