/*
 * Runs the start-up code against a temporary folder and checks where it finds the database and
 * what it tells the operator when it cannot open it. The fixture points the process-wide
 * TAppEnvironment and XDG_DATA_HOME at that folder; a test then writes tarvelo.INI or sets
 * arguments before it calls ReadStartupSettings or StartProgram. The failure tests read the last
 * error a TRecordingShell kept and split it at its carriage returns. TearDown undoes the shared
 * state, which would otherwise reach the tests that run later in this process.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "Framework/Core/Settings.h"
#include "Shell/Startup.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemData.h"
#include "support/TestDatabase.h"
#include "support/QtPrinters.h"
#include "support/RecordingShell.h"

using namespace tarvelo;

namespace {
class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // qgetenv gives an empty array both for an unset variable and for an empty one, so this
        // flag is what lets TearDown choose between restoring and unsetting.
        hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        previousDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dir.filePath("datos").toUtf8());
        previousExe = TAppEnvironment::Instance().ExecutablePath();
        TAppEnvironment::Instance().SetExecutablePath(dir.filePath("tarvelo"));
    }
    void TearDown() override {
        TAppEnvironment::Instance().SetArguments({});
        TAppEnvironment::Instance().SetExecutablePath(previousExe);
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", previousDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    // WriteOnly truncates, so a second call replaces the earlier settings. A failed ASSERT leaves
    // this helper, not the test that called it.
    void WriteIni(const QByteArray& text) {
        QFile f(dir.filePath("tarvelo.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir dir;
    QString previousExe;
    bool hadDataHome = false;
    QByteArray previousDataHome;
};

TEST_F(Startup, DatabaseNameResolution) {
    const QString fallback = dir.filePath("datos/Tarvelo/BASE.FDB");
    EXPECT_EQ(DefaultDatabaseFile(), fallback);
    // A D argument beats the DB line of the file. With "/d=/x.fdb" and then "-D=/y.fdb" the result
    // is /y.fdb: prefix and case do not matter, and the second one given holds. "DEBUGGING=T"
    // starts with a D but is not taken for it, an empty DB falls back to the default, and blanks
    // around a value are dropped.
    const struct {
        const char* ini;  // nullptr: no settings file
        QStringList args;
        const char* server;
        QString path;
    } cases[] = {
        {nullptr, {"-D=/otra/BASE.FDB"}, "", "/otra/BASE.FDB"},  // "D" holds without a settings file
        {nullptr, {}, "", fallback},
        {nullptr, {"DEBUGGING=T"}, "", fallback},
        {"DB=\n", {}, "", fallback},
        {"DB=\n", {"D=/otra/BASE.FDB"}, "", "/otra/BASE.FDB"},
        {"SERVER= central \nDB= /datos/BASE.FDB \n", {}, "central", "/datos/BASE.FDB"},
        {"SERVER=central\nDB=/datos/BASE.FDB\n", {"/d=/x.fdb", "-D=/y.fdb"}, "central", "/y.fdb"},
        {"db=/minusculas.fdb\n", {}, "", "/minusculas.fdb"},
    };
    for (const auto& c : cases) {
        // Removed before each case, or a case without a settings file would read the one the case
        // before it wrote.
        QFile::remove(dir.filePath("tarvelo.INI"));
        if (c.ini) WriteIni(c.ini);
        TAppEnvironment::Instance().SetArguments(c.args);
        const TStartupSettings s = ReadStartupSettings();
        EXPECT_EQ(s.server, c.server) << (c.ini ? c.ini : "(sin archivo)");
        EXPECT_EQ(s.databasePath, c.path) << (c.ini ? c.ini : "(sin archivo)");
    }
}

TEST_F(Startup, ADatabaseThatCannotBeReachedEndsTheStartWithTheFourLineBoxAndWhy) {
    test::TRecordingShell shell;
    // The folder no-existe is never made, so the path cannot be opened.
    WriteIni(QByteArray("DB=") + dir.filePath("no-existe/BASE.FDB").toUtf8() + "\n");
    std::unique_ptr<TSystemDataManager> manager;
    EXPECT_EQ(StartProgram(manager), 1);
    EXPECT_EQ(manager, nullptr);
    ASSERT_FALSE(shell.Errors().isEmpty());
    const QStringList lines = shell.Errors().last().split('\r');
    // Four carriage returns make five parts: the box's four lines are 0 to 3 and the cause is 4.
    // The size is asserted first because lines[4] is read below.
    ASSERT_EQ(lines.size(), 5) << shell.Errors().last().toStdString();
    EXPECT_EQ(lines[0], "Se ha producido un error grave y el sistema no se puede iniciar.");
    EXPECT_EQ(lines[1], "No se pudo conectar con la fuente de datos del sistema.");
    // what is known of the cause, as the command-line tools say it
    EXPECT_EQ(lines[4], kFbBaseNoExiste);
}

// Another program holds the database file (a second copy on the embedded engine, the
// server...): the box says so and what to do, after its four lines.
TEST_F(Startup, ADatabaseHeldByAnotherProgramIsToldAfterTheFourLines) {
    if (test::TTestDatabase::UseServer()) GTEST_SKIP() << "the embedded engine's own lock";
    const QString path = dir.filePath("BASE.FDB");
    {
        TFbConnectionParams params;
        params.database = path;
        params.user = QStringLiteral("SYSDBA");
        // Detached at once, so that isql-fb and not this process is the one that holds the file.
        TFbAttachment::CreateDatabase(params, false)->Detach();
    }
    QProcess holder;
    holder.start(QStringLiteral("isql-fb"),
                 {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), path});
    ASSERT_TRUE(holder.waitForStarted());
    holder.write("SELECT 'ABIERTA' FROM RDB$DATABASE;\n");
    QByteArray seen;
    // Waits up to 100 times 200 ms, about 20 seconds. The output is gathered in seen because the
    // word may arrive in pieces.
    for (int i = 0; i < 100 && !seen.contains("ABIERTA"); ++i) {
        holder.waitForReadyRead(200);
        seen += holder.readAllStandardOutput();
    }
    ASSERT_TRUE(seen.contains("ABIERTA")) << "the other program has the file open";

    test::TRecordingShell shell;
    WriteIni(QByteArray("DB=") + path.toUtf8() + "\n");
    std::unique_ptr<TSystemDataManager> manager;
    EXPECT_EQ(StartProgram(manager), 1);
    // The end of its input makes isql-fb quit. It comes after StartProgram, since the file must
    // stay held during the whole attempt.
    holder.closeWriteChannel();
    holder.waitForFinished(30000);
    ASSERT_FALSE(shell.Errors().isEmpty());
    const QStringList lines = shell.Errors().last().split('\r');
    ASSERT_EQ(lines.size(), 5) << shell.Errors().last().toStdString();
    EXPECT_EQ(lines[0], "Se ha producido un error grave y el sistema no se puede iniciar.");
    EXPECT_EQ(lines[1], "No se pudo conectar con la fuente de datos del sistema.");
    EXPECT_EQ(lines[4], kFbBaseEnUso);
}

}  // namespace
