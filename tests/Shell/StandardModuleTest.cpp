// ctest-labels: data ui
// The standard and support modules on a real database: the user's colour scheme, the
// automatic backups at session start and end, the quick-access window and its rows,
// the help entries and the about window.
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <stdexcept>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/FormBase.h"
#include "Framework/Ui/StyleManager.h"
#include "Platform/Base/Clock.h"
#include "Shell/AboutWindow.h"
#include "Shell/ActionsManager.h"
#include "Shell/BackupService.h"
#include "Shell/QuickAccessList.h"
#include "Shell/QuickAccessWindow.h"
#include "Shell/StandardModule.h"
#include "Shell/Startup.h"
#include "Shell/SupportModule.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Stands in for the real backup service only while it lives: the constructor installs it and the
// destructor leaves none installed. A test that declares it inside a loop therefore starts each
// pass with a count of 0, and code after the loop runs with no service at all.
class TBackupFake : public IBackupService {
public:
    TBackupFake() { SetBackupService(this); }
    ~TBackupFake() override { SetBackupService(nullptr); }
    TBackupSettings ReadSettings() override {
        if (settingsFail) throw std::runtime_error("sin configuración");
        return settings;
    }
    void RunBackup() override {
        // Counted before the throw, so a backup that fails still counts as one that was tried.
        ++backups;
        if (backupFails) throw std::runtime_error("sin lugar en el destino");
    }
    TBackupSettings settings;
    bool settingsFail = false, backupFails = false;
    int backups = 0;
};

// Gives each test a fresh module on the test database with PEPE as the operator. The module
// receives the address of item, so item is declared first and is destroyed after it.
class StandardModule : public TDatabaseTest {
protected:
    void SetUp() override {
        item.className = "tdmestandar";
        module = std::make_unique<TdmEstandar>(&item);
        db.Manager().OperatorUuid = "PEPE";
        // A scheme other than the default, so that reading 0 after SessionStart proves the session
        // set it and did not just find it there.
        SystemStyleManager().SetScheme(3);
    }
    TSystemModuleItem item;
    std::unique_ptr<TdmEstandar> module;
};

// Four buttons whose three texts differ on purpose: "Conceptos" as the plain name, "Conceptos
// (hint)" as the hint and "@Conceptos" as the event key. A test can then tell which of them a list
// shows and which it stores.
std::vector<TSystemToolbarItem> Buttons() {
    std::vector<TSystemToolbarItem> items;
    for (const char* key : {"Conceptos", "Empleados", "Empresas", "Chat"})
        items.push_back({"m", "Estandar", QString(key) + " (hint)", -1, 0, key, QString("@") + key});
    return items;
}

// Writes each entry as its event key with "+" when checked or "-" when not, so one comparison
// covers both order and check marks.
QStringList Listed(const TQuickAccessList& list) {
    QStringList l;
    for (const TQuickAccessEntry& e : list.Entries()) l << e.eventKey + (e.checked ? "+" : "-");
    return l;
}

TEST_F(StandardModule, TheSessionTakesTheUsersColourScheme) {
    module->SessionStart();
    EXPECT_EQ(SystemStyleManager().Scheme(), 0);  // no row: "Azul"
    EXPECT_EQ(SystemStyleManager().EvenRows, ColourScheme(0).evenRows);

    // Storing only writes the user's row and tells the operator to restart; the scheme in use is
    // still 0 afterwards. The next SessionStart reads the row and applies scheme 1, whose
    // selection colour is #ff0080.
    module->StoreColourScheme(1, "Rojo");
    EXPECT_EQ(shell.Infos(), QStringList({"Se registró la solicitud de cambio de esquema de colores activando el color "
                                          "Rojo.\rReinicie el sistema para ver el cambio."}));
    EXPECT_EQ(db.Scalar("SELECT VALOR FROM CONFIGURACION WHERE PROPIETARIO='PEPE' AND GRUPO='SYSTEM' AND "
                        "CLAVE='COLOR_SCHEMA'"),
              "1");
    EXPECT_EQ(SystemStyleManager().Scheme(), 0);  // the change waits for the next session
    module->SessionStart();
    EXPECT_EQ(SystemStyleManager().Selection.name(), "#ff0080");

    // Changes the row directly, after this process has already applied stored scheme 1. The
    // following session start takes over the number 7, but the selection colour remains the one of
    // scheme 1.
    db.Exec("UPDATE CONFIGURACION SET VALOR='7' WHERE PROPIETARIO='PEPE'");
    module->SessionStart();
    EXPECT_EQ(SystemStyleManager().Scheme(), 7);
    EXPECT_EQ(SystemStyleManager().Selection.name(), "#ff0080");  // the colours in use stay
}

