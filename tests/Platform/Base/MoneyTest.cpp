// The exact amount: reading it from stored integers, texts and doubles, the three
// roundings, the arithmetic at the edges of its range, and the two texts it writes.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <iomanip>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "Platform/Base/Money.h"

using namespace tarvelo;

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr auto Up = TRounding::HalfUp;
constexpr auto Even = TRounding::HalfEven;
constexpr auto Trunc = TRounding::Truncate;
constexpr std::optional<qint64> kNone;

TMoney M(qint64 units) { return *TMoney::FromUnits(units); }

std::optional<qint64> UnitsOf(const std::optional<TMoney>& m) {
    return m ? std::optional<qint64>(m->Units()) : std::nullopt;
}

TEST(Money, TextAsTheProgramWritesAmounts) {
    struct Case {
        const char* text;
        std::optional<qint64> units;
    };
    const Case cases[] = {
        {"1.234,56", 12345600},
        {"1234,56", 12345600},
        {"-1.234,5", -12345000},
        {"+7", 70000},
        {"  0,0001  ", 1},
        {"-0", 0},
        {"1.234.567,8901", 12345678901},
        {"922.337.203.685.477,5807", kMax},
        {"-922337203685477,5807", -kMax},
        // errors
        {"", kNone},
        {"   ", kNone},
        {"-", kNone},
        {"1,23456", kNone},  // a fifth decimal is never dropped silently
        {"1,", kNone},
        {",5", kNone},
        {"1,2,3", kNone},
        {"1.23,4", kNone},  // groups of three after a mark
        {"1.2345", kNone},
        {"1234.567", kNone},  // the first group has at most three digits
        {".234", kNone},
        {"1..234", kNone},
        {"1.234.", kNone},
        {"1e5", kNone},
        {"$ 1,00", kNone},
        {"1 234", kNone},
        {"922337203685477,5808", kNone},   // one ten-thousandth beyond 64 bits
        {"-922337203685477,5808", kNone},  // the lowest 64-bit value: its negation would not fit
        {"99999999999999999999", kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UnitsOf(TMoney::FromText(QString::fromUtf8(c.text), TFormatSettings::Argentine())), c.units);
    }
    // the settings decide the marks: under C a ',' groups and a '.' separates
    EXPECT_EQ(UnitsOf(TMoney::FromText(QStringLiteral("1,234.56"), TFormatSettings::C())), 12345600);
    EXPECT_EQ(UnitsOf(TMoney::FromText(QStringLiteral("1.234,56"), TFormatSettings::C())), kNone);
}

TEST(Money, StoredIntegersOfEachScale) {
    struct Case {
        qint64 value;
        int decimals;
        std::optional<qint64> units;
    };
    const Case cases[] = {
        {12345, 2, 1234500}, {5, 0, 50000},  {1, 4, 1},        {-12345, 4, -12345},
        {1, 5, kNone},       {1, -1, kNone}, {kMax, 1, kNone}, {kMax / 10, 3, kMax / 10 * 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " with " + std::to_string(c.decimals));
        EXPECT_EQ(UnitsOf(TMoney::FromScaled(c.value, c.decimals)), c.units);
    }
    EXPECT_EQ(UnitsOf(TMoney::FromUnits(kMin)), kNone);
    EXPECT_EQ(UnitsOf(TMoney::FromUnits(kMin + 1)), kMin + 1);
}

