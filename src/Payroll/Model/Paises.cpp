/*
 * Declares the country table, with a required code and name and a plain text state.
 */
#include "Payroll/Model/Paises.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TPaises::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Paises");
    TableName = QStringLiteral("PAISES");
    DisplayFields = QStringLiteral("NOMBRE");
    AddStringProperty(QStringLiteral("CODIGO"), 10)->SetRequired(true);
    AddStringProperty(QStringLiteral("NOMBRE"), 50)->SetRequired(true);
    AddPlainEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("NOMBRE"));
    // Two separate constraints: neither a code nor a name may repeat, whereas one constraint over
    // both would reject only a repeated pair.
    AddUnicityConstraint({QStringLiteral("CODIGO")});
    AddUnicityConstraint({QStringLiteral("NOMBRE")});
}

}  // namespace tarvelo
