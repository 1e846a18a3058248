#include "Payroll/Model/PayrollModel.h"

#include "Framework/Core/ObjectFactory.h"
#include "Payroll/Model/Actividad.h"
#include "Payroll/Model/Banco.h"
#include "Payroll/Model/BancoSucursal.h"
#include "Payroll/Model/BancoTipoCuenta.h"
#include "Payroll/Model/CaExportacionConceptos.h"
#include "Payroll/Model/Calificacion.h"
#include "Payroll/Model/Ciudades.h"
#include "Payroll/Model/Concepto.h"
#include "Payroll/Model/ConceptoF931.h"
#include "Payroll/Model/ConceptoLSD.h"
#include "Payroll/Model/Condicion.h"
#include "Payroll/Model/Convenio.h"
#include "Payroll/Model/Deduccion.h"
#include "Payroll/Model/Ganancias.h"
#include "Payroll/Model/GananciasEscala.h"
#include "Payroll/Model/Modalidad.h"
#include "Payroll/Model/ObraSocial.h"
#include "Payroll/Model/Paises.h"
#include "Payroll/Model/Provincias.h"
#include "Payroll/Model/Sector.h"
#include "Payroll/Model/Siniestrado.h"
#include "Payroll/Model/Sindicato.h"
#include "Payroll/Model/Situacion.h"
#include "Payroll/Model/Tarea.h"
#include "Payroll/Model/TipoEmpleador.h"
#include "Payroll/Model/Variable.h"
#include "Payroll/Model/Zona.h"

namespace tarvelo {

namespace {

// Reference tables: banks, geography, the agency's codes, variables, income tax.
void RegisterReferenceTables() {
    RegisterSystemObjectClass<TConceptoF931>();
    RegisterSystemObjectClass<TConceptoLSD>();
    RegisterSystemObjectClass<TConvenio>();
    RegisterSystemObjectClass<TVariable>();
    RegisterSystemObjectClass<TDeduccion>();
    RegisterSystemObjectClass<TGanancias>();
    RegisterSystemObjectClass<TGananciasEscala>();
    RegisterSystemObjectClass<TBanco>();
    RegisterSystemObjectClass<TBancoSucursal>();
    RegisterSystemObjectClass<TBancoTipoCuenta>();
    RegisterSystemObjectClass<TPaises>();
    RegisterSystemObjectClass<TProvincias>();
    RegisterSystemObjectClass<TCiudades>();
    RegisterSystemObjectClass<TActividad>();
    RegisterSystemObjectClass<TTipoEmpleador>();
    RegisterSystemObjectClass<TZona>();
    RegisterSystemObjectClass<TCalificacion>();
    RegisterSystemObjectClass<TTarea>();
    RegisterSystemObjectClass<TObraSocial>();
    RegisterSystemObjectClass<TModalidad>();
    RegisterSystemObjectClass<TSiniestrado>();
    RegisterSystemObjectClass<TCondicion>();
    RegisterSystemObjectClass<TSituacion>();
    RegisterSystemObjectClass<TSindicato>();
    RegisterSystemObjectClass<TSector>();
}

// Concepts, employees and companies.
void RegisterConceptsEmployeesCompanies() {
    RegisterSystemObjectClass<TConcepto>();
    RegisterActionClassByName(QStringLiteral("TCaExportacionConceptos"), ActionClass<TCaExportacionConceptos>());
}

}  // namespace

void RegisterPayrollModelClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterReferenceTables();
    RegisterConceptsEmployeesCompanies();
}

}  // namespace tarvelo
