#pragma once
// The program's start and end: the two start-up settings (database server and path),
// the default database file, the registration of every class and module, and the
// main routine from the single running copy to the last module's finalization.
#include <QString>
#include <functional>
#include <memory>

namespace tarvelo {

struct TStartupSettings {
    QString server;
    QString databasePath;
};

// "SERVER" and "DB" of the settings file (trimmed); the "D" switch replaces "DB" but only
// when the settings file exists; the default database file when the path is still empty.
TStartupSettings ReadStartupSettings();
// The machine's shared data folder followed by Tarvelo/BASE.FDB.
QString DefaultDatabaseFile();

extern const QString kStartupErrorText;  // the four lines of the connection failure box
class TSystemDataManager;
// The box of a connection that failed: the four lines, then what is known of the cause
// (the database held by another program, missing, not a database...).
QString ConnectionErrorText(const TSystemDataManager& manager);
// The box of a structure check that failed: the same first line, then what failed.
QString StructureCheckErrorText(const QString& message);

class TSystemDataManager;
class TfrmPrincipal;

// The program's start, from the settings to the structure check: creates the data
// manager, connects and checks the database. Returns the process exit code: 0 when
// the database is ready, 1 when it could not be reached or its structure check failed
// (after the error box; the manager is then freed).
// `manager` receives the connected data manager.
int StartProgram(std::unique_ptr<TSystemDataManager>& manager);
// Registers the business classes and modules the program is built with, in order.
void RegisterProgramClasses();

// What the program sets up right after its application object, before any window:
// Spanish and the Argentine formats in its texts and Qt's whatever the machine's
// language, its font, and windows restored from maximised kept inside the screen.
void PrepareProgramApplication();

// The login window as the main routine uses it.
class IProgramLogin {
public:
    virtual ~IProgramLogin() = default;
    virtual QString VersionText() = 0;  // the version it shows
    virtual bool Execute() = 0;         // modal; true when a user logged in
};

// The program's login window (users and passwords of the database).
std::unique_ptr<IProgramLogin> CreateProgramLogin();

struct TProgramHooks {
    // Creates the login window once the database is connected. Without one the
    // desktop opens with no user.
    std::function<std::unique_ptr<IProgramLogin>()> createLogin;
    // Runs the message loop with the main window shown until it closes; returns the
    // loop's code. Without one the application's own loop runs.
    std::function<int(TfrmPrincipal& window)> loop;
    // Each step of the desktop's life as it happens ("actions", "menu", "toolbar",
    // "StartModules", "loop", "StopModules", "FinalizeModules").
    std::function<void(const QString& step)> step;
    // The executable whose single running copy is kept; empty: the program's own.
    QString executablePath;
    // Where the presence service listens; empty: every IPv4 address of the workstation.
    QString presenceListenAddress;
};

// The main routine. Returns the process exit code: 0 (also for a second copy, which
// ends at once), 1 when the database could not be reached.
int RunProgram(const TProgramHooks& hooks);

// SIGTERM and SIGINT close the main window as its close box does; before it shows, the
// login window; one that comes before either is up closes the first to show. They are read
// on the main loop: main() blocks them (BlockTerminationSignals) before any thread starts.
void CloseMainWindowOnTermination();

}  // namespace tarvelo
