/*
 * Declares a pay slip as a fixed sequence of properties and gives typed access to them by
 * position. DeclareProperties builds the sequence, then sets captions, sums, actions and list
 * columns, partly through the same accessors that callers use later. The enum, the order of the
 * Add calls and the accessors have to change together. Concept and deduction lines hang from the
 * slip as embedded lists joined through their RECIBO link. Showing the slip decides whether its
 * income-tax page appears.
 */
#include "Payroll/Calculation/ReciboSueldo.h"

#include "Payroll/Calculation/ReciboSueldoDeduccion.h"
#include "Payroll/Calculation/ReciboSueldoDetalle.h"
#include "Payroll/Model/EditFrameRules.h"
#include "Payroll/Model/ModelSupport.h"
#include "Payroll/Model/Personal.h"

namespace tarvelo {

namespace {
// Positions of the properties in the order DeclareProperties adds them, from 0. SUELDO falls at 8,
// the sixteen F.931 amounts fill 8 to 23, the eleven bases 24 to 34, and CONTRIBUCIONES follows at
// 35. A property inserted in the middle moves those behind it, and without the same change here
// their accessors would reach the wrong one.
enum : int {
    iNumero = 0,
    iLiquidacion,
    iPersonal,
    iDetalle,
    iHaberes,
    iDescuentos,
    iAsignaciones,
    iAPercibir,
    iSueldo,  // the sixteen F.931 amounts from here
    iBase1 = 24,
    iContribuciones = 35,
    iMaternidadAnses,
    iEstado,
    iBaseSac,
    iBasePlusVacacional,
    iBaseGanancias,
    iGanancias,
    iNetoGanancias,
    iDeducciones,
    iHorasNormales,  // the eight attendance hours from here
    iPreEntHoras,
    iPosSalHoras,
    iPosEntHoras,
    iPreSalHoras,
    iAusencias,
    iPresencias,
    iHorasTotales,
};

// The columns a slip's list shows.
const char* const kColumnas[] = {"PERSONAL",     "DETALLE",    "HABERES",        "DESCUENTOS",
                                 "ASIGNACIONES", "A_PERCIBIR", "CONTRIBUCIONES", "DEDUCCIONES"};
}  // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid. k
// runs from 1 to 11, giving "BASE1" first and "BASE11" last; slips and their lines declare the
// columns in this order.
const QStringList& BasesF931() {
    static const QStringList names = [] {
        QStringList made;
        for (int k = 1; k <= 11; ++k) made << QStringLiteral("BASE") + QString::number(k);
        return made;
    }();
    return names;
}

void TReciboSueldo::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Recibo de Sueldo");
    TableName = QStringLiteral("LIQ_RECIBOS");
    DisplayFields = QStringLiteral("LIQUIDACION;PERSONAL");
    ClassVersion = 13;
    // no save hooks: a regeneration marks the stored slips and their lines 'D' by set statements
    SoftDeletedBySet = true;

