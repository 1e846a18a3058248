#pragma once
// The stacking order of the designer's controls, named by handles the canvas chooses:
// from the back the page, boxes, each band's frame behind its columns, then free texts
// and lines, and the variables in front.
#include <vector>

namespace tarvelo {

class TDesignerStacking {
public:
    struct TBand {
        int frame;
        std::vector<int> columns;
    };
    struct TFreeItem {
        int handle;
        bool box;
    };
    struct TRoles {
        int page;
        std::vector<TBand> bands;
        std::vector<TFreeItem> freeItems;  // in list order
        std::vector<int> variables;
    };

    // Order: back to front; handles it lacks are left out of the roles' moves.
    explicit TDesignerStacking(std::vector<int> Order) : order_(std::move(Order)) {}
    const std::vector<int>& Order() const { return order_; }

    void SendToBack(int Handle);
    void BringToFront(int Handle);
    void Arrange(const TRoles& Roles);

private:
    bool Take(int handle);
    std::vector<int> order_;
};

}  // namespace tarvelo
