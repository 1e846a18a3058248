// ctest-labels: data ui
// The creation, update and view windows on a real database: captions and operation
// modes, the classes really shown, the refusals, the save with its recovery copy and
// its failures, the close question, reuse, the contextual bar and the modal mode.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/TableGeneration.h"
#include "Framework/Modules/NumeracionSistema.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Security/SecurityClasses.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/ObjectWindows.h"
#include "Framework/Ui/Pictures.h"
#include "Framework/Ui/SoControls.h"
#include "Shell/ActionsManager.h"
#include "Shell/BrowseWindow.h"
#include "Shell/DesktopWindows.h"
#include "Shell/StandardFrames.h"
#include "support/TestDatabase.h"
#include "support/TestFiles.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// What the classes of this test were asked and did.
struct TTrace {
    // Read by TwCosa's overrides at the moment a window asks, so a test sets a flag before the
    // call that should be refused. With all four false, creating, editing and viewing are allowed.
    bool refuseCreate = false, denyEdit = false, silentDeny = false, denyView = false;
    // Holds the WindowMode of the last TwCosa destroyed. It stays at -1, a value no window mode
    // here uses, until one is destroyed after Clear.
    int modeAtDestruction = -1;
    QStringList tablesChanged;
    QStringList actionsRun;
    // Runs inside TwCosa::BeforeSave when set. A hook that captures test locals by reference has
    // to be dropped before later saves that should not run it.
    std::function<void()> beforeSave;
    // Assigning a fresh value resets the hook and both lists along with the flags, and a field
    // added later is covered as long as it has a default.
    void Clear() { *this = TTrace(); }
};
// Global because the windows create the objects themselves, which leaves a test no instance to
// hand settings to. SetUp and TearDown both clear it, so nothing passes from one test to the next.
TTrace trace;

// Records caption and object key together, so an entry such as "Segunda acción:K1" proves both
// which action ran and on which object.
class TwAction : public TSystemObjectContextualAction {
public:
    int Execute(TSystemObject* object) override {
        trace.actionsRun << Caption + ":" + object->Uuid;
        return 0;
    }
};

QPixmap SolidPixmap(int size) {
    QPixmap p(size, size);
    p.fill(Qt::blue);
    return p;
}

// The class the windows work on: a required field, one with a validation rule, a hidden one, and
// three contextual actions. Its hooks take their answers from the trace, so one class serves the
// accepted and the refused paths.
class TwCosa : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TwCosa, TSystemObject)
public:
    // Runs for the derived classes too. The tests expect 0 here, so a window must take the object
    // out of its create or update mode before freeing it.
    ~TwCosa() override { trace.modeAtDestruction = WindowMode; }
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = "Cosa";
        TableName = "W_COSAS";
        DisplayFields = "NOMBRE";
        AddStringProperty("NOMBRE", 40)->SetRequired(true);
        // Zero passes and a negative number fails: -2 sets valid to false and leaves the message
        // that the save shows in the status panel after the field's name. The cast relies on the
        // property being the integer one added here.
        AddIntegerProperty("CANTIDAD", 0)->SetOnValidate([](TSystemProperty* p, bool& valid) {
            valid = static_cast<TBasicProperty*>(p)->GetAsInteger() >= 0;
            if (!valid) p->SetErrorMessage("No puede ser negativa");
        });
        AddStringProperty("ESTADO", 1, TValue(QString("A")))->Visible = false;
        // pictures: the first only a 16-pixel one, the second only a 32-pixel one, the third none
        const char* pictures[3][2] = {{"JVOBJECTLISTPRINT", ""}, {"", "tile:SG:#3060C0"}, {"", ""}};
        // Walks the picture table in step with the captions: "Primera" takes row 0, "Segunda" row
        // 1, "Tercera" row 2. Adding a caption needs a further row in the table.
        int n = 0;
        for (const char* caption : {"Primera", "Segunda", "Tercera"}) {
            const QString image16 = pictures[n][0], image32 = pictures[n][1];
            ++n;
            // Captures by value because the factory may be called after the loop's variables are
            // gone. The caption is a pointer to a string literal, which lives as long as the
            // program.
            AddContextualAction([caption, image16, image32] {
                auto a = std::make_unique<TwAction>();
                a->Caption = QString(caption) + " acción";
                a->ShortCaption = caption;
                a->Image16 = image16;
                a->Image32 = image32;
                // Allowed in all three modes, so the bar shows the same three actions in every
                // window and the audit button is the one difference between them.
                a->Modes = amView | amCreate | amUpdate;
                return std::unique_ptr<TSystemObjectContextualAction>(std::move(a));
            });
        }
    }
    // Each editor is named edt plus its property name, and the tests find them by that name under
    // pnlFrame. The editors are children of the frame, so deleting it frees them.
    QObject* CreateDefaultFrame() override {
        auto* frame = new QWidget();
        frame->resize(300, 80);
        auto* nombre = new TsoString(frame);
        nombre->setObjectName("edtNOMBRE");
        nombre->SetCaption("&Nombre:");
        nombre->setGeometry(4, 4, 280, 21);
        auto* cantidad = new TsoInteger(frame);
        cantidad->setObjectName("edtCANTIDAD");
        cantidad->SetCaption("&Cantidad:");
        cantidad->setGeometry(4, 30, 200, 21);
        return frame;
    }
    void BeforeCreate(bool& cancel, TSystemObject*) override { cancel = trace.refuseCreate; }
    // Both answers are overwritten on each call. The silent flag matters together with a denial:
    // denied and silent closes the window without the message that a plain denial gives.
    void CanEditObject(bool& deny, bool& silent) override {
        deny = trace.denyEdit;
        silent = trace.silentDeny;
    }
    // The parameter says allow while the trace flag says deny, hence the negation; with the flag
    // at its default, viewing is allowed.
    void BeforeView(bool& allow) override { allow = !trace.denyView; }
    // Leaves its parameter alone, so the hook can watch a save or act in the middle of it but does
    // not decide whether it goes on.
    void BeforeSave(bool&) override {
        if (trace.beforeSave) trace.beforeSave();
    }
    // Mode and table are joined without a separator: "Cosa/2W_COSAS" is the caption Cosa, a window
    // in mode 2 (editing), and the table W_COSAS.
    void TableChanged(const QString& table) override {
        trace.tablesChanged << Caption + "/" + QString::number(WindowMode) + table;
    }
};

