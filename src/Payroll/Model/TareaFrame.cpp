/*
 * Builds the task form from two text editors bound by name to CODIGO and DESCRIPCION, the code in
 * a narrower box than the description.
 */
#include "Payroll/Model/TareaFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateTareaFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("Tarea"), 451, 64);
    frame->Add<TsoString>(frame, QStringLiteral("CODIGO"), QRect(3, 8, 221, 21), QStringLiteral("&Código:"));
    frame->Add<TsoString>(frame, QStringLiteral("DESCRIPCION"), QRect(3, 35, 441, 21), QStringLiteral("&Descripción:"));
    return frame;
}

}  // namespace tarvelo
