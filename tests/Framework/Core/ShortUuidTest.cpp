#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "Framework/Core/ShortUuid.h"

using namespace tarvelo;

TEST(ShortUuid, KnownGuidsEncodeAsDocumented) {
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
        if (i < 1000) {
            for (char c : s) ASSERT_NE(alphabet.find(c), std::string::npos) << s;
            ASSERT_NE(std::string("!*01").find(s[0]), std::string::npos) << s;
        }
        ASSERT_TRUE(seen.insert(s).second) << "duplicate " << s;
    }
}
