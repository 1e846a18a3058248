#include "Platform/Print/JobPrinter.h"

#include <QPrintDialog>
#include <QPrinter>

namespace tarvelo {

namespace {

std::function<QStringList()> g_installed;
TPrintDialogHook g_dialogHook;

bool IsPdfName(const QString& name) {
    const int i = Printers().IndexOf(name);
    return i >= 0 && Printers().List()[i].isPdfFile;
}

void PointAt(QPrinter& printer, const QString& name) {
    const QPageLayout layout = printer.pageLayout();
    if (IsPdfName(name)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(kPdfPrinterDpi);
        printer.setFullPage(true);
        printer.setPageLayout(QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(), QPageLayout::Millimeter));
        return;
    }
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
    // The queue's own unprintable edges: a painter's origin is then the printable corner.
    const QMarginsF edges = Printers().PageOf(name).margins;
    printer.setFullPage(false);
    printer.setPageLayout(QPageLayout(layout.pageSize(), layout.orientation(), edges, QPageLayout::Millimeter));
}

}  // namespace

std::unique_ptr<QPrinter> NewJobPrinter(const QString& printerName, const QPageSize& size,
                                        QPageLayout::Orientation orientation, int copies) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(QPageLayout(size, orientation, QMarginsF(), QPageLayout::Millimeter));
    PointAt(*printer, printerName);
    printer->setCopyCount(copies < 1 ? 1 : copies);
    return printer;
}

void RetargetJobPrinter(QPrinter& printer, const QString& printerName) { PointAt(printer, printerName); }

bool IsPdfFilePrinter(const QPrinter& printer) { return printer.outputFormat() == QPrinter::PdfFormat; }

TDeviceMetrics JobPrinterMetrics(const QPrinter& printer) {
    TDeviceMetrics m;
    const int dpi = printer.resolution();
    m.dpiX = m.dpiY = dpi;
    const QPageLayout layout = printer.pageLayout();
    m.physicalSize = layout.fullRectPixels(dpi).size();
    if (printer.fullPage()) {
        m.physicalOffset = QPoint(0, 0);
        m.printableSize = m.physicalSize;
    } else {
        const QRect paint = layout.paintRectPixels(dpi);
        m.physicalOffset = paint.topLeft();
        m.printableSize = paint.size();
    }
    return m;
}

QStringList InstalledPrinterNames() { return g_installed ? g_installed() : Printers().Names(); }

void SetInstalledPrinterNames(std::function<QStringList()> names) { g_installed = std::move(names); }

void SetPrintDialogHook(TPrintDialogHook hook) { g_dialogHook = std::move(hook); }

bool RunPrintDialog(QPrinter& printer, int minPage, int maxPage, int& from, int& to, QWidget* parent) {
    if (g_dialogHook) return g_dialogHook(printer, minPage, maxPage, from, to);
    printer.setFromTo(from, to);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(minPage, maxPage);
    dialog.setFromTo(from, to);
    if (dialog.exec() != QDialog::Accepted) return false;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else {
        from = minPage;
        to = maxPage;
    }
    return true;
}

}  // namespace tarvelo
