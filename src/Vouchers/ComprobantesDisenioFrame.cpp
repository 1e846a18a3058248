/*
 * Registers, at most once per run, a function that makes a new payroll edit frame for the layout
 * rows, ignoring the object it is given.
 */
#include "Vouchers/ComprobantesDisenioFrame.h"

#include "Framework/Core/SystemObject.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateComprobantesDisenioFrame(TSystemObject*) {
    return new TPayrollEditFrame(QStringLiteral("ComprobantesDisenio"), 320, 240);
}

void RegisterComprobanteFrames() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterFrameClass(QStringLiteral("TComprobantesDisenio_frm"), CreateComprobantesDisenioFrame);
}

}  // namespace tarvelo
