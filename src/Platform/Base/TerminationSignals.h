#pragma once
// SIGTERM and SIGINT read on the program's own terms. Blocked in the main thread before any
// other thread starts, they are blocked in every thread (threads inherit the mask), so no
// library's handler acts on them and no thread's system call is interrupted by them: the
// database engine, finding a stale EINTR in errno, loops for ever on a later file open.
// They are read instead from a descriptor the main loop watches.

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

}  // namespace tarvelo
