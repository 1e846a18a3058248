/*
 * Declares the steps from a 36-character GUID text through its binary record to a 22-symbol text.
 */
#pragma once
#include <QString>
#include <array>
#include <cstdint>

namespace tarvelo {

struct TGuidRecord {
    std::uint32_t d1 = 0;
    std::uint16_t d2 = 0;
    std::uint16_t d3 = 0;
    std::array<std::uint8_t, 8> d4{};
};

extern const char kShortUuidAlphabet[];  // 64 symbols, "!" is 0 and "z" is 63
// 22 symbols of 6 bits carry 132 bits; 21 would carry 126, too few for 128.
constexpr int kShortUuidLength = 22;

QString NewGuidText();  // 36 characters, no braces
TGuidRecord GuidTextToRecord(const QString& text);
QString GuidRecordToShortText(const TGuidRecord& guid);
QString GuidTextToShortUuid(const QString& text);
QString NewShortUuid();

}  // namespace tarvelo
