/*
 * Checks how the module manager loads, uses and releases modules, and how a module turns an action
 * string into a window call or a published method. The fixture installs recorders for the shell,
 * the windows and the menus in global slots, registers one test module, and undoes this after each
 * test. Run() acquires the module, adds an entry to its action list and executes it; the tests
 * then compare the texts and messages the recorders kept. The module's counters are static and
 * outlive its instances, so SetUp has to reset them before each test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Framework/Core/Settings.h"
#include "support/QtPrinters.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Modules/SystemModule.h"
#include "Platform/Base/Clock.h"

using namespace tarvelo;

namespace {

// The class named by the action strings. SetUp registers it without an edit frame, so the verbs
// that create, update or view an object are refused until a test registers one.
class TBackupConfig : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TBackupConfig, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = "Configuración de Backup";
        TableName = "CONFIGURACION_BACKUP";
    }
};

struct TPosted {
    int message;
    qintptr wParam, lParam;
};

// Keeps posted messages without delivering them, so a posted release has no effect until the test
// itself does the main window's part.
struct TRecordingShell : IShellServices {
    std::vector<TPosted> posted;
    void PostSystemMessage(int m, qintptr w, qintptr l) override { posted.push_back({m, w, l}); }
    void DockForm(QObject*, int, bool, bool) override {}
    void ActivateForm(QObject*) override {}
    // Keeps the order of posting, which lets a test tell the disabling message from the enabling
    // one by position.
    std::vector<TPosted> Of(int message) const {
        std::vector<TPosted> r;
        for (const auto& p : posted)
            if (p.message == message) r.push_back(p);
        return r;
    }
};

// Writes each window request as one line of text, so a test compares verb, class and arguments at
// once. Booleans print as 0 or 1.
struct TRecordingWindows : IModuleWindows {
    QStringList calls;
    void BrowseClass(TSystemModule*, const TSystemObjectClass& cls, int imageIndex, const QString& caption, int tag,
                     int parameter, bool reload) override {
        calls << QString("Browse %1 img=%2 caption=%3 tag=%4 param=%5 reload=%6")
                     .arg(cls.name)
                     .arg(imageIndex)
                     .arg(caption)
                     .arg(tag)
                     .arg(parameter)
                     .arg(reload);
    }
    TSystemObject* CreateObject(TSystemModule*, const TSystemObjectClass& cls, int imageIndex, TSystemObject* source,
                                bool modal, std::function<void(TSystemObject*)>, int tag) override {
        // The source object is recorded only as present or absent, since a pointer value would
        // differ between runs.
        calls << QString("Create %1 img=%2 source=%3 modal=%4 tag=%5")
                     .arg(cls.name)
                     .arg(imageIndex)
                     .arg(source != nullptr)
                     .arg(modal)
                     .arg(tag);
        return nullptr;
    }
    // Answers that no window was there to activate, so the expected next step is the OpenUpdate
    // call recorded below. ActivateView does the same for views.
    bool ActivateUpdate(const TSystemObjectClass&, const QString&) override { return false; }
    void OpenUpdate(TSystemModule*, const TSystemObjectClass& cls, const QString& key, int imageIndex, bool modal,
                    int tag) override {
        // Passing both texts to one arg() call replaces them in a single pass, so a percent sign
        // inside the key is not taken for a placeholder.
        calls << QString("Update %1 key=%2 img=%3 modal=%4 tag=%5")
                     .arg(cls.name, key)
                     .arg(imageIndex)
                     .arg(modal)
                     .arg(tag);
    }
    bool ActivateView(const TSystemObjectClass&, const QString&) override { return false; }
    void OpenView(TSystemModule*, const TSystemObjectClass& cls, const QString& key, int imageIndex, bool modal,
                  int tag) override {
        calls
            << QString("View %1 key=%2 img=%3 modal=%4 tag=%5").arg(cls.name, key).arg(imageIndex).arg(modal).arg(tag);
    }
    void RunProcessObject(TSystemModule*, const TSystemObjectClass& cls, int imageIndex, int tag) override {
        calls << QString("Run %1 img=%2 tag=%3").arg(cls.name).arg(imageIndex).arg(tag);
    }
    void ShowObjectReport(TSystemModule*, const TSystemObjectClass& cls, int imageIndex, int tag) override {
        calls << QString("Report %1 img=%2 tag=%3").arg(cls.name).arg(imageIndex).arg(tag);
    }
};

struct TRecordingActions : IActionsManager {
    QStringList menu, toolbar;
    void AddAction(const QString& caption, const QString& path, TSystemModule*, int imageIndex, int actionIndex,
                   int) override {
        // The last field is the position in the module's action list, which shows whether two menu
        // entries share one action.
        menu << QString("%1|%2|%3|%4").arg(path, caption).arg(imageIndex).arg(actionIndex);
    }
    void AddToolbarItem(const QString& caption, const QString&, const QString& key, int actionIndex, TSystemModule*,
                        int, const QString& toolbarName) override {
        toolbar << QString("%1|%2|%3|%4").arg(toolbarName, caption, key).arg(actionIndex);
    }
    // The offset makes a converted image number recognisable: module image 3 would become 103. The
    // expected menu line "Tablas|Backup|3|0" shows that the number arrives there unconverted.
    int GetImageIndex(TSystemModule*, int moduleImageIndex) override { return 100 + moduleImageIndex; }
};

// A module that counts its instances and publishes two methods.
class TModuloPrueba : public TSystemModule {
public:
    // Static because the manager creates and destroys instances on its own; the tests read these
    // after an instance is gone.
    static int alive, created;
    static QStringList hooks;
    explicit TModuloPrueba(TSystemModuleItem* item) : TSystemModule(item) {
        ++alive;
        ++created;
        Description = "Prueba";
        ModuleVersion = 1;
        PublishMethod("EliminarTodosBorrados", [] { hooks << "EliminarTodosBorrados"; });
        // Throws on purpose, to follow a failing action through the menu messages and the log.
        PublishMethod("Falla", [] { throw std::runtime_error("sin base de datos"); });
    }
    ~TModuloPrueba() override { --alive; }
    void RegisterActions() override {
        // The six calls below leave four actions. The second browse repeats the key and tag of the
        // first, and the toolbar entry also points to action 0; the browse with tag 7, the update
        // and the method take positions 1 to 3.
        hooks << "RegisterActions";
        AddMenuBrowse("Tablas", "Backup", TBackupConfig::StaticClass(), 3, 0);
        AddMenuBrowse("Tablas", "Backup otra vez", TBackupConfig::StaticClass(), 3, 0);  // same key and tag
        AddMenuBrowse("Tablas", "Backup con tag", TBackupConfig::StaticClass(), 3, 7);
        AddMenuUpdate("Archivo\\Configuración", "Backups", "DEFAULT", TBackupConfig::StaticClass(), 4);
        AddToolbarBrowse("Estandar", "Backup", "Ver backups", TBackupConfig::StaticClass(), 3);
        AddMenuMethod("Archivo\\Correcciones", "Eliminar", "EliminarTodosBorrados", -1);
    }
    void SessionStart() override {
        hooks << "SessionStart";
        // Thrown after the hook has been noted, so a test can see both that the call was made and
        // that its exception went no further.
        throw std::runtime_error("dropped");
    }
    void FinalizeModule() override { hooks << "FinalizeModule"; }
};
int TModuloPrueba::alive = 0;
int TModuloPrueba::created = 0;
QStringList TModuloPrueba::hooks;

class Modules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The path belongs to a global object shared with other tests in the binary, so it is kept
        // here for TearDown to restore.
        previousExe = TAppEnvironment::Instance().ExecutablePath();
        TAppEnvironment::Instance().SetExecutablePath(dir.filePath("tarvelo"));
        // The fixed day makes the name of the log file predictable: 2 May 2024 gives
        // tarvelo_20240502.LOG.
        TClock::SetFixed(EncodeDate(2024, 5, 2));
        SetShell(&shell);
        SetModuleWindows(&windows);
        SetActionsManager(&actions);
        RegisterSystemObjectClass<TBackupConfig>();
        RegisterModuleClass<TModuloPrueba>("TModuloPrueba");
        manager.RegisterModule("Prueba.bpl", "TModuloPrueba");
        TModuloPrueba::alive = TModuloPrueba::created = 0;
        TModuloPrueba::hooks.clear();
    }
    void TearDown() override {
        // Comes first, so modules still held by a test are let go while the recorders and the
        // registered class are in place.
        manager.Clear();
        UnregisterSystemObjectClass(TBackupConfig::StaticClass());
        SetShell(nullptr);
        SetModuleWindows(nullptr);
        SetActionsManager(nullptr);
        TClock::Reset();
        TAppEnvironment::Instance().SetExecutablePath(previousExe);
    }
    // Runs an action string through a module, as a click on its menu entry would.
    void Run(const QString& key, int tag = 0, int imageIndex = 2) {
        // The module was registered as TModuloPrueba; this spelling and the others in the tests
        // show that case does not matter in the lookup.
        TSystemModuleItem* item = manager.FindModule("TMODULOPRUEBA");
        // Needed before item->instance is used, since an unused module has no instance. The hold
        // is not given back here, so each Run leaves one more reference, as a click does, until
        // the module is released or the manager cleared.
        manager.AcquireModule(item);
        item->actions.push_back({key, "Entrada", tag});
        // The entry just added is the last one, so its index is the size less one.
        item->instance->ExecuteAction(static_cast<int>(item->actions.size()) - 1, imageIndex);
    }
    QTemporaryDir dir;
    QString previousExe;
    TRecordingShell shell;
    TRecordingWindows windows;
    TRecordingActions actions;
    // Declared last and therefore destroyed first, while the recorders above it still exist.
    TSystemModuleManager manager;
};

TEST_F(Modules, ActionStringsSplit) {
    QString verb, arg, key, cls;
    // The number before the key is its length: "07" announces the seven characters of DEFAULT, and
    // what follows the next colon is the class. The key is thus cut by length and not by searching
    // for a colon.
    EXPECT_TRUE(SplitActionString("@UpdateObject:07:DEFAULT:TBackupConfig", verb, arg));
    EXPECT_EQ(verb, "UpdateObject");
    EXPECT_EQ(arg, "07:DEFAULT:TBackupConfig");
    EXPECT_TRUE(SplitKeyArgument(arg, key, cls));
    EXPECT_EQ(key, "DEFAULT");
    EXPECT_EQ(cls, "TBackupConfig");
    EXPECT_EQ(KeyActionArgument("DEFAULT", "TBackupConfig"), "07:DEFAULT:TBackupConfig");
    // A key of 22 characters fills both digits, where DEFAULT needed a leading zero.
    EXPECT_EQ(KeyActionArgument(QString(22, 'x'), "T"), "22:" + QString(22, 'x') + ":T");
    // Without the leading @ the text is no verb but the name of a published method.
    EXPECT_FALSE(SplitActionString("EliminarTodosBorrados", verb, arg));
    EXPECT_FALSE(SplitKeyArgument("xx:DEFAULT:T", key, cls));
    // Announces nine characters where five follow, so the split is refused.
    EXPECT_FALSE(SplitKeyArgument("09:SHORT", key, cls));
}

TEST_F(Modules, EveryVerbDispatchesToItsWindow) {
    // An empty expected call means that no window may open. The caption Entrada and the image 2
    // come from Run(), not from the action string.
    const struct {
        const char* action;
        int tag;
        const char* call;
    } cases[] = {
        {"@BrowseClass:TBackupConfig", 5, "Browse TBackupConfig img=2 caption=Entrada tag=5 param=0 reload=0"},
        {"@BrowseClass:tbackupconfig", 0, "Browse TBackupConfig img=2 caption=Entrada tag=0 param=0 reload=0"},
        {"@CreateObjectNoSecurity:TBackupConfig", 0, ""},  // no edit frame: refused before a window opens
        {"@RunProcessObject:TBACKUPCONFIG", 3, "Run TBackupConfig img=2 tag=3"},
        {"@ShowObjectReport:TBackupConfig", 0, "Report TBackupConfig img=2 tag=0"},
        {"@browseclass:TBackupConfig", 0, ""},  // verbs are case-sensitive
        {"@Unknown:TBackupConfig", 0, ""},
        {"@BrowseClass:TNoExiste", 0, ""},
        {"@UpdateObject:07:DEFAULT:TBackupConfig", 0, ""},  // no frame: "Esta clase no se puede modificar."
    };
    for (const auto& c : cases) {
        windows.calls.clear();
        Run(c.action, c.tag);
        // Tests the first character, which is the terminator when the expected text is empty.
        if (*c.call)
            EXPECT_EQ(windows.calls, QStringList({c.call})) << c.action;
        else
            EXPECT_TRUE(windows.calls.isEmpty()) << c.action << " " << windows.calls.join(",").toStdString();
    }
}

TEST_F(Modules, KeyVerbsOpenTheObjectWhenItHasAFrame) {
    // The frame is found by the class name followed by "_frm". With it registered, the verbs
    // refused in the previous test get through to a window.
    RegisterFrameClass("TBackupConfig_frm", [](TSystemObject*) { return new QObject(); });
    Run("@UpdateObject:07:DEFAULT:TBackupConfig", 4);
    // The class is written in lower case but recorded under its registered name, and the image 9
    // is handed on as given.
    Run("@ViewObject:07:DEFAULT:tbackupconfig", 0, 9);
    Run("@CreateObject:TBackupConfig", 1);
    EXPECT_EQ(windows.calls, QStringList({"Update TBackupConfig key=DEFAULT img=2 modal=0 tag=4",
                                          "View TBackupConfig key=DEFAULT img=9 modal=0 tag=0",
                                          "Create TBackupConfig img=2 source=0 modal=0 tag=1"}));
    // The frame registry outlives the fixture, so the entry is taken back; otherwise tests that
    // expect a class without a frame would depend on the order of execution.
    RegisterFrameClass("TBackupConfig_frm", nullptr);
}

TEST_F(Modules, MenuIsDisabledAroundEveryActionEvenAFailingOne) {
    // The four cases are a window that opens, a method that throws, a name that was not published
    // and an unknown verb. In each of them the menu has to come back.
    for (const char* action : {"@BrowseClass:TBackupConfig", "Falla", "NoPublicado", "@Unknown:X"}) {
        shell.posted.clear();
        Run(action);
        const auto enable = shell.Of(WM_SYSTEM_ENABLE_MENU);
        ASSERT_EQ(enable.size(), 2u) << action;
        // wParam 0 disables the menu and 1 enables it again, so the pair has to come in this
        // order.
        EXPECT_EQ(enable[0].wParam, 0);
        EXPECT_EQ(enable[1].wParam, 1);
        EXPECT_EQ(enable[1].lParam, 0);
    }
    // index outside the action list
    TSystemModuleItem* item = manager.FindModule("tmoduloprueba");
    shell.posted.clear();
    // No action has position 99, yet both messages are still expected. The instance is there
    // because the Run calls above left their holds on it.
    item->instance->ExecuteAction(99, 0);
    EXPECT_EQ(shell.Of(WM_SYSTEM_ENABLE_MENU).size(), 2u);
}

TEST_F(Modules, PublishedMethodsRunByNameAndFailuresLeaveATrace) {
    // Published names also match in any case: the method was published as EliminarTodosBorrados.
    Run("eliminartodosborrados");
    EXPECT_EQ(TModuloPrueba::hooks, QStringList({"EliminarTodosBorrados"}));
    // The exception must not reach the test; its text is looked for in the log instead.
    Run("Falla");
    Run("NoPublicado");
    // The log lies beside the configured executable path and takes its base name and the fixed
    // date.
    QFile log(dir.filePath("tarvelo_20240502.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("sin base de datos"));
    EXPECT_TRUE(text.contains("NoPublicado"));
    // The log names the module in lower case, unlike its registration.
    EXPECT_TRUE(text.contains("tmoduloprueba"));
}

TEST_F(Modules, RegisteringActionsKeepsOneEntryPerKeyAndTag) {
    manager.RegisterModuleActions();
    TSystemModuleItem* item = manager.FindModule("TModuloPrueba");
    ASSERT_EQ(item->actions.size(), 4u);
    EXPECT_EQ(item->actions[0].caption, "Backup");  // the first caption stays
    EXPECT_EQ(item->actions[1].tag, 7);
    EXPECT_EQ(item->actions[2].key, "@UpdateObject:07:DEFAULT:TBackupConfig");
    EXPECT_EQ(item->actions[3].key, "EliminarTodosBorrados");
    EXPECT_EQ(actions.menu.first(), "Tablas|Backup|3|0");
    // Both menu lines exist, but the second also carries action 0, so the two entries run the same
    // action.
    EXPECT_EQ(actions.menu[1], "Tablas|Backup otra vez|3|0");
    EXPECT_EQ(actions.toolbar, QStringList({"Estandar|Backup|@BrowseClass:TBackupConfig|0"}));  // tag ignored
    // Description and version were set by the module's constructor and are now readable from the
    // item, without going through an instance.
    EXPECT_EQ(item->description, "Prueba");
    EXPECT_EQ(item->moduleVersion, 1);
}

TEST_F(Modules, ModulesLiveOnlyWhileUsedAndAreReleasedByMessage) {
    manager.RegisterModule("otro.bpl", "tmoduloprueba");  // already registered: ignored
    EXPECT_EQ(manager.ModuleCount(), 1);
    manager.RegisterModuleActions();
    manager.StartModules();  // its exception is dropped
    manager.FinalizeModules();
    // The order of the three calls above. FinalizeModule is reached although SessionStart threw.
    EXPECT_EQ(TModuloPrueba::hooks, QStringList({"RegisterActions", "SessionStart", "FinalizeModule"}));
    // Each of the three manager calls loads the module, runs its hook and lets it go, hence three
    // instances created and none alive.
    EXPECT_EQ(TModuloPrueba::created, 3);  // created for each hook
    EXPECT_EQ(TModuloPrueba::alive, 0);

    TSystemModuleItem* item = manager.FindModule("TModuloPrueba");
    manager.AcquireModule(item);  // a click
    manager.AcquireModule(item);  // a window that keeps it
    EXPECT_EQ(item->referenceCount, 2);
    // The package counts its users separately from the module, and here both stand at 2.
    EXPECT_EQ(item->package->referenceCount, 2);
    TSystemModule* instance = item->instance;
    // Only posts a request; the count changes when the message is handled, which the test does by
    // calling ReleaseModuleByInstance. A module can thus ask for its release while its own code is
    // still running.
    TSystemModule::PostRelease(instance);
    ASSERT_EQ(shell.Of(WM_SYSTEM_RELEASE_MODULE).size(), 1u);
    EXPECT_EQ(shell.Of(WM_SYSTEM_RELEASE_MODULE)[0].lParam, reinterpret_cast<qintptr>(instance));
    manager.ReleaseModuleByInstance(instance);  // what the main window does with 1025
    // One of the two holds is left, so the module stays; the next release brings the count to zero
    // and destroys the instance.
    EXPECT_TRUE(item->loaded);
    manager.ReleaseModule(item);
    EXPECT_FALSE(item->loaded);
    EXPECT_EQ(TModuloPrueba::alive, 0);
    EXPECT_FALSE(item->package->loaded);

    // a published-method action opens no window: the click's hold keeps the module
    Run("EliminarTodosBorrados");
    EXPECT_TRUE(item->loaded);
    // Acquires and releases the module for its own hook, which returns the count to the hold left
    // by Run, so the instance survives.
    manager.StartModules();
    EXPECT_TRUE(item->loaded);
    EXPECT_EQ(TModuloPrueba::alive, 1);
}

TEST_F(Modules, AnEntryWhoseClassTheProgramLacksSaysSo) {
    // Records information boxes alone. The other dialog calls do nothing or answer false, so no
    // test waits for a user.
    struct TInfos : IDialogs {
        QStringList infos;
        bool ConfirmMessage(const QString&, bool) override { return false; }
        void InfoMessage(const QString& text) override { infos << text; }
        void ErrorMessage(const QString&) override {}
        bool AskSaveFileName(const QString&, const QString&, QString&) override { return false; }
        void ShowProgressDialog(const QString&, const QString&, std::function<void()>) override {}
        void UpdateProgressDialog(const QString&, double) override {}
        void CloseProgressDialog() override {}
    } dialogs;
    SetDialogs(&dialogs);
    // The quoted name is the caption of the entry that Run() adds, which shows that the message
    // names the menu entry and not the class.
    const QString box = QString::fromUtf8("La opción \"Entrada\" todavía no está disponible en esta versión.");
    const struct {
        const char* action;
        bool told;
    } cases[] = {
        {"@BrowseClass:TNoExiste", true},
        {"@CreateObject:TNoExiste", true},
        {"@CreateObjectNoSecurity:TNoExiste", true},
        {"@RunProcessObject:TNoExiste", true},
        {"@ShowObjectReport:TNoExiste", true},
        {"@UpdateObject:07:DEFAULT:TNoExiste", true},
        {"@ViewObject:07:DEFAULT:TNoExiste", true},
        {"@BrowseClass:TBackupConfig", false},  // the class exists: its window decides
        {"@Unknown:TNoExiste", false},          // no verb of the dispatcher
        {"@UpdateObject:xx", false},            // a broken key form
    };
    for (const auto& c : cases) {
        dialogs.infos.clear();
        windows.calls.clear();
        Run(c.action);
        // Also checks that the box appears exactly once, since the whole list is compared.
        EXPECT_EQ(dialogs.infos, c.told ? QStringList({box}) : QStringList()) << c.action;
    }
    TSystemModuleItem* item = manager.FindModule("tmoduloprueba");
    EXPECT_TRUE(item->instance->ActionCaption().isEmpty());  // only while the action runs
    // The recorder is a local object and TearDown does not reset this slot, so the pointer must be
    // cleared before the test returns.
    SetDialogs(nullptr);
}

}  // namespace
