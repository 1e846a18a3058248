#pragma once
// TReciboSueldoF931: one employee's line of an F.931 declaration: the codes of the
// employee and the company, the situations of the month, days and hours, and the
// amounts summed from the pay slips of the run's range.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

// The class of the F.931 run a slip belongs to, for the slip's link back to it. Defined with
// the run, whose unit includes this one, so that the slip's unit needs not include the run's.
const TSystemObjectClass& ClaseLiquidacionF931();

class TReciboSueldoF931 : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TReciboSueldoF931, TSystemObject)
public:
    // Declaration indexes: the order is the table's column order.
    enum : int {
        iLiquidacionF931 = 0,
        iPersonal,
        iCuil,
        iConyugue,
        iHijos,
        iTipoEmpleador,
        iZona,
        iCondicion,
        iActividad,
        iModalidad,
        iSiniestrado,
        iSeguroVida,
        iConvencionado,
        iSituacion1,
        iDia1,
        iSituacion2,
        iDia2,
        iSituacion3,
        iDia3,
        iDias,
        iHoras,
        iHorasExtras,
        iSueldo,
        iAdicionalRemunerativo,
        iAdicionalNoRemunerativo,
        iAdicionalZonaDesfavorable,
        iPremio,
        iAdicionalHorasExtras,
        iSac,
        iVacaciones,
        iMaternidad,
        iNoRemunerativoArt,
        iTotal,
        iRemuneracion1,
        iRemuneracion2,
        iRemuneracion3,
        iRemuneracion4,
        iRemuneracion5,
        iRemuneracion8,
        iRemuneracion9,
        iMniADetraer,
        iAjusteAporteDecreto561,
        iIncrementoSalarialDecreto14,
        iObraSocial,
        iAdherentes,
        iAporteAdicionalObraSocial,
        iContribAdicionalObraSocial,
        iAporteAdicionalSegSocial,
        iContribTareaDifSegSocial,
        iRemuneracion6,
        iRemuneracion7,
        iRemuneracion10,
        iRemuneracion11,
        iEstado,
        kPropertyCount
    };

    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* Basic(int index) const { return static_cast<TBasicProperty*>(PropertyByIndex(index)); }
    TLinkedObjectProperty* Link(int index) const { return static_cast<TLinkedObjectProperty*>(PropertyByIndex(index)); }
    // The property of REMUNERACIONn, n from 1 to 11.
    TBasicProperty* Remuneracion(int n) const;

    TLinkedObjectProperty* GetLiquidacionF931() const { return Link(iLiquidacionF931); }
    TLinkedObjectProperty* GetPersonal() const { return Link(iPersonal); }
    TBasicProperty* GetCUIL() const { return Basic(iCuil); }
};

}  // namespace tarvelo
