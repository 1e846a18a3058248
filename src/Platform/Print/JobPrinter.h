#pragma once
// The printer of one drawn report: a QPrinter of its own per job (copies, sheet and
// orientation belong to the job; nothing global changes), its device metrics, and the
// print dialog, which tests answer through a hook.
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "Platform/Print/Printers.h"

class QPrinter;
class QWidget;

namespace tarvelo {

class TFileWriter;

// Resolution of a PDF file printed from a job.
inline constexpr int kPdfPrinterDpi = 1200;

// A high-resolution printer for `printerName` (a queue or the PDF file printer): its
// origin is the corner of the printable area (the queue's unprintable edges; a laser
// printer's in a PDF file). Copies below 1 print one.
std::unique_ptr<QPrinter> NewJobPrinter(const QString& printerName, const QPageSize& size,
                                        QPageLayout::Orientation orientation, int copies);
// Points a job printer at another printer of the list, keeping sheet, orientation and copies.
void RetargetJobPrinter(QPrinter& printer, const QString& printerName);
bool IsPdfFilePrinter(const QPrinter& printer);

// A PDF file printed from a job: the printer writes the new file of the program's file
// writer (beside the file the operator named, without a name of its own), and the
// finished document, checked whole, takes that name (the earlier file kept on failure).
class TPdfPrintTarget {
public:
    TPdfPrintTarget();
    ~TPdfPrintTarget();
    // When the printer writes a PDF file: remembers its name and points the printer at the
    // new file. False, with the reason, when that cannot be made.
    bool Redirect(QPrinter& printer, QString* error);
    bool Active() const { return !target_.isEmpty(); }
    const QString& Target() const { return target_; }
    // After the painter ended: the document, when it was written whole, replaces the
    // target. False with a Spanish message when it could not.
    bool Finish(QString* error);

private:
    QString target_;
    std::unique_ptr<TFileWriter> file_;
};

// What a painter on the printer sees, in its dots.
TDeviceMetrics JobPrinterMetrics(const QPrinter& printer);

// The printers a job may print on: every queue and the PDF file printer. Tests replace
// the list (an empty one is a workstation without printers).
QStringList InstalledPrinterNames();
void SetInstalledPrinterNames(std::function<QStringList()> names);  // empty restores

// The print dialog with a page range from minPage to maxPage: true on OK, with the range
// chosen in `from` and `to` and the printer set as chosen. Tests install a hook.
using TPrintDialogHook = std::function<bool(QPrinter& printer, int minPage, int maxPage, int& from, int& to)>;
void SetPrintDialogHook(TPrintDialogHook hook);  // empty restores the dialog
bool RunPrintDialog(QPrinter& printer, int minPage, int maxPage, int& from, int& to, QWidget* parent = nullptr);

}  // namespace tarvelo
