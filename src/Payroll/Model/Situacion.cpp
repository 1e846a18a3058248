/*
 * Declares the employment situation record with the same properties, in the same order, as
 * TSiniestrado, but in a table of its own. Shared helpers add the fields and the getters read them
 * back by position.
 */
#include "Payroll/Model/Situacion.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TSituacion::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Situacion");
    TableName = QStringLiteral("SITUACIONES");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 4;
    AddCodeAndDescription(*this);
    // The two flags take positions 2 and 3, between the description and ESTADO; without this call
    // ESTADO would move from 4 to 2.
    AddContributionFlags(*this, true, false);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
}

TBasicProperty* TSituacion::GetCodigo() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TSituacion::GetDescripcion() const { return DeclaredProperty(*this, 1); }
TBasicProperty* TSituacion::GetAporte() const { return DeclaredProperty(*this, 2); }
TBasicProperty* TSituacion::GetContribucion() const { return DeclaredProperty(*this, 3); }
TStringCodeProperty* TSituacion::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 4); }

}  // namespace tarvelo
