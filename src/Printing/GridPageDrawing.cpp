/*
 * Turns the writes and lines of a grid page into a QPicture, and sends such pictures to a printer
 * as PDF jobs. RenderPage works out a layout for print or preview and places text and strokes by
 * it; DrawPagePicture later stretches the finished picture over a target. SendPages renders its
 * pages in print form into a PDF held in memory and starts a spooler job once that PDF is
 * complete. Drawing pumps window messages, so events can arrive in the middle of RenderPage.
 */
#include "Printing/GridPageDrawing.h"

#include <QBuffer>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

#include "Framework/Core/ShellServices.h"
#include "Platform/Base/Rounding.h"
#include "Platform/Print/CodePages.h"
#include "Platform/Print/Printers.h"
#include "Platform/Print/RawSpooler.h"

namespace tarvelo {

namespace {

constexpr int kGridWidth = 640;
constexpr int kRowHeight = 12;
// Nominal size: RenderPage measures the font at it and then scales the text to its box, so the
// final size comes from the cells.
constexpr int kTextPoints = 18;


int CellsPerLine(TFuente documentFont) {
    if (documentFont.Has(DobleAncho)) return 42;
    if (documentFont.Has(Comprimido)) return 136;
    return 81;
}

// Fills what both layouts share; margins, edges and the picture's size are left to the caller. A
// sheet 11 inches high gives 66 rows, and 81 cells are about 7.9 units wide.
TPageLayout BaseLayout(const TQmPrinter& printer, double heightInches) {
    TPageLayout layout;
    layout.cells = CellsPerLine(printer.FastFont());
    layout.cellWidth = double(kGridWidth) / layout.cells;
    layout.rows = int(std::trunc(heightInches * 6));
    layout.linesPerPage = printer.LinesPerPage();
    return layout;
}

// "Generando muestra...": shown while a preview page is drawn; its button stops the drawing.
class TWaitWindow : public QDialog {
public:
    // The window keeps a reference to the flag, so the flag must outlive it. A click raises the
    // flag and nothing more; RenderPage looks at it between items.
    explicit TWaitWindow(std::atomic<bool>& cancelled)
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
        setObjectName(QStringLiteral("WaitWindow"));
        setWindowTitle(QStringLiteral("Generando muestra..."));
        setFixedSize(160, 100);
        auto* layout = new QVBoxLayout(this);
        auto* text = new QLabel(QStringLiteral("Por favor espere..."), this);
        text->setAlignment(Qt::AlignCenter);
        layout->addWidget(text, 1);
        auto* cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
        cancel->setObjectName(QStringLiteral("Cancelar"));
        layout->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, this, [&cancelled] { cancelled = true; });
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
};

// Runs the message loop at most every 50 ms, and the first time it is asked.
class TMessagePump {
public:
    void Run() {
        if (timer_.isValid() && timer_.elapsed() < 50) return;
        ProcessPendingMessages();
        timer_.start();
    }

private:
    QElapsedTimer timer_;
};

}  // namespace

// An offset of 100 dots at 600 dpi becomes 100 / 600 * 80 = 13.3, so 13 units. Without valid
// metrics the edges count as zero.
QPoint UnprintableEdges(const TQmPrinter& printer) {
    const TDeviceMetrics metrics = Printers().MetricsOf(WindowsModePrinter(printer));
    if (!metrics.IsValid()) return {};
    return QPoint(RoundHalfEvenToInt(double(metrics.physicalOffset.x()) / metrics.dpiX * 80),
                  RoundHalfEvenToInt(double(metrics.physicalOffset.y()) / metrics.dpiY * 80));
}

// left and edgeTop keep their zero defaults, because SendPages places the picture inside the
// printable area, where the paper's edges are already left out.
TPageLayout PrintLayout(const TQmPrinter& printer) {
    TPageLayout layout = BaseLayout(printer, printer.PageHeightInches());
    layout.top = printer.WinMarginTop();
    layout.width = kGridWidth;
    layout.height = layout.rows * kRowHeight + 2 * printer.WinMarginTop();
    return layout;
}

