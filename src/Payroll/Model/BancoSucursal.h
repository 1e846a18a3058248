#pragma once
// TBancoSucursal: a branch of a bank, edited and saved inside its bank.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TBancoSucursal : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TBancoSucursal, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;

    TLinkedObjectProperty* GetBanco() const;
    TIntegerProperty* GetNumero() const;
    TBasicProperty* GetDescripcion() const;
    TBasicProperty* GetDireccion() const;
    TBasicProperty* GetTelefono() const;
    TStringCodeProperty* GetEstado() const;
};

}  // namespace tarvelo
