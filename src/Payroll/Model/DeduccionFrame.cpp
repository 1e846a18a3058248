/*
 * Builds the edit form of a deduction on a grid of rows 27 pixels apart. Controls are tied to the
 * object only by property name, which must match the declared names, and the show and hide rules
 * find them by those same names.
 */
#include "Payroll/Model/DeduccionFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateDeduccionFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("Deduccion"), 483, 129);
    frame->Add<TsoString>(frame, QStringLiteral("CODIGO"), QRect(3, 8, 221, 21), QStringLiteral("&Código:"));
    frame->Add<TsoString>(frame, QStringLiteral("DESCRIPCION"), QRect(3, 35, 441, 21), QStringLiteral("&Descripción:"));
    frame->Add<TsoStringCode>(frame, QStringLiteral("TIPO"), QRect(3, 62, 224, 21), QStringLiteral("&Tipo:"));
    frame->Add<TsoStringCode>(frame, QStringLiteral("TIPO_IMPORTE"), QRect(3, 89, 224, 21),
                              QStringLiteral("&Tipo de importe:"));
    // The right column holds the three fields that can be hidden, beside TIPO, TIPO_IMPORTE and
    // APLICA_TOPE. Hiding one leaves a gap but moves nothing else.
    frame->Add<TsoDouble>(frame, QStringLiteral("IMPORTE"), QRect(263, 62, 181, 21), QStringLiteral("&Importe:"), 60);
    frame->Add<TsoBoolean>(frame, QStringLiteral("APLICA_TOPE"), QRect(3, 116, 120, 21),
                           QStringLiteral("&Aplica tope:"), 100);
    frame->Add<TsoDouble>(frame, QStringLiteral("PORCENTAJE_TOPE"), QRect(263, 89, 181, 21), QStringLiteral("&% tope:"),
                          60);
    frame->Add<TsoDouble>(frame, QStringLiteral("IMPORTE_TOPE"), QRect(263, 116, 181, 21), QStringLiteral("&$ tope:"),
                          60);
    return frame;
}

}  // namespace tarvelo