TEST(Money, DoublesOnlyThroughANamedRounding) {
    struct Case {
        double value;
        std::optional<qint64> up, even, trunc;
    };
    const Case cases[] = {
        // the decimal the double spells, not its binary value: 1.005 is 1.00499999...
        {1.005, 10050, 10050, 10050},
        {0.1 + 0.2, 3000, 3000, 3000},
        {2.675, 26750, 26750, 26750},
        // halves at the fifth decimal
        {1.23455, 12346, 12346, 12345},
        {1.23465, 12347, 12346, 12346},
        {-1.23455, -12346, -12346, -12345},
        {-0.00005, -1, 0, 0},
        {-0.00004, 0, 0, 0},
        {0.000051, 1, 1, 0},
        {12345678901234.5, 123456789012345000, 123456789012345000, 123456789012345000},
        {99999999999999.99, kNone, kNone, kNone},  // fourteen integer digits keep one decimal: 1e14
        // 15 integer digits or more, and what is no number
        {1e14, kNone, kNone, kNone},
        {-123456789012345.0, kNone, kNone, kNone},
        {1e300, kNone, kNone, kNone},  // its digits do not fit the text the rounding reads
        {-1e63, kNone, kNone, kNone},
        {std::nan(""), kNone, kNone, kNone},
        {std::numeric_limits<double>::infinity(), kNone, kNone, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(UnitsOf(TMoney::FromDouble(c.value, Up)), c.up);
        EXPECT_EQ(UnitsOf(TMoney::FromDouble(c.value, Even)), c.even);
        EXPECT_EQ(UnitsOf(TMoney::FromDouble(c.value, Trunc)), c.trunc);
    }
    // and back: the double the data layer gives for the same stored value
    EXPECT_EQ(M(12345600).ToDouble(), 1234.56);
    EXPECT_EQ(M(-3).ToDouble(), -0.0003);
}

// Rounded once, at the cent, from the decimal the double spells: a double just below a half
// cent is still the half it stands for; rounding first at four decimals and then at two
// would take 0.00495 to 0.01.
TEST(Money, DoublesToTheCentInOneRounding) {
    struct Case {
        double value;
        std::optional<qint64> up, even, trunc;  // in units of 1/10000
    };
    const Case cases[] = {
        {512.505, 5125100, 5125000, 5125000},  // the double is 512.50499999...
        {0.1 * 5125.05, 5125100, 5125000, 5125000},
        {3186.3372, 31863400, 31863400, 31863300},
        {7.5 * 1234.5678, 92592600, 92592600, 92592500},
        {-100.005, -1000100, -1000000, -1000000},
        {0.00495, 0, 0, 0},
        {-0.004, 0, 0, 0},
        {1.005, 10100, 10000, 10000},
        {2.675, 26800, 26800, 26700},
        {99999999999.995, 1000000000000000, 1000000000000000, 999999999999900},
        {1e14, kNone, kNone, kNone},
        {std::nan(""), kNone, kNone, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(UnitsOf(TMoney::FromDouble(c.value, Up, 2)), c.up);
        EXPECT_EQ(UnitsOf(TMoney::FromDouble(c.value, Even, 2)), c.even);
        EXPECT_EQ(UnitsOf(TMoney::FromDouble(c.value, Trunc, 2)), c.trunc);
    }
    EXPECT_EQ(UnitsOf(TMoney::FromDouble(2.5, Up, 0)), 30000);
    EXPECT_EQ(UnitsOf(TMoney::FromDouble(1.23455, Up, 4)), UnitsOf(TMoney::FromDouble(1.23455, Up)));
}

// The rounding of a double is that of the decimal its SQL text spells (15 significant digits,
// at most 12 decimals), however it is worked out: checked against those digits rounded by
// hand, over values of every size the columns hold and many just beside a half.
TEST(Money, DoublesRoundAsTheirWrittenDigitsWhereverTheyLie) {
    // the text's digits rounded at `decimals`, halves away from zero, in units of 1/10000
    const auto byHand = [](double value, int decimals) -> qint64 {
        char buf[64];
        const std::string sci(buf, std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14).ptr);
        const int exponent = std::stoi(sci.substr(sci.find('e') + 1));
        const int written = std::min(12, 14 - exponent);
        std::string text(
            buf,
            std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, std::max(written, 0)).ptr);
        const size_t point = text.find('.');
        std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
        fraction += std::string(8, '0');
        const std::string whole = text.substr(0, point);
        qint64 kept = std::stoll(whole + fraction.substr(0, static_cast<size_t>(decimals)));
        if (fraction[static_cast<size_t>(decimals)] >= '5') ++kept;
        for (int d = decimals; d < 4; ++d) kept *= 10;
        return value < 0 ? -kept : kept;
    };
    std::mt19937_64 random(20261218);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        const int decimals = i % 5;
        const double magnitude = std::pow(10.0, static_cast<double>(random() % 12) - 2);
        double value = std::uniform_real_distribution<double>(-1, 1)(random) * magnitude;
        if (i % 3 == 0) {
            // just beside a half of the last kept digit
            const double unit = std::pow(10.0, -decimals);
            value = (std::floor(value / unit) + 0.5) * unit + (static_cast<double>(random() % 7) - 3) * unit * 1e-9;
        }
        if (std::fabs(value) >= 1e11) continue;
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << value << " to " << decimals);
        ASSERT_EQ(UnitsOf(TMoney::FromDouble(value, Up, decimals)), byHand(value, decimals));
        ++checked;
    }
    EXPECT_GT(checked, 190000);
}

