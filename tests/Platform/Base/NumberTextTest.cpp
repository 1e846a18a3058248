// The two number readers: what an operator types, under Argentine and C settings, and
// what the program writes.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "Platform/Base/NumberText.h"

using namespace tarvelo;

namespace {

constexpr auto E = TTypedNumberKind::Empty;
constexpr auto N = TTypedNumberKind::Number;
constexpr auto X = TTypedNumberKind::Invalid;

// The value is compared in each row whatever its kind, so the Empty and Invalid rows carry 0 and
// thereby require the reader to leave 0 there. The decimals flag counts only in Number rows.
struct TTypedCase {
    const char* text;
    TTypedNumberKind kind;
    double value;
    bool decimals;
};

// Runs one table under one set of marks. The expectations do not stop the loop, so a single run
// reports all the rows that fail.
void CheckTyped(const std::vector<TTypedCase>& cases, const TFormatSettings& settings) {
    for (const TTypedCase& c : cases) {
        // The quotes make blank texts visible in a failure: "" and "   " are separate cases.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // The texts are decoded as UTF-8 because one Argentine row holds digits of another script;
        // as Latin-1 they would arrive as unrelated characters and the row would no longer test
        // digits.
        const TTypedNumber n = ReadTypedNumber(QString::fromUtf8(c.text), settings);
        EXPECT_EQ(n.kind, c.kind);
        // The comparison is exact, with no tolerance: the reader must give the same double as the
        // literal in the table.
        EXPECT_EQ(n.value, c.value);
        if (c.kind == N) {
            EXPECT_EQ(n.hasDecimals, c.decimals);
            // The comparison above cannot see a sign on zero, since -0.0 == 0.0, so the "-0" row
            // needs the sign bit itself checked.
            if (n.value == 0) {
                EXPECT_FALSE(std::signbit(n.value));  // never a negative zero
            }
        }
    }
}

// The decimals flag follows what was typed, not the value: "0,00" and "12," have decimals although
// both are whole amounts, while "1.234" has none because its dot groups thousands.
TEST(TypedNumber, ArgentineSettings) {
    // '.' thousands, ',' decimals; the main keyboard's dot is read as the text shows it
    CheckTyped(
        {
            {"1.234,50", N, 1234.5, true},
            {"-1.234,5", N, -1234.5, true},
            {"1.234.567,89", N, 1234567.89, true},
            {"1.234", N, 1234, false},  // a dot before exactly three digits groups thousands
            {"1.234.567", N, 1234567, false},
            {"1234.5", N, 1234.5, true},  // a lone dot before one, two or more than three digits
            {"12.5", N, 12.5, true},
            {"12.50", N, 12.5, true},
            {"1.2345", N, 1.2345, true},
            {".5", N, 0.5, true},
            {"-12.5", N, -12.5, true},
            {"1234,5", N, 1234.5, true},
            {",5", N, 0.5, true},
            {"12,", N, 12, true},
            {"  42  ", N, 42, false},
            {"+7", N, 7, false},
            {"-0", N, 0, false},
            {"0,00", N, 0, true},
            {"007", N, 7, false},
            {"999999999999999", N, 999999999999999, false},
            {"", E, 0, false},  // nothing typed is empty, never 0
            {"   ", E, 0, false},
            {"-", E, 0, false},
            {" + ", E, 0, false},
            {"1.234.5", X, 0, false},  // a dot that is neither
            {"12.34.567", X, 0, false},
            {"1.23,4", X, 0, false},
            {"1,234.5", X, 0, false},
            {"1,2,3", X, 0, false},
            {"12.5,3", X, 0, false},
            {".234", X, 0, false},
            {"1..234", X, 0, false},
            {"1.", X, 0, false},
            {",", X, 0, false},
            {"-,", X, 0, false},
            {"12a", X, 0, false},
            {"1-2", X, 0, false},
            {"--1", X, 0, false},
            {"1e3", X, 0, false},  // no exponents from the keyboard
            {"$ 12", X, 0, false},
            {"١٢", X, 0, false},  // digits of another script
        },
        TFormatSettings::Argentine());
}

// Here the dot is the settings' own decimal mark, so the three-digit rule of the Argentine table
// does not apply: "1.234" is 1.234 and not 1234. The comma must still group by three, which
// refuses "1,5" and "1,23".
TEST(TypedNumber, CSettings) {
    // ',' thousands, '.' decimals
    CheckTyped(
        {
            {"1,234.50", N, 1234.5, true},
            {"-1,234.5", N, -1234.5, true},
            {"1,234,567.89", N, 1234567.89, true},
            {"1,234", N, 1234, false},
            {"1234.5", N, 1234.5, true},
            {"12.5", N, 12.5, true},
            {"1.234", N, 1.234, true},  // here the dot is the decimal mark, whatever follows
            {".5", N, 0.5, true},
            {"", E, 0, false},
            {"-", E, 0, false},
            {"1,5", X, 0, false},
            {"1.234,5", X, 0, false},
            {"1,23", X, 0, false},
            {"1.2.3", X, 0, false},
        },
        TFormatSettings::C());
}

// Neither mark of these settings is a dot, so the dot can only be the keyboard's. In "1 234.5" the
// blank groups and the dot before a single digit is the decimal mark, which gives 1234.5.
TEST(TypedNumber, OtherThousandsMarks) {
    TFormatSettings blank = TFormatSettings::Argentine();
    // Only the thousands mark changes; the decimal mark is still the Argentine ','.
    blank.thousandSeparator = QChar(' ');
    CheckTyped(
        {
            {"1 234,5", N, 1234.5, true},
            {"1 234 567", N, 1234567, false},
            {"1.234", N, 1234, false},  // the keyboard's dot still groups three digits
            {"1.5", N, 1.5, true},
            {"1 234.5", N, 1234.5, true},
            {"1 23", X, 0, false},
        },
        blank);
}

// A typed decimal mark is enough to make a number not whole: "12,0" and "12," fail although their
// value is 12. Empty, invalid and twenty-digit texts fail too, so a caller need not check the kind
// first.
TEST(TypedNumber, WholeNumbers) {
    const TFormatSettings ar = TFormatSettings::Argentine();
    const struct {
        const char* text;
        bool whole;
    } cases[] = {
        {"1.234", true}, {"-5", true},    {"12,0", false},
        {"12,", false},  {"12.5", false}, {"", false},
        {"-", false},    {"x", false},    {"99999999999999999999", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadTypedNumber(QString::fromLatin1(c.text), ar).IsWhole(), c.whole) << c.text;
}

// Under es_AR the C library's own number functions expect ',' as decimal mark, so a reader built
// on them would stop at the dot of "1234.5" and give 1234.
TEST(TypedNumber, TheProcessLocaleDoesNotMatter) {
    // A null locale only asks for the current name. The text returned belongs to the library and a
    // later setlocale may overwrite it, hence the copy taken before the change.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    // A failed setlocale changes nothing, so leaving the test here needs no restoring.
    ASSERT_NE(std::setlocale(LC_ALL, "es_AR.UTF-8"), nullptr)
        << "es_AR.UTF-8 is not installed (scripts/setup.sh makes it)";
    // From here on the checks must be EXPECT and not ASSERT: an early return would skip the
    // restoring below and leave later tests of this process under es_AR.
    EXPECT_EQ(ReadTypedNumber(QStringLiteral("1234.5"), TFormatSettings::C()).value, 1234.5);
    double v = 0;
    EXPECT_TRUE(ReadWrittenNumber(QStringLiteral("0.125"), v));
    EXPECT_EQ(v, 0.125);
    std::setlocale(LC_ALL, saved.c_str());
}

// Unlike typed text, written text may carry an exponent, and "5." and ".5" are both accepted. A
// thousands mark is refused under either decimal mark, and "1e999", beyond the range of a double,
// fails instead of giving infinity.
TEST(WrittenNumber, OneDecimalMarkNoGrouping) {
    const struct {
        const char* text;
        char mark;
        bool ok;
        double value;
    } cases[] = {
        {"1234.5", '.', true, 1234.5}, {" -0.125 ", '.', true, -0.125}, {"+3", '.', true, 3},
        {"1E3", '.', true, 1000},      {"1.5e-2", '.', true, 0.015},    {".5", '.', true, 0.5},
        {"5.", '.', true, 5},          {"1,5", ',', true, 1.5},         {"1,5E2", ',', true, 150},
        {"1.5", ',', false, 0},        {"1,234.5", '.', false, 0},      {"1.234,5", ',', false, 0},
        {"", '.', false, 0},           {"  ", '.', false, 0},           {"-", '.', false, 0},
        {".", '.', false, 0},          {"1e", '.', false, 0},           {"1e999", '.', false, 0},
        {"inf", '.', false, 0},        {"nan", '.', false, 0},          {"0x10", '.', false, 0},
        {"1 000", '.', false, 0},      {"--1", '.', false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects -99, so a failed read that stored anything, even 0, would show.
        double v = -99;
        EXPECT_EQ(ReadWrittenNumber(QString::fromLatin1(c.text), QChar(c.mark), v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : -99);  // a failed read leaves the value alone
    }
}

// The largest 64-bit value is read and the next one is refused, not wrapped. "1.0" and "1e3" are
// refused although their values are whole: only a sign and digits count, with blanks around them
// allowed.
TEST(WrittenNumber, Integers) {
    const struct {
        const char* text;
        bool ok;
        qint64 value;
    } cases[] = {
        {"42", true, 42},
        {" -7 ", true, -7},
        {"+5", true, 5},
        {"9223372036854775807", true, 9223372036854775807LL},
        {"9223372036854775808", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"12a", false, 0},
        {"1 2", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same mark as in the test above: it must survive each failed read.
        qint64 v = -99;
        EXPECT_EQ(ReadWrittenInteger(QString::fromLatin1(c.text), v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : -99);
    }
}

}  // namespace
