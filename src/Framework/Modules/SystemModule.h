#pragma once
// Modules: named groups of menu entries and toolbar buttons with the code behind them,
// the registry that creates them while something uses them, and action strings.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Framework/Core/ObjectFactory.h"

namespace tarvelo {

class TSystemModule;
struct TSystemModuleItem;

// What the main window's actions manager offers modules (installed by the shell).
class IActionsManager {
public:
    virtual ~IActionsManager() = default;
    virtual void AddAction(const QString& caption, const QString& path, TSystemModule* module, int imageIndex,
                           int actionIndex, int shortcut) = 0;
    virtual void AddToolbarItem(const QString& caption, const QString& hint, const QString& key, int actionIndex,
                                TSystemModule* module, int imageIndex, const QString& toolbarName) = 0;
    // The manager's 16-pixel index registered for (module, module image index); -1 when none.
    virtual int GetImageIndex(TSystemModule* module, int moduleImageIndex) = 0;
    // What a double click on an embedded list's item does: 0 view, 1 edit, 2 edit or
    // else view.
    virtual int DoubleClickPreference() const { return 0; }
    // The generic windows' tool-bar style: 0 (16-pixel pictures) to 3; the program
    // leaves it at 0.
    virtual int ToolbarStyle() const { return 0; }
};
IActionsManager* ActionsManager();  // none until the shell installs one
void SetActionsManager(IActionsManager* manager);

// The generic windows a module opens (the shell's browse, create, edit, view, report and
// run-process windows). Each finds a reusable window first where the rules say so.
class IModuleWindows {
public:
    virtual ~IModuleWindows() = default;
    virtual void BrowseClass(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex,
                             const QString& caption, int tag, int parameter, bool reload) = 0;
    // Opens the creation window; returns the created object when the window hands one back.
    virtual TSystemObject* CreateObject(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex,
                                        TSystemObject* source, bool modal, std::function<void(TSystemObject*)> callback,
                                        int tag) = 0;
    // True when an open window on this object was brought to the front instead.
    virtual bool ActivateUpdate(const TSystemObjectClass& cls, const QString& key) = 0;
    virtual void OpenUpdate(TSystemModule* module, const TSystemObjectClass& cls, const QString& key, int imageIndex,
                            bool modal, int tag) = 0;
    virtual bool ActivateView(const TSystemObjectClass& cls, const QString& key) = 0;
    virtual void OpenView(TSystemModule* module, const TSystemObjectClass& cls, const QString& key, int imageIndex,
                          bool modal, int tag) = 0;
    virtual void RunProcessObject(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex, int tag) = 0;
    virtual void ShowObjectReport(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex, int tag) = 0;
};
IModuleWindows* ModuleWindows();
void SetModuleWindows(IModuleWindows* windows);

struct TSystemModuleAction {
    QString key;  // the action string
    QString caption;
    int tag = 0;
};

class TSystemModule : public QObject {
    Q_OBJECT
public:
    explicit TSystemModule(TSystemModuleItem* item);
    ~TSystemModule() override;

    // Life-cycle hooks.
    virtual void BeforeCheckStructure() {}
    virtual void InitializeModule() {}
    virtual void RegisterActions() {}
    virtual void SessionStart() {}
    virtual void SessionEnd() {}
    virtual void FinalizeModule() {}
    virtual void ExecuteAction(int index, int imageIndex);

    // Registration of menu entries and toolbar buttons.
    int AddMenuAction(const QString& path, const QString& caption, const QString& key, int imageIndex, int shortcut,
                      int tag);
    int AddToolbarAction(const QString& toolbarName, const QString& caption, const QString& hint, const QString& key,
                         int imageIndex);
    int AddMenuBrowse(const QString& path, const QString& caption, const TSystemObjectClass& cls, int imageIndex,
                      int tag = 0);
    int AddToolbarBrowse(const QString& toolbarName, const QString& caption, const QString& hint,
                         const TSystemObjectClass& cls, int imageIndex);
    int AddMenuCreate(const QString& path, const QString& caption, const TSystemObjectClass& cls, int imageIndex);
    int AddMenuCreateNoSecurity(const QString& path, const QString& caption, const TSystemObjectClass& cls,
                                int imageIndex);
    int AddToolbarCreate(const QString& toolbarName, const QString& caption, const QString& hint,
                         const TSystemObjectClass& cls, int imageIndex);
    int AddMenuRunProcess(const QString& path, const QString& caption, const TSystemObjectClass& cls, int imageIndex);
    int AddMenuUpdate(const QString& path, const QString& caption, const QString& key, const TSystemObjectClass& cls,
                      int imageIndex);
    int AddMenuMethod(const QString& path, const QString& caption, const QString& method, int imageIndex,
                      int shortcut = 0);
    int AddToolbarMethod(const QString& toolbarName, const QString& caption, const QString& hint, const QString& method,
                         int imageIndex);

