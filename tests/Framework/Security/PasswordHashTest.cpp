// ctest-labels: data server
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "Framework/Data/SystemData.h"
#include "Framework/Security/PasswordHash.h"
#include "Framework/Security/SecurityData.h"
#include "SecurityFixture.h"

using namespace tarvelo;
using namespace tarvelo::test;

// The upper case of codes and passwords is the database's: every Latin-1 character
// upper-cased by Firebird's UPPER on ISO8859_1 text gives what UpperAsDatabase gives.
TEST(UpperAsDatabase, MatchesTheDatabaseOnEveryLatin1Character) {
    TRecordingShell shell;
    TTestDatabase db;
    TDataScope d(nullptr, 0, &db.Manager());
    int compared = 0;
    // The recursive query yields the codes from 32 to 255, leaving out 127, each with the upper
    // case the database gives it. The control characters below 32 are not compared.
    RunParameterized(
        *d,
        "WITH RECURSIVE R (N) AS (SELECT 32 FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM R WHERE N < 255) "
        "SELECT N, UPPER(CAST(ASCII_CHAR(N) AS VARCHAR(1) CHARACTER SET ISO8859_1)) FROM R "
        "WHERE N <> 127 ORDER BY N",
        {}, [&](TSystemDataSet& ds) {
            // Latin-1 codes equal the first 256 Unicode code points, so the number converts
            // directly into the character.
            const QChar c(static_cast<ushort>(ds.FieldAsInteger(0)));
            SCOPED_TRACE(QString(c).toStdString() + " U+" + QString::number(c.unicode(), 16).toStdString());
            EXPECT_EQ(UpperAsDatabase(QString(c)), ds.FieldAsString(1));
            ++compared;
        });
    // 32 to 255 is 224 codes, less 127 makes 223. Without this check, a query that returned no
    // rows would pass unnoticed.
    EXPECT_EQ(compared, 223);
    d->Rollback();
}

TEST(UpperAsDatabase, KeepsWhatHasNoLatin1Capital) {
    struct TCase {
        QString text, upper;
    };
    // ß, ÿ and µ stay as they are because their capitals lie outside Latin-1. "ж" is itself
    // outside Latin-1 and still gets its capital.
    const std::vector<TCase> cases = {
        {"peña", "PEÑA"}, {"straße", "STRAßE"}, {"ÿ", "ÿ"},           {"µ", "µ"}, {"àéîõü", "ÀÉÎÕÜ"},
        {"", ""},         {"ж", "Ж"},           {"a1-b_c", "A1-B_C"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(UpperAsDatabase(c.text), c.upper);
    }
}

// The program's cost: argon2id, 64 MiB, 2 passes, one lane.
TEST(PasswordHash, StoresTheStandardFormAtTheInteractiveCost) {
    // No TCheapHashes here, so the hash has the program's real cost. The m value is in KiB: 65536
    // / 1024 = 64 MiB.
    const QString hash = HashPassword("Peña-ß1");
    EXPECT_TRUE(hash.startsWith("$argon2id$v=19$m=65536,t=2,p=1$")) << hash.toStdString();
    EXPECT_TRUE(VerifyPassword("PEÑA-ß1", hash));
    EXPECT_FALSE(VerifyPassword("PEÑA-SS1", hash));
}

TEST(PasswordHash, ChecksInAnyCase) {
    TCheapHashes cheap;
    const QString hash = HashPassword("Peña-ß1");
    EXPECT_TRUE(IsPasswordHash(hash));
    // The stored text must not carry the password in readable form, in either case.
    EXPECT_FALSE(hash.contains("PEÑA", Qt::CaseInsensitive));
    EXPECT_NE(HashPassword("Peña-ß1"), hash) << "each hash has its own salt";
    struct TCase {
        QString typed;
        bool match;
    };
    // Case is the one difference forgiven. A missing tilde, SS for ß or a trailing space each make
    // a different password.
    const std::vector<TCase> cases = {{"Peña-ß1", true},  {"PEÑA-ß1", true}, {"peña-ß1", true},  {"PEÑA-SS1", false},
                                      {"Pena-ß1", false}, {"", false},       {"Peña-ß1 ", false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(VerifyPassword(c.typed, hash), c.match);
    }
}

// Nothing that is not a hash matches, not even its own text.
TEST(PasswordHash, ValuesThatAreNoHashMatchNothing) {
    TCheapHashes cheap;
    for (const QString& stored :
         {QString(), QString(""), QString("secreto"), QString("SECRETO"), QString("$argon2id$")}) {
        SCOPED_TRACE(stored.toStdString());
        EXPECT_FALSE(VerifyPassword("secreto", stored));
        // Using the stored value as the password would succeed if verification ever fell back to
        // comparing plain text.
        EXPECT_FALSE(VerifyPassword(stored, stored));
    }
}

TEST(PasswordHash, WipeEmptiesTheText) {
    QString text = "clave";
    WipeText(text);
    EXPECT_TRUE(text.isEmpty());
}
