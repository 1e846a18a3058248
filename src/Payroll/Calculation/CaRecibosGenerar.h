#pragma once
// "Generar Recibos" on a payroll run: a new slip for every selected employee, computed
// by TCalculoRecibo, with the run's totals. The slips are built apart and replace the
// run's slip list only when every employee succeeded; after an error or a cancel the
// run is as it was. Nothing is saved: the run's window saves it.
#include <QString>
#include <functional>

#include "Framework/Core/ContextualActions.h"

namespace tarvelo {

class TLiquidacion;
struct TLiquidacionCalculo;

// What the calculation of a slip needs of its run.
TLiquidacionCalculo DatosDeLiquidacion(TLiquidacion& run);

// The error box's first line.
extern const QString kRecibosNoGenerados;  // "No se generaron los recibos; la liquidación quedó como estaba."

class TCaRecibosGenerar : public TSystemObjectContextualAction {
public:
    TCaRecibosGenerar();
    // Generates on a TLiquidacion (anything else is left alone); answers 0.
    int Execute(TSystemObject* object) override;
    // The generation without its dialogs: the run gets its new slips and totals, or a failure
    // leaves as TErrorCalculo or TCalculoCancelado with the run untouched. `cancelled` is
    // asked between concepts; `report` gets each progress text and percentage.
    static void Generar(TLiquidacion& run, const std::function<bool()>& cancelled,
                        const std::function<void(const QString&, int)>& report);
};

}  // namespace tarvelo
