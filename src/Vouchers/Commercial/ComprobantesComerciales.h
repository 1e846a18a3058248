#pragma once
// The commercial voucher classes, registered by name with the vouchers' own classes.
#include <QStringList>

#include "Vouchers/Comprobante.h"
#include "Vouchers/Commercial/BaseComercial.h"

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

// The document the designer's test print of Voucher prints: the first of the table its print
// reads (the sales documents' own table, so the credit and debit notes look in
// NOTA_DE_..._DE_VENTA rather than their data table; the others their data table) whose
// NUMERO is Numero (any when 0 or less) and whose TIPO is the voucher's letter when it has one.
TDocumentoComercial PrimerDocumentoDeComprobante(const TComprobante& Voucher, qint64 Numero);

}  // namespace tarvelo
