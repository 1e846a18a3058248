#pragma once
// The sales-document vouchers: invoices, credit and debit notes of letters A, B and X,
// quotations, the order, the delivery note and the pro-forma invoice. TFactura declares
// the catalogue the whole family shares; each class sets its constants and appends its
// own variables after it, guarded by one key so that a second declaration adds nothing.
// None of them loads its layout when made: the designer or the first print does.
#include "Vouchers/Comprobante.h"

namespace tarvelo {

// The data table of the family and of the invoices.
extern const QString kFacturaDeVenta;  // "FACTURA_DE_VENTA"
// The items band and its property choosing item lines (1) or lines by article.
extern const QString kBandaItems;          // "DETAIL_ITEMS"
extern const QString kBandaImpuestos;      // "DETAIL_IMPUESTOS"
extern const QString kBandaVencimientos;   // "DETAIL_VENCIMIENTOS"
extern const QString kPropiedadDetallada;  // "DETAILED"

class TFactura : public TComprobante {
public:
    explicit TFactura(quint8 DbIndex);
    void DefineItems() override;

protected:
    // Sets the class's constants and declares again, which appends its extension.
    void Constantes(const QString& Kind, const QString& Title, const QString& Letter, const QString& Table);
};

#define TARVELO_FACTURA_CLASS(Name)              \
    class Name : public TFactura {                \
    public:                                       \
        explicit Name(quint8 DbIndex);            \
        void DefineItems() override;              \
    };

TARVELO_FACTURA_CLASS(TFacturaA)
TARVELO_FACTURA_CLASS(TFacturaB)
TARVELO_FACTURA_CLASS(TNotaCreditoA)
TARVELO_FACTURA_CLASS(TNotaCreditoB)
TARVELO_FACTURA_CLASS(TNotaDebitoA)
TARVELO_FACTURA_CLASS(TNotaDebitoB)
TARVELO_FACTURA_CLASS(TPresupuestoA)
TARVELO_FACTURA_CLASS(TPresupuestoB)
TARVELO_FACTURA_CLASS(TPedido)
TARVELO_FACTURA_CLASS(TRemito)
TARVELO_FACTURA_CLASS(TFacturaProforma)
TARVELO_FACTURA_CLASS(TNotaCreditoX)
TARVELO_FACTURA_CLASS(TNotaDebitoX)

#undef TARVELO_FACTURA_CLASS

}  // namespace tarvelo
