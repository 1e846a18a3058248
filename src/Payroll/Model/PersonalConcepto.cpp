/*
 * Declares the record that ties an employee to a pay concept, kept in EMPLEADOS_CONCEPTOS, and
 * gives typed access to its properties. The getters find a property by its place among the
 * declarations, so the order of the Add calls in DeclareProperties and the indexes 0 to 2 further
 * down must change together.
 */
#include "Payroll/Model/PersonalConcepto.h"

#include "Framework/Modules/TareasDePermisos.h"
#include "Payroll/Model/Concepto.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/Personal.h"

namespace tarvelo {

void TPersonalConcepto::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Concepto del Empleado");
    TableName = QStringLiteral("EMPLEADOS_CONCEPTOS");
    DisplayFields = QStringLiteral("CONCEPTO.DESCRIPCION");
    ClassVersion = 1;
    auto* personal = AddLinkedObjectProperty(QStringLiteral("PERSONAL"), TPersonal::StaticClass());
    personal->SetRequired(true);
    personal->Visible = false;
    AddLinkedObjectProperty(QStringLiteral("CONCEPTO"), TConcepto::StaticClass())->SetRequired(true);
    AddEstadoProperty(*this);
    // One row per pair: a concept cannot be assigned twice to the same employee.
    AddUnicityConstraint({QStringLiteral("PERSONAL"), QStringLiteral("CONCEPTO")});
}

void TPersonalConcepto::UpgradeData(int storedVersion) {
    TSystemObject::UpgradeData(storedVersion);
    // Only data stored at version 0 registers the task; data already at version 1 skips it.
    if (storedVersion <= 0)
        RegistrarTareaDePermiso(90013, QStringLiteral("EMP_CONCEPTOS"), 90013,
                                QStringLiteral("Conceptos de Empleados"));
}

TLinkedObjectProperty* TPersonalConcepto::GetPersonal() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, 0);
}
TLinkedObjectProperty* TPersonalConcepto::GetConcepto() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, 1);
}
TStringCodeProperty* TPersonalConcepto::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 2); }

}  // namespace tarvelo
