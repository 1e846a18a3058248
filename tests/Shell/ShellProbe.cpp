// A small program for the tests that need real processes: the single running copy
// ("single"), the main window closed by SIGTERM ("term") and SIGTERM while the login
// window is shown, the main window built but hidden as at start-up ("login"). It prints
// RUNNING once it is ready, RAISED when a later copy asks it forward, CLOSED when its
// window closed, REFUSED or ACCEPTED when the login ended.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "Framework/Security/LoginForm.h"
#include "Shell/Principal.h"
#include "Shell/SingleInstance.h"
#include "Shell/Startup.h"

namespace {
void Say(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "single";
    if (std::strcmp(mode, "single") == 0) {
        tarvelo::TSingleInstance instance;
        if (!instance.Register(QCoreApplication::applicationFilePath())) return 0;
        instance.OnRaise = [] { Say("RAISED"); };
        Say("RUNNING");
        return QApplication::exec();
    }
    if (std::strcmp(mode, "term") == 0) {
        tarvelo::TfrmPrincipal window;
        tarvelo::CloseMainWindowOnTermination();
        QObject::connect(&window, &tarvelo::TfrmPrincipal::Closed, &app, &QCoreApplication::quit);
        window.show();
        Say("RUNNING");
        QApplication::exec();
        Say("CLOSED");
        return 0;
    }
    if (std::strcmp(mode, "login") == 0) {
        tarvelo::TfrmPrincipal window;
        tarvelo::CloseMainWindowOnTermination();
        tarvelo::TfrmLogin login;
        // ready once the login's own loop runs
        QTimer::singleShot(0, &login, [] { Say("RUNNING"); });
        Say(login.Execute() ? "ACCEPTED" : "REFUSED");
        return 0;
    }
    return 2;
}
