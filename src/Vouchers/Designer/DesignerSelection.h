#pragma once
// The designer's selection: an ordered list of controls, each told when it is selected
// or not, the owner told after every change, and the rule of a press on a control with
// or without Ctrl.
#include <algorithm>
#include <functional>
#include <vector>

namespace tarvelo {

template <class T>
class TDesignerSelection {
public:
    using TMark = std::function<void(T*, bool)>;
    explicit TDesignerSelection(TMark Mark) : mark_(std::move(Mark)) {}

    // After the selection changed, whichever way (the inspector follows it).
    std::function<void()> OnChanged;

    const std::vector<T*>& Items() const { return items_; }
    int Count() const { return int(items_.size()); }
    bool Contains(const T* c) const { return std::find(items_.begin(), items_.end(), c) != items_.end(); }
    // The one control the inspector edits; nullptr with none or several.
    T* Single() const { return items_.size() == 1 ? items_.front() : nullptr; }

    void Add(T* c) {
        if (Contains(c)) return;
        items_.push_back(c);
        mark_(c, true);
        Changed();
    }
    void Remove(T* c) {
        const auto it = std::find(items_.begin(), items_.end(), c);
        if (it == items_.end()) return;
        items_.erase(it);
        mark_(c, false);
        Changed();
    }
    void Clear() {
        if (items_.empty()) return;
        for (T* c : items_) mark_(c, false);
        items_.clear();
        Changed();
    }
    void SelectOnly(T* c) {
        Clear();
        Add(c);
    }

    // A press with no tool active: Ctrl on a selected control takes it out and ends the
    // press (false); otherwise an unselected control joins (alone without Ctrl) and the
    // group is dragged (true).
    bool Press(T* c, bool Ctrl) {
        if (Contains(c)) {
            if (!Ctrl) return true;
            Remove(c);
            return false;
        }
        if (!Ctrl) Clear();
        Add(c);
        return true;
    }

private:
    void Changed() {
        if (OnChanged) OnChanged();
    }

    TMark mark_;
    std::vector<T*> items_;
};

}  // namespace tarvelo
