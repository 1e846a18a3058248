#pragma once
// The edit frames of bank accounts, an employee's and a company's alike.
#include <QObject>
#include <QString>

namespace tarvelo {

class TSystemObject;

// Builds the frame "EmpleadoCuentaBancaria" (registered as "TPersonalCuentaBancaria_frm").
QObject* CreatePersonalCuentaBancariaFrame(TSystemObject* object);
// The account frame under a name of its own: bank, branch, type, number, CBU, order.
QObject* CreateBankAccountFrame(const QString& name);

}  // namespace tarvelo
