/*
 * Sorts the two dragged corners into a rectangle, so the drag may go in any direction, and tests
 * controls against it.
 */
#include "Vouchers/Designer/RubberBand.h"

#include <algorithm>

namespace tarvelo {

TRubberBand::TRubberBand(QPoint Press, QPoint Corner)
    : l_(std::min(Press.x(), Corner.x())),
      t_(std::min(Press.y(), Corner.y())),
      r_(std::max(Press.x(), Corner.x())),
      b_(std::max(Press.y(), Corner.y())) {}

bool TRubberBand::Takes(const QRect& c) const {
    // Right and bottom are position plus size, one more than QRect::right() and bottom() give: x
    // 10 with width 20 ends at 30.
    const int left = c.x(), top = c.y(), right = c.x() + c.width(), bottom = c.y() + c.height();
    if (l_ < left && right < r_ && t_ < top && bottom < b_) return true;
    return Inside(left, top) || Inside(right, top) || Inside(left, bottom) || Inside(right, bottom);
}

}  // namespace tarvelo
