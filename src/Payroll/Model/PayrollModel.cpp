/*
 * Fills the framework's registries with the payroll model's object classes and one action class,
 * in a fixed order. RegisterPayrollModelClasses is the single way in; it runs the two helpers once
 * per process, reference tables before the classes for concepts, employees and companies.
 */
#include "Payroll/Model/PayrollModel.h"

#include "Framework/Core/ObjectFactory.h"
#include "Payroll/Model/Banco.h"
#include "Payroll/Model/BancoSucursal.h"
#include "Payroll/Model/CaExportacionConceptos.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/Concepto.h"
#include "Payroll/Model/Deduccion.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/EmpresaCuentaBancaria.h"
#include "Payroll/Model/Ganancias.h"
#include "Payroll/Model/GananciasEscala.h"
#include "Payroll/Model/Personal.h"
#include "Payroll/Model/PersonalConcepto.h"
#include "Payroll/Model/PersonalCuentaBancaria.h"
#include "Payroll/Model/PersonalFamiliar.h"
#include "Payroll/Model/PersonalVariable.h"
#include "Payroll/Model/Variable.h"

namespace tarvelo {

namespace {

// Reference tables: banks, geography, the agency's codes, variables, income tax.
void RegisterReferenceTables() {
    // The code tables are registered in two runs, these here and a second one after the bank
    // classes, so the overall order is kept by the sequence of calls.
    RegisterCodeTableClasses(ctConceptoF931, ctConvenio);
    RegisterSystemObjectClass<TVariable>();
    RegisterSystemObjectClass<TDeduccion>();
    RegisterSystemObjectClass<TGanancias>();
    RegisterSystemObjectClass<TGananciasEscala>();
    RegisterSystemObjectClass<TBanco>();
    RegisterSystemObjectClass<TBancoSucursal>();
    RegisterCodeTableClasses(ctBancoTipoCuenta, ctSector);
}

// Concepts, employees and companies.
void RegisterConceptsEmployeesCompanies() {
    RegisterSystemObjectClass<TConcepto>();
    RegisterSystemObjectClass<TPersonal>();
    RegisterSystemObjectClass<TPersonal_Familiar>();
    RegisterSystemObjectClass<TPersonalCuentaBancaria>();
    RegisterSystemObjectClass<TPersonalConcepto>();
    RegisterSystemObjectClass<TPersonalVariable>();
    RegisterSystemObjectClass<TEmpresa>();
    RegisterSystemObjectClass<TEmpresaCuentaBancaria>();
    // Registered under a string, so code that asks ActionClassByName for it must spell the name
    // the same way.
    RegisterActionClassByName(QStringLiteral("TCaExportacionConceptos"), ActionClass<TCaExportacionConceptos>());
}

}  // namespace

void RegisterPayrollModelClasses() {
    // The flag is set before the work starts, so a repeated or nested call returns at once and
    // nothing is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterReferenceTables();
    RegisterConceptsEmployeesCompanies();
}

}  // namespace tarvelo
