/*
 * Checks the text that goes into SQL and the numbers, amounts and durations that people type or
 * read. The parsers take their separators from the process-wide current TFormatSettings, so tests
 * set it before parsing, while the SQL literals must come out the same whatever it holds.
 * SqlScaledValue is tied to both sides: to the value the literal stores in a numeric column and to
 * the exact amount TMoney reads from the same double.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "Framework/Core/SqlText.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/Money.h"

using namespace tarvelo;

namespace {
class SqlText : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so C or blank-thousands separators never leak into the
    // next test.
    void TearDown() override { TFormatSettings::SetCurrent(TFormatSettings::Argentine()); }
};

TEST_F(SqlText, QuotedCutsBeforeDoubling) {
    EXPECT_EQ(SqlQuoted("O'Brien"), "'O''Brien'");
    EXPECT_EQ(SqlQuoted("ABCDEF", 3), "'ABC'");
    // The limit counts characters before quotes are doubled: AB'CD cut to three is AB', which then
    // becomes 'AB'''. Cutting after doubling could split a pair and leave the literal open.
    EXPECT_EQ(SqlQuoted("AB'CD", 3), "'AB'''");
    EXPECT_EQ(SqlQuoted(""), "''");
    // A limit of 0 means no cut.
    EXPECT_EQ(SqlQuoted(QStringLiteral("Peña"), 0), QStringLiteral("'Peña'"));
}

TEST_F(SqlText, Compare) {
    // Empty text is compared as NULL, not as '', since in SQL an = or <> against NULL is never
    // true.
    EXPECT_EQ(SqlCompare("NOMBRE", "", true), "NOMBRE IS NULL");
    EXPECT_EQ(SqlCompare("NOMBRE", "", false), "NOMBRE IS NOT NULL");
    EXPECT_EQ(SqlCompare("NOMBRE", "A'B", true), "NOMBRE = 'A''B'");
    EXPECT_EQ(SqlCompare("NOMBRE", "X", false), "NOMBRE <> 'X'");
    EXPECT_EQ(SqlCurrentTimestamp(), "CURRENT_TIMESTAMP");
}

TEST_F(SqlText, LiteralsDoNotDependOnRegionalSettings) {
    // At most 12 decimals and 15 significant digits, with trailing zeros dropped: 0.1 + 0.2 gives
    // 0.3, and 99999999999.9999 uses all 15 digits. What rounds to nothing is a plain "0", without
    // a minus sign even for -1e-13. 1e15 has 16 integer digits, so it takes the exponent form.
    const struct {
        double value;
        const char* expected;
    } floats[] = {{2.5, "2.5"},
                  {10, "10"},
                  {0, "0"},
                  {-0.125, "-0.125"},
                  {1e-13, "0"},
                  {-1e-13, "0"},
                  {1234567.5, "1234567.5"},
                  {0.1 + 0.2, "0.3"},
                  {123456789012.25, "123456789012.25"},
                  // payroll totals: at most 15 significant digits, so the engine takes the literal
                  {9300000.01, "9300000.01"},
                  {10000000.10, "10000000.1"},
                  {12345678.91, "12345678.91"},
                  {-12345678.91, "-12345678.91"},
                  {99999999999.9999, "99999999999.9999"},
                  {1.0 / 3, "0.333333333333"},
                  {2.0 / 3, "0.666666666667"},
                  {1e-12, "0.000000000001"},
                  {0.00005, "0.00005"},
                  {123456789012345.0, "123456789012345"},
                  // beyond 15 integer digits the exponent form, still one the engine takes
                  {1e15, "1E15"},
                  {-1.5e20, "-1.5E20"},
                  {1e300, "1E300"}};
    const TDateTime dt = EncodeDate(2024, 3, 15) + EncodeTime(9, 5, 7, 12);
    const TDateTime midnight = EncodeDate(2024, 12, 31);
    // One setting has ',' for decimals and the other '.', so a literal that used the current
    // separators would fail in one of the two rounds.
    for (const TFormatSettings& fs : {TFormatSettings::Argentine(), TFormatSettings::C()}) {
        TFormatSettings::SetCurrent(fs);
        for (const auto& f : floats) EXPECT_EQ(SqlFloat(f.value), f.expected) << f.value;
        EXPECT_EQ(SqlDate(dt), "'03/15/2024'");
        // Milliseconds are kept here, padded from 12 to 012, while SqlTime drops them.
        EXPECT_EQ(SqlDateTime(dt), "'03/15/2024 09:05:07.012'");
        // A time of exactly midnight is left out, so the literal is the date alone.
        EXPECT_EQ(SqlDateTime(midnight), "'12/31/2024'");
        EXPECT_EQ(SqlTime(dt), "'09:05:07'");
        EXPECT_EQ(SqlBoolean(true), "'T'");
        EXPECT_EQ(SqlBoolean(false), "'F'");
    }
}

TEST_F(SqlText, ScaledValueIsWhatTheLiteralStoresInANumericColumn) {
    // scaled is the value times ten to the scale, rounded: 0.00025 at scale 4 is 2.5 and becomes
    // 3. 1e15 would need 1e19, more than a qint64 holds. 123456789012345 would need about 1.23e18,
    // which does fit, yet it is refused, so the type's range is not the only limit.
    const struct {
        double value;
        int scale;
        bool ok;
        qint64 scaled;
    } cases[] = {
        {0.0001, 4, true, 1},
        {12345678.91, 4, true, 123456789100},
        {99999999999.9999, 4, true, 999999999999999},
        {-99999999999.9999, 4, true, -999999999999999},
        {0.1 + 0.2, 4, true, 3000},
        {1.0 / 3, 4, true, 3333},
        {2.0 / 3, 4, true, 6667},
        // halves at the last decimal go away from zero, as the engine rounds a literal
        {0.00005, 4, true, 1},
        {-0.00005, 4, true, -1},
        {0.00025, 4, true, 3},
        {1.23455, 4, true, 12346},
        {2.5, 0, true, 3},
        {-2.5, 0, true, -3},
        {0.00004, 4, true, 0},
        {0, 4, true, 0},
        {999999999999.0, 0, true, 999999999999},
        {1e15, 4, false, 0},
        {123456789012345.0, 4, false, 0},  // 19 digits at scale 4
        {std::nan(""), 4, false, 0},
        {INFINITY, 2, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SqlFloat(c.value).toStdString() + " scale " + std::to_string(c.scale));
        // No case expects -7, so a call that returns true without writing its result is caught.
        // After a refusal the output is not looked at.
        qint64 scaled = -7;
        EXPECT_EQ(SqlScaledValue(c.value, c.scale, scaled), c.ok);
        if (c.ok) {
            EXPECT_EQ(scaled, c.scaled);
        }
    }
}

// The exact amount read from a double with halves away from zero is the value the
// literal stores at four decimals: the files written from either agree to the digit.
TEST_F(SqlText, ScaledValueAtFourDecimalsIsTheExactAmountOfTheDouble) {
    std::vector<double> values = {0.0001,
                                  0.00005,
                                  -0.00005,
                                  0.00025,
                                  1.23455,
                                  1.005,
                                  2.675,
                                  0.1 + 0.2,
                                  1.0 / 3,
                                  -2.0 / 3,
                                  99999999999.9999,
                                  12345678901234.5,
                                  99999999999999.99,
                                  1e14,
                                  123456789012345.0,
                                  1e-13,
                                  -4.99999999999996e-5};
    // computed amounts of every size: rates times salaries, as the calculation leaves them
    std::uint64_t state = 12345;
    // The fixed seed and the unsigned arithmetic, which wraps at 64 bits, give the same amounts on
    // each run, so a failure can be repeated.
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The shift leaves 44 bits, at most about 1.76e13, read as cents. The rate below runs from
        // 0 to 99.999.
        const double salary = static_cast<double>(state >> 20) / 100.0;  // up to 1.7e11, with cents
        const double rate = static_cast<double>((state >> 8) % 100000) / 1000.0;
        values.push_back(salary * rate / 100.0);
        // Dividing by seven gives negative amounts whose decimals seldom end, so they test
        // rounding on the other side of zero.
        values.push_back(-salary / 7.0);
    }
    for (const double v : values) {
        SCOPED_TRACE(SqlFloat(v).toStdString());
        qint64 scaled = 0;
        const bool ok = SqlScaledValue(v, 4, scaled);
        const std::optional<TMoney> m = TMoney::FromDouble(v, TRounding::HalfUp);
        // Both must also refuse the same values. As this is fatal, m is known to hold an amount
        // when ok is true below.
        ASSERT_EQ(m.has_value(), ok);
        if (ok) {
            ASSERT_EQ(m->Units(), scaled);
        }
    }
}

TEST_F(SqlText, NumberParsersFollowTheSeparators) {
    TFormatSettings ar = TFormatSettings::Argentine();  // '.' thousands, ',' decimals
    TFormatSettings::SetCurrent(ar);
    // SafeStrToFloat gives 0 for text that is no number, so the caller cannot tell "abc" from a
    // typed zero.
    EXPECT_DOUBLE_EQ(SafeStrToFloat("1.234,5"), 1234.5);
    EXPECT_DOUBLE_EQ(SafeStrToFloat(""), 0);
    EXPECT_DOUBLE_EQ(SafeStrToFloat("abc"), 0);
    // CleanStrToInt drops characters that are not digits and keeps a minus only at the front:
    // -12a3 is -123, but 1-2 is 12.
    EXPECT_EQ(CleanStrToInt("-12a3"), -123);
    EXPECT_EQ(CleanStrToInt("1-2"), 12);
    EXPECT_EQ(CleanStrToInt("12,5"), 0);  // a decimal separator makes it no integer
    EXPECT_EQ(CleanStrToInt(""), 0);
    // CleanStrToFloat skips the currency sign and blanks, and returns its second argument when no
    // number is left.
    EXPECT_DOUBLE_EQ(CleanStrToFloat("$ 1.234,50", -1), 1234.5);
    EXPECT_DOUBLE_EQ(CleanStrToFloat("x", -1), -1);
    EXPECT_DOUBLE_EQ(CleanStrToFloat("-3,25", 0), -3.25);

    TFormatSettings blankThousands = ar;
    // Now '.' is neither separator, which is the case the next line tests.
    blankThousands.thousandSeparator = QChar(' ');
    TFormatSettings::SetCurrent(blankThousands);
    EXPECT_DOUBLE_EQ(SafeStrToFloat("1.5"), 1.5);  // the first '.' becomes the decimal separator
    EXPECT_DOUBLE_EQ(SafeStrToFloat("1 234,5"), 1234.5);

    TFormatSettings::SetCurrent(TFormatSettings::C());
    EXPECT_DOUBLE_EQ(SafeStrToFloat("1,234.5"), 1234.5);
    // The dot is the decimal mark under these settings, so this is no integer, just as "12,5" was
    // above.
    EXPECT_EQ(CleanStrToInt("12.5"), 0);
}

TEST_F(SqlText, TypedNumbersWithTheKeyboardsDot) {
    // Through the one reader of typed numbers: a dot before exactly three digits groups
    // thousands, a lone dot before other counts of digits is the decimal mark.
    TFormatSettings::SetCurrent(TFormatSettings::Argentine());
    // In 1234.5 one digit follows the dot, so it is a decimal mark; in 1.234 three do, so it
    // groups thousands. The readers differ in what they forgive: only the Clean ones accept "$ ".
    // On text that is no number they give 0, or the -1 passed in, and CleanStrToInt also gives 0
    // for a number with decimals.
    const struct {
        const char* text;
        double safe;   // SafeStrToFloat
        double clean;  // CleanStrToFloat with the default -1
        qint64 whole;  // CleanStrToInt
    } cases[] = {
        {"1234.5", 1234.5, 1234.5, 0},  // was 12345: every dot dropped as a thousands mark
        {"12.5", 12.5, 12.5, 0},        // was 125
        {"1.234", 1234, 1234, 1234},
        {"1.234.567,89", 1234567.89, 1234567.89, 0},
        {"$ 1.234,50", 0, 1234.5, 0},
        {"1.2.3", 0, -1, 0},  // was 123: a text that is no number reads as none
        {"-", 0, -1, 0},
        {"", 0, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(SafeStrToFloat(c.text), c.safe);
        EXPECT_DOUBLE_EQ(CleanStrToFloat(c.text, -1), c.clean);
        EXPECT_EQ(CleanStrToInt(c.text), c.whole);
    }
}

TEST_F(SqlText, AmountInWords) {
    // The match is exact, trailing blanks included, as in "DOSCIENTOS " against "SETECIENTOS".
    // Zero gives no words, so 0.5 starts with the blank before CON. Cents take two digits
    // (01/100), one thousand is MIL with no UN, and one million is singular. From 1000000000 up a
    // fixed message replaces the words.
    const struct {
        double amount;
        const char* words;
    } cases[] = {
        {0, ""},
        {19, "DIECINUEVE"},
        {21, "VEINTIUNO"},
        {22, "VEINTIDOS"},
        {27, "VEINTISIETE"},
        {31, "TREINTA y UNO"},
        {100, "CIEN"},
        {100.5, "CIEN CON 50/100"},
        {0.5, " CON 50/100"},
        {200, "DOSCIENTOS "},
        {250, "DOSCIENTOS CINCUENTA"},
        {300, "TRESCIENTOS "},
        {555, "QUINIENTOS CINCUENTA y CINCO"},
        {700, "SETECIENTOS"},
        {999, "NOVECIENTOS NOVENTA y NUEVE"},
        {1234.56, "MIL DOSCIENTOS TREINTA y CUATRO CON 56/100"},
        {21000, "VEINTIUNO MIL "},
        {100000, "CIEN MIL "},
        {1000000, "UN MILLON "},
        {2500000, "DOS MILLONES QUINIENTOS MIL "},
        {12000001, "DOCE MILLONES UNO"},
        {999999999.99,
         "NOVECIENTOS NOVENTA y NUEVE MILLONES NOVECIENTOS NOVENTA y NUEVE MIL NOVECIENTOS NOVENTA y NUEVE CON 99/100"},
        {1000000000, "Demasiado grande"},
        {-5.25, "CINCO"},
        {1.01, "UNO CON 01/100"},
    };
    for (const auto& c : cases) EXPECT_EQ(AmountInWords(c.amount), QString::fromLatin1(c.words)) << c.amount;
}

TEST_F(SqlText, SmallBusinessHelpers) {
    // The argument is in days: 2.5 is two days and half of 24 hours. A part that is zero is left
    // out, so 3 shows no time, 0.25 shows no days and 0 gives empty text.
    EXPECT_EQ(DurationText(2.5), QStringLiteral("2 días 12:00"));
    EXPECT_EQ(DurationText(0.25), QStringLiteral("06:00"));
    EXPECT_EQ(DurationText(3), QStringLiteral("3 días"));
    EXPECT_EQ(DurationText(1.5), QStringLiteral("1 día 12:00"));
    EXPECT_EQ(DurationText(0), QString());
    // The last two rows show that an unlisted code and an empty one get the same name.
    const struct {
        const char* code;
        const char* name;
    } iva[] = {{"I", "Inscripto"},
               {"M", "Monotributo"},
               {"E", "Exento"},
               {"C", "Consumidor Final"},
               {"Z", "Exento Zona Desgravada"},
               {"N", "No Inscripto"},
               {"X", "Desconocida"},
               {"", "Desconocida"}};
    for (const auto& c : iva) EXPECT_EQ(IvaConditionName(c.code), c.name);
    // An empty format falls back to a pattern with the currency sign, grouped thousands and two
    // decimals. The expected text needs the Argentine separators to be current.
    EXPECT_EQ(FormatMoneyText(QString(), 1234.5), "$ 1.234,50");
}

}  // namespace
