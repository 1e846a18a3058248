#pragma once
// The support module: under "Ayuda" the help file and the support program when they
// sit beside the executable, and always the about window.
#include <functional>

#include "Framework/Modules/SystemModule.h"

namespace tarvelo {

class TdmSupport : public TSystemModule {
    Q_OBJECT
public:
    explicit TdmSupport(TSystemModuleItem* item);
    void RegisterActions() override;

    void DoAyudaSistema();
    void DoSoporteOnLine();
    void DoAcercaDe();

    static QString HelpFile();        // "Tarvelo.chm" beside the executable
    static QString SupportProgram();  // "SoporteCorvanel20.exe" beside the executable
    // How a document is opened and a program started (the desktop's); tests replace them.
    static std::function<void(const QString& file)>& OpenDocument();
    static std::function<void(const QString& program, const QString& folder)>& StartProgram();
    // Shows the about window modally (replaced in tests).
    static std::function<void()>& ShowAbout();
};

}  // namespace tarvelo
