#pragma once
// Controls that keep their distances to the sides of their parent they are anchored to,
// as a frame drawn at one size is shown at another.
#include <QFlags>
#include <QSize>

class QWidget;

namespace tarvelo {

enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
Q_DECLARE_FLAGS(TAnchors, TAnchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(TAnchors)
inline constexpr TAnchors kAnchorAll = TAnchors(akLeft | akTop | akRight | akBottom);

// From now on `child` follows its parent's resizes, laid out in a parent of `designSize`:
// anchored left and right it stretches, right only it moves with the right side (bottom
// likewise); anchored to neither side of a direction it stays where it is. The sides are
// also kept as the property "anchors" ("akLeft,akTop,akRight,akBottom") for the checks.
void Anchor(QWidget* child, const QSize& designSize, TAnchors sides);

// The sides `child` keeps, as read from its "anchors" property (left and top when none).
TAnchors AnchorsOf(const QWidget* child);

}  // namespace tarvelo
