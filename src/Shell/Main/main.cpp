// Entry point: the main routine with the program's dialogs, its Spanish texts, the
// login window and the close on termination.
#include <QApplication>

#include "Framework/Core/Settings.h"
#include "Framework/Ui/Dialogs.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Base/TerminationSignals.h"
#include "Shell/Startup.h"

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    // before any thread exists, so that every thread inherits the block
    tarvelo::BlockTerminationSignals();
    QApplication app(argc, argv);
    tarvelo::PrepareProgramApplication();
    QStringList args = app.arguments();
    args.removeFirst();
    tarvelo::TAppEnvironment::Instance().SetArguments(args);
    tarvelo::TQtDialogs dialogs;
    tarvelo::SetDialogs(&dialogs);
    tarvelo::CloseMainWindowOnTermination();

    tarvelo::TProgramHooks hooks;
    hooks.createLogin = tarvelo::CreateProgramLogin;
    return tarvelo::RunProgram(hooks);
}
