#pragma once
// TReciboSueldoDetalleLSD: one concept line of an LSD slip, with the amount and the
// debit or credit mark the agency's file takes.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

// The class of the LSD slip a line belongs to, for the line's link back to it. Defined with
// the slip, whose unit includes this one, so that the line's unit needs not include the slip's.
const TSystemObjectClass& ClaseReciboSueldoLSD();

class TReciboSueldoDetalleLSD : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TReciboSueldoDetalleLSD, TSystemObject)
public:
    enum : int {
        iReciboLSD = 0,
        iConcepto,
        iCantidad,
        iUnidad,
        iHaberesRemunerativos,
        iHaberesNoRemunerativos,
        iRetenciones,
        iEstado,
        iImporte,
        iIndicadorTipo,
        kPropertyCount
    };

    void DeclareProperties(TSystemObject* owner) override;

    TBasicProperty* Basic(int index) const { return static_cast<TBasicProperty*>(PropertyByIndex(index)); }
    TLinkedObjectProperty* GetReciboLSD() const {
        return static_cast<TLinkedObjectProperty*>(PropertyByIndex(iReciboLSD));
    }
    TLinkedObjectProperty* GetConcepto() const {
        return static_cast<TLinkedObjectProperty*>(PropertyByIndex(iConcepto));
    }
};

}  // namespace tarvelo
