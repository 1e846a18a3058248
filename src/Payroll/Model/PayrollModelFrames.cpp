/*
 * Ties frame names to the functions that create the frames, so that a frame can be found by its
 * name. RegisterPayrollModelFrames is the single way in; it runs once per process and registers
 * the reference tables first, then concepts, employees and companies.
 */
#include "Payroll/Model/PayrollModelFrames.h"

#include "Framework/Core/SystemObject.h"
#include "Payroll/Model/BancoFrame.h"
#include "Payroll/Model/BancoSucursalFrame.h"
#include "Payroll/Model/CodeTableFrame.h"
#include "Payroll/Model/ConceptoFrame.h"
#include "Payroll/Model/DeduccionFrame.h"
#include "Payroll/Model/EmpresaFrame.h"
#include "Payroll/Model/GananciasEscalaFrame.h"
#include "Payroll/Model/GananciasFrame.h"
#include "Payroll/Model/PersonalConceptoFrame.h"
#include "Payroll/Model/PersonalCuentaBancariaFrame.h"
#include "Payroll/Model/PersonalFamiliarFrame.h"
#include "Payroll/Model/PersonalFrame.h"
#include "Payroll/Model/PersonalVariableFrame.h"
#include "Payroll/Model/VariableFrame.h"

namespace tarvelo {

namespace {

// Reference tables: banks, geography, the agency's codes, variables, income tax.
void RegisterReferenceTableFrames() {
    // The code tables register their own frames together; the classes below are named one by one.
    RegisterCodeTableFrames();
    // The creator is passed as a function and not called here, so registration builds no widget.
    RegisterFrameClass(QStringLiteral("TVariable_frm"), CreateVariableFrame);
    RegisterFrameClass(QStringLiteral("TDeduccion_frm"), CreateDeduccionFrame);
    RegisterFrameClass(QStringLiteral("TGanancias_frm"), CreateGananciasFrame);
    RegisterFrameClass(QStringLiteral("TGananciasEscala_frm"), CreateGananciasEscalaFrame);
    RegisterFrameClass(QStringLiteral("TBanco_frm"), CreateBancoFrame);
    RegisterFrameClass(QStringLiteral("TBancoSucursal_frm"), CreateBancoSucursalFrame);
}

}  // namespace

void RegisterPayrollModelFrames() {
    // Set before registering, so a second or nested call does nothing.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterReferenceTableFrames();
    // Each name is the class name plus "_frm", spelled exactly like the class, including the inner
    // underscore of TPersonal_Familiar. A new class needs its line here under the same pattern.
    RegisterFrameClass(QStringLiteral("TConcepto_frm"), CreateConceptoFrame);
    RegisterFrameClass(QStringLiteral("TPersonal_frm"), CreatePersonalFrame);
    RegisterFrameClass(QStringLiteral("TPersonal_Familiar_frm"), CreatePersonalFamiliarFrame);
    RegisterFrameClass(QStringLiteral("TPersonalCuentaBancaria_frm"), CreatePersonalCuentaBancariaFrame);
    RegisterFrameClass(QStringLiteral("TPersonalConcepto_frm"), CreatePersonalConceptoFrame);
    RegisterFrameClass(QStringLiteral("TPersonalVariable_frm"), CreatePersonalVariableFrame);
    RegisterFrameClass(QStringLiteral("TEmpresa_frm"), CreateEmpresaFrame);
    RegisterFrameClass(QStringLiteral("TEmpresaCuentaBancaria_frm"), CreateEmpresaCuentaBancariaFrame);
}

}  // namespace tarvelo
