/*
 * Builds the edit form of a hiring modality on a widget from NewFrame, with two text controls
 * above two check controls.
 */
#include "Payroll/Model/ModalidadFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Payroll/Model/PayrollFrames.h"

namespace tarvelo {

QObject* CreateModalidadFrame(TSystemObject*) {
    QWidget* frame = NewFrame(QStringLiteral("Modalidad"), 454, 119);
    // The property names here must match those TModalidad declares, since they are what ties a
    // control to its value.
    PlaceControl<TsoString>(frame, QStringLiteral("CODIGO"), QRect(3, 8, 221, 21), QStringLiteral("&Código:"));
    PlaceControl<TsoString>(frame, QStringLiteral("DESCRIPCION"), QRect(3, 35, 441, 21), QStringLiteral("&Descripción:"));
    PlaceControl<TsoBoolean>(frame, QStringLiteral("APORTE"), QRect(3, 62, 118, 17), QStringLiteral("&Aporte:"));
    PlaceControl<TsoBoolean>(frame, QStringLiteral("CONTRIBUCION"), QRect(3, 85, 118, 19), QStringLiteral("&Contribución:"));
    return frame;
}

}  // namespace tarvelo
