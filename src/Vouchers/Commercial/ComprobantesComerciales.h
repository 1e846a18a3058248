#pragma once
// The commercial voucher classes, registered by name with the vouchers' own classes.
#include <QStringList>

#include "Vouchers/Comprobante.h"

namespace tarvelo {

// Registers the vouchers' classes (RegisterComprobanteClasses) and then every commercial
// voucher class under its class name; running it again changes nothing.
void RegisterComprobantesComerciales();
// The commercial classes' names in registration order.
QStringList ComprobantesComercialesNames();
// Their receipt kinds ("FACTURA_A" ... "ENVACLIENTE") in the same order.
QStringList ComprobantesComercialesKinds();
// The class of the commercial voucher whose receipt kind is Kind; nullptr when none.
TComprobanteClass FindComprobanteComercialKind(const QString& Kind);

}  // namespace tarvelo
