/*
 * Opens or brings forward the windows that modules ask for through IModuleWindows. Constructing a
 * TDesktopWindows registers it and the shared list-editor windows globally, and destroying it
 * takes them out again. Edit, view, process and report windows follow one path: a new window takes
 * hold of its module, gets its title, is docked and only then opens its class. Browsing is handed
 * on to OpenBrowseWindow.
 */
#include "Shell/DesktopWindows.h"

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Ui/ObjectReport.h"
#include "Framework/Ui/ObjectWindows.h"
#include "Framework/Ui/RunProcess.h"
#include "Shell/BrowseWindow.h"

namespace tarvelo {

namespace {
// The list editors' modal windows, while the shell runs.
TObjectItemWindows& ItemWindows() {
    // Outlives any TDesktopWindows; its address is also what the destructor compares to recognise
    // its own registration.
    static TObjectItemWindows windows;
    return windows;
}

// A docked window of a module: the module stays loaded until the window is gone.
template <class T>
T* NewModuleWindow(TSystemModule* module, bool acquire) {
    auto* window = new T();
    // A null module is allowed: nothing is acquired and the window is simply given none.
    if (module && acquire) SystemModuleManager().AcquireModule(module->Item());
    window->SetModule(module);
    return window;
}
}  // namespace

TDesktopWindows::TDesktopWindows() {
    SetModuleWindows(this);
    SetObjectItemWindows(&ItemWindows());
}

// Each registration is cleared only if it is still this shell's own, so one installed later by
// someone else stays in place.
TDesktopWindows::~TDesktopWindows() {
    if (ModuleWindows() == this) SetModuleWindows(nullptr);
    if (&ObjectItemWindows() == &ItemWindows()) SetObjectItemWindows(nullptr);
}

// Falls back in three steps: the module's action caption, the caption of a newly created object of
// the class, then the class name if there is no object or its caption is empty.
QString TDesktopWindows::EntryCaption(TSystemModule* module, const TSystemObjectClass& cls) {
    if (module && !module->ActionCaption().isEmpty()) return module->ActionCaption();
    const TSystemObjectPtr object = SystemObjectFactory().CreateObject(cls);
    return object && !object->Caption.isEmpty() ? object->Caption : cls.name;
}

void TDesktopWindows::BrowseClass(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex,
                                  const QString& caption, int tag, int parameter, bool reload) {
    OpenBrowseWindow(module, cls, imageIndex, caption, tag, parameter, reload);
}

// Does not look for an open window, so two calls give two create windows.
TSystemObject* TDesktopWindows::CreateObject(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex,
                                             TSystemObject* source, bool modal,
                                             std::function<void(TSystemObject*)> callback, int tag) {
    // a modal caller holds the module already
    auto* window = NewModuleWindow<TfrmCreateObject>(module, !modal);
    return window->Open(cls, modal, std::move(callback), imageIndex, source, tag);
}

// The kind is part of the search, so an open view of the same record does not count. False tells
// the caller that nothing was brought forward.
bool TDesktopWindows::ActivateUpdate(const TSystemObjectClass& cls, const QString& key) {
    TfrmObjectWindow* open = FindObjectWindow(TItemWindowKind::Update, cls, key);
    if (open) ActivateForm(open);
    return open != nullptr;
}

// Does not check for an open editor itself; a caller that wants one window per record must try
// ActivateUpdate first. The modal flag is ignored and the window is docked.
void TDesktopWindows::OpenUpdate(TSystemModule* module, const TSystemObjectClass& cls, const QString& key,
                                 int imageIndex, bool, int tag) {
    auto* window = NewModuleWindow<TfrmUpdateObject>(module, true);
    window->setWindowTitle(ItemWindowCaption(TItemWindowKind::Update, *SystemObjectFactory().CreateObject(cls)));
    DockForm(window, imageIndex, true, false);
    window->Open(cls, key, tag);
}

bool TDesktopWindows::ActivateView(const TSystemObjectClass& cls, const QString& key) {
    TfrmObjectWindow* open = FindObjectWindow(TItemWindowKind::View, cls, key);
    if (open) ActivateForm(open);
    return open != nullptr;
}

// Pairs with ActivateView as OpenUpdate does with ActivateUpdate, and ignores the modal flag too.
void TDesktopWindows::OpenView(TSystemModule* module, const TSystemObjectClass& cls, const QString& key, int imageIndex,
                               bool, int tag) {
    auto* window = NewModuleWindow<TfrmViewObject>(module, true);
    window->setWindowTitle(ItemWindowCaption(TItemWindowKind::View, *SystemObjectFactory().CreateObject(cls)));
    DockForm(window, imageIndex, true, false);
    window->Open(cls, key, tag);
}

// One window per class: if it is already open it is only activated, and the new tag and image are
// not used.
void TDesktopWindows::RunProcessObject(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex, int tag) {
    if (TfrmRunProcess* open = FindRunProcessWindow(cls)) {
        ActivateForm(open);
        return;
    }
    auto* window = NewModuleWindow<TfrmRunProcess>(module, true);
    window->setWindowTitle(SystemObjectFactory().CreateObject(cls)->Caption);
    DockForm(window, imageIndex, true, false);
    window->Open(cls, tag);
}

void TDesktopWindows::ShowObjectReport(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex, int) {
    if (TfrmReport* open = FindReportWindow(cls)) {
        ActivateForm(open);
        return;
    }
    auto* window = NewModuleWindow<TfrmReport>(module, true);
    // The object is needed only for its caption and help context; without one, the title uses the
    // class name and no help context is set.
    const TSystemObjectPtr object = SystemObjectFactory().CreateObject(cls);
    window->setWindowTitle(QStringLiteral("Impresión de ") + (object ? object->Caption : cls.name));
    if (object) window->setProperty("HelpContext", object->HelpContext);
    DockForm(window, imageIndex, true, false);
    window->Open(cls);
}

}  // namespace tarvelo
