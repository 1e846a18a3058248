// The stacking order of the designer's controls, whatever order they were made in.
#include <gtest/gtest.h>

#include <algorithm>

#include "Vouchers/Designer/DesignerStacking.h"

using namespace tarvelo;

TEST(DesignerStacking, PageBoxesBandsTextsAndVariablesFromTheBack) {
    // handles: 0 page, 1-2 variables, 10 frame of band A with columns 11, 12,
    // 20 frame of band B with column 21, 30 box, 31 text, 32 line, 33 box
    const TDesignerStacking::TRoles roles{
        0, {{10, {11, 12}}, {20, {21}}}, {{30, true}, {31, false}, {32, false}, {33, true}}, {1, 2}};
    const std::vector<int> expected = {0, 33, 30, 20, 21, 10, 12, 11, 31, 32, 1, 2};
    struct Case {
        const char* name;
        std::vector<int> made;
    };
    const std::vector<Case> cases = {
        {"in the order of the items", {0, 1, 2, 10, 11, 12, 20, 21, 30, 31, 32, 33}},
        {"reversed", {33, 32, 31, 30, 21, 20, 12, 11, 10, 2, 1, 0}},
        {"page in front", {1, 30, 10, 11, 31, 2, 20, 21, 32, 33, 12, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TDesignerStacking stacking(c.made);
        stacking.Arrange(roles);
        EXPECT_EQ(stacking.Order(), expected);
    }
}

TEST(DesignerStacking, EveryColumnLiesInFrontOfItsFrameAndArrangingTwiceChangesNothing) {
    const TDesignerStacking::TRoles roles{0, {{10, {11, 12, 13}}}, {{30, true}}, {}};
    TDesignerStacking stacking({13, 12, 11, 10, 30, 0});
    stacking.Arrange(roles);
    const auto once = stacking.Order();
    const auto at = [&](int h) { return std::find(once.begin(), once.end(), h) - once.begin(); };
    for (int column : {11, 12, 13}) EXPECT_GT(at(column), at(10));
    stacking.Arrange(roles);
    EXPECT_EQ(stacking.Order(), once);
}
