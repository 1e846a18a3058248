/*
 * Builds the branch's edit form with four controls at fixed positions, each given its property by
 * name. The bank link and the state have no control here, and the object passed in is ignored.
 */
#include "Payroll/Model/BancoSucursalFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateBancoSucursalFrame(TSystemObject*) {
    // The last control ends at 87 + 21 = 108, inside the height of 115.
    auto* frame = new TPayrollEditFrame(QStringLiteral("BancoSucursal"), 429, 115);
    auto* numero =
        frame->Add<TsoInteger>(frame, QStringLiteral("NUMERO"), QRect(16, 8, 221, 19), QStringLiteral("&Número:"));
    numero->SetMinValue(0);
    numero->SetMaxValue(0);
    frame->Add<TsoString>(frame, QStringLiteral("DESCRIPCION"), QRect(16, 33, 400, 21),
                          QStringLiteral("&Descripción:"));
    frame->Add<TsoString>(frame, QStringLiteral("DIRECCION"), QRect(16, 60, 400, 21), QStringLiteral("&Dirección:"));
    frame->Add<TsoString>(frame, QStringLiteral("TELEFONO"), QRect(16, 87, 400, 21), QStringLiteral("&Teléfono:"));
    return frame;
}

}  // namespace tarvelo