// The edges are added on both sides, above and below: a left edge of 13 units gives a width of 640
// + 26 = 666.
TPageLayout PreviewLayout(const TQmPrinter& printer, double heightInches) {
    TPageLayout layout = BaseLayout(printer, heightInches);
    const QPoint edges = UnprintableEdges(printer);
    layout.left = edges.x();
    layout.edgeTop = edges.y();
    layout.top = edges.y() + printer.WinMarginTop();
    layout.width = kGridWidth + 2 * layout.left;
    layout.height = layout.rows * kRowHeight + 2 * edges.y();
    return layout;
}

// In an 81-cell document, ten characters at column 1 run from 7.9 to 86.9 and get the box 8 to 87.
// The ends are rounded, not the width, so a write at column 11 also starts at 87 and neighbours
// meet.
QRect TextBox(const TPageLayout& layout, const TEscritura& write, TFuente documentFont) {
    const int length = int(write.Text.size());
    const double x = layout.left + layout.cellWidth * write.Col;
    double right = layout.left + layout.cellWidth * (write.Col + length);
    // A write in another width than the document's keeps its start column but takes its own
    // character width: on a 640 page 15.2 units in double width, 4.6 compressed.
    if (write.Font.Has(DobleAncho) && !documentFont.Has(DobleAncho))
        right = x + double(length) * layout.width / 42;
    else if (write.Font.Has(Comprimido) && !documentFont.Has(Comprimido))
        right = x + double(length) * layout.width / 140;
    const int top = (write.Row - 1) * kRowHeight + layout.top;
    return QRect(RoundHalfEvenToInt(x), top, RoundHalfEvenToInt(right) - RoundHalfEvenToInt(x), kRowHeight);
}

