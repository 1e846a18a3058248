/*
 * Builds a small form with two text fields, one above the other, for the code and the description;
 * ESTADO gets no control, and the object passed in is not read.
 */
#include "Payroll/Model/ConceptoLSDFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateConceptoLSDFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("ConceptoLSD"), 454, 65);
    frame->Add<TsoString>(frame, QStringLiteral("CODIGO"), QRect(3, 8, 221, 21), QStringLiteral("&Código:"));
    frame->Add<TsoString>(frame, QStringLiteral("DESCRIPCION"), QRect(3, 35, 441, 21), QStringLiteral("&Descripción:"));
    return frame;
}

}  // namespace tarvelo
