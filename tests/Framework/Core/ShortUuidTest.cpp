/*
 * Checks the 22-character keys that stand for the 128 bits of a GUID, six bits to a character.
 * Known GUIDs fix the encoding, and KeyBits turns fresh keys back into bits to check their version
 * and variant. The remaining tests look for duplicates in a long run, between threads and across a
 * fork.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "Framework/Core/ShortUuid.h"

using namespace tarvelo;

TEST(ShortUuid, KnownGuidsEncodeAsDocumented) {
    // '!' is 0, '*' is 1 and 'z' is 63. The first group fills the lowest 32 bits, so its 1 lands
    // in the last character. The last group fills the top 48, so its 1 is bit 80: the 13
    // characters after it hold 78 bits, leaving bit 2 of the ninth, value 4, written '2'.
    const struct {
        const char* guid;
        const char* shortUuid;
    } cases[] = {
        {"00000000-0000-0000-0000-000000000000", "!!!!!!!!!!!!!!!!!!!!!!"},
        {"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF", "1zzzzzzzzzzzzzzzzzzzzz"},
        {"00000001-0000-0000-0000-000000000000", "!!!!!!!!!!!!!!!!!!!!!*"},
        {"00000000-0000-0000-0000-000000000001", "!!!!!!!!2!!!!!!!!!!!!!"},
        {"00112233-4455-6677-8899-AABBCCDDEEFF", "0eiwnRvjyNW4NrF3I!2G6n"},
        // lower-case hexadecimal reads the same
        {"00112233-4455-6677-8899-aabbccddeeff", "0eiwnRvjyNW4NrF3I!2G6n"},
        {"ffffffff-ffff-ffff-ffff-ffffffffffff", "1zzzzzzzzzzzzzzzzzzzzz"},
    };
    for (const auto& c : cases) EXPECT_EQ(GuidTextToShortUuid(QString::fromLatin1(c.guid)), c.shortUuid) << c.guid;
}

TEST(ShortUuid, EveryBitOfTheGuidReachesTheKey) {
    // flipping any single hex digit of the GUID changes the short form
    const QString base = QStringLiteral("00112233-4455-6677-8899-AABBCCDDEEFF");
    const QString baseShort = GuidTextToShortUuid(base);
    for (int i = 0; i < base.size(); ++i) {
        if (base[i] == QChar('-')) continue;
        QString g = base;
        // The digit becomes 0, or 1 if it was 0, so it always changes and stays valid hexadecimal.
        g[i] = g[i] == QChar('0') ? QChar('1') : QChar('0');
        EXPECT_NE(GuidTextToShortUuid(g), baseShort) << "position " << i;
    }
}

TEST(ShortUuid, NewKeysAreWellFormedAndDistinct) {
    const std::string alphabet(kShortUuidAlphabet);
    std::unordered_set<std::string> seen;
    seen.reserve(1000000);
    for (int i = 0; i < 1000000; ++i) {
        const QString key = NewShortUuid();
        ASSERT_EQ(key.size(), 22);
        const std::string s = key.toStdString();
        // Only the first 1000 keys have their characters checked; length and distinctness are
        // checked on each key.
        if (i < 1000) {
            for (char c : s) ASSERT_NE(alphabet.find(c), std::string::npos) << s;
            // The last 21 characters carry 126 bits, so the first holds just two and can only be
            // one of the alphabet's first four.
            ASSERT_NE(std::string("!*01").find(s[0]), std::string::npos) << s;
        }
        ASSERT_TRUE(seen.insert(s).second) << "duplicate " << s;
    }
}

namespace {
// The 128 bits a short key stands for.
unsigned __int128 KeyBits(const QString& key) {
    const std::string alphabet(kShortUuidAlphabet);
    unsigned __int128 n = 0;
    // The first character is the most significant. Each must be in the alphabet, as a failed find
    // would flood n with ones.
    for (QChar c : key) n = (n << 6) | static_cast<unsigned>(alphabet.find(static_cast<char>(c.unicode())));
    return n;
}
}  // namespace

TEST(ShortUuid, NewKeysAreRandomGuidsOfVersionFourAndTheStandardVariant) {
    for (int i = 0; i < 5000; ++i) {
        // The first three groups take 32, 16 and 16 bits from the bottom, so the third group's top
        // digit is at bits 60 to 63. The fourth group's first byte follows at 64 to 71, with its
        // top two bits at 70 and 71.
        const unsigned __int128 n = KeyBits(NewShortUuid());
        ASSERT_EQ(static_cast<unsigned>(n >> 60) & 0xF, 4u) << i;  // the third group's first digit
        ASSERT_EQ(static_cast<unsigned>(n >> 70) & 0x3, 2u) << i;  // the fourth group's top bits
    }
}

TEST(ShortUuid, KeysMadeOnSeveralThreadsAndInAForkedChildAreAllDistinct) {
    std::mutex mutex;
    std::unordered_set<std::string> seen;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Keys are gathered without the lock, so that the threads really generate at the same
            // time; the mutex guards only the shared set.
            std::vector<std::string> made;
            for (int i = 0; i < 20000; ++i) made.push_back(NewShortUuid().toStdString());
            std::lock_guard lock(mutex);
            for (const std::string& k : made) EXPECT_TRUE(seen.insert(k).second) << "duplicate " << k;
        });
    for (std::thread& t : threads) t.join();
    // the child's next keys are not the parent's next ones
    NewShortUuid();
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports through the pipe and leaves with _exit, so it never runs the rest of the
    // test program or flushes copied output buffers.
    if (child == 0) {
        std::string keys;
        for (int i = 0; i < 8; ++i) keys += NewShortUuid().toStdString();
        const ssize_t written = write(pipeEnds[1], keys.data(), keys.size());
        _exit(written == static_cast<ssize_t>(keys.size()) ? 0 : 1);
    }
    // With the parent's write end open, read would never see end of file if the child died early,
    // and the loop would hang.
    close(pipeEnds[1]);
    std::string childKeys(8 * 22, '\0');
    size_t got = 0;
    // A pipe read may return fewer bytes than asked for, so it repeats until all 176 have come or
    // the pipe ends.
    while (got < childKeys.size()) {
        const ssize_t n = read(pipeEnds[0], childKeys.data() + got, childKeys.size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, childKeys.size());
    for (int i = 0; i < 8; ++i) {
        const std::string own = NewShortUuid().toStdString();
        // Each new parent key is compared with all eight of the child's, which also catches the
        // same sequence shifted by a few places.
        for (int k = 0; k < 8; ++k) EXPECT_NE(childKeys.substr(static_cast<size_t>(k) * 22, 22), own);
    }
}
