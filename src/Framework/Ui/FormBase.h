#pragma once
// The bases of every window docked in the main window's work area, and the ways a
// window reaches the main window: docking, undocking, bringing a tab to the front,
// telling every docked window that a table changed. The shell implements them behind
// IShellServices; these helpers are what windows of every subsystem call.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "Framework/Core/ShellServices.h"
#include "Framework/Modules/SystemModule.h"

class QAction;
class QBoxLayout;
class QMenuBar;
class QScrollArea;
class QStatusBar;
class QToolBar;
class QLabel;

namespace tarvelo {

// A docked window. Its Tag carries the docking bits: 1 closable by its tab, 2 opened
// in the background (cleared once docked).
class TfrmBase : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    explicit TfrmBase(QWidget* parent = nullptr);
    ~TfrmBase() override;  // posts the release of its module

    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    // The module that opened the window; released after the window is gone.
    TSystemModule* Module() const { return module_; }
    void SetModule(TSystemModule* module) { module_ = module; }
    // The control inside the window that last had the focus (kept by the main window).
    QWidget* LastFocusedControl() const { return lastFocused_; }
    void SetLastFocusedControl(QWidget* control) { lastFocused_ = control; }

    // May the program end with this window open? The base says yes.
    virtual bool CanClose() { return true; }
    // Rows of the table changed; the base does nothing.
    virtual void TableChanged(const QString& tableName) { (void)tableName; }
    // Closes without questions.
    virtual void ForceClose();

    // Brought to the front: re-focuses the last focused control through the main window.
    virtual void FormActivate();
    // Posts WM_SYSTEM_FOCUS_CONTROL with the control.
    void PostFocusControl(QWidget* control);
    // A docked window takes its parent's client area less one pixel each way.
    void FitToParent();

protected:
    void closeEvent(QCloseEvent* event) override;  // undocks; the window is freed
    void changeEvent(QEvent* event) override;

private:
    int tag_ = 0;
    QPointer<TSystemModule> module_;
    QPointer<QWidget> lastFocused_;
};

// A window that works on the database; the base of the generic windows.
class TfrmDB : public TfrmBase {
    Q_OBJECT
public:
    explicit TfrmDB(QWidget* parent = nullptr);
};

// The "Guardar" (F10) and "Descartar" (Esc) commands of a window: a toolbar, and a menu
// "Edición" (named "Menu", merged into the main window's while the window is docked);
// the keys work from anywhere inside the window.
struct TSaveDiscardCommands {
    QMenuBar* menu = nullptr;
    QToolBar* toolBar = nullptr;
    QAction* save = nullptr;
    QAction* cancel = nullptr;
};
TSaveDiscardCommands AddSaveDiscardCommands(QWidget* form, QBoxLayout* layout);

// A window with "Guardar" (F10) and "Descartar" (Esc) on its toolbar and in its menu
// "Edición", its content in a scroll box and a one-panel status bar. Both commands
// close it; children do their work in BtSaveClick first.
class TFrmDialog : public TfrmDB {
    Q_OBJECT
public:
    explicit TFrmDialog(QWidget* parent = nullptr);

    QToolBar* ToolBar() const { return toolBar_; }
    QMenuBar* Menu() const { return menu_; }
    QAction* SaveAction() const { return save_; }
    QAction* CancelAction() const { return cancel_; }
    QScrollArea* FramePanel() const { return frame_; }
    QLabel* StatusPanel() const { return status_; }

    virtual void BtSaveClick();
    virtual void BtCancelClick();

private:
    QToolBar* toolBar_;
    QMenuBar* menu_;
    QAction* save_;
    QAction* cancel_;
    QScrollArea* frame_;
    QStatusBar* statusBar_;
    QLabel* status_;
};

// ---- reaching the main window (through the installed shell)

// Docks a window in the work area as a tab: closable by its tab or not, opened in
// front or kept behind the selected tab. `imageIndex` is a shared 16-pixel image or -1.
void DockForm(QWidget* form, int imageIndex, bool closable, bool background);
void UndockForm(QWidget* form);
// Brings a docked window's tab to the front.
void ActivateForm(QWidget* form);
// Tells every docked TfrmBase that rows of `tableName` changed.
void BroadcastTableChanged(const QString& tableName);
// The docked windows, in the order of their tabs.
QList<QWidget*> DockedForms();
// The first docked window of a class, or none.
template <class T>
T* FindDockedForm() {
    return qobject_cast<T*>(Shell().FindDockedForm(T::staticMetaObject.className()));
}

// A module's window opener: the window (made by the caller, e.g. `new T(...)`) is owned
// by the module when it is a window base, so the module is released after it; docked
// (closable as asked, in front) when `dock` is set, `imageIndex` being a shared 16-pixel
// picture or -1. The caller holds the module (AcquireModule) the window releases.
template <class T>
T* CreateModuleForm(TSystemModule* module, T* form, int imageIndex, bool closable, bool dock) {
    if (auto* base = qobject_cast<TfrmBase*>(form)) base->SetModule(module);
    if (dock) DockForm(form, imageIndex, closable, false);
    return form;
}

// The numeric keypad's decimal key types the regional decimal separator in every
// control inside `root` (a window, or the main window with its docked windows); the
// main keyboard's "." stays ".".
void InstallKeypadDecimal(QWidget* root);

}  // namespace tarvelo
