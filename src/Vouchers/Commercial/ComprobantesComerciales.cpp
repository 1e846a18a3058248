/*
 * Keeps one table that ties each commercial voucher class to its name, its receipt kind and the
 * function that makes it. Registration, the two lists and the lookup by kind all walk this table,
 * so the lists come out in the same order and position i in both means the same class.
 */
#include "Vouchers/Commercial/ComprobantesComerciales.h"

#include "Vouchers/Commercial/Factura.h"
#include "Vouchers/Commercial/Valores.h"
#include "Vouchers/ComprobantesDisenio.h"

namespace tarvelo {

namespace {
struct TClaseComercial {
    const char* name;
    const char* kind;  // the class's receipt kind
    TComprobanteClass make;
};
// A class needs a row here to be registered or found by kind. For the sales vouchers the kind
// repeats the one given to TARVELO_FACTURA_DEFINE in Factura.cpp, and the two must be spelled
// alike, PRESPUESTO_A included.
const TClaseComercial kClasesComerciales[] = {
    {"TFacturaA", "FACTURA_A", NewComprobante<TFacturaA>},
    {"TFacturaB", "FACTURA_B", NewComprobante<TFacturaB>},
    {"TNotaCreditoA", "NOTA_DE_CREDITO_A", NewComprobante<TNotaCreditoA>},
    {"TNotaCreditoB", "NOTA_DE_CREDITO_B", NewComprobante<TNotaCreditoB>},
    {"TNotaDebitoA", "NOTA_DE_DEBITO_A", NewComprobante<TNotaDebitoA>},
    {"TNotaDebitoB", "NOTA_DE_DEBITO_B", NewComprobante<TNotaDebitoB>},
    {"TPresupuestoA", "PRESPUESTO_A", NewComprobante<TPresupuestoA>},
    {"TPresupuestoB", "PRESPUESTO_B", NewComprobante<TPresupuestoB>},
    {"TPedido", "PEDIDO", NewComprobante<TPedido>},
    {"TRemito", "REMITO", NewComprobante<TRemito>},
    {"TFacturaProforma", "FACTURA_P", NewComprobante<TFacturaProforma>},
    {"TNotaCreditoX", "NOTA_DE_CREDITO_X", NewComprobante<TNotaCreditoX>},
    {"TNotaDebitoX", "NOTA_DE_DEBITO_X", NewComprobante<TNotaDebitoX>},
    {"TRecibo", "RECIBO", NewComprobante<TRecibo>},
    {"TOrdenDePago", "PAGO", NewComprobante<TOrdenDePago>},
    {"TCertificadoRetencionIBBA", "RETIBBA", NewComprobante<TCertificadoRetencionIBBA>},
    {"TCertificadoRetencionGanancias", "RETGAN", NewComprobante<TCertificadoRetencionGanancias>},
    {"TMovimientoDeFondos", "FONDOS", NewComprobante<TMovimientoDeFondos>},
    {"TRemitoEnvioATaller", "ENVATALLER", NewComprobante<TRemitoEnvioATaller>},
    {"TRemitoEnvioACliente", "ENVACLIENTE", NewComprobante<TRemitoEnvioACliente>},
};
}  // namespace

void RegisterComprobantesComerciales() {
    RegisterComprobanteClasses();
    for (const TClaseComercial& c : kClasesComerciales) RegisterComprobanteClass(QString::fromLatin1(c.name), c.make);
}

QStringList ComprobantesComercialesNames() {
    QStringList names;
    for (const TClaseComercial& c : kClasesComerciales) names << QString::fromLatin1(c.name);
    return names;
}

// The comparison is exact and case-sensitive: "REMITO" finds TRemito, while "remito" gives
// nullptr, which callers must test before making a voucher.
TComprobanteClass FindComprobanteComercialKind(const QString& Kind) {
    for (const TClaseComercial& c : kClasesComerciales)
        if (Kind == QLatin1String(c.kind)) return c.make;
    return nullptr;
}

QStringList ComprobantesComercialesKinds() {
    QStringList kinds;
    for (const TClaseComercial& c : kClasesComerciales) kinds << QString::fromLatin1(c.kind);
    return kinds;
}

}  // namespace tarvelo
