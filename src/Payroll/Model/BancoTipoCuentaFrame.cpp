/*
 * Builds the edit form of an account type: the description above the code, each control given its
 * property by name; the object passed in is not used.
 */
#include "Payroll/Model/BancoTipoCuentaFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateBancoTipoCuentaFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("BancoTipoCuenta"), 436, 67);
    frame->Add<TsoString>(frame, QStringLiteral("DESCRIPCION"), QRect(16, 8, 400, 21), QStringLiteral("&Descripción:"));
    frame->Add<TsoString>(frame, QStringLiteral("CODIGO"), QRect(16, 35, 221, 21), QStringLiteral("&Código:"));
    return frame;
}

}  // namespace tarvelo
