#include "Platform/Base/Rounding.h"

#include <cmath>

#include "Platform/Base/DecimalDigits.h"

namespace tarvelo {

namespace {
// Outside this range (and for NaN) a conversion to a 64-bit integer is undefined.
bool Representable(double value) { return std::isfinite(value) && std::fabs(value) < 9.2e18; }
}  // namespace

std::int64_t RoundHalfEven(double value) {
    if (!Representable(value)) return 0;
    return static_cast<std::int64_t>(std::nearbyint(value));  // default mode: to nearest, ties to even
}

std::int64_t RoundHalfAway(double value) {
    if (!Representable(value)) return 0;
    return static_cast<std::int64_t>(std::llround(value));
}

double RoundToDecimalsHalfAway(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    TDecimalDigits d = TDecimalDigits::FromDouble(value);
    d.RoundToDecimals(decimals);
    return d.ToDouble();
}

}  // namespace tarvelo
