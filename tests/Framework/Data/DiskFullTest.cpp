// ctest-labels: data
// A database whose disk fills up while the program writes: the operator is told in
// Spanish what happened and what to do, and what was being saved is not stored. The
// full disk is a child process whose files may not grow past a limit (RLIMIT_FSIZE,
// with SIGXFSZ ignored so that the write fails instead of killing it).
#include <sys/resource.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>

#include "Framework/Data/FbClient.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

const char* const kDatabaseVariable = "TARVELO_DISKFULL_DB";

QString Filler(int row) {
    // letters that do not repeat: the engine's compression keeps every byte
    QString text;
    quint32 x = 2463534242u + static_cast<quint32>(row);
    for (int i = 0; i < 8000; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        text += QChar('A' + static_cast<int>(x % 26));
    }
    return text;
}

}  // namespace

// Runs only as the child of the test below (it names the database in its environment).
TEST(DiskFull, ChildFillsTheDisk) {
    const QString database = qEnvironmentVariable(kDatabaseVariable);
    if (database.isEmpty()) return;
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(QFileInfo(database).size() + 512 * 1024);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    TSystemDataManager manager;
    manager.DatabasePath = database;
    ASSERT_TRUE(manager.Connect(true));
    QString error;
    for (int row = 0; row < 400 && error.isEmpty(); ++row) {
        TDataScope d(nullptr, 0, &manager);
        const int i = d->DataSetCount();
        d->ExecDts(i, QStringLiteral("INSERT INTO LLENO (N, X) VALUES (%1, '%2')").arg(row).arg(Filler(row)));
        const bool failed = d->Failed(i);
        d->CloseDataSet(i);
        if (failed || !d->Commit()) error = manager.LastError();
    }
    QFile report(database + QStringLiteral(".error"));
    ASSERT_TRUE(report.open(QIODevice::WriteOnly));
    report.write(error.toUtf8());
}

TEST(DiskFull, TheOperatorIsToldTheDiskIsFull) {
    if (TTestDatabase::UseServer()) GTEST_SKIP() << "the limit is this process's";
    TTestDatabase db;
    db.Exec(QStringLiteral("CREATE TABLE LLENO (N INTEGER, X VARCHAR(8000))"));
    db.Manager().Connect(false);  // the embedded engine: one process at a time
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kDatabaseVariable), db.DatabasePath());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=DiskFull.ChildFillsTheDisk")});
    ASSERT_TRUE(child.waitForFinished(300000));
    child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    QFile report(db.DatabasePath() + QStringLiteral(".error"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString error = QString::fromUtf8(report.readAll());
    EXPECT_TRUE(error.startsWith(kFbDiscoLleno + QChar('\r'))) << error.toStdString();
    // what was saved before the disk filled is there, whole
    db.Reconnect();
    const qint64 rows = db.Count(QStringLiteral("SELECT COUNT(*) FROM LLENO"));
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 400);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM LLENO WHERE CHAR_LENGTH(X) <> 8000")), 0);
}
