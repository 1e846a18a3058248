// Entry point: settings, connection and the database structure check. The login
// window and the main window come with the shell; until then the program ends after
// the check and says so.
#include <QApplication>
#include <cstdio>

#include "Framework/Core/Settings.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Ui/Dialogs.h"
#include "Platform/Base/Translations.h"
#include "Shell/Startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    tarvelo::InstallQtTranslations();
    QStringList args = app.arguments();
    args.removeFirst();
    tarvelo::TAppEnvironment::Instance().SetArguments(args);
    tarvelo::TQtDialogs dialogs;
    tarvelo::SetDialogs(&dialogs);

    std::unique_ptr<tarvelo::TSystemDataManager> manager;
    const int code = tarvelo::StartProgram(manager);
    if (code != 0) return code;
    std::printf("Tarvelo: base de datos %s lista. El inicio de sesión y la ventana principal todavía no están "
                "construidos; el programa termina aquí.\n",
                manager->DatabaseName().toLocal8Bit().constData());
    manager.reset();
    return 0;
}
