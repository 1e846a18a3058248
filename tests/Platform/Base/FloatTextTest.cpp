// ctest-labels: script
#include <gtest/gtest.h>

#include "Platform/Base/FloatText.h"

using namespace tarvelo;

TEST(FloatText, FloatToStrGeneralFormat) {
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
    EXPECT_EQ(FloatToStr(1.5, TFormatSettings::C()), QStringLiteral("1.5"));
}

TEST(FloatText, StrToFloatReadsWhatFloatToStrWrites) {
    const TFormatSettings ar = TFormatSettings::Argentine();
    for (double v : {0.0, 1.5, -1234.25, 0.1 + 0.2, 1.0 / 3, 1234567890123456.0, 1e-7, 85000.05}) {
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(FloatToStr(v, ar), back, ar)) << v;
        EXPECT_DOUBLE_EQ(back, v);
    }
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1,5", true, 1.5},     {" -2,25 ", true, -2.25}, {"+3", true, 3},      {",5", true, 0.5},
        {"5,", true, 5},        {"1E3", true, 1000},      {"1,5e-2", true, 0.015}, {"1.5", false, 0},
        {"1.000,5", false, 0},  {"", false, 0},           {"  ", false, 0},      {"abc", false, 0},
        {"1e", false, 0},       {"1e999", false, 0},      {"INF", false, 0},     {"NAN", false, 0},
        {"1,5x", false, 0},     {"--1", false, 0},        {",", false, 0},
    };
    for (const auto& c : cases) {
        double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromLatin1(c.text), v, ar), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}
