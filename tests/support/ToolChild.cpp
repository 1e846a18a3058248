/*
 * Runs a project tool as a real child process and checks what it prints, returns and leaves on
 * disk. RunToolChild forks, sends both outputs to temporary files and waits; when the tool stops
 * itself at a requested step, it runs the callback, sends the signal and lets it continue. The
 * Expect functions and RunToolCases build on it, comparing listings of the folder taken before and
 * after the run. Those comparisons assume that nothing else writes to the folder meanwhile.
 */
#include "support/ToolChild.h"

#include <QDirIterator>
#include <QProcessEnvironment>
#include <QTemporaryFile>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Base/TerminationSignals.h"
#include "support/ToolRunner.h"

namespace tarvelo::test {

namespace {

QString ReadAll(QTemporaryFile& file) {
    // The child wrote through a duplicate of this descriptor, which shares its file offset, so the
    // position is now at the end of the output.
    file.seek(0);
    return QString::fromUtf8(file.readAll());
}

// The lines of `text` without Qt's own notices about the environment.
QString WithoutQtNotices(const QString& text) {
    QStringList kept;
    for (const QString& line : text.split(u'\n'))
        if (!line.startsWith(QLatin1String("QStandardPaths:")) &&
            line != QLatin1String("This plugin does not support propagateSizeHints()"))
            kept << line;
    return kept.join(u'\n');
}

}  // namespace

TToolOutcome RunToolChild(const QString& name, const QStringList& arguments, const TToolChildOptions& options) {
    TToolOutcome outcome;
    QTemporaryFile out, err;
    // A run that could not start returns the outcome with its default values.
    if (!out.open() || !err.open()) return outcome;

    // everything the child needs is made before the fork: after it, only calls that are
    // safe in a copy of a threaded process
    const QByteArray program = QFile::encodeName(ProjectTool(name));
    std::vector<QByteArray> argStore{program};
    for (const QString& a : arguments) argStore.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    // argv points into argStore, which must not change from here until execve; envp and envStore
    // follow the same rule.
    for (QByteArray& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A stop step inherited from the test's own environment would halt a tool that nobody is
    // waiting to resume.
    environment.remove(QStringLiteral("TARVELO_TOOL_STOP_AT"));
    if (!options.stopAt.isEmpty())
        environment.insert(QStringLiteral("TARVELO_TOOL_STOP_AT"), QString::fromLatin1(options.stopAt));
    for (const QString& pair : options.environment) {
        // Split at the first sign only, so "A=b=c" sets A to "b=c". These pairs go in last and
        // override inherited values.
        const qsizetype eq = pair.indexOf(u'=');
        environment.insert(pair.left(eq), pair.mid(eq + 1));
    }
    std::vector<QByteArray> envStore;
    for (const QString& pair : environment.toStringList()) envStore.push_back(pair.toLocal8Bit());
    std::vector<char*> envp;
    for (QByteArray& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int outFd = out.handle(), errFd = err.handle();
    const rlimit limit{rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)};

    const pid_t child = ::fork();
    if (child < 0) return outcome;
    if (child == 0) {
        ::dup2(outFd, STDOUT_FILENO);
        ::dup2(errFd, STDERR_FILENO);
        // the test's own signal dispositions and mask are not the tool's
        sigset_t none;
        // A blocked mask and ignored signals survive execve, so both are put back here. With
        // SIGXFSZ ignored, exceeding the size limit would give a write error instead of the
        // signal.
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGXFSZ, SIG_DFL);
        // The limit passes through execve and also covers the temporary files that receive the
        // tool's output. If execve fails, the child leaves with 127.
        if (options.fileSizeLimit > 0) ::setrlimit(RLIMIT_FSIZE, &limit);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    for (;;) {
        int status = 0;
        // WUNTRACED makes a stop be reported as well as the end; without it, a tool waiting at its
        // step would hang the test.
        if (::waitpid(child, &status, WUNTRACED) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (WIFSTOPPED(status)) {
            // at the step asked for: the signal, then on its way
            outcome.stopped = true;
            // The callback sees the process frozen at the step. A signal such as SIGTERM then
            // stays pending until SIGCONT, so it reaches the tool right at that step.
            if (options.atStop) options.atStop(int(child));
            if (options.signal != 0) ::kill(child, options.signal);
            ::kill(child, SIGCONT);
            continue;
        }
        // Only one of the two applies: a tool killed by a signal keeps the default exitCode.
        if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
        break;
    }
    outcome.out = WithoutQtNotices(ReadAll(out));
    outcome.err = WithoutQtNotices(ReadAll(err));
    return outcome;
}

// Signal n is bit n-1. With masks 4002 and 4000 in hexadecimal the result is 4000: SIGTERM (15) is
// blocked in both threads, SIGINT (2) in one only. Zero also means that the process or one of its
// threads could not be read.
quint64 SignalsBlockedByEveryThread(int pid) {
    quint64 blocked = ~quint64(0);
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (threads.isEmpty()) return 0;
    for (const QString& thread : threads) {
        QFile status(tasks.filePath(thread + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly)) return 0;
        quint64 mask = 0;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigBlk:")) mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
        blocked &= mask;
    }
    return blocked;
}

std::map<QString, QByteArray> FolderEntries(const QString& folder) {
    std::map<QString, QByteArray> entries;
    const QDir dir(folder);
    for (const QFileInfo& info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        if (info.isDir()) {
            // Subfolders are listed by name only, with a slash; what changes inside them is not
            // seen.
            entries[info.fileName() + u'/'] = QByteArray();
            continue;
        }
        QFile file(info.absoluteFilePath());
        // The marker keeps an unreadable file from comparing equal to an empty one.
        entries[info.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no se lee)");
    }
    return entries;
}

void RunToolCases(const QString& tool, const QString& folder, const std::vector<TToolCase>& cases) {
    for (const TToolCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case: the cases share the folder, so what one writes is part of the
        // starting point of the next.
        const std::map<QString, QByteArray> before = FolderEntries(folder);
        const TToolOutcome run = RunToolChild(tool, c.arguments, c.options);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.Text().toStdString();
        bool told = false;
        for (const QString& line : run.Text().split(u'\n'))
            if (line.startsWith(c.message)) told = true;
        EXPECT_TRUE(told) << "expected a line beginning with: " << c.message.toStdString() << "\ngot:\n"
                          << run.Text().toStdString();
        const std::map<QString, QByteArray> after = FolderEntries(folder);
        for (const QString& name : c.written) EXPECT_TRUE(after.count(name)) << name.toStdString() << " not written";
        for (const QString& name : c.gone) EXPECT_FALSE(after.count(name)) << name.toStdString() << " still there";
        for (const auto& [name, bytes] : after) {
            // A name in `written` only has to exist afterwards; its bytes are not compared. Other
            // files must have been there before, unchanged.
            if (c.written.contains(name)) continue;
            const auto earlier = before.find(name);
            EXPECT_TRUE(earlier != before.end()) << name.toStdString() << " left behind";
            if (earlier != before.end()) {
                EXPECT_TRUE(earlier->second == bytes) << name.toStdString() << " changed";
            }
        }
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(after.count(name) || c.written.contains(name) || c.gone.contains(name))
                << name.toStdString() << " gone";
    }
    ::testing::Test::RecordProperty("cases", int(cases.size()));
}

void ExpectDatabaseNeverOutput(const QString& tool, const QString& database,
                               const std::function<QStringList(const QString& output)>& arguments) {
    const QFileInfo info(database);
    const QString folder = info.absolutePath();
    const QString link = QDir(folder).filePath(QStringLiteral("enlace-") + info.fileName());
    // A link left by an interrupted run would make link() fail.
    QFile::remove(link);
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(link).constData()), 0);
    // Listed after the link is made, so the link counts as expected in the comparisons below.
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // For /tmp/x/a.fdb the second spelling is /tmp/x/../x/./a.fdb. Cleaning up the path resolves
    // that one but not the hard link, which is the same file under an unrelated name.
    const struct {
        const char* name;
        QString output;
    } cases[] = {
        {"its own path", info.absoluteFilePath()},
        {"another spelling",
         folder + QStringLiteral("/../") + QFileInfo(folder).fileName() + QStringLiteral("/./") + info.fileName()},
        {"a hard link", link},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TToolOutcome run = RunToolChild(tool, arguments(c.output));
        EXPECT_EQ(run.exitCode, 1) << run.Text().toStdString();
        // The message must give the database's own path in all three cases, not the spelling
        // passed as output.
        EXPECT_TRUE(run.Text().contains(QStringLiteral("es la base de datos en uso (") +
                                        QDir::toNativeSeparators(info.absoluteFilePath()) + QChar(')')))
            << run.Text().toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), names);
        // The names alone would not show a damaged file. A full validation by gfix prints nothing
        // when it finds no errors.
        const TToolRun check =
            RunTool(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                             QStringLiteral("SYSDBA"), database});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        EXPECT_TRUE(check.out.trimmed().isEmpty()) << check.out.toStdString();
    }
    ASSERT_TRUE(QFile::remove(link));
    ::testing::Test::RecordProperty("database output cases", 3);
}

void ExpectStoppedBySignal(const QString& tool, const QStringList& arguments, const char* step, int signal,
                           const QString& folder, TToolChildOptions options) {
    SCOPED_TRACE(std::string(step) + (signal == SIGTERM ? " SIGTERM" : signal == SIGINT ? " SIGINT" : " signal"));
    const std::map<QString, QByteArray> before = FolderEntries(folder);
    // `options` is a copy: the step and the signal are replaced, while the caller's environment,
    // size limit and callback stay in force.
    options.stopAt = step;
    options.signal = signal;
    const TToolOutcome run = RunToolChild(tool, arguments, options);
    EXPECT_TRUE(run.stopped) << "the tool did not reach the step";
    // Exit code 1 shows that the tool handled the signal and ended by itself, rather than being
    // killed by it.
    EXPECT_EQ(run.exitCode, 1) << run.Text().toStdString();
    EXPECT_TRUE(run.Text().split(u'\n').contains(kInterruptedText)) << run.Text().toStdString();
    EXPECT_TRUE(FolderEntries(folder) == before) << "the folder changed";
}

}  // namespace tarvelo::test
