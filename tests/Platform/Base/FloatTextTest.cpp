// ctest-labels: script
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "Platform/Base/FloatText.h"

using namespace tarvelo;

TEST(FloatText, FloatToStrGeneralFormat) {
    // Positional notation holds up to 15 digits before the mark and down to 0.00001; beyond that
    // comes an exponent. 1234567890123456 has 16 digits, so it is rounded to 15 and becomes
    // 1,23456789012346E15, while 0.0000099 falls just below the lower limit and becomes 9,9E-6.
    const TFormatSettings ar = TFormatSettings::Argentine();
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1.5, "1,5"},
        {-1234.25, "-1234,25"},
        {0.1 + 0.2, "0,3"},  // 15 significant digits
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {123456789012345, "123456789012345"},
        {1234567890123456, "1,23456789012346E15"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {0.00001, "0,00001"},
        {0.000012345, "0,000012345"},
        {0.0000099, "9,9E-6"},
        {-1.5e-7, "-1,5E-7"},
        {1e100, "1E100"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value, ar), QString::fromLatin1(c.expected)) << c.value;
    // The mark comes from the settings passed in, not from the current ones.
    EXPECT_EQ(FloatToStr(1.5, TFormatSettings::C()), QStringLiteral("1.5"));
}

TEST(FloatText, StrToFloatReadsWhatFloatToStrWrites) {
    const TFormatSettings ar = TFormatSettings::Argentine();
    // 0.1 + 0.2 and 1.0 / 3 need more than 15 digits, so they may come back as a neighbouring
    // double; that is why the text is compared, and the number only within a tolerance.
    for (double v : {0.0, 1.5, -1234.25, 0.1 + 0.2, 1.0 / 3, 1234567890123456.0, 1e-7, 85000.05}) {
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(FloatToStr(v, ar), back, ar)) << v;
        // fifteen significant digits: the text reads back to a number that prints the same
        EXPECT_EQ(FloatToStr(back, ar), FloatToStr(v, ar)) << v;
        // Rounding to 15 digits moves a number by at most about 5e-15 of its size, which fits
        // within 1e-14. For 0.0 the tolerance is 0, so zero must come back exactly.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-14);
    }
    // Blanks at the ends, a plus sign and a missing digit on one side of the mark are accepted,
    // but a mark alone is not. With Argentine settings a dot is refused even as a thousands
    // separator, so "1.000,5" fails instead of being guessed at. Overflow, as in 1e999, is a
    // failure and not an infinity.
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1,5", true, 1.5},  {" -2,25 ", true, -2.25}, {"+3", true, 3},   {",5", true, 0.5},     {"5,", true, 5},
        {"1E3", true, 1000}, {"1,5e-2", true, 0.015},  {"1.5", false, 0}, {"1.000,5", false, 0}, {"", false, 0},
        {"  ", false, 0},    {"abc", false, 0},        {"1e", false, 0},  {"1e999", false, 0},   {"INF", false, 0},
        {"NAN", false, 0},   {"1,5x", false, 0},       {"--1", false, 0}, {",", false, 0},
    };
    for (const auto& c : cases) {
        // No row expects -99, so a success that stored nothing would show.
        double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.text), v, ar), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// The computed-amount lists read amounts back through the 15-digit text: the value found