// Replacement chains: A creates B, B creates C; A edits as B, B as C; C views as D, D as C.
class TwC : public TwCosa {
    TARVELO_SYSTEM_OBJECT(TwC, TwCosa)
public:
    // Defined after TwD, since its body names TwD and TwD's body names this class.
    void DeclareProperties(TSystemObject* owner) override;
};
class TwD : public TwCosa {
    TARVELO_SYSTEM_OBJECT(TwD, TwCosa)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TwCosa::DeclareProperties(owner);
        Caption = "D";
        // Together with TwC's own ViewClass this closes a loop, C to D to C, which the search for
        // the class to show has to detect in order to end.
        ViewClass = &TwC::StaticClass();
    }
};
void TwC::DeclareProperties(TSystemObject* owner) {
    TwCosa::DeclareProperties(owner);
    // Set after the base call, which would otherwise put "Cosa" back. The other derived classes
    // keep the same order.
    Caption = "C";
    ViewClass = &TwD::StaticClass();
}
class TwB : public TwCosa {
    TARVELO_SYSTEM_OBJECT(TwB, TwCosa)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TwCosa::DeclareProperties(owner);
        Caption = "B";
        // TwC names no CreateClass or UpdateClass of its own, so an update chain that reaches it
        // ends there.
        CreateClass = &TwC::StaticClass();
        UpdateClass = &TwC::StaticClass();
    }
};
class TwA : public TwCosa {
    TARVELO_SYSTEM_OBJECT(TwA, TwCosa)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TwCosa::DeclareProperties(owner);
        Caption = "A";
        // The same two links behave differently: creating a TwA shows TwB, one step along, while
        // updating it follows TwB's own link as well and shows TwC.
        CreateClass = &TwB::StaticClass();
        UpdateClass = &TwB::StaticClass();
    }
};

// Gives each test the W_COSAS table with one row, K1, and a module and desktop to open windows
// through. Tests may leave windows open, since TearDown closes them.
class ObjectWindows : public TDatabaseTest {
protected:
    void SetUp() override {
        RegisterSecurityClasses();
        trace.Clear();
        // Set before any window opens, so recovery copies land in the test's own folder and not in
        // the user's data directory.
        qputenv("XDG_DATA_HOME", QFile::encodeName(db.Folder() + "/datos"));
        // Creates or adapts the table from the declared properties. The delayed queries are run
        // before the INSERT, which needs the table in place.
        UpdateClassStructure(TwCosa::StaticClass(), -1, &db.Manager());
        db.Manager().RunDelayedQueries();
        db.Exec("INSERT INTO W_COSAS (UUID, NOMBRE, CANTIDAD, ESTADO) VALUES ('K1', 'Mesa', 3, 'A')");
        item.className = "tmodulotest";
        module = std::make_unique<TSystemModule>(&item);
    }
    // Order matters: the forms are closed without a question, Flush lets them and their objects be
    // destroyed, and the trace is cleared last because TwCosa's destructor writes to it.
    void TearDown() override {
        for (QWidget* w : DockedForms()) {
            if (auto* form = qobject_cast<TfrmBase*>(w)) form->ForceClose();
        }
        Flush();
        qunsetenv("XDG_DATA_HOME");
        trace.Clear();
    }
    // Stands in for the event loop, which does not run between test steps. Deferred deletions must
    // be asked for by type, because a plain sendPostedEvents leaves them pending at this level.
    // Three rounds cover events that post further events or deletions.
    static void Flush() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Keeps the order of DockedForms(), which the tests rely on when they take first() for the
    // oldest window and last() for the newest. Forms of another type are skipped.
    template <class T>
    QList<T*> Docked() {
        QList<T*> list;
        for (QWidget* w : DockedForms())
            if (auto* form = qobject_cast<T*>(w)) list << form;
        return list;
    }
    // Returns the last creation window docked, or null when there is none. A null result proves a
    // refusal; a non-null one is surely the new window when no other creation was open or the call
    // was accepted.
    TfrmCreateObject* NewCreateWindow(const TSystemObjectClass& cls = TwCosa::StaticClass()) {
        desktop.CreateObject(module.get(), cls, -1, nullptr, false, nullptr, 0);
        const auto list = Docked<TfrmCreateObject>();
        return list.isEmpty() ? nullptr : list.last();
    }
    // Sets the property on the window's object directly, without key events or the editor, so it
    // also works for fields the frame does not show.
    static void Type(TfrmObjectWindow* window, const char* property, const QString& text) {
        TSystemObject* o = window->Object();
        o->BasicProperty(property)->SetAsString(text);
    }

    TDesktopWindows desktop;
    // The module is built with this item's address. Declared before the module, the item is
    // destroyed after it.
    TSystemModuleItem item;
    std::unique_ptr<TSystemModule> module;
};

