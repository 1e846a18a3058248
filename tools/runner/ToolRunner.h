#pragma once
// What the command-line tools share: the database opened as the program opens it,
// message boxes printed as their text, progress printed as percentage, tab, text.
#include <QString>
#include <cstdio>
#include <functional>

#include "Framework/Core/ShellServices.h"

namespace tarvelo::tools {

// A text as one line on `to` (a CR inside it ends a line too), flushed at once.
void PrintLine(std::FILE* to, const QString& text);

// A progress report as percentage, tab, text on the standard output.
void PrintProgress(const QString& text, int percent);

// Message boxes printed on one stream: a question is answered no, the save dialog
// answers `answer` (cancelled while it is empty), the progress dialog shows nothing.
class TConsoleDialogs : public IDialogs {
public:
    explicit TConsoleDialogs(std::FILE* to = stdout) : to_(to) {}
    void Print(const QString& text) const { PrintLine(to_, text); }

    bool ConfirmMessage(const QString& text, bool defaultNo) override;
    void InfoMessage(const QString& text) override;
    void ErrorMessage(const QString& text) override;
    bool AskSaveFileName(const QString& title, const QString& extension, QString& fileName) override;
    void ShowProgressDialog(const QString&, const QString&, std::function<void()>) override {}
    void UpdateProgressDialog(const QString&, double) override {}
    void CloseProgressDialog() override {}

    QString answer;
    bool asked = false;  // the save dialog was answered
    int infos = 0;
    int errors = 0;

private:
    std::FILE* to_;
};

// The first row's first column of a query on the open database, trimmed; empty when none.
QString ScalarOf(const QString& sql);

// The active company of that CUIT, with or without its hyphens; empty when none.
QString ActiveCompanyOfCuit(const QString& cuit);

enum class TMissingDatabase {
    Create,  // an empty database is made; the structure check makes the tables
    Fail,    // the connection failure box is printed
};

// Registers the program's classes, opens the database `file` as the program does (the
// structure check included) and runs `work` while it is open, with `dialogs` answering
// every box until the database is closed. 1 when the database could not be opened
// (the reason printed through `dialogs`), else what `work` returns.
int RunOnDatabase(const QString& file, TMissingDatabase missing, TConsoleDialogs& dialogs,
                  const std::function<int()>& work);

}  // namespace tarvelo::tools
