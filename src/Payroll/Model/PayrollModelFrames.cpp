#include "Payroll/Model/PayrollModelFrames.h"

#include "Framework/Core/SystemObject.h"
#include "Payroll/Model/ConceptoFrame.h"

namespace tarvelo {

void RegisterPayrollModelFrames() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterFrameClass(QStringLiteral("TConcepto_frm"), CreateConceptoFrame);
}

}  // namespace tarvelo
