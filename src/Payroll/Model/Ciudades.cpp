/*
 * Defines the city record: a code, a name, a required link to its province and a state, with two
 * uniqueness rules over them. GetNombreAsString reads the name back by property name, not by
 * position.
 */
#include "Payroll/Model/Ciudades.h"

#include "Framework/Core/LinkedObjects.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/Provincias.h"

namespace tarvelo {

void TCiudades::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Ciudades");
    TableName = QStringLiteral("CIUDADES");
    DisplayFields = QStringLiteral("NOMBRE;UUID_PROVINCIA");
    AddStringProperty(QStringLiteral("CODIGO"), 10)->SetRequired(true);
    AddStringProperty(QStringLiteral("NOMBRE"), 50)->SetRequired(true);
    TLinkedObjectProperty* provincia =
        AddLinkedObjectProperty(QStringLiteral("UUID_PROVINCIA"), TProvincias::StaticClass());
    provincia->SetRequired(true);
    provincia->SetCaption(QStringLiteral("PROVINCIA"));
    AddPlainEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"));
    // The code stands alone in this rule, so cities of different provinces cannot share one.
    AddUnicityConstraint({QStringLiteral("CODIGO")});
    // a city name is unique within its province
    AddUnicityConstraint({QStringLiteral("UUID_PROVINCIA"), QStringLiteral("NOMBRE")});
}

QString TCiudades::GetNombreAsString() const {
    const TBasicProperty* nombre = BasicProperty(QStringLiteral("NOMBRE"));
    // Without a NOMBRE property the result is an empty text, not a null access.
    return nombre ? nombre->GetAsString() : QString();
}

}  // namespace tarvelo
