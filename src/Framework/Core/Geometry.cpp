/*
 * Hit-tests a point by its coordinates: a rectangle 10 wide from 0 accepts x 0 to 9.
 */
#include "Framework/Core/Geometry.h"

namespace tarvelo {

bool PointInRect(const QPoint& point, const QRect& rect) {
    return rect.left() <= point.x() && point.x() <= rect.right() && rect.top() <= point.y() &&
           point.y() <= rect.bottom();
}

}  // namespace tarvelo
