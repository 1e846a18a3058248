#pragma once
// Actions offered on an object of a class (generate, print, export, audit...).
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tarvelo {

class TSystemObject;

// Window kinds an action is offered in.
enum TActionMode : int { amBrowse = 1, amView = 2, amCreate = 4, amUpdate = 8 };

class TSystemObjectContextualAction {
public:
    TSystemObjectContextualAction() = default;
    virtual ~TSystemObjectContextualAction() = default;
    virtual int Execute(TSystemObject* object) {
        (void)object;
        return 0;
    }
    bool OfferedIn(int mode) const { return (Modes & mode) != 0; }

    QString Caption;
    QString ShortCaption;
    QString Image16;  // resource names of the action's pictures
    QString Image32;
    int Modes = amBrowse | amView;
    int Number = 0;
    // The permission task that guards it (0: none); the action refuses whoever lacks it.
    int Task = 0;
    // Needs a selected object; one that does not may run on an empty list.
    bool RequiresObject = true;
};

using TContextualActionFactory = std::function<std::unique_ptr<TSystemObjectContextualAction>()>;

struct TSystemObjectContextualActionItem {
    TContextualActionFactory actionClass;
    QString caption;
    int number = 0;
};

// Builds an action of the class the way the framework does: browse and view
// modes first, then the class's own settings, then the declared caption.
std::unique_ptr<TSystemObjectContextualAction> CreateActionWithCaption(const TContextualActionFactory& actionClass,
                                                                       const QString& caption);

class TSystemObjectContextualActions {
public:
    void Add(TContextualActionFactory actionClass, const QString& caption, int number);
    int Count() const { return static_cast<int>(items_.size()); }
    const TSystemObjectContextualActionItem* GetItem(int index) const;
    // Creates the missing action objects first; none when out of range.
    TSystemObjectContextualAction* GetAction(int index);

private:
    std::vector<TSystemObjectContextualActionItem> items_;
    std::vector<std::unique_ptr<TSystemObjectContextualAction>> actions_;
    bool firstPassDone_ = false;
};

template <class T>
TContextualActionFactory ActionClass() {
    return [] { return std::unique_ptr<TSystemObjectContextualAction>(new T()); };
}

}  // namespace tarvelo

namespace tarvelo {

// Action classes known by name. A class declares its actions by name in their order
// before their bodies exist; the unit that writes an action registers it under that
// name. A name with nothing behind it gives a stand-in offered in no window whose
// Execute answers 0, so entries and their order never change when the bodies land.
void RegisterActionClassByName(const QString& name, TContextualActionFactory factory);
bool IsActionClassRegistered(const QString& name);
// The factory looks the name up each time it makes an action, so registering later works.
TContextualActionFactory ActionClassByName(const QString& name);
// The stand-in's type, for tests that tell it from a real action.
class TMissingContextualAction : public TSystemObjectContextualAction {
public:
    explicit TMissingContextualAction(const QString& name) : ClassName(name) { Modes = 0; }
    int Execute(TSystemObject*) override { return 0; }
    QString ClassName;
};

}  // namespace tarvelo
