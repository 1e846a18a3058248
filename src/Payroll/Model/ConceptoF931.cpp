/*
 * Declares the table, caption and searches of a record that has a code, a description and a state,
 * and gives typed access to those three.
 */
#include "Payroll/Model/ConceptoF931.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TConceptoF931::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Concepto F931");
    TableName = QStringLiteral("CONCEPTOS_F931");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 2;
    // The accessors below go by position, so these two calls must keep yielding CODIGO at 0,
    // DESCRIPCION at 1 and ESTADO at 2.
    AddCodeAndDescription(*this);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
}

TBasicProperty* TConceptoF931::GetCodigo() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TConceptoF931::GetDescripcion() const { return DeclaredProperty(*this, 1); }
TStringCodeProperty* TConceptoF931::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 2); }

}  // namespace tarvelo
