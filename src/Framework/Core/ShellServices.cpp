#include "Framework/Core/ShellServices.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

#include "Framework/Core/Settings.h"

namespace tarvelo {

const QString kKeepProgressText = QStringLiteral("***%%%");

namespace {
// Overrides just the pure virtual methods; the interface's defaults cover the rest, so DockedForms
// is empty and a broadcast reaches no form.
class TSilentShell : public IShellServices {
public:
    void PostSystemMessage(int, qintptr, qintptr) override {}
    void DockForm(QObject*, int, bool, bool) override {}
    void ActivateForm(QObject*) override {}
};

// Before the shell installs its dialogs nothing can be shown: leave a trace and
// answer the cautious way (not confirmed, nothing chosen).
class TLoggingDialogs : public IDialogs {
public:
    bool ConfirmMessage(const QString& text, bool) override {
        DebugLog(QStringLiteral("Confirmación sin ventana: ") + text, false);
        return false;
    }
    void InfoMessage(const QString& text) override { DebugLog(QStringLiteral("Información: ") + text, false); }
    // Forced, so errors reach the log even with debugging off, unlike the two messages above.
    void ErrorMessage(const QString& text) override { DebugLog(QStringLiteral("Error: ") + text, true); }
    bool AskSaveFileName(const QString&, const QString&, QString&) override { return false; }
    // The cancel callback is dropped: with no window, nobody can press the button.
    void ShowProgressDialog(const QString&, const QString&, std::function<void()>) override {}
    void UpdateProgressDialog(const QString&, double) override {}
    void CloseProgressDialog() override {}
};

TSilentShell g_silentShell;
IShellServices* g_shell = &g_silentShell;
TLoggingDialogs g_loggingDialogs;
IDialogs* g_dialogs = &g_loggingDialogs;
}  // namespace

void IShellServices::BroadcastTableChanged(const QString& tableName) {
    // A form may close itself while it refreshes: walk a guarded copy.
    QList<QPointer<QObject>> forms;
    for (QObject* form : DockedForms()) forms.append(form);
    // A form destroyed by an earlier handler has a null QPointer and is skipped. The direct call
    // finishes one form's refresh before the next begins.
    for (const QPointer<QObject>& form : forms)
        if (form) QMetaObject::invokeMethod(form, "TableChanged", Qt::DirectConnection, Q_ARG(QString, tableName));
}

QObject* IShellServices::FindDockedForm(const char* className) const {
    if (!className) return nullptr;
    for (QObject* form : DockedForms())
        if (form && form->inherits(className)) return form;
    return nullptr;
}

IShellServices& Shell() { return *g_shell; }
void SetShell(IShellServices* shell) { g_shell = shell ? shell : &g_silentShell; }

IDialogs& Dialogs() { return *g_dialogs; }
void SetDialogs(IDialogs* dialogs) { g_dialogs = dialogs ? dialogs : &g_loggingDialogs; }

bool ConfirmMessage(const QString& text, bool defaultNo) { return Dialogs().ConfirmMessage(text, defaultNo); }
void InfoMessage(const QString& text) { Dialogs().InfoMessage(text); }
void ErrorMessage(const QString& text) { Dialogs().ErrorMessage(text); }
void ErrorMessageLines(const QString& firstLine, const QStringList& details) {
    // "A" with details "B" and "C" becomes "A\rB\rC"; without details the first line stands alone.
    ErrorMessage((QStringList{firstLine} + details).join(QChar('\r')));
}
bool AskSaveFileName(const QString& title, const QString& extension, QString& fileName) {
    return Dialogs().AskSaveFileName(title, extension, fileName);
}
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
    return Dialogs().InputBox(caption, prompt, defaultValue);
}
void ShowProgressDialog(const QString& caption, const QString& text, std::function<void()> onCancel) {
    Dialogs().ShowProgressDialog(caption, text, std::move(onCancel));
}
void UpdateProgressDialog(const QString& text, double position) { Dialogs().UpdateProgressDialog(text, position); }
void CloseProgressDialog() { Dialogs().CloseProgressDialog(); }

void ProcessPendingMessages() {
    // Handlers run inside this call, so forms may close or data change before it returns; callers
    // must not rely on what they looked up earlier.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace tarvelo
