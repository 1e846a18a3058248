/*
 * Keeps a list of action factories and builds the actions themselves only when one is first asked
 * for. Entries and built actions live in two parallel vectors, so an index means the same in both.
 * A process-wide registry guarded by a mutex maps upper-cased names to factories, and a factory
 * obtained by name consults it at each call.
 */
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
        // Starts at the first entry not yet built, so actions handed out earlier stay valid. A
        // factory that returns null still takes a slot, which keeps later indexes aligned with
        // items_.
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

#include <QHash>
#include <QMutex>

namespace tarvelo {

namespace {
struct TActionRegistry {
    QMutex lock;
    QHash<QString, TContextualActionFactory> byName;  // names in upper case
};
TActionRegistry& ActionRegistry() {
    // Built on first use, so static initialisers in other units can register names in whatever
    // order they run.
    static TActionRegistry registry;
    return registry;
}
}  // namespace

void RegisterActionClassByName(const QString& name, TContextualActionFactory factory) {
    TActionRegistry& r = ActionRegistry();
    QMutexLocker guard(&r.lock);
    r.byName.insert(name.toUpper(), std::move(factory));
}

bool IsActionClassRegistered(const QString& name) {
    TActionRegistry& r = ActionRegistry();
    QMutexLocker guard(&r.lock);
    return r.byName.contains(name.toUpper());
}

TContextualActionFactory ActionClassByName(const QString& name) {
    return [name]() -> std::unique_ptr<TSystemObjectContextualAction> {
        TContextualActionFactory factory;
        {
            TActionRegistry& r = ActionRegistry();
            QMutexLocker guard(&r.lock);
            // The factory is copied and the lock released before it runs: the mutex is not
            // recursive, and a factory may itself use the registry.
            factory = r.byName.value(name.toUpper());
        }
        if (factory) return factory();
        return std::make_unique<TMissingContextualAction>(name);
    };
}

}  // namespace tarvelo
