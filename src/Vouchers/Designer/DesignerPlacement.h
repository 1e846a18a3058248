#pragma once
// Placing a voucher's variable at a clicked cell, and the defaults a stored item takes
// when the designer first shows it.
#include <QPoint>

#include "Vouchers/ComprobanteItem.h"

namespace tarvelo {

class TDesignerPlacement {
public:
    // A one-line variable moves to Cell; a multi-line one moves there keeping its size,
    // unless its X2 is 0 (then it stays where it is). The item becomes visible; a number
    // grows to hold its widest value (AnchoAlColocar).
    static void PlaceVariable(TComprobanteItem& Item, QPoint Cell);
    // A one-line variable or text stored with W 0 is shown, and stored again, 7 wide.
    static void ApplyStoredDefaults(TComprobanteItem& Item);
};

}  // namespace tarvelo
