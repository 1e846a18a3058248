#include "Framework/Core/ShortUuid.h"

#include <QUuid>

#include <pthread.h>
#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <cstring>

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

namespace {
// The system's random bytes for new keys, taken a thousand at a time: a run makes tens of
// thousands of objects, and asking for sixteen bytes at a time cost as much as making
// an object's properties. A forked child throws away what its parent had taken, else
// both would make the same keys.
std::atomic<unsigned> forkCount{0};

struct TRandomBytes {
    unsigned char bytes[1024];
    size_t used = sizeof bytes;
    unsigned forks = 0;
};
thread_local TRandomBytes randomBytes;

bool Refill(TRandomBytes& pool) {
    static const bool watched = [] {
        return pthread_atfork(nullptr, nullptr, [] { forkCount.fetch_add(1, std::memory_order_relaxed); }) == 0;
    }();
    if (!watched) return false;
    size_t got = 0;
    while (got < sizeof pool.bytes) {
        const ssize_t n = getrandom(pool.bytes + got, sizeof pool.bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<size_t>(n);
    }
    pool.used = 0;
    pool.forks = forkCount.load(std::memory_order_relaxed);
    return true;
}
}  // namespace

QString NewShortUuid() {
    // the record the GUID's text gives, without the text (every object takes one)
    TGuidRecord r;
    TRandomBytes& pool = randomBytes;
    if ((pool.used + 16 <= sizeof pool.bytes && pool.forks == forkCount.load(std::memory_order_relaxed)) ||
        Refill(pool)) {
        const unsigned char* b = pool.bytes + pool.used;
        pool.used += 16;
        std::memcpy(&r.d1, b, 4);
        std::memcpy(&r.d2, b + 4, 2);
        std::memcpy(&r.d3, b + 6, 2);
        std::memcpy(r.d4.data(), b + 8, 8);
        // a random GUID's version and variant, as QUuid::createUuid makes them
        r.d3 = static_cast<std::uint16_t>((r.d3 & 0x0FFF) | 0x4000);
        r.d4[0] = static_cast<std::uint8_t>((r.d4[0] & 0x3F) | 0x80);
    } else {
        const QUuid u = QUuid::createUuid();
        r.d1 = u.data1;
        r.d2 = u.data2;
        r.d3 = u.data3;
        for (int i = 0; i < 8; ++i) r.d4[i] = u.data4[i];
    }
    return GuidRecordToShortText(r);
}

}  // namespace tarvelo
