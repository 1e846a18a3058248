#include "Vouchers/Designer/DesignerCanvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "Vouchers/Designer/EditorComprobanteControls.h"

namespace tarvelo {

TDesignerCanvas::TDesignerCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PbxComplete"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDesignerCanvas::SetPage(const TDesignerGrid& Grid, int Columns, int Lines) {
    if (Grid.ColWidth() != grid_.ColWidth() || Grid.RowHeight() != grid_.RowHeight() || Columns != columns_)
        gridTile_ = QImage();
    grid_ = Grid;
    columns_ = Columns;
    lines_ = Lines;
    setFixedSize(grid_.CanvasSize(Columns, Lines));
    update();
}

void TDesignerCanvas::SetOrder(std::vector<TEditorComprobanteControl*> Order) {
    order_ = std::move(Order);
    update();
}

void TDesignerCanvas::Add(TEditorComprobanteControl* control) { order_.push_back(control); }

void TDesignerCanvas::Remove(TEditorComprobanteControl* control) {
    order_.erase(std::remove(order_.begin(), order_.end(), control), order_.end());
    if (captured_ == control) captured_ = nullptr;
    update(control->Geometry());
}

TEditorComprobanteControl* TDesignerCanvas::ControlAt(QPoint PagePoint) const {
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if ((*it)->Visible() && (*it)->Geometry().contains(PagePoint)) return *it;
    return nullptr;
}

void TDesignerCanvas::SetRubberBand(const QRect& Rect) {
    if (Rect == rubber_) return;
    update(rubber_.adjusted(-1, -1, 1, 1));
    rubber_ = Rect;
    update(rubber_.adjusted(-1, -1, 1, 1));
}

QPoint TDesignerCanvas::Local(TEditorComprobanteControl* control, QPoint point) const {
    return control ? point - control->Geometry().topLeft() : point;
}

void TDesignerCanvas::PaintInto(QPainter& p, const QRect& clip) const { PaintInto(p, QRegion(clip)); }

void TDesignerCanvas::PaintInto(QPainter& p, const QRegion& region) const { Paint(p, region, true); }

void TDesignerCanvas::Paint(QPainter& p, const QRegion& region, bool clipToRegion) const {
    // one pass over the region's bounds, clipped to the region: a drag dirties many small
    // rectangles, and a pass per rectangle made a 40-control drag step cost more than a
    // full repaint
    const QRect clip = region.boundingRect();
    p.save();
    // on the screen the window system clips to the dirty region already
    if (clipToRegion) {
        if (region.rectCount() == 1)
            p.setClipRect(clip);
        else
            p.setClipRegion(region);
    }
    const QRect page = grid_.PageRect(columns_, lines_);
    const int w = grid_.ColWidth(), h = grid_.RowHeight();
    if (w > 0 && h > 0) {
        // the page and its grid lines (the last ones one pixel past it) copied from one
        // strip of a cell's height, made once per zoom: on the first paint of a 120-item
        // layout on 80 x 70 cells the grid went from 3.4 to 0.5 M instructions (the paint
        // from 2.2-2.6 to 1.6-1.8 ms)
        const QRect lined(0, 0, page.width() + 1, page.height() + 1);
        if (gridTile_.isNull()) {
            gridTile_ = QImage(lined.width(), h, QImage::Format_RGB32);
            gridTile_.fill(Qt::white);
            const QRgb silver = qRgb(192, 192, 192);
            std::fill_n(reinterpret_cast<QRgb*>(gridTile_.scanLine(0)), gridTile_.width(), silver);
            for (int y = 1; y < h; ++y) {
                auto* line = reinterpret_cast<QRgb*>(gridTile_.scanLine(y));
                for (int x = 0; x < gridTile_.width(); x += w) line[x] = silver;
            }
        }
        for (const QRect& r : region.subtracted(QRegion(lined))) p.fillRect(r, palette().color(QPalette::Window));
        // a row of cells at a time: a tiled brush is filled span by span, and over many
        // spans on the thread pool, which cost more processor time than it saved
        for (const QRect& r : region.intersected(lined))
            for (int y = r.top(); y <= r.bottom();) {
                const int rows = std::min(h - y % h, r.bottom() + 1 - y);
                p.drawImage(QPoint(r.left(), y), gridTile_, QRect(r.left(), y % h, r.width(), rows));
                y += rows;
            }
    } else {
        for (const QRect& r : region.subtracted(QRegion(page))) p.fillRect(r, palette().color(QPalette::Window));
        for (const QRect& r : region.intersected(page)) p.fillRect(r, Qt::white);
    }
    for (const TEditorComprobanteControl* c : order_) {
        if (!c->Visible() || !c->Geometry().intersects(clip)) continue;
        p.save();
        p.translate(c->Geometry().topLeft());
        // a text may be longer than its control; lines and boxes stay inside their own
        if (c->ClipsPaint()) p.setClipRect(QRect(QPoint(0, 0), c->Geometry().size()), Qt::IntersectClip);
        c->Paint(p);
        p.restore();
    }
    if (!rubber_.isEmpty()) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rubber_.adjusted(0, 0, -1, -1));
    }
    p.restore();
}

void TDesignerCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    Paint(p, event->region(), false);
}

void TDesignerCanvas::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    captured_ = ControlAt(at);
    pressed_ = true;
    if (events_) events_->CanvasMouseDown(captured_, event->button(), event->modifiers(), Local(captured_, at));
}

void TDesignerCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    TEditorComprobanteControl* target = pressed_ ? captured_ : ControlAt(at);
    if (events_) events_->CanvasMouseMove(target, event->buttons(), event->modifiers(), Local(target, at));
}

void TDesignerCanvas::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    TEditorComprobanteControl* target = pressed_ ? captured_ : ControlAt(at);
    pressed_ = false;
    captured_ = nullptr;
    if (events_) events_->CanvasMouseUp(target, event->button(), event->modifiers(), Local(target, at));
}

}  // namespace tarvelo
