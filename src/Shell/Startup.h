#pragma once
// The two start-up settings (database server and path) and the default database file.
#include <QString>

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

}  // namespace tarvelo
