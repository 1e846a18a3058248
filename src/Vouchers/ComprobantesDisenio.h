#pragma once
// The table of stored voucher layouts, declared as a business class so that the schema
// check makes and upgrades it as every other table. No window lists it: the voucher
// model reads and writes its rows itself.
#include "Framework/Core/SystemObject.h"
#include "Vouchers/Comprobante.h"

namespace tarvelo {

class TComprobantesDisenio : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TComprobantesDisenio, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
};

// The vouchers' business classes and the voucher classes, registered once.
void RegisterComprobanteClasses();

// The voucher classes by name ("TReciboTarvelo"), for whoever makes a voucher from a
// name (the designer's entry points): filled at start, read afterwards, on the main thread.
void RegisterComprobanteClass(const QString& Name, TComprobanteClass Class);
// nullptr for a name never registered (compared exactly)
TComprobanteClass FindComprobanteClass(const QString& Name);
// The registered names in registration order.
QStringList ComprobanteClassNames();

}  // namespace tarvelo