TEST_F(StandardModule, AFailedSchemeWriteSaysSoInsteadOfSuccess) {
    db.Exec("CREATE EXCEPTION E_NO_CONFIG 'configuración bloqueada'");
    // Refuses both inserts and updates, so the write fails whichever way the module stores the
    // value. The exception has to be created before the trigger that names it.
    db.Exec("CREATE TRIGGER T_NO_CONFIG FOR CONFIGURACION BEFORE INSERT OR UPDATE AS BEGIN EXCEPTION E_NO_CONFIG; END");
    module->StoreColourScheme(2, "Verde");
    EXPECT_TRUE(shell.Infos().isEmpty());
    ASSERT_EQ(shell.Errors().size(), 1);
    EXPECT_TRUE(shell.Errors()[0].startsWith("No se pudo registrar el cambio de esquema de colores."));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION"), 0);
}

// A backup needs three things at once: the switch for that moment, a chosen profile, and an
// operator who belongs to it. Each case after the first few takes away one of them and expects no
// backup at either end.
TEST_F(StandardModule, BackupsRunOnlyWithTheSwitchOnForMembersOfTheProfile) {
    db.Exec("INSERT INTO PERFILES_DE_USUARIOS (UUID, NOMBRE, ESTADO) VALUES ('RESGUARDO', 'Backup', 'A')");
    // PEPE's only membership inserted here; the "not a member" and "another profile" cases rely on
    // ANA and ADMINS having no matching row.
    db.Exec("INSERT INTO USUARIOS_PERFILES (UUID_USUARIO, UUID_PERFIL, ESTADO) VALUES ('PEPE', 'RESGUARDO', 'A')");
    const struct {
        const char* what;
        bool atStart, atEnd;
        const char* profile;
        const char* user;
        int atSessionStart, atSessionEnd;
    } cases[] = {
        {"defaults, member", true, false, "RESGUARDO", "PEPE", 1, 0},
        {"both switches", true, true, "RESGUARDO", "PEPE", 1, 1},
        {"end only", false, true, "RESGUARDO", "PEPE", 0, 1},
        {"switches off", false, false, "RESGUARDO", "PEPE", 0, 0},
        {"no profile chosen", true, true, "", "PEPE", 0, 0},
        {"not a member", true, true, "RESGUARDO", "ANA", 0, 0},
        {"another profile", true, true, "ADMINS", "PEPE", 0, 0},
        {"nobody logged in", true, true, "RESGUARDO", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TBackupFake backup;
        // The order is start switch, end switch, profile.
        backup.settings = {c.atStart, c.atEnd, c.profile};
        db.Manager().OperatorUuid = c.user;
        module->SessionStart();
        EXPECT_EQ(backup.backups, c.atSessionStart);
        module->SessionEnd();
        // The count runs on through both ends of the session: with both switches on it is 1 after
        // the start and 1 + 1 = 2 after the end.
        EXPECT_EQ(backup.backups, c.atSessionStart + c.atSessionEnd);
        EXPECT_TRUE(shell.Errors().isEmpty());
    }
    // none installed: the hooks do nothing
    module->SessionStart();
    module->SessionEnd();
    EXPECT_TRUE(shell.Errors().isEmpty());
}

// The failure may come from reading the settings or from the backup itself. Either way the
// exception must not leave SessionStart or SessionEnd, and the operator sees the same text once
// for each.
TEST_F(StandardModule, AFailedBackupIsReportedAndTheSessionGoesOn) {
    // Without this membership the backup would not be tried, and the pass with readable settings
    // would report no error.
    db.Exec("INSERT INTO USUARIOS_PERFILES (UUID_USUARIO, UUID_PERFIL, ESTADO) VALUES ('PEPE', 'ADMINS', 'A')");
    for (bool settingsFail : {false, true}) {
        SCOPED_TRACE(settingsFail);
        // The shell keeps its messages between passes; uncleared, the second pass would find four
        // errors instead of two.
        shell.Clear();
        TBackupFake backup;
        backup.settings = {true, true, "ADMINS"};
        backup.backupFails = true;
        backup.settingsFail = settingsFail;
        // Set again in each pass, so the 0 read after the start shows that the user's scheme was
        // still loaded although the backup failed.
        SystemStyleManager().SetScheme(4);
        module->SessionStart();  // returns: the session starts anyway
        EXPECT_EQ(SystemStyleManager().Scheme(), 0);
        module->SessionEnd();
        EXPECT_EQ(shell.Errors(), QStringList({kAutoBackupFailedText, kAutoBackupFailedText}));
    }
    EXPECT_EQ(kAutoBackupFailedText,
              "No se puede completar el backup.Verifique la configuración del destino del backup para resolver el "
              "problema para el futuro.");
}

TEST_F(StandardModule, TheQuickAccessListPutsTheUsersButtonsFirst) {
    TQuickAccessList list;
    // With no saved events every button is checked, in the program's order. As soon as the user
    // has some, only those are checked and come first in the user's order, and the others follow
    // unchecked in the program's order.
    list.Load({}, Buttons());
    EXPECT_EQ(Listed(list), QStringList({"@Conceptos+", "@Empleados+", "@Empresas+", "@Chat+"}));
    list.Load({"@Empresas"}, Buttons());
    EXPECT_EQ(Listed(list), QStringList({"@Empresas+", "@Conceptos-", "@Empleados-", "@Chat-"}));
    EXPECT_EQ(list.Entries()[0].caption, "Empresas (hint)");
    // "@Borrado" matches no button and is dropped, and the second "@Chat" adds nothing, so four
    // saved events give two checked entries and the list still holds four.
    list.Load({"@Chat", "@Borrado", "@Conceptos", "@Chat"}, Buttons());  // a lost event and a repeated one
    EXPECT_EQ(Listed(list), QStringList({"@Chat+", "@Conceptos+", "@Empleados-", "@Empresas-"}));
}

TEST_F(StandardModule, MovingTheSelectedEntry) {
    // Each move returns the entry's new index, or -1 when the given index is outside the list,
    // which then stays as it was. Moving "first" from 2 takes C out of ABCD and puts it in front,
    // giving CABD and 0. At the edge the index comes back unchanged, as with "next" from 3.
    const struct {
        const char* move;
        int from;
        int to;
        const char* order;
    } cases[] = {
        {"first", 2, 0, "CABD"}, {"first", 0, 0, "ABCD"},   {"previous", 0, 0, "ABCD"}, {"previous", 3, 2, "ABDC"},
        {"next", 2, 3, "ABDC"},  {"next", 3, 3, "ABCD"},    {"next", 1, 2, "ACBD"},     {"last", 0, 3, "BCDA"},
        {"last", 3, 3, "ABCD"},  {"first", -1, -1, "ABCD"}, {"last", 9, -1, "ABCD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.move) + " " + std::to_string(c.from));
        TQuickAccessList list;
        std::vector<TSystemToolbarItem> items;
        for (const char* k : {"A", "B", "C", "D"}) items.push_back({"m", "g", k, -1, 0, k, k});
        list.Load({}, items);
        const QString move = c.move;
        const int to = move == "first"      ? list.MoveFirst(c.from)
                       : move == "previous" ? list.MovePrevious(c.from)
                       : move == "next"     ? list.MoveNext(c.from)
                                            : list.MoveLast(c.from);
        EXPECT_EQ(to, c.to);
        QString order;
        for (const auto& e : list.Entries()) order += e.eventKey;
        EXPECT_EQ(order, c.order);
    }
}

// Follows one user's rows through four windows: a save without changes, a reorder, a save with
// nothing checked and a save the database refuses. Each window reads what the previous steps left
// in the table, so the order of the blocks matters.
TEST_F(StandardModule, TheQuickAccessWindowSavesTheUsersRows) {
    RegisterProgramClasses();
    SystemModuleManager().CheckDatabaseStructure(false);
    // The window is given only the user's name; the entries it lists are the buttons added here.
    TSystemActionsManager actions;
    for (const TSystemToolbarItem& t : Buttons())
        actions.AddToolbarItem(t.caption, t.hint, t.eventKey, 0, nullptr, -1, t.group);
    // ORDEN 5 is deliberately not a first position: the save numbers the checked entries from 0,
    // so this row comes back as 0 even though nothing was changed.
    db.Exec(
        "INSERT INTO CONFIGURACION_USR_TLB (UUID, USUARIO, EVENT, ORDEN, ESTADO) VALUES ('R1', 'PEPE', '@Empresas', 5, 'A')");
    db.Exec(
        "INSERT INTO CONFIGURACION_USR_TLB (UUID, USUARIO, EVENT, ORDEN, ESTADO) VALUES ('R2', 'ANA', '@Chat', 0, 'A')");
    {
        auto* form = new TfrmConfiguracionAccesosRapidos("PEPE");
        // The window deletes itself after a successful save, so the test watches it through a
        // guarded pointer and never deletes it.
        QPointer<TfrmConfiguracionAccesosRapidos> guard = form;
        EXPECT_EQ(form->windowTitle(), "Configuración de Accesos Rápidos");
        ASSERT_EQ(form->List()->count(), 4);
        EXPECT_EQ(form->List()->item(0)->text(), "Empresas (hint)");
        EXPECT_EQ(form->List()->item(0)->checkState(), Qt::Checked);
        EXPECT_EQ(form->List()->item(1)->checkState(), Qt::Unchecked);
        EXPECT_EQ(form->MoveButton(0)->toolTip(), "Mover al primer lugar");
        EXPECT_EQ(form->MoveButton(3)->toolTip(), QString::fromUtf8("Mover al último lugar"));
        form->MoveButton(1)->click();  // nothing selected: nothing moves
        EXPECT_EQ(form->List()->item(0)->text(), "Empresas (hint)");
        form->BtSaveClick();  // without changes: the same row, ORDEN 0
        // A deferred deletion waits for an event loop, which this test does not run; sending these
        // events by hand carries it out now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull());
    }
    EXPECT_EQ(
        db.Column("SELECT EVENT || ':' || ORDEN || ':' || ESTADO FROM CONFIGURACION_USR_TLB WHERE USUARIO='PEPE'"),
        QStringList({"@Empresas:0:A"}));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_USR_TLB WHERE USUARIO='ANA'"),
              1);  // another user's rows stay
    {
        auto* form = new TfrmConfiguracionAccesosRapidos("PEPE");
        // The list reads Empresas, Conceptos, Empleados, Chat at this point, so row 3 is Chat.
        // After the move the selection follows it to row 0, and checking it saves Chat as 0 and
        // Empresas as 1. The unchecked entries get no row.
        form->List()->setCurrentRow(3);
        form->MoveButton(0)->click();  // "Chat" to the first place
        EXPECT_EQ(form->List()->currentRow(), 0);
        form->List()->item(0)->setCheckState(Qt::Checked);
        form->BtSaveClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(db.Column("SELECT EVENT || ':' || ORDEN FROM CONFIGURACION_USR_TLB WHERE USUARIO='PEPE' ORDER BY ORDEN"),
              QStringList({"@Chat:0", "@Empresas:1"}));
    EXPECT_EQ(TSystemActionsManager::QuickAccessEvents("PEPE"), QStringList({"@Chat", "@Empresas"}));
    {
        auto* form = new TfrmConfiguracionAccesosRapidos("PEPE");
        // Saving with nothing checked removes all the user's rows, which is the same state as a
        // user who never chose any.
        for (int i = 0; i < form->List()->count(); ++i) form->List()->item(i)->setCheckState(Qt::Unchecked);
        form->BtSaveClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_USR_TLB WHERE USUARIO='PEPE'"), 0);
    EXPECT_TRUE(TSystemActionsManager::QuickAccessEvents("PEPE").isEmpty());  // every button again

    // a save the database refuses: nothing lost, the window stays open
    db.Exec(
        "INSERT INTO CONFIGURACION_USR_TLB (UUID, USUARIO, EVENT, ORDEN, ESTADO) VALUES ('R3', 'PEPE', '@Chat', 0, 'A')");
    db.Exec("CREATE EXCEPTION E_NO_TLB 'sin accesos'");
    // Created after R3 is inserted, since it would refuse that row too. It blocks inserts only, so
    // R3 surviving the failed save shows that the user's old rows are not lost when the new ones
    // cannot be written.
    db.Exec("CREATE TRIGGER T_NO_TLB FOR CONFIGURACION_USR_TLB BEFORE INSERT AS BEGIN EXCEPTION E_NO_TLB; END");
    auto* form = new TfrmConfiguracionAccesosRapidos("PEPE");
    QPointer<TfrmConfiguracionAccesosRapidos> guard = form;
    // Checks Conceptos, the first entry after Chat, so the save has a new row to insert and meets
    // the trigger.
    form->List()->item(1)->setCheckState(Qt::Checked);
    form->BtSaveClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Stops the test here if the window is gone, because the steps below still use it.
    ASSERT_FALSE(guard.isNull());
    ASSERT_EQ(shell.Errors().size(), 1);
    EXPECT_TRUE(
        shell.Errors()[0].startsWith(QString::fromUtf8("No se pudo guardar la configuración de accesos rápidos.")));
    EXPECT_EQ(db.Column("SELECT UUID FROM CONFIGURACION_USR_TLB WHERE USUARIO='PEPE'"), QStringList({"R3"}));
    form->BtCancelClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(StandardModule, HelpSupportAndAbout) {
    QStringList opened, started;
    // Copies of the two hooks, put back further down. The hooks outlive this test while the
    // replacements refer to its local lists, so leaving them installed would let a later call
    // write to destroyed objects.
    auto savedOpen = TdmSupport::OpenDocument();
    auto savedStart = TdmSupport::StartProgram();
    TdmSupport::OpenDocument() = [&](const QString& f) { opened << f; };
    TdmSupport::StartProgram() = [&](const QString& p, const QString& folder) { started << p + "|" + folder; };
    TSystemModuleItem supportItem;
    supportItem.className = "tdmsupport";
    TdmSupport support(&supportItem);
    EXPECT_EQ(support.Description, "Soporte On-Line");
    support.DoAyudaSistema();
    support.DoSoporteOnLine();
    const QString folder = TAppEnvironment::Instance().ExecutableFolder();
    EXPECT_EQ(opened, QStringList({folder + "/Tarvelo.chm"}));
    // The program is started with its own folder as the second argument, both taken from the
    // folder of the running executable.
    EXPECT_EQ(started, QStringList({folder + "/SoporteCorvanel20.exe|" + folder}));
    TdmSupport::OpenDocument() = savedOpen;
    TdmSupport::StartProgram() = savedStart;

    // Fixes the year the rights text ends with, so the check does not depend on the day of the
    // run. The clock is shared, hence the reset at the end.
    TClock::SetFixed(EncodeDate(2031, 3, 4));
    TFrmSplash splash("2.3.1");
    EXPECT_EQ(splash.ProductLabel()->text(), "Tarvelo");
    EXPECT_TRUE(splash.VersionLabel()->text().contains("2.3.1"));
    EXPECT_TRUE(splash.RightsLabel()->text().endsWith("2031"));
    EXPECT_TRUE(splash.RightsLabel()->text().contains("Corvanel"));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    splash.show();
    (void)QTest::qWaitForWindowExposed(&splash);
    // The click lands on a label, not on the window itself, and must still close it with an
    // accepted result.
    QTest::mouseClick(splash.RightsLabel(), Qt::LeftButton);  // anywhere closes it
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.result(), QDialog::Accepted);
    TClock::Reset();

    module->BloquearSistema();  // the idle lock message, which changes nothing
    EXPECT_EQ(shell.CountMessages(WM_SYSTEM_IDLE_LOCK, 0, 0), 1);
}

}  // namespace
