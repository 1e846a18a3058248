#include "Vouchers/Designer/DesignerStacking.h"

#include <algorithm>

namespace tarvelo {

bool TDesignerStacking::Take(int handle) {
    const auto it = std::find(order_.begin(), order_.end(), handle);
    if (it == order_.end()) return false;
    order_.erase(it);
    return true;
}

void TDesignerStacking::SendToBack(int Handle) {
    if (Take(Handle)) order_.insert(order_.begin(), Handle);
}

void TDesignerStacking::BringToFront(int Handle) {
    if (Take(Handle)) order_.push_back(Handle);
}

void TDesignerStacking::Arrange(const TRoles& Roles) {
    // A band's columns lie in front of its frame so that a press on a column reaches it.
    for (const auto& band : Roles.bands) {
        for (int column : band.columns) SendToBack(column);
        SendToBack(band.frame);
    }
    for (const auto& item : Roles.freeItems) {
        if (item.box)
            SendToBack(item.handle);
        else
            BringToFront(item.handle);
    }
    for (int variable : Roles.variables) BringToFront(variable);
    SendToBack(Roles.page);
}

}  // namespace tarvelo
