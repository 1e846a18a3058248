/*
 * Builds the edit frame of an employee's concept, a single linked-object editor for CONCEPTO;
 * PERSONAL and ESTADO get no control here.
 */
#include "Payroll/Model/PersonalConceptoFrame.h"

#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreatePersonalConceptoFrame(TSystemObject*) {
    auto* f = new TPayrollEditFrame(QStringLiteral("EmpleadoConcepto"), 412, 186);
    f->Add<TsoLinkedObject>(f, QStringLiteral("CONCEPTO"), QRect(3, 15, 400, 21), QStringLiteral("&Concepto:"))
        ->SetHilighted(false);
    return f;
}

}  // namespace tarvelo
