#pragma once
// TLiquidacionLSD: the digital payroll ledger of one payroll run, with one slip per
// employee paid in it.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TLiquidacionLSD : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TLiquidacionLSD, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void BeforeShowData() override;

    TEmbededListProperty* GetRecibosLSD() const;
    TLinkedObjectProperty* GetLiquidacion() const;
    TAutoIncrementalProperty* GetNumeroLSD() const;
    TStringCodeProperty* GetFormaPago() const;
    TStringCodeProperty* GetEstado() const;

    // A new run takes the active payroll run changed last (none when there is none).
    void PresetLiquidacion();
};

}  // namespace tarvelo
