#pragma once
// The actions that fill F.931 slips from the pay slips of the run's range: the
// generation rebuilds a run's slip list, the recalculation refreshes the slips of a
// run or one slip. Neither saves the run: in a window the operator does.
#include <QString>

#include "Framework/Core/ContextualActions.h"

namespace tarvelo {

class TLiquidacionF931;
class TReciboSueldoF931;

extern const QString kGeneracionF931Fallida;  // "No se generaron los recibos F931; la liquidación quedó como estaba."
extern const QString kRecalculoF931Fallido;   // "No se modificó ningún recibo F931."

class TCaRecibosF931Generar : public TSystemObjectContextualAction {
public:
    TCaRecibosF931Generar();
    // Builds the slips apart and puts them into the run's list only when every read
    // succeeded and the operator did not cancel; answers 0.
    int Execute(TSystemObject* object) override;
};

class TCaRecibosF931Recalcular : public TSystemObjectContextualAction {
public:
    TCaRecibosF931Recalcular();
    // On a run or on one slip. Outside a create or update window the changed slips are
    // saved, all in one transaction; answers 0.
    int Execute(TSystemObject* object) override;

private:
    void RecalcularLiquidacion(TLiquidacionF931& run);
    void RecalcularRecibo(TReciboSueldoF931& slip);
};

}  // namespace tarvelo
