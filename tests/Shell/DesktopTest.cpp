// ctest-labels: ui
// The main window with the real shell behind it: docking in front and behind, the
// order windows come back in, captions, the task bar, the keys, closing the program,
// messages whose window is gone, the status bar, the activity light, the menus.
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include "Framework/Core/ShellServices.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/FormBase.h"
#include "Framework/Ui/WindowTranslation.h"
#include "Platform/Base/FormatSettings.h"
#include "Shell/ActionsManager.h"
#include "Shell/MainWindow.h"
#include "support/RecordingShell.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// A minimal window for the dock whose answer to closing is set by the test. It keeps what the
// shell tells it, the tables announced and a forced close, so a test can read the effect from the
// window itself.
class TfrmPrueba : public TfrmBase {
public:
    // The caption is also the object name. As the window title it is what Tabs(), Order() and
    // Selected() give back, so windows open together in one test need different captions.
    explicit TfrmPrueba(const QString& caption, bool canClose = true) : canClose_(canClose) {
        setObjectName(caption);
        setWindowTitle(caption);
        edit = new QLineEdit(this);
    }
    bool CanClose() override { return canClose_; }
    // Each call appends, so a broadcast delivered twice would show as two entries and fail a
    // comparison with a single name.
    void TableChanged(const QString& table) override { tables << table; }
    // The flag is set before the base runs, so nothing here touches the object once the base has
    // begun closing it.
    void ForceClose() override {
        forced = true;
        TfrmBase::ForceClose();
    }
    QLineEdit* edit;
    QStringList tables;
    bool forced = false;
    // Public and not const: a test docks a window that refuses to close, then sets this to true to
    // let the same window go.
    bool canClose_;
};

// A window class of its own, as the chat window is.
class TfrmPropia : public TfrmPrueba {
    Q_OBJECT
public:
    using TfrmPrueba::TfrmPrueba;
};

// Gives each test a shown main window and a live actions manager. The docking calls and shell
// messages used here are posted, not carried out at once, so a test calls Pump() between an action
// and the check of its result. A window that has been closed may already be freed, which is why
// tests that close one hold it in a QPointer.
class Desktop : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the window is built, so its first caption already starts from the product
        // title. The base is static and outlives the window, hence the reset in TearDown().
        TfrmPrincipal::SetCaptionBase(kProductTitle);
        window = new TfrmPrincipal();
        actions = std::make_unique<TSystemActionsManager>();
        window->resize(800, 600);
        window->show();
        // Qt gives keyboard focus only inside the active window; without this the hasFocus()
        // checks and the focus-driven tests would have nothing to see.
        QApplication::setActiveWindow(window);
        (void)QTest::qWaitForWindowExposed(window);
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp(): the manager first, then the window. Deleting
        // a null window would do no harm.
        actions.reset();
        delete window;
        // No event loop runs between tests, so objects waiting on deleteLater() are freed here
        // rather than left over into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TfrmPrincipal::SetCaptionBase(kDefaultCaptionBase);
    }
    // Does the work of the event loop that a test does not run. Qt holds back deferred deletes
    // from a plain sendPostedEvents() call made outside a loop, so they are asked for by type. The
    // rounds repeat because a destruction can post further messages, which the next round
    // delivers; the fixed count keeps a message that reposts itself from hanging the test between
    // rounds.
    static void Pump() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Docks a new window and pumps, so on return it has its tab. With `background` it goes behind
    // the selected window and the selection stays. The pointer returned is not owned by the
    // caller: once docked, the window goes when it is closed or with the main window.
    TfrmPrueba* Open(const QString& caption, bool closable = true, bool background = false, bool canClose = true) {
        auto* f = new TfrmPrueba(caption, canClose);
        DockForm(f, -1, closable, background);
        Pump();
        return f;
    }
    // Captions by tab position, left to right. Compare Order(), which goes by use.
    QStringList Tabs() const {
        QStringList t;
        for (int i = 0; i < window->TaskBar()->count(); ++i) t << window->TaskBar()->tabText(i);
        return t;
    }
    // Captions by use, the selected window first and the one that would come back next after it.
    QStringList Order() const {
        QStringList o;
        for (QWidget* w : window->ActivationOrder()) o << w->windowTitle();
        return o;
    }
    // Empty when nothing is docked, so a comparison with a caption fails cleanly instead of
    // reading through null.
    QString Selected() const { return window->SelectedForm() ? window->SelectedForm()->windowTitle() : QString(); }
    TRecordingShell recording;  // the dialogs; the actions manager is the shell
    // Owned by the fixture through TearDown(); a test that deletes it must set it to null or to a
    // new window.
    TfrmPrincipal* window = nullptr;
    std::unique_ptr<TSystemActionsManager> actions;
};

