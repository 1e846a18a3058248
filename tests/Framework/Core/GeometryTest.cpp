/*
 * Checks that PointInRect counts a rectangle's corners as inside and points one pixel beyond as
 * outside.
 */
#include <gtest/gtest.h>

#include "Framework/Core/Geometry.h"

using namespace tarvelo;

TEST(Geometry, PointInRectIncludesEdges) {
    const QRect r(QPoint(10, 20), QPoint(30, 40));
    EXPECT_TRUE(PointInRect({10, 20}, r));
    EXPECT_TRUE(PointInRect({30, 40}, r));
    EXPECT_FALSE(PointInRect({31, 40}, r));
    EXPECT_FALSE(PointInRect({10, 19}, r));
}
