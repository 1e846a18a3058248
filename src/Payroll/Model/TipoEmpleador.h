#pragma once
// TTipoEmpleador: the employer type code of the tax agency.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TTipoEmpleador : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TTipoEmpleador, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetCodigo() const;
    TBasicProperty* GetDescripcion() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
