/*
 * Builds the zone form, a province picker above the code and description editors.
 */
#include "Payroll/Model/ZonaFrame.h"

#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

QObject* CreateZonaFrame(TSystemObject*) {
    auto* frame = new TPayrollEditFrame(QStringLiteral("Zona"), 454, 98);
    // The province comes first on screen though it is declared third; binding goes by name, so the
    // order here is free. All three editors pass the same last argument, 100.
    frame->Add<TsoLinkedObject>(frame, QStringLiteral("PROVINCIA"), QRect(0, 5, 300, 21), QStringLiteral("Provincia:"), 100);
    frame->Add<TsoString>(frame, QStringLiteral("CODIGO"), QRect(0, 32, 221, 21), QStringLiteral("Código:"), 100);
    frame->Add<TsoString>(frame, QStringLiteral("DESCRIPCION"), QRect(0, 59, 441, 21), QStringLiteral("Descripción:"), 100);
    return frame;
}

}  // namespace tarvelo
