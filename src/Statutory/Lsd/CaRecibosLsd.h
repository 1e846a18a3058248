#pragma once
// The actions that fill LSD slips from the pay slips of the run's payroll run: the
// generation rebuilds a run's slip list, the recalculation refreshes the slips of a
// run or one slip. Neither saves the run: in a window the operator does.
#include <QString>
#include <functional>

#include "Framework/Core/ContextualActions.h"
#include "Statutory/DeclaracionAfip.h"

namespace tarvelo {

class TLiquidacionLSD;
class TReciboSueldoLSD;

extern const QString kGeneracionLSDFallida;  // "No se generaron los recibos LSD; la liquidación quedó como estaba."
extern const QString kRecalculoLSDFallido;   // "No se modificó ningún recibo LSD."

using TReporteLSD = TReporteAfip;
using TResultadoLSD = TResultadoAfip;

// The generation without boxes or dialog: builds the slips apart and puts them into the
// run's list only when every read succeeded and `cancelado` never answered true.
TResultadoLSD GenerarRecibosLSD(TLiquidacionLSD& run, const std::function<bool()>& cancelado,
                                const TReporteLSD& report);

class TCaRecibosLSDGenerar : public TSystemObjectContextualAction {
public:
    TCaRecibosLSDGenerar();
    // In the modal progress with "Cancelar"; answers 0.
    int Execute(TSystemObject* object) override;
};

class TCaRecibosLSDRecalcular : public TSystemObjectContextualAction {
public:
    TCaRecibosLSDRecalcular();
    // On a run or on one slip. Outside a create or update window the changed slips are
    // saved, all in one transaction; answers 0.
    int Execute(TSystemObject* object) override;

private:
    void RecalcularLiquidacion(TLiquidacionLSD& run);
    void RecalcularRecibo(TReciboSueldoLSD& slip);
};

}  // namespace tarvelo
