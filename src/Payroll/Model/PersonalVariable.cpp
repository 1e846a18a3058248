/*
 * Declares the record that gives one employee a value for one variable, and registers its
 * permission task on upgrade. DeclareProperties fixes the order of the properties and the getters
 * find them again by that position, so the two must change together.
 */
#include "Payroll/Model/PersonalVariable.h"

#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/Personal.h"
#include "Payroll/Model/Variable.h"

namespace tarvelo {

void TPersonalVariable::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Variable del Empleado");
    TableName = QStringLiteral("EMPLEADOS_VARIABLES");
    // The dotted path goes through the link to the NOMBRE that TVariable declares, as this class
    // has no name field of its own.
    DisplayFields = QStringLiteral("CONCEPTO_VARIABLE.NOMBRE");
    ClassVersion = 3;
    auto* personal = AddLinkedObjectProperty(QStringLiteral("PERSONAL"), TPersonal::StaticClass());
    personal->SetRequired(true);
    personal->Visible = false;
    AddLinkedObjectProperty(QStringLiteral("CONCEPTO_VARIABLE"), TVariable::StaticClass())->SetRequired(true);
    AddDoubleProperty(QStringLiteral("VALOR"), 0, 0);
    AddEstadoProperty(*this);
    // The pair is unique, not its halves: one variable may have a value under many employees, but
    // just one under each.
    AddUnicityConstraint({QStringLiteral("PERSONAL"), QStringLiteral("CONCEPTO_VARIABLE")});
}

void TPersonalVariable::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // A stored version of 1 or 2 skips the registration; only 0 or less runs it.
    if (storedVersion <= 0)
        RegistrarTareaDePermiso(90015, QStringLiteral("EMP_VARIABLES"), 90015,
                                QStringLiteral("Variables de Empleados"));
}

TLinkedObjectProperty* TPersonalVariable::GetPersonal() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, 0);
}
TLinkedObjectProperty* TPersonalVariable::GetConceptoVariable() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, 1);
}
TDoubleProperty* TPersonalVariable::GetValor() const { return DeclaredProperty<TDoubleProperty>(*this, 2); }
TStringCodeProperty* TPersonalVariable::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 3); }

}  // namespace tarvelo
