/*
 * Runs a private print setup for tests. TCupsServer writes a configuration into its temporary
 * folder, starts cupsd on it and points libcups at its socket, while TRawPrinterListener plays the
 * network printer behind a queue. A test passes the listener's port to AddRawQueue, prints, then
 * waits in WaitForJobs for the bytes. The listener's thread adds to jobs_, which it shares with
 * the test's thread under mutex_. Setup failures show as a port of 0, or as Running() being false
 * with a text in Error().
 */
#include "support/CupsServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <cups/cups.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarvelo::test {

TRawPrinterListener::TRawPrinterListener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    // Port 0 lets the kernel pick a free port, which getsockname reads back for Port(). If a step
    // fails, port_ stays 0 and no thread starts, so no job ever arrives.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Run(); });
}

TRawPrinterListener::~TRawPrinterListener() {
    stop_ = true;
    // The thread uses fd_ until it ends, so the join comes before the close; the 50 ms polls in
    // Run let it notice stop_ soon.
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
}

// Connections are read one after another while others wait in the listen backlog. A connection
// becomes one job when its sender closes or a read fails, even with no bytes sent; what was read
// so far is also kept when stop_ cuts it short.
void TRawPrinterListener::Run() {
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        QByteArray data;
        char buffer[65536];
        while (!stop_) {
            pollfd c{client, POLLIN, 0};
            if (::poll(&c, 1, 50) <= 0) continue;
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            data.append(buffer, n);
        }
        ::close(client);
        std::lock_guard lock(mutex_);
        jobs_.append(data);
        changed_.notify_all();
    }
}

bool TRawPrinterListener::WaitForJobs(int count, int timeoutMs) {
    std::unique_lock lock(mutex_);
    // jobs_ never shrinks, so count is a total since construction: after two jobs, waiting for the
    // next one takes a count of 3. The condition is tested before sleeping, so jobs already in
    // make it return at once.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return jobs_.size() >= count; });
}

QList<QByteArray> TRawPrinterListener::Jobs() {
    std::lock_guard lock(mutex_);
    return jobs_;
}

TCupsServer::TCupsServer() {
    const QString cupsd = QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd"))
                              ? QStringLiteral("/usr/sbin/cupsd")
                              : QStandardPaths::findExecutable("cupsd");
    if (cupsd.isEmpty()) {
        error_ = QStringLiteral("cupsd is not installed (scripts/setup.sh installs the package cups)");
        return;
    }
    const QString root = dir_.path();
    // The backends run as the unprivileged print user and read the spooled files.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
    for (const char* sub : {"spool", "cache", "state", "log"}) QDir(root).mkpath(QString::fromLatin1(sub));
    auto write = [&](const QString& name, const QString& text) {
        QFile f(root + u'/' + name);
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
    };
    write(QStringLiteral("cupsd.conf"),
          QStringLiteral("Listen %1/cups.sock\n"
                         "LogLevel warn\n"
                         "Browsing No\n"
                         "DefaultAuthType None\n"
                         "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                         "<Policy default>\n<Limit All>\nOrder deny,allow\nAllow all\n</Limit>\n</Policy>\n")
              .arg(root));
    write(QStringLiteral("cups-files.conf"),
          QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                         "TempDir %1/spool\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                         "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                         "FileDevice No\n")
              .arg(root));
    cupsd_.setStandardOutputFile(QProcess::nullDevice());
    cupsd_.setStandardErrorFile(QProcess::nullDevice());
    cupsd_.setWorkingDirectory(root);
    // -f keeps cupsd in the foreground, so cupsd_ is the daemon itself and terminate() or kill()
    // reaches it.
    cupsd_.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                         QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    if (!cupsd_.waitForStarted(10000)) {
        error_ = QStringLiteral("cupsd did not start");
        return;
    }
    // A started process does not listen yet, so the socket file is looked for every 10 ms for up
    // to 10 s.
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(SocketPath()) && !deadline.hasExpired()) QThread::msleep(10);
    if (!QFileInfo::exists(SocketPath())) {
        cupsd_.kill();
        cupsd_.waitForFinished(5000);
        QFile log(root + QStringLiteral("/log/error_log"));
        log.open(QIODevice::ReadOnly);
        error_ = QStringLiteral("cupsd did not open its socket: ") + QString::fromUtf8(log.readAll());
        return;
    }
    running_ = true;
    // libcups keeps the server per thread: cupsSetServer covers the calling thread, and the
    // variable covers other threads and child processes that look the server up later.
    qputenv("CUPS_SERVER", SocketPath().toUtf8());
    cupsSetServer(SocketPath().toUtf8().constData());
}

TCupsServer::~TCupsServer() {
    if (running_) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(5000)) {
            cupsd_.kill();
            cupsd_.waitForFinished(5000);
        }
    }
    // The variable goes first, because after cupsSetServer(nullptr) libcups looks up its default
    // anew and would find the old socket there.
    qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

QString TCupsServer::SocketPath() const { return dir_.path() + QStringLiteral("/cups.sock"); }

bool TCupsServer::Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), SocketPath());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Fails when the program cannot start, runs past 30 s, crashes or exits non-zero; error_ then
    // holds its merged output. A later success does not clear error_, so the return value is what
    // tells.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error_ = program + QStringLiteral(": ") + QString::fromUtf8(process.readAll());
        return false;
    }
    return true;
}

bool TCupsServer::AddRawQueue(const QString& name, int port, const QString& media) {
    // No driver is named, which makes the queue raw. -E has to follow -p: there it enables the
    // queue and accepts jobs, while before -p lpadmin takes it as a request for encryption.
    QStringList args{QStringLiteral("-p"), name, QStringLiteral("-v"),
                     QStringLiteral("socket://127.0.0.1:%1").arg(port), QStringLiteral("-E")};
    if (!media.isEmpty()) args << QStringLiteral("-o") << QStringLiteral("media-default=") + media;
    return Run(QStringLiteral("lpadmin"), args);
}

bool TCupsServer::SetDefault(const QString& name) {
    return Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

}  // namespace tarvelo::test
