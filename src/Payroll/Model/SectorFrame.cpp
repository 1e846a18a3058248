/*
 * Builds the sector form, two text editors of equal width one above the other, tied by name to the
 * properties TSector declares. No editor is added for ESTADO.
 */
#include "Payroll/Model/SectorFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateSectorFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("Sector"), 428, 77);
    frame->Add<TsoString>(frame, QStringLiteral("NOMBRE"), QRect(24, 16, 385, 21), QStringLiteral("&Nombre:"));
    frame->Add<TsoString>(frame, QStringLiteral("CODIGO_CENTRO_COSTOS"), QRect(24, 43, 385, 21),
                            QStringLiteral("&Centro de Costos:"));
    return frame;
}

}  // namespace tarvelo
