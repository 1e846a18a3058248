#pragma once
// TReciboSueldoDetalleLSD: one concept line of an LSD slip, with the amount and the
// debit or credit mark the agency's file takes.
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemObject.h"
#include "Platform/Base/Money.h"

namespace tarvelo {

// What a line declares to the agency: the money of its concept's kind (HABERES of a
// remunerative concept, ASIGNACIONES of a non-remunerative one, DESCUENTOS of a deduction or
// the income tax) rounded to the cent, never the concept's rate or unit value; a deduction or
// the income tax is a debit ('D'), the rest a credit ('C'). The file turns the letter of an
// amount below zero.
struct TImporteLineaLSD {
    TMoney importe;
    QString indicador;
};
TImporteLineaLSD ImporteLineaLSD(const QString& tipo, TMoney haberes, TMoney asignaciones, TMoney retenciones);

// Which of a line's three amounts (HABERES_REMUNERATIVOS, HABERES_NO_REMUNERATIVOS,
// RETENCIONES) holds money its concept's kind does not post there; empty when none does.
// `mensaje` tells the operator where the money goes.
QString CampoLineaLSDErroneo(const QString& tipo, TMoney haberes, TMoney asignaciones, TMoney retenciones,
                             QString* mensaje = nullptr);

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
    // A line whose money is not where its concept's kind posts it is refused, naming the field.
    bool Validate() override;
    // Whatever saves it, once its concept or one of its three amounts changed, IMPORTE and
    // INDICADOR_TIPO follow the three amounts.
    void CustomSave(bool& handled, TSystemData* data) override;

    // The kind letter of the concept the line was made for, known to whoever made it (the
    // generation), so that its save needs not read it.
    void SetTipoConcepto(const QString& tipo);

    TBasicProperty* Basic(int index) const { return static_cast<TBasicProperty*>(PropertyByIndex(index)); }
    TLinkedObjectProperty* GetReciboLSD() const {
        return static_cast<TLinkedObjectProperty*>(PropertyByIndex(iReciboLSD));
    }
    TLinkedObjectProperty* GetConcepto() const {
        return static_cast<TLinkedObjectProperty*>(PropertyByIndex(iConcepto));
    }

private:
    // The kind of the line's concept: the one given for that concept, else the stored one
    // (read with `data` when given). Empty when the concept cannot be read.
    QString TipoConcepto(TSystemData* data);
    // The three amounts as their columns store them; false when one is no amount.
    bool Montos(TMoney& haberes, TMoney& asignaciones, TMoney& retenciones) const;

    QString tipoConcepto_, tipoDe_;  // the kind given, and the concept it was given for
};

}  // namespace tarvelo
