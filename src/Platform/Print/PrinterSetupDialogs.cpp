/*
 * Shows Qt's print and page setup dialogs, or hands callers a replacement for them. Both dialogs
 * work on a temporary QPrinter that Printers() configures first. The replacement is kept as a
 * plain pointer, so its owner must keep it alive until another is set.
 */
#include "Platform/Print/PrinterSetupDialogs.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "Platform/Print/Printers.h"

namespace tarvelo {

namespace {

class TQtPrinterSetupDialogs : public IPrinterSetupDialogs {
public:
    bool PrinterSetup() override {
        QPrinter printer;
        Printers().ConfigureQPrinter(printer, Printers().CurrentName());
        QPrintDialog dialog(&printer);
        // Cancelling returns before SetCurrent, so the current printer stays.
        if (dialog.exec() != QDialog::Accepted) return false;
        Printers().SetCurrent(printer.printerName());
        return true;
    }
    bool DocumentProperties(const QString& name) override {
        QPrinter printer;
        Printers().ConfigureQPrinter(printer, name);
        QPageSetupDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
    }
};

TQtPrinterSetupDialogs g_qtSetup;
IPrinterSetupDialogs* g_setup = &g_qtSetup;

}  // namespace

IPrinterSetupDialogs& PrinterSetupDialogs() { return *g_setup; }
void SetPrinterSetupDialogs(IPrinterSetupDialogs* dialogs) { g_setup = dialogs ? dialogs : &g_qtSetup; }

}  // namespace tarvelo
