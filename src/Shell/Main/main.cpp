// Entry point. The main window, login and the database start-up come with the shell;
// until then the program reports what it is and ends.
#include <QCoreApplication>
#include <cstdio>

#include "Framework/Core/Settings.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tarvelo"));
    QStringList args = app.arguments();
    args.removeFirst();
    tarvelo::TAppEnvironment::Instance().SetArguments(args);
    std::puts("Tarvelo: el núcleo de objetos está construido; la conexión a la base, el inicio de sesión y la "
              "ventana principal todavía no.");
    return 0;
}
