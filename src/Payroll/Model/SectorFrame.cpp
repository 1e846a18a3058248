#include "Payroll/Model/SectorFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollFrames.h"

namespace tarvelo {

QObject* CreateSectorFrame(TSystemObject*) {
    QWidget* frame = NewFrame(QStringLiteral("Sector"), 428, 77);
    PlaceControl<TsoString>(frame, QStringLiteral("NOMBRE"), QRect(24, 16, 385, 21), QStringLiteral("&Nombre:"));
    PlaceControl<TsoString>(frame, QStringLiteral("CODIGO_CENTRO_COSTOS"), QRect(24, 43, 385, 21),
                            QStringLiteral("&Centro de Costos:"));
    return frame;
}

}  // namespace tarvelo
