#pragma once
#include <string>

namespace tarvelo {

// A double written as the decimal it stands for (15 significant digits) for formatting and
// rounding on the printed digits: amounts round from their decimal value, halves away from zero.
struct TDecimalDigits {
    bool negative = false;
    std::string digits;  // no leading zeros; empty for zero
    int pointPos = 0;    // number of digits before the decimal point (may be <= 0 or > size)

    static TDecimalDigits FromDouble(double value);
    // Rounds halves away from zero at `decimals` places after the point.
    void RoundToDecimals(int decimals);
    bool IsZero() const { return digits.empty(); }
    std::string IntegerPart() const;               // "" when below 1
    std::string FractionPart(int decimals) const;  // exactly `decimals` digits
    double ToDouble() const;
};

}  // namespace tarvelo