TEST_F(Desktop, ForegroundAndBackgroundDocking) {
    EXPECT_TRUE(window->TaskBar()->isHidden());
    EXPECT_EQ(window->windowTitle(), "Tarvelo");
    TfrmPrueba* a = Open("Empleados");
    EXPECT_FALSE(window->TaskBar()->isHidden());
    EXPECT_EQ(window->windowTitle(), "Tarvelo [Empleados]");
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(a->parentWidget(), window->BackPanel());
    EXPECT_EQ(a->Tag(), 1);
    TfrmPrueba* b = Open("Conceptos");
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(Selected(), "Conceptos");
    TfrmPrueba* c = Open("Bancos", true, true);  // behind the selected tab
    EXPECT_EQ(Tabs(), QStringList({"Empleados", "Conceptos", "Bancos"}));
    EXPECT_FALSE(c->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(Selected(), "Conceptos");
    // Bancos has the last tab and also the last place in the order of use, because it was docked
    // without ever being selected. Empleados, selected earlier, stays ahead of it.
    EXPECT_EQ(Order(), QStringList({"Conceptos", "Empleados", "Bancos"}));
    EXPECT_EQ(c->Tag(), 1);  // the background bit is cleared once docked
    EXPECT_EQ(window->windowTitle(), "Tarvelo [Conceptos]");
    // the docked window fills the work area less one pixel
    EXPECT_EQ(b->geometry(), QRect(0, 0, window->BackPanel()->width() - 1, window->BackPanel()->height() - 1));
}

TEST_F(Desktop, ClosingTheSelectedBringsBackTheOneUsedBeforeIt) {
    TfrmPrueba* a = Open("A");
    Open("B");
    Open("C");
    // Opening A, B and C leaves the order of use at C, B, A. Activating A moves it to the front
    // and keeps the rest as they were: A, C, B.
    ActivateForm(a);  // A used last, C before it
    Pump();
    EXPECT_EQ(Order(), QStringList({"A", "C", "B"}));
    a->close();
    Pump();
    EXPECT_EQ(Selected(), "C");  // not the neighbouring B
    EXPECT_EQ(Tabs(), QStringList({"B", "C"}));
    EXPECT_EQ(window->windowTitle(), "Tarvelo [C]");
    // Goes on down the order of use: C closes and B returns, then B closes and nothing is left,
    // which must hide the task bar and take the brackets off the caption.
    window->SelectedForm()->close();
    Pump();
    EXPECT_EQ(Selected(), "B");
    window->SelectedForm()->close();
    Pump();
    EXPECT_TRUE(window->TaskBar()->isHidden());
    EXPECT_EQ(window->windowTitle(), "Tarvelo");
    EXPECT_TRUE(window->DockedForms().isEmpty());
}

TEST_F(Desktop, ANonClosableWindowResistsItsTabButCtrlF4ClosesIt) {
    QPointer<TfrmPrueba> fixed = Open("Agenda Personal", false);
    QPointer<TfrmPrueba> free = Open("Empleados", true);
    EXPECT_EQ(window->TaskBar()->tabButton(0, QTabBar::RightSide), nullptr);
    EXPECT_NE(window->TaskBar()->tabButton(1, QTabBar::RightSide), nullptr);
    // The signal is emitted by hand because this tab has no button to click; the handler itself
    // has to refuse.
    emit window->TaskBar()->tabCloseRequested(0);
    Pump();
    EXPECT_FALSE(fixed.isNull());
    emit window->TaskBar()->tabCloseRequested(1);
    Pump();
    EXPECT_TRUE(free.isNull());
    ASSERT_EQ(Selected(), "Agenda Personal");
    // The key is sent to a control inside the docked window, not to the main window, so the test
    // also covers the shortcut being caught on its way from a child.
    fixed->edit->setFocus();
    QTest::keyClick(fixed->edit, Qt::Key_F4, Qt::ControlModifier);
    Pump();
    EXPECT_TRUE(fixed.isNull());
    EXPECT_TRUE(window->HandleShortcut(Qt::Key_F4, Qt::ControlModifier));  // no tab: consumed, nothing done
}

TEST_F(Desktop, CtrlTabWrapsBothWays) {
    TfrmPrueba* a = Open("A");
    Open("B");
    Open("C");
    // C was opened last and is selected, so the walk is first brought to A. The order of use is
    // then A, C, B while the tabs read A, B, C; the first step landing on B shows that Ctrl+Tab
    // goes by tab position.
    ActivateForm(a);
    Pump();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* selected;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, "B"},
        {Qt::Key_Tab, Qt::ControlModifier, "C"},
        {Qt::Key_Tab, Qt::ControlModifier, "A"},                          // after the last, the first
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "C"},  // before the first, the last
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "B"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.selected);
        // Read again at each step, since the last key moved the selection and hid the window that
        // had received it.
        QWidget* focus = window->SelectedForm();
        QTest::keyClick(focus, s.key, s.mods);
        EXPECT_EQ(Selected(), s.selected);
        EXPECT_EQ(window->windowTitle(), QString("Tarvelo [%1]").arg(s.selected));
        EXPECT_EQ(Order().first(), s.selected);
        // Exactly the selected window may be visible; a step that showed the new one without
        // hiding the old would pass the caption checks above.
        for (QObject* o : window->DockedForms())
            EXPECT_EQ(static_cast<QWidget*>(o)->isVisible(), static_cast<QWidget*>(o) == window->SelectedForm());
    }
}

