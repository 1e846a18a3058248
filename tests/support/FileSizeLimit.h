#pragma once
// A full disk as a test makes one: a child process whose files may not reach past a
// number of bytes (RLIMIT_FSIZE). SIGXFSZ is ignored there, so a write past the limit
// fails with EFBIG as on a full disk instead of ending the process.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvelo::test {

inline void LimitFileSizeHere(qint64 limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit r{rlim_t(limit), rlim_t(limit)};
    setrlimit(RLIMIT_FSIZE, &r);
}

struct TLimitedChild {
    int exitCode = -1;  // -1: it did not end normally
    QString text;       // what it reported
};

// Runs `work` in a forked child under the limit; the child's answer is its exit code and
// the text it put in `report` (sent back through a pipe, which the limit does not touch).
inline TLimitedChild RunWithFileSizeLimit(qint64 limit, const std::function<int(QString& report)>& work) {
    TLimitedChild result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return result;
    }
    if (child == 0) {
        close(fds[0]);
        LimitFileSizeHere(limit);
        QString report;
        int code = 99;
        try {
            code = work(report);
        } catch (...) {
            report += QStringLiteral("[exception]");
        }
        const QByteArray bytes = report.toUtf8();
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = write(fds[1], bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0) break;
            done += n;
        }
        close(fds[1]);
        _exit(code);
    }
    close(fds[1]);
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.text = QString::fromUtf8(bytes);
    return result;
}

// Where forking is not safe (Qt's picture code keeps threads a forked child lacks): the
// test program starts again, for the running test alone, and `work` runs there under the
// limit, given `shared` (a path of this process's test); its exit code and report come
// back. In this process `work` does not run. A test that calls it more than once names
// each call by `step`.
inline TLimitedChild RunInLimitedTestProcess(qint64 limit, const QString& shared,
                                             const std::function<int(const QString& shared, QString& report)>& work,
                                             const QString& step = QString()) {
    static const char kChild[] = "TARVELO_LIMITED_TEST";
    static const QByteArray kMarker("@@report@@");
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name());
    if (qEnvironmentVariable(kChild) == name) {
        if (qEnvironmentVariable("TARVELO_LIMITED_TEST_STEP") != step) return TLimitedChild();
        LimitFileSizeHere(qEnvironmentVariable("TARVELO_LIMITED_TEST_SIZE").toLongLong());
        QString report;
        const int code = work(qEnvironmentVariable("TARVELO_LIMITED_TEST_SHARED"), report);
        std::fprintf(stdout, "\n%s%s\n", kMarker.constData(), report.toUtf8().toBase64().constData());
        std::fflush(stdout);
        _exit(code);
    }
    // what the child's own test leaves in its temporary folder goes with this one
    const QTemporaryDir scratch;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), scratch.path());
    env.insert(QString::fromLatin1(kChild), name);
    env.insert(QStringLiteral("TARVELO_LIMITED_TEST_SIZE"), QString::number(limit));
    env.insert(QStringLiteral("TARVELO_LIMITED_TEST_SHARED"), shared);
    env.insert(QStringLiteral("TARVELO_LIMITED_TEST_STEP"), step);
    child.setProcessEnvironment(env);
    child.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=") + name});
    TLimitedChild result;
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit) return result;
    result.exitCode = child.exitCode();
    for (const QByteArray& line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith(kMarker)) result.text = QString::fromUtf8(QByteArray::fromBase64(line.mid(kMarker.size())));
    return result;
}

// A tool started by `process` runs under the limit.
inline void LimitFileSize(QProcess& process, qint64 limit) {
    process.setChildProcessModifier([limit] { LimitFileSizeHere(limit); });
}

}  // namespace tarvelo::test
