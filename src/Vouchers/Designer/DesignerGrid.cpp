/*
 * Converts between character cells and pixels at a given zoom, for the page, its controls and
 * their text. ControlRect turns an item's stored cells into a rectangle and takes the scroll off;
 * MoveItemTo does the reverse through ColumnAt and RowAt, which add the scroll back, so a control
 * put back where it was drawn keeps its cells. The zoom steps are held apart from the grid, which
 * has a fixed zoom and scroll from its constructor.
 */
#include "Vouchers/Designer/DesignerGrid.h"

#include <cmath>

namespace tarvelo {

namespace {
constexpr int kMinSteps = 1;
constexpr int kMaxSteps = 10;
constexpr int kFrame = 2;
constexpr int kMargin = 20;

int Round(double v) { return int(std::lround(v)); }

void SetInt(TComprobanteItem& item, const char* name, int value) {
    item.SetPropertyValue(QString::fromLatin1(name), TValue(qint64(value)));
}
}  // namespace

bool TDesignerZoom::ZoomIn() {
    if (steps_ >= kMaxSteps) return false;
    ++steps_;
    return true;
}

bool TDesignerZoom::ZoomOut() {
    if (steps_ <= kMinSteps) return false;
    --steps_;
    return true;
}

// The cell size is rounded once, halves away from 0: at zoom 1.25 a cell is 13 by 19, so 80
// columns take 1040 pixels, not 1000.
TDesignerGrid::TDesignerGrid(double Zoom, int ScrollX, int ScrollY)
    : zoom_(Zoom), w_(Round(10 * Zoom)), h_(Round(15 * Zoom)), scrollX_(ScrollX), scrollY_(ScrollY) {}

int TDesignerGrid::ColsToPixels(double Cols) const { return Round(Cols * w_); }
int TDesignerGrid::RowsToPixels(double Rows) const { return Round(Rows * h_); }

QSize TDesignerGrid::CanvasSize(int Columns, int Lines) const {
    return {ColsToPixels(Columns) + kMargin, RowsToPixels(Lines) + kMargin};
}

QRect TDesignerGrid::PageRect(int Columns, int Lines) const {
    return {0, 0, ColsToPixels(Columns), RowsToPixels(Lines)};
}

std::vector<QLine> TDesignerGrid::GridLines(int Columns, int Lines) const {
    std::vector<QLine> lines;
    if (Columns < 0 || Lines < 0) return lines;
    // Negative counts have returned by now, as they would turn into huge sizes here. Both outer
    // edges get a line, hence the 2: 80 by 70 cells make 81 + 71.
    lines.reserve(size_t(Columns) + size_t(Lines) + 2);
    const int right = ColsToPixels(Columns), bottom = RowsToPixels(Lines);
    for (int k = 0; k <= Columns; ++k) lines.emplace_back(k * w_, 0, k * w_, bottom);
    for (int k = 0; k <= Lines; ++k) lines.emplace_back(0, k * h_, right, k * h_);
    return lines;
}

// The scroll is added to find the place on the page: with cells of 10 and a scroll of 3, a Left of
// 24 snaps to 17, which is column 2. Sums below 0 go towards 0, so -4 gives column 0. The cell
// size must not be 0.
int TDesignerGrid::SnapX(int Left) const { return Left - ((Left + scrollX_) % w_); }
int TDesignerGrid::SnapY(int Top) const { return Top - ((Top + scrollY_) % h_); }
int TDesignerGrid::ColumnAt(int Left) const { return (Left + scrollX_) / w_; }
int TDesignerGrid::RowAt(int Top) const { return (Top + scrollY_) / h_; }

QPoint TDesignerGrid::ClickedCell(QPoint PagePoint) const {
    // Back to unzoomed pixels first: at zoom 2 the point 47, 61 becomes 24, 31 and so cell 2, 2.
    const int x = Round(PagePoint.x() / zoom_);
    const int y = Round(PagePoint.y() / zoom_);
    return {(x - x % 10) / 10, (y - y % 15) / 15};
}

int TDesignerGrid::TextWidth(TFuente Font, int Columns) const {
    // DobleAncho wins if both flags are set, as in PlaceText. At zoom 1, 8 columns take 162 pixels
    // with it, 50 with Comprimido and 82 with neither.
    if (Font.Has(DobleAncho)) return 2 * Columns * w_ + kFrame;
    if (Font.Has(Comprimido)) return Round(6 * Columns * zoom_) + kFrame;
    return Columns * w_ + kFrame;
}

TTextPlacement PlaceText(TFuente Font, int Length, int Alignment, int ControlWidth, int ColWidth) {
    int width = Length * ColWidth;
    if (Font.Has(DobleAncho))
        width = Length * ColWidth * 2;
    else if (Font.Has(Comprimido))
        width = Round(Length * ColWidth * 0.6);
    // Right alignment is the fallback for values other than 0 and 1. x goes negative when the text
    // is wider than the control: 100 in 82 gives -18, or -9 centred.
    int x = ControlWidth - width;
    if (Alignment == 0)
        x = 1;
    else if (Alignment == 1)
        x = ControlWidth / 2 - width / 2;
    return {x, width};
}

std::vector<TGlyph> GlyphPositions(const QString& Text, int ColWidth, int RowHeight) {
    std::vector<TGlyph> glyphs;
    glyphs.reserve(size_t(Text.size()));
    int c = -1, line = 0;
    for (const QChar ch : Text) {
        if (ch == u'|') {
            // The bar breaks the line and gets no glyph; the next character starts at column 0.
            // AB|C on 10 by 15 cells gives 1,1 then 11,1 then 1,16.
            c = -1;
            line += RowHeight;
            continue;
        }
        ++c;
        glyphs.push_back({ch, QPoint(ColWidth * c + 1, line + 1)});
    }
    return glyphs;
}

QRect ControlRect(const TComprobanteItem& Item, const TDesignerGrid& g) {
    const auto I = [&](const char* name) { return Item.IntProperty(QString::fromLatin1(name)); };
    const auto at = [&](int col, int row) {
        return QPoint(g.ColsToPixels(col) - g.ScrollX(), g.RowsToPixels(row) - g.ScrollY());
    };
    const int h = g.RowHeight();
    switch (Item.Kind()) {
        case tiVariable:
        case tiText: return {at(I("X"), I("Y")), QSize(g.TextWidth(Item.Font(), I("W")), h + kFrame)};
        case tiVariableMemo:
        case tiTextMemo:
            return {at(I("X1"), I("Y1")),
                    QSize(g.TextWidth(Item.Font(), I("X2") - I("X1")), g.RowsToPixels(I("Y2") - I("Y1")) + kFrame)};
        case tiBox:
            return {at(I("X1"), I("Y1")),
                    QSize(g.ColsToPixels(I("X2") - I("X1")) + kFrame, g.RowsToPixels(I("Y2") - I("Y1")) + kFrame)};
        case tiVertLine:
            return {at(I("X"), I("Y1")), QSize(g.ColWidth() + kFrame, g.RowsToPixels(I("Y2") - I("Y1")) + kFrame)};
        case tiHorizLine: return {at(I("X1"), I("Y")), QSize(g.ColsToPixels(I("X2") - I("X1")) + kFrame, h + kFrame)};
        case tiDetail: return {at(I("X"), I("Y")), QSize(g.ColWidth(), g.RowsToPixels(I("LINES")) + kFrame)};
        // Has no position of its own: the band's LayoutColumns places it.
        case tiDetailColumn: return {QPoint(), QSize(g.TextWidth(Item.Font(), I("W")), h + kFrame)};
    }
    return {};
}

void MoveItemTo(TComprobanteItem& Item, const TDesignerGrid& g, QPoint TopLeft) {
    const int col = g.ColumnAt(TopLeft.x()), row = g.RowAt(TopLeft.y());
    const auto I = [&](const char* name) { return Item.IntProperty(QString::fromLatin1(name)); };
    switch (Item.Kind()) {
        case tiVariable:
        case tiText:
        case tiDetail:
            SetInt(Item, "X", col);
            SetInt(Item, "Y", row);
            break;
        case tiVariableMemo:
        case tiTextMemo:
        case tiBox: {
            // The shift is taken before X1 and Y1 are overwritten, or the size would be lost: a
            // box from 5 to 25 moved to 8 ends at 28.
            const int dx = col - I("X1"), dy = row - I("Y1");
            const int x2 = I("X2") + dx, y2 = I("Y2") + dy;
            SetInt(Item, "X1", col);
            SetInt(Item, "Y1", row);
            SetInt(Item, "X2", x2);
            SetInt(Item, "Y2", y2);
            break;
        }
        case tiVertLine: {
            const int y2 = I("Y2") + row - I("Y1");
            SetInt(Item, "X", col);
            SetInt(Item, "Y1", row);
            SetInt(Item, "Y2", y2);
            break;
        }
        case tiHorizLine: {
            const int x2 = I("X2") + col - I("X1");
            SetInt(Item, "X1", col);
            SetInt(Item, "X2", x2);
            SetInt(Item, "Y", row);
            break;
        }
        case tiDetailColumn: break;
    }
}

}  // namespace tarvelo
