#pragma once
// TEmpresaCuentaBancaria: a bank account of an employer company, an item of the
// company's list CUENTA_BANCARIA; ACTIVO marks the principal one.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TEmpresaCuentaBancaria : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TEmpresaCuentaBancaria, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;

    TLinkedObjectProperty* GetEmpresa() const;
    TLinkedObjectProperty* GetBanco() const;
    TLinkedObjectProperty* GetSucursal() const;
    TLinkedObjectProperty* GetTipoCuenta() const;
    TBasicProperty* GetNumeroCuenta() const;
    TIntegerProperty* GetOrden() const;
    TStringCodeProperty* GetEstado() const;
    TBasicProperty* GetCBU() const;
    TBasicProperty* GetActivo() const;
};

// The key of the company accounts' permission task: the 26 characters of
// "EMPRESAS_CUENTAS_BANCARIAS" do not fit the 22 of a task's UUID.
extern const char* const kTareaCuentasBancariasEmpresa;

}  // namespace tarvelo
