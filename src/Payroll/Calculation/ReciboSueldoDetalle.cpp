/*
 * Declares a concept line of a slip as a fixed sequence of properties and reads them back by
 * position. The order of the Add calls in DeclareProperties, the enum and the accessors must
 * agree. The F.931 amounts and the bases take their names from ImportesF931() and BasesF931(), as
 * in TReciboSueldo, so both classes have the same columns for them. Captions, sums and visibility
 * are set once the properties exist.
 */
#include "Payroll/Calculation/ReciboSueldoDetalle.h"

#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Model/Concepto.h"
#include "Payroll/Model/ModelSupport.h"

namespace tarvelo {

namespace {
// Positions as added, from 0. SUELDO at 8, BASE1 at 24 and CONTRIBUCIONES at 35 fall where they do
// in TReciboSueldo, but ESTADO is at 7 here and at 37 there, which puts BASE_SAC at 37 here and at
// 38 there. The two enums are not interchangeable.
enum : int {
    iRecibo = 0,
    iConcepto,
    iCantidad,
    iImporte,
    iHaberes,
    iDescuentos,
    iAsignaciones,
    iEstado,
    iSueldo,  // the sixteen F.931 amounts from here
    iBase1 = 24,
    iContribuciones = 35,
    iMaternidadAnses,
    iBaseSac,
    iBasePlusVacacional,
    iBaseGanancias,
};
}  // namespace

void TReciboSueldoDetalle::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Línea de Recibo de Sueldo");
    TableName = QStringLiteral("LIQ_RECIBOS_DETALLE");
    DisplayFields = QStringLiteral("RECIBO;CONCEPTO");
    ClassVersion = 12;
    SoftDeletedBySet = true;

    // RECIBO is the name by which the slip's DETALLE list joins its lines.
    AddLinkedObjectProperty(QStringLiteral("RECIBO"), TReciboSueldo::StaticClass());
    AddLinkedObjectProperty(QStringLiteral("CONCEPTO"), TConcepto::StaticClass());
    AddDoubleProperty(QStringLiteral("CANTIDAD"), 6);
    // names made once: a run declares tens of thousands of lines
    for (const QString& name : {QStringLiteral("IMPORTE"), QStringLiteral("HABERES"), QStringLiteral("DESCUENTOS"),
                                QStringLiteral("ASIGNACIONES")})
        AddDoubleProperty(name, 5);
    AddEstadoProperty(*this);
    // Sixteen names and then eleven fill 8 to 23 and 24 to 34; a different count in either list
    // would move CONTRIBUCIONES away from 35.
    for (const QString& name : ImportesF931()) AddDoubleProperty(name, 5);
    for (const QString& name : BasesF931()) AddDoubleProperty(name, 5);
    for (const QString& name : {QStringLiteral("CONTRIBUCIONES"), QStringLiteral("MATERNIDAD_ANSES"),
                                QStringLiteral("BASE_SAC"), QStringLiteral("BASE_PLUS_VACACIONAL")})
        AddDoubleProperty(name, 5);
    AddDoubleProperty(QStringLiteral("BASE_GANANCIAS"), 0);
    AddDoubleProperty(QStringLiteral("GANANCIAS"), 0);

    for (const QString& name : {QStringLiteral("HABERES"), QStringLiteral("DESCUENTOS"), QStringLiteral("ASIGNACIONES"),
                                QStringLiteral("CONTRIBUCIONES")})
        AddSumary(name, skSum);
    GetHaberes()->SetCaption(QStringLiteral("H. REMUNERATIVOS"));
    GetDescuentos()->SetCaption(QStringLiteral("DEDUCCIONES"));
    GetAsignaciones()->SetCaption(QStringLiteral("H. NO REMUNERATIVOS"));
    // the list shows the concept, quantity, amount and the four columns
    for (int i = 0; i < PropertyCount(); ++i)
        if (i == iRecibo || i >= iEstado) PropertyByIndex(i)->Visible = false;
    // CONTRIBUCIONES at 35 lies in the range the loop has just hidden, so it is shown again here,
    // and this line must stay after the loop. Positions 1 to 6 and 35 are the ones not hidden in
    // the end.
    PropertyByIndex(iContribuciones)->Visible = true;
    GetConcepto()->SetRequired(true);

    CanAddItems = false;
    CanEditItems = false;
    CanDelItems = false;
    // a run holds tens of thousands of lines: the filter's copies only when asked for
    DeclareFiltersOnFirstUse();
}

// Has to run after DeclareProperties, as the parameters are built on the CONCEPTO and RECIBO
// properties.
void TReciboSueldoDetalle::DeclareFilters() {
    TSystemObjectFilter* general = Filters().AddFilter(QStringLiteral("General"));
    general->AddEqualParam(*GetConcepto(), QStringLiteral("&Concepto:"), false);
    general->AddEqualParam(*GetRecibo(), QStringLiteral("&Recibo:"), false);
    Filters().Select(0);
}

TLinkedObjectProperty* TReciboSueldoDetalle::GetRecibo() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iRecibo);
}
TLinkedObjectProperty* TReciboSueldoDetalle::GetConcepto() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iConcepto);
}
TDoubleProperty* TReciboSueldoDetalle::GetCantidad() const {
    return DeclaredProperty<TDoubleProperty>(*this, iCantidad);
}
TDoubleProperty* TReciboSueldoDetalle::GetImporte() const { return DeclaredProperty<TDoubleProperty>(*this, iImporte); }
TDoubleProperty* TReciboSueldoDetalle::GetHaberes() const { return DeclaredProperty<TDoubleProperty>(*this, iHaberes); }
TDoubleProperty* TReciboSueldoDetalle::GetDescuentos() const {
    return DeclaredProperty<TDoubleProperty>(*this, iDescuentos);
}
TDoubleProperty* TReciboSueldoDetalle::GetAsignaciones() const {
    return DeclaredProperty<TDoubleProperty>(*this, iAsignaciones);
}
// Code 1 gives 8 and code 16 gives 23; other codes give null instead of ESTADO at 7 or BASE1 at
// 24.
TDoubleProperty* TReciboSueldoDetalle::GetImporteF931(int code) const {
    if (code < 1 || code > 16) return nullptr;
    return DeclaredProperty<TDoubleProperty>(*this, iSueldo + code - 1);
}
// 1 gives 24 and 10 gives 33; 11 gets null, though BASE11 is declared at 34.
TDoubleProperty* TReciboSueldoDetalle::GetBase(int n) const {
    if (n < 1 || n > 10) return nullptr;
    return DeclaredProperty<TDoubleProperty>(*this, iBase1 + n - 1);
}
TDoubleProperty* TReciboSueldoDetalle::GetContribuciones() const {
    return DeclaredProperty<TDoubleProperty>(*this, iContribuciones);
}
TDoubleProperty* TReciboSueldoDetalle::GetMaternidadAnses() const {
    return DeclaredProperty<TDoubleProperty>(*this, iMaternidadAnses);
}
TDoubleProperty* TReciboSueldoDetalle::GetBaseSac() const { return DeclaredProperty<TDoubleProperty>(*this, iBaseSac); }
TDoubleProperty* TReciboSueldoDetalle::GetBasePlusVacacional() const {
    return DeclaredProperty<TDoubleProperty>(*this, iBasePlusVacacional);
}
TDoubleProperty* TReciboSueldoDetalle::GetBaseGanancias() const {
    return DeclaredProperty<TDoubleProperty>(*this, iBaseGanancias);
}

}  // namespace tarvelo
