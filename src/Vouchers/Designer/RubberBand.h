#pragma once
// The rubber-band selection rule: a control is taken when it lies wholly inside the
// dragged rectangle or one of its four corners lies strictly inside it.
#include <QPoint>
#include <QRect>

namespace tarvelo {

class TRubberBand {
public:
    TRubberBand(QPoint Press, QPoint Corner);
    // A release that selects: the corner moved off the page's first row and column.
    static bool Selects(QPoint Corner) { return Corner.x() >= 1 || Corner.y() >= 1; }
    // Control: left, top, width and height in the same coordinates as the band.
    bool Takes(const QRect& Control) const;

private:
    bool Inside(int x, int y) const { return l_ < x && x < r_ && t_ < y && y < b_; }
    int l_, t_, r_, b_;
};

}  // namespace tarvelo
