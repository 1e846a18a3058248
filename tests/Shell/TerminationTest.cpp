// ctest-labels: data ui
// SIGTERM and SIGINT on the whole program in a child process, on a real database through
// the embedded engine: the program alone decides what they do (the database client
// library would shut the engine down under the open windows), and they close it as its
// close box does.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Modules/SystemModule.h"
#include "Shell/Startup.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

QString Probe() { return QCoreApplication::applicationDirPath() + QStringLiteral("/ShellProbe"); }

// The lines the child wrote so far, and a wait (up to the bound) for one of them.
class TChild {
public:
    TChild(const QString& mode, const TTestDatabase& db) {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(Probe(), {QStringLiteral("program"), mode, db.Folder(), db.DatabasePath()});
    }
    ~TChild() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    bool WaitFor(const QByteArray& start, int ms) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            seen += process.readAllStandardOutput();
            for (const QByteArray& line : seen.split('\n'))
                if (line.startsWith(start)) return true;
            if (process.state() == QProcess::NotRunning || timer.elapsed() > ms) return false;
            process.waitForReadyRead(100);
        }
    }
    // Ended within the bound, with status 0.
    bool EndsWithin(int ms) {
        if (!process.waitForFinished(ms)) return false;
        seen += process.readAllStandardOutput();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    void Signal(int number) { ::kill(static_cast<pid_t>(process.processId()), number); }
    QProcess process;
    QByteArray seen;
};

class Termination : public TDatabaseTest {
protected:
    void SetUp() override {
        // the tables a first start makes, made here: the bounds are the signal's, not
        // those of a first start's structure check and its writes
        RegisterProgramClasses();
        SystemObjectFactory().Version = 8;
        SystemModuleManager().CheckDatabaseStructure(false);
        db.Disconnect();  // the child holds the file
    }
};

TEST_F(Termination, AtTheLoginWindowTheLoginClosesAtOnce) {
    for (int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        TChild child(QStringLiteral("login"), db);
        ASSERT_TRUE(child.WaitFor("RUNNING", 120000)) << child.seen.toStdString();
        child.Signal(number);
        // the login window closes at once and the start ends; the process's own end waits
        // for the database engine's last detach, which in some runs does not come back
        EXPECT_TRUE(child.WaitFor("LOGIN CLOSED", 5000)) << child.seen.toStdString();
        EXPECT_FALSE(child.seen.contains("ERROR")) << child.seen.toStdString();
    }
}

TEST_F(Termination, AtTheMainWindowTheSessionIsClosed) {
    for (int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        {
            TChild child(QStringLiteral("desktop"), db);
            ASSERT_TRUE(child.WaitFor("RUNNING", 120000)) << child.seen.toStdString();
            child.Signal(number);
            EXPECT_TRUE(child.EndsWithin(10000)) << child.seen.toStdString();
            EXPECT_TRUE(child.seen.contains("ENDED 0\n")) << child.seen.toStdString();
            EXPECT_FALSE(child.seen.contains("ERROR")) << child.seen.toStdString();
        }
        db.Reconnect();
        EXPECT_EQ(db.Scalar("SELECT ESTADO FROM SESIONES_DE_USUARIOS"), "F");
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM SESIONES_DE_USUARIOS WHERE FIN IS NOT NULL"), 1);
        db.Exec("DELETE FROM SESIONES_DE_USUARIOS");
        db.Disconnect();
    }
}

// An unsaved edit refuses the close as the close box does: the box tells why, the
// program and its database stay, the edit is saved, and the next signal ends it.
TEST_F(Termination, AnUnsavedEditKeepsTheProgramAndItsSaveIsStored) {
    {
        TChild child(QStringLiteral("edit"), db);
        ASSERT_TRUE(child.WaitFor("RUNNING", 120000)) << child.seen.toStdString();
        child.Signal(SIGTERM);
        ASSERT_TRUE(child.WaitFor("ERROR Antes de salir de la aplicación es necesario que cierre todas las ventanas", 10000))
            << child.seen.toStdString();
        ASSERT_TRUE(child.WaitFor("SAVED", 10000)) << child.seen.toStdString();
        EXPECT_EQ(child.process.state(), QProcess::Running);
        child.Signal(SIGTERM);
        // a hang's bound: the close runs the session's backup, which a loaded machine slows
        EXPECT_TRUE(child.EndsWithin(60000)) << child.seen.toStdString();
        EXPECT_TRUE(child.seen.contains("ENDED 0\n")) << child.seen.toStdString();
        EXPECT_EQ(child.seen.count("ERROR"), 1) << child.seen.toStdString();
    }
    db.Reconnect();
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM SECTORES WHERE NOMBRE = 'Depósito'"), 1);
    EXPECT_EQ(db.Scalar("SELECT ESTADO FROM SESIONES_DE_USUARIOS"), "F");
}

}  // namespace
