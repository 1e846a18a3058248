/*
 * Declares the trade union record, a required name and a state, with a search by name. The getters
 * depend on the order of declaration.
 */
#include "Payroll/Model/Sindicato.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TSindicato::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Sindicato");
    TableName = QStringLiteral("SINDICATOS");
    DisplayFields = QStringLiteral("NOMBRE");
    ClassVersion = 1;
    // ESTADO comes first in this table.
    AddEstadoProperty(*this);
    AddStringProperty(QStringLiteral("NOMBRE"), 50)->SetRequired(true);
    AddCodeSearches(*this, QString(), QStringLiteral("NOMBRE"));
}

// With ESTADO declared first, its position is 0 and NOMBRE's is 1; moving either Add call means
// changing both numbers.
TStringCodeProperty* TSindicato::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 0); }
TBasicProperty* TSindicato::GetNombre() const { return DeclaredProperty(*this, 1); }

}  // namespace tarvelo
