#include "Framework/Core/ContextualActions.h"

namespace tarvelo {

std::unique_ptr<TSystemObjectContextualAction> CreateActionWithCaption(const TContextualActionFactory& actionClass,
                                                                       const QString& caption) {
    auto action = actionClass();
    if (!action) return nullptr;
    if (!caption.isEmpty()) {
        action->Caption = caption;
        action->ShortCaption = caption;
    }
    return action;
}

void TSystemObjectContextualActions::Add(TContextualActionFactory actionClass, const QString& caption, int number) {
    items_.push_back({std::move(actionClass), caption, number});
}

const TSystemObjectContextualActionItem* TSystemObjectContextualActions::GetItem(int index) const {
    return index >= 0 && index < Count() ? &items_[index] : nullptr;
}

TSystemObjectContextualAction* TSystemObjectContextualActions::GetAction(int index) {
    if (!firstPassDone_ || actions_.size() < items_.size()) {
        for (size_t i = actions_.size(); i < items_.size(); ++i) {
            auto action = CreateActionWithCaption(items_[i].actionClass, items_[i].caption);
            if (action) action->Number = items_[i].number;
            actions_.push_back(std::move(action));
        }
        firstPassDone_ = true;
    }
    return index >= 0 && index < static_cast<int>(actions_.size()) ? actions_[index].get() : nullptr;
}

}  // namespace tarvelo
