/*
 * Declares the sector record and gives typed access to its properties. The getters use the
 * positions set by the order of the Add calls.
 */
#include "Payroll/Model/Sector.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TSector::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Sector");
    TableName = QStringLiteral("SECTORES");
    DisplayFields = QStringLiteral("NOMBRE");
    ClassVersion = 1;
    AddStringProperty(QStringLiteral("NOMBRE"), 50)->SetRequired(true);
    // Unlike the name, the cost-centre code is not marked as required here.
    AddStringProperty(QStringLiteral("CODIGO_CENTRO_COSTOS"), 50);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QString(), QStringLiteral("NOMBRE"));
}

// Positions count from this class's first property: NOMBRE 0, CODIGO_CENTRO_COSTOS 1, ESTADO 2.
TBasicProperty* TSector::GetNombre() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TSector::GetCodigoCentroCostos() const { return DeclaredProperty(*this, 1); }
TStringCodeProperty* TSector::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 2); }

}  // namespace tarvelo
