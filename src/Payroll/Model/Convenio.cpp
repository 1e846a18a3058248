/*
 * Declares the properties of a labour agreement on its table CONVENIOS and gives typed access to
 * them. The getters use fixed positions, so they depend on the order of the helper calls.
 */
#include "Payroll/Model/Convenio.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TConvenio::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Convenio");
    TableName = QStringLiteral("CONVENIOS");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 1;
    AddCodeAndDescription(*this);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
}

TBasicProperty* TConvenio::GetCodigo() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TConvenio::GetDescripcion() const { return DeclaredProperty(*this, 1); }
// Without contribution flags between them, the state directly follows code and description, hence
// 2.
TStringCodeProperty* TConvenio::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 2); }

}  // namespace tarvelo
