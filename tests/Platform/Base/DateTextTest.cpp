// Dates and times typed by an operator, in the regional formats.
#include <gtest/gtest.h>

#include "Platform/Base/Clock.h"
#include "Platform/Base/DateText.h"
#include "Platform/Base/FormatSettings.h"

using namespace tarvelo;

namespace {

// The value counts only where ok is true; the 0 in a refused row just fills the field. Day 0 is
// itself a date, so a refusal has to show in the reader's result.
struct TRow {
    const char* text;
    bool ok;
    TDateTime value;
};

// The reader comes as a function pointer, so one loop serves the date, time, date-time and mask
// readers, which share a signature. Starting v at -1 exposes a reader that reports success without
// storing anything: "00:00" expects 0, which a zero start would hide.
void Check(bool (*read)(const QString&, TDateTime&), const std::vector<TRow>& rows) {
    for (const TRow& r : rows) {
        // All rows share the same expectation lines, so a failure needs the text to tell which row
        // it was.
        SCOPED_TRACE(r.text);
        TDateTime v = -1;
        EXPECT_EQ(read(QString::fromLatin1(r.text), v), r.ok);
        if (r.ok) {
            EXPECT_EQ(v, r.value);
        }
    }
}

class DateText : public ::testing::Test {
protected:
    // The readers take no settings argument and go by the current ones, so the tests start from a
    // known format.
    void SetUp() override { TFormatSettings::SetCurrent(TFormatSettings::Argentine()); }
    // Clock and settings are shared state that outlives a test; what a test fixed or replaced is
    // undone here even when it failed.
    void TearDown() override {
        TClock::Reset();
        TFormatSettings::SetCurrent(TFormatSettings::Argentine());
    }
};

TEST_F(DateText, DatesInTheRegionalOrder) {
    // Two-digit years split between 49 and 50: 49 reads as 2049 and 50 as 1950. Separators may be
    // slash, dash or dot with blanks around the numbers, but signs, a five-digit year and a fourth
    // part are refused, as is a day its month does not have.
    Check(TryTextToDate, {
                             {"15/03/2024", true, EncodeDate(2024, 3, 15)},
                             {"1-2-2025", true, EncodeDate(2025, 2, 1)},
                             {"1.2.2025", true, EncodeDate(2025, 2, 1)},
                             {" 15 / 03 / 2024 ", true, EncodeDate(2024, 3, 15)},
                             {"15/03/24", true, EncodeDate(2024, 3, 15)},
                             {"15/03/99", true, EncodeDate(1999, 3, 15)},
                             {"15/03/49", true, EncodeDate(2049, 3, 15)},
                             {"15/03/50", true, EncodeDate(1950, 3, 15)},
                             {"29/02/2024", true, EncodeDate(2024, 2, 29)},
                             {"29/02/2023", false, 0},
                             {"31/02/2024", false, 0},
                             {"15/13/2024", false, 0},
                             {"0/1/2024", false, 0},
                             {"", false, 0},
                             {"a/b/c", false, 0},
                             {"+1/2/2024", false, 0},
                             {"-1/2/2024", false, 0},
                             {"1/2/20245", false, 0},
                             {"1/2/3/4", false, 0},
                             {"15", false, 0},
                         });
    // With the month first, 03/15/2024 is 15 March, while 15/03/2024 would need a month 15 and is
    // refused rather than read the other way round.
    TFormatSettings us = TFormatSettings::Argentine();
    us.shortDateFormat = QStringLiteral("mm/dd/yyyy");
    TFormatSettings::SetCurrent(us);
    Check(TryTextToDate, {{"03/15/2024", true, EncodeDate(2024, 3, 15)}, {"15/03/2024", false, 0}});
}

TEST_F(DateText, ADateWithoutAYearTakesTheYearOfTheProgramsClock) {
    // The clock carries 10:00 as well, yet the expected value is a whole day: only the year is
    // taken from it. 2031 is no leap year, so 29/02 fails here and passes once the clock says
    // 2032.
    TClock::SetFixed(EncodeDate(2031, 7, 9) + EncodeTime(10, 0, 0));
    Check(TryTextToDate, {{"15/03", true, EncodeDate(2031, 3, 15)}, {"29/02", false, 0}});
    TClock::SetFixed(EncodeDate(2032, 1, 1));
    Check(TryTextToDate, {{"29/02", true, EncodeDate(2032, 2, 29)}});
    // where the year comes first a day and a month alone are no date
    TFormatSettings iso = TFormatSettings::Argentine();
    iso.shortDateFormat = QStringLiteral("yyyy-mm-dd");
    TFormatSettings::SetCurrent(iso);
    // The clock still stands at 2032, so a year was at hand when 03-15 is refused.
    Check(TryTextToDate, {{"03-15", false, 0}, {"2024-03-15", true, EncodeDate(2024, 3, 15)}});
}

TEST_F(DateText, Times) {
    // Minutes are required and seconds optional, and one-digit parts are accepted. Midnight
    // succeeds with 0, the same number the refused rows carry.
    Check(TryTextToTime, {
                             {"08:05", true, EncodeTime(8, 5, 0)},
                             {"8:5:30", true, EncodeTime(8, 5, 30)},
                             {"23:59:59", true, EncodeTime(23, 59, 59)},
                             {"00:00", true, 0},
                             {"24:00", false, 0},
                             {"12:60", false, 0},
                             {"12:00:60", false, 0},
                             {"12", false, 0},
                             {"123:00", false, 0},
                             {"-1:00", false, 0},
                             {"", false, 0},
                         });
}

TEST_F(DateText, DateTimes) {
    // Either half may stand alone, a lone time being a fraction of day 0. One bad half refuses the
    // whole text, so 25:00 does not leave the date behind.
    Check(TryTextToDateTime, {
                                 {"15/03/2024 08:05:30", true, EncodeDate(2024, 3, 15) + EncodeTime(8, 5, 30)},
                                 {"15/03/2024", true, EncodeDate(2024, 3, 15)},
                                 {"08:05", true, EncodeTime(8, 5, 0)},
                                 {"15/03/2024 25:00", false, 0},
                                 {"31/04/2024 08:00", false, 0},
                             });
    // A value with no time part prints as a bare date, so midnight is not written out.
    EXPECT_EQ(DateTimeText(EncodeDate(2024, 3, 15)), QStringLiteral("15/03/2024"));
    EXPECT_EQ(DateTimeText(EncodeDate(2024, 3, 15) + EncodeTime(8, 5, 30)), QStringLiteral("15/03/2024 08:05:30"));
}

TEST_F(DateText, TheFullTextOfADateMask) {
    // Stricter than the free reader above: the ten places must be filled and the separators must
    // be slashes. Otherwise "15/03/24  " would pass as 2024 before the operator had finished the
    // year.
    Check(TryMaskTextToDate, {
                                 {"15/03/2024", true, EncodeDate(2024, 3, 15)},
                                 {"31/02/2024", false, 0},
                                 {"15/03/24  ", false, 0},  // a year still being typed
                                 {"1 /03/2024", false, 0},
                                 {"  /  /    ", false, 0},
                                 {"15-03-2024", false, 0},
                                 {"", false, 0},
                             });
}

}  // namespace
