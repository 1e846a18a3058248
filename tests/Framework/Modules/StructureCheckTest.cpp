// ctest-labels: data server
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Modules/ExternalFunctions.h"
#include "Framework/Modules/NumeracionSistema.h"
#include "Framework/Modules/SystemModule.h"
#include "Platform/Base/Clock.h"
#include "Shell/Startup.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using tarvelo::test::TRecordingShell;
using tarvelo::test::TTestDatabase;

namespace {

// Log of the hooks in the order they run, shared by the two classes and the module. SetUp empties
// it, and a test that starts twice clears it in between.
QStringList g_events;

class TClaseA : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TClaseA, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = "Clase A";
        TableName = "CLASE_A";
        // The version comes from a static, so a test can raise it between two starts and make the
        // same class look newer than its recorded version.
        ClassVersion = version;
        AddStringProperty("NOMBRE", 50);
        AddStringCodeProperty("ESTADO", "AD", {"Activo", "Borrado"}, TValue("A"));
    }
    void ClassStartHook() override { g_events << "start A"; }
    void ClassDailyHook() override { g_events << "daily A"; }
    static int version;
};
int TClaseA::version = 1;

class TClaseB : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TClaseB, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = "Clase B";
        TableName = "CLASE_B";
        ClassVersion = 1;
        AddIntegerProperty("NUMERO");
        // Thrown after the properties are added but outside the class's own upgrade. This failure
        // is expected in the log as "Error al actualizar".
        if (failDeclaration) throw std::runtime_error("declaración rota");
    }
    // The other kind of failure, inside the class's own upgrade. It leaves the recorded version as
    // it was and does not write that log line.
    void UpgradeStructure(int) override {
        if (failUpgrade) throw std::runtime_error("actualización rota");
    }
    void ClassStartHook() override { g_events << "start B"; }
    void ClassDailyHook() override { g_events << "daily B"; }
    static bool failDeclaration, failUpgrade;
};
bool TClaseB::failDeclaration = false;
bool TClaseB::failUpgrade = false;

// Records when its two hooks run: the one before the structure check has to come first, then the
// initialization.
class TModuloChequeo : public TSystemModule {
public:
    explicit TModuloChequeo(TSystemModuleItem* item) : TSystemModule(item) {
        Description = "Chequeo";
        ModuleVersion = 1;
    }
    void BeforeCheckStructure() override { g_events << "before check"; }
    void InitializeModule() override { g_events << "initialize"; }
};

// The registries outlive a single test, so the classes are registered once per process; the static
// flag makes later calls do nothing.
void RegisterOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    // registration order A, TNumeracionSistema, B: the check goes TNumeracionSistema, B, A
    RegisterSystemObjectClass<TClaseA>();
    RegisterSystemObjectClass<TNumeracionSistema>();
    RegisterSystemObjectClass<TClaseB>();
    RegisterModuleClass<TModuloChequeo>("TModuloChequeo");
    SystemModuleManager().RegisterModule("Chequeo.bpl", "TModuloChequeo");
}

class StructureCheck : public ::testing::Test {
protected:
    StructureCheck() : db(false) {}
    // Puts back the statics that tests change, so that a raised version or a failure switched on
    // in one test does not reach the next. DEBUGGING=T is needed because several tests read the
    // debug log.
    void SetUp() override {
        RegisterOnce();
        g_events.clear();
        TClaseA::version = 1;
        TClaseB::failDeclaration = TClaseB::failUpgrade = false;
        SystemObjectFactory().Version = 8;
        db.WriteSettings({"DEBUGGING=T", "CHECKCLASSES=F"});
    }
    // One program start: a new run has no full check pending.
    void Start() {
        // The factory lives on between starts, so a full check asked for by an earlier start would
        // otherwise still be set.
        SystemObjectFactory().FullCheck = false;
        // The tests rewrite the settings between starts; the reset comes before the check so that
        // it works with the current ones.
        TAppEnvironment::Instance().Reset();
        SystemModuleManager().CheckDatabaseStructure(false);
    }
    // Declared before the database, so it is built first and destroyed last, and is there for the
    // database's whole life.
    TRecordingShell shell;
    TTestDatabase db;
};

