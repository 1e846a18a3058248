/*
 * Builds the small form that edits an employee's variable: a picker for the linked variable above
 * a number field. Editors are tied to properties by name, so these strings must match those
 * TPersonalVariable declares.
 */
#include "Payroll/Model/PersonalVariableFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreatePersonalVariableFrame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("EmpleadoVariable"), 412, 186);
    f->Add<TsoLinkedObject>(f, QStringLiteral("CONCEPTO_VARIABLE"), QRect(3, 15, 400, 21), QStringLiteral("&Variable:"))
        ->SetHilighted(false);
    f->Add<TsoDouble>(f, QStringLiteral("VALOR"), QRect(3, 42, 221, 21), QStringLiteral("&Valor:"));
    return f;
}

}  // namespace tarvelo
