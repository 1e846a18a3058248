/*
 * Declares the hiring modality table: code, description, two contribution flags and the state,
 * with searches by code and text.
 */
#include "Payroll/Model/Modalidad.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TModalidad::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Modalidad");
    TableName = QStringLiteral("MODALIDADES");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 4;
    // The helpers append properties in call order, which fixes the getters' indexes: code and
    // description take 0 and 1, the flags 2 and 3, ESTADO 4. Swapping two calls would make getters
    // return the wrong property.
    AddCodeAndDescription(*this);
    AddContributionFlags(*this, false, false);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
}

TBasicProperty* TModalidad::GetCodigo() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TModalidad::GetDescripcion() const { return DeclaredProperty(*this, 1); }
TBasicProperty* TModalidad::GetAporte() const { return DeclaredProperty(*this, 2); }
TBasicProperty* TModalidad::GetContribucion() const { return DeclaredProperty(*this, 3); }
TStringCodeProperty* TModalidad::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 4); }

}  // namespace tarvelo
