// ctest-labels: data
// The windows an edit frame opens, against a fresh database: a failed validation on an
// inactive nested tab; the item dialogs (captions, frame in pnlFrame, Guardar validating
// before it closes, "Carga Masiva", view read-only); the export dialog; the progress
// of a long action in the hosting window; placing and focusing.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QDialogButtonBox>
#include <QToolBar>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include "BindingModel.h"
#include "Framework/Data/Validation.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/GridExportDialog.h"
#include "Framework/Ui/FormBase.h"
#include "Framework/Ui/ItemWindows.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/ObjectWindows.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/WindowHelpers.h"
#include "UiTestSupport.h"
#include "support/ModalWidgets.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The person is a member rather than a local of the test, so TearDown can destroy it at a known
// moment, even when an ASSERT has ended the test early.
class ItemWindows : public TBindingDatabaseTest {
protected:
    // The person goes first, while what the base fixture set up is still there. Left to the
    // member's own destructor it would be destroyed after the base TearDown had run. For a test
    // that made no person the reset does nothing.
    void TearDown() override {
        persona.reset();
        TBindingDatabaseTest::TearDown();
    }
    std::unique_ptr<TbPersona> persona;
};

// Leaves a trace instead of doing work: a run appends the class name of the object it was given,
// so a test can tell that the action ran and on what kind of object.
struct TRecordedAction : TSystemObjectContextualAction {
    int Execute(TSystemObject* o) override {
        ran << o->ClassName();
        return 0;
    }
    // Static because the test hands over the class, through ActionClass, and holds no instance to
    // ask. The list lasts as long as the process, so a second test running this action would also
    // find the earlier entries.
    static inline QStringList ran;
};

// The required name is left empty two tab levels deep, on pages that both start in the background.
// One failed Validate has to turn both tab widgets, enter the field, colour it, extend its label,
// report the error and post the focus message. The last check passes the address of a plain number
// in place of a control, which has to be refused without being used as one.
TEST_F(ItemWindows, AFailedFieldOnAnInactiveNestedTabIsBroughtForwardAndNamed) {
    TsoString* nombre = nullptr;
    QTabWidget* outer = nullptr;
    QTabWidget* inner = nullptr;
    // The maker runs later, when the person builds its frame, and fills the three pointers above
    // through its references. Until then they are null.
    TbPersona::frameMaker = [&](TSystemObject*) {
        auto* frame = new THostWindow;
        outer = new QTabWidget(frame);
        outer->setGeometry(0, 0, 600, 400);
        auto* general = new QWidget;
        auto* legajo = new TsoInteger(general);
        // The object name is what ties a control to its property: "edt" followed by the property's
        // name, here LEGAJO.
        legajo->setObjectName(QStringLiteral("edtLEGAJO"));
        legajo->SetCaption(QStringLiteral("Legajo:"));
        outer->addTab(general, QStringLiteral("General"));
        auto* more = new QWidget;
        inner = new QTabWidget(more);
        inner->setGeometry(0, 0, 580, 300);
        // The empty page takes index 0, so the page with the name gets index 1 and is not the
        // current one when the frame opens.
        inner->addTab(new QWidget, QStringLiteral("Otros"));
        auto* personal = new QWidget;
        nombre = new TsoString(personal);
        nombre->setObjectName(QStringLiteral("edtNOMBRE"));
        nombre->SetCaption(QStringLiteral("Nombre:"));
        nombre->setGeometry(10, 10, 400, 21);
        inner->addTab(personal, QStringLiteral("Personales"));
        outer->addTab(more, QStringLiteral("Más datos"));
        return frame;
    };
    persona = SystemObjectFactory().Create<TbPersona>();
    persona->InitNewObject();
    persona->WindowMode = wmNew;
    auto* frame = static_cast<THostWindow*>(persona->GetFrame());
    frame->ShowActive();
    ShowData(*persona);
    QObject* entered = nullptr;
    // Set after the frame is shown and filled, so that `entered` records what the validation
    // enters and not a control that got the focus on opening.
    persona->OnControlEnter = [&](QObject* c) { entered = c; };
    // If either tab widget already stood on index 1, the checks after Validate would pass without
    // any page having been turned.
    ASSERT_EQ(outer->currentIndex(), 0);
    ASSERT_EQ(inner->currentIndex(), 0);

    EXPECT_FALSE(persona->Validate());
    EXPECT_EQ(outer->currentIndex(), 1);
    EXPECT_EQ(inner->currentIndex(), 1);
    EXPECT_EQ(entered, nombre);
    // The caption brings its own colon: "Nombre:" and a space complete the lead-in, then the
    // required message follows. Comparing the whole list also proves that the number field beside
    // it raised no second error.
    EXPECT_EQ(shell.Errors(), QStringList({QStringLiteral("Error de validación de Nombre: ") + kRequiredMessage}));
    EXPECT_EQ(nombre->Color(), QColor(Qt::red));
    EXPECT_EQ(nombre->FontColor(), QColor(Qt::white));
    EXPECT_EQ(nombre->Label()->Caption(), QStringLiteral("Nombre: - ") + kRequiredMessage + QChar(' '));
    // the main window focuses the field it is told to
    const auto value = reinterpret_cast<qintptr>(static_cast<QObject*>(nombre));
    // The control travels as a number, the address of its QObject part, in both message arguments.
    // Validation posts the request once; the test then plays the main window by handing the same
    // number to FocusPostedControl.
    ASSERT_EQ(shell.CountMessages(WM_SYSTEM_FOCUS_CONTROL, value, value), 1);
    EXPECT_TRUE(FocusPostedControl(value));
    // Pending events are handled before the focus is read, so the check sees the state after the
    // window has settled.
    QApplication::processEvents();
    EXPECT_TRUE(nombre->Focused());
    SavePicture(frame, QStringLiteral("validation_nested_tab"));
    // a control gone before the message is handled is left alone
    EXPECT_FALSE(FocusPostedControl(reinterpret_cast<qintptr>(&value)));
}

