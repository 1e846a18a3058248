/*
 * Takes SIGTERM and SIGINT through a signalfd instead of handlers, and lets tools ask between
 * steps whether one has come. BlockTerminationSignals must succeed first; until then the
 * descriptor is -1 and the readers report nothing. The state is plain globals without locking.
 */
#include "Platform/Base/TerminationSignals.h"

#include "Platform/Base/FileWriter.h"

#include <QByteArray>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace tarvelo {

namespace {
sigset_t g_startMask;            // the mask the program started with, for the processes it starts
bool g_terminationSeen = false;  // a SIGTERM or SIGINT was taken since the start
int g_descriptor = -1;

sigset_t TerminationSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}
}  // namespace

bool BlockTerminationSignals() {
    // A second call must not save the already blocked mask as the start mask, nor register the
    // fork handler twice.
    if (g_descriptor >= 0) return true;
    const sigset_t set = TerminationSet();
    sigset_t previous;
    // Blocked before the descriptor exists, since a signal that isn't blocked would take its usual
    // action instead of waiting to be read.
    if (pthread_sigmask(SIG_BLOCK, &set, &previous) != 0) return false;
    const int fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0) {
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        return false;
    }
    g_startMask = previous;
    g_descriptor = fd;
    // a program started through fork() (QProcess::startDetached, the desktop's opener)
    // must not inherit the block: it would outlive every SIGTERM
    pthread_atfork(nullptr, nullptr, RestoreSignalMaskInChild);
    return true;
}

int TerminationSignalDescriptor() { return g_descriptor; }

// Reads until the non-blocking descriptor has nothing left. Signals taken here directly are not
// recorded for TerminationRequested.
int TakeTerminationSignal() {
    if (g_descriptor < 0) return 0;
    int number = 0;
    signalfd_siginfo info;
    for (;;) {
        const ssize_t n = ::read(g_descriptor, &info, sizeof info);
        if (n == static_cast<ssize_t>(sizeof info)) {
            number = static_cast<int>(info.ssi_signo);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return number;
    }
}

void RestoreSignalMaskInChild() {
    // Without this check a mask that was never saved would be installed.
    if (g_descriptor < 0) return;
    pthread_sigmask(SIG_SETMASK, &g_startMask, nullptr);
}

const QString kInterruptedText = QStringLiteral("Interrumpido por una señal; no se escribió nada.");

bool RefuseFileAfterSignal(QString& reason) {
    if (ContinueAfterStep("escritura")) return true;
    reason = QStringLiteral("interrumpido por una señal");
    return false;
}

void StartCommandLineTool() {
    std::signal(SIGXFSZ, SIG_IGN);
    BlockTerminationSignals();
    SetCommitGuard(RefuseFileAfterSignal);
}

bool TerminationRequested() {
    if (!g_terminationSeen && TakeTerminationSignal() != 0) g_terminationSeen = true;
    return g_terminationSeen;
}

bool TestStopsAt(const char* step) {
    // Read once, at the first call; later changes to the variable have no effect.
    static const QByteArray stopAt = qgetenv("TARVELO_TOOL_STOP_AT");
    return !stopAt.isEmpty() && stopAt == step;
}

void StopHereForTest(const char* step) {
    if (TestStopsAt(step)) ::raise(SIGSTOP);
}

// The stop comes before the look, so a signal sent while the process is stopped is seen at this
// same step.
bool ContinueAfterStep(const char* step) {
    StopHereForTest(step);
    return !TerminationRequested();
}

}  // namespace tarvelo
