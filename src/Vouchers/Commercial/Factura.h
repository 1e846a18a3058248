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
    // The document `Uuid` read from the commercial database (BaseComercial.h) whole, then
    // written on a new document of the shared job, which is run; whether it answered 1.
    // A database that is not configured or fails, or a document that is not there or is
    // of another letter, is reported and prints nothing (false). A class whose print is
    // not of the family (Venta.Forma Ninguna) runs the base print alone.
    bool Print(const QString& Uuid) override;
    // The documents live in the commercial database: read there.
    bool ReadDocuments(const QString& Sql, const std::vector<TFbValue>& Params, const std::function<QString()>& Shown,
                       std::vector<TFbRow>& Rows) const override;

    // How a member of the family reads and shows its document.
    struct TVenta {
        enum TForma : quint8 { Ninguna, A, B, Proforma };
        TForma Forma = Ninguna;
        QString Documento;              // the document table D
        bool Remitos = false;           // the delivery-note numbers of the items (invoice A)
        bool Items = true;              // the items step
        bool ListaDePrecios = true;     // the header joins PRECIOS_LISTAS
        bool Descuento = true;          // the header reads F.DESCUENTO (else a null discount)
        bool PrecioRedondeado = true;   // B: the unit price rounded to four decimals first
        bool CierreDesdeTotal = false;  // B: the closing figures from the total, not the items
        bool IvaSinTotal = false;       // A: IVA_IMP_INSCRIPTO and IVA_PORC_INSCRIPTO in place of the totals
    };
    TVenta Venta;

    // The rule a sales document fills its band `BandKey` by: the items band's (also the
    // pro-forma's), else the tax and due-date bands'.
    static const TComprobanteBandRule& ReglaBanda(const QString& BandKey);

protected:
    // The free items of the layout on a new document, the job run as it stands.
    bool ImprimirItemsLibres();
    // Sets the class's constants and declares again, which appends its extension.
    void Constantes(const QString& Kind, const QString& Title, const QString& Letter, const QString& Table);

private:
    bool ImprimirVenta(const QString& Uuid);
    bool ImprimirProforma(const QString& Uuid);
};

#define TARVELO_FACTURA_CLASS(Name)    \
    class Name : public TFactura {     \
    public:                            \
        explicit Name(quint8 DbIndex); \
        void DefineItems() override;   \
    };

TARVELO_FACTURA_CLASS(TFacturaA)
TARVELO_FACTURA_CLASS(TFacturaB)
TARVELO_FACTURA_CLASS(TNotaCreditoA)
TARVELO_FACTURA_CLASS(TNotaCreditoB)
TARVELO_FACTURA_CLASS(TNotaDebitoA)
TARVELO_FACTURA_CLASS(TNotaDebitoB)
// The quotations and the order print the layout's free items only, reading no data and
// making no job setting: the job runs as the shared printer stands (the designer has
// loaded the layout). The delivery note prints through the base print, then runs the job.
// Each starts a new document and answers whether the job answered 1.
#define TARVELO_FACTURA_CLASS_PRINT(Name)         \
    class Name : public TFactura {                \
    public:                                       \
        explicit Name(quint8 DbIndex);            \
        void DefineItems() override;              \
        bool Print(const QString& Uuid) override; \
    };

TARVELO_FACTURA_CLASS_PRINT(TPresupuestoA)
TARVELO_FACTURA_CLASS_PRINT(TPresupuestoB)
TARVELO_FACTURA_CLASS_PRINT(TPedido)
TARVELO_FACTURA_CLASS_PRINT(TRemito)
TARVELO_FACTURA_CLASS(TFacturaProforma)
TARVELO_FACTURA_CLASS(TNotaCreditoX)
TARVELO_FACTURA_CLASS(TNotaDebitoX)

#undef TARVELO_FACTURA_CLASS
#undef TARVELO_FACTURA_CLASS_PRINT

}  // namespace tarvelo