// ShowItemWindow does not return until the dialog closes, so the checks on the open dialog run in
// the callback. What they find goes into `seen` and is compared afterwards, which also fails if
// the callback did not run to its end.
TEST_F(ItemWindows, TheCreationDialogHoldsTheFrameAndValidatesBeforeClosing) {
    TsoString* nombre = nullptr;
    TbCiudad::frameMaker = [&](TSystemObject*) {
        auto* frame = new QWidget;
        frame->resize(400, 100);
        nombre = new TsoString(frame);
        nombre->setObjectName(QStringLiteral("edtNOMBRE"));
        nombre->SetCaption(QStringLiteral("Nombre:"));
        return frame;
    };
    auto city = SystemObjectFactory().Create<TbCiudad>();
    city->InitNewObject();
    city->WindowMode = wmNew;
    TItemWindowRequest request;
    request.kind = TItemWindowKind::Create;
    request.object = city.get();
    // Mass load is refused here to show that the button then stays in view but cannot be pressed.
    request.massLoadEnabled = false;
    // The window decides when the object's values go into the frame; the test only supplies the
    // step.
    request.prepare = [&] { ShowData(*city); };
    QStringList seen;
    // Armed before the window is opened, because the call that opens it blocks until something
    // closes it.
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = qobject_cast<TItemDialog*>(modal);
        ASSERT_TRUE(dialog);
        seen << dialog->windowTitle();
        seen << (city->Frame()->parent() == dialog->FramePanel() ? "frame in pnlFrame" : "frame elsewhere");
        // Visible and enabled are written as digits, so "masiva 1/0" reads as a button that is
        // shown but disabled.
        seen << QStringLiteral("masiva %1/%2")
                    .arg(dialog->MassLoadButton()->isVisible())
                    .arg(dialog->MassLoadButton()->isEnabled());
        EXPECT_EQ(dialog->FramePanel()->objectName(), QStringLiteral("pnlFrame"));
        EXPECT_TRUE(dialog->findChild<QProgressBar*>(QStringLiteral("pbStatus"))->isHidden());
        SavePicture(dialog, QStringLiteral("item_dialog_create"));
        // Guardar with the required name empty: the dialog stays
        dialog->SaveButton()->click();
        seen << (dialog->isVisible() ? "stays open" : "closed");
        // Filling the name is the one change between the two clicks, so the first refusal can only
        // have come from validation.
        nombre->SetText(QStringLiteral("Villa María"));
        dialog->SaveButton()->click();
    });
    const int result = ObjectItemWindows().ShowItemWindow(request);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(seen, QStringList({"Alta de Ciudad", "frame in pnlFrame", "masiva 1/0", "stays open"}));
    // The one error belongs to the first click on Guardar; the second click added none.
    EXPECT_EQ(shell.Errors().size(), 1);
    // the frame is back with its object; nothing was saved by the window
    EXPECT_EQ(city->Frame()->parent(), nullptr);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM B_CIUDADES")), 0);
    // An answer of 1 means the object is filled and valid, not stored: the typed name is in the
    // property while the table is still empty. Saving is left to whoever asked for the window.
    EXPECT_EQ(city->BasicProperty(QStringLiteral("NOMBRE"))->GetAsString(), QStringLiteral("Villa María"));
}

