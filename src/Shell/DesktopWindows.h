#pragma once
// The generic windows the modules open (browse, create, edit, view, process, report).
// Each opener says the option is not available until its window is built; the browse
// and object windows plug in here.
#include "Framework/Modules/SystemModule.h"

namespace tarvelo {

class TDesktopWindows : public IModuleWindows {
public:
    TDesktopWindows();  // installs itself until destroyed
    ~TDesktopWindows() override;

    void BrowseClass(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex, const QString& caption,
                     int tag, int parameter, bool reload) override;
    TSystemObject* CreateObject(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex,
                                TSystemObject* source, bool modal, std::function<void(TSystemObject*)> callback,
                                int tag) override;
    bool ActivateUpdate(const TSystemObjectClass& cls, const QString& key) override;
    void OpenUpdate(TSystemModule* module, const TSystemObjectClass& cls, const QString& key, int imageIndex,
                    bool modal, int tag) override;
    bool ActivateView(const TSystemObjectClass& cls, const QString& key) override;
    void OpenView(TSystemModule* module, const TSystemObjectClass& cls, const QString& key, int imageIndex, bool modal,
                  int tag) override;
    void RunProcessObject(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex, int tag) override;
    void ShowObjectReport(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex, int tag) override;

    // The caption the box names: the running entry's, else the class's own.
    static QString EntryCaption(TSystemModule* module, const TSystemObjectClass& cls);
};

}  // namespace tarvelo
