#pragma once
// SIGTERM and SIGINT read on the program's own terms. Blocked in the main thread before any
// other thread starts, they are blocked in every thread (threads inherit the mask), so no
// library's handler acts on them and no thread's system call is interrupted by them: the
// database engine, finding a stale EINTR in errno, loops for ever on a later file open.
// They are read instead from a descriptor the main loop watches.
#include <QString>

namespace tarvelo {

// Blocks both signals in the calling thread and opens the descriptor they are read from.
// Call it first in main(), before anything can start a thread. Processes forked later get
// the mask the program started with back (through fork()); a start that does not go through
// fork() (QProcess::start) needs RestoreSignalMaskInChild as its child modifier. Returns
// false when the descriptor could not be made (the signals then keep their default action).
bool BlockTerminationSignals();

// The descriptor that turns readable when a blocked SIGTERM or SIGINT is pending; -1
// before BlockTerminationSignals or when it failed.
int TerminationSignalDescriptor();

// Takes every pending termination signal off the descriptor; returns the last one's
// number, or 0 when none was pending.
int TakeTerminationSignal();

// Puts back, in a child process about to run another program, the signal mask the
// program started with. Only async-signal-safe calls: it runs between fork and exec.
void RestoreSignalMaskInChild();

// ---- the command-line tools

// "Interrumpido por una señal; no se escribió nada."
extern const QString kInterruptedText;

// A command-line tool's start, first in main(), before anything can start a thread: a
// write past the file-size limit fails as on a full disk (SIGXFSZ ignored), SIGTERM and
// SIGINT are blocked and read where the tool looks, and once one came no file takes its
// name (the file writer's commit guard, RefuseFileAfterSignal).
void StartCommandLineTool();

// The tools' commit guard: at the step "escritura", false ("interrumpido por una señal")
// once a signal came.
bool RefuseFileAfterSignal(QString& reason);

// Whether a SIGTERM or SIGINT came since the start; once true it stays true.
bool TerminationRequested();

// A test names `step` in TARVELO_TOOL_STOP_AT.
bool TestStopsAt(const char* step);
// A test that names `step` in TARVELO_TOOL_STOP_AT has the process stop itself there
// (SIGSTOP), so that it can signal or kill it at that very point; otherwise nothing.
void StopHereForTest(const char* step);

// A place where a tool looks for a signal between two steps (StopHereForTest first):
// false once one came. "escritura" is the moment before an output file takes its name.
bool ContinueAfterStep(const char* step);

}  // namespace tarvelo
