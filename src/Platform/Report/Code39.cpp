/*
 * Turns a text into the left edges and widths of its Code 39 bars. Code39Bars checks the text with
 * CanEncodeCode39, puts the start and stop pattern around its symbols and adds up element widths
 * along x. Both look characters up through Elements, so a text that passes the check can be drawn.
 */
#include "Platform/Report/Code39.h"

namespace tarvelo {

namespace {

// Symbols and their nine elements (bar, gap, bar... bar), '1' wide.
struct TSymbol {
    char symbol;
    const char* elements;
};
// '*' must stay last, because StartStop finds it by position; the order of the others is free.
constexpr TSymbol kSymbols[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"},
};

const char* Elements(QChar c) {
    const char16_t u = c.toUpper().unicode();
    // Tested before the cast to char, which could cut a character down to a false match: U+0141
    // would become 'A'.
    if (u == u'*' || u > 0x7f) return nullptr;  // '*' only starts and stops
    for (const TSymbol& s : kSymbols)
        if (s.symbol == char(u)) return s.elements;
    return nullptr;
}

const char* StartStop() { return kSymbols[sizeof(kSymbols) / sizeof(kSymbols[0]) - 1].elements; }

}  // namespace

bool CanEncodeCode39(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!Elements(c)) return false;
    return true;
}

std::vector<TBar> Code39Bars(const QString& text, double module, double ratio) {
    std::vector<TBar> bars;
    // Past this check Elements gives no null for the text, so the loops below need no test.
    if (!CanEncodeCode39(text)) return bars;
    std::vector<const char*> symbols{StartStop()};
    for (QChar c : text) symbols.push_back(Elements(c));
    symbols.push_back(StartStop());
    double x = 0;
    for (size_t s = 0; s < symbols.size(); ++s) {
        if (s > 0) x += module;  // the gap between symbols
        for (int e = 0; e < 9; ++e) {
            const double w = symbols[s][e] == '1' ? module * ratio : module;
            // Even elements are bars; odd ones are gaps and only advance x. With module 1 and
            // ratio 2 the opening '*' (010010100) gives bars at 0, 3, 5, 8 and 11, of widths 1, 1,
            // 2, 2 and 1. It ends at 12, and the next symbol starts at 13.
            if (e % 2 == 0) bars.push_back({x, w});
            x += w;
        }
    }
    return bars;
}

}  // namespace tarvelo
