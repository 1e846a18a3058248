// The window bases as the shell and the windows of every subsystem use them: docking
// and undocking through the installed shell, the table-changed broadcast, closing,
// the module released after its window, the keypad's decimal key, the dialog base.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollArea>
#include <QToolBar>

#include "Framework/Core/ShellServices.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/FormBase.h"
#include "Platform/Base/FormatSettings.h"
#include "UiTestSupport.h"
#include "support/RecordingShell.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// A docked window that remembers which tables it was told about.
class TfrmTablas : public TfrmBase {
public:
    // With closeOnChange set, the window closes from inside the notification, so a test can change
    // the list of docked windows while the broadcast is still going through it.
    explicit TfrmTablas(const QString& name, bool closeOnChange = false) : closeOnChange_(closeOnChange) {
        setObjectName(name);
    }
    void TableChanged(const QString& tableName) override {
        // Recorded before the close below, so a window that closes itself still holds the message
        // that made it do so.
        seen << tableName;
        if (closeOnChange_) close();
    }
    QStringList seen;

private:
    bool closeOnChange_;
};

// A window class of its own, as the chat or the agenda window is.
class TfrmBuscada : public TfrmTablas {
    Q_OBJECT
public:
    using TfrmTablas::TfrmTablas;
};

// Each override logs its button and then calls the base handler, so a test sees both which handler
// ran and what the base did with it, such as hiding the dialog.
class TDialogoPrueba : public TFrmDialog {
public:
    QStringList clicks;
    void BtSaveClick() override {
        clicks << "Guardar";
        TFrmDialog::BtSaveClick();
    }
    void BtCancelClick() override {
        clicks << "Descartar";
        TFrmDialog::BtCancelClick();
    }
};

// googletest builds a new fixture for each test, so the call and message logs of the shell never
// carry over. DockForm and the other free functions take no shell argument; the tests read the
// results back from this member.
class FormBase : public ::testing::Test {
protected:
    TRecordingShell shell;
};

TEST_F(FormBase, DockingActivationAndUndockingGoThroughTheShell) {
    // A QPointer turns null when its object is destroyed, so the test can ask whether the window
    // is gone without touching freed memory.
    QPointer<TfrmTablas> a = new TfrmTablas("a");
    QPointer<TfrmTablas> b = new TfrmTablas("b");
    DockForm(a, 3, true, false);
    DockForm(b, -1, false, true);
    ActivateForm(b);
    EXPECT_EQ(DockedForms(), QList<QWidget*>({a.data(), b.data()}));
    EXPECT_EQ(FindDockedForm<TfrmBase>(), a.data());
    a->close();  // a docked window undocks itself when it closes and is freed
    // Closing leaves the deletion as a pending event and no event loop runs here, so the pending
    // deletions are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    // The arguments of DockForm appear in order: (a, 3, true, false) becomes img=3 closable=1
    // background=0. Comparing the whole list also proves that closing undocked the window just
    // once.
    EXPECT_EQ(shell.FormCalls(), QStringList({"Dock a img=3 closable=1 background=0",
                                              "Dock b img=-1 closable=0 background=1", "Activate b", "Undock a"}));
    EXPECT_EQ(DockedForms(), QList<QWidget*>({b.data()}));
    delete b;
    EXPECT_TRUE(DockedForms().isEmpty());  // a window gone without undocking is not listed
}