    // Window operations.
    virtual void BrowseClass(const TSystemObjectClass& cls, int imageIndex, const QString& caption, int tag,
                             int parameter, bool reload);
    virtual TSystemObject* CreateObject(const TSystemObjectClass& cls, int imageIndex, const QString& sourceKey,
                                        bool modal, std::function<void(TSystemObject*)> callback, int tag);
    TSystemObject* CreateObjectNoSecurity(const TSystemObjectClass& cls, int imageIndex, const QString& sourceKey,
                                          bool modal, std::function<void(TSystemObject*)> callback, int tag) {
        return CreateObject(cls, imageIndex, sourceKey, modal, std::move(callback), tag);
    }
    virtual void UpdateObject(const TSystemObjectClass& cls, const QString& key, int imageIndex, bool modal, int tag);
    virtual void ViewObject(const TSystemObjectClass& cls, const QString& key, int imageIndex, bool modal, int tag);
    // Soft-deletes the object of that key; false when the data layer refused it.
    virtual bool DeleteObject(const TSystemObjectClass& cls, const QString& key);
    virtual void RunProcessObject(const TSystemObjectClass& cls, int imageIndex, int tag);
    virtual void ShowObjectReport(const TSystemObjectClass& cls, int imageIndex, int tag);
    // Posts the release of `module` (a window that owned it is gone).
    static void PostRelease(TSystemModule* module);

    // Published methods, callable by name from an action string.
    void PublishMethod(const QString& name, std::function<void()> method);
    bool HasPublishedMethod(const QString& name) const;
    QString PendingMethod() const { return pendingMethod_; }
    // The caption of the menu entry or button whose action is running; empty outside one.
    QString ActionCaption() const { return actionCaption_; }

    TSystemModuleItem* Item() const { return item_; }
    QString ClassName() const;
    QStringList Images;    // 16-pixel pictures (resource names)
    QStringList Images32;  // 32-pixel pictures
    int ModuleVersion = 0;
    int DatabaseVersion = 0;
    QString Description;

private:
    TSystemModuleItem* item_;
    std::vector<std::pair<QString, std::function<void()>>> published_;
    QString pendingMethod_;
    QString actionCaption_;
};

using TModuleFactory = std::function<TSystemModule*(TSystemModuleItem*)>;
// The class-by-name registry of modules.
void RegisterModuleClass(const QString& className, TModuleFactory factory);
template <class T>
void RegisterModuleClass(const QString& className) {
    RegisterModuleClass(className, [](TSystemModuleItem* item) { return new T(item); });
}

struct TSystemModuleBPL {
    bool loaded = false;
    int referenceCount = 0;
    QString packageName;
    void* handle = nullptr;
};

struct TSystemModuleItem {
    std::vector<TSystemModuleAction> actions;
    TSystemModule* instance = nullptr;
    QString className;  // lower case
    TSystemModuleBPL* package = nullptr;
    bool loaded = false;
    int referenceCount = 0;
    QString description;
    int moduleVersion = 0;
    int databaseVersion = 0;
};

class TSystemModuleManager {
public:
    TSystemModuleManager() = default;
    ~TSystemModuleManager();
    TSystemModuleManager(const TSystemModuleManager&) = delete;
    TSystemModuleManager& operator=(const TSystemModuleManager&) = delete;

    void RegisterModule(const QString& packageName, const QString& className);
    TSystemModuleItem* FindModule(const QString& className) const;
    int ModuleCount() const { return static_cast<int>(items_.size()); }
    TSystemModuleItem* ModuleAt(int index) const;
    void AcquireModule(TSystemModuleItem* item);
    void ReleaseModule(TSystemModuleItem* item);
    // The release message's handler: finds the item by the module's class name.
    void ReleaseModuleByInstance(TSystemModule* module);

    void RegisterModuleActions();
    void StartModules();
    void StopModules();
    void FinalizeModules();
    // Runs `hook` on every module (acquired for the call when nothing else holds it).
    void ForEachModule(const std::function<void(TSystemModule*)>& hook, bool dropExceptions);

    // Start-up database structure check; defined with the check.
    void CheckDatabaseStructure(bool mainSourceOnly);

    // Unregisters everything (for tests).
    void Clear();

private:
    std::vector<std::unique_ptr<TSystemModuleItem>> items_;
    std::vector<std::unique_ptr<TSystemModuleBPL>> packages_;
};

TSystemModuleManager& SystemModuleManager();

// What an entry whose window or class this program does not carry yet shows:
// La opción "<caption>" todavía no está disponible en esta versión.
QString NotAvailableText(const QString& caption);
void ShowNotAvailable(const QString& caption);  // the information box with that text

// Splits "@Verb:argument"; false when the string is no verb form.
bool SplitActionString(const QString& action, QString& verb, QString& argument);
// Reads "nn:key:ClassName"; false when the form is broken.
bool SplitKeyArgument(const QString& argument, QString& key, QString& className);
QString KeyActionArgument(const QString& key, const QString& className);

}  // namespace tarvelo
