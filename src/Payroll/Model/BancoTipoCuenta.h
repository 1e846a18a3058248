#pragma once
// TBancoTipoCuenta: a kind of bank account (savings, current...), with its code.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TBancoTipoCuenta : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TBancoTipoCuenta, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* GetDescripcion() const;
    TBasicProperty* GetCodigo() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
