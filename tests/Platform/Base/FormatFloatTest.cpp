/*
 * Checks how numbers and dates become text through format masks, along with the rounding and
 * calendar arithmetic beneath them. Number formatting receives its settings as an argument, while
 * the date formatting here takes day and month names from the current settings, which are shared
 * by the whole process. A date is a day number whose fraction is the time of day, so dates and
 * times are built apart and added. The tests have no fixture: one that replaces the current
 * settings must restore them itself.
 */
#include <gtest/gtest.h>

#include "Platform/Base/DateTime.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/Rounding.h"

using namespace tarvelo;

TEST(FormatFloat, StoredFormatsWithArgentineSeparators) {
    // In a mask the comma asks for thousands grouping and the dot places the decimals; the
    // characters printed come from the settings, so ",0.00" gives 1.234,50. Digits fill a mask
    // from the right and the surplus goes in front: 1234567890123 in "0000-00000000" gives
    // 12345-67890123. A negative that rounds to zero loses its sign.
    const TFormatSettings ar = TFormatSettings::Argentine();
    struct Case {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {",0.00", 1234.5, "1.234,50"},
        {",0.00", 0, "0,00"},
        {",0.00", -1234567.891, "-1.234.567,89"},
        {"$ ,0.00", 1234.5, "$ 1.234,50"},
        {"$ ,0.0000", 0.12345, "$ 0,1235"},
        {",0 %", 21, "21 %"},
        {",0.00 %", 10.5, "10,50 %"},
        {",0", 999.5, "1.000"},
        {",0", 2.5, "3"},  // digits round halves away from zero
        {",0", -2.5, "-3"},
        {"0000-00000000", 123, "0000-00000123"},
        {"0000-00000000", 1234567890123.0, "12345-67890123"},
        {"0", 1234567, "1234567"},
        // digits round from the decimal the double stands for, not its binary value
        {",0.000", 1.0005, "1,001"},  // binary 1.000499999...
        {",0.000000", 1.5, "1,500000"},
        {"#.##", 0.5, ",5"},
        {"0.##", 2, "2"},
        {",0.00", 1.005, "1,01"},      // 1.005 is 1.00499999... in binary
        {",0.00", 512.505, "512,51"},  // a stored 512,5050
        {",0.00", -512.505, "-512,51"},
        {",0.00", 0.1 + 0.2, "0,30"},
        {",0.00", 2.675, "2,68"},
        {",0.00", 0.004, "0,00"},
        {",0.00", -0.004, "0,00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFloat(QString::fromLatin1(c.format), c.value, ar), QString::fromUtf8(c.expected))
            << c.format << " " << c.value;
    }
}

TEST(FormatFloat, CLocaleAndSections) {
    const TFormatSettings cs = TFormatSettings::C();
    EXPECT_EQ(FormatFloat(",0.00", 1234.5, cs), "1,234.50");
    // Sections stand for positive, negative and zero. The negative one gets the number without its
    // sign, so -3 shows only the parentheses.
    EXPECT_EQ(FormatFloat("0.00;(0.00);cero", -3, cs), "(3.00)");
    EXPECT_EQ(FormatFloat("0.00;(0.00);cero", 0, cs), "cero");
}

TEST(Rounding, HalvesToEvenAndAway) {
    // 2.5 and 3.5 are exact in binary, so these are true ties: half-even goes to 2 and 4, while
    // half-away takes 2.5 to 3.
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfAway(2.5), 3);
    EXPECT_EQ(RoundHalfAway(-2.5), -3);
    EXPECT_DOUBLE_EQ(RoundToDecimalsHalfAway(2.345, 2), 2.35);  // 2.345 prints as 2.34500000000000020
    EXPECT_DOUBLE_EQ(RoundToDecimalsHalfAway(-0.125, 2), -0.13);
    EXPECT_DOUBLE_EQ(RoundToDecimalsHalfAway(1.005, 2),
                     1.01);  // the decimal, though its binary value is below the half
}

TEST(DateTime, DayNumbersAndFormats) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    // An invalid date yields 0, the same number as 30/12/1899, so the result alone cannot tell
    // them apart.
    EXPECT_EQ(EncodeDate(2024, 2, 30), 0);  // invalid date
    TDateTime d = EncodeDate(2024, 3, 15) + EncodeTime(9, 30, 12, 5);
    // Minutes are nn, because mm is the month.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", d), "15/03/2024 09:30:12.005");
    EXPECT_EQ(FormatDateTime("yyyymmdd_hhnnss", d), "20240315_093012");
    // Days count from Sunday as 1, which makes Saturday 7.
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 13)), 4);  // Wednesday
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);
    // A day the target month lacks is cut to its last day: 31 January plus one month is 29
    // February in 2024, and 13 months back from 31 March 2024 is 28 February 2023.
    EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31), 1), EncodeDate(2024, 2, 29));
    EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 31), -13), EncodeDate(2023, 2, 28));
    int h, m, s, ms;
    DecodeTime(0.5, h, m, s, ms);
    EXPECT_EQ(h, 12);
    EXPECT_EQ(m, 0);
    EXPECT_EQ(ToQDate(EncodeDate(2000, 2, 29)), QDate(2000, 2, 29));
}

// Words such as 'de' are quoted in the mask because a bare d would be read as the day.
TEST(DateTime, DayAndMonthNamesComeFromTheRegionalSettings) {
    const struct {
        TDateTime value;
        const char* format;
        const char* expected;
    } cases[] = {
        {EncodeDate(2025, 3, 3) + EncodeTime(8, 5, 0), "dddd dd 'de' mmmm 'de' yyyy, hh:nn",
         "lunes 03 de marzo de 2025, 08:05"},
        {EncodeDate(2024, 3, 13), "dddd d mmmm", "miércoles 13 marzo"},
        {EncodeDate(2023, 12, 31), "dddd/mmmm/mm/dd", "domingo/diciembre/12/31"},
        {EncodeDate(2022, 1, 1), "dddd", "sábado"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, c.value), QString::fromUtf8(c.expected)) << c.format;
    TFormatSettings english = TFormatSettings::Argentine();
    // The list of days starts on Sunday, and months are indexed from 0, so March is 2.
    english.longDayNames = QStringList({"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"});
    english.longMonthNames[2] = "March";
    TFormatSettings::SetCurrent(english);
    EXPECT_EQ(FormatDateTime("dddd dd mmmm", EncodeDate(2025, 3, 3)), "Monday 03 March");
    // Left in place, the English names would reach later tests in the same process. The
    // expectation above does not end the test on failure, so this line still runs.
    TFormatSettings::SetCurrent(TFormatSettings::Argentine());
}
