#pragma once
// The table of configured printers: named entries joining a printer, a fast-mode model
// with its own escapes, a port, two margins and the mode to print in. It is read, never
// written: edits last as long as the print job that holds them.
#include <QList>
#include <QString>

#include "Printing/PrinterModels.h"

namespace tarvelo {

enum TQmSaveMode { smNoSave, smFile, smRegistry };

struct TQmPrn {
    QString Name;
    QString FastModel;  // display name of a model
    QString WinModel;   // name of a printer
    QString FastPort;
    int MarginTop = 0;
    int MarginBottom = 0;
    bool Mode = false;  // true: Windows mode
    TEscapes Escapes;
};

// The per-user file that stands for the registry: sections named like its keys.
QString RegistryFilePath();

// smRegistry: the section `saveTo` of the registry file (none: an empty table; missing
// values read as empty texts and 0). smFile: the section "Setup" of the INI file
// `saveTo` (in the program's folder when it names no folder; missing values read as
// "ERROR" and 0). smNoSave: no table.
QList<TQmPrn> ReadPrinterTable(TQmSaveMode mode, const QString& saveTo);

// The editor's OK: the entry takes the edited values unless another entry already has
// that name; then the table stays as it was and the answer is the message to show.
QString ApplyPrinterEdit(QList<TQmPrn>& table, int index, const TQmPrn& edited);

}  // namespace tarvelo
