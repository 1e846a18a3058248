/*
 * Declares the bank account of an employee, and apart from it the block of account values that
 * another kind of owner can reuse. DeclareProperties adds the owner's link and the calculated
 * name, calls DeclareBankAccount for the eight account values, and then hangs the CBU check on a
 * property which that call has made. The getters work by declaration index, so the enum spans both
 * functions: its first two entries belong to one, the other eight to the other.
 */
#include "Payroll/Model/PersonalCuentaBancaria.h"

#include "Framework/Core/SqlText.h"
#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/Cbu.h"
#include "Payroll/Model/Banco.h"
#include "Payroll/Model/BancoSucursal.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/Personal.h"

namespace tarvelo {

namespace {
// Declaration indexes of the employee's account.
enum : int { iPersonal = 0, iEmpleado, iBanco, iSucursal, iTipoCuenta, iNumeroCuenta, iOrden, iEstado, iCBU, iActivo };
}  // namespace

QString SucursalCondition(const TLinkedObjectProperty& banco) {
    return QStringLiteral(" BANCO=") + SqlQuoted(banco.GetLinkedUuid()) + QChar(' ');
}

void DeclareBankAccount(TSystemObject& account, const QString& ownerProperty) {
    auto* banco = account.AddLinkedObjectProperty(QStringLiteral("BANCO"), TBanco::StaticClass());
    banco->SetRequired(true);
    // The condition set below captures the bank property by pointer and reads its UUID at each
    // call, so it follows the bank chosen at that moment. BANCO must therefore be declared before
    // SUCURSAL.
    auto* sucursal = account.AddLinkedObjectProperty(QStringLiteral("SUCURSAL"), TBancoSucursal::StaticClass());
    sucursal->SetRequired(true);
    // the branches offered are those of the chosen bank; none without a bank
    sucursal->OnGetCondition = [banco](QString& condition) { condition = SucursalCondition(*banco); };
    // another bank reloads the branches offered
    banco->AddDependant(QStringLiteral("SUCURSAL"));
    account.AddLinkedObjectProperty(QStringLiteral("TIPO_CUENTA"), TBancoTipoCuenta::StaticClass())->SetRequired(true);
    account.AddStringProperty(QStringLiteral("NUMERO_CUENTA"), 50)->SetRequired(true);
    TIntegerProperty* orden = account.AddIntegerProperty(QStringLiteral("ORDEN"));
    orden->SetDefaultValue(TValue(qint64(1)));
    // Copies the default into the value at once, so an account holds ORDEN 1 from its declaration;
    // the default has to be set first.
    orden->SetRawValue(orden->DefaultValue());
    orden->SetRequired(true);
    AddEstadoProperty(account);
    account.AddStringProperty(QStringLiteral("CBU"), 22)->SetRequired(true);
    // Starts false, so declaring an account does not by itself make it the principal one.
    account.AddBooleanProperty(QStringLiteral("ACTIVO"), TValue(false))->Visible = false;
    // Two accounts of one owner clash only when all five account values agree: the same number at
    // another branch passes this constraint. ORDEN, ESTADO and ACTIVO take no part in it.
    account.AddUnicityConstraint(
        {ownerProperty, QStringLiteral("BANCO"), QStringLiteral("SUCURSAL"), QStringLiteral("TIPO_CUENTA"),
         QStringLiteral("NUMERO_CUENTA"), QStringLiteral("CBU")},
        QString());
}

void TPersonalCuentaBancaria::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Cuenta Bancaria del Empleado");
    TableName = QStringLiteral("EMPLEADOS_CUENTAS_BANCARIAS");
    DisplayFields = QStringLiteral("BANCO.DESCRIPCION;NUMERO_CUENTA");
    ClassVersion = 9;
    auto* personal = AddLinkedObjectProperty(QStringLiteral("PERSONAL"), TPersonal::StaticClass());
    personal->SetRequired(true);
    personal->Visible = false;
    // Has to stand before DeclareBankAccount: EMPLEADO is index 1 and the account values start at
    // iBanco, which is 2.
    AddCalculatedProperty(QStringLiteral("EMPLEADO"), QString(), 1, 16)
        ->SetOnCalculate([this](TCalculatedProperty* p, TValue& result) { CalculateEmpleado(p, result); });
    DeclareBankAccount(*this, QStringLiteral("PERSONAL"));
    // zeros stand for a key nobody asked for: the LSD and the bank file would refuse them
    GetCBU()->SetOnValidate([](TSystemProperty* p, bool& valid) {
        // Blanks around the key are dropped before the test. For other keys the handler leaves the
        // flag as it came, so it can refuse a CBU but does not overrule another refusal.
        if (!CbuConBloqueEnCeros(static_cast<TBasicProperty*>(p)->GetAsString().trimmed())) return;
        valid = false;
        p->SetErrorMessage(kCbuBloqueEnCeros);
    });
}

void TPersonalCuentaBancaria::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // Data stored at versions 0 to 4 registers the task; from 5 up to the present 9 there is no
    // step to run.
    if (storedVersion < 5)
        RegistrarTareaDePermiso(90011, QStringLiteral("EMP_CTAS_BANCARIAS"), 90011,
                                QStringLiteral("Cuentas Bancarias de Empleados"));
}

void TPersonalCuentaBancaria::CalculateEmpleado(TCalculatedProperty*, TValue& result) {
    const QString uuid = GetPersonal()->GetLinkedUuid().trimmed();
    // The employee in memory is used when PERSONAL is still empty or names that same employee. A
    // new account thus shows a name before it is linked, and a name edited but not yet saved shows
    // too. Both UUIDs are trimmed before they are compared.
    if (auto* owner = dynamic_cast<TPersonal*>(Owner()); owner && (uuid.isEmpty() || owner->Uuid.trimmed() == uuid)) {
        result = TValue(owner->GetNombre()->GetAsString());
        return;
    }
    // With neither an owner nor a link the name is empty, and no object is asked for.
    if (uuid.isEmpty()) {
        result = TValue(QString());
        return;
    }
    // The cast gives null when there is no linked object or it is not a TPersonal, and the name is
    // then empty.
    auto* personal = dynamic_cast<TPersonal*>(GetPersonal()->GetLinkedObject());
    result = TValue(personal ? personal->GetNombre()->GetAsString() : QString());
}

TLinkedObjectProperty* TPersonalCuentaBancaria::GetPersonal() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iPersonal);
}
TCalculatedProperty* TPersonalCuentaBancaria::GetEmpleado() const {
    return DeclaredProperty<TCalculatedProperty>(*this, iEmpleado);
}
TLinkedObjectProperty* TPersonalCuentaBancaria::GetBanco() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iBanco);
}
TLinkedObjectProperty* TPersonalCuentaBancaria::GetSucursal() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iSucursal);
}
TLinkedObjectProperty* TPersonalCuentaBancaria::GetTipoCuenta() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iTipoCuenta);
}
TBasicProperty* TPersonalCuentaBancaria::GetNumeroCuenta() const { return DeclaredProperty(*this, iNumeroCuenta); }
TIntegerProperty* TPersonalCuentaBancaria::GetOrden() const {
    return DeclaredProperty<TIntegerProperty>(*this, iOrden);
}
TStringCodeProperty* TPersonalCuentaBancaria::GetEstado() const {
    return DeclaredProperty<TStringCodeProperty>(*this, iEstado);
}
TBasicProperty* TPersonalCuentaBancaria::GetCBU() const { return DeclaredProperty(*this, iCBU); }
TBasicProperty* TPersonalCuentaBancaria::GetActivo() const { return DeclaredProperty(*this, iActivo); }

}  // namespace tarvelo
