#pragma once
// A project tool run as a test's child, as a terminal runs it, with what the tools' tables
// of cases need: a file-size limit (a full disk), a stop at a named step of the tool
// (TARVELO_TOOL_STOP_AT) where the test sends it a signal, and the folder's files before
// and after, byte for byte.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <vector>

namespace tarvelo::test {

struct TToolOutcome {
    int exitCode = -1;     // -1: it did not end by itself
    int signal = 0;        // the signal that ended it
    bool stopped = false;  // it stopped at the step asked for
    QString out, err;
    QString Text() const { return out + err; }
};

struct TToolChildOptions {
    QStringList environment;              // NAME=value added to the test's own
    qint64 fileSizeLimit = 0;             // RLIMIT_FSIZE of the child; 0: none
    QByteArray stopAt;                    // the step the tool stops at (TARVELO_TOOL_STOP_AT)
    int signal = 0;                       // sent to it there, before it goes on (SIGKILL ends it)
    std::function<void(int pid)> atStop;  // looks at the stopped tool before the signal
};

// The signals every thread of process `pid` blocks (its threads' SigBlk masks, ANDed).
quint64 SignalsBlockedByEveryThread(int pid);

// Runs tools/NAME with `arguments` and waits for its end.
TToolOutcome RunToolChild(const QString& name, const QStringList& arguments, const TToolChildOptions& options = {});

// Every entry of a folder (hidden ones too), by name: a file's bytes; a folder's name
// ends with '/'.
std::map<QString, QByteArray> FolderEntries(const QString& folder);

// One run of a tool in a table of cases.
struct TToolCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    QString message;           // a line the tool printed begins with it
    QStringList written = {};  // the entries of the folder it writes or replaces
    TToolChildOptions options = {};
    QStringList gone = {};  // earlier entries it removes (copies of an earlier print)
};

// Runs each case in a child of its own and checks its exit code, its message and the
// folder after it: each entry named in `written` there (new or replaced), those named in
// `gone` not, every other entry as it was before the case, byte for byte, and no other. The case count goes to
// the test's record ("cases").
void RunToolCases(const QString& tool, const QString& folder, const std::vector<TToolCase>& cases);

// The database file `database` named as the output three ways (its own path, another
// spelling of it, a hard link beside it), each a run of `tool` with arguments(output) in a
// child of its own: code 1, a line saying the output is the database in use, nothing left
// beside the database, and the database whole (gfix -v -full finds nothing wrong). The
// database must not be open in this process.
void ExpectDatabaseNeverOutput(const QString& tool, const QString& database,
                               const std::function<QStringList(const QString& output)>& arguments);

// `tool` run with `arguments`, stopped at `step` and sent `signal` there (in `options`
// besides): it must have reached the step, end with code 1 saying "Interrumpido por una
// señal; no se escribió nada." and leave `folder` as it was, byte for byte.
void ExpectStoppedBySignal(const QString& tool, const QStringList& arguments, const char* step, int signal,
                           const QString& folder, TToolChildOptions options = {});

}  // namespace tarvelo::test
