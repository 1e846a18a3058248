/*
 * Builds the union form, whose single text editor is bound by name to NOMBRE, the one property
 * besides ESTADO.
 */
#include "Payroll/Model/SindicatoFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateSindicatoFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("Sindicato"), 435, 51);
    frame->Add<TsoString>(frame, QStringLiteral("NOMBRE"), QRect(10, 16, 400, 21), QStringLiteral("&Nombre:"));
    return frame;
}

}  // namespace tarvelo