TEST_F(Desktop, TheKeypadDecimalKeyTypesACommaInADockedWindow) {
    // The format settings are shared by the whole process, so the old ones are kept and put back
    // at the end. The EXPECT checks between do not leave the function when they fail, so the
    // restore is still reached.
    const TFormatSettings saved = TFormatSettings::Current();
    TFormatSettings::SetCurrent(TFormatSettings::Argentine());
    QLineEdit plain;  // a control of the main window that is no window base
    plain.setParent(window->BackPanel());
    TfrmPrueba* f = Open("Importes");
    f->edit->setFocus();
    QTest::keyClick(f->edit, Qt::Key_1);
    QTest::keyClick(f->edit, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClick(f->edit, Qt::Key_Period);
    // The 1 is typed as is, the keypad's period becomes the Argentine decimal comma, and the
    // period of the main keyboard stays a period.
    EXPECT_EQ(f->edit->text(), "1,.");
    QTest::keyClick(&plain, Qt::Key_Period, Qt::KeypadModifier);
    EXPECT_EQ(plain.text(), ",");  // the main window's preview covers its whole area
    // The control lives on the stack, and a Qt parent deletes its children, so it is taken out of
    // the panel before it goes out of scope.
    plain.setParent(nullptr);
    TFormatSettings::SetCurrent(saved);
}

TEST_F(Desktop, ExitIsRefusedWhileAWindowHoldsUnsavedWork) {
    // The window that refuses is docked first and ends up behind the list, so the refusal cannot
    // come from looking at the selected window alone.
    QPointer<TfrmPrueba> editing = Open("Modificación de Empleado", true, false, false);
    QPointer<TfrmPrueba> list = Open("Empleados");
    int ended = 0;
    window->OnSessionEnd = [&] { ++ended; };
    window->close();
    Pump();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(recording.Errors(), QStringList({TfrmPrincipal::kCloseAllWindowsText}));
    EXPECT_FALSE(editing.isNull());
    EXPECT_FALSE(list.isNull());  // nothing closed
    EXPECT_EQ(ended, 0);
    // Of the two docked windows, just the one whose CanClose() is false counts.
    EXPECT_EQ(window->BlockingForms(), 1);

    // The same close request now has to go through, ending the session once; the refused attempt
    // must not have counted.
    editing->canClose_ = true;
    bool closed = false;
    QObject::connect(window, &TfrmPrincipal::Closed, [&] { closed = true; });
    window->close();
    Pump();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(editing.isNull());
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(recording.Confirms().isEmpty());  // the close box asks nothing
}

TEST_F(Desktop, TheSessionManagersRequestAsksAndForcesTheWindowsClosed) {
    QPointer<TfrmPrueba> a = Open("A");
    recording.confirmAnswer = false;
    // Declining leaves the docked window in place. The second call, with the answer turned to yes,
    // closes it by force without an exit refusal.
    EXPECT_FALSE(window->CloseQuery());
    EXPECT_EQ(recording.Confirms(), QStringList({TfrmPrincipal::kConfirmExitText}));
    EXPECT_FALSE(a.isNull());
    recording.confirmAnswer = true;
    bool forced = false;
    // The window is destroyed by the forced close, so a flag inside it could no longer be read
    // afterwards. Its destroyed signal sets a local instead.
    QObject::connect(a.data(), &QObject::destroyed, [&] { forced = true; });
    a->forced = false;
    EXPECT_TRUE(window->CloseQuery());
    Pump();
    EXPECT_TRUE(forced);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Desktop, MessagesWhoseWindowOrModuleIsGoneAreDropped) {
    // Docking and activating merely queue messages naming this window. Deleting it before Pump()
    // leaves those messages without a target, and handling them must neither dock anything nor
    // touch the freed object.
    auto* gone = new TfrmPrueba("Perdida");
    DockForm(gone, -1, true, false);
    ActivateForm(gone);
    delete gone;  // before the messages are handled
    Pump();
    EXPECT_TRUE(window->DockedForms().isEmpty());
    EXPECT_TRUE(window->TaskBar()->isHidden());

    auto* module = new TSystemModule(nullptr);
    // The same case for a module: the release is queued, then the module is deleted before the
    // queue is read.
    TSystemModule::PostRelease(module);
    delete module;
    Pump();  // nothing to release, no crash

    // a window and the main window closed in one turn
    QPointer<TfrmPrueba> last = Open("Ultima");
    last->close();
    delete window;
    window = nullptr;
    Pump();
    EXPECT_TRUE(last.isNull());  // freed with the main window's work area
    // With no main window it is never given a parent, so the test still owns it and deletes it
    // itself.
    auto* orphan = new TfrmPrueba("Huerfana");
    DockForm(orphan, -1, true, false);  // no main window: dropped
    Pump();
    EXPECT_EQ(orphan->parentWidget(), nullptr);
    delete orphan;
    // Gives TearDown() a main window to take down, as after the other tests.
    window = new TfrmPrincipal();
}

TEST_F(Desktop, TheStatusBarTheActivityLightAndTheMenus) {
    window->FillStatusPanels("Administrador", "Tarvelo - Empresa", "1.0.0");
    EXPECT_EQ(window->StatusPanel(0)->text(), "Usuario: Administrador");
    EXPECT_EQ(window->StatusPanel(2)->text(), "Tarvelo - Empresa");
    EXPECT_EQ(window->StatusPanel(3)->text(), "1.0.0");
    // The first value switches the light: 1 lights it, 0 puts it out. The message is posted, so
    // the state is read after Pump().
    Shell().PostSystemMessage(WM_SYSTEM_ACTIVITY, 1, 1);
    Pump();
    EXPECT_TRUE(window->ActivityLit());
    Shell().PostSystemMessage(WM_SYSTEM_ACTIVITY, 0, 0);
    Pump();
    EXPECT_FALSE(window->ActivityLit());
    // Added by the test after the window was built, to show that disabling the menu also reaches
    // tool bars that came later.
    QToolBar* group = window->addToolBar("Estandar");
    Shell().PostSystemMessage(WM_SYSTEM_ENABLE_MENU, 0, 0);
    Pump();
    EXPECT_FALSE(window->menuBar()->isEnabled());
    EXPECT_FALSE(group->isEnabled());
    Shell().PostSystemMessage(WM_SYSTEM_ENABLE_MENU, 1, 0);
    Pump();
    EXPECT_TRUE(window->menuBar()->isEnabled());
    EXPECT_TRUE(group->isEnabled());
    QStatusTipEvent tip("Empleados de la empresa");
    // Sent directly and handled before the call returns, so no Pump() is needed. The tip goes to
    // panel 1, which FillStatusPanels() was not checked for above.
    QApplication::sendEvent(window, &tip);
    EXPECT_EQ(window->StatusPanel(1)->text(), "Empleados de la empresa");
}

TEST_F(Desktop, TheBroadcastReachesEveryDockedWindowAndCaptionsRefresh) {
    TfrmPrueba* a = Open("A");
    TfrmPrueba* b = Open("B", true, true);
    // Checked without Pump(): the broadcast calls the windows directly. B is docked behind A and
    // hidden, and must hear it all the same.
    BroadcastTableChanged("EMPLEADOS");
    EXPECT_EQ(a->tables, QStringList({"EMPLEADOS"}));
    EXPECT_EQ(b->tables, QStringList({"EMPLEADOS"}));
    a->setWindowTitle("A renombrada");
    Shell().PostObjectMessage(WM_SYSTEM_FORM_CAPTION, 0, a);
    Pump();
    EXPECT_EQ(Tabs(), QStringList({"A renombrada", "B"}));
    EXPECT_EQ(window->windowTitle(), "Tarvelo [A renombrada]");
    // a posted focus reaches a visible control only
    a->edit->clearFocus();
    TfrmBase* base = a;
    // A is still the selected window, B having been docked behind it, so its control is visible
    // and can take the focus that was cleared just before.
    base->PostFocusControl(a->edit);
    Pump();
    EXPECT_TRUE(a->edit->hasFocus());
}

TEST_F(Desktop, TheDockedFormLookupWalksTheTabsInOrder) {
    EXPECT_EQ(Shell().FindDockedForm("TfrmPropia"), nullptr);
    TfrmPrueba* a = Open("A");
    QPointer<TfrmPropia> b = new TfrmPropia("B");
    DockForm(b, -1, true, true);  // behind: tab order, not the order of use
    Pump();
    auto* c = new TfrmPropia("C");
    DockForm(c, -1, true, false);
    Pump();
    // The name may be that of a base class: A is a TfrmPrueba and matches as a TfrmBase, coming
    // first among the tabs.
    EXPECT_EQ(Shell().FindDockedForm("tarvelo::TfrmBase"), a);
    // The tabs are A, B, C and C is the selected one. B is still the answer, being the first tab
    // of that class; after it closes, the same lookup gives C.
    EXPECT_EQ(Shell().FindDockedForm("TfrmPropia"), b.data());
    EXPECT_EQ(FindDockedForm<TfrmPropia>(), b.data());
    EXPECT_EQ(Shell().FindDockedForm(nullptr), nullptr);
    b->close();
    Pump();
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(Shell().FindDockedForm("TfrmPropia"), c);
}

TEST_F(Desktop, ADockedDialogMergesItsMenuWhileSelected) {
    auto* dialog = new TFrmDialog();
    dialog->setWindowTitle("Alta");
    DockForm(dialog, -1, true, false);
    Pump();
    // Reads the main menu bar afresh at each call, so every comparison sees the entries of that
    // moment.
    auto menus = [&] {
        QStringList m;
        for (QAction* a : window->menuBar()->actions()) m << a->text();
        return m;
    };
    EXPECT_EQ(menus(), QStringList({"Edición"}));
    // While its entries stand in the main window's bar, the dialog's own bar is hidden, or the
    // menu would show twice.
    EXPECT_FALSE(dialog->Menu()->isVisible());
    Open("Otra");
    EXPECT_TRUE(menus().isEmpty());
    ActivateForm(dialog);
    Pump();
    EXPECT_EQ(menus(), QStringList({"Edición"}));
    dialog->close();
    Pump();
    EXPECT_TRUE(menus().isEmpty());
}

TEST_F(Desktop, TheMainWindowCarriesTheProgramsLanguageSelector) {
    TQmLangSelect* s = window->LanguageSelector();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(MainLanguageSelector(), s);
    EXPECT_EQ(s->Languages, QStringList({QString::fromUtf8("Español"), "English", "Portuguese"}));
    EXPECT_EQ(s->TranslationsAre, TQmTranslationsPosition::InFlatFile);
    EXPECT_EQ(s->RememberLanguage, TRememberLanguage::rlFlagFile);
    ASSERT_EQ(s->MsgsStrings.size(), 60);
    // The group checked is a key followed by its text in each language, in the order of Languages.
    // In groups of four, index 12 begins the fourth, and the 60 strings make 15.
    EXPECT_EQ(s->MsgsStrings.mid(12, 4), QStringList({"&mtConfirmation&", QString::fromUtf8("Confirmación"),
                                                      "Confirmation", QString::fromUtf8("A confirmação será")}));
    EXPECT_EQ(s->Extensions().size(), 1);
}

TEST_F(Desktop, DesktopAlertsStackInTheMainWindow) {
    QPointer<QWidget> alert = new QWidget();
    alert->resize(120, 40);
    Shell().PostObjectMessage(WM_SYSTEM_SHOW_ALERT, 0, alert);
    Pump();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(window->AlertStack()->isAncestorOf(alert));
    EXPECT_EQ(window->BlockingForms(), 0);  // the stack keeps nobody from leaving
    Shell().PostObjectMessage(WM_SYSTEM_CLOSE_ALERT, 0, alert);
    Pump();
    // Passes whether closing freed the alert or just hid it; the QPointer turns null in the first
    // case, so a freed widget is not read.
    EXPECT_FALSE(alert && alert->isVisible());
}

TEST_F(Desktop, TheLastFocusedControlComesBackWithItsWindow) {
    TfrmPrueba* a = Open("A");
    auto* second = new QLineEdit(a);
    second->move(0, 40);
    // A child added to a window already on screen stays hidden until shown, and a hidden control
    // cannot take the focus.
    second->show();
    second->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(a->LastFocusedControl(), second);
    TfrmPrueba* b = Open("B");
    b->edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(b->LastFocusedControl(), b->edit);
    // A has two controls and `second` had the focus when B took over. Coming back must restore
    // that one, so the window has to remember it across the switch.
    ActivateForm(a);
    Pump();
    EXPECT_TRUE(second->hasFocus());  // not the window's first control
}

TEST_F(Desktop, SalirClosesTheProgramAsTheCloseBoxDoes) {
    TSystemModuleManager& modules = SystemModuleManager();
    (void)modules;
    // The fixture does not build the menu, so the action looked up by object name on the next line
    // exists only after this call.
    actions->BuildMenu(window);
    QAction* salir = window->menuBar()->findChild<QAction*>("Salir");
    ASSERT_NE(salir, nullptr);
    QPointer<TfrmPrueba> blocking = Open("Alta de Empleado", true, false, false);
    salir->trigger();
    Pump();
    EXPECT_TRUE(window->isVisible());  // refused: a window holds unsaved work
    EXPECT_EQ(recording.Errors(), QStringList({TfrmPrincipal::kCloseAllWindowsText}));
    // Triggering the same action again must now close everything, which shows that the earlier
    // refusal left the program able to exit.
    blocking->canClose_ = true;
    bool closed = false;
    QObject::connect(window, &TfrmPrincipal::Closed, [&] { closed = true; });
    salir->trigger();
    Pump();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(blocking.isNull());
}

}  // namespace

#include "DesktopTest.moc"
