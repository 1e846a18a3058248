#include "Shell/SupportModule.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "Framework/Core/Settings.h"
#include "Framework/Data/SystemData.h"
#include "Shell/AboutWindow.h"

namespace tarvelo {

TdmSupport::TdmSupport(TSystemModuleItem* item) : TSystemModule(item) {
    Description = QStringLiteral("Soporte On-Line");
    ModuleVersion = 1;
    DatabaseVersion = 0;
    Images = {QStringLiteral("theme:apps/preferences-desktop-remote-desktop"),
              QStringLiteral("theme:apps/help-browser"), QStringLiteral("theme:status/dialog-information")};
    PublishMethod(QStringLiteral("DoAyudaSistema"), [this] { DoAyudaSistema(); });
    PublishMethod(QStringLiteral("DoSoporteOnLine"), [this] { DoSoporteOnLine(); });
    PublishMethod(QStringLiteral("DoAcercaDe"), [this] { DoAcercaDe(); });
}

QString TdmSupport::HelpFile() {
    return QDir(TAppEnvironment::Instance().ExecutableFolder()).filePath(QStringLiteral("Tarvelo.chm"));
}

QString TdmSupport::SupportProgram() {
    return QDir(TAppEnvironment::Instance().ExecutableFolder()).filePath(QStringLiteral("SoporteCorvanel20.exe"));
}

std::function<void(const QString&)>& TdmSupport::OpenDocument() {
    static std::function<void(const QString&)> open = [](const QString& file) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    };
    return open;
}

std::function<void(const QString&, const QString&)>& TdmSupport::StartProgram() {
    static std::function<void(const QString&, const QString&)> start =
        [](const QString& program, const QString& folder) { QProcess::startDetached(program, {}, folder); };
    return start;
}

std::function<void()>& TdmSupport::ShowAbout() {
    static std::function<void()> show = [] {
        TSystemDataManager* m = TSystemDataManager::Global();
        TFrmSplash splash(m ? m->VersionText : QString());
        splash.exec();
    };
    return show;
}

void TdmSupport::RegisterActions() {
    TSystemModule::RegisterActions();
    const QString menu = QStringLiteral("Ayuda");
    if (QFileInfo::exists(HelpFile()))
        AddMenuMethod(menu, QStringLiteral("Ayuda del Sistema"), QStringLiteral("DoAyudaSistema"), 1);
    if (QFileInfo::exists(SupportProgram()))
        AddMenuMethod(menu, QStringLiteral("Soporte On-Line"), QStringLiteral("DoSoporteOnLine"), 0);
    AddMenuMethod(menu, QStringLiteral("Acerca De"), QStringLiteral("DoAcercaDe"), 2);
}

void TdmSupport::DoAyudaSistema() {
    SystemModuleManager().AcquireModule(Item());
    if (OpenDocument()) OpenDocument()(HelpFile());
}

void TdmSupport::DoSoporteOnLine() {
    SystemModuleManager().AcquireModule(Item());
    if (StartProgram()) StartProgram()(SupportProgram(), TAppEnvironment::Instance().ExecutableFolder());
}

void TdmSupport::DoAcercaDe() {
    SystemModuleManager().AcquireModule(Item());
    if (ShowAbout()) ShowAbout()();
}

}  // namespace tarvelo
