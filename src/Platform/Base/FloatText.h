#pragma once
// The platform's float-to-text and text-to-float conversions in the regional settings:
// general format with 15 significant digits, as lists of computed amounts store them.
#include <QString>

#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

// Fixed notation while the value has at most 15 integer digits and is not below
// 0.00001 in magnitude, scientific otherwise ("1E20", "1,5E-7"); no trailing zeros.
QString FloatToStr(double value, const TFormatSettings& settings);
QString FloatToStr(double value);

// What FloatToStr writes read back (ReadWrittenNumber with the settings' decimal
// separator): optional blanks, sign, digits, optional exponent; no thousands separators.
// False for anything else or an infinite result.
bool TryStrToFloat(const QString& text, double& result, const TFormatSettings& settings);
bool TryStrToFloat(const QString& text, double& result);

// The number FloatToStr's text reads back as through TryStrToFloat (same settings), bit
// for bit, without making the text; false where that read fails (NAN, INF, a rounding
// past the largest double).
bool FloatTextValue(double value, double& result, const TFormatSettings& settings);
bool FloatTextValue(double value, double& result);

}  // namespace tarvelo
