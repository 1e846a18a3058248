/*
 * Builds the classification's edit form, the code above the description, each control given its
 * property by name; the object passed in is not used.
 */
#include "Payroll/Model/CalificacionFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateCalificacionFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("Calificacion"), 456, 68);
    frame->Add<TsoString>(frame, QStringLiteral("CODIGO"), QRect(3, 8, 221, 21), QStringLiteral("&Código:"));
    frame->Add<TsoString>(frame, QStringLiteral("DESCRIPCION"), QRect(3, 35, 441, 21), QStringLiteral("&Descripción:"));
    return frame;
}

}  // namespace tarvelo
