/*
 * Declares the stored holiday class, a required name and date in FERIADOS, with getters that find
 * the properties by name.
 */
#include "Payroll/Calculation/Feriado.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TFeriado::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Feriados");
    TableName = QStringLiteral("FERIADOS");
    DisplayFields = QStringLiteral("NOMBRE;FECHA");
    ClassVersion = 2;
    HelpContext = 1590;
    AddStringProperty(QStringLiteral("NOMBRE"), 50)->SetRequired(true);
    AddDateProperty(QStringLiteral("FECHA"))->SetRequired(true);
    AddPlainEstadoProperty(*this);
    // The date alone is the key, so two holidays with different names on the same day still
    // collide.
    AddUnicityConstraint({QStringLiteral("FECHA")});
    AddSearchProperty(QStringLiteral("NOMBRE"), smStartsWith);
    AddSearchProperty(QStringLiteral("NOMBRE"), smContains);
    AddIndex(QStringLiteral("FECHA"), true);
}

TBasicProperty* TFeriado::GetNombre() const { return BasicProperty(QStringLiteral("NOMBRE")); }
// Unchecked cast: FECHA has to remain a property added by AddDateProperty.
TDateProperty* TFeriado::GetFecha() const {
    return static_cast<TDateProperty*>(PropertyByName(QStringLiteral("FECHA")));
}
TBasicProperty* TFeriado::GetEstado() const { return BasicProperty(QStringLiteral("ESTADO")); }

}  // namespace tarvelo