// A page number out of range returns false with Picture untouched; a cancelled drawing also
// returns false but leaves Picture holding what was drawn up to then.
bool RenderPage(TQmPrinter& printer, int Number, QPicture& Picture, const TRenderOptions& options) {
    if (Number < 1 || Number > printer.Paginas()) return false;
    const TPrintPage& page = printer.Pages()[size_t(Number - 1)];
    const TPageLayout layout =
        options.printMode ? PrintLayout(printer)
                          : PreviewLayout(printer, options.previewHeightInches > 0 ? options.previewHeightInches
                                                                                   : printer.PageHeightInches());
    const TFuente documentFont = printer.FastFont();

    // Declared before the window that refers to it, so that it is destroyed after the window.
    std::atomic<bool> cancelled{false};
    std::unique_ptr<TWaitWindow> wait;
    TMessagePump pump;
    if (!options.printMode && options.showProgress) {
        wait = std::make_unique<TWaitWindow>(cancelled);
        wait->show();
        pump.Run();
    }

    Picture = QPicture();
    // Fixes the frame that DrawPagePicture scales by; otherwise QPicture would work it out from
    // what is drawn, and it could differ from the page.
    Picture.setBoundingRect(QRect(0, 0, layout.width, layout.height));
    QPainter painter(&Picture);
    painter.fillRect(QRect(0, 0, layout.width, layout.height), Qt::white);
    if (!options.printMode) {
        const int x = layout.left, y = layout.edgeTop;
        const int bottom = layout.rows * kRowHeight - printer.WinMarginBottom();
        painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1, Qt::DotLine));
        // The margin frame stands two units outside the grid: with a left edge of 13 it starts at
        // 11. With an edge below 3 there is no room for that, and it stays on the grid.
        if (x < 3 || y < 3)
            painter.drawRect(QRect(QPoint(x, y + printer.WinMarginTop()), QPoint(kGridWidth + x, bottom)));
        else
            painter.drawRect(QRect(QPoint(x - 2, y + printer.WinMarginTop() - 2), QPoint(kGridWidth + x + 2, bottom)));
    }
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));

    QFont base(printer.WinFont());
    base.setPointSize(kTextPoints);
    base.setFixedPitch(true);
    base.setStyleHint(QFont::TypeWriter);
    const QFontMetricsF metrics(base, &Picture);
    const double letterWidth = metrics.horizontalAdvance(u'X');
    const double letterHeight = metrics.height();
    for (const TEscritura& write : page.Writes) {
        if (cancelled) break;
        // Empty text has to be skipped: its length divides the scale below.
        if (write.Row > layout.linesPerPage || write.Text.empty()) continue;
        QFont font = base;
        font.setBold(write.Font.Has(Negrita));
        font.setItalic(write.Font.Has(Italica));
        font.setUnderline(write.Font.Has(Subrayado));
        const QString text = FromAnsi(QByteArrayView(write.Text.data(), qsizetype(write.Text.size())));
        const QRect box = TextBox(layout, write, documentFont).adjusted(0, -1, 0, 1);
        // The text, drawn 'X' wide a character and 'X' high, stretched over its box.
        painter.save();
        painter.setFont(font);
        painter.translate(box.left(), box.top());
        // Ten characters in a box 79 wide, with an 'X' of 15 units, scale by 79 / 150 = 0.53
        // across; the height scales separately, from a box of 14 units.
        painter.scale(box.width() / (letterWidth * double(write.Text.size())), box.height() / letterHeight);
        painter.drawText(QPointF(0, metrics.ascent()), text);
        painter.restore();
        pump.Run();
    }
    const auto unit = [&](double v) { return RoundHalfEvenToInt(v); };
    for (const TPrintLine& line : page.VerticalLines) {
        if (cancelled) break;
        const int rowTo = std::min<int>(line.RowTo, layout.linesPerPage);
        // A line that starts below the last row has nothing to draw.
        if (line.Col > layout.cells || line.Row > rowTo) continue;
        // Lines run through the middle of their cells, so horizontal and vertical ones join where
        // they share a cell. Row 3 with top 0 lies at 2 * 12 + 6 = 30.
        const int x = unit(layout.left + layout.cellWidth * line.Col + layout.cellWidth / 2);
        const int y1 = (line.Row - 1) * kRowHeight + layout.top + 6;
        const int y2 = (rowTo - 1) * kRowHeight + layout.top + 6;
        if (line.Double) {
            painter.drawLine(x - 1, y1, x - 1, y2);
            painter.drawLine(x + 1, y1, x + 1, y2);
        } else {
            painter.drawLine(x, y1, x, y2);
        }
        pump.Run();
    }
    for (const TPrintLine& line : page.HorizontalLines) {
        if (cancelled) break;
        const int colTo = std::min<int>(line.ColTo, layout.cells);
        if (line.Row > layout.linesPerPage || line.Col > colTo) continue;
        const int y = (line.Row - 1) * kRowHeight + layout.top + 6;
        const int x1 = unit(layout.left + layout.cellWidth * line.Col + layout.cellWidth / 2);
        const int x2 = unit(layout.left + layout.cellWidth * colTo + layout.cellWidth / 2);
        if (line.Double) {
            painter.drawLine(x1, y - 1, x2, y - 1);
            painter.drawLine(x1, y + 1, x2, y + 1);
        } else {
            painter.drawLine(x1, y, x2, y);
        }
    }
    painter.end();
    return !cancelled;
}

void DrawPagePicture(QPainter& painter, const QPicture& picture, const QRectF& target) {
    const QRect frame = picture.boundingRect();
    if (frame.isEmpty() || !painter.device()) return;
    const double dpiX = double(picture.logicalDpiX()) / painter.device()->logicalDpiX();
    const double dpiY = double(picture.logicalDpiY()) / painter.device()->logicalDpiY();
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / frame.width() * dpiX, target.height() / frame.height() * dpiY);
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

QString WindowsModePrinter(const TQmPrinter& printer) {
    if (Printers().IsInstalled(printer.PrinterName())) return printer.PrinterName();
    return Printers().StartupName();
}

