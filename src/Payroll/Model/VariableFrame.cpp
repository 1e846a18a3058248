/*
 * Builds the form of a global variable, a text editor for its name and a number editor for its
 * value, both bound by property name.
 */
#include "Payroll/Model/VariableFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateVariableFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("Variable"), 431, 78);
    frame->Add<TsoString>(frame, QStringLiteral("NOMBRE"), QRect(16, 16, 400, 21), QStringLiteral("&Nombre:"));
    frame->Add<TsoDouble>(frame, QStringLiteral("VALOR"), QRect(16, 43, 221, 21), QStringLiteral("&Valor:"));
    return frame;
}

}  // namespace tarvelo
