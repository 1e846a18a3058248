/*
 * Declares the health fund table with a required code and description, the state, and searches on
 * both texts.
 */
#include "Payroll/Model/ObraSocial.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TObraSocial::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Obra Social");
    TableName = QStringLiteral("OBRAS_SOCIALES");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 1;
    // This helper adds two properties and the next one adds ESTADO, so the getters below use
    // indexes 0, 1 and 2 and rely on this order.
    AddCodeAndDescription(*this);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
}

TBasicProperty* TObraSocial::GetCodigo() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TObraSocial::GetDescripcion() const { return DeclaredProperty(*this, 1); }
TStringCodeProperty* TObraSocial::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 2); }

}  // namespace tarvelo
