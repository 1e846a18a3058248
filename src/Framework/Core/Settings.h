#pragma once
// The settings file next to the executable, the command line and the two logs.
#include <QString>
#include <QStringList>

#include "Platform/Base/DateTime.h"

namespace tarvelo {

// Lines of name=value in the settings file, written as UTF-8; read as UTF-8, or as
// Latin-1 (the code page older files have) when the bytes are not UTF-8. Names compare
// without regard to case.
class TSettingsFile {
public:
    explicit TSettingsFile(const QString& path);
    bool Exists() const { return exists_; }
    const QStringList& Lines() const { return lines_; }
    // The value of the first line whose name matches; `found` tells whether one did.
    QString Value(const QString& name, bool* found = nullptr) const;
    // A clause is present when a line is named NAME, #NAME or # NAME.
    bool HasClause(const QString& name) const;
    void AppendLines(const QStringList& lines);
    bool Save();  // false when the file cannot be written
    static QString NameOfLine(const QString& line, bool* hasEquals = nullptr);

private:
    QString path_;
    QStringList lines_;
    bool exists_ = false;
    bool crlf_ = false;
};

// Where the program lives and how it was started. Tests point it at a folder of their own.
class TAppEnvironment {
public:
    static TAppEnvironment& Instance();

    // Full path of the executable; the settings file and logs are named after it.
    void SetExecutablePath(const QString& path);
    QString ExecutablePath() const;
    QString ExecutableFolder() const;
    void SetArguments(const QStringList& arguments);  // without the program name
    const QStringList& Arguments() const { return arguments_; }

    QString SettingsFilePath() const;           // <exe without extension>.INI
    QString DebugLogPath(TDateTime now) const;  // <exe>_yyyymmdd.LOG
    QString SqlLogPath() const { return sqlLogPath_; }

    // Forget the switches evaluated in this run (for tests).
    void Reset();

private:
    friend bool IsDebugging();
    friend bool IsSqlDebugging();
    QString BasePath() const;  // executable path without its extension
    QString exePath_;
    QStringList arguments_;
    int debugging_ = -1;
    int sqlDebugging_ = -1;
    QString sqlLogPath_;
};

QString GetParamValue(const QString& name, const QString& defaultValue);
QString ReadSetting(const QString& name);  // trimmed value of a clause; empty when missing
QString ReadDatabaseFileSetting();
// The first line (trimmed) of a secret kept in a file: `path` as a settings clause
// gives it, relative names starting at the executable's folder. The file must be
// readable by its owner only. False with a Spanish `error` naming `what` ("contraseña
// de la base de datos") when it is missing, readable by others or unreadable.
bool ReadSecretFileLine(const QString& path, const QString& what, QString& line, QString& error);
bool IsTabletMode();
bool IsDebugging();
bool IsSqlDebugging();
// Appends the clause with its comment lines when missing; returns whether it is "T".
// Does nothing (and returns false) when the file does not exist and `createFile` is false.
bool EnsureSwitchClause(const QString& name, const QStringList& commentLines, bool createFile);
extern const QStringList kCheckClassesComment;

void DebugLog(const QString& text, bool force = false);
void SqlLog(const QString& text);

}  // namespace tarvelo
