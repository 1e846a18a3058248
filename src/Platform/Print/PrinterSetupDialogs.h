#pragma once
// The printer setup and the driver's document properties, answered by tests: every
// window that offers "Configurar" asks through here.
#include <QString>

namespace tarvelo {

class IPrinterSetupDialogs {
public:
    virtual ~IPrinterSetupDialogs() = default;
    // The operator may choose another printer (made current) and its sheet; false: cancelled.
    virtual bool PrinterSetup() = 0;
    virtual bool DocumentProperties(const QString& printer) = 0;
};
IPrinterSetupDialogs& PrinterSetupDialogs();
void SetPrinterSetupDialogs(IPrinterSetupDialogs* dialogs);  // nullptr restores Qt's dialogs

}  // namespace tarvelo
