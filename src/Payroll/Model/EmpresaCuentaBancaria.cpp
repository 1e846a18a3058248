/*
 * Defines a company's bank account as an object with its own table, and registers the permission
 * task for such accounts. Only the link to the company is declared here; DeclareBankAccount adds
 * the rest. The getters read by position across both parts, so they depend on the order used
 * inside that helper as well.
 */
#include "Payroll/Model/EmpresaCuentaBancaria.h"

#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/PersonalCuentaBancaria.h"

namespace tarvelo {

// The table name cut to its first 22 characters, which fills the limit exactly.
const char* const kTareaCuentasBancariasEmpresa = "EMPRESAS_CUENTAS_BANCA";

namespace {
// EMPRESA is 0 because it is declared before the shared part; the remaining eight positions, BANCO
// at 1 to ACTIVO at 8, must follow the order in which DeclareBankAccount adds its properties.
enum : int { iEmpresa = 0, iBanco, iSucursal, iTipoCuenta, iNumeroCuenta, iOrden, iEstado, iCBU, iActivo };
}  // namespace

void TEmpresaCuentaBancaria::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Cuenta Bancaria de la Empresa");
    TableName = QStringLiteral("EMPRESAS_CUENTAS_BANCARIAS");
    // The first part goes through the link to the bank and takes its description; the second is
    // the account's own number.
    DisplayFields = QStringLiteral("BANCO.DESCRIPCION;NUMERO_CUENTA");
    ClassVersion = 1;
    auto* empresa = AddLinkedObjectProperty(QStringLiteral("EMPRESA"), TEmpresa::StaticClass());
    empresa->SetRequired(true);
    // An account is edited inside its company's list, so the owner is required but need not be
    // shown.
    empresa->Visible = false;
    DeclareBankAccount(*this, QStringLiteral("EMPRESA"));
}

void TEmpresaCuentaBancaria::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    if (storedVersion < 2)
        RegistrarTareaDePermiso(90012, QString::fromLatin1(kTareaCuentasBancariasEmpresa), 90012,
                                QStringLiteral("Cuentas Bancarias de la Empresa"));
}

TLinkedObjectProperty* TEmpresaCuentaBancaria::GetEmpresa() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iEmpresa);
}
TLinkedObjectProperty* TEmpresaCuentaBancaria::GetBanco() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iBanco);
}
TLinkedObjectProperty* TEmpresaCuentaBancaria::GetSucursal() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iSucursal);
}
TLinkedObjectProperty* TEmpresaCuentaBancaria::GetTipoCuenta() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iTipoCuenta);
}
TBasicProperty* TEmpresaCuentaBancaria::GetNumeroCuenta() const { return DeclaredProperty(*this, iNumeroCuenta); }
TIntegerProperty* TEmpresaCuentaBancaria::GetOrden() const { return DeclaredProperty<TIntegerProperty>(*this, iOrden); }
TStringCodeProperty* TEmpresaCuentaBancaria::GetEstado() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iEstado);
}
TBasicProperty* TEmpresaCuentaBancaria::GetCBU() const { return DeclaredProperty(*this, iCBU); }
TBasicProperty* TEmpresaCuentaBancaria::GetActivo() const { return DeclaredProperty(*this, iActivo); }

}  // namespace tarvelo
