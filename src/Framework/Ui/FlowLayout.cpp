/*
 * Lays widgets out in rows that wrap when the next one no longer fits the width. One private pass
 * does both the measuring and the placing, so the height promised for a width and the positions
 * later given at that width come from the same row breaks. Empty items, such as hidden widgets,
 * take no room in any of the sizes. The layout owns its items until they are taken out, and
 * deletes the rest at its end.
 */
#include "Framework/Ui/FlowLayout.h"

#include <QWidget>
#include <algorithm>

namespace tarvelo {

TFlowLayout::TFlowLayout(QWidget* parent, int spacing) : QLayout(parent) { setSpacing(spacing); }

TFlowLayout::~TFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void TFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

// The null past the last item also ends the destructor's loop.
QLayoutItem* TFlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int TFlowLayout::heightForWidth(int width) const { return Arrange(QRect(0, 0, width, 0), false); }

QSize TFlowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize TFlowLayout::sizeHint() const {
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        width += hint.width() + (shown++ > 0 ? spacing() : 0);
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Arrange(rect, true);
}

int TFlowLayout::Arrange(const QRect& rect, bool apply) const {
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing();
    // the rows: items that fit side by side, each at its size hint (no wider than the room)
    struct TPlaced {
        QLayoutItem* item;
        QSize size;
    };
    QList<QList<TPlaced>> rows(1);
    int x = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        QSize size = item->sizeHint().expandedTo(item->minimumSize());
        // A wide item shrinks to the room but never below its minimum width, so in a very narrow
        // area it sticks out.
        size.setWidth(std::min(size.width(), std::max(area.width(), item->minimumSize().width())));
        // Width 100, gap 4, items 40, 40 and 30: x goes to 40, then 84, and 84 + 4 + 30 = 118
        // starts a new row. An item too wide for any row still gets one, because an empty row
        // never wraps.
        if (!rows.last().isEmpty() && x + gap + size.width() > area.width()) {
            rows.append(QList<TPlaced>());
            x = 0;
        }
        x += (rows.last().isEmpty() ? 0 : gap) + size.width();
        rows.last().append({item, size});
    }
    int y = area.top();
    for (const QList<TPlaced>& row : rows) {
        if (row.isEmpty()) continue;
        int height = 0;
        for (const TPlaced& p : row) height = std::max(height, p.size.height());
        if (apply) {
            int left = area.left();
            for (const TPlaced& p : row) {
                p.item->setGeometry(QRect(QPoint(left, y + (height - p.size.height()) / 2), p.size));
                left += p.size.width() + gap;
            }
        }
        y += height + gap;
    }
    const QMargins m = contentsMargins();
    // The gap after the last row is taken off: two rows of 20 with gap 4 move y by 48 and give 44.
    return y - area.top() - (y > area.top() ? gap : 0) + m.top() + m.bottom();
}

}  // namespace tarvelo
