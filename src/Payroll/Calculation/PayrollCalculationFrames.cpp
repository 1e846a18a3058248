/*
 * Ties the names of the edit frames to the functions that create them, so that a frame can be
 * asked for by name without including its header. A local flag makes later calls do nothing.
 */
#include "Payroll/Calculation/PayrollCalculationFrames.h"

#include "Framework/Core/SystemObject.h"
#include "Payroll/Calculation/AsistenciaFrame.h"
#include "Payroll/Calculation/ConceptoPersonalMasivoFrame.h"
#include "Payroll/Calculation/ImportarFichadasPersonalFrame.h"
#include "Payroll/Calculation/LiquidacionFrame.h"
#include "Payroll/Calculation/ReciboSueldoFrame.h"
#include "Payroll/Calculation/ReporteAsistenciaPersonalFrame.h"

namespace tarvelo {

void RegisterPayrollCalculationFrames() {
    static bool done = false;
    if (done) return;
    // Raised before the work starts, so a repeated call leaves the registrations as they are.
    done = true;
    RegisterFrameClass(QStringLiteral("TLiquidacion_frm"), CreateLiquidacionFrame);
    RegisterFrameClass(QStringLiteral("TReciboSueldo_frm"), CreateReciboSueldoFrame);
    RegisterFrameClass(QStringLiteral("TReciboSueldoDetalle_frm"), CreateReciboSueldoDetalleFrame);
    RegisterFrameClass(QStringLiteral("TReciboSueldoDeduccion_frm"), CreateReciboSueldoDeduccionFrame);
    RegisterFrameClass(QStringLiteral("TFichada_frm"), CreateFichadaFrame);
    RegisterFrameClass(QStringLiteral("TFeriado_frm"), CreateFeriadoFrame);
    RegisterFrameClass(QStringLiteral("TEmpresaHorario_frm"), CreateEmpresaHorarioFrame);
    RegisterFrameClass(QStringLiteral("TAsistenciaPersonal_frm"), CreateAsistenciaPersonalFrame);
    // TAgregadoDeConceptoPersonal and TBorradoDeConceptoPersonal share one create function but
    // need an entry each, as the key is made from the class name.
    RegisterFrameClass(QStringLiteral("TAgregadoDeConceptoPersonal_frm"), CreateConceptoPersonalMasivoFrame);
    RegisterFrameClass(QStringLiteral("TBorradoDeConceptoPersonal_frm"), CreateConceptoPersonalMasivoFrame);
    RegisterFrameClass(QStringLiteral("TImportarFichadasPersonal_frm"), CreateImportarFichadasPersonalFrame);
    RegisterFrameClass(QStringLiteral("TReporteAsistenciaPersonal_frm"), CreateReporteAsistenciaPersonalFrame);
}

}  // namespace tarvelo
