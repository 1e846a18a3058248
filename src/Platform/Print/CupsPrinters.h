#pragma once
// The queues of the CUPS server this process talks to (the default one, or the one
// named by CUPS_SERVER).
#include "Platform/Print/PrinterSource.h"

namespace tarvelo {

class TCupsPrinterSource : public IPrinterSource {
public:
    QList<TPrinterInfo> Queues() override;
    // The queue's `media` option, else the media CUPS reports as its default, else Legal.
    TPrinterPage PageOf(const QString& queue) override;
};

}  // namespace tarvelo
