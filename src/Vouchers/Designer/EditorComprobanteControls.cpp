#include "Vouchers/Designer/EditorComprobanteControls.h"

#include <QFont>
#include <QHash>
#include <QFontMetricsF>

#include "Vouchers/Designer/DesignerCanvas.h"
#include "Vouchers/Designer/DesignerGrid.h"
#include "Vouchers/Designer/LineStrokes.h"

namespace tarvelo {

TEditorComprobanteControl::TEditorComprobanteControl(TDesignerCanvas* Canvas) : canvas_(Canvas) {
    if (canvas_) canvas_->Add(this);
}

TEditorComprobanteControl::~TEditorComprobanteControl() {
    if (canvas_) canvas_->Remove(this);
}

void TEditorComprobanteControl::Repaint() {
    ++repaints_;
    if (canvas_ && visible_) canvas_->update(rect_);
}

void TEditorComprobanteControl::SetGeometry(const QRect& Rect) {
    if (rect_ == Rect) return;
    // a control dragged by a cell overlaps its old place: one dirty rectangle for both
    // halves the window's bookkeeping (a 40-control drag step: 1.88 to 1.45 M instructions
    // in its handlers, 6.0 to 5.6 M in all)
    const bool overlapping = rect_.intersects(Rect);
    if (canvas_ && visible_) canvas_->update(overlapping ? rect_.united(Rect) : rect_);
    rect_ = Rect;
    if (overlapping) {
        ++repaints_;
        return;
    }
    Repaint();
}

void TEditorComprobanteControl::SetVisible(bool Visible) {
    if (visible_ == Visible) return;
    if (canvas_) canvas_->update(rect_);
    visible_ = Visible;
    ++repaints_;
}

void TEditorComprobanteControl::SetSelected(bool Selected) { Change(selected_, Selected); }
void TEditorComprobanteControl::SetNormalColWidth(int Width) { Change(colWidth_, Width); }
void TEditorComprobanteControl::SetNormalRowHeight(int Height) { Change(rowHeight_, Height); }
void TEditorComprobanteControl::SetSeparador(int Separador) { Change(separador_, Separador); }

// ---------------------------------------------------------------- text

namespace {

struct TGlyphFont {
    QFont qfont;
    double ascent = 0;
};

// The screen font of a cell size and font attributes, made once and shared by every text
// control (on the main thread): resolving a font for each control made that first paint
// take 12 ms instead of 7.5.
const TGlyphFont& GlyphFont(int rowH, int colW, TFuente attributes) {
    static QHash<quint64, TGlyphFont> fonts;
    const quint64 key = (quint64(quint32(rowH)) << 40) | (quint64(quint32(colW)) << 8) | attributes.Byte();
    auto it = fonts.find(key);
    if (it != fonts.end()) return *it;
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(rowH);
    font.setBold(attributes.Has(Negrita));
    font.setItalic(attributes.Has(Italica));
    font.setUnderline(attributes.Has(Subrayado));
    // each character advances exactly one cell, so a line is drawn in one call
    font.setLetterSpacing(QFont::AbsoluteSpacing, colW - QFontMetricsF(font).horizontalAdvance(QLatin1Char('M')));
    return *fonts.insert(key, {font, QFontMetricsF(font).ascent()});
}

}  // namespace

void TEditorComprobanteEtiqueta::SetFont(TFuente Font) {
    if (font_ == Font) return;
    font_ = Font;
    tfont_ = Font.Has(Comprimido)   ? QStringLiteral("Comprimido")
             : Font.Has(DobleAncho) ? QStringLiteral("Doble Ancho")
                                    : QStringLiteral("Normal");
    Repaint();
}

void TEditorComprobanteEtiqueta::Paint(QPainter& p) const {
    const QRect r = Geometry();
    const int width = r.width(), height = r.height();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Selected() ? QColor(Qt::red) : QColor(Qt::cyan));
    p.setBrush(Selected() ? QColor(Qt::yellow) : QColor(Qt::white));
    p.drawRoundedRect(QRect(0, 0, width - 1, height - 1), 2, 2);

    const int colW = NormalColWidth(), rowH = NormalRowHeight();
    const int n = int(text_.size());
    if (n == 0 || colW <= 0 || rowH <= 0) return;
    const TTextPlacement place = PlaceText(font_, n, aling_, width, colW);
    const TGlyphFont& glyphs = GlyphFont(rowH, colW, font_);
    p.save();
    p.setFont(glyphs.qfont);
    p.setPen(Selected() ? QColor(Qt::red) : QColor(Qt::gray));
    // the picture of n cells stretched to the drawn width, from (x, 1) down to the row's end
    // (only compressed and double-width texts are scaled: a scaled text is drawn as
    // outlines, several times slower than the cached glyphs)
    p.translate(place.x, 1);
    if (place.width != n * colW) p.scale(double(place.width) / double(n * colW), 1.0);
    // one call per line, not per character: the first paint of a 120-item layout on a page
    // of 132 x 120 cells went from 18 to 12 ms
    int top = 0;
    for (QStringView line : QStringView(text_).split(u'|')) {
        if (!line.isEmpty()) p.drawText(QPointF(1, top + 1 + glyphs.ascent), line.toString());
        top += rowH;
    }
    p.restore();
}

// ---------------------------------------------------------------- line

void TEditorComprobanteLinea::SetDoble(bool Doble) {
    Change(doble_, Doble);
    SetSeparador(TLineStrokes::Separador(Doble));
}

void TEditorComprobanteLinea::Paint(QPainter& p) const {
    QColor colour = especial_ ? (Selected() ? QColor(Qt::gray) : QColor(192, 192, 192))
                              : (Selected() ? QColor(Qt::red) : QColor(Qt::black));
    QPen pen(colour);
    pen.setWidth(2);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRect r = Geometry();
    for (const QLine& l : TLineStrokes::Of(sentido_, r.width(), r.height(), doble_, NormalColWidth(), NormalRowHeight()))
        p.drawLine(l);
}

}  // namespace tarvelo