namespace {

// One sending: every page given, each picture over the printable area of the printer's
// sheet, as one PDF document to the printer's queue. False when it did not go.
bool SendPages(TQmPrinter& printer, const QList<int>& pages, const QString& title, int copies) {
    const QString name = WindowsModePrinter(printer);
    const TPrinterPage sheet = Printers().PageOf(name);
    const TDeviceMetrics metrics = TDeviceMetrics::FromPage(sheet);
    if (!metrics.IsValid()) return false;
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The block ends the writer before pdf.data() is read, so the bytes are the whole
        // document. A failure inside it returns before a job is started.
        QPdfWriter writer(&pdf);
        writer.setCreator(QStringLiteral("Tarvelo"));
        writer.setTitle(title);
        // With the printer's resolution and no margins, positions are printer dots from the
        // sheet's corner, the measure that physicalOffset and printableSize use.
        writer.setResolution(metrics.dpiX);
        writer.setPageLayout(QPageLayout(sheet.size.isValid() ? sheet.size : QPageSize(QPageSize::Legal),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) return false;
        const QRectF area(metrics.physicalOffset, metrics.printableSize);
        bool first = true;
        for (int number : pages) {
            if (!first && !writer.newPage()) return false;
            first = false;
            QPicture picture;
            // The result is not needed: the default options show no wait window, so nothing can
            // cancel, and both callers pass page numbers within the document.
            RenderPage(printer, number, picture, TRenderOptions{});
            DrawPagePicture(painter, picture, area);
        }
        if (!painter.end()) return false;
    }
    TSpoolerFailure failure = TSpoolerFailure::None;
    std::unique_ptr<IRawDocument> job =
        RawSpooler().StartJob(name, title, TDocumentOptions{TDocumentFormat::Pdf, copies}, &failure);
    if (!job) return false;
    const QByteArray& bytes = pdf.data();
    if (!job->Write(bytes.constData(), bytes.size())) {
        job->Cancel();
        return false;
    }
    return job->Finish();
}

}  // namespace

// The Windows-mode printing every document uses unless a test installs its own.
namespace {
TQmWindowsPrinting g_windowsPrinting;
IQmWindowsPrinting* g_windows = &g_windowsPrinting;
}  // namespace

IQmWindowsPrinting& QmWindowsPrinting() { return *g_windows; }
// The pointer is not owned: an installed object must stay alive until another call replaces it.
// Null brings the default back.
void SetQmWindowsPrinting(IQmWindowsPrinting* printing) { g_windows = printing ? printing : &g_windowsPrinting; }

int TQmWindowsPrinting::PrintDocument(TQmPrinter& printer) {
    const QString title = printer.Title().isEmpty() ? QStringLiteral("Print Job") : printer.Title();
    QList<int> pages;
    for (int n = 1; n <= printer.Paginas(); ++n) pages << n;
    // Copies are made in one place or the other, so they do not multiply: three copies give one
    // sending with a count of 3, or three sendings of 1, the later ones titled (Copy 2) and (Copy
    // 3).
    const int sendings = printer.UsePrinterCopies() ? 1 : std::max(printer.Copies(), 1);
    const int driverCopies = printer.UsePrinterCopies() ? std::max(printer.Copies(), 1) : 1;
    int result = 0;
    for (int n = 1; n <= sendings; ++n) {
        const QString jobTitle = n == 1 ? title : title + QStringLiteral(" (Copy %1)").arg(n);
        if (!SendPages(printer, pages, jobTitle, driverCopies)) {
            ErrorMessage(
                QStringLiteral("No se pudo realizar la impresion. Verifique que la impresora este en "
                               "condiciones de imprimir."));
            // Answers 0 when the first sending failed and 1 when an earlier copy went out; the
            // remaining copies are not tried.
            return result;
        }
        result = 1;
    }
    return result;
}

bool TQmWindowsPrinting::PrintPage(TQmPrinter& printer, int number) {
    if (number < 1 || number > printer.Paginas()) return false;
    const QString title = printer.Title() + QStringLiteral(" (Pág. %1)").arg(number);
    // Copies are separate sendings here, whatever UsePrinterCopies says. A failure stops the rest
    // and is reported through the result, with no message shown.
    for (int copy = 0; copy < std::max(printer.Copies(), 1); ++copy)
        if (!SendPages(printer, {number}, title, 1)) return false;
    return true;
}

}  // namespace tarvelo
