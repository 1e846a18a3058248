#pragma once
// Character-grid pages drawn to scale: the grid laid over a page 640 units wide and 12
// units a row, each text drawn in the document's Windows font and stretched over its
// cells, lines as pen strokes. The picture serves the preview and the printing of every
// printer (a PDF document to the printer's queue, the picture over the printable area).
#include <QPainter>
#include <QPicture>
#include <QRect>
#include <QString>
#include <atomic>

#include "Printing/GridPrinter.h"

namespace tarvelo {

// Where the grid sits on a page picture, in page units.
struct TPageLayout {
    int cells = 81;        // f: cells a line (cell 0 stays empty)
    double cellWidth = 0;  // cw = 640 / f
    int left = 0;          // X: the unprintable left edge in the preview, else 0
    int edgeTop = 0;       // Y: the unprintable top edge in the preview, else 0
    int top = 0;           // T: where row 1 begins (Y + WinMarginTop)
    int width = 640;       // W
    int height = 0;
    int rows = 0;          // N = Trunc(height in inches x 6)
    int linesPerPage = 0;  // rows beyond are not drawn
};

// The printer's unprintable edges in page units (80 a inch), rounded.
QPoint UnprintableEdges(const TQmPrinter& printer);

// Print form: the page alone, no edges. Preview form: the edges around it and a page
// `heightInches` high (the preview's own, larger than the printer's).
TPageLayout PrintLayout(const TQmPrinter& printer);
TPageLayout PreviewLayout(const TQmPrinter& printer, double heightInches);

// The box a write's text is stretched over (before the one unit above and below).
QRect TextBox(const TPageLayout& layout, const TEscritura& write, TFuente documentFont);

struct TRenderOptions {
    bool printMode = true;
    bool showProgress = false;       // preview only: the wait window with its cancel button
    double previewHeightInches = 0;  // preview only; 0 takes the printer's
};

// Draws page Number (from 1) onto Picture in page units. Answers false when the page
// does not exist or the drawing was cancelled from the wait window.
bool RenderPage(TQmPrinter& printer, int Number, QPicture& Picture, const TRenderOptions& options);

// Plays a page picture stretched over `target` of the painter's device. A picture replays
// scaled by the device's resolution over its own; that is undone here, so only `target`
// decides the size.
void DrawPagePicture(QPainter& painter, const QPicture& picture, const QRectF& target);

// Windows-mode printing: each sending one PDF document to the printer's queue.
class TQmWindowsPrinting : public IQmWindowsPrinting {
public:
    int PrintDocument(TQmPrinter& printer) override;
    bool PrintPage(TQmPrinter& printer, int number) override;
};

// The printer the document prints on: the one remembered by SelectPrinter when installed,
// else the workstation's default.
QString WindowsModePrinter(const TQmPrinter& printer);

}  // namespace tarvelo
