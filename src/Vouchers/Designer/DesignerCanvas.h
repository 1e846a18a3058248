#pragma once
// The designer's page ("PbxComplete"): one widget that draws the character grid and,
// over it, every visible control in stacking order, and hands the mouse to the designer
// as the control under it would get it: a press captures the moves and the release for
// the control (or the page) pressed.
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <vector>

#include "Vouchers/Designer/DesignerGrid.h"

namespace tarvelo {

class TEditorComprobanteControl;

class IDesignerCanvasEvents {
public:
    virtual ~IDesignerCanvasEvents() = default;
    // Control: none for the page. Point: inside the control, or on the page.
    virtual void CanvasMouseDown(TEditorComprobanteControl* Control, Qt::MouseButton Button,
                                 Qt::KeyboardModifiers Modifiers, QPoint Point) = 0;
    virtual void CanvasMouseMove(TEditorComprobanteControl* Control, Qt::MouseButtons Buttons,
                                 Qt::KeyboardModifiers Modifiers, QPoint Point) = 0;
    virtual void CanvasMouseUp(TEditorComprobanteControl* Control, Qt::MouseButton Button,
                               Qt::KeyboardModifiers Modifiers, QPoint Point) = 0;
};

class TDesignerCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TDesignerCanvas(QWidget* parent = nullptr);

    void SetEvents(IDesignerCanvasEvents* Events) { events_ = Events; }
    // The page of Columns x Lines cells at the grid's zoom; the widget takes the paint
    // box's size.
    void SetPage(const TDesignerGrid& Grid, int Columns, int Lines);
    const TDesignerGrid& Grid() const { return grid_; }

    // Controls back to front.
    const std::vector<TEditorComprobanteControl*>& Order() const { return order_; }
    void SetOrder(std::vector<TEditorComprobanteControl*> Order);
    // The front-most visible control under a page point; none for the page.
    TEditorComprobanteControl* ControlAt(QPoint PagePoint) const;

    // The rubber band's rectangle, drawn as a focus rectangle; an empty one draws nothing.
    void SetRubberBand(const QRect& Rect);
    const QRect& RubberBand() const { return rubber_; }

    // A region drawn now, as the screen would draw it (tests and benchmarks).
    void PaintInto(QPainter& Painter, const QRect& Clip) const;
    void PaintInto(QPainter& Painter, const QRegion& Region) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class TEditorComprobanteControl;
    void Add(TEditorComprobanteControl* control);
    void Remove(TEditorComprobanteControl* control);
    QPoint Local(TEditorComprobanteControl* control, QPoint point) const;
    void Paint(QPainter& painter, const QRegion& region, bool clipToRegion) const;

    IDesignerCanvasEvents* events_ = nullptr;
    TDesignerGrid grid_;
    int columns_ = 0, lines_ = 0;
    std::vector<TEditorComprobanteControl*> order_;
    TEditorComprobanteControl* captured_ = nullptr;
    bool pressed_ = false;
    QRect rubber_;
    mutable QImage gridTile_;  // one row of cells with its grid lines, made on first paint
};

}  // namespace tarvelo
