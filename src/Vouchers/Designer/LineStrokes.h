#pragma once
// The strokes a line control draws inside its own Width x Height: one or two lines
// (double lines 4 pixels apart) across its middle, or a box inset by half a cell.
#include <QLine>
#include <QString>
#include <vector>

namespace tarvelo {

class TLineStrokes {
public:
    // Sentido: "Horizontal", "Vertical" or "Cuadro"; anything else draws nothing.
    static std::vector<QLine> Of(const QString& Sentido, int Width, int Height, bool Doble, int ColWidth,
                                 int RowHeight);
    static int Separador(bool Doble) { return Doble ? 2 : 0; }
};

}  // namespace tarvelo