    AddAutoIncrementalProperty(QStringLiteral("NUMERO"), true, 0);
    AddLinkedObjectProperty(QStringLiteral("LIQUIDACION"), ClaseLiquidacion());
    AddLinkedObjectProperty(QStringLiteral("PERSONAL"), TPersonal::StaticClass());
    // The second name is the link in the line class that points back to the slip;
    // TReciboSueldoDetalle declares it as RECIBO, and a rename must be made in both.
    AddEmbededListProperty(QStringLiteral("DETALLE"), QStringLiteral("RECIBO"), TReciboSueldoDetalle::StaticClass());
    // names made once: a run declares thousands of slips
    for (const QString& name : {QStringLiteral("HABERES"), QStringLiteral("DESCUENTOS"), QStringLiteral("ASIGNACIONES"),
                                QStringLiteral("A_PERCIBIR")})
        AddDoubleProperty(name, 5);
    // ImportesF931() must yield sixteen names: the last then lands at 23 and BASE1 at 24. One name
    // more or less would shift the bases and all that follows away from the enum.
    for (const QString& name : ImportesF931()) AddDoubleProperty(name, 5);
    for (const QString& name : BasesF931()) AddDoubleProperty(name, 5);
    AddDoubleProperty(QStringLiteral("CONTRIBUCIONES"), 5);
    AddDoubleProperty(QStringLiteral("MATERNIDAD_ANSES"), 5);
    AddEstadoProperty(*this);
    AddDoubleProperty(QStringLiteral("BASE_SAC"), 5);
    AddDoubleProperty(QStringLiteral("BASE_PLUS_VACACIONAL"), 5);
    AddDoubleProperty(QStringLiteral("BASE_GANANCIAS"), 5);
    AddDoubleProperty(QStringLiteral("GANANCIAS"), 5, 0);
    AddDoubleProperty(QStringLiteral("NETO_GANANCIAS"), 5, 0);
    // Joined through RECIBO like DETALLE. This property holds the income-tax deduction lines,
    // while DESCUENTOS, captioned DEDUCCIONES further down, is an amount.
    AddEmbededListProperty(QStringLiteral("DEDUCCIONES"), QStringLiteral("RECIBO"),
                           TReciboSueldoDeduccion::StaticClass());
    // GetHoras adds its index to the position of HORAS_NORMALES, so these eight stay adjacent and
    // in this order, at 44 to 51.
    for (const QString& name :
         {QStringLiteral("HORAS_NORMALES"), QStringLiteral("PRE_ENT_HORAS"), QStringLiteral("POS_SAL_HORAS"),
          QStringLiteral("POS_ENT_HORAS"), QStringLiteral("PRE_SAL_HORAS"), QStringLiteral("AUSENCIAS"),
          QStringLiteral("PRESENCIAS"), QStringLiteral("HORAS_TOTALES")})
        AddIntegerProperty(name, 0);
    AddMemoProperty(QStringLiteral("OBSERVACIONES"));

    for (const QString& name : {QStringLiteral("HABERES"), QStringLiteral("DESCUENTOS"), QStringLiteral("ASIGNACIONES"),
                                QStringLiteral("CONTRIBUCIONES"), QStringLiteral("A_PERCIBIR")})
        AddSumary(name, skSum);
    // Looking the actions up by name keeps this unit from including their classes. The two
    // recalculations are registered by RegisterPayrollCalculationClasses, which has to run before
    // the first slip is declared for the lookup to find them.
    for (const char* name :
         {"TCaRecibosRecalcular", "TCaRecibosRecalcularParcialmente", "TCaImprimirRecibo", "TCaEnviarEmail"})
        AddContextualAction(ActionClassByName(QString::fromLatin1(name)), QString(), 0);

    GetPersonal()->SetCaption(QStringLiteral("EMPLEADO"));
    GetHaberes()->SetCaption(QStringLiteral("H. REMUNERATIVOS"));
    GetDescuentos()->SetCaption(QStringLiteral("DEDUCCIONES"));
    GetAsignaciones()->SetCaption(QStringLiteral("H. NO REMUNERATIVOS"));
    static const QStringList columnas = [] {
        QStringList names;
        for (const char* name : kColumnas) names << QString::fromLatin1(name);
        return names;
    }();
    // Has to follow the last Add call, or a later property would escape it. NUMERO is not in
    // kColumnas and gets hidden; PERSONAL is, and keeps its visibility.
    for (int i = 0; i < PropertyCount(); ++i)
        if (!columnas.contains(PropertyByIndex(i)->Name)) PropertyByIndex(i)->Visible = false;
    for (TSystemProperty* p :
         {static_cast<TSystemProperty*>(GetHaberes()), static_cast<TSystemProperty*>(GetDescuentos()),
          static_cast<TSystemProperty*>(GetAsignaciones()), static_cast<TSystemProperty*>(GetContribuciones()),
          static_cast<TSystemProperty*>(GetAPercibir())})
        p->SetReadOnly(true);

