#pragma once
// What the command-line tools share: their start (signals, the program's font), the
// database opened as the program opens it, message boxes printed as their text, progress
// printed as percentage, tab, text.
//
// Exit codes, the same in every tool: 0 done; 1 refused or failed (nothing written, an
// earlier file kept); 2 no such database, kind, class, filter, run, slip or employee.
#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <functional>
#include <memory>

#include "Framework/Core/ShellServices.h"

namespace tarvelo::tools {

// A text as one line on `to` (a CR inside it ends a line too), flushed at once.
void PrintLine(std::FILE* to, const QString& text);

// A progress report as percentage, tab, text on the standard output.
void PrintProgress(const QString& text, int percent);

// The start of a tool, first in main(): SIGXFSZ ignored and SIGTERM and SIGINT blocked
// before any thread starts (StartCommandLineTool), then the application. A tool that
// draws gets a windowless platform (unless one was chosen) and the program's font, loaded
// as the program loads it.
enum class TToolKind { Console, Drawing };
std::unique_ptr<QCoreApplication> StartTool(int& argc, char** argv, TToolKind kind);

// Message boxes printed on one stream: a question is answered no, the save dialog
// answers `answer` (cancelled while it is empty). A progress dialog shows nothing; a
// termination signal cancels it as its "Cancelar" button would.
class TConsoleDialogs : public IDialogs {
public:
    explicit TConsoleDialogs(std::FILE* to = stdout) : to_(to) {}
    void Print(const QString& text) const { PrintLine(to_, text); }

    bool ConfirmMessage(const QString& text, bool defaultNo) override;
    void InfoMessage(const QString& text) override;
    void ErrorMessage(const QString& text) override;
    bool AskSaveFileName(const QString& title, const QString& extension, QString& fileName) override;
    void ShowProgressDialog(const QString& caption, const QString& text, std::function<void()> onCancel) override;
    void UpdateProgressDialog(const QString& text, double position) override;
    void CloseProgressDialog() override { onCancel_ = {}; }

    QString answer;
    bool asked = false;  // the save dialog was answered
    int infos = 0;
    int errors = 0;
    QString lastError;         // the text of the last error box
    bool interrupted = false;  // a signal cancelled a progress dialog

private:
    std::FILE* to_;
    std::function<void()> onCancel_;
};

// The first row's first column of a query on the open database, trimmed; empty when none.
QString ScalarOf(const QString& sql);

// The active payroll run numbered `numero` as typed (the last changed when several): its
// key; empty when the text is not a number or there is no such run.
QString ActiveRunOfNumber(const QString& numero);

// The active company of that CUIT, with or without its hyphens; empty when none.
QString ActiveCompanyOfCuit(const QString& cuit);

enum class TMissingDatabase {
    Create,  // an empty database is made; the structure check makes the tables
    Refuse,  // "No existe la base de datos RUTA.", code 2, nothing made
};

// Registers the program's classes, opens the database `file` as the program does (the
// structure check included) and runs `work` while it is open, with `dialogs` answering
// every box until the database is closed. 2 when there is no such file (Refuse); 1 when
// the database could not be opened (the program's box and what is known of the cause
// printed through `dialogs`), or when a termination signal stopped the tool (it then says
// so); else what `work` returns.
int RunOnDatabase(const QString& file, TMissingDatabase missing, TConsoleDialogs& dialogs,
                  const std::function<int()>& work);

// Whether a query or statement of the work failed so far: what it read is not whole.
bool WorkFailedOnDatabase();

}  // namespace tarvelo::tools
