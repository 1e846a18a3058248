#pragma once
// The commercial voucher classes, registered by name with the vouchers' own classes.
#include <QStringList>

namespace tarvelo {

// Registers the vouchers' classes (RegisterComprobanteClasses) and then every commercial
// voucher class under its class name; running it again changes nothing.
void RegisterComprobantesComerciales();
// The commercial classes' names in registration order.
QStringList ComprobantesComercialesNames();

}  // namespace tarvelo
