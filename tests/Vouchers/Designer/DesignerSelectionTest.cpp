// The selection's press rule and the Selected marks it keeps in step.
#include <gtest/gtest.h>

#include <map>

#include "Vouchers/Designer/DesignerSelection.h"

using namespace tarvelo;

namespace {
// Holds just the mark that the selection's callback sets, so the test can compare it with Items().
struct TControl {
    bool selected = false;
};
}  // namespace

TEST(DesignerSelection, PressesWithAndWithoutCtrl) {
    TControl a, b, c;
    std::map<TControl*, char> names = {{&a, 'a'}, {&b, 'b'}, {&c, 'c'}};
    struct Step {
        TControl* control;
        bool ctrl;
        bool drags;
        std::string selection;
    };
    // A plain press on an unselected control selects it alone, but on a selected one it keeps the
    // group: "abc" stays "abc" so that all can be dragged. Ctrl adds or removes, and a removal
    // starts no drag.
    const std::vector<Step> steps = {
        {&a, false, true, "a"},  {&b, true, true, "ab"}, {&c, true, true, "abc"}, {&b, false, true, "abc"},
        {&b, true, false, "ac"}, {&b, false, true, "b"}, {&b, true, false, ""},   {&c, true, true, "c"},
    };
    TDesignerSelection<TControl> selection([](TControl* control, bool on) { control->selected = on; });
    int n = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(n++);
        EXPECT_EQ(selection.Press(s.control, s.ctrl), s.drags);
        std::string got;
        for (TControl* control : selection.Items()) got += names[control];
        EXPECT_EQ(got, s.selection);
        // Controls outside the selection are checked too, so a mark left behind on a dropped one
        // fails the step.
        for (auto& [control, name] : names) EXPECT_EQ(control->selected, s.selection.find(name) != std::string::npos);
    }
    EXPECT_EQ(selection.Single(), &c);
    selection.Clear();
    EXPECT_EQ(selection.Single(), nullptr);
    EXPECT_FALSE(c.selected);
}