TEST_F(StructureCheck, AnEmptyDatabaseGetsTheWholeStructureOnce) {
    db.ForgetStatements();
    Start();
    // the statements seen are the check's own: the tables of the classes among them
    EXPECT_FALSE(db.Writes().filter(QStringLiteral("CREATE TABLE CLASE_A")).isEmpty())
        << db.Writes().join('\n').toStdString();
    // STARTING WITH takes the underscore literally, whereas LIKE would treat it as a wildcard.
    EXPECT_EQ(db.Count("select count(*) from rdb$fields where rdb$field_name starting with 'DM_'"), 26);
    for (const char* table : {"REGISTERED_CLASSES", "SESIONES_DE_USUARIOS", "PERFILES_DE_USUARIOS", "USUARIOS_PERFILES",
                              "PERFILES_TAREAS", "TAREAS", "NUMERACION", "CONFIGURACION", "CLASE_A", "CLASE_B"})
        EXPECT_EQ(db.Count(QString("select count(*) from rdb$relations where rdb$relation_name='%1'").arg(table)), 1)
            << table;
    // The structure as a whole has its own row, SISTEMA, which must carry the version that SetUp
    // gave the factory.
    EXPECT_EQ(db.Scalar("select current_version from registered_classes where classname='SISTEMA'"), "8");
    // The flag leaves out the engine's own functions. The total and the loop by name work
    // together: one finds an extra function, the other a missing or repeated one.
    EXPECT_EQ(db.Count("select count(*) from rdb$functions where rdb$system_flag=0"), 66);
    ASSERT_EQ(ExternalFunctions().size(), 66u);
    for (const auto& f : ExternalFunctions())
        EXPECT_EQ(
            db.Count("select count(*) from rdb$functions where upper(rdb$function_name)='" + f.name.toUpper() + "'"), 1)
            << f.name.toStdString();
    EXPECT_EQ(db.Count("select count(*) from rdb$procedures where rdb$procedure_name in "
                       "('SET_USER_SESSION','VERIFICAR_ENVIADO_SISTEMA')"),
              2);
    EXPECT_EQ(db.Count("select count(*) from tareas"), 7);
    EXPECT_EQ(db.Scalar("select trim(uuid) from perfiles_de_usuarios"), "ADMINS");
    // the functions answer (the engine accepts the libraries)
    EXPECT_EQ(db.Scalar("select invl(null, 3) from rdb$database"), "3");
    // Four, because the text reaches the function in a single-byte character set; in UTF-8 the ñ
    // alone would take two bytes and the answer would be 5.
    EXPECT_EQ(db.Scalar("select strlen('Peña') from rdb$database"), "4");

    // A second start with nothing changed writes nothing at all.
    db.WriteSettings({"DEBUGGING=T", "CHECKCLASSES=F"});
    db.ForgetStatements();
    Start();
    // Makes sure that the second start did read the recorded versions. Without this, an empty list
    // of writes could also mean that no check ran.
    ASSERT_FALSE(
        db.StatementsStartingWith("SELECT UPPER(CLASSNAME) CN, CURRENT_VERSION CV FROM REGISTERED_CLASSES").isEmpty());
    const QStringList writes = db.Writes();
    EXPECT_TRUE(writes.isEmpty()) << writes.join("\n").toStdString();
    EXPECT_TRUE(db.StatementsStartingWith(QString()).filter("rdb$functions where UPPER").isEmpty());  // no full check
}

