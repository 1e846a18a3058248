// Entry point: settings, connection, the database structure check and the login.
// The main window comes with the shell; until then a successful login ends its
// session at once and the program ends.
#include <QApplication>
#include <cstdio>

#include "Framework/Core/Settings.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Security/LoginForm.h"
#include "Framework/Security/SesionDeUsuario.h"
#include "Framework/Ui/Dialogs.h"
#include "Shell/Startup.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvelo"));
    QStringList args = app.arguments();
    args.removeFirst();
    tarvelo::TAppEnvironment::Instance().SetArguments(args);
    tarvelo::TQtDialogs dialogs;
    tarvelo::SetDialogs(&dialogs);

    std::unique_ptr<tarvelo::TSystemDataManager> manager;
    const int code = tarvelo::StartProgram(manager);
    if (code != 0) return code;
    {
        tarvelo::TfrmLogin login(manager.get());
        if (login.Execute()) {
            std::printf("Tarvelo: %s ingresó al sistema. La ventana principal todavía no está construida; la "
                        "sesión se cierra y el programa termina aquí.\n",
                        manager->OperatorName.toLocal8Bit().constData());
            tarvelo::EndUserSession(manager.get());
        }
    }
    manager.reset();
    return 0;
}