// Captions, operation modes while shown and after closing, and the classes really
// shown: a creation replaced once, update and view chains to their end.
TEST_F(ObjectWindows, CaptionsModesAndReplacementClasses) {
    TfrmCreateObject* create = NewCreateWindow();
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->windowTitle(), "Alta de Cosa");
    // The modes checked in these tests are 1 for creating, 2 for updating, and 0 for viewing or
    // for an object no longer in a creation or update window.
    EXPECT_EQ(create->Object()->WindowMode, 1);
    // isVisibleTo asks whether the bar would show if the window did, so the result does not depend
    // on the window being on screen.
    EXPECT_TRUE(create->ContextualToolBar->isVisibleTo(create));
    create->close();
    // Needed before the trace is read, as the window and its object may be freed by a deferred
    // deletion. The 0 then shows two things: the object was destroyed, and its mode had gone back
    // from 1.
    Flush();
    EXPECT_EQ(trace.modeAtDestruction, 0);

    module->UpdateObject(TwCosa::StaticClass(), "K1", -1, false, 0);
    ASSERT_EQ(Docked<TfrmUpdateObject>().size(), 1);
    TfrmUpdateObject* update = Docked<TfrmUpdateObject>().first();
    EXPECT_EQ(update->windowTitle(), "Modificación de Cosa");
    EXPECT_EQ(update->Object()->WindowMode, 2);
    EXPECT_EQ(update->Object()->BasicProperty("NOMBRE")->GetAsString(), "Mesa");
    module->ViewObject(TwCosa::StaticClass(), "K1", -1, false, 0);
    ASSERT_EQ(Docked<TfrmViewObject>().size(), 1);
    EXPECT_EQ(Docked<TfrmViewObject>().first()->windowTitle(), "Visualización de Cosa");
    EXPECT_EQ(Docked<TfrmViewObject>().first()->Object()->WindowMode, 0);
    // the view window locks its frame, the edit window does not
    const QList<TfrmObjectWindow*> shown = {update, Docked<TfrmViewObject>().first()};
    for (TfrmObjectWindow* w : shown) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        auto* nombre = w->pnlFrame->findChild<TsoString*>("edtNOMBRE");
        ASSERT_NE(nombre, nullptr);
        EXPECT_EQ(nombre->GetReadOnly(), w->Kind() == TItemWindowKind::View);
    }
    update->close();
    Flush();
    EXPECT_EQ(trace.modeAtDestruction, 0);

    struct Case {
        const TSystemObjectClass* requested;
        TItemWindowKind kind;
        const char* shown;
    };
    // Updating A goes A, B, C and ends at C, which has no UpdateClass. TwCosa has no UpdateClass
    // and TwA no ViewClass, so those two rows answer the class asked for.
    const std::vector<Case> cases = {
        {&TwA::StaticClass(), TItemWindowKind::Create, "TwB"},  // once, not on to TwC
        {&TwA::StaticClass(), TItemWindowKind::Update, "TwC"},
        {&TwB::StaticClass(), TItemWindowKind::Update, "TwC"},
        {&TwCosa::StaticClass(), TItemWindowKind::Update, "TwCosa"},
        {&TwC::StaticClass(), TItemWindowKind::View, "TwD"},  // C -> D -> C stops at D
        {&TwA::StaticClass(), TItemWindowKind::View, "TwA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested->name.toStdString());
        EXPECT_EQ(ReplacementClass(*c.requested, c.kind).name, c.shown);
    }
    // The same rule through a real window: the object is a TwB, and the title takes B's caption,
    // not that of the class requested.
    TfrmCreateObject* replaced = NewCreateWindow(TwA::StaticClass());
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->Object()->ClassName(), "TwB");
    EXPECT_EQ(replaced->windowTitle(), "Alta de B");
}

// The class refuses: the window goes, its object freed, with the message its kind gives.
TEST_F(ObjectWindows, RefusalsCloseTheWindowWithTheirMessage) {
    trace.refuseCreate = true;
    EXPECT_EQ(NewCreateWindow(), nullptr);
    Flush();
    EXPECT_TRUE(shell.Infos().isEmpty());  // docked: silent
    TfrmCreateObject* modal = new TfrmCreateObject();
    // No timer is set to dismiss a modal window here, so Open has to notice the refusal and return
    // null before it starts waiting for the operator.
    EXPECT_EQ(modal->Open(TwCosa::StaticClass(), true, nullptr, -1, nullptr, 0), nullptr);
    Flush();
    EXPECT_EQ(shell.Infos(), QStringList({"No se puede agregar el item."}));
    // Drops the refusal and the recorded message; the checks below compare the whole list of
    // messages, so a leftover would fail them.
    trace.Clear();
    shell.Clear();

    struct Case {
        bool deny, silent;
        QStringList infos;
    };
    for (const Case& c : {Case{true, false, {"Este item no se puede modificar."}}, Case{true, true, {}}}) {
        SCOPED_TRACE(c.silent);
        shell.Clear();
        auto* window = new TfrmUpdateObject();
        trace.denyEdit = c.deny;
        trace.silentDeny = c.silent;
        EXPECT_FALSE(window->Open(TwCosa::StaticClass(), "K1", 0));
        Flush();
        EXPECT_EQ(shell.Infos(), c.infos);
        EXPECT_TRUE(Docked<TfrmUpdateObject>().isEmpty());
    }
    // in mass load: the next object refused after a save releases the window with the message
    trace.Clear();
    shell.Clear();
    TfrmCreateObject* mass = NewCreateWindow();
    ASSERT_NE(mass, nullptr);
    // With mass load on, a save puts a new object in the same window, and that object goes through
    // BeforeCreate like the first.
    mass->MassLoadButton->setChecked(true);
    Type(mass, "NOMBRE", "Banqueta");
    // Switched on once the first object is already accepted, so the refusal strikes the one
    // created after the save.
    trace.refuseCreate = true;
    mass->btSaveClick();
    Flush();
    // The refusal concerns the next object alone: the row already saved stays. The message appears
    // although the window is docked, unlike a docked creation refused at its opening.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM W_COSAS WHERE NOMBRE='Banqueta'"), 1);
    EXPECT_EQ(shell.Infos(), QStringList({"No se puede agregar el item."}));
    EXPECT_TRUE(Docked<TfrmCreateObject>().isEmpty());
    trace.Clear();
    shell.Clear();
    trace.denyView = true;
    auto* view = new TfrmViewObject();
    EXPECT_FALSE(view->Open(TwCosa::StaticClass(), "K1", 0));
    Flush();
    EXPECT_EQ(shell.Infos(), QStringList({"Este item no se puede ver."}));
}

