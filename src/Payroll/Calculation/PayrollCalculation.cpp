#include "Payroll/Calculation/PayrollCalculation.h"

#include "Framework/Core/ObjectFactory.h"
#include "Payroll/Calculation/AsistenciaPersonal.h"
#include "Payroll/Calculation/CaRecibosGenerar.h"
#include "Payroll/Calculation/EmpresaHorario.h"
#include "Payroll/Calculation/Feriado.h"
#include "Payroll/Calculation/Fichada.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Calculation/ReciboSueldoDeduccion.h"
#include "Payroll/Calculation/ReciboSueldoDetalle.h"

namespace tarvelo {

void RegisterPayrollCalculationClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterSystemObjectClass<TLiquidacion>();
    RegisterSystemObjectClass<TReciboSueldo>();
    RegisterSystemObjectClass<TReciboSueldoDetalle>();
    RegisterSystemObjectClass<TReciboSueldoDeduccion>();
    RegisterSystemObjectClass<TFichada>();
    RegisterSystemObjectClass<TFeriado>();
    RegisterSystemObjectClass<TEmpresaHorario>();
    RegisterSystemObjectClass<TAsistenciaPersonal>();
    RegisterActionClassByName(QStringLiteral("TCaRecibosGenerar"), ActionClass<TCaRecibosGenerar>());
}

}  // namespace tarvelo