// Two windows on the same city. The first follows the mass-load state in and out of the request,
// the second checks what a view window offers and locks. The second can reuse the frame because
// the first gives it back on closing.
TEST_F(ItemWindows, MassLoadStateAndTheViewDialogLocksTheFrame) {
    TbCiudad::frameMaker = [&](TSystemObject*) {
        auto* frame = new QWidget;
        auto* nombre = new TsoString(frame);
        nombre->setObjectName(QStringLiteral("edtNOMBRE"));
        auto* plain = new QLineEdit(frame);
        plain->setObjectName(QStringLiteral("edtCODIGO"));
        plain->move(0, 30);
        return frame;
    };
    auto city = SystemObjectFactory().Create<TbCiudad>();
    city->InitNewObject();
    // With the required name filled, validation passes and a single click on Guardar closes the
    // window.
    city->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Rosario"));
    TItemWindowRequest request;
    request.object = city.get();
    // This field goes in as the button's starting state and comes back as its final one. Here it
    // goes in true, the menu entry turns it off, the button turns it on again, and true is what
    // the caller reads after Guardar.
    request.massLoadDown = true;
    request.prepare = [&] { ShowData(*city); };
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = static_cast<TItemDialog*>(modal);
        EXPECT_TRUE(dialog->MassLoadButton()->isChecked());
        EXPECT_TRUE(dialog->MassLoadMenuEntry()->isChecked());
        dialog->MassLoadMenuEntry()->trigger();  // the menu entry and the button are one
        EXPECT_FALSE(dialog->MassLoadButton()->isChecked());
        dialog->MassLoadButton()->click();
        dialog->SaveButton()->click();
    });
    EXPECT_EQ(ObjectItemWindows().ShowItemWindow(request), 1);
    EXPECT_TRUE(request.massLoadDown);

    // the view window: its caption, every control locked, Cerrar answers 0
    city->WindowMode = wmView;
    // A new request rather than the first one changed, so no mass-load state is carried over into
    // the view window.
    TItemWindowRequest view;
    view.kind = TItemWindowKind::View;
    view.object = city.get();
    view.prepare = [&] { ShowData(*city); };
    WhenModalShows([&](QWidget* modal) {
        auto* dialog = static_cast<TItemDialog*>(modal);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Visualización de Ciudad"));
        // A view window has no such buttons at all: both accessors give null, so code that drives
        // these dialogs has to test them before use.
        EXPECT_FALSE(dialog->SaveButton());
        EXPECT_FALSE(dialog->MassLoadButton());
        EXPECT_TRUE(city->Frame()->findChild<TsoString*>(QStringLiteral("edtNOMBRE"))->GetReadOnly());
        // The lock is not limited to bound controls; a plain Qt editor in the frame gets it too.
        EXPECT_TRUE(city->Frame()->findChild<QLineEdit*>(QStringLiteral("edtCODIGO"))->isReadOnly());
        dialog->CancelButton()->click();
    });
    EXPECT_EQ(ObjectItemWindows().ShowItemWindow(view), 0);
    // The caption for a change is taken straight from the function, since no update window is
    // opened in this test.
    EXPECT_EQ(ItemWindowCaption(TItemWindowKind::Update, *city), QStringLiteral("Modificación de Ciudad"));
}

