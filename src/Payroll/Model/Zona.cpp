/*
 * Declares the zone record, which belongs to a required province, with its searches and uniqueness
 * rules. The getters read the properties by order of declaration.
 */
#include "Payroll/Model/Zona.h"

#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/Provincias.h"

namespace tarvelo {

void TZona::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Zona");
    TableName = QStringLiteral("ZONAS");
    DisplayFields = QStringLiteral("DESCRIPCION;PROVINCIA");
    ClassVersion = 2;
    AddCodeAndDescription(*this);
    // Added between the two helpers, the link takes position 2 and moves ESTADO to 3.
    AddLinkedObjectProperty(QStringLiteral("PROVINCIA"), TProvincias::StaticClass())->SetRequired(true);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
    AddUnicityConstraint({QStringLiteral("CODIGO")});
    // Two provinces may each have a zone of the same description; the constraint above still
    // demands different codes.
    AddUnicityConstraint({QStringLiteral("PROVINCIA"), QStringLiteral("DESCRIPCION")});
}

TBasicProperty* TZona::GetCodigo() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TZona::GetDescripcion() const { return DeclaredProperty(*this, 1); }
TLinkedObjectProperty* TZona::GetProvincia() const { return DeclaredProperty<TLinkedObjectProperty>(*this, 2); }
TStringCodeProperty* TZona::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 3); }

}  // namespace tarvelo
