#pragma once
// The payroll print actions: a pay slip, a run's slips, the run's statutory ledger and
// per-concept summary, and the copy of the run's e-mail addresses to the clipboard.
#include <QString>
#include <QStringList>

#include "Framework/Core/ContextualActions.h"
#include "Vouchers/ReciboTarvelo.h"

namespace tarvelo {

extern const QString kDireccionesCopiadas;    // "Se copiaron las direcciones de email al portapapeles."
extern const QString kDireccionesNoCopiadas;  // "No se copiaron las direcciones de email al portapapeles."

class TSystemObject;

// The printer roles of the two pay-slip prints.
extern const QString kRolReciboSueldo;  // "RECIBO_SUELDO"
extern const QString kRolLiquidacion;   // "LIQUIDACION"

class TCaImprimirRecibo : public TSystemObjectContextualAction {
public:
    TCaImprimirRecibo();
    // On a pay slip: that slip on the printer of its role (a new one in its creation
    // window saved first, see GuardarParaImprimir). Answers 0.
    int Execute(TSystemObject* object) override;
};

class TCaImprimirLiquidacion : public TSystemObjectContextualAction {
public:
    TCaImprimirLiquidacion();
    // On a payroll run: all its active slips as one job on the printer of its role (a new
    // run in its creation window saved first). Answers 0.
    int Execute(TSystemObject* object) override;
};

// What a print of `object` prints: a stored object prints as it is; a new one in its
// creation window only when it holds changes and is valid, after that window saved it
// (the object stays with its window). The UUID to print; empty when nothing is printed.
QString GuardarParaImprimir(TSystemObject& object);

// Makes the printer of the print's role current and prints `uuid`: one slip or a run's
// slips through the stored layout (PrepararRecibos: a refusal is told and nothing printed);
// a failure of the print job is told. True when the job answered 1.
bool ImprimirRecibos(TImpresionRecibos what, const QString& uuid);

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
