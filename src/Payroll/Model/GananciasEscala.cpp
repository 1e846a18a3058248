/*
 * Declares one bracket of an income-tax scale as a stored object: a link to its scale, five
 * numbers and the state. The getters find these properties by position, so they depend on the
 * order of the Add calls in DeclareProperties. The brackets hang from TGanancias, whose embedded
 * list names this class and the same GANANCIAS link.
 */
#include "Payroll/Model/GananciasEscala.h"

#include "Payroll/Model/Ganancias.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TGananciasEscala::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Escala de Impuesto a las Ganancias Detalle");
    TableName = QStringLiteral("GANANCIAS_ESCALA");
    DisplayFields = QStringLiteral("GANANCIAS;DE_MAS_DE;HASTA");
    ClassVersion = 1;
    AddLinkedObjectProperty(QStringLiteral("GANANCIAS"), TGanancias::StaticClass());
    // The money amounts start at 0; the rate starts empty.
    AddDoubleProperty(QStringLiteral("DE_MAS_DE"), 5, 0);
    AddDoubleProperty(QStringLiteral("HASTA"), 5, 0);
    AddDoubleProperty(QStringLiteral("FIJO"), 5, 0);
    AddDoubleProperty(QStringLiteral("PORCENTAJE"), 0);
    AddDoubleProperty(QStringLiteral("SOBRE_EXCEDENTE"), 5, 0);
    AddEstadoProperty(*this);
}

// The index counts the Add calls from 0: the link is 0, HASTA is 2, ESTADO is 6. A property
// inserted earlier shifts the later ones, and the static cast does not check the kind.
TLinkedObjectProperty* TGananciasEscala::GetGanancias() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, 0);
}
TDoubleProperty* TGananciasEscala::GetDeMasDe() const { return DeclaredProperty<TDoubleProperty>(*this, 1); }
TDoubleProperty* TGananciasEscala::GetHasta() const { return DeclaredProperty<TDoubleProperty>(*this, 2); }
TDoubleProperty* TGananciasEscala::GetFijo() const { return DeclaredProperty<TDoubleProperty>(*this, 3); }
TDoubleProperty* TGananciasEscala::GetPorcentaje() const { return DeclaredProperty<TDoubleProperty>(*this, 4); }
TDoubleProperty* TGananciasEscala::GetSobreExcedente() const { return DeclaredProperty<TDoubleProperty>(*this, 5); }
TStringCodeProperty* TGananciasEscala::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 6); }

}  // namespace tarvelo
