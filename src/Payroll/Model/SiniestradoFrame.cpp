/*
 * Builds the work-accident code form: two text editors for code and description, then two check
 * fields for the flags. Each editor finds its property by name.
 */
#include "Payroll/Model/SiniestradoFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateSiniestradoFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("Siniestrado"), 454, 119);
    frame->Add<TsoString>(frame, QStringLiteral("CODIGO"), QRect(3, 8, 221, 21), QStringLiteral("&Código:"));
    frame->Add<TsoString>(frame, QStringLiteral("DESCRIPCION"), QRect(3, 35, 441, 21), QStringLiteral("&Descripción:"));
    // The check fields are 17 pixels high against 21 for the text editors, so they stand 23 pixels
    // apart (62, 85) instead of 27 (8, 35).
    frame->Add<TsoBoolean>(frame, QStringLiteral("APORTE"), QRect(3, 62, 118, 17), QStringLiteral("&Aporte:"));
    frame->Add<TsoBoolean>(frame, QStringLiteral("CONTRIBUCION"), QRect(3, 85, 118, 17), QStringLiteral("&Contribución:"));
    return frame;
}

}  // namespace tarvelo
