#pragma once
// The edit frame of TLiquidacion (registered as "TLiquidacion_frm").
#include "Payroll/Model/PayrollEditFrame.h"

namespace tarvelo {

class TSystemObject;

class TLiquidacionFrame : public TPayrollEditFrame {
    Q_OBJECT
public:
    TLiquidacionFrame();
    // The caption "SAC" goes with the semester's control.
    void SetControlVisible(const QString& propertyName, bool visible) override;
};

QObject* CreateLiquidacionFrame(TSystemObject* object);

}  // namespace tarvelo
