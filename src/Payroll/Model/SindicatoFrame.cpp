#include "Payroll/Model/SindicatoFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollFrames.h"

namespace tarvelo {

QObject* CreateSindicatoFrame(TSystemObject*) {
    QWidget* frame = NewFrame(QStringLiteral("Sindicato"), 435, 51);
    PlaceControl<TsoString>(frame, QStringLiteral("NOMBRE"), QRect(10, 16, 400, 21), QStringLiteral("&Nombre:"));
    return frame;
}

}  // namespace tarvelo
