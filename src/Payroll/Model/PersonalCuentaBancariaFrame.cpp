/*
 * Builds the account frame as one column of six editors, each tied to a property by its name. The
 * frame's own name comes from the caller, so one layout serves several kinds of owner; the
 * employee's factory supplies just that name and does not use the object it is given.
 */
#include "Payroll/Model/PersonalCuentaBancariaFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateBankAccountFrame(const QString& name) {
    auto* f = new TPayrollEditFrame(name, 412, 186);
    // Rows start 27 apart, from 15 down to ORDEN at 150.
    f->Add<TsoLinkedObject>(f, QStringLiteral("BANCO"), QRect(3, 15, 400, 21), QStringLiteral("&Banco:"));
    f->Add<TsoLinkedObject>(f, QStringLiteral("SUCURSAL"), QRect(3, 42, 400, 21), QStringLiteral("&Sucursal:"));
    f->Add<TsoLinkedObject>(f, QStringLiteral("TIPO_CUENTA"), QRect(3, 69, 400, 21), QStringLiteral("&Tipo Cuenta:"));
    f->Add<TsoString>(f, QStringLiteral("NUMERO_CUENTA"), QRect(3, 96, 400, 21), QStringLiteral("&Número Cuenta:"));
    f->Add<TsoString>(f, QStringLiteral("CBU"), QRect(3, 123, 400, 21), QStringLiteral("&CBU:"));
    auto* orden = f->Add<TsoInteger>(f, QStringLiteral("ORDEN"), QRect(224, 150, 179, 19), QStringLiteral("Orden:"));
    orden->SetMinValue(0);
    orden->SetMaxValue(0);
    return f;
}

QObject* CreatePersonalCuentaBancariaFrame(TSystemObject*) {
    return CreateBankAccountFrame(QStringLiteral("EmpleadoCuentaBancaria"));
}

}  // namespace tarvelo
