#pragma once
// TLiquidacionF931: one company's F.931 declaration for a range of dates, with one
// slip per employee paid in the range.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TLiquidacionF931 : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TLiquidacionF931, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void BeforeShowData() override;

    TEmbededListProperty* GetRecibosF931() const;
    TLinkedObjectProperty* GetEmpresa() const;
    TDateProperty* GetFechaDesde() const;
    TDateProperty* GetFechaHasta() const;
    TAutoIncrementalProperty* GetNumeroF931() const;
    TStringCodeProperty* GetEstado() const;


private:
    // A new run takes the only active company.
    void PresetCompany();
};

}  // namespace tarvelo
