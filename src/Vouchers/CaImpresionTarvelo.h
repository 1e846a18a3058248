#pragma once
// The payroll print actions of a run: its statutory ledger, its per-concept summary and
// the copy of its employees' e-mail addresses to the clipboard.
#include <QString>
#include <QStringList>

#include "Framework/Core/ContextualActions.h"

namespace tarvelo {

extern const QString kDireccionesCopiadas;     // "Se copiaron las direcciones de email al portapapeles."
extern const QString kDireccionesNoCopiadas;   // "No se copiaron las direcciones de email al portapapeles."

class TCaImprimirLibroTarvelo : public TSystemObjectContextualAction {
public:
    TCaImprimirLibroTarvelo();
    // On a TLiquidacion the ledger's preview; any other object does nothing. Answers 0.
    int Execute(TSystemObject* object) override;
};

class TCaImprimirReporteConceptos : public TSystemObjectContextualAction {
public:
    TCaImprimirReporteConceptos();
    // On a TLiquidacion the summary's preview; any other object does nothing. Answers 0.
    int Execute(TSystemObject* object) override;
};

class TCaCopiarDireccionesEmail : public TSystemObjectContextualAction {
public:
    TCaCopiarDireccionesEmail();
    // On a TLiquidacion: the addresses of its active employees with an active slip, in
    // employee-number order, on the clipboard. Answers 0.
    int Execute(TSystemObject* object) override;
};

// The clipboard text of the e-mail fields, in order: every address of a field ("/" and
// blanks separate several) followed by ", ", without the last separator; empty fields
// and empty parts give nothing.
QString TextoDireccionesEmail(const QStringList& campos);

// The e-mail fields of the run's active employees with an active slip, in employee-number
// order; false when the read failed (the data layer told the operator).
bool LeerDireccionesEmail(const QString& liquidacion, QStringList& campos);

// Registers the actions by name.
void RegisterPayrollPrintActions();

}  // namespace tarvelo
