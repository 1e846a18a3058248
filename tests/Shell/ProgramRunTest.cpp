// ctest-labels: data ui
// The main routine on a fresh database with a recording login: what runs, in which
// order, when the login is refused or accepted; the session row closed with the main
// window; the unreachable database; a second copy in the same session.
#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include "Framework/Modules/SystemModule.h"
#include "Shell/MainWindow.h"
#include "Shell/SingleInstance.h"
#include "Framework/Data/FbClient.h"
#include "Shell/Startup.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

QStringList g_steps;

// A module that notes each of its hooks.
class TModuloTraza : public TSystemModule {
public:
    explicit TModuloTraza(TSystemModuleItem* item) : TSystemModule(item) {}
    void InitializeModule() override { g_steps << "InitializeModule"; }
    void RegisterActions() override { g_steps << "RegisterActions"; }
    void SessionStart() override { g_steps << "SessionStart"; }
    void SessionEnd() override { g_steps << "SessionEnd"; }
    void FinalizeModule() override { g_steps << "FinalizeModule"; }
};

class TRecordingLogin : public IProgramLogin {
public:
    TRecordingLogin(bool accept, TTestDatabase& db) : accept_(accept), db_(db) {}
    QString VersionText() override { return QStringLiteral("9.8.7"); }
    bool Execute() override {
        g_steps << "login";
        if (!accept_) return false;
        // what a login does: the user and an open session row
        TSystemDataManager* m = TSystemDataManager::Global();
        m->OperatorUuid = QStringLiteral("ADMIN");
        m->OperatorLogin = QStringLiteral("A");
        m->SessionUuid = QStringLiteral("SESION0000000000000001");
        db_.Exec(
            "INSERT INTO SESIONES_DE_USUARIOS (UUID, USUARIO_UUID, COMIENZO, ESTADO) VALUES "
            "('SESION0000000000000001', 'ADMIN', CURRENT_TIMESTAMP, 'A')");
        return true;
    }

private:
    bool accept_;
    TTestDatabase& db_;
};

class ProgramRun : public TDatabaseTest {
protected:
    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            RegisterProgramClasses();
            RegisterModuleClass<TModuloTraza>("TModuloTraza");
            SystemModuleManager().RegisterModule("Traza.bpl", "TModuloTraza");
            registered = true;
        }
        g_steps.clear();
        db.WriteSettings({"DB=" + db.DatabasePath()});
        hooks.executablePath = db.Folder() + "/tarvelo";
        hooks.presenceListenAddress = "127.0.0.1";
        hooks.step = [](const QString& s) { g_steps << s; };
    }
    void TearDown() override { db.Reconnect(); }
    TProgramHooks hooks;
};

TEST_F(ProgramRun, ARefusedLoginBuildsNoDesktopAndFinalizesTheModules) {
    hooks.createLogin = [this] { return std::make_unique<TRecordingLogin>(false, db); };
    int loops = 0;
    hooks.loop = [&](TfrmPrincipal&) { return ++loops; };
    EXPECT_EQ(RunProgram(hooks), 0);
    EXPECT_EQ(loops, 0);
    EXPECT_EQ(g_steps, QStringList({"InitializeModule", "login", "FinalizeModule", "FinalizeModules"}));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM SESIONES_DE_USUARIOS"), 0);
    EXPECT_EQ(TfrmPrincipal::Instance(), nullptr);
}

// Every class of the program on a new database: no statement fails (classes sharing a
// table make each index once), and the agenda's title index exists once.
TEST_F(ProgramRun, ANewDatabaseIsMadeWithoutAFailedStatement) {
    hooks.createLogin = [this] { return std::make_unique<TRecordingLogin>(false, db); };
    hooks.loop = [](TfrmPrincipal&) { return 0; };
    EXPECT_EQ(RunProgram(hooks), 0);
    const QString log = db.AllLogText();
    EXPECT_FALSE(log.contains("already exists")) << log.toStdString();
    EXPECT_FALSE(log.contains("Error de ejecución")) << log.toStdString();
    EXPECT_EQ(db.Column("SELECT TRIM(I.RDB$INDEX_NAME) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON "
                        "S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = 'AGENDA' AND "
                        "S.RDB$FIELD_NAME = 'TITULO'"),
              QStringList{"AGENDA_0"});
}