// without the text must be that read, bit for bit, and fail where it fails.
TEST(FloatText, TheValueWithoutTheTextIsWhatTheTextReadsBackAs) {
    // Returns an assertion result instead of asserting, so that callers can add the value and the
    // mark to the message. The two results start at different numbers: if both readers claimed
    // success without storing, the comparison would still fail.
    auto same = [](double value, const TFormatSettings& settings) {
        double viaText = -1, direct = -2;
        const bool okText = TryStrToFloat(FloatToStr(value, settings), viaText, settings);
        const bool okDirect = FloatTextValue(value, direct, settings);
        if (okText != okDirect) return ::testing::AssertionFailure() << "read " << okText << " vs " << okDirect;
        // Comparing bytes tells 0.0 from -0.0, which == does not. Since -0.0 is written as "0",
        // the direct value has to lose the sign too.
        if (okText && std::memcmp(&viaText, &direct, sizeof viaText) != 0)
            return ::testing::AssertionFailure() << std::hexfloat << viaText << " vs " << direct;
        return ::testing::AssertionSuccess();
    };
    // These marks collide with characters the number text itself uses. With '5' as the mark, 1.5
    // is written 155, where mark and digit look alike, so a shortcut that merely rounds the number
    // would give a different answer from the text.
    TFormatSettings digitMark = TFormatSettings::C();
    digitMark.decimalSeparator = QChar('5');  // the text reads back differently
    TFormatSettings exponentMark = TFormatSettings::C();
    exponentMark.decimalSeparator = QChar('E');  // it does not read back at all
    TFormatSettings blankMark = TFormatSettings::C();
    blankMark.decimalSeparator = QChar(' ');
    const TFormatSettings settings[] = {TFormatSettings::Argentine(), TFormatSettings::C(), digitMark, exponentMark,
                                        blankMark};
    // The values crowd the places where the text changes form: 1e15, 0.00001 and their neighbours.
    // 999999999999999.5 rounds up into exponent form. The largest double rounds to
    // 1,79769313486232E308, which is beyond the range of a double, so reading it back fails and
    // the direct way must fail as well. Subnormals, infinities and NaN are there too.
    const double awkward[] = {0.0,
                              -0.0,
                              1,
                              -1,
                              0.1,
                              0.1 + 0.2,
                              1.0 / 3,
                              2.0 / 3,
                              85000.05,
                              123456789012345.0,
                              999999999999999.0,
                              999999999999999.5,
                              1e15,
                              1234567890123456.0,
                              9007199254740993.0,
                              0.00001,
                              0.0000099999999999999995,
                              1e-5,
                              1.5e-7,
                              42,
                              -7,
                              1e14,
                              -999999999999999.0,
                              5e-324,
                              -5e-324,
                              2.2250738585072014e-308,
                              2.2250738585072009e-308,
                              1e-310,
                              1.7976931348623157e308,
                              -1.7976931348623157e308,
                              1.79769313486231e308,
                              1.797693134862315e308,
                              1e308,
                              0.5,
                              2.5,
                              0.000123456789012345678,
                              4.35,
                              1.005,
                              123.456,
                              1e21,
                              1e22,
                              1e23,
                              -8.5e-5,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              std::nextafter(1.0, 2.0),
                              std::nextafter(1.0, 0.0),
                              std::nextafter(1e15, 0.0),
                              std::nextafter(0.00001, 0.0)};
    for (const TFormatSettings& s : settings)
        for (double v : awkward)
            EXPECT_TRUE(same(v, s)) << std::hexfloat << v << " mark " << static_cast<int>(s.decimalSeparator.unicode());

    // a sweep: any bits, amounts with cents, and doubles next to 15-digit halfway points
    std::mt19937_64 random(20251217);
    // The fixed seed lets a failing value turn up again when the test is rerun.
    std::uniform_real_distribution<double> cents(-1e9, 1e9);
    for (int i = 0; i < 100000; ++i) {
        // Raw bits reach the whole range of exponents, and can also form NaN, infinities and
        // subnormals.
        const std::uint64_t bits = random();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        const double amount = std::round(cents(random) * 100) / 100;
        // An integer below 1e15 plus 0.5 is exact in a double and sits midway between two 15-digit
        // numbers; the power of ten, from -20 to 19, then spreads these over many sizes. Scaling
        // is inexact, so the doubles on both sides are tried as well.
        const double halfway = (static_cast<double>(random() % 1000000000000000ULL) + 0.5) *
                               std::pow(10.0, static_cast<int>(random() % 40) - 20);
        for (double v :
             {any, amount, amount * 1.21, halfway, std::nextafter(halfway, 0.0), std::nextafter(halfway, 1e300)}) {
            // Asserting stops the sweep at the first mismatch, instead of repeating one fault
            // through more than a million checks.
            ASSERT_TRUE(same(v, settings[0])) << std::hexfloat << v;
            ASSERT_TRUE(same(v, settings[1])) << std::hexfloat << v;
        }
    }
}
