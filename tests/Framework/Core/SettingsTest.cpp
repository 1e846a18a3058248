/*
 * Drives the INI settings, the command-line switches and the two logs against real files in a
 * throwaway folder. The code under test finds its files beside the executable path held by the
 * process-wide TAppEnvironment, so the fixture points that path into the folder, clears the
 * arguments and freezes the clock. A test then writes an INI, sets arguments, calls the readers or
 * loggers and compares the bytes on disk. Tests that change the file or the arguments after a
 * switch has been read call Reset() before asking again.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Framework/Core/Settings.h"
#include "Platform/Base/Clock.h"

using namespace tarvelo;

namespace {

// gtest builds a new fixture for each TEST_F, so each test starts with an empty folder and no INI.
// The environment and the clock outlive the fixture, which is why TearDown has to restore them.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Must be read before the path is replaced on the next line, as TearDown puts it back.
        previousExe = TAppEnvironment::Instance().ExecutablePath();
        env().SetExecutablePath(dir.filePath("tarvelo"));
        env().SetArguments({});
        // Log names and line prefixes come from this instant; the 5 milliseconds show that they
        // are padded to three digits, as in 09:30:12.005.
        TClock::SetFixed(EncodeDate(2024, 3, 15) + EncodeTime(9, 30, 12, 5));
    }
    void TearDown() override {
        TClock::Reset();
        env().SetArguments({});
        env().SetExecutablePath(previousExe);
    }
    static TAppEnvironment& env() { return TAppEnvironment::Instance(); }
    QString IniPath() const { return dir.filePath("tarvelo.INI"); }
    // WriteOnly truncates, so a second call replaces the whole file. The QFile closes on return,
    // which puts the bytes on disk before the code under test reads them. A failed ASSERT leaves
    // only this helper, not the calling test.
    void WriteIni(const QByteArray& bytes) {
        QFile f(IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, the same as an empty file; tests that care
    // about the difference use QFile::exists.
    QByteArray ReadFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    QString previousExe;
};

TEST_F(Settings, CommandLineSwitches) {
    // The last match wins (Y over X), a bare D=Z counts too, and "-D=" gives an empty value, not
    // the default. The name must match whole, so -DB and -DX leave D at "def". The value starts
    // after the first '=', which keeps the second one in C:\a=b.
    const struct {
        QStringList args;
        const char* value;
    } cases[] = {
        {{"/d=X", "-D=Y"}, "Y"},     {{"D=Z"}, "Z"}, {{"-D="}, ""}, {{"-DB=otro", "-DX=1"}, "def"},
        {{"/D=C:\\a=b"}, "C:\\a=b"}, {{}, "def"},
    };
    for (const auto& c : cases) {
        env().SetArguments(c.args);
        EXPECT_EQ(GetParamValue("D", "def"), c.value) << c.args.join(' ').toStdString();
    }
}

TEST_F(Settings, MissingSwitchClausesAreAppendedOnceWithTheirComments) {
    EXPECT_FALSE(IsDebugging());  // creates the file with the DEBUGGING clause
    EXPECT_FALSE(IsSqlDebugging());
    const QString text = QString::fromUtf8(ReadFile(IniPath()));
    const QStringList expected = {
        QStringLiteral("# Poniendo la clausula DEBUGGING en 'T' se activa el modo de depuración que genera un archivo"),
        QStringLiteral("# de registro de ejecución para encontrar problemas de arranque."),
        QStringLiteral("DEBUGGING=F"),
        QStringLiteral(
            "# Poniendo la clausula SQLDEBUGGING en 'T' se activa el modo de depuración de SQL que genera un archivo"),
        QStringLiteral("# de registro de ejecución para encontrar problemas de conexión de bases de datos."),
        QStringLiteral("SQLDEBUGGING=F"),
    };
    EXPECT_EQ(text, expected.join('\n') + '\n');
    // The file is UTF-8.
    EXPECT_TRUE(ReadFile(IniPath()).contains("depuraci\xC3\xB3n"));
    // After the reset the switches are asked for again and must find their own clauses in the
    // file, or a second pair would be appended.
    env().Reset();
    EXPECT_FALSE(IsDebugging());
    EXPECT_FALSE(IsSqlDebugging());
    EXPECT_EQ(QString::fromUtf8(ReadFile(IniPath())), text);  // nothing appended twice

    EXPECT_FALSE(EnsureSwitchClause("CHECKCLASSES", kCheckClassesComment, false));
    EXPECT_FALSE(EnsureSwitchClause("CHECKCLASSES", kCheckClassesComment, false));
    const QStringList lines = QString::fromUtf8(ReadFile(IniPath())).split('\n', Qt::SkipEmptyParts);
    // Six lines from the two clauses above, plus three comment lines and the CHECKCLASSES clause,
    // added by the first call only. SkipEmptyParts drops the empty piece after the final newline.
    EXPECT_EQ(lines.size(), 10);
    EXPECT_EQ(lines.last(), "CHECKCLASSES=F");
}

TEST_F(Settings, OnlyACapitalTTurnsASwitchOn) {
    // The clause name ignores case but its value does not: debugging=T is on, DEBUGGING=t is off.
    // "appended" tells whether asking must add a DEBUGGING=F clause, which happens only when the
    // file has none, not even a commented one.
    const struct {
        const char* ini;
        QStringList args;
        bool debugging;
        bool appended;
    } cases[] = {
        {"DEBUGGING=T\n", {}, true, false},
        {"DEBUGGING=t\n", {}, false, false},
        {"debugging=T\n", {}, true, false},
        {"#DEBUGGING=T\n", {}, false, false},  // a commented clause is present but off
        {"# DEBUGGING=T\n", {}, false, false},
        {"DEBUGGING=F\n", {"-DEBUGGING=T"}, true, false},  // the command line turns it on
        {"DEBUGGING=T\n", {"-DEBUGGING=F"}, true, false},  // but never off
        {"DEBUGGING T\n", {}, false, true},                // no equals sign: not a clause
        {"", {}, false, true},
    };
    for (const auto& c : cases) {
        WriteIni(c.ini);
        env().SetArguments(c.args);
        env().Reset();
        EXPECT_EQ(IsDebugging(), c.debugging) << c.ini;
        // DEBUGGING=F may be in the file because it was appended or because the case wrote it, so
        // both count. In the other cases its presence would mean a needless clause.
        EXPECT_EQ(ReadFile(IniPath()).contains("DEBUGGING=F"), c.appended || QByteArray(c.ini).contains("DEBUGGING=F"))
            << c.ini;
    }
}

TEST_F(Settings, GarbageAndWindowsLineEndingsStillRead) {
    WriteIni(
        QByteArray("\x01\x02garbage\r\n=\r\n==x\r\nSERVER= servidor \r\nDB=/datos/BASE.FDB\r\nTABLET=T\r\n"
                   "DEBUGGING=T\r\nDATABASEFILE=host:/x.fdb\r\n\xFF\xFE\r\n"));
    EXPECT_EQ(ReadSetting("SERVER"), "servidor");
    EXPECT_EQ(ReadSetting("db"), "/datos/BASE.FDB");
    EXPECT_EQ(ReadDatabaseFileSetting(), "host:/x.fdb");
    EXPECT_TRUE(IsTabletMode());
    EXPECT_TRUE(IsDebugging());  // no trailing CR left on the value
    // This call also appends the missing SQLDEBUGGING clause, so it has to come before the file is
    // read back below.
    EXPECT_FALSE(IsSqlDebugging());
    // appended lines keep the file's own line endings
    const QByteArray bytes = ReadFile(IniPath());
    EXPECT_TRUE(bytes.endsWith("SQLDEBUGGING=F\r\n"));
    // A doubled CR would appear if a line kept its own CR and was then written with CRLF.
    EXPECT_FALSE(bytes.contains("\r\r"));
}

// IsDebugging() and IsSqlDebugging() are not called here, because they create the file when it is
// missing.
TEST_F(Settings, WithoutASettingsFile) {
    EXPECT_FALSE(IsTabletMode());
    EXPECT_EQ(ReadDatabaseFileSetting(), "");
    EXPECT_EQ(ReadSetting("SERVER"), "");
    EXPECT_FALSE(EnsureSwitchClause("CHECKCLASSES", kCheckClassesComment, false));
    EXPECT_FALSE(QFile::exists(IniPath()));  // CHECKCLASSES never creates the file
}

TEST_F(Settings, LogNamesAndLineFormat) {
    // Both clauses are written beforehand, so neither switch is off when the first line is logged.
    WriteIni("DEBUGGING=T\nSQLDEBUGGING=T\n");
    DebugLog("arranque");
    DebugLog("error grave", true);
    SqlLog("SELECT 1 FROM RDB$DATABASE");
    const QString debugLog = dir.filePath("tarvelo_20240315.LOG");
    const QString sqlLog = dir.filePath("tarvelo_20240315_093012_SQL.LOG");
    // The debug log is named by day, the SQL log by day and time.
    EXPECT_EQ(env().SqlLogPath(), sqlLog);
    EXPECT_EQ(ReadFile(debugLog), "2024/03/15 09:30:12.005: arranque\n2024/03/15 09:30:12.005: error grave\n");
    EXPECT_EQ(ReadFile(sqlLog), "2024/03/15 09:30:12.005: SELECT 1 FROM RDB$DATABASE\n");

    // After midnight debug lines go to the next day's file; the SQL log keeps its name.
    TClock::SetFixed(EncodeDate(2024, 3, 16) + EncodeTime(0, 0, 1));
    DebugLog("otro día");
    SqlLog("SELECT 2 FROM RDB$DATABASE");
    EXPECT_EQ(ReadFile(dir.filePath("tarvelo_20240316.LOG")), QString("2024/03/16 00:00:01.000: otro día\n").toUtf8());
    EXPECT_TRUE(ReadFile(sqlLog).endsWith("2024/03/16 00:00:01.000: SELECT 2 FROM RDB$DATABASE\n"));
}

// The second argument of DebugLog writes the line even with debugging off. A forced line about SQL
// still goes to the debug log, so no *_SQL.LOG may appear.
TEST_F(Settings, DebugLinesOnlyWhenDebuggingOrForced) {
    WriteIni("DEBUGGING=F\nSQLDEBUGGING=F\n");
    DebugLog("nota");
    SqlLog("SELECT 1");
    EXPECT_FALSE(QFile::exists(dir.filePath("tarvelo_20240315.LOG")));
    DebugLog("Error de ejecución de SQL: x", true);
    EXPECT_EQ(ReadFile(dir.filePath("tarvelo_20240315.LOG")),
              QString("2024/03/15 09:30:12.005: Error de ejecución de SQL: x\n").toUtf8());
    EXPECT_EQ(QDir(dir.path()).entryList({"*_SQL.LOG"}).size(), 0);
}

TEST_F(Settings, AFolderThatCannotBeWrittenIsNoCrash) {
    // a path through a regular file cannot be created even by root
    QFile blocker(dir.filePath("archivo"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    env().SetExecutablePath(dir.filePath("archivo/sub/tarvelo"));
    EXPECT_FALSE(IsDebugging());
    EXPECT_FALSE(IsSqlDebugging());
    DebugLog("perdido", true);
    SqlLog("SELECT 1");
    EXPECT_FALSE(IsTabletMode());
    EXPECT_EQ(ReadSetting("SERVER"), "");
    env().SetArguments({"-SQLDEBUGGING=T"});
    env().Reset();
    EXPECT_TRUE(IsSqlDebugging());  // the command line still works
    SqlLog("SELECT 1");             // and logging still fails quietly
}

// Written as UTF-8; an older file in Latin-1 still reads right, and is UTF-8 once the
// program adds a clause to it.
TEST_F(Settings, ReadInEitherCodeAndWrittenAsUtf8) {
    // The same path in Latin-1, then in UTF-8; both must end as identical bytes. The literals are
    // split before "a.fdb" because a hex escape takes every hex digit that follows and would
    // swallow the 'a'.
    for (const QByteArray& bytes : {QByteArray("DB=/datos/Compa\xF1\xED"
                                               "a.fdb\n"),
                                    QByteArray("DB=/datos/Compa\xC3\xB1\xC3\xAD"
                                               "a.fdb\n")}) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        QFile f(IniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // Closed before TSettingsFile opens the path, so that it finds the bytes on disk and not
        // in this QFile's buffer.
        f.close();
        TSettingsFile file(IniPath());
        EXPECT_EQ(file.Value("DB"), QStringLiteral("/datos/Compañía.fdb"));
        file.AppendLines({QStringLiteral("# Clausula de depuración"), QStringLiteral("DEBUGGING=F")});
        ASSERT_TRUE(file.Save());
        EXPECT_EQ(ReadFile(IniPath()), QByteArray("DB=/datos/Compa\xC3\xB1\xC3\xAD"
                                                  "a.fdb\n# Clausula de depuraci\xC3\xB3n\nDEBUGGING=F\n"));
        EXPECT_EQ(TSettingsFile(IniPath()).Value("DB"), QStringLiteral("/datos/Compañía.fdb"));
    }
}

}  // namespace
