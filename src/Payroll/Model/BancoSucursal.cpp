/*
 * Defines the branch record: a link to its bank, a required number and description, an address and
 * telephone not marked as required, and a state. The getters fetch these by position, so they
 * follow the order of the Add calls in DeclareProperties.
 */
#include "Payroll/Model/BancoSucursal.h"

#include "Payroll/Model/Banco.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TBancoSucursal::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Sucursal del Banco");
    TableName = QStringLiteral("BANCO_SUCURSAL");
    DisplayFields = QStringLiteral("NUMERO;DESCRIPCION");
    ClassVersion = 2;
    // The SUCURSALES list of TBanco refers to this property by name, so the two must match. It
    // holds position 0, which puts NUMERO at 1, unlike in TBanco.
    AddLinkedObjectProperty(QStringLiteral("BANCO"), TBanco::StaticClass());
    AddIntegerProperty(QStringLiteral("NUMERO"))->SetRequired(true);
    AddStringProperty(QStringLiteral("DESCRIPCION"), 50)->SetRequired(true);
    AddStringProperty(QStringLiteral("DIRECCION"), 100);
    AddStringProperty(QStringLiteral("TELEFONO"), 100);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("NUMERO"), QStringLiteral("DESCRIPCION"));
}

TLinkedObjectProperty* TBancoSucursal::GetBanco() const { return DeclaredProperty<TLinkedObjectProperty>(*this, 0); }
TIntegerProperty* TBancoSucursal::GetNumero() const { return DeclaredProperty<TIntegerProperty>(*this, 1); }
TBasicProperty* TBancoSucursal::GetDescripcion() const { return DeclaredProperty(*this, 2); }
TBasicProperty* TBancoSucursal::GetDireccion() const { return DeclaredProperty(*this, 3); }
TBasicProperty* TBancoSucursal::GetTelefono() const { return DeclaredProperty(*this, 4); }
TStringCodeProperty* TBancoSucursal::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 5); }

}  // namespace tarvelo
