/*
 * Sets up a QPrinter for one job, lets the operator choose printer and pages, and gives a PDF its
 * final name only when it is complete. Creating and retargeting a job printer share one step,
 * which carries sheet and orientation over to the chosen printer. For PDF output, Redirect must
 * run before painting begins and Finish after the painter has ended, since Finish reads back what
 * the printer wrote. The installed-names function and the dialog hook are process-wide state;
 * while set, they stand in for the real list and dialog.
 */
#include "Platform/Print/JobPrinter.h"

#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>

#include "Platform/Base/FileWriter.h"

namespace tarvelo {

namespace {

std::function<QStringList()> g_installed;
TPrintDialogHook g_dialogHook;

bool IsPdfName(const QString& name) {
    const int i = Printers().IndexOf(name);
    return i >= 0 && Printers().List()[i].isPdfFile;
}

void PointAt(QPrinter& printer, const QString& name) {
    // Copied before the printer is switched, since a new format or queue may bring its own layout;
    // sheet and orientation are put back from this copy at the end.
    const QPageLayout layout = printer.pageLayout();
    if (IsPdfName(name)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(kPdfPrinterDpi);
        // a laser printer's edges, so the file prints later without losing its borders
        const double m = kPdfPrinterMarginMm;
        printer.setFullPage(false);
        printer.setPageLayout(
            QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(m, m, m, m), QPageLayout::Millimeter));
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
    // Sheet and orientation must be in place before PointAt, which reads them back from the
    // printer and replaces only these zero margins.
    printer->setPageLayout(QPageLayout(size, orientation, QMarginsF(), QPageLayout::Millimeter));
    PointAt(*printer, printerName);
    printer->setCopyCount(copies < 1 ? 1 : copies);
    return printer;
}

void RetargetJobPrinter(QPrinter& printer, const QString& printerName) { PointAt(printer, printerName); }

bool IsPdfFilePrinter(const QPrinter& printer) { return printer.outputFormat() == QPrinter::PdfFormat; }

namespace {

// A document the printer finished whole: its cross-reference table stands where
// "startxref" says and every entry points at its object. A write the disk refused
// leaves the offsets the printer counted away from the bytes that are there.
bool PdfWhole(const QByteArray& pdf) {
    const qsizetype at = pdf.lastIndexOf("startxref");
    if (at < 0 || !pdf.mid(at).trimmed().endsWith("%%EOF")) return false;
    bool ok = false;
    // Skips the nine letters of "startxref" and reads the number on the next line; the table must
    // begin after the file's start and before this marker.
    const qint64 xref = pdf.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= at || !pdf.mid(xref, 4).startsWith("xref")) return false;
    const QString table = QString::fromLatin1(pdf.mid(xref, at - xref));
    static const QRegularExpression section(QStringLiteral("^(\\d+) (\\d+)\\s*$"), QRegularExpression::MultilineOption);
    // object numbers from the subsections' heads
    qint64 number = -1;
    for (const QString& raw : table.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (const auto head = section.match(line); head.hasMatch()) {
            // A head such as "0 6" starts the numbering at 0; the entries after it are objects 0,
            // 1, 2 and so on until the next head.
            number = head.captured(1).toLongLong();
            continue;
        }
        // An entry such as "0000000015 00000 n" has 18 characters, so shorter lines like "xref"
        // and "trailer" are passed over without using up a number.
        if (line.size() < 18 || number < 0) continue;
        if (line.endsWith(QLatin1Char('n'))) {
            const qint64 offset = line.left(10).toLongLong(&ok);
            // If that entry is number 1, the file must read "1 0 obj" from byte 15 on.
            const QByteArray head = QByteArray::number(number) + " 0 obj";
            if (!ok || offset < 0 || offset >= xref || pdf.mid(offset, head.size()) != head) return false;
        }
        // Free entries, ending in f, are not checked but still take a number; otherwise the
        // objects after them would be compared with the wrong one.
        ++number;
    }
    return true;
}

}  // namespace

TPdfPrintTarget::TPdfPrintTarget() = default;

TPdfPrintTarget::~TPdfPrintTarget() = default;

bool TPdfPrintTarget::Redirect(QPrinter& printer, QString* error) {
    // With nothing to redirect, a fresh object keeps its target empty, so Active is false and
    // Finish succeeds without touching a file.
    if (!IsPdfFilePrinter(printer) || printer.outputFileName().isEmpty()) return true;
    target_ = printer.outputFileName();
    // beside the target and without a name: nothing of the document in the shared
    // temporary folder, nothing left behind by a killed process
    file_ = std::make_unique<TFileWriter>(target_);
    if (!file_->Open()) {
        if (error)
            *error = QStringLiteral("No se pudo grabar el archivo ") + QDir::toNativeSeparators(target_) +
                     QStringLiteral(": ") + file_->ErrorString() + QChar('.');
        // Clearing both makes Active false again, so a later Finish does not look for a file that
        // was never opened.
        file_.reset();
        target_.clear();
        return false;
    }
    printer.setOutputFileName(file_->DevicePath());
    return true;
}

bool TPdfPrintTarget::Finish(QString* error) {
    if (!Active()) return true;
    const QString name = QDir::toNativeSeparators(target_);
    QFile file(file_->DevicePath());
    QByteArray bytes;
    // A file that cannot be opened leaves the bytes empty and is refused below like an empty
    // document.
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
    file.close();
    // the printer does not say when the disk refused a write: the document tells
    if (bytes.isEmpty() || !PdfWhole(bytes)) {
        file_->Cancel();
        if (error)
            *error = QStringLiteral("No se pudo grabar el archivo ") + name +
                     QStringLiteral(": el documento quedó incompleto (¿falta espacio en el disco?).");
        return false;
    }
    if (!file_->Commit()) {
        if (error)
            *error = QStringLiteral("No se pudo grabar el archivo ") + name + QStringLiteral(": ") +
                     file_->ErrorString() + QChar('.');
        return false;
    }
    return true;
}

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
        // At 1200 dpi an upright Letter sheet is 10200 by 13200 dots; the offset is the left and
        // top margin in those dots, and the printable size is what all four margins leave.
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
    // For pages 1 to 12, a chosen range of 3 to 5 comes back as such, while any other choice gives
    // 1 to 12. Cancelling has already returned with from and to untouched.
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
