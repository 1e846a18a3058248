/*
 * Defines the classification record: a code, a description and a state, declared in the order the
 * getters read them. The class is TCalificacion but its table is CLASIFICACIONES, so look for its
 * data under that name.
 */
#include "Payroll/Model/Calificacion.h"

#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

void TCalificacion::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Clasificación");
    TableName = QStringLiteral("CLASIFICACIONES");
    DisplayFields = QStringLiteral("DESCRIPCION");
    ClassVersion = 1;
    AddCodeAndDescription(*this);
    AddEstadoProperty(*this);
    AddCodeSearches(*this, QStringLiteral("CODIGO"), QStringLiteral("DESCRIPCION"));
}

TBasicProperty* TCalificacion::GetCodigo() const { return DeclaredProperty(*this, 0); }
TBasicProperty* TCalificacion::GetDescripcion() const { return DeclaredProperty(*this, 1); }
TStringCodeProperty* TCalificacion::GetEstado() const { return DeclaredProperty<TStringCodeProperty>(*this, 2); }

}  // namespace tarvelo
