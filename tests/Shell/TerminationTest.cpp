// ctest-labels: data ui
// SIGTERM and SIGINT on the whole program in a child process, on a real database through
// the embedded engine: the program alone decides what they do (the database client
// library would shut the engine down under the open windows, and a system call they
// interrupt left the engine spinning in its last detach), and they close it as its close
// box does. The programs it starts still end on SIGTERM.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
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
    TChild(const QString& mode, const TTestDatabase& db)
        : TChild({QStringLiteral("program"), mode, db.Folder(), db.DatabasePath()}) {}
    explicit TChild(const QStringList& arguments) {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(Probe(), arguments);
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

// A line "Name:\tvalue" of /proc/PID/status (or of a thread's, /proc/PID/task/TID/status).
QByteArray StatusLine(const QString& statusFile, const QByteArray& name) {
    QFile file(statusFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(name + ':')) return line.mid(name.size() + 1).trimmed();
    return {};
}

const qulonglong kTerminationBits = (1ULL << (SIGTERM - 1)) | (1ULL << (SIGINT - 1));

// Which of SIGTERM and SIGINT a "SigBlk" mask holds (hexadecimal, bit n-1 for signal n);
// both when the mask cannot be read.
qulonglong BlockedTermination(const QByteArray& mask) {
    bool ok = false;
    const qulonglong bits = mask.toULongLong(&ok, 16);
    return ok ? bits & kTerminationBits : kTerminationBits;
}

// The threads of a process that could take SIGTERM or SIGINT (and run a handler in it).
QStringList ThreadsTakingTermination(qint64 pid) {
    QStringList open;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (BlockedTermination(StatusLine(tasks.filePath(tid + QStringLiteral("/status")), "SigBlk")) !=
            kTerminationBits)
            open << tid;
    return open;
}

// Gone, or ended and left for its parent to collect.
bool ProcessEndsWithin(qint64 pid, int ms) {
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const QByteArray state = StatusLine(QStringLiteral("/proc/%1/status").arg(pid), "State");
        if (state.isEmpty() || state.startsWith('Z')) return true;
        if (timer.elapsed() > ms) return false;
        QThread::msleep(20);
    }
}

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

// Every time: no thread of the program can take the signals, so none of its system calls is
// interrupted, and the process ends, its database closed, the engine's lock free.
TEST_F(Termination, AtTheLoginWindowTheProgramEndsWithZeroAndLeavesTheEngineFree) {
    for (int round = 0; round < 3; ++round)
        for (int number : {SIGTERM, SIGINT}) {
            SCOPED_TRACE(testing::Message() << "signal " << number << ", round " << round);
            TChild child(QStringLiteral("login"), db);
            ASSERT_TRUE(child.WaitFor("RUNNING", 120000)) << child.seen.toStdString();
            EXPECT_EQ(ThreadsTakingTermination(child.process.processId()), QStringList());
            child.Signal(number);
            EXPECT_TRUE(child.EndsWithin(5000)) << child.seen.toStdString();
            EXPECT_TRUE(child.seen.contains("LOGIN CLOSED\nENDED 0\n")) << child.seen.toStdString();
            EXPECT_FALSE(child.seen.contains("ERROR")) << child.seen.toStdString();
        }
    // another embedded attachment opens the file at once
    db.Reconnect();
    EXPECT_TRUE(db.Manager().IsConnected()) << db.Manager().LastError().toStdString();
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM SESIONES_DE_USUARIOS"), 0);
}

// A signal that comes before any window is up is kept: the login window closes as soon as it shows.
TEST_F(Termination, ASignalDuringTheStartUpClosesTheLoginWindowOnceItShows) {
    TChild child(QStringLiteral("early"), db);
    ASSERT_TRUE(child.WaitFor("RUNNING", 120000)) << child.seen.toStdString();
    EXPECT_TRUE(child.EndsWithin(5000)) << child.seen.toStdString();
    EXPECT_TRUE(child.seen.contains("RUNNING\nLOGIN CLOSED\nENDED 0\n")) << child.seen.toStdString();
}

// An EINTR an earlier interrupted call left in errno made the engine's detach spin for ever.
TEST_F(Termination, AStaleInterruptionInErrnoDoesNotHoldTheDetach) {
    TChild child({QStringLiteral("errno"), db.DatabasePath()});
    EXPECT_TRUE(child.EndsWithin(30000)) << child.seen.toStdString();
    EXPECT_TRUE(child.seen.contains("ATTACHED\nDETACHED\n")) << child.seen.toStdString();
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
        ASSERT_TRUE(
            child.WaitFor("ERROR Antes de salir de la aplicación es necesario que cierre todas las ventanas", 10000))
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

// The signals blocked in the program are not blocked in a program it starts (the support
// menu's): SIGTERM ends it.
TEST(TerminationOfStartedPrograms, AProgramStartedByTheProgramEndsOnSigterm) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pidFile = folder.filePath(QStringLiteral("child.pid"));
    const QString script = folder.filePath(QStringLiteral("child.sh"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho $$ > '%1.tmp' && mv '%1.tmp' '%1'\nexec sleep 120\n")
                       .arg(pidFile)
                       .toLocal8Bit());
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    TChild child({QStringLiteral("child"), script, folder.path()});
    ASSERT_TRUE(child.WaitFor("RUNNING", 60000)) << child.seen.toStdString();
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(pidFile) && timer.elapsed() < 30000) QThread::msleep(20);
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the program did not start its child";
    const qint64 pid = file.readAll().trimmed().toLongLong();
    ASSERT_GT(pid, 0);
    // the mask of the program itself, not that of its shell blocking everything around a fork
    timer.restart();
    while (StatusLine(QStringLiteral("/proc/%1/status").arg(pid), "Name") != "sleep" && timer.elapsed() < 30000)
        QThread::msleep(20);
    const QByteArray blocked = StatusLine(QStringLiteral("/proc/%1/status").arg(pid), "SigBlk");
    ASSERT_FALSE(blocked.isEmpty());
    EXPECT_EQ(BlockedTermination(blocked), 0u) << blocked.toStdString();
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    const bool ended = ProcessEndsWithin(pid, 5000);
    EXPECT_TRUE(ended);
    if (!ended) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

}  // namespace
