#include "Payroll/Model/ConceptoLSDFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollFrames.h"

namespace tarvelo {

QObject* CreateConceptoLSDFrame(TSystemObject*) {
    QWidget* frame = NewFrame(QStringLiteral("ConceptoLSD"), 454, 65);
    PlaceControl<TsoString>(frame, QStringLiteral("CODIGO"), QRect(3, 8, 221, 21), QStringLiteral("&Código:"));
    PlaceControl<TsoString>(frame, QStringLiteral("DESCRIPCION"), QRect(3, 35, 441, 21), QStringLiteral("&Descripción:"));
    return frame;
}

}  // namespace tarvelo
