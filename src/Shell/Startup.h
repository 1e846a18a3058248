#pragma once
// The two start-up settings (database server and path) and the default database file.
#include <QString>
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
// The box of a structure check that failed: the same first line, then what failed.
QString StructureCheckErrorText(const QString& message);

class TSystemDataManager;

// The program's start, from the settings to the structure check: creates the data
// manager, connects and checks the database. Returns the process exit code: 0 when
// the database is ready, 1 when it could not be reached or its structure check failed
// (after the error box; the manager is then freed).
// `manager` receives the connected data manager.
int StartProgram(std::unique_ptr<TSystemDataManager>& manager);
// Registers the business classes and modules the program is built with, in order.
void RegisterProgramClasses();

}  // namespace tarvelo
