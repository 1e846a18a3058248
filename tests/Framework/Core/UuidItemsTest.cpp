/*
 * Checks a list that pairs keys with texts and keeps the texts in a string list owned by the
 * caller, or in none: lookups by key and by text, unknown keys, indexes out of range and clearing.
 */
#include <gtest/gtest.h>

#include "Framework/Core/UuidItems.h"

using namespace tarvelo;

TEST(UuidItems, AddFindAndClearOverTheCallersList) {
    QStringList lines;
    TQStringListRef ref(&lines);
    TUuidItems items(&ref, 1);
    EXPECT_EQ(items.Add("U1", "Uno"), 0);
    EXPECT_EQ(items.Add("U2", "Dos"), 1);
    EXPECT_EQ(items.Add("U1", "Otro texto"), 0);  // the key is there: no new line
    EXPECT_EQ(lines, QStringList({"Uno", "Dos"}));
    EXPECT_EQ(items.IndexOfUuid("U2"), 1);
    EXPECT_EQ(items.IndexOfUuid("U2                    "), 1);  // blank-padded CHAR(22) key
    EXPECT_EQ(items.IndexOfUuid("U9"), -1);
    EXPECT_EQ(items.IndexOfUuidOrDefault("U9"), 1);
    EXPECT_EQ(items.UuidOfText("Dos"), "U2");
    EXPECT_EQ(items.UuidOfText("dos"), "");
    EXPECT_EQ(items.TextAt(5), "");
    EXPECT_EQ(items.UuidAt(-1), "");
    // Clearing empties the caller's list too, not just the keys.
    items.Clear();
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(items.Count(), 0);

    TUuidItems withoutList(nullptr, -1);
    EXPECT_EQ(withoutList.Add("K", "T"), 0);
    withoutList.Clear();
    EXPECT_EQ(withoutList.Count(), 0);
}
