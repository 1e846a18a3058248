/*
 * Declares the global variable record: a required name, a required number and a state.
 * TPersonalVariable links to it and shows its NOMBRE, so renaming that property also breaks the
 * display path there.
 */
#include "Payroll/Model/Variable.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TVariable::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Variable");
    TableName = QStringLiteral("CONCEPTOS_VARIABLES");
    DisplayFields = QStringLiteral("NOMBRE");
    ClassVersion = 1;
    // Scripts find a variable only by an upper-case name; the name is kept as typed.
    AddStringProperty(QStringLiteral("NOMBRE"), 50)->SetRequired(true);
    // The global value must be present, while an employee's own VALOR is not marked as required.
    AddDoubleProperty(QStringLiteral("VALOR"), 0, 0)->SetRequired(true);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QString(), QStringLiteral("NOMBRE"));
}

TBasicProperty* TVariable::GetNombre() const { return DeclaredProperty(*this, 0); }
TDoubleProperty* TVariable::GetValor() const { return DeclaredProperty<TDoubleProperty>(*this, 1); }
TStringCodeProperty* TVariable::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 2); }

}  // namespace tarvelo
