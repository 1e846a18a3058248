// Qt sets the process's C locale from the environment: on an Argentine workstation
// printf and strtod use ',' for decimals. Nothing we write to SQL or show may change.
#include <gtest/gtest.h>

#include <clocale>

#include "Framework/Core/SqlText.h"
#include "Framework/Core/Value.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/Rounding.h"
#include "support/QtPrinters.h"

using namespace tarvelo;

TEST(ProcessLocale, NumbersAreTheSameUnderACommaDecimalLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    // scripts/setup.sh makes the locale or fails: its absence is a fault, never a skip
    ASSERT_NE(std::setlocale(LC_ALL, "es_AR.UTF-8"), nullptr)
        << "es_AR.UTF-8 is not installed (scripts/setup.sh makes it)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");  // the trap is really set

    const TFormatSettings ar = TFormatSettings::Argentine();
    EXPECT_EQ(SqlFloat(1234567.5), "1234567.5");
    EXPECT_EQ(SqlFloat(-0.125), "-0.125");
    EXPECT_EQ(FormatFloat(",0.00", 1234.5, ar), "1.234,50");
    EXPECT_EQ(FormatFloat("$ ,0.00", 0.996, ar), "$ 1,00");
    EXPECT_DOUBLE_EQ(RoundToDecimalsHalfAway(2.345, 2), 2.35);
    EXPECT_EQ(TValue(2.5).AsInteger(), 2);
    std::setlocale(LC_ALL, saved.c_str());
}
