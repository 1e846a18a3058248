#pragma once
// TPersonalCuentaBancaria: a bank account of an employee, an item of the employee's
// list CUENTA_BANCARIA; ACTIVO marks the principal one (CuentaPrincipal.h).
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TPersonalCuentaBancaria : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TPersonalCuentaBancaria, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void UpgradeData(int storedVersion) override;

    // The owner's name for grids (EMPLEADO): the employee in memory when this account
    // is one of its list, else the one named by PERSONAL, read by its UUID.
    void CalculateEmpleado(TCalculatedProperty* property, TValue& result);

    TLinkedObjectProperty* GetPersonal() const;
    TCalculatedProperty* GetEmpleado() const;
    TLinkedObjectProperty* GetBanco() const;
    TLinkedObjectProperty* GetSucursal() const;
    TLinkedObjectProperty* GetTipoCuenta() const;
    TBasicProperty* GetNumeroCuenta() const;
    TIntegerProperty* GetOrden() const;
    TStringCodeProperty* GetEstado() const;
    TBasicProperty* GetCBU() const;
    TBasicProperty* GetActivo() const;
};

// The accounts of employees and companies alike: BANCO, SUCURSAL (restricted to the
// bank's branches), TIPO_CUENTA, NUMERO_CUENTA, ORDEN (1 by default), ESTADO, CBU and
// ACTIVO, and the unicity of the owner's link with the five account values.
void DeclareBankAccount(TSystemObject& account, const QString& ownerProperty);
// " BANCO=" with the bank's UUID quoted, and a blank.
QString SucursalCondition(const TLinkedObjectProperty& banco);

}  // namespace tarvelo
