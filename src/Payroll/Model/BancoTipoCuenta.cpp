/*
 * Defines the bank account type record, with a required description, a code not marked as required
 * and a state, read back by position.
 */
#include "Payroll/Model/BancoTipoCuenta.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TBancoTipoCuenta::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Tipo de Cuenta Bancaria");
    TableName = QStringLiteral("BANCO_TIPO_CUENTA");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 2;
    AddStringProperty(QStringLiteral("DESCRIPCION"), 50)->SetRequired(true);
    AddStringProperty(QStringLiteral("CODIGO"), 20);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QString(), QStringLiteral("DESCRIPCION"));
}

// The description comes first here, at position 0, and the code second; TActividad and
// TCalificacion have the two the other way round.
TBasicProperty* TBancoTipoCuenta::GetDescripcion() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TBancoTipoCuenta::GetCodigo() const { return DeclaredProperty(*this, 1); }
TStringCodeProperty* TBancoTipoCuenta::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 2); }

}  // namespace tarvelo
