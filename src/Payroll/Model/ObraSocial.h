#pragma once
// TObraSocial: a health fund and its code for the tax agency.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TObraSocial : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TObraSocial, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetDescripcion() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
