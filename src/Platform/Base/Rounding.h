#pragma once
#include <cstdint>

namespace tarvelo {

// Two roundings, named where they are used: halves to the even neighbour (the
// platform's Round) and halves away from zero (amounts written to files).
// NaN and values beyond 64 bits give 0.
std::int64_t RoundHalfEven(double value);
std::int64_t RoundHalfAway(double value);
inline int RoundHalfEvenToInt(double value) { return int(RoundHalfEven(value)); }
// value rounded to `decimals` places, halves away from zero on the decimal digits.
double RoundToDecimalsHalfAway(double value, int decimals);

}  // namespace tarvelo
