#pragma once
// TConceptoLSD: the concept codes of the digital payroll ledger (LSD); a pay concept points to one.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TConceptoLSD : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TConceptoLSD, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetDescripcion() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