TEST_F(FormBase, BroadcastReachesEveryDockedBaseWindowOnly) {
    auto* uno = new TfrmTablas("uno");
    auto* dos = new TfrmTablas("dos", true);  // closes itself while being told
    auto* tres = new TfrmTablas("tres");
    TfrmTablas suelta("suelta");  // never docked
    QWidget plain;
    // The casts give the braced list one element type, which the differing pointer types would not
    // allow by themselves. The order matters too: the closing window and the plain widget come
    // before "tres", so a walk that stopped or slipped at either would show in what "tres" has
    // seen.
    for (QWidget* w : {static_cast<QWidget*>(uno), static_cast<QWidget*>(dos), &plain, static_cast<QWidget*>(tres)})
        DockForm(w, -1, true, false);
    BroadcastTableChanged("EMPLEADOS");
    BroadcastTableChanged("BANCOS");
    EXPECT_EQ(uno->seen, QStringList({"EMPLEADOS", "BANCOS"}));
    EXPECT_EQ(tres->seen, QStringList({"EMPLEADOS", "BANCOS"}));
    EXPECT_TRUE(suelta.seen.isEmpty());
    // Of the four docked widgets "uno", the plain widget and "tres" remain: being passed over by
    // the broadcast does not undock the plain one.
    EXPECT_EQ(DockedForms().size(), 3);  // "dos" undocked itself on the first message
    // These two were never closed and have no parent, so they are deleted by hand; the pending
    // deletion delivered below frees "dos".
    delete uno;
    delete tres;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(FormBase, TheModuleIsReleasedAfterItsWindowIsGone) {
    QPointer<TSystemModule> module = new TSystemModule(nullptr);
    auto* form = new TfrmBase();
    form->SetModule(module);
    // The address is taken while the module is alive and through its QObject base, because the
    // message is matched by number and a cast from another base could give a different one.
    const auto modulePointer = reinterpret_cast<qintptr>(static_cast<QObject*>(module.data()));
    // Handing the module over posts nothing; the message has to come from the window's
    // destruction. The recording shell only notes it, so the module is still alive for the second
    // half of the test.
    EXPECT_EQ(shell.CountMessages(WM_SYSTEM_RELEASE_MODULE, 0, modulePointer), 0);
    delete form;
    EXPECT_EQ(shell.CountMessages(WM_SYSTEM_RELEASE_MODULE, 0, modulePointer), 1);
    // a window whose module is already gone posts nothing
    auto* other = new TfrmBase();
    other->SetModule(module);
    delete module;
    // Drops the message of the first window, so the empty list at the end speaks for the second
    // one alone.
    shell.Clear();
    delete other;
    EXPECT_TRUE(shell.Messages().empty());
}

TEST_F(FormBase, ForceCloseClosesANonClosableWindowAndActivationRefocuses) {
    THostWindow host;
    auto* form = new TfrmBase(&host);
    auto* edit = new QLineEdit(form);
    EXPECT_EQ(form->windowTitle(), "Formulario Base");
    EXPECT_EQ(TfrmDB().windowTitle(), "Formulario con acceso a DB");
    form->SetLastFocusedControl(edit);
    form->FormActivate();
    const auto e = reinterpret_cast<qintptr>(static_cast<QObject*>(edit));
    // The window asks the shell to move the focus, and passes the address of the control in both
    // message parameters.
    EXPECT_EQ(shell.CountMessages(WM_SYSTEM_FOCUS_CONTROL, e, e), 1);

    QPointer<TfrmBase> guard = form;
    // Set to 0 first, so the 1 found afterwards can only come from ForceClose.
    form->SetTag(0);
    form->ForceClose();
    EXPECT_EQ(form->Tag(), 1);
    // The host is still alive here, so a null guard means the window was freed by its own closing
    // and not along with its parent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(FormBase, ADockedWindowFillsItsParentLessOnePixel) {
    QWidget area;
    area.resize(300, 200);
    TfrmBase* form = new TfrmBase(&area);
    form->FitToParent();
    // A parent of 300 by 200 gives 299 by 199, placed at the top left corner.
    EXPECT_EQ(form->geometry(), QRect(0, 0, 299, 199));
    TfrmBase loose;  // a window of its own keeps its size
    loose.resize(50, 40);
    loose.FitToParent();
    EXPECT_EQ(loose.size(), QSize(50, 40));
}

TEST_F(FormBase, TheKeypadDecimalKeyTypesTheRegionalSeparator) {
    // The format settings are shared by the whole process. They are put back after the loop, which
    // is reached even when a check fails, because EXPECT macros do not leave the function.
    const TFormatSettings saved = TFormatSettings::Current();
    // The first row is the one where the key is translated; each later row changes a single
    // condition (the modifier, the separator or the parent) and must leave the "." as typed.
    const struct {
        QChar separator;
        bool inWindow;
        Qt::KeyboardModifiers modifiers;
        const char* typed;
    } cases[] = {
        {',', true, Qt::KeypadModifier, "1,5"},
        {',', true, Qt::NoModifier, "1.5"},       // the main keyboard's "." stays
        {'.', true, Qt::KeypadModifier, "1.5"},   // nothing to change
        {',', false, Qt::KeypadModifier, "1.5"},  // a control outside every window base
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TFormatSettings s = saved;
        s.decimalSeparator = c.separator;
        TFormatSettings::SetCurrent(s);
        THostWindow host;
        TfrmBase* form = new TfrmBase(&host);
        QWidget* parent = c.inWindow ? static_cast<QWidget*>(form) : static_cast<QWidget*>(&host);
        auto* edit = new QLineEdit(parent);
        // The host is shown and active before the field takes the focus, so the three keys go to a
        // field that really has it.
        host.ShowActive();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_1);
        QTest::keyClick(edit, Qt::Key_Period, c.modifiers);
        QTest::keyClick(edit, Qt::Key_5);
        EXPECT_EQ(edit->text(), c.typed);
    }
    TFormatSettings::SetCurrent(saved);
}

