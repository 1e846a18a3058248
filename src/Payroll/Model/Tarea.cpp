/*
 * Declares the task record, a code, a description and a state, and offers searches by the first
 * two. The getters read the properties by order of declaration.
 */
#include "Payroll/Model/Tarea.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TTarea::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Tarea");
    TableName = QStringLiteral("EMPLEADOS_TAREAS");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 2;
    AddCodeAndDescription(*this);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
}

// AddCodeAndDescription fills positions 0 and 1, so ESTADO, added after it, is 2.
TBasicProperty* TTarea::GetCodigo() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TTarea::GetDescripcion() const { return DeclaredProperty(*this, 1); }
TStringCodeProperty* TTarea::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 2); }

}  // namespace tarvelo
