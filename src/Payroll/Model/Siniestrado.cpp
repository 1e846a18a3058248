/*
 * Declares the work-accident code record: code, description, two contribution flags and a state,
 * searchable by code or description. Helpers add the shared properties, and the getters rely on
 * the order in which those helpers run.
 */
#include "Payroll/Model/Siniestrado.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TSiniestrado::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Siniestrado");
    TableName = QStringLiteral("SINIESTRADO");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 4;
    AddCodeAndDescription(*this);
    AddContributionFlags(*this, true, false);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
}

// One helper call can fill two positions: the code and description take 0 and 1, the flags 2 and
// 3, which leaves 4 for ESTADO.
TBasicProperty* TSiniestrado::GetCodigo() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TSiniestrado::GetDescripcion() const { return DeclaredProperty(*this, 1); }
TBasicProperty* TSiniestrado::GetAporte() const { return DeclaredProperty(*this, 2); }
TBasicProperty* TSiniestrado::GetContribucion() const { return DeclaredProperty(*this, 3); }
TStringCodeProperty* TSiniestrado::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 4); }

}  // namespace tarvelo