TEST_F(ProgramRun, AnAcceptedLoginRunsTheDesktopInOrderAndClosingEndsTheSession) {
    hooks.createLogin = [this] { return std::make_unique<TRecordingLogin>(true, db); };
    QString caption, status;
    int menus = 0;
    QStringList groups;
    hooks.loop = [&](TfrmPrincipal& window) {
        window.show();
        caption = window.windowTitle();
        status = window.StatusPanel(0)->text() + "|" + window.StatusPanel(3)->text();
        menus = window.menuBar()->actions().size();
        for (QToolBar* bar : window.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
            groups << bar->objectName();
        // a picture of the desktop as the operator first sees it, kept for a look
        const QString pictures = QCoreApplication::applicationDirPath() + "/pictures";
        QDir().mkpath(pictures);
        window.grab().save(pictures + "/ProgramRun-desktop.png");
        window.close();
        return 0;
    };
    EXPECT_EQ(RunProgram(hooks), 0);
    EXPECT_EQ(g_steps,
              QStringList({"InitializeModule", "login", "RegisterActions", "actions", "menu", "toolbar", "SessionStart",
                           "StartModules", "loop", "SessionEnd", "StopModules", "FinalizeModule", "FinalizeModules"}));
    EXPECT_EQ(caption, "Tarvelo");  // the payroll module named the program during the check
    EXPECT_EQ(status, "Usuario: A|9.8.7");
    EXPECT_EQ(menus, 8);  // Archivo, Ayuda, Tablas, Liquidación, AFIP, Pagos, Reportes, Agenda
    EXPECT_EQ(groups, QStringList({"Estandar", "Main"}));
    EXPECT_EQ(db.Scalar("SELECT ESTADO FROM SESIONES_DE_USUARIOS"), "F");
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM SESIONES_DE_USUARIOS WHERE FIN IS NOT NULL"), 1);
}

TEST_F(ProgramRun, AnUnreachableDatabaseShowsTheBoxAndTouchesNothingElse) {
    db.WriteSettings({"DB=" + db.Folder() + "/no-existe.fdb"});
    bool loginCreated = false;
    hooks.createLogin = [&]() -> std::unique_ptr<IProgramLogin> {
        loginCreated = true;
        return nullptr;
    };
    EXPECT_EQ(RunProgram(hooks), 1);
    EXPECT_FALSE(loginCreated);
    EXPECT_TRUE(g_steps.isEmpty());
    // the four lines, then why: there is no such file
    EXPECT_EQ(shell.Errors().last(), kStartupErrorText + QChar('\r') + kFbBaseNoExiste);
}

TEST_F(ProgramRun, ASecondCopyEndsAtOnceAndRaisesTheFirst) {
    TSingleInstance first;
    int raised = 0;
    first.OnRaise = [&] { ++raised; };
    ASSERT_TRUE(first.Register(hooks.executablePath));
    bool loginCreated = false;
    hooks.createLogin = [&]() -> std::unique_ptr<IProgramLogin> {
        loginCreated = true;
        return nullptr;
    };
    EXPECT_EQ(RunProgram(hooks), 0);
    for (int i = 0; i < 50 && raised == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(loginCreated);
    EXPECT_TRUE(g_steps.isEmpty());
    EXPECT_TRUE(shell.Errors().isEmpty());
}

TEST_F(ProgramRun, ArchivoSalirEndsTheProgramsOwnLoopWithStatusZero) {
    hooks.createLogin = [this] { return std::make_unique<TRecordingLogin>(true, db); };
    // The operator's click, once the program's own loop runs.
    bool clicked = false;
    std::function<void()> click = [&] {
        TfrmPrincipal* window = TfrmPrincipal::Instance();
        QAction* salir = window ? window->menuBar()->findChild<QAction*>("Salir") : nullptr;
        if (!salir || !window->isVisible()) {
            QTimer::singleShot(10, click);
            return;
        }
        clicked = true;
        salir->trigger();
    };
    QTimer::singleShot(0, click);
    EXPECT_EQ(RunProgram(hooks), 0);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(g_steps.contains("StopModules"));
    EXPECT_EQ(db.Scalar("SELECT ESTADO FROM SESIONES_DE_USUARIOS"), "F");
}

}  // namespace