TEST(Money, RoundingToFewerDecimals) {
    struct Case {
        qint64 units;
        int decimals;
        qint64 up, even, trunc;
    };
    const Case cases[] = {
        {12345, 2, 123, 123, 123},
        {12350, 2, 124, 124, 123},  // 1.235: the kept 3 is odd
        {12450, 2, 125, 124, 124},  // 1.245: the kept 4 is even
        {12451, 2, 125, 125, 124},
        {-12350, 2, -124, -124, -123},
        {-12450, 2, -125, -124, -124},
        {-12449, 2, -124, -124, -124},
        {50, 2, 1, 0, 0},
        {-50, 2, -1, 0, 0},
        {49, 2, 0, 0, 0},
        {5000, 0, 1, 0, 0},
        {15000, 0, 2, 2, 1},
        {25000, 0, 3, 2, 2},
        {-25001, 0, -3, -3, -2},
        {12345, 3, 1235, 1234, 1234},
        {12345, 4, 12345, 12345, 12345},
        {kMax, 2, 92233720368547758, 92233720368547758, 92233720368547758},
        {-kMax, 0, -922337203685478, -922337203685478, -922337203685477},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.units) + " to " + std::to_string(c.decimals));
        EXPECT_EQ(M(c.units).Scaled(c.decimals, Up), c.up);
        EXPECT_EQ(M(c.units).Scaled(c.decimals, Even), c.even);
        EXPECT_EQ(M(c.units).Scaled(c.decimals, Trunc), c.trunc);
        const qint64 unit = c.decimals == 4 ? 1 : c.decimals == 3 ? 10 : c.decimals == 2 ? 100 : 10000;
        if (c.up <= kMax / unit && c.up >= -kMax / unit) {
            EXPECT_EQ(UnitsOf(M(c.units).Rounded(c.decimals, Up)), c.up * unit);
        }
    }
    // rounding up past the largest value is refused
    EXPECT_EQ(UnitsOf(M(kMax).Rounded(3, Up)), kNone);
    EXPECT_EQ(UnitsOf(M(-kMax).Rounded(3, Up)), kNone);
    EXPECT_EQ(UnitsOf(M(kMax).Rounded(3, Trunc)), kMax / 10 * 10);
}

TEST(Money, ArithmeticRefusesWhatDoesNotFit) {
    EXPECT_EQ(UnitsOf(M(12345600).Plus(M(-45600))), 12300000);
    EXPECT_EQ(UnitsOf(M(5).Minus(M(7))), -2);
    EXPECT_EQ(UnitsOf(M(12345).Times(-3)), -37035);
    EXPECT_EQ(M(kMax).Negated().Units(), -kMax);
    EXPECT_EQ(UnitsOf(M(kMax).Plus(M(1))), kNone);
    EXPECT_EQ(UnitsOf(M(-kMax).Minus(M(1))), kNone);  // would be the lowest 64-bit value
    EXPECT_EQ(UnitsOf(M(-kMax).Plus(M(-kMax))), kNone);
    EXPECT_EQ(UnitsOf(M(kMax / 2 + 1).Times(2)), kNone);
    EXPECT_EQ(UnitsOf(M(kMax).Times(-1)), -kMax);
    EXPECT_EQ(UnitsOf(M(1LL << 62).Times(-2)), kNone);  // exactly the lowest value

    TMoney total = M(kMax - 10);
    EXPECT_TRUE(total.Add(M(10)));
    EXPECT_FALSE(total.Add(M(1)));
    EXPECT_EQ(total.Units(), kMax);  // left as it was

    EXPECT_LT(M(-1), TMoney());
    EXPECT_GT(M(kMax), M(kMax - 1));
    EXPECT_EQ(TMoney(), M(0));
    EXPECT_TRUE(TMoney().IsZero());
    EXPECT_TRUE(M(-1).IsNegative());
}

