/*
 * Builds the edit form of one tax bracket, a single column of five numeric controls bound by
 * property name.
 */
#include "Payroll/Model/GananciasEscalaFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateGananciasEscalaFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("GananciasEscala"), 257, 175);
    // The rows step by 27 pixels, a 21-pixel control and a gap of 6, so the fifth starts at 14 + 4
    // * 27 = 122.
    frame->Add<TsoDouble>(frame, QStringLiteral("DE_MAS_DE"), QRect(0, 14, 221, 21), QStringLiteral("de màs de"));
    frame->Add<TsoDouble>(frame, QStringLiteral("HASTA"), QRect(0, 41, 221, 21), QStringLiteral("hasta"));
    frame->Add<TsoDouble>(frame, QStringLiteral("FIJO"), QRect(0, 68, 221, 21), QStringLiteral("$"));
    frame->Add<TsoDouble>(frame, QStringLiteral("PORCENTAJE"), QRect(0, 95, 221, 21), QStringLiteral("%"));
    frame->Add<TsoDouble>(frame, QStringLiteral("SOBRE_EXCEDENTE"), QRect(0, 122, 221, 21),
                          QStringLiteral("sobre excedente"));
    return frame;
}

}  // namespace tarvelo
