#pragma once
// What the command-line tools share: their start (signals, the program's font), the
// database opened as the program opens it, message boxes printed as their text, progress
// printed as percentage, tab, text.
//
// Exit codes, the same in every tool: 0 done; 1 refused or failed (nothing written, an
// earlier file kept; a read that failed too); 2 no such database, kind, class, filter, run,
// slip or employee.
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
// before any thread starts (StartCommandLineTool), then the application, given the
// program's name alone (the tool's arguments are all its own: argc and argv stay as they
// came). A tool that draws gets a windowless platform (unless one was chosen) and the
// program's font, loaded as the program loads it.
enum class TToolKind { Console, Drawing };
std::unique_ptr<QCoreApplication> StartTool(char** argv, TToolKind kind);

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

// The first row's first column of a query on the open database, trimmed (empty when it has
// no row); false when the query failed (the data layer has shown why).
bool QueryScalar(const QString& sql, QString& value);

// A failed read told as one: "No se pudo leer WHAT de la base de datos."; the exit code 1.
int ReadFailed(const TConsoleDialogs& dialogs, const QString& what);

// What the tools look up by the number the operator gives (every kind is feminine).
struct TNumberedKind {
    const char* table;
    const char* column;
    QString noun;                 // "liquidación"
    QString plural;               // "liquidaciones"
    const char* label = nullptr;  // a column that names each row besides its key, or none
};
extern const TNumberedKind kLiquidacionNumerada;  // LIQUIDACIONES by NUMERO
extern const TNumberedKind kLiquidacionF931Numerada;
extern const TNumberedKind kOrdenDePagoNumerada;

// The one active row of `kind` whose number is `numero` as typed (an integer, blanks around
// allowed): 0 with its key in `key`; else what was printed and the exit code: 2 "No hay una
// liquidación activa con el número N." (none, or a text that is no number), 1 when several
// carry it (each named: nothing is done on a guess) or the read failed.
int FindByNumber(const TNumberedKind& kind, const QString& numero, const TConsoleDialogs& dialogs, QString& key);

// The active company of that CUIT, with or without its hyphens, in `key` (empty when none);
// false when the read failed.
bool ActiveCompanyOfCuit(const QString& cuit, QString& key);

// Registers the program's classes, opens the database `file` as the program does (the
// structure check included) and runs `work` while it is open, with `dialogs` answering
// every box until the database is closed. 2 when there is no such file ("No existe la base
// de datos RUTA.": none is ever made); 1 when the database could not be opened (the
// program's box and what is known of the cause printed through `dialogs`), or when a
// termination signal stopped the tool (it then says so); else what `work` returns.
int RunOnDatabase(const QString& file, TConsoleDialogs& dialogs, const std::function<int()>& work);

// Whether a query or statement of the work failed so far: what it read is not whole.
bool WorkFailedOnDatabase();

}  // namespace tarvelo::tools
