/*
 * Sets up a record of code, description and state with its table, caption and searches, and offers
 * a typed accessor for each of the three.
 */
#include "Payroll/Model/ConceptoLSD.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TConceptoLSD::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Concepto LSD");
    TableName = QStringLiteral("CONCEPTOS_LSD");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 2;
    // Order matters: the accessors below expect CODIGO at index 0 and DESCRIPCION at 1 from this
    // call, then ESTADO at 2 from the next.
    AddCodeAndDescription(*this);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
}

TBasicProperty* TConceptoLSD::GetCodigo() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TConceptoLSD::GetDescripcion() const { return DeclaredProperty(*this, 1); }
TStringCodeProperty* TConceptoLSD::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 2); }

}  // namespace tarvelo