TEST_F(FormBase, TheDialogSavesAndDiscardsFromToolbarMenuAndKeys) {
    // Two routes for each outcome, so that a route wired to the wrong handler shows up in the
    // click log.
    const struct {
        const char* how;
        const char* click;
    } cases[] = {
        {"toolbar Guardar", "Guardar"}, {"F10", "Guardar"}, {"menu Descartar", "Descartar"}, {"Esc", "Descartar"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QPointer<TDialogoPrueba> dialog = new TDialogoPrueba();
        EXPECT_EQ(dialog->windowTitle(), "Alta");
        EXPECT_EQ(dialog->SaveAction()->toolTip(), "Guardar (F10)");
        EXPECT_EQ(dialog->CancelAction()->toolTip(), "Descartar (Esc)");
        EXPECT_EQ(dialog->Menu()->objectName(), "Menu");
        ASSERT_EQ(dialog->Menu()->actions().size(), 1);
        EXPECT_EQ(dialog->Menu()->actions()[0]->text(), "Edición");
        EXPECT_EQ(dialog->FramePanel()->objectName(), "pnlFrame");
        EXPECT_EQ(dialog->StatusPanel()->objectName(), "pnlStatus");
        dialog->show();
        QApplication::setActiveWindow(dialog);
        (void)QTest::qWaitForWindowExposed(dialog);
        const QString how = c.how;
        // The actions are found by position: the first in the toolbar saves and the second in the
        // only menu discards. The key rows send the key to the inner panel, so the dialog must
        // react to a key given to a child.
        if (how == "toolbar Guardar")
            dialog->ToolBar()->actions()[0]->trigger();
        else if (how == "menu Descartar")
            dialog->Menu()->actions()[0]->menu()->actions()[1]->trigger();
        else
            QTest::keyClick(dialog->FramePanel(), how == "F10" ? Qt::Key_F10 : Qt::Key_Escape);
        // The dialog has to survive its own closing until events are delivered, since the next
        // lines still read its members.
        ASSERT_FALSE(dialog.isNull());
        EXPECT_EQ(dialog->clicks, QStringList({c.click}));
        EXPECT_TRUE(dialog->isHidden());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog.isNull());  // closing frees it
    }
}

TEST_F(FormBase, AModulesWindowIsOwnedByItAndDockedWhenAsked) {
    TSystemModule module(nullptr);
    auto* docked = CreateModuleForm(&module, new TfrmTablas("docked"), 4, true, true);
    EXPECT_EQ(docked->Module(), &module);
    auto* loose = CreateModuleForm(&module, new TfrmTablas("loose"), 4, false, false);
    // The single entry shows that the second window was given its module without being docked.
    EXPECT_EQ(shell.FormCalls(), QStringList({"Dock docked img=4 closable=1 background=0"}));
    QWidget plain;  // no window base: nothing to own
    EXPECT_EQ(CreateModuleForm(&module, &plain, -1, false, false), &plain);
    // The module lives on the stack and is destroyed at the end of the test, so its windows are
    // deleted before it.
    delete docked;
    delete loose;
}

TEST_F(FormBase, TheDockedFormLookupFindsTheFirstOfAClassInTabOrder) {
    QWidget plain;
    plain.setObjectName("plain");
    auto* base = new TfrmTablas("base");
    QPointer<TfrmBuscada> first = new TfrmBuscada("first");
    auto* second = new TfrmBuscada("second");
    TfrmBuscada loose("loose");  // never docked
    for (QWidget* w :
         {&plain, static_cast<QWidget*>(base), static_cast<QWidget*>(first), static_cast<QWidget*>(second)})
        DockForm(w, -1, true, false);
    // TfrmTablas has no Q_OBJECT, so its windows answer to the meta-object name of TfrmBase.
    // TfrmBuscada has its own and is found by that name.
    const struct {
        const char* className;
        const char* found;
    } cases[] = {
        {"tarvelo::TfrmBase", "base"},   // a base finds the first window derived from it
        {"TfrmBuscada", "first"},        // the class as its meta-object names it
        {"QWidget", "plain"},            // tab order, not window bases only
        {"tarvelo::TfrmChat", nullptr},  // none docked
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.className ? c.className : "(null)");
        QObject* form = Shell().FindDockedForm(c.className);
        // A row that expects nothing gives an empty string on both sides, because fromLatin1 turns
        // a null pointer into a null string.
        EXPECT_EQ(form ? form->objectName() : QString(), QString::fromLatin1(c.found));
    }
    EXPECT_EQ(FindDockedForm<TfrmBuscada>(), first.data());
    first->close();  // undocks itself and is freed: the next one is found
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(FindDockedForm<TfrmBuscada>(), second);
    delete second;  // gone without undocking
    EXPECT_EQ(FindDockedForm<TfrmBuscada>(), nullptr);
    // Six lookups from the table and three typed ones. The null class name is logged as an empty
    // string, which is why two of those stand together.
    EXPECT_EQ(shell.FindCalls(), QStringList({"tarvelo::TfrmBase", "TfrmBuscada", "QWidget", "tarvelo::TfrmChat", "",
                                              "", "TfrmBuscada", "TfrmBuscada", "TfrmBuscada"}));
    delete base;
}

}  // namespace

#include "FormBaseTest.moc"