    CanAddItems = false;
    CanEditItems = false;
    CanDelItems = false;
    // a run holds thousands of slips: the filter's copies only when asked for
    DeclareFiltersOnFirstUse();
}

// Put off by DeclareFiltersOnFirstUse at the end of DeclareProperties, so the two links that the
// parameters are built on exist by then. Select(0) counts on General being the first filter.
void TReciboSueldo::DeclareFilters() {
    TSystemObjectFilter* general = Filters().AddFilter(QStringLiteral("General"));
    general->AddEqualParam(*GetLiquidacion(), QStringLiteral("&Liquidacion:"), false);
    general->AddEqualParam(*GetPersonal(), QStringLiteral("&Personal:"), false);
    Filters().Select(0);
}

// A null from FrameRules skips the page switch. The page's visibility is worked out anew here,
// from the employee linked to the slip at that moment.
void TReciboSueldo::BeforeShowData() {
    TSystemObject::BeforeShowData();
    if (IEditFrameRules* frame = FrameRules(*this))
        frame->SetPageVisible(QStringLiteral("pgGanancias"), GananciasVisible());
}

// The cast gives null both when no employee is linked and when the linked object is of another
// class; either way the answer is false and the page is hidden.
bool TReciboSueldo::GananciasVisible() {
    auto* personal = dynamic_cast<TPersonal*>(GetPersonal()->GetLinkedObject());
    return personal && personal->GetAplicaGanancias()->GetAsBoolean();
}

// The accessors pass an enum position together with the property type; both must agree with the
// matching Add call in DeclareProperties.
TAutoIncrementalProperty* TReciboSueldo::GetNumero() const {
    return DeclaredProperty<TAutoIncrementalProperty>(*this, iNumero);
}
TLinkedObjectProperty* TReciboSueldo::GetLiquidacion() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iLiquidacion);
}
TLinkedObjectProperty* TReciboSueldo::GetPersonal() const {
    return DeclaredProperty<TLinkedObjectProperty>(*this, iPersonal);
}
TEmbededListProperty* TReciboSueldo::GetDetalle() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iDetalle);
}
TDoubleProperty* TReciboSueldo::GetHaberes() const { return DeclaredProperty<TDoubleProperty>(*this, iHaberes); }
TDoubleProperty* TReciboSueldo::GetDescuentos() const { return DeclaredProperty<TDoubleProperty>(*this, iDescuentos); }
TDoubleProperty* TReciboSueldo::GetAsignaciones() const {
    return DeclaredProperty<TDoubleProperty>(*this, iAsignaciones);
}
TDoubleProperty* TReciboSueldo::GetAPercibir() const { return DeclaredProperty<TDoubleProperty>(*this, iAPercibir); }
// Code 1 gives position 8 and code 16 gives 23. Other codes give null rather than a neighbour such
// as A_PERCIBIR at 7 or BASE1 at 24, so a caller with a computed code must check the result.
TDoubleProperty* TReciboSueldo::GetImporteF931(int code) const {
    if (code < 1 || code > 16) return nullptr;
    return DeclaredProperty<TDoubleProperty>(*this, iSueldo + code - 1);
}
// The sixteen named amounts are fixed codes into one run of properties, so they depend on the
// order of ImportesF931().
TDoubleProperty* TReciboSueldo::GetSueldo() const { return GetImporteF931(1); }
TDoubleProperty* TReciboSueldo::GetAdicionalRemunerativo() const { return GetImporteF931(2); }
TDoubleProperty* TReciboSueldo::GetAdicionalNoRemunerativo() const { return GetImporteF931(3); }
TDoubleProperty* TReciboSueldo::GetAdicionalZonaDesfavorable() const { return GetImporteF931(4); }
TDoubleProperty* TReciboSueldo::GetPremio() const { return GetImporteF931(5); }
TDoubleProperty* TReciboSueldo::GetAdicionalHorasExtras() const { return GetImporteF931(6); }
TDoubleProperty* TReciboSueldo::GetSAC() const { return GetImporteF931(7); }
TDoubleProperty* TReciboSueldo::GetVacaciones() const { return GetImporteF931(8); }
TDoubleProperty* TReciboSueldo::GetMaternidad() const { return GetImporteF931(9); }
TDoubleProperty* TReciboSueldo::GetNoRemunerativoArt() const { return GetImporteF931(10); }
TDoubleProperty* TReciboSueldo::GetAjusteAporteDecreto561() const { return GetImporteF931(11); }
TDoubleProperty* TReciboSueldo::GetIncrementoSalarialDecreto14() const { return GetImporteF931(12); }
TDoubleProperty* TReciboSueldo::GetAporteAdicionalObraSocial() const { return GetImporteF931(13); }
TDoubleProperty* TReciboSueldo::GetContribAdicionalObraSocial() const { return GetImporteF931(14); }
TDoubleProperty* TReciboSueldo::GetAporteAdicionalSegSocial() const { return GetImporteF931(15); }
TDoubleProperty* TReciboSueldo::GetContribTareaDifSegSocial() const { return GetImporteF931(16); }
// n = 1 gives 24 and n = 10 gives 33. BASE11 is declared at 34 and keeps its place in the
// sequence, but asking for 11 returns null.
TDoubleProperty* TReciboSueldo::GetBase(int n) const {
    if (n < 1 || n > 10) return nullptr;
    return DeclaredProperty<TDoubleProperty>(*this, iBase1 + n - 1);
}
TDoubleProperty* TReciboSueldo::GetContribuciones() const {
    return DeclaredProperty<TDoubleProperty>(*this, iContribuciones);
}
TDoubleProperty* TReciboSueldo::GetMaternidadAnses() const {
    return DeclaredProperty<TDoubleProperty>(*this, iMaternidadAnses);
}
TDoubleProperty* TReciboSueldo::GetBaseSac() const { return DeclaredProperty<TDoubleProperty>(*this, iBaseSac); }
TDoubleProperty* TReciboSueldo::GetBasePlusVacacional() const {
    return DeclaredProperty<TDoubleProperty>(*this, iBasePlusVacacional);
}

