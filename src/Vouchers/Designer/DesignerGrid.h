#pragma once
// The designer's character grid in pixels: the zoom steps, the cell size, the page and
// its grid lines, snapping to cells, the clicked cell, and the place of every control by
// its item (the position and size rule), all without a window.
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

#include "Printing/GridPrinter.h"
#include "Vouchers/ComprobanteItem.h"

namespace tarvelo {

// The zoom factor in steps of 0.2 from 0.2 to 2.0, held as a whole number of steps so
// that repeated steps never drift away from the reachable factors.
class TDesignerZoom {
public:
    double Factor() const { return steps_ / 5.0; }
    // False when the factor was already at its limit (nothing to repaint).
    bool ZoomIn();
    bool ZoomOut();

private:
    int steps_ = 5;
};

class TDesignerGrid {
public:
    explicit TDesignerGrid(double Zoom = 1.0, int ScrollX = 0, int ScrollY = 0);

    double Zoom() const { return zoom_; }
    int ColWidth() const { return w_; }   // w = 10z
    int RowHeight() const { return h_; }  // h = 15z
    int ScrollX() const { return scrollX_; }
    int ScrollY() const { return scrollY_; }

    // A number of columns or rows in pixels, rounded to the nearest.
    int ColsToPixels(double Cols) const;
    int RowsToPixels(double Rows) const;

    // The paint box of a page: the grid plus a margin of 20 pixels.
    QSize CanvasSize(int Columns, int Lines) const;
    // The white page itself.
    QRect PageRect(int Columns, int Lines) const;
    // Silver grid lines: Columns + 1 vertical ones, then Lines + 1 horizontal ones.
    std::vector<QLine> GridLines(int Columns, int Lines) const;

    // A control's pixel position aligned to the cell boundary at or before it.
    int SnapX(int Left) const;
    int SnapY(int Top) const;
    // A control's grid column and row from its canvas position.
    int ColumnAt(int Left) const;
    int RowAt(int Top) const;
    // The cell of a click at a page point (page coordinates include the scroll).
    QPoint ClickedCell(QPoint PagePoint) const;

    // The pixel width of W columns written in a font: double width wins over compressed,
    // as on paper; 2 pixels of frame on top.
    int TextWidth(TFuente Font, int Columns) const;

private:
    double zoom_;
    int w_, h_;
    int scrollX_, scrollY_;
};

// Where a text control draws its text: the left edge and the drawn width of a text of
// Length characters (every '|' counted) aligned in a control Width pixels wide.
struct TTextPlacement {
    int x;
    int width;
};
TTextPlacement PlaceText(TFuente Font, int Length, int Alignment, int ControlWidth, int ColWidth);

// Where each character of a text control's text is drawn on its unscaled picture, one
// cell per character: '|' starts the next line and is not drawn.
struct TGlyph {
    QChar ch;
    QPoint at;
};
std::vector<TGlyph> GlyphPositions(const QString& Text, int ColWidth, int RowHeight);

// The canvas rectangle of an item's control by its kind (bands: the height and position;
// their width comes from their layout). Kind D is placed by its band.
QRect ControlRect(const TComprobanteItem& Item, const TDesignerGrid& Grid);

// An item moved to the cell under its control's (snapped) top-left corner, keeping its
// size in cells: only the position values change.
void MoveItemTo(TComprobanteItem& Item, const TDesignerGrid& Grid, QPoint TopLeft);

}  // namespace tarvelo
