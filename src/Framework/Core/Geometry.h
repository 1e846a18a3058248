#pragma once
// Point and rectangle tests with the edges included.
#include <QPoint>
#include <QRect>

namespace tarvelo {

bool PointInRect(const QPoint& point, const QRect& rect);

}  // namespace tarvelo
