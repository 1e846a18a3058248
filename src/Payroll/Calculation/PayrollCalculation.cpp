/*
 * Makes the payroll calculation known to the framework: first four actions under their names, then
 * the twelve system object classes. Actions are looked up later by name, so a class such as
 * TReciboSueldo can offer them without including their headers. The whole pass runs once per
 * process, guarded by a local flag.
 */
#include "Payroll/Calculation/PayrollCalculation.h"

#include "Framework/Core/ObjectFactory.h"
#include "Payroll/Calculation/AsistenciaPersonal.h"
#include "Payroll/Calculation/ConceptoPersonalMasivo.h"
#include "Payroll/Calculation/EmpresaHorario.h"
#include "Payroll/Calculation/Feriado.h"
#include "Payroll/Calculation/Fichada.h"
#include "Payroll/Calculation/ImportarFichadasPersonal.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Calculation/ReporteAsistenciaPersonal.h"
#include "Payroll/Calculation/ReciboSueldoDeduccion.h"
#include "Payroll/Calculation/ReciboSueldoDetalle.h"
#include "Payroll/Calculation/CaRecibosGenerar.h"
#include "Payroll/Calculation/CaRecibosIndicados.h"

namespace tarvelo {

void RegisterPayrollCalculationClasses() {
    static bool done = false;
    if (done) return;
    // Set before the registrations start, so a second or nested call returns at once and registers
    // nothing twice.
    done = true;
    // the run's actions written so far (the others stand in by name)
    RegisterActionClassByName(QStringLiteral("TCaRecibosGenerar"), ActionClass<TCaRecibosGenerar>());
    RegisterActionClassByName(QStringLiteral("TCaRecibosIndicadosGenerar"), ActionClass<TCaRecibosIndicadosGenerar>());
    // TReciboSueldo asks for this name and the next one through ActionClassByName when it declares
    // its properties; the spelling must be the same there.
    RegisterActionClassByName(QStringLiteral("TCaRecibosRecalcular"), ActionClass<TCaRecibosRecalcular>());
    RegisterActionClassByName(QStringLiteral("TCaRecibosRecalcularParcialmente"),
                              ActionClass<TCaRecibosRecalcularParcialmente>());
    RegisterSystemObjectClass<TLiquidacion>();
    RegisterSystemObjectClass<TReciboSueldo>();
    RegisterSystemObjectClass<TReciboSueldoDetalle>();
    RegisterSystemObjectClass<TReciboSueldoDeduccion>();
    RegisterSystemObjectClass<TFichada>();
    RegisterSystemObjectClass<TFeriado>();
    RegisterSystemObjectClass<TEmpresaHorario>();
    RegisterSystemObjectClass<TAsistenciaPersonal>();
    RegisterSystemObjectClass<TAgregadoDeConceptoPersonal>();
    RegisterSystemObjectClass<TBorradoDeConceptoPersonal>();
    RegisterSystemObjectClass<TImportarFichadasPersonal>();
    RegisterSystemObjectClass<TReporteAsistenciaPersonal>();
}

}  // namespace tarvelo
