/*
 * Declares the province record, its link to a country, its searches and its uniqueness rules. It
 * has no getters by position, so its fields are reached by name, as the edit frame does.
 */
#include "Payroll/Model/Provincias.h"

#include "Framework/Core/LinkedObjects.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/Paises.h"

namespace tarvelo {

void TProvincias::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Provincias");
    TableName = QStringLiteral("PROVINCIAS");
    DisplayFields = QStringLiteral("NOMBRE;UUID_PAIS");
    AddStringProperty(QStringLiteral("CODIGO"), 10)->SetRequired(true);
    AddStringProperty(QStringLiteral("NOMBRE"), 50)->SetRequired(true);
    TLinkedObjectProperty* pais = AddLinkedObjectProperty(QStringLiteral("UUID_PAIS"), TPaises::StaticClass());
    pais->SetRequired(true);
    // The field keeps its column-like name UUID_PAIS, which the frame and the constraint below
    // use; only the caption changes.
    pais->SetCaption(QStringLiteral("PAIS"));
    AddPlainEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"));
    // The code is unique over all countries, unlike the name.
    AddUnicityConstraint({QStringLiteral("CODIGO")});
    // a province name is unique within its country
    AddUnicityConstraint({QStringLiteral("UUID_PAIS"), QStringLiteral("NOMBRE")});
}

}  // namespace tarvelo
