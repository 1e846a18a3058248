#pragma once
// The table of stored voucher layouts, declared as a business class so that the schema
// check makes and upgrades it as every other table. No window lists it: the voucher
// model reads and writes its rows itself.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TComprobantesDisenio : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TComprobantesDisenio, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
};

// The vouchers' business classes, registered once.
void RegisterComprobanteClasses();

}  // namespace tarvelo