// The record view window locks its frame control by control: bound controls, object
// lists and every editor become read-only; colour combos, check boxes and radio buttons
// disabled; anything else is left as it was, containers walked through.
TEST_F(ItemWindows, TheRecordViewWindowLocksEachControlByItsKind) {
    // One row per kind of control. The name serves as object name, as key in `made` and in failure
    // messages, and its "edt" prefix also decides where the control is placed.
    struct TKind {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        const char* expected;  // "read-only", "disabled" or "unchanged"
    };
    // Returns a maker, not a combo box. The inner lambda copies `editable`, because it is called
    // long after the argument of the outer one is gone.
    auto combo = [](bool editable) {
        return [editable](QWidget* p) {
            auto* c = new QComboBox(p);
            c->setEditable(editable);
            c->addItems({QStringLiteral("Rojo"), QStringLiteral("Verde")});
            return c;
        };
    };
    const std::vector<TKind> kinds = {
        {"edtNOMBRE", [](QWidget* p) { return new TsoString(p); }, "read-only"},
        {"edtFAMILIARES", [](QWidget* p) { return new TsoEmbededList(p); }, "read-only"},
        {"edit", [](QWidget* p) { return new QLineEdit(p); }, "read-only"},
        {"mask edit",
         [](QWidget* p) {
             auto* e = new QLineEdit(p);
             e->setInputMask(QStringLiteral("99-99999999-9"));
             return e;
         },
         "read-only"},
        {"spin edit", [](QWidget* p) { return new QSpinBox(p); }, "read-only"},
        {"calculator edit", [](QWidget* p) { return new QDoubleSpinBox(p); }, "read-only"},
        {"date edit", [](QWidget* p) { return new QDateEdit(p); }, "read-only"},
        {"memo", [](QWidget* p) { return new QPlainTextEdit(p); }, "read-only"},
        {"rich memo", [](QWidget* p) { return new QTextEdit(p); }, "read-only"},
        {"combo edit", combo(true), "disabled"},  // a combo box has no read-only state: its list is shut
        {"colour combo", combo(false), "disabled"},
        {"check box", [](QWidget* p) { return new QCheckBox(p); }, "disabled"},
        {"radio button", [](QWidget* p) { return new QRadioButton(p); }, "disabled"},
        {"button", [](QWidget* p) { return new QPushButton(p); }, "unchanged"},
        {"slider", [](QWidget* p) { return new QSlider(p); }, "unchanged"},
    };
    // Names what the lock did to a control. Disabled is tested first, so it wins over read-only.
    // isEnabled is also false when a parent is disabled, so a lock that shut the group box or the
    // page would show up here as a button or slider that is no longer "unchanged".
    auto state = [](QWidget* w) -> QString {
        if (!w->isEnabled()) return QStringLiteral("disabled");
        bool readOnly = false;
        if (auto* so = qobject_cast<TsoProperty*>(w))
            readOnly = so->GetReadOnly();
        else if (auto* list = qobject_cast<TjvObjectList*>(w))
            readOnly = list->ReadOnly();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            readOnly = e->isReadOnly();
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
            readOnly = s->isReadOnly();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            readOnly = t->isReadOnly();
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            readOnly = t->isReadOnly();
        // A kind that none of the casts recognises, such as the button or the slider, arrives here
        // with readOnly still false and counts as unchanged.
        return readOnly ? QStringLiteral("read-only") : QStringLiteral("unchanged");
    };
    // QPointer turns null when its widget is destroyed, so a control lost along the way fails the
    // null check in the callback instead of being read after its end.
    std::map<QString, QPointer<QWidget>> made;
    TbPersona::frameMaker = [&](TSystemObject*) {
        auto* frame = new QWidget;
        frame->resize(600, 600);
        // the plain editors sit inside a group box on a tab page: containers are walked
        auto* tabs = new QTabWidget(frame);
        tabs->setGeometry(0, 120, 600, 480);
        auto* page = new QWidget;
        tabs->addTab(page, QStringLiteral("Datos"));
        auto* group = new QGroupBox(QStringLiteral("Grupo"), page);
        auto* layout = new QVBoxLayout(group);
        for (const TKind& k : kinds) {
            // Bound controls go straight on the frame, the others into the group box, so the lock
            // is checked both at the top level and two containers down.
            const bool bound = QString::fromLatin1(k.name).startsWith(QLatin1String("edt"));  // bound to a property
            QWidget* w = k.make(bound ? frame : static_cast<QWidget*>(group));
            w->setObjectName(QString::fromLatin1(k.name));
            // The position comes from the number of controls made so far: edtNOMBRE starts at 0
            // and edtFAMILIARES at 50, ending at 95, above the tabs at 120. The bound rows
            // therefore have to stay first in the table, and a third one would run into the tabs.
            if (bound)
                w->setGeometry(0, made.size() * 50, 600, 45);
            else
                layout->addWidget(w);
            made[QString::fromLatin1(k.name)] = w;
        }
        return frame;
    };
    persona = SystemObjectFactory().Create<TbPersona>();
    persona->InitNewObject();
    persona->WindowMode = wmView;
    TObjectItemWindows recordWindows;
    // The record windows replace the framework's dialogs for this test, which is why the callback
    // expects a TfrmViewObject and not a TItemDialog.
    SetObjectItemWindows(&recordWindows);
    TItemWindowRequest view;
    view.kind = TItemWindowKind::View;
    view.object = persona.get();
    view.prepare = [&] { ShowData(*persona); };
    QStringList shown;
    WhenModalShows([&](QWidget* modal) {
        auto* window = qobject_cast<TfrmViewObject*>(modal);
        ASSERT_NE(window, nullptr);
        shown << window->windowTitle();
        for (const TKind& k : kinds) {
            QWidget* w = made[QString::fromLatin1(k.name)];
            ASSERT_NE(w, nullptr) << k.name;
            EXPECT_TRUE(window->pnlFrame->isAncestorOf(w)) << k.name;
            EXPECT_EQ(state(w), QString::fromLatin1(k.expected)) << k.name;
        }
        // The containers must stay enabled: a disabled one would shut everything inside it, the
        // controls meant to stay unchanged included.
        EXPECT_TRUE(window->pnlFrame->findChild<QTabWidget*>()->isEnabled());
        EXPECT_TRUE(window->pnlFrame->findChild<QGroupBox*>()->isEnabled());
        // The view window is closed through its cancel handler, which gives the answer 0; until
        // then ShowItemWindow does not return.
        window->btCancelClick();
    });
    EXPECT_EQ(ObjectItemWindows().ShowItemWindow(view), 0);
    // The installed windows are a local object, so they are taken out before it is destroyed. An
    // ASSERT in the test body ahead of this line would return early and leave the pointer
    // installed.
    SetObjectItemWindows(nullptr);
    EXPECT_EQ(shown, QStringList({QStringLiteral("Visualización de Persona")}));
}