// Reads the order from the debug log: the countdown lines give how many classes remain, and the
// "Actualizando" lines give which one is being upgraded.
TEST_F(StructureCheck, ClassesAreCheckedNumberingFirstThenFromTheLast) {
    Start();
    const QStringList lines = db.DebugLogLines();
    QStringList order, countdown;
    for (const QString& l : lines) {
        // The prefix is 28 characters long, blank at the end included, so mid(28) leaves just the
        // number.
        if (l.startsWith("Restan chequear estructura: ")) countdown << l.mid(28);
        // Compares the whole line, so longer messages that merely begin with a class name are not
        // counted.
        for (const char* c : {"TNumeracionSistema", "TClaseA", "TClaseB"})
            if (l == QString("Actualizando ") + c) order << c;
    }
    const int n = ClassNamesToCheck().size();
    // Three classes are registered here and others may be present, so the countdown is checked
    // against the actual number n: it runs from n - 1 to 0 in n lines.
    ASSERT_GE(n, 3);
    EXPECT_EQ(countdown.first(), QString::number(n - 1));
    EXPECT_EQ(countdown.last(), "0");
    EXPECT_EQ(countdown.size(), n);
    // Going backwards through the registration would give TClaseB, TNumeracionSistema, TClaseA;
    // the numbering class is then moved to the front.
    EXPECT_EQ(order, QStringList({"TNumeracionSistema", "TClaseB", "TClaseA"}));
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("Chequeo (tmodulochequeo)"));
    EXPECT_TRUE(all.contains("Inicializando módulo Chequeo (tmodulochequeo)"));
    EXPECT_LT(all.indexOf("Autoiniciando clases"), all.indexOf("Fin de autoinicio de clases"));
    EXPECT_EQ(g_events.mid(0, 2), QStringList({"before check", "initialize"}));
}

TEST_F(StructureCheck, CheckClassesForcesAFullCheck) {
    Start();
    db.WriteSettings({"DEBUGGING=T", "CHECKCLASSES=T"});
    Start();
    EXPECT_TRUE(SystemObjectFactory().FullCheck);
    const QString log = db.DebugLogLines().join('\n');
    EXPECT_TRUE(log.contains("Actualizando TClaseA"));  // upgraded although its version is current
    // Only a capital T turns the option on. Start() has just lowered FullCheck, so this shows that
    // the lower-case letter does not raise it again.
    db.WriteSettings({"DEBUGGING=T", "CHECKCLASSES=t"});
    Start();
    EXPECT_FALSE(SystemObjectFactory().FullCheck);
}

TEST_F(StructureCheck, AFailingClassKeepsItsVersionAndTheStartGoesOn) {
    // A first normal start creates the tables and records the versions that the following steps
    // alter.
    Start();
    TClaseA::version = 2;
    TClaseB::failUpgrade = true;
    // a new version of B fails inside its own upgrade
    db.Exec("UPDATE REGISTERED_CLASSES SET CURRENT_VERSION=0 WHERE CLASSNAME='TCLASEB'");
    Start();
    // B is checked before A, so A reaching version 2 proves that the start went on after B failed.
    EXPECT_EQ(db.Scalar("select current_version from registered_classes where classname='TCLASEA'"), "2");
    // The version stays at 0, so B is still due for its upgrade at the next start.
    EXPECT_EQ(db.Scalar("select current_version from registered_classes where classname='TCLASEB'"), "0");
    EXPECT_FALSE(db.AllLogText().contains("Error al actualizar"));  // the class's own failure

    // a failure outside the class's own work is logged and the next class is checked
    TClaseB::failDeclaration = true;
    TClaseA::version = 3;
    Start();
    EXPECT_TRUE(db.DebugLogLines().join('\n').contains("Error al actualizar tclaseb. declaración rota"));
    // Again A comes after the failing class, and its version 3 shows that the loop survived the
    // exception.
    EXPECT_EQ(db.Scalar("select current_version from registered_classes where classname='TCLASEA'"), "3");
}

