/*
 * Moves a variable to a cell and shows it, and replaces a stored width of zero.
 */
#include "Vouchers/Designer/DesignerPlacement.h"

#include "Vouchers/NumerosComprobante.h"

namespace tarvelo {

namespace {
void SetWhole(TComprobanteItem& item, const char* name, int value) {
    item.SetPropertyValue(QString::fromLatin1(name), TValue(qint64(value)));
}
}  // namespace

void TDesignerPlacement::PlaceVariable(TComprobanteItem& Item, QPoint Cell) {
    if (Item.Kind() == tiVariable) {
        SetWhole(Item, "X", Cell.x());
        SetWhole(Item, "Y", Cell.y());
    } else if (Item.Kind() == tiVariableMemo) {
        const int x2 = Item.IntProperty("X2");
        if (x2 != 0) {
            // The shift is taken before X1 and Y1 are overwritten, or it would come out 0 and the
            // far corner would stay behind: X1 5, X2 25 and a cell x of 8 give 3, so X2 becomes
            // 28.
            const int dx = Cell.x() - Item.IntProperty("X1"), dy = Cell.y() - Item.IntProperty("Y1");
            const int y2 = Item.IntProperty("Y2");
            SetWhole(Item, "X1", Cell.x());
            SetWhole(Item, "Y1", Cell.y());
            SetWhole(Item, "X2", x2 + dx);
            SetWhole(Item, "Y2", y2 + dy);
        }
    } else {
        return;
    }
    // A multi-line variable with X2 0 also gets here, unmoved.
    AnchoAlColocar(Item);
    Item.Visible = true;
}

void TDesignerPlacement::ApplyStoredDefaults(TComprobanteItem& Item) {
    if ((Item.Kind() == tiVariable || Item.Kind() == tiText) && Item.IntProperty("W") == 0) SetWhole(Item, "W", 7);
}

}  // namespace tarvelo
