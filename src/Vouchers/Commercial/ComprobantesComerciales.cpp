#include "Vouchers/Commercial/ComprobantesComerciales.h"

#include "Vouchers/Commercial/Factura.h"
#include "Vouchers/Commercial/Valores.h"
#include "Vouchers/ComprobantesDisenio.h"

namespace tarvelo {

namespace {
struct TClaseComercial {
    const char* name;
    TComprobanteClass make;
};
const TClaseComercial kClasesComerciales[] = {
    {"TFacturaA", NewComprobante<TFacturaA>},
    {"TFacturaB", NewComprobante<TFacturaB>},
    {"TNotaCreditoA", NewComprobante<TNotaCreditoA>},
    {"TNotaCreditoB", NewComprobante<TNotaCreditoB>},
    {"TNotaDebitoA", NewComprobante<TNotaDebitoA>},
    {"TNotaDebitoB", NewComprobante<TNotaDebitoB>},
    {"TPresupuestoA", NewComprobante<TPresupuestoA>},
    {"TPresupuestoB", NewComprobante<TPresupuestoB>},
    {"TPedido", NewComprobante<TPedido>},
    {"TRemito", NewComprobante<TRemito>},
    {"TFacturaProforma", NewComprobante<TFacturaProforma>},
    {"TNotaCreditoX", NewComprobante<TNotaCreditoX>},
    {"TNotaDebitoX", NewComprobante<TNotaDebitoX>},
    {"TRecibo", NewComprobante<TRecibo>},
    {"TOrdenDePago", NewComprobante<TOrdenDePago>},
    {"TCertificadoRetencionIBBA", NewComprobante<TCertificadoRetencionIBBA>},
    {"TCertificadoRetencionGanancias", NewComprobante<TCertificadoRetencionGanancias>},
    {"TMovimientoDeFondos", NewComprobante<TMovimientoDeFondos>},
    {"TRemitoEnvioATaller", NewComprobante<TRemitoEnvioATaller>},
    {"TRemitoEnvioACliente", NewComprobante<TRemitoEnvioACliente>},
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

}  // namespace tarvelo