TEST(Money, FixedWidthFieldTexts) {
    struct Case {
        qint64 units;
        int width, decimals;
        TRounding rounding;
        QChar mark;
        std::optional<QString> text;
    };
    const std::optional<QString> none;
    const Case cases[] = {
        {123450, 12, 2, Up, QChar(','), QStringLiteral("000000012,35")},
        {123450, 12, 2, Even, QChar(','), QStringLiteral("000000012,34")},
        {123450, 10, 2, Up, QChar(), QStringLiteral("0000001235")},
        {0, 4, 2, Up, QChar(','), QStringLiteral("0,00")},
        {0, 3, 2, Up, QChar(','), none},  // "0,00" does not fit
        {0, 3, 2, Up, QChar(), QStringLiteral("000")},
        {0, 2, 2, Up, QChar(), none},
        {-40, 6, 2, Up, QChar(), QStringLiteral("000000")},  // -0.004 is no negative cent
        {-50, 6, 2, Up, QChar(), none},                      // -0.005 is
        {-50, 6, 2, Trunc, QChar(), QStringLiteral("000000")},
        {1000000000, 7, 2, Up, QChar(), none},  // 100000,00 needs eight
        {1000000000, 9, 2, Up, QChar(), QStringLiteral("010000000")},
        {1234567, 9, 0, Up, QChar(','), QStringLiteral("000000123")},
        {kMax, 18, 2, Up, QChar(','), QStringLiteral("922337203685477,58")},
        {kMax, 17, 2, Up, QChar(','), none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.units) + " in " + std::to_string(c.width));
        EXPECT_EQ(M(c.units).FieldText(c.width, c.decimals, c.rounding, c.mark), c.text);
    }
}

TEST(Money, DisplayText) {
    struct Case {
        qint64 units;
        int decimals;
        TRounding rounding;
        const char* argentine;
        const char* c;
    };
    const Case cases[] = {
        {123456, 2, Up, "12,35", "12.35"},
        {12345678900, 2, Up, "1.234.567,89", "1,234,567.89"},
        {-12345600, 2, Up, "-1.234,56", "-1,234.56"},
        {-40, 2, Up, "0,00", "0.00"},  // never "-0,00"
        {-50, 2, Up, "-0,01", "-0.01"},
        {-50, 2, Even, "0,00", "0.00"},
        {10000000, 2, Up, "1.000,00", "1,000.00"},
        {9990000, 2, Up, "999,00", "999.00"},
        {12345000, 0, Up, "1.235", "1,235"},
        {12345000, 0, Trunc, "1.234", "1,234"},
        {12345, 4, Up, "1,2345", "1.2345"},
        {kMax, 2, Up, "922.337.203.685.477,58", "922,337,203,685,477.58"},
        {-kMax, 4, Up, "-922.337.203.685.477,5807", "-922,337,203,685,477.5807"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argentine);
        EXPECT_EQ(M(c.units).DisplayText(c.decimals, c.rounding, TFormatSettings::Argentine()),
                  QString::fromUtf8(c.argentine));
        EXPECT_EQ(M(c.units).DisplayText(c.decimals, c.rounding, TFormatSettings::C()), QString::fromUtf8(c.c));
        // the display text of all four decimals reads back as the same amount
        const TFormatSettings settings = TFormatSettings::Argentine();
        EXPECT_EQ(UnitsOf(TMoney::FromText(M(c.units).DisplayText(4, Up, settings), settings)), c.units);
    }
}

}  // namespace
