#pragma once
// TReciboSueldo: what one employee earns, has deducted and receives in one payroll run:
// its concept lines, its income-tax deduction lines, totals, the sixteen F.931 amounts,
// the calculation bases, income tax and the period's attendance hours.
#include <QStringList>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SystemObject.h"
#include "Payroll/Model/ImportesF931.h"

namespace tarvelo {

// The eleven base columns of slips and their lines, "BASE1" to "BASE11".
const QStringList& BasesF931();

// The class of the payroll run a slip belongs to, for the slip's link back to it. Defined with
// the run, whose unit includes this one, so that the slip's unit needs not include the run's.
const TSystemObjectClass& ClaseLiquidacion();

class TReciboSueldo : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TReciboSueldo, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void DeclareFilters() override;
    void BeforeShowData() override;

    // The page "Ganancias" shows only when the slip's employee applies income tax.
    bool GananciasVisible();

    TAutoIncrementalProperty* GetNumero() const;
    TLinkedObjectProperty* GetLiquidacion() const;
    TLinkedObjectProperty* GetPersonal() const;
    TEmbededListProperty* GetDetalle() const;
    TDoubleProperty* GetHaberes() const;
    TDoubleProperty* GetDescuentos() const;
    TDoubleProperty* GetAsignaciones() const;
    TDoubleProperty* GetAPercibir() const;
    TDoubleProperty* GetSueldo() const;
    TDoubleProperty* GetAdicionalRemunerativo() const;
    TDoubleProperty* GetAdicionalNoRemunerativo() const;
    TDoubleProperty* GetAdicionalZonaDesfavorable() const;
    TDoubleProperty* GetPremio() const;
    TDoubleProperty* GetAdicionalHorasExtras() const;
    TDoubleProperty* GetSAC() const;
    TDoubleProperty* GetVacaciones() const;
    TDoubleProperty* GetMaternidad() const;
    TDoubleProperty* GetNoRemunerativoArt() const;
    TDoubleProperty* GetAjusteAporteDecreto561() const;
    TDoubleProperty* GetIncrementoSalarialDecreto14() const;
    TDoubleProperty* GetAporteAdicionalObraSocial() const;
    TDoubleProperty* GetContribAdicionalObraSocial() const;
    TDoubleProperty* GetAporteAdicionalSegSocial() const;
    TDoubleProperty* GetContribTareaDifSegSocial() const;
    // The F.931 amount of code k, 1 to 16.
    TDoubleProperty* GetImporteF931(int code) const;
    // Bases 1 to 10 (BASE11 has no accessor).
    TDoubleProperty* GetBase(int n) const;
    TDoubleProperty* GetBase1() const { return GetBase(1); }
    TDoubleProperty* GetBase2() const { return GetBase(2); }
    TDoubleProperty* GetBase3() const { return GetBase(3); }
    TDoubleProperty* GetBase4() const { return GetBase(4); }
    TDoubleProperty* GetBase5() const { return GetBase(5); }
    TDoubleProperty* GetBase6() const { return GetBase(6); }
    TDoubleProperty* GetBase7() const { return GetBase(7); }
    TDoubleProperty* GetBase8() const { return GetBase(8); }
    TDoubleProperty* GetBase9() const { return GetBase(9); }
    TDoubleProperty* GetBase10() const { return GetBase(10); }
    TDoubleProperty* GetContribuciones() const;
    TDoubleProperty* GetMaternidadAnses() const;
    TDoubleProperty* GetBaseSac() const;
    TDoubleProperty* GetBasePlusVacacional() const;
    TDoubleProperty* GetBaseGanancias() const;
    TDoubleProperty* GetNetoGanancias() const;
    TDoubleProperty* GetGanancias() const;
    TEmbededListProperty* GetDeducciones() const;
    // The attendance hours in the order of HorasAsistencia() (0..7).
    TIntegerProperty* GetHoras(int k) const;
    TIntegerProperty* GetHorasNormales() const;
    TIntegerProperty* GetPreEntHoras() const;
    TIntegerProperty* GetPosSalHoras() const;
    TIntegerProperty* GetPosEntHoras() const;
    TIntegerProperty* GetPreSalHoras() const;
    TIntegerProperty* GetHorasTotales() const;
    TIntegerProperty* GetAusencias() const;
    TIntegerProperty* GetPresencias() const;
};

}  // namespace tarvelo
