#include "Payroll/Model/PayrollModelFrames.h"

#include "Framework/Core/SystemObject.h"
#include "Payroll/Model/ConceptoFrame.h"
#include "Payroll/Model/EmpresaFrame.h"
#include "Payroll/Model/PersonalConceptoFrame.h"
#include "Payroll/Model/PersonalCuentaBancariaFrame.h"
#include "Payroll/Model/PersonalFrame.h"
#include "Payroll/Model/PersonalVariableFrame.h"
#include "Payroll/Model/Personal_FamiliarFrame.h"

namespace tarvelo {

void RegisterPayrollModelFrames() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterFrameClass(QStringLiteral("TConcepto_frm"), CreateConceptoFrame);
    RegisterFrameClass(QStringLiteral("TPersonal_frm"), CreatePersonalFrame);
    RegisterFrameClass(QStringLiteral("TPersonal_Familiar_frm"), CreatePersonal_FamiliarFrame);
    RegisterFrameClass(QStringLiteral("TPersonalCuentaBancaria_frm"), CreatePersonalCuentaBancariaFrame);
    RegisterFrameClass(QStringLiteral("TPersonalConcepto_frm"), CreatePersonalConceptoFrame);
    RegisterFrameClass(QStringLiteral("TPersonalVariable_frm"), CreatePersonalVariableFrame);
    RegisterFrameClass(QStringLiteral("TEmpresa_frm"), CreateEmpresaFrame);
    RegisterFrameClass(QStringLiteral("TEmpresaCuentaBancaria_frm"), CreateEmpresaCuentaBancariaFrame);
}

}  // namespace tarvelo