// Guardar: untouched, invalid, valid; the row, the recovery copy, the broadcast, the
// closing once the command returned, and mass load.
TEST_F(ObjectWindows, SaveWritesOnceBroadcastsAndCloses) {
    // The edit and view windows are opened first to serve as listeners for the broadcast. They are
    // told in this order, which is why the mode 2 entry is expected before the mode 0 one.
    module->UpdateObject(TwCosa::StaticClass(), "K1", -1, false, 0);
    module->ViewObject(TwCosa::StaticClass(), "K1", -1, false, 0);
    TfrmCreateObject* create = NewCreateWindow();
    ASSERT_NE(create, nullptr);
    db.ForgetStatements();

    create->btSaveClick();  // untouched: nothing saved, and the operator is told why
    EXPECT_TRUE(db.Writes().isEmpty());
    EXPECT_EQ(shell.Infos(), QStringList{"No se guardó nada: todavía no ingresó ningún dato."});
    Flush();
    EXPECT_EQ(Docked<TfrmCreateObject>().size(), 1);

    Type(create, "NOMBRE", "Silla");
    // The required NOMBRE is already filled, so the quantity rule is the one left to fail.
    create->Object()->BasicProperty("CANTIDAD")->SetAsInteger(-2);
    create->btSaveClick();  // invalid
    EXPECT_TRUE(db.Writes().isEmpty());
    // Upper-cased so that the check does not depend on the case in which the field's name and the
    // message are shown.
    EXPECT_EQ(create->pnlStatus->text().toUpper(), "CANTIDAD - NO PUEDE SER NEGATIVA");
    EXPECT_EQ(create->pnlStatus->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_EQ(create->pnlStatus->palette().color(QPalette::WindowText), QColor(Qt::white));
    // A rejected save must hand the commands back, or the operator could not correct the value and
    // try again.
    EXPECT_TRUE(create->ActionsEnabled());

    create->Object()->BasicProperty("CANTIDAD")->SetAsInteger(2);
    int nested = 0;
    // Re-enters the save from inside itself. The inner click has to be ignored: if it started a
    // second save, this hook would run again and call itself without end. A count of 1 shows that
    // it ran once.
    trace.beforeSave = [&] {
        // F10 again while the save runs
        create->btSaveClick();
        ++nested;
    };
    // Copied while the window is certainly alive; the row is later looked up by this key, which
    // the new object already has before it is saved.
    const QString uuid = create->Object()->Uuid;
    create->btSaveClick();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM W_COSAS WHERE UUID='" + uuid + "' AND NOMBRE='Silla'"), 1);
    EXPECT_EQ(db.StatementsStartingWith("INSERT INTO W_COSAS").size(), 1);
    // A successful save leaves no recovery copy. The folder that remains shows that the path was
    // built under the data home set in SetUp.
    EXPECT_FALSE(QFile::exists(RecoverySnapshotFile(TItemWindowKind::Create)));
    EXPECT_TRUE(QDir(db.Folder() + "/datos/Tarvelo/Brisol").exists());
    // the table broadcast once; the open edit and view windows of the table were told, once each
    EXPECT_EQ(shell.Broadcasts(), QStringList({"W_COSAS"}));
    // Two entries, from the edit and the view window. There is none with mode 1, so the window
    // that saved was not told of its own change.
    EXPECT_EQ(trace.tablesChanged, QStringList({"Cosa/2W_COSAS", "Cosa/0W_COSAS"}));
    EXPECT_EQ(Docked<TfrmCreateObject>().size(), 1);  // closes after the command
    Flush();
    EXPECT_TRUE(Docked<TfrmCreateObject>().isEmpty());
    // a table named in another case is the same table; another table tells nobody
    struct Told {
        const char* table;
        int windows;
    };
    // W_COSAS_2 shows that the whole name is compared and not its beginning, and the empty name
    // matches no window.
    for (const Told& t : {Told{"w_cosas", 2}, Told{"W_Cosas", 2}, Told{"W_COSAS_2", 0}, Told{"", 0}}) {
        SCOPED_TRACE(t.table);
        trace.tablesChanged.clear();
        BroadcastTableChanged(t.table);
        EXPECT_EQ(trace.tablesChanged.size(), t.windows);
    }

    // mass load: the window stays on a fresh object
    trace.beforeSave = nullptr;
    create = NewCreateWindow();
    create->MassLoadButton->setChecked(true);
    EXPECT_TRUE(create->MassLoadMenuItem->isChecked());
    QStringList uuids;
    for (const char* name : {"Uno", "Dos"}) {
        // Reads the key before each save. The two saved objects plus the fresh one waiting at the
        // end make three different keys, which proves that no object was reused.
        uuids << create->Object()->Uuid;
        Type(create, "NOMBRE", name);
        create->btSaveClick();
        Flush();
        ASSERT_EQ(Docked<TfrmCreateObject>().size(), 1);
        EXPECT_FALSE(create->Object()->IsModified());
        EXPECT_EQ(create->Object()->WindowMode, 1);
    }
    uuids << create->Object()->Uuid;
    uuids.removeDuplicates();
    EXPECT_EQ(uuids.size(), 3);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM W_COSAS WHERE NOMBRE IN ('Uno','Dos')"), 2);

    // an unchanged edit closes
    TfrmUpdateObject* update = Docked<TfrmUpdateObject>().first();
    db.ForgetStatements();
    update->btSaveClick();
    Flush();
    EXPECT_TRUE(Docked<TfrmUpdateObject>().isEmpty());
    EXPECT_TRUE(db.Writes().isEmpty());
}

// A save the database refuses: the error box with its message, the window open with the
// data, the recovery copy kept, nothing broadcast.
TEST_F(ObjectWindows, ARefusedSaveKeepsTheWindowAndTheCopy) {
    db.Exec("CREATE EXCEPTION W_NO_ROTO 'La cosa no se puede grabar'");
    // Refuses one value, 'Rota', on both insert and update, so the same trigger fails the creation
    // and the edit while the K1 row can still be used.
    db.Exec(
        "CREATE TRIGGER W_COSAS_NO FOR W_COSAS BEFORE INSERT OR UPDATE AS BEGIN "
        "IF (NEW.NOMBRE = 'Rota') THEN EXCEPTION W_NO_ROTO; END");
    // A listener for both passes. Without a window on the table, an empty list of notifications
    // would prove nothing.
    module->ViewObject(TwCosa::StaticClass(), "K1", -1, false, 0);
    for (TItemWindowKind kind : {TItemWindowKind::Create, TItemWindowKind::Update}) {
        SCOPED_TRACE(static_cast<int>(kind));
        shell.Clear();
        trace.tablesChanged.clear();
        TfrmObjectWindow* window = nullptr;
        if (kind == TItemWindowKind::Create) {
            window = NewCreateWindow();
        } else {
            module->UpdateObject(TwCosa::StaticClass(), "K1", -1, false, 0);
            window = Docked<TfrmUpdateObject>().first();
        }
        Type(window, "NOMBRE", "Rota");
        window->btSaveClick();
        Flush();
        // An assertion, because first() on the next line needs an element.
        ASSERT_EQ(shell.Errors().size(), 1);
        const QString error = shell.Errors().first();
        EXPECT_TRUE(error.startsWith("Ocurrió en error durante la grabación.\r\rEl código de error es:\r"));
        EXPECT_TRUE(error.contains("La cosa no se puede grabar")) << error.toStdString();
        EXPECT_TRUE(DockedForms().contains(window));
        EXPECT_EQ(window->Object()->BasicProperty("NOMBRE")->GetAsString(), "Rota");
        EXPECT_TRUE(QFile::exists(RecoverySnapshotFile(kind)));
        // The mask keeps Qt's user, group and other bits and drops the separate owner bits. The
        // result must be 0x0600: the user reads and writes, group and others get nothing.
        EXPECT_EQ(QFile::permissions(RecoverySnapshotFile(kind)) & 0x0777, QFile::ReadUser | QFile::WriteUser);
        EXPECT_TRUE(trace.tablesChanged.isEmpty());
        EXPECT_TRUE(window->ActionsEnabled());
        window->ForceClose();
        // Answers Yes for this close alone, so a question about the unsaved data cannot keep the
        // window open into the next pass. The window pointer is last used before Flush, which may
        // free it.
        shell.confirmAnswer = true;
        window->close();
        shell.confirmAnswer = false;
        Flush();
    }
    EXPECT_EQ(db.Scalar("SELECT NOMBRE FROM W_COSAS WHERE UUID='K1'"), "Mesa");
}

// Closing with unsaved data asks, No by default; the program may not exit until the
// operator says Yes. Editing or viewing one key twice brings the open window forward.
TEST_F(ObjectWindows, CloseQuestionAndReuse) {
    TfrmCreateObject* create = NewCreateWindow();
    EXPECT_TRUE(create->CanClose());
    create->close();  // untouched: no question
    Flush();
    EXPECT_TRUE(shell.Confirms().isEmpty());
    EXPECT_TRUE(Docked<TfrmCreateObject>().isEmpty());

    module->UpdateObject(TwCosa::StaticClass(), "K1", -1, false, 0);
    TfrmUpdateObject* update = Docked<TfrmUpdateObject>().first();
    Type(update, "NOMBRE", "Mesita");
    // Asking CanClose puts no question to the operator: the close below is expected to record
    // exactly one.
    EXPECT_FALSE(update->CanClose());
    update->close();
    Flush();
    // The recording shell answers No here, so the window stays and goes on reporting that it
    // cannot close.
    EXPECT_EQ(shell.Confirms(), QStringList({kCloseUnsavedQuestion}));
    EXPECT_EQ(shell.ConfirmDefaultsNo(), QList<bool>({true}));
    EXPECT_TRUE(Docked<TfrmUpdateObject>().contains(update));
    EXPECT_FALSE(update->CanClose());

    // one window per key, brought forward; creations open one each
    shell.Clear();
    // The edit window with the unsaved "Mesita" is still open, so this request must find it and
    // not load the row again.
    module->UpdateObject(TwCosa::StaticClass(), "K1", -1, false, 0);
    EXPECT_EQ(Docked<TfrmUpdateObject>().size(), 1);
    module->ViewObject(TwCosa::StaticClass(), "K1", -1, false, 0);
    module->ViewObject(TwCosa::StaticClass(), "K1", -1, false, 0);
    EXPECT_EQ(Docked<TfrmViewObject>().size(), 1);
    // One activation comes from the repeated edit and one from the second view; the first view
    // opened a new window.
    EXPECT_EQ(shell.FormCalls().filter("Activate").size(), 2);
    NewCreateWindow();
    NewCreateWindow();
    EXPECT_EQ(Docked<TfrmCreateObject>().size(), 2);
    // reuse goes by the class asked for, also when another class is shown in its place
    module->UpdateObject(TwA::StaticClass(), "K1", -1, false, 0);
    module->UpdateObject(TwA::StaticClass(), "K1", -1, false, 0);
    module->UpdateObject(TwB::StaticClass(), "K1", -1, false, 0);
    QStringList shownClasses;
    for (TfrmUpdateObject* w : Docked<TfrmUpdateObject>()) shownClasses << w->Object()->ClassName();
    EXPECT_EQ(shownClasses, QStringList({"TwCosa", "TwC", "TwC"}));

    // With Yes the window closes and the edit is thrown away: the row still says "Mesa", not
    // "Mesita".
    shell.confirmAnswer = true;
    update->close();
    Flush();
    EXPECT_FALSE(Docked<TfrmUpdateObject>().contains(update));
    EXPECT_EQ(db.Scalar("SELECT NOMBRE FROM W_COSAS WHERE UUID='K1'"), "Mesa");
}

// The contextual bar: the class's actions in declaration order, the audit last and
// never while creating; pictures made from the other size; the sender checked; the
// view window runs its action once the click returned, and not after closing.
TEST_F(ObjectWindows, ContextualBar) {
    // Returns the captions in child order, which is the order the buttons were made in. The name
    // prefix leaves out the buttons the tool bar adds for itself.
    auto captions = [](TfrmObjectWindow* w) {
        QStringList list;
        for (QToolButton* b : w->ContextualToolBar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (b->objectName().startsWith("btContextual")) list << b->text();
        return list;
    };
    TfrmCreateObject* create = NewCreateWindow();
    EXPECT_EQ(captions(create), QStringList({"Primera", "Segunda", "Tercera"}));
    module->UpdateObject(TwCosa::StaticClass(), "K1", -1, false, 0);
    TfrmUpdateObject* update = Docked<TfrmUpdateObject>().first();
    EXPECT_EQ(captions(update), QStringList({"Primera", "Segunda", "Tercera", "Auditar"}));
    module->ViewObject(TwCosa::StaticClass(), "K1", -1, false, 0);
    TfrmViewObject* view = Docked<TfrmViewObject>().first();
    EXPECT_EQ(captions(view), QStringList({"Primera", "Segunda", "Tercera", "Auditar"}));

    // pictures: each size its own, the missing one made from the other
    auto same = [](const QPixmap& a, const QPixmap& b) {
        return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QPixmap print16 = ModulePicture("JVOBJECTLISTPRINT", 16), tile32 = ModulePicture("tile:SG:#3060C0", 32);
    // Three declared actions and the audit make four entries per size. Asserted, because the
    // checks below index the lists.
    ASSERT_EQ(update->Contextual16.size(), 4);
    ASSERT_EQ(update->Contextual32.size(), 4);
    EXPECT_TRUE(same(update->Contextual16[0], print16));
    // "Primera" has just a 16-pixel picture, so its 32-pixel one must equal that picture enlarged.
    // "Segunda" is the reverse case, and "Tercera", with neither, stays null in both sizes.
    EXPECT_TRUE(same(update->Contextual32[0], ResizedModulePicture(print16, 32)));
    EXPECT_TRUE(same(update->Contextual16[1], ResizedModulePicture(tile32, 16)));
    EXPECT_TRUE(same(update->Contextual32[1], tile32));
    EXPECT_TRUE(update->Contextual16[2].isNull() && update->Contextual32[2].isNull());
    QToolButton* first = update->ContextualToolBar->findChild<QToolButton*>("btContextual0");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(same(first->icon().pixmap(16, 16), print16));
    EXPECT_EQ(first->iconSize(), QSize(16, 16));
    for (int size : {16, 32}) {
        const QPixmap made = ResizedModulePicture(SolidPixmap(size == 16 ? 32 : 16), size);
        EXPECT_EQ(made.size(), QSize(size, size));
    }
    // A black square from 8 to 23 on white. Halved to 16 pixels it covers about 4 to 11, so (8, 8)
    // falls inside it and (0, 0) in the surround.
    QPixmap framed(32, 32);
    framed.fill(Qt::white);
    {
        // The enclosing block ends the painter before the pixmap is read.
        QPainter p(&framed);
        p.fillRect(8, 8, 16, 16, Qt::black);
    }
    const QImage small = ResizedModulePicture(framed, 16).toImage();
    EXPECT_EQ(QColor(small.pixel(8, 8)), QColor(Qt::black));
    EXPECT_NE(small.pixel(0, 0), QColor(Qt::white).rgb());  // the top-left colour became the face

    // the sender
    QLabel label;
    // A sender of another type must raise an error. This call proves that it does; the repeat
    // below reads the text, and on its own would pass unnoticed if nothing were thrown.
    EXPECT_THROW(update->ContextualButtonClick(&label), std::exception);
    try {
        update->ContextualButtonClick(&label);
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), kInvalidContextualSender);
    }
    QToolButton* second = update->ContextualToolBar->findChild<QToolButton*>("btContextual1");
    ASSERT_NE(second, nullptr);
    // The edit window runs its action within the click, so the trace is filled at once, with no
    // events delivered in between.
    second->click();
    EXPECT_EQ(trace.actionsRun, QStringList({"Segunda acción:K1"}));

    trace.actionsRun.clear();
    view->ContextualToolBar->findChild<QToolButton*>("btContextual0")->click();
    EXPECT_TRUE(trace.actionsRun.isEmpty());  // posted
    // Delivers this one type of event to this one window, so the action runs without other pending
    // work being processed.
    QCoreApplication::sendPostedEvents(view, kRunPostedActionEvent);
    EXPECT_EQ(trace.actionsRun, QStringList({"Primera acción:K1"}));
    trace.actionsRun.clear();
    // The action is posted but the window closes before it is delivered. Flush then sends what is
    // left, and the action must not reach an object that is going away.
    view->ContextualToolBar->findChild<QToolButton*>("btContextual2")->click();
    view->close();
    Flush();
    EXPECT_TRUE(trace.actionsRun.isEmpty());
}

// The actions manager's tool-bar style: 2 and 3 give both bars the 32-pixel pictures
// (captions only with 3), one button width and heights 50 and 56; any other style
// leaves the 16-pixel bars.
TEST_F(ObjectWindows, TheActionsManagersToolbarStyle) {
    struct Case {
        int style;
        int icons;
        Qt::ToolButtonStyle buttons;
        int height;  // 0: as designed
    };
    // Style 7 stands for a number with no layout of its own; it must give the same bars as 0 and
    // 1.
    const std::vector<Case> cases = {
        {0, 16, Qt::ToolButtonTextBesideIcon, 0}, {1, 16, Qt::ToolButtonTextBesideIcon, 0},
        {2, 32, Qt::ToolButtonIconOnly, 50},      {3, 32, Qt::ToolButtonTextUnderIcon, 56},
        {7, 16, Qt::ToolButtonTextBesideIcon, 0},
    };
    const QPixmap print32 = ResizedModulePicture(ModulePicture("JVOBJECTLISTPRINT", 16), 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        TSystemActionsManager actions;
        SetShell(&shell);  // the recording shell docks the windows
        // Set before the window opens, since the bars are checked as a newly opened window builds
        // them.
        actions.SetToolbarStyle(c.style);
        module->UpdateObject(TwCosa::StaticClass(), "K1", -1, false, 0);
        ASSERT_EQ(Docked<TfrmUpdateObject>().size(), 1);
        TfrmUpdateObject* update = Docked<TfrmUpdateObject>().first();
        for (QToolBar* bar : {update->DefaultToolbar, update->ContextualToolBar}) {
            SCOPED_TRACE(bar->objectName().toStdString());
            EXPECT_EQ(bar->iconSize(), QSize(c.icons, c.icons));
            QList<QToolButton*> buttons;
            // Buttons of the default bar are recognised by their action and contextual ones by
            // their name. The extension button that Qt adds to a tool bar passes neither test, so
            // its size and style are not checked.
            for (QToolButton* b : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
                if (b->objectName() != "qt_toolbar_ext_button" && b->defaultAction() != nullptr)
                    buttons << b;
                else if (b->objectName().startsWith("btContextual"))
                    buttons << b;
            ASSERT_FALSE(buttons.isEmpty());
            for (QToolButton* b : buttons) {
                EXPECT_EQ(b->toolButtonStyle(), c.buttons) << b->text().toStdString();
                EXPECT_EQ(b->iconSize(), QSize(c.icons, c.icons)) << b->text().toStdString();
            }
            if (c.height > 0) {
                EXPECT_EQ(bar->maximumHeight(), c.height);
                EXPECT_EQ(bar->parentWidget()->maximumHeight(), c.height) << "the control bar";
                // All buttons of one bar share a width, so each is compared with the first, which
                // must be at least as wide as the icon.
                for (QToolButton* b : buttons) EXPECT_EQ(b->minimumWidth(), buttons[0]->minimumWidth());
                EXPECT_GE(buttons[0]->minimumWidth(), c.icons);
            }
        }
        QToolButton* first = update->ContextualToolBar->findChild<QToolButton*>("btContextual0");
        ASSERT_NE(first, nullptr);
        const QPixmap shown = first->icon().pixmap(first->iconSize());
        if (c.icons == 32) {
            EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32),
                      print32.toImage().convertToFormat(QImage::Format_ARGB32));
        }
        // Each pass needs a new window: one left open would be reused for the same key and would
        // still have the previous style's bars.
        update->ForceClose();
        Flush();
    }
}