// Two actions of the same class differ in their caption and in the modes they are meant for, so
// the captions in the toolbar tell which of them was let through.
TEST_F(ItemWindows, TheContextualToolbarOffersTheActionsOfTheWindowsMode) {
    auto city = SystemObjectFactory().Create<TbCiudad>();
    city->AddContextualAction(ActionClass<TRecordedAction>(), QStringLiteral("Solo en altas"));
    city->AddContextualAction(ActionClass<TRecordedAction>(), QStringLiteral("Solo al ver"));
    city->GetContextualAction(0)->Modes = amCreate;
    city->GetContextualAction(1)->Modes = amView;
    TItemWindowRequest request;
    request.object = city.get();
    // The dialog is built but not shown. Its toolbar is filled by the direct call below, so this
    // test needs no modal callback.
    TItemDialog dialog(request);
    dialog.BuildContextualToolbar();
    QStringList captions;
    // Entries without text, such as separators, are left out of the comparison.
    for (QAction* a : dialog.Toolbar()->actions())
        if (!a->text().isEmpty()) captions << a->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Solo en altas")));
    EXPECT_FALSE(captions.contains(QStringLiteral("Solo al ver")));
    // The entry is found by its object name and triggered as a click would do; the trace must then
    // hold the city's class exactly once.
    dialog.findChild<QAction*>(QStringLiteral("action0"))->trigger();
    EXPECT_EQ(TRecordedAction::ran, QStringList({QStringLiteral("TbCiudad")}));
}

