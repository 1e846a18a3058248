#pragma once
// Code 39 bar codes: start and stop '*', each symbol five bars and four gaps of which
// three are wide, one narrow gap between symbols, no check digit.
#include <QString>
#include <vector>

namespace tarvelo {

// Small letters are taken as capitals; false for an empty text or one with a character
// Code 39 has no symbol for ('ñ', '@'...).
bool CanEncodeCode39(const QString& text);

// The bars of the text from x 0: each bar's left edge and width, in modules times
// `module` (narrow 1, wide `ratio`). Empty when the text cannot be encoded.
struct TBar {
    double left = 0;
    double width = 0;
};
std::vector<TBar> Code39Bars(const QString& text, double module = 1, double ratio = 2);

}  // namespace tarvelo
