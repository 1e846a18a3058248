#include "Platform/Print/CodePages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include "support/QtPrinters.h"

namespace tarvelo {
namespace {

struct TOemCase {
    const char16_t* text;
    const char* cp850;
    const char* cp437;
};

TEST(CodePages, SpanishTextToEachOemPage) {
    const std::vector<TOemCase> cases = {
        {u"ñÑ", "\xA4\xA5", "\xA4\xA5"},
        {u"áéíóú", "\xA0\x82\xA1\xA2\xA3", "\xA0\x82\xA1\xA2\xA3"},
        {u"ÁÉÍÓÚ", "\xB5\x90\xD6\xE0\xE9", "A\x90IOU"},  // 437 has É alone
        {u"üÜ¿¡ºª°", "\x81\x9A\xA8\xAD\xA7\xA6\xF8", "\x81\x9A\xA8\xAD\xA7\xA6\xF8"},
        {u"Año 2024", "A\xA4o 2024", "A\xA4o 2024"},
        {u"€", "?", "?"},     // no letter under it
        {u"Šž", "Sz", "Sz"},  // in the ANSI page, not in the OEM ones: the letter
        {u"ÃÕ", "\xC7\xE5", "AO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const QByteArray ansi = ToAnsi(QString::fromUtf16(c.text));
        EXPECT_EQ(AnsiToOem(ansi, TOemCodePage::Cp850), QByteArray(c.cp850));
        EXPECT_EQ(AnsiToOem(ansi, TOemCodePage::Cp437), QByteArray(c.cp437));
    }
}

// The system's converter is an independent witness of the whole tables: where it knows
// the character ours must give the same byte; where it does not, ours gives a plain
// letter or '?'.
TEST(CodePages, TablesAgreeWithTheSystemConverter) {
    for (const auto& [page, name] :
         {std::pair{TOemCodePage::Cp850, "CP850"}, std::pair{TOemCodePage::Cp437, "CP437"}}) {
        iconv_t cd = iconv_open(name, "CP1252");
        ASSERT_NE(cd, iconv_t(-1)) << name;
        const TByteTable& table = AnsiToOemTable(page);
        int known = 0;
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE(std::string(name) + " byte " + std::to_string(b));
            char in = char(b), out = 0;
            char* inp = &in;
            char* outp = &out;
            size_t inLeft = 1, outLeft = 1;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && outLeft == 0) {
                EXPECT_EQ(int(table[b]), int(std::uint8_t(out)));
                ++known;
            } else {
                const char c = char(table[b]);
                EXPECT_TRUE(c == '?' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << int(table[b]);
            }
        }
        EXPECT_GT(known, 150);  // the witness really answered
        iconv_close(cd);
    }
}

TEST(CodePages, AnsiTextRoundTripsAndStrangersBecomeOneByte) {
    QString all;
    for (int b = 0; b < 256; ++b) all.append(FromAnsi(QByteArray(1, char(b))));
    QByteArray bytes;
    for (int b = 0; b < 256; ++b) bytes.append(char(b));
    EXPECT_EQ(ToAnsi(all), bytes);
    EXPECT_EQ(FromAnsi(ToAnsi(u"Peña €")), QStringLiteral("Peña €"));
    // One byte per character: columns stay where they were meant to be.
    EXPECT_EQ(ToAnsi(u"ő日"), QByteArray("o?"));
    EXPECT_EQ(ToAnsi(QString::fromUtf8("a\xF0\x9F\x98\x80"
                                       "b")),
              QByteArray("a?b"));
}

TEST(CodePages, BoxCharactersOfTheOemPages) {
    EXPECT_EQ(OemToUnicode(196, TOemCodePage::Cp437), QChar(0x2500));
    EXPECT_EQ(OemToUnicode(201, TOemCodePage::Cp437), QChar(0x2554));
    EXPECT_EQ(OemToUnicode(209, TOemCodePage::Cp437), QChar(0x2564));
    // 850 gave some junctions up for accented capitals.
    EXPECT_EQ(OemToUnicode(209, TOemCodePage::Cp850), QChar(0x00D0));
}

}  // namespace
}  // namespace tarvelo
