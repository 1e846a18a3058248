#include "Payroll/Model/GananciasEscalaFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollFrames.h"

namespace tarvelo {

QObject* CreateGananciasEscalaFrame(TSystemObject*) {
    QWidget* frame = NewFrame(QStringLiteral("GananciasEscala"), 257, 175);
    PlaceControl<TsoDouble>(frame, QStringLiteral("DE_MAS_DE"), QRect(0, 14, 221, 21), QStringLiteral("de màs de"));
    PlaceControl<TsoDouble>(frame, QStringLiteral("HASTA"), QRect(0, 41, 221, 21), QStringLiteral("hasta"));
    PlaceControl<TsoDouble>(frame, QStringLiteral("FIJO"), QRect(0, 68, 221, 21), QStringLiteral("$"));
    PlaceControl<TsoDouble>(frame, QStringLiteral("PORCENTAJE"), QRect(0, 95, 221, 21), QStringLiteral("%"));
    PlaceControl<TsoDouble>(frame, QStringLiteral("SOBRE_EXCEDENTE"), QRect(0, 122, 221, 21),
                            QStringLiteral("sobre excedente"));
    return frame;
}

}  // namespace tarvelo
