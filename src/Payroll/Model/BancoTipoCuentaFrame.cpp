#include "Payroll/Model/BancoTipoCuentaFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollFrames.h"

namespace tarvelo {

QObject* CreateBancoTipoCuentaFrame(TSystemObject*) {
    QWidget* frame = NewFrame(QStringLiteral("BancoTipoCuenta"), 436, 67);
    PlaceControl<TsoString>(frame, QStringLiteral("DESCRIPCION"), QRect(16, 8, 400, 21), QStringLiteral("&Descripción:"));
    PlaceControl<TsoString>(frame, QStringLiteral("CODIGO"), QRect(16, 35, 221, 21), QStringLiteral("&Código:"));
    return frame;
}

}  // namespace tarvelo
