#pragma once
// TConceptoF931: the concept codes of the monthly social-security declaration (F.931); a pay concept points to one.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TConceptoF931 : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TConceptoF931, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetDescripcion() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
