// Controls anchored to sides of their parent follow its resizes as the sides say.
#include <QWidget>
#include <gtest/gtest.h>

#include "Framework/Ui/Anchors.h"

using namespace tarvelo;

TEST(Anchors, EachCombinationOfSidesFollowsItsParent) {
    struct TCase {
        const char* name;
        TAnchors sides;
        QRect after;  // the child drawn at (10, 20, 100 x 30) in 300 x 200, parent grown to 400 x 260
        const char* property;
    };
    const std::vector<TCase> cases = {
        {"left top", TAnchors(akLeft | akTop), QRect(10, 20, 100, 30), "akLeft,akTop"},
        {"right bottom", TAnchors(akRight | akBottom), QRect(110, 80, 100, 30), "akRight,akBottom"},
        {"right only", TAnchors(akTop | akRight), QRect(110, 20, 100, 30), "akTop,akRight"},
        {"left right bottom", TAnchors(akLeft | akRight | akBottom), QRect(10, 80, 200, 30), "akLeft,akRight,akBottom"},
        {"all four", kAnchorAll, QRect(10, 20, 200, 90), "akLeft,akTop,akRight,akBottom"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        // the parent may be smaller than drawn when the anchor is set (a page not shown yet)
        parent.resize(120, 60);
        auto* child = new QWidget(&parent);
        child->setGeometry(10, 20, 100, 30);
        Anchor(child, QSize(300, 200), c.sides);
        parent.show();
        EXPECT_EQ(child->property("anchors").toString(), QString::fromLatin1(c.property));
        EXPECT_EQ(AnchorsOf(child), c.sides);
        parent.resize(300, 200);
        EXPECT_EQ(child->geometry(), QRect(10, 20, 100, 30)) << "at the size it was drawn for";
        parent.resize(400, 260);
        EXPECT_EQ(child->geometry(), c.after);
        parent.resize(300, 200);
        EXPECT_EQ(child->geometry(), QRect(10, 20, 100, 30)) << "and back";
    }
    QWidget plain;
    EXPECT_EQ(AnchorsOf(&plain), TAnchors(akLeft | akTop));
}
