/*
 * Computes the strokes of a line control as line segments, either one line, two parallel lines, or
 * one or two boxes of four sides each.
 */
#include "Vouchers/Designer/LineStrokes.h"

namespace tarvelo {

namespace {
void Closed(std::vector<QLine>& out, int l, int t, int r, int b) {
    out.emplace_back(l, t, r, t);
    out.emplace_back(r, t, r, b);
    out.emplace_back(r, b, l, b);
    out.emplace_back(l, b, l, t);
}
}  // namespace

std::vector<QLine> TLineStrokes::Of(const QString& Sentido, int W, int H, bool Doble, int ColWidth, int RowHeight) {
    // Half the gap between double lines. It is 0 for a single line, where a second stroke would
    // only repeat the first.
    const int s = Separador(Doble);
    std::vector<QLine> out;
    if (Sentido == QLatin1String("Horizontal")) {
        out.emplace_back(0, H / 2 - s, W, H / 2 - s);
        if (s) out.emplace_back(0, H / 2 + s, W, H / 2 + s);
    } else if (Sentido == QLatin1String("Vertical")) {
        out.emplace_back(W / 2 - s, 0, W / 2 - s, H);
        if (s) out.emplace_back(W / 2 + s, 0, W / 2 + s, H);
    } else if (Sentido == QLatin1String("Cuadro")) {
        const int c = ColWidth / 2, r = RowHeight / 2;
        // With W 100, H 40 and a cell of 8 x 16, c is 4 and r is 8, so a single box runs from (4,
        // 8) to (96, 32). When double, the outer box runs from (2, 6) to (98, 34) and the inner
        // one from (6, 10) to (94, 30).
        Closed(out, c - s, r - s, W + s - c, H + s - r);
        if (s) Closed(out, c + s, r + s, W - c - s, H - r - s);
    }
    return out;
}

}  // namespace tarvelo
