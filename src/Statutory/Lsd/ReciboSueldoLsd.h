#pragma once
// TReciboSueldoLSD: one employee's slip of an LSD run: identity, the agency's codes,
// situations, time worked, the concept lines and the amounts of the pay slip.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

// The class of the LSD run a slip belongs to, for the slip's link back to it. Defined with
// the run, whose unit includes this one, so that the slip's unit needs not include the run's.
const TSystemObjectClass& ClaseLiquidacionLSD();

class TReciboSueldoLSD : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TReciboSueldoLSD, TSystemObject)
public:
    // Declaration indexes: the order is the table's column order.
    enum : int {
        iLiquidacionLSD = 0,
        iPersonal,
        iCuil,
        iLegajo,
        iCbu,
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
        iConceptos,
        iBruto,
        iRemuneracion1,
        iRemuneracion2,
        iRemuneracion3,
        iRemuneracion4,
        iRemuneracion5,
        iRemuneracion6,
        iRemuneracion7,
        iRemuneracion8,
        iRemuneracion9,
        iRemuneracion10,
        iMniADetraer,
        iMaternidadAnses,
        iObraSocial,
        iAdherentes,
        iAporteAdicionalObraSocial,
        iContribAdicionalObraSocial,
        iAporteAdicionalSegSocial,
        iContribTareaDifSegSocial,
        iEstado,
        kPropertyCount
    };

    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* Basic(int index) const { return static_cast<TBasicProperty*>(PropertyByIndex(index)); }
    TLinkedObjectProperty* Link(int index) const { return static_cast<TLinkedObjectProperty*>(PropertyByIndex(index)); }
    // REMUNERACIONn, n from 1 to 10.
    TBasicProperty* Remuneracion(int n) const;

    TLinkedObjectProperty* GetLiquidacionLSD() const { return Link(iLiquidacionLSD); }
    TLinkedObjectProperty* GetPersonal() const { return Link(iPersonal); }
    TEmbededListProperty* GetConceptos() const {
        return static_cast<TEmbededListProperty*>(PropertyByIndex(iConceptos));
    }
};

}  // namespace tarvelo
