#include "Vouchers/Designer/EditorComprobanteControls.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QTextLayout>
#include <array>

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
    // The glyphs of the characters the text layout would place one cell apart without
    // shaping them (0: shaped as before), and that cell's advance as the layout gives it.
    QRawFont raw;
    std::array<quint32, 256> glyphs{};
    double cell = 0;
};

// The glyph of each character from the space to the end of Latin-1 that the font itself
// draws as wide as an 'M'; any other character (another font's, a wider or narrower one)
// leaves its text to the text layout.
void DirectGlyphs(TGlyphFont& g) {
    if (g.qfont.underline()) return;  // the layout draws the underline
    g.raw = QRawFont::fromFont(g.qfont);
    if (!g.raw.isValid()) return;
    QTextLayout layout(QStringLiteral("MM"), g.qfont);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1 || runs[0].positions().size() != 2 || runs[0].rawFont() != g.raw) return;
    g.cell = runs[0].positions()[1].x() - runs[0].positions()[0].x();
    const quint32 m = runs[0].glyphIndexes()[0];
    const QList<QPointF> mAdvance = g.raw.advancesForGlyphIndexes(QList<quint32>{m});
    for (int c = 0x20; c < 0x100; ++c) {
        if (c == 0x7F || (c >= 0x80 && c < 0xA0) || !g.raw.supportsCharacter(QChar(c))) continue;
        const QList<quint32> glyph = g.raw.glyphIndexesForString(QString(QChar(c)));
        if (glyph.size() != 1 || glyph[0] == 0) continue;
        if (g.raw.advancesForGlyphIndexes(glyph) != mAdvance) continue;
        g.glyphs[size_t(c)] = glyph[0];
    }
}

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
    TGlyphFont made;
    made.qfont = font;
    made.ascent = QFontMetricsF(font).ascent();
    DirectGlyphs(made);
    return *fonts.insert(key, std::move(made));
}

// The text's glyphs one cell apart, each line a row lower, as the text layout places them;
// false (and nothing drawn) when a character needs the layout.
bool DrawGlyphs(QPainter& p, const TGlyphFont& g, const QString& text, int rowH) {
    if (g.cell <= 0) return false;
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    int column = 0, line = 0;
    for (const QChar ch : text) {
        if (ch == u'|') {
            column = 0;
            ++line;
            continue;
        }
        const quint32 glyph = ch.unicode() < 0x100 ? g.glyphs[ch.unicode()] : 0;
        if (glyph == 0) return false;
        if (ch != u' ') {
            indexes.append(glyph);
            positions.append(QPointF(column * g.cell, line * rowH));
        }
        ++column;
    }
    if (indexes.isEmpty()) return true;
    QGlyphRun run;
    run.setRawFont(g.raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    p.drawGlyphRun(QPointF(1, 1 + g.ascent), run);
    return true;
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

void TEditorComprobanteEtiqueta::PaintFrame(QPainter& p, int w, int h, const QColor& pen, const QColor& brush) {
    if (w < 6 || h < 6) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(pen);
        p.setBrush(brush);
        p.drawRoundedRect(QRect(0, 0, w - 1, h - 1), 2, 2);
        return;
    }
    // the rounded rectangle's own pixels, laid as spans: each corner cuts one pixel at
    // the top left and two at the other corners. Drawn as a path it was 48 K instructions
    // a text, 4.0 of the 10.6 M of a 120-item page's first paint; as spans 0.4 M
    p.fillRect(1, 1, w - 3, h - 3, brush);
    p.fillRect(w - 2, 2, 1, h - 4, brush);
    p.fillRect(2, h - 2, w - 4, 1, brush);
    p.fillRect(1, 0, w - 3, 1, pen);
    p.fillRect(0, 1, 1, h - 3, pen);
    p.fillRect(w - 1, 2, 1, h - 4, pen);
    p.fillRect(2, h - 1, w - 4, 1, pen);
    p.fillRect(w - 2, 1, 1, 1, pen);
    p.fillRect(1, h - 2, 1, 1, pen);
    p.fillRect(w - 2, h - 2, 1, 1, pen);
}

void TEditorComprobanteEtiqueta::Paint(QPainter& p) const {
    const QRect r = Geometry();
    const int width = r.width(), height = r.height();
    p.setRenderHint(QPainter::Antialiasing, false);
    PaintFrame(p, width, height, Selected() ? QColor(Qt::red) : QColor(Qt::cyan),
               Selected() ? QColor(Qt::yellow) : QColor(Qt::white));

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
    // unscaled, the glyphs go straight to their cells: laying the text out was 1.6 of the
    // 10.6 M instructions of a 120-item page's first paint
    if (place.width == n * colW && DrawGlyphs(p, glyphs, text_, rowH)) {
        p.restore();
        return;
    }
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
    for (const QLine& l :
         TLineStrokes::Of(sentido_, r.width(), r.height(), doble_, NormalColWidth(), NormalRowHeight()))
        p.drawLine(l);
}

}  // namespace tarvelo
