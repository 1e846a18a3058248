#include "Shell/DesktopWindows.h"

#include "Framework/Core/ObjectFactory.h"
#include "Shell/BrowseWindow.h"

namespace tarvelo {

TDesktopWindows::TDesktopWindows() { SetModuleWindows(this); }

TDesktopWindows::~TDesktopWindows() {
    if (ModuleWindows() == this) SetModuleWindows(nullptr);
}

QString TDesktopWindows::EntryCaption(TSystemModule* module, const TSystemObjectClass& cls) {
    if (module && !module->ActionCaption().isEmpty()) return module->ActionCaption();
    const TSystemObjectPtr object = SystemObjectFactory().CreateObject(cls);
    return object && !object->Caption.isEmpty() ? object->Caption : cls.name;
}

void TDesktopWindows::BrowseClass(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex,
                                  const QString& caption, int tag, int parameter, bool reload) {
    OpenBrowseWindow(module, cls, imageIndex, caption, tag, parameter, reload);
}

TSystemObject* TDesktopWindows::CreateObject(TSystemModule* module, const TSystemObjectClass& cls, int,
                                             TSystemObject*, bool, std::function<void(TSystemObject*)>, int) {
    ShowNotAvailable(EntryCaption(module, cls));
    return nullptr;
}

bool TDesktopWindows::ActivateUpdate(const TSystemObjectClass&, const QString&) { return false; }

void TDesktopWindows::OpenUpdate(TSystemModule* module, const TSystemObjectClass& cls, const QString&, int, bool,
                                 int) {
    ShowNotAvailable(EntryCaption(module, cls));
}

bool TDesktopWindows::ActivateView(const TSystemObjectClass&, const QString&) { return false; }

void TDesktopWindows::OpenView(TSystemModule* module, const TSystemObjectClass& cls, const QString&, int, bool, int) {
    ShowNotAvailable(EntryCaption(module, cls));
}

void TDesktopWindows::RunProcessObject(TSystemModule* module, const TSystemObjectClass& cls, int, int) {
    ShowNotAvailable(EntryCaption(module, cls));
}

void TDesktopWindows::ShowObjectReport(TSystemModule* module, const TSystemObjectClass& cls, int, int) {
    ShowNotAvailable(EntryCaption(module, cls));
}

}  // namespace tarvelo