TDoubleProperty* TReciboSueldo::GetBaseGanancias() const {
    return DeclaredProperty<TDoubleProperty>(*this, iBaseGanancias);
}
TDoubleProperty* TReciboSueldo::GetNetoGanancias() const {
    return DeclaredProperty<TDoubleProperty>(*this, iNetoGanancias);
}
TDoubleProperty* TReciboSueldo::GetGanancias() const { return DeclaredProperty<TDoubleProperty>(*this, iGanancias); }
TEmbededListProperty* TReciboSueldo::GetDeducciones() const {
    return DeclaredProperty<TEmbededListProperty>(*this, iDeducciones);
}
// k counts from 0, unlike the F.931 codes and the bases: 0 gives HORAS_NORMALES at 44, 7 gives
// HORAS_TOTALES at 51, and anything else null.
TIntegerProperty* TReciboSueldo::GetHoras(int k) const {
    if (k < 0 || k >= 8) return nullptr;
    return DeclaredProperty<TIntegerProperty>(*this, iHorasNormales + k);
}
TIntegerProperty* TReciboSueldo::GetHorasNormales() const { return GetHoras(0); }
TIntegerProperty* TReciboSueldo::GetPreEntHoras() const { return GetHoras(1); }
TIntegerProperty* TReciboSueldo::GetPosSalHoras() const { return GetHoras(2); }
TIntegerProperty* TReciboSueldo::GetPosEntHoras() const { return GetHoras(3); }
TIntegerProperty* TReciboSueldo::GetPreSalHoras() const { return GetHoras(4); }
TIntegerProperty* TReciboSueldo::GetAusencias() const { return GetHoras(5); }
TIntegerProperty* TReciboSueldo::GetPresencias() const { return GetHoras(6); }
TIntegerProperty* TReciboSueldo::GetHorasTotales() const { return GetHoras(7); }

}  // namespace tarvelo
