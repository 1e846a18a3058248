// What a text control draws, pixel for pixel: its frame laid as spans is the rounded
// rectangle it stands for, and its characters placed straight on their cells sit where
// the text layout puts them, in every font and at every zoom, with or without a bar.
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "Vouchers/Designer/DesignerCanvas.h"
#include "Vouchers/Designer/DesignerGrid.h"
#include "Vouchers/Designer/EditorComprobanteControls.h"

using namespace tarvelo;

namespace {

// An image of a patterned background, so that a pixel left untouched shows.
QImage Background(int w, int h) {
    // A chequerboard of two colours that neither the frames nor the texts use, so a pixel painted
    // on one side alone differs from its counterpart.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, (x + y) % 2 ? qRgb(10, 20, 30) : qRgb(200, 100, 50));
    return image;
}

// The first differing pixel, or an empty text.
std::string FirstDifference(const QImage& a, const QImage& b) {
    // Goes row by row over the size of the first image, so the second must be at least as large.
    // Here both start as copies of one background.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return {};
}

// A text as the text layout draws it: the frame as a rounded rectangle, then each line in
// the cell font with its letters spaced one cell apart.
void LaidOutText(QPainter& p, const QRect& r, const QString& text, TFuente font, int alignment, bool selected,
                 const TDesignerGrid& g) {
    // Without smoothing each pixel of the frame has either the full colour or none, which makes an
    // exact comparison possible.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(selected ? QColor(Qt::red) : QColor(Qt::cyan));
    p.setBrush(selected ? QColor(Qt::yellow) : QColor(Qt::white));
    // A one-pixel pen draws its right and bottom edges one pixel beyond the rectangle's size,
    // hence the minus 1 to stay within the control.
    p.drawRoundedRect(QRect(0, 0, r.width() - 1, r.height() - 1), 2, 2);
    // The count includes the bars, so "Firma|del empleado" counts 18 characters, and the placement
    // and scale below are reckoned from that whole length, not from the longest line.
    const int n = int(text.size()), colW = g.ColWidth(), rowH = g.RowHeight();
    const TTextPlacement place = PlaceText(font, n, alignment, r.width(), colW);
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPixelSize(rowH);
    f.setBold(font.Has(Negrita));
    f.setItalic(font.Has(Italica));
    f.setUnderline(font.Has(Subrayado));
    // The spacing is added to the advance of each letter, so every letter of the fixed-pitch font
    // moves on by exactly one cell. It is negative when the font's own advance is wider than the
    // cell.
    f.setLetterSpacing(QFont::AbsoluteSpacing, colW - QFontMetricsF(f).horizontalAdvance(QLatin1Char('M')));
    p.setFont(f);
    p.setPen(selected ? QColor(Qt::red) : QColor(Qt::gray));
    p.translate(place.x, 1);
    // Comes after the translation, so the starting position itself is not scaled. Just the width
    // is stretched or squeezed; the height stays.
    if (place.width != n * colW) p.scale(double(place.width) / double(n * colW), 1.0);
    int top = 0;
    for (QStringView line : QStringView(text).split(u'|')) {
        // drawText takes the baseline, so the ascent is added to the top of the line. An empty
        // line draws nothing but still moves the next one down by a row.
        if (!line.isEmpty()) p.drawText(QPointF(1, top + 1 + QFontMetricsF(f).ascent()), line.toString());
        top += rowH;
    }
}

}  // namespace

TEST(EditorComprobanteControls, TheFrameIsTheRoundedRectangleItStandsFor) {
    struct TColours {
        QColor pen, brush;
    };
    const std::vector<TColours> colours = {{Qt::cyan, Qt::white}, {Qt::red, Qt::yellow}};
    // Starts at one pixel, where the corner radius of 2 is larger than the shape and the rounding
    // has to give way.
    for (int w = 1; w <= 48; ++w)
        for (int h = 1; h <= 40; ++h)
            for (const TColours& c : colours) {
                SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
                // The images are larger than the frame, which is drawn at (3, 2), so a pixel
                // painted outside the frame on any side is caught as well.
                QImage expected = Background(w + 7, h + 6), drawn = expected;
                {
                    // The block ends the painter before the image is read or compared.
                    QPainter p(&expected);
                    p.translate(3, 2);
                    p.setPen(c.pen);
                    p.setBrush(c.brush);
                    p.drawRoundedRect(QRect(0, 0, w - 1, h - 1), 2, 2);
                }
                {
                    QPainter p(&drawn);
                    p.translate(3, 2);
                    TEditorComprobanteEtiqueta::PaintFrame(p, w, h, c.pen, c.brush);
                }
                ASSERT_EQ(FirstDifference(expected, drawn), "");
            }
}

TEST(EditorComprobanteControls, CharactersSitWhereTheTextLayoutPutsThem) {
    struct TCase {
        QString text;
        TFuente font;
        int alignment;
    };
    const std::vector<TCase> cases = {
        {"Variable 12", {}, 0},
        {"Total Neto", {Negrita}, 2},
        {"Firma|del empleado", {Italica}, 1},
        {"Ñandú ápq", {Negrita, Italica}, 0},
        {"  a  |  b", {}, 2},
        {"Subrayado", {Subrayado}, 0},
        {"Euro € y — raya", {}, 0},
        {"Comprimido", {Comprimido}, 1},
        {"Doble", {DobleAncho, Negrita}, 0},
        {"|", {}, 0},
    };
    for (const double zoom : {0.2, 0.6, 1.0, 1.4, 2.0}) {
        const TDesignerGrid g(zoom);
        for (const TCase& c : cases)
            for (const bool selected : {false, true}) {
                SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(zoom) + (selected ? " selected" : ""));
                // One line more than there are bars, so the text "|" makes two empty lines.
                const int lines = int(c.text.count(u'|')) + 1;
                const QRect r(0, 0, g.TextWidth(c.font, 20), lines * g.RowHeight() + 2);
                TDesignerCanvas canvas;
                TEditorComprobanteEtiqueta text(&canvas);
                // Size, cell and contents are all set before Paint, and the cell comes from the
                // same grid that the reference drawing uses.
                text.SetGeometry(r);
                text.SetNormalColWidth(g.ColWidth());
                text.SetNormalRowHeight(g.RowHeight());
                text.SetText(c.text);
                text.SetFont(c.font);
                text.SetAling(c.alignment);
                text.SetSelected(selected);
                QImage expected = Background(r.width() + 4, r.height() + 4), drawn = expected;
                {
                    QPainter p(&expected);
                    p.translate(2, 2);
                    // Set after the translation, so it is in the control's own coordinates. Both
                    // drawings are cut to the same rectangle, and text running past it does not
                    // count as a difference.
                    p.setClipRect(QRect(QPoint(0, 0), r.size()));
                    LaidOutText(p, r, c.text, c.font, c.alignment, selected, g);
                }
                {
                    QPainter p(&drawn);
                    p.translate(2, 2);
                    p.setClipRect(QRect(QPoint(0, 0), r.size()));
                    text.Paint(p);
                }
                ASSERT_EQ(FirstDifference(expected, drawn), "");
            }
    }
}
