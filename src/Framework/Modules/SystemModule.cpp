/*
 * Creates modules by class name when something needs them, counts the references held on them, and
 * turns their menu and toolbar entries into calls. A registered factory and a registered item meet
 * in AcquireModule, which builds the instance; the last release deletes it. The item outlives the
 * instance and keeps the action list, so an index handed out at registration still works on a
 * later instance. ExecuteAction takes that index, reads the stored key and either applies a verb
 * to a class or calls a published method. A factory has to be registered before the acquire that
 * should create its module.
 */
#include "Framework/Modules/SystemModule.h"

#include <QMap>
#include <stdexcept>

#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/NumberText.h"

namespace tarvelo {

namespace {
// Neither pointer is owned here and both are null until set. The uses below test for null first:
// without an actions manager entries are still recorded on the item, and without a windows object
// nothing opens.
IActionsManager* g_actions = nullptr;
IModuleWindows* g_windows = nullptr;

// The function-local static is built on the first call, so a registration made from another file's
// static initialiser finds the map ready whatever the initialisation order.
QMap<QString, TModuleFactory>& ModuleClasses() {
    static QMap<QString, TModuleFactory> registry;
    return registry;
}

// Thrown and caught inside ExecuteAction: its text goes to the debug log and does not reach the
// caller.
class TActionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
}  // namespace

IActionsManager* ActionsManager() { return g_actions; }
void SetActionsManager(IActionsManager* manager) { g_actions = manager; }
IModuleWindows* ModuleWindows() { return g_windows; }
void SetModuleWindows(IModuleWindows* windows) { g_windows = windows; }

// QMap tells upper from lower case, so the name is lowered here just as RegisterModule lowers the
// item's; the lookup in AcquireModule needs both. A second registration under the same name
// replaces the first factory.
void RegisterModuleClass(const QString& className, TModuleFactory factory) {
    ModuleClasses().insert(className.toLower(), std::move(factory));
}

// ======================================================================= action strings

bool SplitActionString(const QString& action, QString& verb, QString& argument) {
    // On a false return verb and argument keep whatever they held, so callers must test the result
    // before reading them.
    if (!action.startsWith(QChar('@'))) return false;
    // Only the first colon splits, which lets the argument carry colons of its own. In
    // "@UpdateObject:05:AB123:TItem" it is at position 13, so the verb is the 12 characters from
    // position 1 and the argument is "05:AB123:TItem".
    const int colon = action.indexOf(QChar(':'));
    if (colon < 0) {
        verb = action.mid(1);
        argument.clear();
    } else {
        verb = action.mid(1, colon - 1);
        argument = action.mid(colon + 1);
    }
    return true;
}

bool SplitKeyArgument(const QString& argument, QString& key, QString& className) {
    qint64 n = 0;
    // The length prefix says where the key ends, so a key may itself contain colons.
    // "05:AB123:TItem" gives n = 5, the key from position 3 and the class name from 3 + 5 + 1 = 9.
    // Separators are skipped by position, not compared. "05:AB" has 5 characters, fewer than 3 +
    // 5, and is refused with both outputs untouched.
    if (!ReadWrittenInteger(argument.left(2), n) || n < 0 || argument.size() < 3 + n) return false;
    key = argument.mid(3, n);
    className = argument.mid(3 + n + 1);
    return true;
}

// Inverse of SplitKeyArgument: key AB123 with class TItem becomes "05:AB123:TItem". The reader
// takes exactly two digits, so the form has room for keys of up to 99 characters.
QString KeyActionArgument(const QString& key, const QString& className) {
    return QString::number(key.size()).rightJustified(2, QChar('0')) + QChar(':') + key + QChar(':') + className;
}

QString NotAvailableText(const QString& caption) {
    return QStringLiteral("La opción \"") + caption + QStringLiteral("\" todavía no está disponible en esta versión.");
}

void ShowNotAvailable(const QString& caption) { InfoMessage(NotAvailableText(caption)); }

// ======================================================================= TSystemModule

TSystemModule::TSystemModule(TSystemModuleItem* item) : item_(item) {}

TSystemModule::~TSystemModule() { Description.clear(); }

// Gives the registered name in lower case, not the C++ type's spelling, and an empty string
// without an item. ReleaseModuleByInstance relies on it to find the item again.
QString TSystemModule::ClassName() const { return item_ ? item_->className : QString(); }

// The list belongs to the instance, while action indexes belong to the item. A later instance must
// therefore publish its methods again before an action can call them. Duplicate names are kept,
// and the first one published wins.
void TSystemModule::PublishMethod(const QString& name, std::function<void()> method) {
    published_.emplace_back(name, std::move(method));
}

bool TSystemModule::HasPublishedMethod(const QString& name) const {
    for (const auto& [n, m] : published_)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Returns the position in the item's action list, which ExecuteAction later receives, or -1
// without an item. Entries are only appended, so positions already given out stay valid when a new
// instance registers its actions again.
int TSystemModule::AddMenuAction(const QString& path, const QString& caption, const QString& key, int imageIndex,
                                 int shortcut, int tag) {
    if (!item_) return -1;
    int index = -1;
    for (size_t i = 0; i < item_->actions.size(); ++i) {
        // Key and tag together identify an action: the same key with tags 0 and 1 takes two
        // positions. On a match the stored caption stays as first registered, and that is the one
        // ExecuteAction uses.
        if (item_->actions[i].key == key && item_->actions[i].tag == tag) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        item_->actions.push_back({key, caption, tag});
        index = static_cast<int>(item_->actions.size()) - 1;
    }
    // The manager is told even when the position was reused, so one action can appear under
    // several paths.
    if (g_actions) g_actions->AddAction(caption, path, this, imageIndex, index, shortcut);
    return index;
}

int TSystemModule::AddToolbarAction(const QString& toolbarName, const QString& caption, const QString& hint,
                                    const QString& key, int imageIndex) {
    if (!item_) return -1;
    int index = -1;
    for (size_t i = 0; i < item_->actions.size(); ++i) {
        // A toolbar button has no tag of its own, so the key alone decides. A button whose key
        // matches a menu action stored with tag 3 shares that position and runs with tag 3; a new
        // one is stored with tag 0.
        if (item_->actions[i].key == key) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0) {
        item_->actions.push_back({key, caption, 0});
        index = static_cast<int>(item_->actions.size()) - 1;
    }
    if (g_actions) g_actions->AddToolbarItem(caption, hint, key, index, this, imageIndex, toolbarName);
    return index;
}

// The wrappers from here on write the keys that ExecuteAction takes apart, so a verb's spelling
// must change in both places. ViewObject and ShowObjectReport have no wrapper; an entry for them
// needs its key passed to AddMenuAction or AddToolbarAction.
int TSystemModule::AddMenuBrowse(const QString& path, const QString& caption, const TSystemObjectClass& cls,
                                 int imageIndex, int tag) {
    return AddMenuAction(path, caption, QStringLiteral("@BrowseClass:") + cls.name, imageIndex, 0, tag);
}

int TSystemModule::AddToolbarBrowse(const QString& toolbarName, const QString& caption, const QString& hint,
                                    const TSystemObjectClass& cls, int imageIndex) {
    return AddToolbarAction(toolbarName, caption, hint, QStringLiteral("@BrowseClass:") + cls.name, imageIndex);
}

int TSystemModule::AddMenuCreate(const QString& path, const QString& caption, const TSystemObjectClass& cls,
                                 int imageIndex) {
    return AddMenuAction(path, caption, QStringLiteral("@CreateObject:") + cls.name, imageIndex, 0, 0);
}

int TSystemModule::AddMenuCreateNoSecurity(const QString& path, const QString& caption, const TSystemObjectClass& cls,
                                           int imageIndex) {
    return AddMenuAction(path, caption, QStringLiteral("@CreateObjectNoSecurity:") + cls.name, imageIndex, 0, 0);
}

int TSystemModule::AddToolbarCreate(const QString& toolbarName, const QString& caption, const QString& hint,
                                    const TSystemObjectClass& cls, int imageIndex) {
    return AddToolbarAction(toolbarName, caption, hint, QStringLiteral("@CreateObject:") + cls.name, imageIndex);
}

int TSystemModule::AddMenuRunProcess(const QString& path, const QString& caption, const TSystemObjectClass& cls,
                                     int imageIndex) {
    return AddMenuAction(path, caption, QStringLiteral("@RunProcessObject:") + cls.name, imageIndex, 0, 0);
}

// The object's key becomes part of the action string: key AB123 and class TItem are stored as
// "@UpdateObject:05:AB123:TItem".
int TSystemModule::AddMenuUpdate(const QString& path, const QString& caption, const QString& key,
                                 const TSystemObjectClass& cls, int imageIndex) {
    return AddMenuAction(path, caption, QStringLiteral("@UpdateObject:") + KeyActionArgument(key, cls.name), imageIndex,
                         0, 0);
}

// The bare method name is the action key, so it must not start with "@", which would make it a
// verb. The name is not checked here; one that was never published shows up only in the log when
// the entry is used.
int TSystemModule::AddMenuMethod(const QString& path, const QString& caption, const QString& method, int imageIndex,
                                 int shortcut) {
    return AddMenuAction(path, caption, method, imageIndex, shortcut, 0);
}

int TSystemModule::AddToolbarMethod(const QString& toolbarName, const QString& caption, const QString& hint,
                                    const QString& method, int imageIndex) {
    return AddToolbarAction(toolbarName, caption, hint, method, imageIndex);
}

void TSystemModule::ExecuteAction(int index, int imageIndex) {
    Shell().PostSystemMessage(WM_SYSTEM_ENABLE_MENU, 0, 0);
    // The posted message would otherwise wait until the action had finished; handling it now gets
    // the menu disabled before any work starts.
    ProcessPendingMessages();
    BeginBusy();
    try {
        if (!item_ || index < 0 || index >= static_cast<int>(item_->actions.size()))
            throw TActionError("Acción inexistente.");
        // A copy, because the action may register further entries, and growth of the vector would
        // leave a reference dangling.
        const TSystemModuleAction action = item_->actions[index];
        actionCaption_ = action.caption;
        QString verb, argument;
        if (SplitActionString(action.key, verb, argument)) {
            // Verbs compare exactly; class names without regard to case.
            if (verb == QLatin1String("UpdateObject") || verb == QLatin1String("ViewObject")) {
                QString key, className;
                // A malformed argument ends the action here without a message; only a well-formed
                // one with an unknown class gets the notice.
                if (SplitKeyArgument(argument, key, className)) {
                    if (const TSystemObjectClass* cls = FindSystemObjectClass(className)) {
                        if (verb == QLatin1String("UpdateObject"))
                            UpdateObject(*cls, key, imageIndex, false, action.tag);
                        else
                            ViewObject(*cls, key, imageIndex, false, action.tag);
                    } else {
                        ShowNotAvailable(action.caption);
                    }
                }
            } else {
                const TSystemObjectClass* cls = FindSystemObjectClass(argument);
                static const QStringList kClassVerbs = {QStringLiteral("BrowseClass"), QStringLiteral("CreateObject"),
                                                        QStringLiteral("CreateObjectNoSecurity"),
                                                        QStringLiteral("RunProcessObject"),
                                                        QStringLiteral("ShowObjectReport")};
                // An entry whose class this program does not carry yet says so.
                if (!cls && kClassVerbs.contains(verb)) ShowNotAvailable(action.caption);
                // A verb outside this chain does nothing, whether or not its class was found.
                if (cls) {
                    if (verb == QLatin1String("BrowseClass"))
                        BrowseClass(*cls, imageIndex, action.caption, action.tag, 0, false);
                    else if (verb == QLatin1String("CreateObject"))
                        CreateObject(*cls, imageIndex, QString(), false, {}, action.tag);
                    else if (verb == QLatin1String("CreateObjectNoSecurity"))
                        CreateObjectNoSecurity(*cls, imageIndex, QString(), false, {}, action.tag);
                    else if (verb == QLatin1String("RunProcessObject"))
                        RunProcessObject(*cls, imageIndex, action.tag);
                    else if (verb == QLatin1String("ShowObjectReport"))
                        ShowObjectReport(*cls, imageIndex, action.tag);
                }
            }
        } else {
            // Without a leading "@" the key names a published method, matched without regard to
            // case.
            const QString name = action.key.left(255);
            std::function<void()> method;
            for (const auto& [n, m] : published_) {
                if (n.compare(name, Qt::CaseInsensitive) == 0) {
                    // Copied out of the list so that the call survives the method publishing
                    // others, which could move the stored functions.
                    method = m;
                    break;
                }
            }
            if (!method) throw TActionError("El módulo no publica el método " + name.toStdString());
            // Set only around the call, so that the running method can read through PendingMethod
            // the name it was called by. The handlers below clear it when the method throws.
            pendingMethod_ = name;
            method();
            pendingMethod_.clear();
        }
    } catch (const std::exception& e) {
        // The operator is not told, but the failure leaves a trace.
        pendingMethod_.clear();
        DebugLog(QStringLiteral("Error en acción del módulo ") + ClassName() + QStringLiteral(": ") +
                     QString::fromStdString(e.what()),
                 true);
    } catch (...) {
        pendingMethod_.clear();
        DebugLog(QStringLiteral("Error en acción del módulo ") + ClassName(), true);
    }
    // Reached after success and after a caught exception alike, so the busy state and the menu do
    // not stay blocked by a failed action.
    actionCaption_.clear();
    EndBusy();
    Shell().PostSystemMessage(WM_SYSTEM_ENABLE_MENU, 1, 0);
    ProcessPendingMessages();
}

void TSystemModule::BrowseClass(const TSystemObjectClass& cls, int imageIndex, const QString& caption, int tag,
                                int parameter, bool reload) {
    if (g_windows) g_windows->BrowseClass(this, cls, imageIndex, caption, tag, parameter, reload);
}

// Null is not always a failure: it also comes back when the class handles the request itself or
// when the window hands no object back.
TSystemObject* TSystemModule::CreateObject(const TSystemObjectClass& cls, int imageIndex, const QString& sourceKey,
                                           bool modal, std::function<void(TSystemObject*)> callback, int tag) {
    // This first object is made only to ask the class about its image, its own creation handler
    // and its frame; it is dropped before the window opens.
    auto templateObject = SystemObjectFactory().CreateObject(cls);
    if (templateObject->CreateItemImageIndex != -1 && g_actions)
        imageIndex = g_actions->GetImageIndex(this, templateObject->CreateItemImageIndex);
    // A class with its own handler replaces the standard window entirely, so the frame check and
    // sourceKey are skipped. The module is acquired first, and that reference is still held when
    // this method returns.
    if (templateObject->OnCreateRequest) {
        SystemModuleManager().AcquireModule(item_);
        templateObject->OnCreateRequest(templateObject.get());
        return nullptr;
    }
    if (!templateObject->GetFrame()) {
        ErrorMessage(QStringLiteral("No se puede agregar."));
        return nullptr;
    }
    templateObject.reset();
    if (modal) SystemModuleManager().AcquireModule(item_);
    TSystemObjectPtr source;
    // The object to copy from is loaded only when a key was given. This method holds it just until
    // the window call returns.
    if (!sourceKey.isEmpty()) source = SystemObjectFactory().CreateObject(cls, nullptr, sourceKey);
    return g_windows ? g_windows->CreateObject(this, cls, imageIndex, source.get(), modal, std::move(callback), tag)
                     : nullptr;
}

void TSystemModule::UpdateObject(const TSystemObjectClass& cls, const QString& key, int imageIndex, bool modal,
                                 int tag) {
    // Asked first, so that an item already open is brought forward without loading the object or
    // running the edit check again.
    if (g_windows && g_windows->ActivateUpdate(cls, key)) return;
    auto object = SystemObjectFactory().CreateObject(cls, nullptr, key);
    if (object->GetFrame()) {
        // The object decides through both flags: deny stops the edit, and silent drops the
        // message, for instance when the object has already explained itself.
        bool deny = false, silent = false;
        object->CanEditObject(deny, silent);
        if (deny) {
            if (!silent) InfoMessage(QStringLiteral("Este item no se puede modificar."));
            return;
        }
        // The loaded object served only for the checks; the window receives class and key instead.
        object.reset();
        if (g_windows) g_windows->OpenUpdate(this, cls, key, imageIndex, modal, tag);
    } else {
        ErrorMessage(QStringLiteral("Esta clase no se puede modificar."));
    }
}

void TSystemModule::ViewObject(const TSystemObjectClass& cls, const QString& key, int imageIndex, bool modal, int tag) {
    if (g_windows && g_windows->ActivateView(cls, key)) return;
    auto object = SystemObjectFactory().CreateObject(cls, nullptr, key);
    bool allow = true;
    // Runs before the frame test, so the hook is called even for a class that turns out to have
    // nothing to show. For such a class the missing frame is reported, whatever allow says.
    object->BeforeView(allow);
    if (!object->GetFrame()) {
        ErrorMessage(QStringLiteral("Esta clase no se puede visualizar."));
        return;
    }
    if (!allow) {
        InfoMessage(QStringLiteral("Este item no se puede ver."));
        return;
    }
    object.reset();
    if (g_windows) g_windows->OpenView(this, cls, key, imageIndex, modal, tag);
}

// Also false when the factory yields no object for the key.
bool TSystemModule::DeleteObject(const TSystemObjectClass& cls, const QString& key) {
    auto object = SystemObjectFactory().CreateObject(cls, nullptr, key);
    return object && object->DeleteObject(nullptr);
}

void TSystemModule::RunProcessObject(const TSystemObjectClass& cls, int imageIndex, int tag) {
    if (g_windows) g_windows->RunProcessObject(this, cls, imageIndex, tag);
}

void TSystemModule::ShowObjectReport(const TSystemObjectClass& cls, int imageIndex, int tag) {
    if (g_windows) g_windows->ShowObjectReport(this, cls, imageIndex, tag);
}

// The release may delete the module, so it is posted rather than done at once; code of the module
// still on the call stack can finish first.
void TSystemModule::PostRelease(TSystemModule* module) {
    Shell().PostObjectMessage(WM_SYSTEM_RELEASE_MODULE, 0, module);
}

// ======================================================================= manager

TSystemModuleManager& SystemModuleManager() {
    // Destroyed at normal program exit, when its destructor deletes the instances that are still
    // loaded.
    static TSystemModuleManager manager;
    return manager;
}

TSystemModuleManager::~TSystemModuleManager() { Clear(); }

// Ignores reference counts, so no module pointer may be in use any more. Items hold their instance
// as a raw pointer, which is why the instances are deleted before the list is emptied.
void TSystemModuleManager::Clear() {
    for (auto& item : items_) {
        try {
            if (item->instance) {
                delete item->instance;
                item->instance = nullptr;
            }
        } catch (...) {
        }
    }
    items_.clear();
    packages_.clear();
}

void TSystemModuleManager::RegisterModule(const QString& packageName, const QString& className) {
    // The first registration of a class wins, whatever its case; a repeat does not move it to
    // another package.
    if (FindModule(className)) return;
    auto item = std::make_unique<TSystemModuleItem>();
    TSystemModuleBPL* package = nullptr;
    for (auto& p : packages_) {
        if (p->packageName.compare(packageName, Qt::CaseInsensitive) == 0) {
            package = p.get();
            break;
        }
    }
    if (!package) {
        // Packages and items are allocated one by one, so the raw pointers that items and modules
        // keep to them stay valid when the vectors grow.
        packages_.push_back(std::make_unique<TSystemModuleBPL>());
        package = packages_.back().get();
        package->packageName = packageName;
    }
    item->package = package;
    item->className = className.toLower();
    items_.push_back(std::move(item));
}

TSystemModuleItem* TSystemModuleManager::FindModule(const QString& className) const {
    const QString lower = className.toLower();
    for (const auto& item : items_)
        if (item->className == lower) return item.get();
    return nullptr;
}

TSystemModuleItem* TSystemModuleManager::ModuleAt(int index) const {
    return index >= 0 && index < ModuleCount() ? items_[index].get() : nullptr;
}

// Each call adds one reference to the item and one to its package, and needs a matching
// ReleaseModule. Only a call that finds the item not loaded creates the instance.
void TSystemModuleManager::AcquireModule(TSystemModuleItem* item) {
    if (!item) return;
    ++item->referenceCount;
    if (item->package) {
        ++item->package->referenceCount;
        item->package->loaded = true;
    }
    if (!item->loaded) {
        const TModuleFactory factory = ModuleClasses().value(item->className);
        // The references stay counted here although nothing was created, and ReleaseModule takes
        // them back. As loaded remains false, the next acquire tries again.
        if (!factory) return;  // a module nobody declared: nothing to create
        item->instance = factory(item);
        item->loaded = true;
    }
}

void TSystemModuleManager::ReleaseModule(TSystemModuleItem* item) {
    if (!item) return;
    if (item->loaded) {
        // The last reference deletes the instance, but the item keeps its actions and descriptive
        // fields for the next one.
        if (--item->referenceCount <= 0) {
            item->referenceCount = 0;
            try {
                delete item->instance;
            } catch (...) {
            }
            item->instance = nullptr;
            item->loaded = false;
        }
    } else if (item->referenceCount > 0) {
        --item->referenceCount;  // acquired without an instance (unknown module class)
    }
    // The package count covers all its modules: with two modules acquired once each it is 2, and
    // releasing one leaves the package loaded.
    if (item->package && item->package->loaded) {
        if (--item->package->referenceCount <= 0) {
            item->package->referenceCount = 0;
            item->package->handle = nullptr;
            item->package->loaded = false;
        }
    }
}

// The module is read for its name, so it must still be alive. The release then goes to the item of
// that name, and an unknown name does nothing.
void TSystemModuleManager::ReleaseModuleByInstance(TSystemModule* module) {
    if (!module) return;
    try {
        ReleaseModule(FindModule(module->ClassName()));
    } catch (...) {
    }
}

// A module that nothing else holds is created for the hook and deleted right after it. What it
// stores in its own members during one pass is gone in the next, so lasting data belongs on the
// item.
void TSystemModuleManager::ForEachModule(const std::function<void(TSystemModule*)>& hook, bool dropExceptions) {
    // An index loop stays valid if a hook registers another module, which is then visited too.
    for (size_t i = 0; i < items_.size(); ++i) {
        TSystemModuleItem* item = items_[i].get();
        const bool acquired = !item->loaded;
        if (acquired) AcquireModule(item);
        auto release = [&] {
            if (acquired) ReleaseModule(item);
        };
        if (item->instance) {
            if (dropExceptions) {
                try {
                    hook(item->instance);
                } catch (...) {
                }
            } else {
                try {
                    hook(item->instance);
                } catch (...) {
                    // The reference must be given back before the exception leaves; the modules
                    // after this one are not visited.
                    release();
                    throw;
                }
            }
        }
        release();
    }
}

void TSystemModuleManager::RegisterModuleActions() {
    ForEachModule(
        [](TSystemModule* m) {
            // Copied to the item because the instance may be deleted as soon as the hook returns.
            m->Item()->description = m->Description;
            m->Item()->moduleVersion = m->ModuleVersion;
            m->Item()->databaseVersion = m->DatabaseVersion;
            m->RegisterActions();
        },
        false);
}

void TSystemModuleManager::StartModules() {
    // Exceptions are dropped, so a module that fails to start does not keep the others from
    // starting.
    ForEachModule([](TSystemModule* m) { m->SessionStart(); }, true);
}

void TSystemModuleManager::StopModules() {
    // Here an exception reaches the caller, and the remaining modules do not get their SessionEnd.
    ForEachModule([](TSystemModule* m) { m->SessionEnd(); }, false);
}

void TSystemModuleManager::FinalizeModules() {
    // A module not loaded at this point is created just to be finalized, so FinalizeModule cannot
    // count on earlier hooks having run on the same instance.
    ForEachModule([](TSystemModule* m) { m->FinalizeModule(); }, false);
}

}  // namespace tarvelo
