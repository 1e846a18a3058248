#include "Platform/Base/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tarvelo {

TDecimalDigits TDecimalDigits::FromDouble(double value) {
    TDecimalDigits r;
    if (!std::isfinite(value) || value == 0) return r;
    r.negative = value < 0;
    // d.dddddddddddddde+XX, whatever the process's C locale says about decimals: 15 significant
    // digits, the most a double keeps of any decimal, so that a stored 512.5050 (a double just
    // below it) is read as the half it is
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    auto e = s.find('e');
    std::string mant = s.substr(0, e);
    int exp10 = std::atoi(s.c_str() + e + 1);
    for (char c : mant)
        if (c != '.') r.digits.push_back(c);
    r.pointPos = exp10 + 1;
    while (!r.digits.empty() && r.digits.back() == '0') r.digits.pop_back();
    // strip leading zeros (none expected from %e except for zero)
    while (!r.digits.empty() && r.digits.front() == '0') {
        r.digits.erase(r.digits.begin());
        --r.pointPos;
    }
    return r;
}

void TDecimalDigits::RoundToDecimals(int decimals) {
    int keep = pointPos + decimals;  // digits kept
    if (keep >= static_cast<int>(digits.size())) return;
    if (keep < 0) {
        digits.clear();
        pointPos = 0;
        return;
    }
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && digits[i] == '9') {
            digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++digits[i];
        } else {
            digits.insert(digits.begin(), '1');
            ++pointPos;
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) pointPos = 0;
}

std::string TDecimalDigits::IntegerPart() const {
    if (pointPos <= 0) return std::string();
    std::string r = digits.substr(0, std::min<size_t>(pointPos, digits.size()));
    if (static_cast<int>(r.size()) < pointPos) r.append(pointPos - r.size(), '0');
    return r;
}

std::string TDecimalDigits::FractionPart(int decimals) const {
    std::string r;
    for (int i = 0; i < decimals; ++i) {
        int idx = pointPos + i;
        r.push_back(idx >= 0 && idx < static_cast<int>(digits.size()) ? digits[idx] : '0');
    }
    return r;
}

double TDecimalDigits::ToDouble() const {
    if (digits.empty()) return 0.0;
    const std::string s = "0." + digits + "e" + std::to_string(pointPos);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return negative ? -v : v;
}

}  // namespace tarvelo
