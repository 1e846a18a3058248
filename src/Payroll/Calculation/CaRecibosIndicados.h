#pragma once
// The actions that work on the slips a run already holds, on the whole run or on one of
// its slips: "Generar Recibos Indicados" rebuilds each slip from the employee's current
// concepts and deductions; "Recalcular Recibos" runs again the script of every line the
// slip holds, from the quantities and amounts on it; "Recalcular Recibos Parcialmente"
// does so keeping the slip's hours and the lines of concepts excluded from it. The slip
// work is TCalculoRecibo's; the actions differ only in the table below.
//
// All or nothing: after an error or a cancel every slip and the run's totals are as they
// were, on screen and stored. Outside a create or edit window the changed slips and the
// run's totals are saved together in one transaction at the end.
#include <QString>
#include <functional>

#include "Framework/Core/ContextualActions.h"

namespace tarvelo {

class TSystemObject;

enum class TAccionRecibos { Regenerar, Recalcular, RecalcularParcialmente };

// The error box's first line.
extern const QString kNingunReciboModificado;  // "No se modificó ningún recibo."

class TCaRecibosIndicados : public TSystemObjectContextualAction {
public:
    // On a TLiquidacion or a TReciboSueldo (anything else is left alone); answers 0.
    int Execute(TSystemObject* object) override;
    TAccionRecibos Accion() const { return accion_; }

    // The action without its dialogs: the slips computed (and saved outside a window), or
    // a failure leaves as TErrorCalculo or TCalculoCancelado with everything as it was.
    // `cancelled` is asked between concepts; `report` gets each progress text and
    // percentage; `avisar` shows what the operator confirms (an unknown F.931 code of a
    // rebuilt line).
    static void Procesar(TAccionRecibos accion, TSystemObject& object, const std::function<bool()>& cancelled,
                         const std::function<void(const QString&, int)>& report,
                         const std::function<void(const QString&)>& avisar);

protected:
    explicit TCaRecibosIndicados(TAccionRecibos accion);

private:
    TAccionRecibos accion_;
};

class TCaRecibosIndicadosGenerar : public TCaRecibosIndicados {
public:
    TCaRecibosIndicadosGenerar();
};

class TCaRecibosRecalcular : public TCaRecibosIndicados {
public:
    TCaRecibosRecalcular();
};

class TCaRecibosRecalcularParcialmente : public TCaRecibosIndicados {
public:
    TCaRecibosRecalcularParcialmente();
};

}  // namespace tarvelo
