#pragma once
// The edit frame of an employer company: code and name above three pages (company,
// bank accounts, the agency's classification).
#include <QObject>

namespace tarvelo {

class TSystemObject;

// Builds the frame "Empresa" (registered as "TEmpresa_frm").
QObject* CreateEmpresaFrame(TSystemObject* object);
// The frame "EmpresaCuentaBancaria" (registered as "TEmpresaCuentaBancaria_frm").
QObject* CreateEmpresaCuentaBancariaFrame(TSystemObject* object);

}  // namespace tarvelo
