/*
 * Declares the employer type record: a code, a description and a state, searched by code or
 * description. The getters take the properties by position, so the helper calls must keep their
 * order.
 */
#include "Payroll/Model/TipoEmpleador.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TTipoEmpleador::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Tipo Empleador");
    TableName = QStringLiteral("TIPO_EMPLEADOR");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 2;
    AddCodeAndDescription(*this);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
}

TBasicProperty* TTipoEmpleador::GetCodigo() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TTipoEmpleador::GetDescripcion() const { return DeclaredProperty(*this, 1); }
// ESTADO is 2 because the code and description helper has already taken 0 and 1.
TStringCodeProperty* TTipoEmpleador::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 2); }

}  // namespace tarvelo
