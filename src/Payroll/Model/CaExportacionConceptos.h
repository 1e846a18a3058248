#pragma once
// The concept list for the tax agency's digital payroll ledger: one fixed-width line
// per exportable pay concept with its LSD code and its contribution marks, written in
// ISO 8859-1 with CR LF after every line.
#include <QString>
#include <QStringList>

#include "Framework/Core/ContextualActions.h"
#include "Platform/Base/FileWriter.h"

namespace tarvelo {

// The query the file is made of, in its column order.
extern const QString kConceptListQuery;

// One line from the query's 19 columns read as text: the LSD code as stored, CODIGO
// left-padded with '0' to 10, DESCRIPCION right-padded with blanks to 150, the marks
// ("1" for a stored "T", else "0") with their blanks, then "00000000 ".
QString ConceptListLine(const QStringList& columns);

// The name the file is written under: the chosen name with its extension replaced by
// "_1.txt" (appended when it has none).
QString ConceptListFileName(const QString& chosen);

// WriteLatin1Lines with a Spanish message in `error` when the file could not be written.
bool WriteConceptListFile(const QString& path, const QStringList& lines, QString& error);

class TCaExportacionConceptos : public TSystemObjectContextualAction {
public:
    TCaExportacionConceptos();
    // Exports every qualifying concept, whichever object it runs on; answers 0.
    int Execute(TSystemObject* object) override;
};

}  // namespace tarvelo
