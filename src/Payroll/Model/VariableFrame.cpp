#include "Payroll/Model/VariableFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollFrames.h"

namespace tarvelo {

QObject* CreateVariableFrame(TSystemObject*) {
    QWidget* frame = NewFrame(QStringLiteral("Variable"), 431, 78);
    PlaceControl<TsoString>(frame, QStringLiteral("NOMBRE"), QRect(16, 16, 400, 21), QStringLiteral("&Nombre:"));
    PlaceControl<TsoDouble>(frame, QStringLiteral("VALOR"), QRect(16, 43, 221, 21), QStringLiteral("&Valor:"));
    return frame;
}

}  // namespace tarvelo
