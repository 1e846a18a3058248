#include "Vouchers/Designer/EditorComprobanteControls.h"

#include <QFont>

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
    if (canvas_ && visible_) canvas_->update(rect_);
    rect_ = Rect;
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
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(rowH);
    font.setBold(font_.Has(Negrita));
    font.setItalic(font_.Has(Italica));
    font.setUnderline(font_.Has(Subrayado));
    p.save();
    p.setFont(font);
    p.setPen(Selected() ? QColor(Qt::red) : QColor(Qt::gray));
    // the picture of n cells stretched to the drawn width, from (x, 1) down to the row's end
    p.translate(place.x, 1);
    p.scale(double(place.width) / double(n * colW), double(rowH - 1) / double(rowH));
    for (const TGlyph& g : GlyphPositions(text_, colW, rowH))
        p.drawText(QRect(g.at.x(), g.at.y(), colW, rowH), Qt::AlignLeft | Qt::AlignTop, QString(g.ch));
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