TEST_F(StructureCheck, DailyHooksRunOnTheFirstStartOfADay) {
    // Fixes the day, so that the result does not depend on when the test runs or on midnight
    // passing between the two starts.
    TClock::SetFixed(EncodeDate(2024, 6, 3) + EncodeTime(8, 0, 0));
    Start();
    EXPECT_TRUE(g_events.contains("daily A"));
    // On the first start of a day the daily hook of a class runs before its start hook.
    EXPECT_LT(g_events.indexOf("daily A"), g_events.indexOf("start A"));
    // A session begun earlier on the same day, written as month/day/year. It is what tells the
    // second start that the day has already had one.
    db.Exec("INSERT INTO SESIONES_DE_USUARIOS (UUID, COMIENZO) VALUES ('S1', '06/03/2024 07:00:00')");
    g_events.clear();
    Start();
    EXPECT_FALSE(g_events.contains("daily A"));
    EXPECT_TRUE(g_events.contains("start A"));
    EXPECT_TRUE(g_events.contains("start B"));
    // The fixed time is global, so later tests would run on that day if it were not released.
    TClock::Reset();
}

// Runs the real program start without the fixture, since it needs a database that is missing. The
// settings file goes beside the supposed executable, in a temporary directory that is deleted at
// the end.
TEST(ProgramStart, AnUnreachableDatabaseShowsTheFourLineBox) {
    TRecordingShell shell;
    QTemporaryDir dir;
    TAppEnvironment::Instance().SetExecutablePath(dir.filePath("tarvelo"));
    QFile ini(dir.filePath("tarvelo.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The folders in this path are never created, so there is no database file to open.
    ini.write(("DB=" + dir.filePath("no/existe/BASE.FDB") + "\n").toUtf8());
    ini.close();
    std::unique_ptr<TSystemDataManager> manager;
    EXPECT_EQ(StartProgram(manager), 1);
    EXPECT_EQ(manager, nullptr);
    ASSERT_EQ(shell.Errors().size(), 1);
    // the four lines, then why: the file is not there
    EXPECT_EQ(shell.Errors()[0], kStartupErrorText + QChar('\r') + kFbBaseNoExiste);
    EXPECT_EQ(SystemObjectFactory().Version, 8);
}

TEST(ProgramStart, AFailedStructureCheckEndsTheStartWithItsBoxAndCodeOne) {
    TRecordingShell shell;
    QTemporaryDir dir;
    TAppEnvironment::Instance().SetExecutablePath(dir.filePath("tarvelo"));
    // a database whose class-version table cannot be read: the check cannot go on
    TFbConnectionParams params;
    params.database = dir.filePath("rota.fdb");
    params.user = QStringLiteral("SYSDBA");
    {
        // The block ends the connection before StartProgram opens the same file, and the commit
        // comes before the detach so that the table is really there.
        auto attachment = TFbAttachment::CreateDatabase(params, false);
        TFbTransaction tx(*attachment);
        tx.Start();
        TFbStatement create(*attachment);
        // The table exists under the expected name but lacks CLASSNAME and CURRENT_VERSION, so
        // reading the recorded versions fails rather than finding no rows.
        create.Prepare(tx, QStringLiteral("CREATE TABLE REGISTERED_CLASSES (OTRA INTEGER)"));
        create.Execute(tx, {}, nullptr);
        tx.Commit();
        attachment->Detach();
    }
    QFile ini(dir.filePath("tarvelo.INI"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("DB=" + params.database + "\n").toUtf8());
    ini.close();
    std::unique_ptr<TSystemDataManager> manager;
    EXPECT_EQ(StartProgram(manager), 1);
    // The connection itself succeeds here, so the start has to release a manager on its way out,
    // not merely leave one uncreated.
    EXPECT_EQ(manager, nullptr) << "the data manager is freed";
    ASSERT_FALSE(shell.Errors().isEmpty());
    // Takes the last box, since others may have been shown before it; its lines are separated by
    // carriage returns.
    const QStringList lines = shell.Errors().last().split('\r');
    // Has to stop the test when it fails, because the lines are read by index below.
    ASSERT_GE(lines.size(), 3) << shell.Errors().last().toStdString();
    EXPECT_EQ(lines[0], "Se ha producido un error grave y el sistema no se puede iniciar.");
    EXPECT_EQ(lines[1], "No se pudo verificar la estructura de la base de datos del sistema.");
    EXPECT_TRUE(lines[2].startsWith("Error: ")) << lines[2].toStdString();
}

}  // namespace
