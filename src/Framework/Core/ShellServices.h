#pragma once
// What the framework asks of the desktop shell. The shell installs its implementation
// at start-up; tests install a recording one. Nothing here includes widgets.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class QObject;

namespace tarvelo {

class TSystemObject;

// Numbered window messages posted to the main window.
enum TSystemMessage : int {
    WM_SYSTEM_RELEASE_MODULE = 1025,
    WM_SYSTEM_DOCK_FORM = 1026,
    WM_SYSTEM_UNDOCK_FORM = 1027,
    WM_SYSTEM_ACTIVATE_FORM = 1028,
    WM_SYSTEM_ENABLE_MENU = 1029,
    WM_SYSTEM_ACTIVITY = 1030,
    WM_SYSTEM_SHOW_ALERT = 1032,
    WM_SYSTEM_FOCUS_CONTROL = 1034,
    WM_SYSTEM_IDLE_LOCK = 1035,
    WM_SYSTEM_ONLINE_AUTH_REQUEST = 1036,
    WM_SYSTEM_CLOSE_ALERT = 1037,
    WM_SYSTEM_ONLINE_REFRESH = 1038,
    WM_SYSTEM_CHAT_MESSAGE = 1039,
    WM_SYSTEM_ONLINE_AUTH_ANSWER = 1040,
    WM_SYSTEM_ONLINE_AUTH_CANCEL = 1041,
    WM_SYSTEM_FORM_CAPTION = 2025,
};

class IShellServices {
public:
    virtual ~IShellServices() = default;

    // Posts a numbered message to the main window (queued, never re-entrant).
    virtual void PostSystemMessage(int message, qintptr wParam, qintptr lParam) = 0;

    // Posts a numbered message that carries an object (a form, a module, a control).
    // The shell holds it by a guarded pointer: a message whose object is gone by the
    // time it is handled is dropped. Without a shell it is an ordinary message.
    virtual void PostObjectMessage(int message, qintptr wParam, QObject* object) {
        PostSystemMessage(message, wParam, reinterpret_cast<qintptr>(object));
    }

    // Generic windows. Forms are QObjects owned by the shell.
    virtual void DockForm(QObject* form, int imageIndex, bool closable, bool background) = 0;
    virtual void ActivateForm(QObject* form) = 0;
    virtual void UndockForm(QObject* form) { (void)form; }
    // The forms docked in the main window's work area, in the order of their tabs.
    virtual QList<QObject*> DockedForms() const { return {}; }
    // Tells every docked form that rows of a table changed (its invokable TableChanged).
    virtual void BroadcastTableChanged(const QString& tableName);
    // The first docked form of the class named by its meta-object (e.g. "tarvelo::TfrmChat")
    // or of a class derived from it; none when there is none. Main thread only: docking
    // and undocking happen there, so a worker posts to a main-thread object that asks.
    virtual QObject* FindDockedForm(const char* className) const;
    virtual void OpenBrowse(const QString& className, int parameter, int tag) {
        (void)className, (void)parameter, (void)tag;
    }
    virtual void OpenCreate(const QString& className, int tag) { (void)className, (void)tag; }
    virtual void OpenUpdate(const QString& className, const QString& key, int tag) {
        (void)className, (void)key, (void)tag;
    }
    virtual void OpenView(const QString& className, const QString& key, int tag) {
        (void)className, (void)key, (void)tag;
    }
    virtual void OpenReport(const QString& className, int tag) { (void)className, (void)tag; }
    virtual void OpenRunProcess(const QString& className, int tag) { (void)className, (void)tag; }
    // Modal lookup on the template's class; true when the operator chose a row
    // (the template then holds the chosen object). An empty caption keeps the window's own.
    virtual bool Lookup(TSystemObject* templateObject, const QString& condition, const QString& searchText,
                        const QString& caption = QString()) {
        (void)templateObject, (void)condition, (void)searchText, (void)caption;
        return false;
    }
    // A business object's progress in the window that hosts its frame (the title with
    // the percentage, the window's progress bar and label).
    virtual void ShowObjectProgress(QObject* frame, const QString& message, int percent) {
        (void)frame, (void)message, (void)percent;
    }
};

// The installed shell; never null (a silent one stands in until the shell starts).
IShellServices& Shell();
void SetShell(IShellServices* shell);  // nullptr restores the silent one

// Message boxes and dialogs; texts break lines with a carriage return.
class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual bool ConfirmMessage(const QString& text, bool defaultNo) = 0;
    virtual void InfoMessage(const QString& text) = 0;
    virtual void ErrorMessage(const QString& text) = 0;
    virtual bool AskSaveFileName(const QString& title, const QString& extension, QString& fileName) = 0;
    // A one-line answer; cancelling gives the default back. Without a window: the default.
    virtual QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
        (void)caption, (void)prompt;
        return defaultValue;
    }
    virtual void ShowProgressDialog(const QString& caption, const QString& text, std::function<void()> onCancel) = 0;
    // The same dialog, modal to the whole program: while a long action serves pending
    // messages for its Cancel button, no other window takes input (no save, no close,
    // no second run). Updated and closed like the other.
    virtual void ShowModalProgressDialog(const QString& caption, const QString& text, std::function<void()> onCancel) {
        ShowProgressDialog(caption, text, std::move(onCancel));
    }
    virtual void UpdateProgressDialog(const QString& text, double position) = 0;
    virtual void CloseProgressDialog() = 0;
};

IDialogs& Dialogs();
void SetDialogs(IDialogs* dialogs);  // nullptr restores the default (writes to the error log)

bool ConfirmMessage(const QString& text, bool defaultNo);
void InfoMessage(const QString& text);
void ErrorMessage(const QString& text);
// One box: what failed, then a line per detail (why, whom it was about).
void ErrorMessageLines(const QString& firstLine, const QStringList& details);
bool AskSaveFileName(const QString& title, const QString& extension, QString& fileName);
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);
void ShowProgressDialog(const QString& caption, const QString& text, std::function<void()> onCancel = {});
void UpdateProgressDialog(const QString& text, double position);
void CloseProgressDialog();
extern const QString kKeepProgressText;  // "***%%%"

// Lets pending window messages run (the posted menu enabling, repaints).
void ProcessPendingMessages();

}  // namespace tarvelo
