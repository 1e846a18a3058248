#include "Payroll/Model/CalificacionFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollFrames.h"

namespace tarvelo {

QObject* CreateCalificacionFrame(TSystemObject*) {
    QWidget* frame = NewFrame(QStringLiteral("Calificacion"), 456, 68);
    PlaceControl<TsoString>(frame, QStringLiteral("CODIGO"), QRect(3, 8, 221, 21), QStringLiteral("&Código:"));
    PlaceControl<TsoString>(frame, QStringLiteral("DESCRIPCION"), QRect(3, 35, 441, 21), QStringLiteral("&Descripción:"));
    return frame;
}

}  // namespace tarvelo
