#include "Framework/Core/ShortUuid.h"

#include <QUuid>

namespace tarvelo {

const char kShortUuidAlphabet[] = "!*0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

namespace {
unsigned HexValue(const QString& text, int from, int count) {
    unsigned v = 0;
    for (int i = from; i < from + count && i < text.size(); ++i) {
        const QChar c = text[i].toUpper();
        unsigned d = 0;
        if (c >= QChar('0') && c <= QChar('9'))
            d = c.unicode() - '0';
        else if (c >= QChar('A') && c <= QChar('F'))
            d = c.unicode() - 'A' + 10;
        v = v * 16 + d;
    }
    return v;
}
}  // namespace

QString NewGuidText() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

TGuidRecord GuidTextToRecord(const QString& text) {
    // Fixed positions; the hyphens are not checked.
    TGuidRecord r;
    r.d1 = (HexValue(text, 0, 4) << 16) | HexValue(text, 4, 4);
    r.d2 = static_cast<std::uint16_t>(HexValue(text, 9, 4));
    r.d3 = static_cast<std::uint16_t>(HexValue(text, 14, 4));
    r.d4[0] = static_cast<std::uint8_t>(HexValue(text, 19, 2));
    r.d4[1] = static_cast<std::uint8_t>(HexValue(text, 21, 2));
    for (int i = 0; i < 6; ++i) r.d4[2 + i] = static_cast<std::uint8_t>(HexValue(text, 24 + 2 * i, 2));
    return r;
}

QString GuidRecordToShortText(const TGuidRecord& g) {
    using u128 = unsigned __int128;
    u128 n = static_cast<u128>(g.d1) | (static_cast<u128>(g.d2) << 32) | (static_cast<u128>(g.d3) << 48) |
             (static_cast<u128>(g.d4[0]) << 64) | (static_cast<u128>(g.d4[1]) << 72);
    // The last six bytes enter in reverse order.
    for (int i = 0; i < 6; ++i) n |= static_cast<u128>(g.d4[7 - i]) << (80 + 8 * i);
    char out[kShortUuidLength];
    for (int k = kShortUuidLength - 1; k >= 0; --k) {
        out[k] = kShortUuidAlphabet[static_cast<unsigned>(n & 63u)];
        n >>= 6;
    }
    return QString::fromLatin1(out, kShortUuidLength);
}

QString GuidTextToShortUuid(const QString& text) { return GuidRecordToShortText(GuidTextToRecord(text)); }

QString NewShortUuid() {
    // the record the GUID's text gives, without the text (every object takes one)
    const QUuid u = QUuid::createUuid();
    TGuidRecord r;
    r.d1 = u.data1;
    r.d2 = u.data2;
    r.d3 = u.data3;
    for (int i = 0; i < 8; ++i) r.d4[i] = u.data4[i];
    return GuidRecordToShortText(r);
}

}  // namespace tarvelo
