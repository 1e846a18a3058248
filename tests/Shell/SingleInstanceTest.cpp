// ctest-labels: ui
// One running copy per executable, with real processes: a second start of the same
// executable ends at once, silent, with status 0, and the first comes forward; a copy
// at another path runs; after the first is killed a new start runs. And SIGTERM
// closes the main window as its close box does.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

QString Probe() { return QCoreApplication::applicationDirPath() + QStringLiteral("/ShellProbe"); }

// Waits (by the process's own signals, up to the deadline) for a line on its output.
bool WaitForLine(QProcess& p, const QByteArray& line, int ms = 15000) {
    QByteArray seen;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        seen += p.readAllStandardOutput();
        if (seen.split('\n').contains(line)) return true;
        if (p.state() == QProcess::NotRunning) return false;
        p.waitForReadyRead(200);
    }
    return false;
}

void Stop(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.kill();
    p.waitForFinished(5000);
}

}  // namespace

TEST(SingleInstance, ASecondCopyOfTheSameExecutableEndsAndRaisesTheFirst) {
    QTemporaryDir dir;
    const QString exe = dir.filePath("tarvelo");
    ASSERT_TRUE(QFile::copy(Probe(), exe));

    QProcess first;
    first.start(exe, {"single"});
    ASSERT_TRUE(WaitForLine(first, "RUNNING"));

    QProcess second;
    second.start(exe, {"single"});
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());  // silent
    EXPECT_TRUE(WaitForLine(first, "RAISED"));

    // a copy at another path runs beside it
    QTemporaryDir other;
    const QString copy = other.filePath("tarvelo");
    ASSERT_TRUE(QFile::copy(Probe(), copy));
    QProcess elsewhere;
    elsewhere.start(copy, {"single"});
    EXPECT_TRUE(WaitForLine(elsewhere, "RUNNING"));
    Stop(elsewhere);

    // the first killed without ending: a new start takes over its stale socket
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    first.waitForFinished(5000);
    QProcess third;
    third.start(exe, {"single"});
    EXPECT_TRUE(WaitForLine(third, "RUNNING"));
    QProcess fourth;  // and is the running copy now
    fourth.start(exe, {"single"});
    ASSERT_TRUE(fourth.waitForFinished(15000));
    EXPECT_EQ(fourth.exitCode(), 0);
    EXPECT_TRUE(WaitForLine(third, "RAISED"));
    Stop(third);
}

// SIGTERM closes the main window as its close box does; while the login window is
// shown (the main window built, still hidden) it closes the login, and the start-up ends.
TEST(SingleInstance, TerminationClosesWhatTheOperatorSees) {
    struct Case {
        const char* mode;
        QByteArray ending;
    };
    for (const Case& c : {Case{"term", "CLOSED"}, Case{"login", "REFUSED"}}) {
        SCOPED_TRACE(c.mode);
        QProcess p;
        p.start(Probe(), {c.mode});
        ASSERT_TRUE(WaitForLine(p, "RUNNING"));
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        EXPECT_TRUE(WaitForLine(p, c.ending));
        ASSERT_TRUE(p.waitForFinished(15000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        Stop(p);
    }
}
