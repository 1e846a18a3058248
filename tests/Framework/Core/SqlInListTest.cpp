/*
 * Checks that values are quoted, joined with commas and split into lists of at most 1500, or of
 * the size given, with their order kept.
 */
#include <gtest/gtest.h>

#include "Framework/Core/SqlInList.h"

using namespace tarvelo;

TEST(SqlInList, ListsHoldAtMostTheEnginesLimitEach) {
    EXPECT_TRUE(SqlInLists({}).isEmpty());
    EXPECT_EQ(SqlInLists({"a", "O'B"}), QStringList({"'a','O''B'"}));
    EXPECT_EQ(SqlInLists({"a", "b", "c"}, 2), QStringList({"'a','b'", "'c'"}));
    const struct {
        int values;
        QList<int> sizes;
    } cases[] = {{1500, {1500}}, {1501, {1500, 1}}, {3000, {1500, 1500}}, {4001, {1500, 1500, 1001}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        QStringList keys;
        for (int i = 0; i < c.values; ++i) keys << QString::number(i);
        QList<int> sizes;
        QStringList back;
        for (const QString& list : SqlInLists(keys)) {
            // Counting and splitting on commas works because these keys are plain digits; mid()
            // then strips the quotes.
            sizes << int(list.count(QChar(',')) + 1);
            for (const QString& k : list.split(QChar(','))) back << k.mid(1, k.size() - 2);
        }
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(back, keys);
    }
}