// Modal, as the list editors use it: OK hands the object back unsaved.
TEST_F(ObjectWindows, ModalWindowHandsTheObjectBackUnsaved) {
    auto* window = new TfrmCreateObject();
    // Scheduled before Open, which does not return while the modal window is up. The timer fires
    // inside that window's event loop, where it plays the operator.
    QTimer::singleShot(0, [] {
        auto* shown = qobject_cast<TfrmCreateObject*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        shown->Object()->BasicProperty("NOMBRE")->SetAsString("Banco");
        shown->btSaveClick();
    });
    db.ForgetStatements();
    // Ownership passes to the caller, so the object outlives the window that created it; the
    // unique_ptr frees it at the end of the test.
    std::unique_ptr<TSystemObject> object(window->Open(TwCosa::StaticClass(), true, nullptr, -1, nullptr, 0));
    Flush();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->BasicProperty("NOMBRE")->GetAsString(), "Banco");
    EXPECT_TRUE(db.Writes().isEmpty());
    // Back to 0 although the object lives on, so a caller does not receive one that still claims
    // to be in a creation window.
    EXPECT_EQ(object->WindowMode, 0);

    // through the item windows the shell installs
    TItemWindowRequest request;
    request.kind = TItemWindowKind::Update;
    auto loaded = SystemObjectFactory().CreateObject(TwCosa::StaticClass(), nullptr, "K1");
    // The request carries a plain pointer: loaded keeps ownership, and both it and the prepare
    // callback's capture must last as long as the request is used.
    request.object = loaded.get();
    request.prepare = [&] { ShowData(*loaded); };
    QTimer::singleShot(0, [] {
        auto* shown = qobject_cast<TfrmUpdateObject*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        shown->Object()->BasicProperty("NOMBRE")->SetAsString("Mesón");
        shown->btSaveClick();
    });
    // The result is 1 when the operator accepts and 0 when the window is cancelled, as the view
    // below shows. The edit stays in the object in memory, with no write to the database.
    EXPECT_EQ(ObjectItemWindows().ShowItemWindow(request), 1);
    EXPECT_EQ(loaded->BasicProperty("NOMBRE")->GetAsString(), "Mesón");
    EXPECT_TRUE(db.Writes().isEmpty());
    QTimer::singleShot(0, [] {
        // Cast to the base window type, which has the cancel command whatever the kind shown.
        auto* shown = qobject_cast<TfrmObjectWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        shown->btCancelClick();
    });
    request.kind = TItemWindowKind::View;
    EXPECT_EQ(ObjectItemWindows().ShowItemWindow(request), 0);
}

