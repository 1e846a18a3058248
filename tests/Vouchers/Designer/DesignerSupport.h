#pragma once
// What the designer's rule tests share: setting a whole-number property and a voucher
// that declares nothing of its own.
#include "Vouchers/Comprobante.h"

namespace tarvelo::test {

inline void SetWhole(TComprobanteItem& item, const char* name, int value) {
    item.SetPropertyValue(QString::fromLatin1(name), TValue(qint64(value)));
}

class TEmptyVoucher : public TComprobante {
public:
    TEmptyVoucher() : TComprobante(1) {}
};

}  // namespace tarvelo::test
