#pragma once
// The main window: the menu and the toolbar groups at the top, the work area where
// every docked window lives, the task bar of their tabs at the bottom, the status bar
// with the activity light. Windows, modules and the data layer reach it only by the
// numbered messages posted through the shell.
#include <QEvent>
#include <QLabel>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <functional>

class QTabBar;
class QSessionManager;

namespace tarvelo {

class TARProtector;
class TQmLangSelect;

// A numbered message. One carrying an object holds it guarded: when the object is
// gone by the time the message is handled, the message is dropped.
class TSystemEvent : public QEvent {
public:
    TSystemEvent(int message, qintptr wParam, qintptr lParam);
    TSystemEvent(int message, qintptr wParam, QObject* object);
    static bool IsMessage(int type);

    int Message() const { return static_cast<int>(type()); }
    qintptr WParam() const { return wParam_; }
    qintptr LParam() const { return lParam_; }
    bool CarriesObject() const { return carriesObject_; }
    QObject* Object() const { return object_; }

private:
    qintptr wParam_ = 0;
    qintptr lParam_ = 0;
    bool carriesObject_ = false;
    QPointer<QObject> object_;
};

// The window text before the payroll module names the program, and the product title.
extern const QString kDefaultCaptionBase;  // "Sistema Administrativo"
extern const QString kProductTitle;        // "Tarvelo"

class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPrincipal(QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // The program's main window; none before it is created or after it is gone.
    static TfrmPrincipal* Instance();
    // Posts a message to the main window; dropped when there is none. Any thread.
    static void Post(TSystemEvent* event);

    // The caption base text (a program-wide text the payroll module sets).
    static QString CaptionBase();
    static void SetCaptionBase(const QString& text);
    void RefreshCaption();

    QWidget* BackPanel() const { return backPanel_; }
    QTabBar* TaskBar() const { return taskBar_; }
    QList<QWidget*> ActivationOrder() const;
    QList<QObject*> DockedForms() const;  // in tab order
    // The first docked form, in tab order, that is of the class or derives from it.
    QObject* FindDockedForm(const char* className) const;
    QWidget* SelectedForm() const;
    QLabel* StatusPanel(int index) const { return panels_.value(index); }
    bool ActivityLit() const { return activityLit_; }
    bool MenusEnabled() const { return menusEnabled_; }
    TARProtector* IdleWatcher() const { return idleWatcher_; }
    TQmLangSelect* LanguageSelector() const { return languageSelector_; }
    QWidget* AlertStack() const { return alertStack_; }

    // Status panels 0, 2 and 3: the user, the system title, the version.
    void FillStatusPanels(const QString& userName, const QString& systemTitle, const QString& version);
    // Opens maximised, the window manager fitting frame and client to the work area;
    // without one it fills the work area.
    void FitToWorkArea();

    // The task bar's pictures: the shared 16-pixel image of an index.
    std::function<QPixmap(int)> TaskBarImage;
    // Ends the user's session row when the window closes after a login.
    std::function<void()> OnSessionEnd;
    // How a message box or confirmation is asked (the program's dialogs).
    static const QString kCloseAllWindowsText;
    static const QString kConfirmExitText;

    // The close request of the session manager: asks before closing (false: refused).
    bool CloseQuery();
    // Counts the work area's windows that keep the program from ending.
    int BlockingForms() const;
    // True once a close was accepted: the program is ending.
    bool IsClosing() const { return closing_; }
    // Ctrl+F4, Ctrl+Tab, Ctrl+Shift+Tab (true when consumed).
    bool HandleShortcut(int key, Qt::KeyboardModifiers modifiers);

signals:
    // The window closed for good: the message loop may end.
    void Closed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void HandleMessage(TSystemEvent& message);
    void Dock(QWidget* form, int imageIndex);
    void Undock(QObject* form);
    void Activate(QWidget* form);
    void RefreshTabCaption(QWidget* form);
    void FocusControl(QObject* control);
    void ShowAlert(QObject* alert);
    void CloseAlert(QObject* alert);
    void EnableMenus(bool enabled);
    void SetActivity(bool lit);
    int TabOf(const QObject* form) const;
    QWidget* FormOfTab(int index) const;
    // Changes the selected tab: the old form hidden and its menu unmerged, then the
    // selected-tab behaviour for the new one.
    void SelectTab(int index);
    void TabSelected(int index);
    void TabCloseRequested(int index);
    void MergeMenu(QWidget* form);
    void UnmergeMenu();
    void FormDestroyed(QObject* form);
    void TrackFocus(QWidget* old, QWidget* now);
    void ApplyTabletMode();
    void CloseWorkArea(bool force);
    void EndSession();
    void WatchTermination();

    QWidget* backPanel_;
    QTabBar* taskBar_;
    QList<QLabel*> panels_;
    QLabel* light_;
    QLabel* connectionLight_;
    QWidget* alertStack_;
    QList<QPointer<QWidget>> activation_;
    QList<QPointer<QWidget>> tabForms_;  // parallel to the tabs
    QPointer<QWidget> selected_;         // the form of the selected tab, as last shown
    QList<QAction*> mergedMenu_;
    bool removingTab_ = false;
    bool activityLit_ = false;
    bool menusEnabled_ = true;
    bool closing_ = false;
    bool sessionEnded_ = false;
    bool shownOnce_ = false;
    TARProtector* idleWatcher_ = nullptr;
    TQmLangSelect* languageSelector_ = nullptr;
};

}  // namespace tarvelo