// The dialog is only constructed, not run, so these are its starting values: Excel chosen and
// "view only" off.
TEST(GridExportDialog, OffersTheSevenFormatsWithExcelFirstAndItsTexts) {
    TGridExportDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Exportación de Información"));
    EXPECT_EQ(dialog.Formats()->count(), 7);
    EXPECT_EQ(dialog.Format(), TExportFormat::Excel);
    EXPECT_EQ(dialog.Formats()->currentItem()->text(), QStringLiteral("Archivos de Excel"));
    QStringList texts;
    // The buttons are gathered from the whole dialog, wherever they sit. The texts are compared
    // with their ampersands, so moving a shortcut to another letter fails the test as well.
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) texts << b->text();
    for (const char* t : {"&Exportar", "&Cancelar", "Expor&tar a archivo", "&Ver solamente"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(dialog.ViewOnly());
    // Without a name, findChild gives the first label it meets, so this check relies on the format
    // prompt coming before any other label.
    EXPECT_TRUE(dialog.findChild<QLabel*>()->text() == QStringLiteral("Seleccione el formato de E&xportación:"));
    dialog.SetFormat(TExportFormat::Csv);
    EXPECT_EQ(dialog.Format(), TExportFormat::Csv);
}

TEST(WindowHelpers, PlacementInTheWorkAreaAndLockingAFrame) {
    QWidget form;
    // Starting maximised makes the placement undo that state too, which the last check on the form
    // confirms.
    form.setWindowState(Qt::WindowMaximized);
    PlaceFormInWorkArea(&form);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // the frame's corner; the client what the frame a shown window has leaves
    EXPECT_EQ(form.pos(), QPoint(area.left() + 15, area.top() + 15));
    // On a work area of 1920 by 1040 the outer size is 1885 by 1005, which from the corner at 15
    // leaves 20 free on the right and below. size() does not count the window's frame, so the
    // margins are taken off.
    EXPECT_EQ(form.size(), QSize(area.width() - 35, area.height() - 35).shrunkBy(WindowFrameMargins()));
    EXPECT_EQ(form.windowState(), Qt::WindowNoState);

    QWidget frame;
    auto* tabs = new QTabWidget(&frame);
    auto* page = new QWidget;
    tabs->addTab(page, QStringLiteral("Uno"));
    auto* edit = new QLineEdit(page);
    auto* check = new QCheckBox(page);
    auto* so = new TsoString(page);
    auto* button = new QPushButton(page);
    // The same lock as in a view window, called directly on a frame that belongs to no object. The
    // editors sit on a tab page, so it has to walk down to reach them.
    MakeReadOnly(&frame);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(so->GetReadOnly());
    EXPECT_TRUE(tabs->isEnabled());
    EXPECT_TRUE(button->isEnabled());
}

// The frame knows nothing of the bar and the label; they are found by object name in the window
// that holds it. The first half uses a plain window, the second two windows docked in one.
TEST(WindowHelpers, ProgressShowsInTheHostingWindow) {
    QWidget window;
    auto* panel = new QWidget(&window);
    auto* frame = new QWidget(panel);
    auto* bar = new QProgressBar(&window);
    bar->setObjectName(QStringLiteral("pbStatus"));
    auto* label = new QLabel(&window);
    label->setObjectName(QStringLiteral("lbStatus"));
    // A child counts as visible only when its window is shown, so without this the visibility
    // checks would fail whatever the function did.
    window.show();
    ShowProgressInWindow(frame, QStringLiteral("Generando recibos..."), 45, QStringLiteral("Tarvelo"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("(45%) Tarvelo"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->value(), 45);
    EXPECT_EQ(label->text(), QStringLiteral("Generando recibos..."));
    // With an empty message at 100 the percentage leaves the title and the label is hidden.
    ShowProgressInWindow(frame, QString(), 100, QStringLiteral("Tarvelo"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Tarvelo"));
    EXPECT_FALSE(label->isVisible());
    ShowProgressInWindow(frame, QStringLiteral("Listo"), 0, QStringLiteral("Tarvelo"));
    EXPECT_FALSE(bar->isVisible());
    // a frame not placed in a window shows nothing
    QWidget loose;
    // A different application name is passed on purpose: had the call done anything, the title
    // would now contain "Otro".
    ShowProgressInWindow(&loose, QStringLiteral("x"), 50, QStringLiteral("Otro"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Tarvelo"));
    // docked windows share the main window: each shows its own frame's progress
    QWidget main;
    std::vector<QProgressBar*> bars;
    std::vector<QWidget*> frames;
    for (int i = 0; i < 2; ++i) {
        // Each docked window carries its own pbStatus and lbStatus. A search from the main window
        // would meet two of each name, so the progress has to stop at the docked window around the
        // frame.
        auto* docked = new TfrmBase(&main);
        auto* b = new QProgressBar(docked);
        b->setObjectName(QStringLiteral("pbStatus"));
        (new QLabel(docked))->setObjectName(QStringLiteral("lbStatus"));
        bars.push_back(b);
        // The widget in between plays the panel that holds a frame, so the way up from the frame
        // takes more than one step. Both widgets belong to their parents.
        frames.push_back(new QWidget(new QWidget(docked)));
    }
    main.show();
    ShowProgressInWindow(frames[1], QStringLiteral("Segunda"), 30, QStringLiteral("Tarvelo"));
    EXPECT_EQ(bars[1]->value(), 30);
    // The other bar was given no value; a new QProgressBar reports -1.
    EXPECT_NE(bars[0]->value(), 30);
}

TEST(WindowHelpers, AnObjectReportsItsProgressToItsEventAndTheShell) {
    // Records whether a frame came with the report, as 1 or 0, then the message and the
    // percentage. Declared before the city, it is also destroyed after it.
    struct TProgressShell : TRecordingShell {
        void ShowObjectProgress(QObject* frame, const QString& message, int percent) override {
            seen << QStringLiteral("%1 %2 %3").arg(frame != nullptr).arg(message).arg(percent);
        }
        QStringList seen;
    } shell;
    // A plain TEST has no fixture to prepare the model, so the classes are registered here before
    // the factory is asked for a city.
    RegisterBindingModel();
    TbCiudad::frameMaker = [](TSystemObject*) { return new QWidget; };
    auto city = SystemObjectFactory().Create<TbCiudad>();
    QStringList events;
    city->OnProgress = [&](const QString& m, int p) { events << QStringLiteral("%1 %2").arg(m).arg(p); };
    // No frame exists yet, so this report reaches the object's own event but not the shell, which
    // has no window to show it in. After GetFrame the second report reaches both.
    city->ReportProgress(QStringLiteral("sin marco"), 10);
    city->GetFrame();
    city->ReportProgress(QStringLiteral("con marco"), 20);
    // The maker is static and no TearDown clears it here, so it is taken out by hand before
    // another test can use it.
    TbCiudad::frameMaker = nullptr;
    EXPECT_EQ(events, QStringList({"sin marco 10", "con marco 20"}));
    EXPECT_EQ(shell.seen, QStringList({"1 con marco 20"}));
}

}  // namespace
