// The start that puts the heap on huge pages: which environment asks for it, and a real
// process started as the tests start the tools, that must keep its arguments and process
// id and start again at most once, whether or not this system gives huge pages.
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

#include "Platform/Base/HeapPages.h"

using namespace tarvelo;

namespace {

std::string ThpModes() {
    QFile file(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

struct TProbeRun {
    qint64 pid = 0;
    QString output;
};

// The system's loader as this process mapped it; empty when it shows under no known name.
QString Loader() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return QString();
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0 && line.mid(at).contains("/ld-linux")) return QString::fromLocal8Bit(line.mid(at));
    }
    return QString();
}

QString ArgumentLines(const QStringList& arguments) {
    QString lines;
    for (const QString& a : arguments) lines += QStringLiteral("argument ") + a.toUtf8().toHex() + '\n';
    return lines;
}

// The probe started with GLIBC_TUNABLES set to `tunables` (unset when null), through
// `loader` when one is given.
TProbeRun RunProbe(const char* tunables, const QStringList& arguments, const QString& loader = QString()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("GLIBC_TUNABLES"));
    if (tunables) env.insert(QStringLiteral("GLIBC_TUNABLES"), QString::fromLatin1(tunables));
    QProcess probe;
    probe.setProcessEnvironment(env);
    if (loader.isEmpty())
        probe.start(QStringLiteral(TARVELO_HEAP_PAGES_PROBE), arguments);
    else
        probe.start(loader, QStringList{QStringLiteral(TARVELO_HEAP_PAGES_PROBE)} + arguments);
    TProbeRun run;
    if (!probe.waitForStarted(30000)) return run;
    run.pid = probe.processId();
    probe.waitForFinished(30000);
    run.output = QString::fromLatin1(probe.readAllStandardOutput());
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) run.output += QStringLiteral("(failed)");
    return run;
}

}  // namespace

TEST(HeapPages, TunablesAskedOnlyWhenTheSystemAdvisesAndNoneNamesTheHugePages) {
    const char* madvise = "always [madvise] never\n";
    struct Case {
        const char* current;
        const char* modes;
        const char* expected;  // null: the start stays as it is
    };
    const Case cases[] = {
        {nullptr, madvise, "glibc.malloc.hugetlb=1"},
        {"", madvise, "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", madvise, "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {"glibc.malloc.hugetlbx=1", madvise, "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
        // named already: by the process's own earlier start, or left as whoever started it chose
        {"glibc.malloc.hugetlb=1", madvise, nullptr},
        {"glibc.malloc.hugetlb=0", madvise, nullptr},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", madvise, nullptr},
        // huge pages anyway, none at all, or a kernel without them
        {nullptr, "[always] madvise never\n", nullptr},
        {nullptr, "always madvise [never]\n", nullptr},
        {nullptr, "", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> got = TunablesForHugePages(c.current, c.modes);
        const std::string label = std::string(c.current ? c.current : "(unset)") + " / " + c.modes;
        if (!c.expected)
            EXPECT_FALSE(got.has_value()) << label << " -> " << got.value_or("");
        else
            EXPECT_EQ(got.value_or("(none)"), c.expected) << label;
    }
}

// What the probe reports for a start whose GLIBC_TUNABLES was `tunables`: the same
// process with the same arguments byte for byte, the tunable added only where this
// system's mode asks for it, and its heap advised exactly when the tunable says so.
TEST(HeapPages, AProcessStartsAgainOnceWithItsArgumentsAndProcessId) {
    const QStringList arguments = {QStringLiteral("uno dos"), QString(), QStringLiteral("ñandú"),
                                   QStringLiteral("-platform"), QStringLiteral("--gtest_filter=*")};
    const QString expectedArguments = ArgumentLines(arguments);
    const std::string modes = ThpModes();
    for (const char* tunables :
         {static_cast<const char*>(nullptr), "glibc.malloc.arena_max=2", "glibc.malloc.hugetlb=0"}) {
        const std::string label = tunables ? tunables : "(unset)";
        const TProbeRun run = RunProbe(tunables, arguments);
        ASSERT_NE(run.pid, 0) << label;
        const std::string after = TunablesForHugePages(tunables, modes).value_or(tunables ? tunables : "-");
        const bool advised = after.find("glibc.malloc.hugetlb=1") != std::string::npos;
        const QString expected =
            QStringLiteral("pid %1\ntunables %2\n").arg(run.pid).arg(QString::fromStdString(after)) +
            expectedArguments + QStringLiteral("heap advised %1\n").arg(advised ? "yes" : "no");
        EXPECT_EQ(run.output.toStdString(), expected.toStdString()) << label;
    }
}

// Started by hand through the system's loader, the process is the loader's: starting
// /proc/self/exe again would start the loader with the program's arguments.
TEST(HeapPages, AProgramStartedThroughTheLoaderGoesOnAsItIs) {
    const QString loader = Loader();
    if (loader.isEmpty()) GTEST_SKIP() << "no loader found among this process's mappings";
    const QStringList arguments = {QStringLiteral("uno"), QString(), QStringLiteral("tres")};
    const TProbeRun run = RunProbe(nullptr, arguments, loader);
    ASSERT_NE(run.pid, 0);
    const QString expected = QStringLiteral("pid %1\ntunables -\n").arg(run.pid) + ArgumentLines(arguments) +
                             QStringLiteral("heap advised no\n");
    EXPECT_EQ(run.output.toStdString(), expected.toStdString());
}
