#include "Platform/Base/Rounding.h"

#include <cmath>

#include "Platform/Base/DecimalDigits.h"

namespace tarvelo {

std::int64_t RoundHalfEven(double value) {
    return static_cast<std::int64_t>(std::nearbyint(value));  // default mode: to nearest, ties to even
}

std::int64_t RoundHalfAway(double value) { return static_cast<std::int64_t>(std::llround(value)); }

double RoundToDecimalsHalfAway(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    TDecimalDigits d = TDecimalDigits::FromDouble(value);
    d.RoundToDecimals(decimals);
    return d.ToDouble();
}

}  // namespace tarvelo