// A class with an automatic number. Its counter is stored under the class's Caption, which is why
// the test looks up CLAVE 'Recibo de Ventana'.
class TwRecibo : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TwRecibo, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = "Recibo de Ventana";
        TableName = "W_RECIBOS";
        AddAutoIncrementalProperty("NUMERO", true, 0);
        AddStringProperty("ESTADO", 1, TValue(QString("A")));
    }
};

// The numbering editor: the counter's last number set in the edit window continues the
// sequence; an empty number is refused.
TEST_F(ObjectWindows, NumberingEditorContinuesTheSequence) {
    // Done before any numbering window opens, so that its frame, with the edtNUMERO editor, is
    // available.
    RegisterStandardFrames();
    UpdateClassStructure(TNumeracionSistema::StaticClass(), -1, &db.Manager());
    UpdateClassStructure(TwRecibo::StaticClass(), -1, &db.Manager());
    db.Manager().RunDelayedQueries();
    // Each call saves a receipt and so uses up a number. The check inside is an EXPECT because a
    // fatal assertion cannot be used in a function that returns a value.
    auto next = [] {
        auto r = SystemObjectFactory().Create<TwRecibo>();
        r->InitNewObject();
        EXPECT_TRUE(r->SaveObject());
        return r->BasicProperty("NUMERO")->GetAsString();
    };
    EXPECT_EQ(next(), "1");
    // Read after the first receipt, once its counter's row exists. The key is trimmed so that it
    // can be passed on to open the edit window.
    const QString key = db.Scalar("SELECT UUID FROM NUMERACION WHERE CLAVE='Recibo de Ventana'").trimmed();
    // the list shows the counters an operator may change, not the program's own ('F')
    db.Exec(
        "INSERT INTO NUMERACION (UUID, CLAVE, NUMERO, ESTADO, CONFIGURABLE) VALUES ('NUM-INTERNO', 'Interno', 7, 'A', 'F')");
    {
        auto* list = new TfrmBrowseClass;
        list->SetModule(module.get());
        list->Open(TNumeracionSistema::StaticClass(), 0, 0);
        QStringList keys;
        // Starts at 1 because row 0 holds the headings; column 0 holds the counter's key.
        for (int r = 1; r < list->Grid()->RowCount(); ++r) keys << list->Grid()->Cell(0, r);
        EXPECT_TRUE(keys.contains("Recibo de Ventana")) << keys.join(", ").toStdString();
        EXPECT_FALSE(keys.contains("Interno")) << keys.join(", ").toStdString();
        delete list;
    }
    struct Case {
        TValue number;
        // Null means that the save must be refused and no receipt follows.
        const char* nextNumber;
    };
    // Setting 99 makes the next receipt 100. 2500000000 is above 2147483647, the limit of a signed
    // 32-bit integer, so 2500000001 shows that the counter is not cut to that size.
    for (const Case& c :
         {Case{TValue(99.0), "100"}, Case{TValue(2500000000.0), "2500000001"}, Case{TValue(), nullptr}}) {
        SCOPED_TRACE(c.nextNumber ? c.nextNumber : "empty");
        shell.Clear();
        module->UpdateObject(TNumeracionSistema::StaticClass(), key, -1, false, 0);
        ASSERT_EQ(Docked<TfrmUpdateObject>().size(), 1);
        TfrmUpdateObject* window = Docked<TfrmUpdateObject>().first();
        ASSERT_NE(window->pnlFrame->findChild<QWidget*>("edtNUMERO"), nullptr);
        EXPECT_EQ(QSize(window->Object()->FrameWidth, window->Object()->FrameHeight), QSize(466, 67));
        window->Object()->BasicProperty("NUMERO")->SetValue(c.number);
        window->btSaveClick();
        Flush();
        if (c.nextNumber) {
            EXPECT_TRUE(Docked<TfrmUpdateObject>().isEmpty());
            EXPECT_EQ(next(), c.nextNumber);
        } else {
            ASSERT_EQ(Docked<TfrmUpdateObject>().size(), 1);  // refused by the required check
            // The status panel joins the field's name and its message with " - ", so this checks
            // that a validation message is shown without fixing its wording.
            EXPECT_TRUE(window->pnlStatus->text().contains(" - "));
            window->ForceClose();
            Flush();
        }
    }
}

}  // namespace
