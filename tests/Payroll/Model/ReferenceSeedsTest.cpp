// ctest-labels: data server
// The rows the program seeds into the reference tables and the permission tasks it
// registers: on a fresh database through the structure check, by the stored version
// handed to the upgrade hooks, on later starts, and when a row of a seed fails.
#include <gtest/gtest.h>

#include <set>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/TableGeneration.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/Banco.h"
#include "Payroll/Model/BancoSucursal.h"
#include "Payroll/Model/Ganancias.h"
#include "Payroll/Model/ReferenceTablesSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The banks of the national banking system as the program must seed them.
const std::vector<std::pair<int, const char*>> kBanks = {
    {5, "ABN AMRO BANK N.V."},
    {7, "BANCO DE GALICIA Y BS AS SA"},
    {11, "BANCO DE LA NACION ARGENTINA"},
    {14, "BANCO DE LA PROV DE BS AS"},
    {15, "STANDARD BANK"},
    {16, "CITIBANK NA"},
    {17, "BBVA BANCO FRANCES SA"},
    {18, "THE BANK OF TOKYO-MITSUBISHI"},
    {20, "BANCO DE LA PROV DE CORDOBA"},
    {27, "BANCO SUPERVIELLE SA"},
    {29, "BANCO DE LA CIUDAD DE BS AS"},
    {34, "BANCO PATAGONIA SA"},
    {44, "BANCO HIPOTECARIO SA"},
    {45, "BANCO DE SAN JUAN SA"},
    {46, "BANCO DO BRASIL SA"},
    {60, "BANCO DEL TUCUMAN SA"},
    {65, "BANCO MUNICIPAL DE ROSARIO"},
    {72, "SANTANDER RIO"},
    {79, "BANCO REGIONAL DE CUYO SA"},
    {83, "BANCO DEL CHUBUT SA"},
    {86, "BANCO DE SANTA CRUZ SA"},
    {93, "BANCO DE LA PAMPA SOC. ECON."},
    {94, "BANCO DE CORRIENTES SA"},
    {97, "BANCO PCIA DEL NEUQUEN SA"},
    {147, "BANCO B.I. CREDITANSTALT SA"},
    {150, "HSBC BANK ARGENTINA SA"},
    {165, "JPMORGAN CHASE BANK"},
    {191, "CREDICOOP"},
    {198, "BANCO DE VALORES SA"},
    {247, "BANCO ROELA SA"},
    {254, "BANCO MARIVA SA"},
    {259, "BANCO ITAU BUEN AYRE SA"},
    {262, "BANK OF AMERICA NAT. ASSOC"},
    {265, "BANCA NAZIONALE DEL LAVORO SA"},
    {266, "BNP PARIBAS"},
    {268, "BANCO PCIA TIERRA DEL FUEGO"},
    {269, "BANCO DE LA REP. DEL URUGUAY"},
    {277, "BANCO SAENZ SA"},
    {281, "BANCO MERIDIAN SA"},
    {285, "BANCO MACRO BANSUD SA"},
    {293, "BANCO MERCURIO SA"},
    {294, "ING BANK NV"},
    {295, "AMERICAN EXPRESS BANK LTD. SA"},
    {297, "BANCO SUPERVIELLE"},
    {299, "BANCO COMAFI SOCIEDAD ANONIMA"},
    {300, "BANCO DE INVERSION Y COM EXT"},
    {301, "BANCO PIANO SA"},
    {303, "BANCO FINANSUR SA"},
    {305, "BANCO JULIO SA"},
    {306, "BANCO PRIVADO DE INVERSION SA"},
    {309, "NUEVO BANCO DE LA RIOJA"},
    {310, "BANCO DEL SOL SA"},
    {311, "NUEVO BANCO DEL CHACO SA"},
    {312, "MBA BANCO DE INVERSIONES SA"},
    {315, "BANCO DE FORMOSA SA"},
    {319, "BANCO CMF SA"},
    {321, "BANCO DE SANTIAGO DEL ESTERO"},
    {322, "NUEVO BANCO INDUSTRIAL DE AZUL"},
    {325, "DEUSCHE BANK SA"},
    {330, "NUEVO BANCO DE SANTA FE"},
    {331, "BANCO CETELEM ARGENTINA SA"},
    {332, "BANCO DE SERV FINANCIEROS SA"},
    {335, "BANCO COFIDIS SA"},
    {336, "BANCO BRADESCO ARGENTINA SA"},
    {338, "BANCO DE SERV Y TRANSACC SA"},
    {339, "RCI BANQUE"},
    {340, "BACS BANCO DE CREDITO Y SECUR"},
    {341, "BMV BANCO MASVENTAS"},
    {386, "NUEVO BANCO DE ENTRE RIOS"},
    {387, "NUEVO BANCO SUQUIA SA"},
    {388, "NUEVO BANCO BISEL SA"},
    {389, "BANCO COLUMBIA SA"},
};

// GoogleTest builds this fixture anew for each test, so every test has its own TTestDatabase and
// must run the structure check or create the tables itself before it looks at rows.
class ReferenceSeeds : public ::testing::Test {
protected:
    // The settings are written here because RunStructureCheck resets the application environment
    // and then checks the structure; a test that needs other settings writes them again before its
    // next check. CHECKCLASSES=F gives the ordinary start, not the full one.
    ReferenceSeeds() { db.WriteSettings({"DEBUGGING=T", "CHECKCLASSES=F"}); }

    // The stored bytes of a text column, as the database holds them (ISO 8859-1).
    QByteArray StoredBytes(const QString& table, const QString& uuid, const QString& column) {
        // Both queries below must address the same row, so they share this tail. The values are
        // pasted into the SQL unescaped, which suits the fixed names and keys the tests pass.
        const QString from = QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE UUID='") + uuid + QChar('\'');
        // The length is counted in bytes, not characters, because the loop below walks bytes.
        const int length = db.Scalar(QStringLiteral("SELECT OCTET_LENGTH(") + column + QChar(')') + from).toInt();
        QByteArray bytes;
        // Fetches one byte per query. SUBSTRING counts from 1, hence the loop bounds, and the cast
        // to OCTETS makes it cut bytes and keeps the text from being converted to another
        // character set on the way. The cast holds 200 bytes, so a longer column value would not
        // fit.
        for (int k = 1; k <= length; ++k)
            bytes += char(db.Scalar(QStringLiteral("SELECT ASCII_VAL(SUBSTRING(CAST(") + column +
                                    QStringLiteral(" AS VARCHAR(200) CHARACTER SET OCTETS) FROM ") +
                                    QString::number(k) + QStringLiteral(" FOR 1))") + from)
                              .toInt());
        return bytes;
    }
    // The version comes back as text, so callers compare it with "2" and not with 2. Class names
    // are looked up in capitals, as in "TBANCO", and the comparison in SQL is case-sensitive.
    QString Version(const char* className) {
        return db.Scalar(QStringLiteral("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME='") +
                         QString::fromLatin1(className) + QChar('\''));
    }

    // Members are built in this order and destroyed in reverse, so the shell exists before the
    // database and outlives it.
    TRecordingShell shell;
    TTestDatabase db;
};

// Covers the whole path of a first start: the structure check creates the tables, runs the seeds
// and records the versions, and the test then reads the results with plain SQL instead of through
// the model.
TEST_F(ReferenceSeeds, AFreshDatabaseHoldsTheBanksActivitiesConditionsAndTasks) {
    RunStructureCheck();

    // the 72 banks, each keyed by its number, active, without branches
    const QStringList stored = db.Column(
        "SELECT TRIM(UUID) || '|' || NUMERO || '|' || DESCRIPCION || '|' || ESTADO FROM BANCOS ORDER BY NUMERO");
    // Builds the same text the query returns for each bank. The pair {5, "ABN AMRO BANK N.V."}
    // becomes "BANK_5|5|ABN AMRO BANK N.V.|A". The lists are compared position by position, so
    // kBanks has to stay in ascending order of number to match ORDER BY NUMERO.
    QStringList expected;
    for (const auto& [numero, nombre] : kBanks)
        expected << QStringLiteral("BANK_%1|%1|%2|A").arg(numero).arg(QString::fromLatin1(nombre));
    EXPECT_EQ(stored, expected);
    // The comparison above would still pass if a bank were dropped from both the seed and kBanks;
    // the fixed count catches that.
    EXPECT_EQ(stored.size(), 72);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM BANCO_SUCURSAL"), 0);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM BANCO_TIPO_CUENTA"), 0);

    // The code is text: "00" keeps both zeros and sorts before "1".
    EXPECT_EQ(db.Column("SELECT TRIM(UUID) || '|' || CODIGO || '|' || APORTE || '|' || CONTRIBUCION || '|' || ESTADO "
                        "FROM ACTIVIDADES ORDER BY CODIGO"),
              QStringList({"00|00|T|T|A", "1|1|T|T|A", "2|2|T|T|A", "3|3|T|T|A", "4|4|T|T|A", "5|5|T|T|A", "6|6|T|T|A",
                           "7|7|T|T|A", "8|8|T|T|A"}));
    // Sorted as numbers, because as text "10" to "13" would come between "1" and "2". The codes
    // have gaps (no 4, 7 or 8), and 0 and 2 are the two conditions with both flags off.
    EXPECT_EQ(db.Column("SELECT TRIM(UUID) || '|' || CODIGO || '|' || APORTE || '|' || CONTRIBUCION || '|' || ESTADO "
                        "FROM CONDICIONES ORDER BY CAST(CODIGO AS INTEGER)"),
              QStringList({"0|0|F|F|A", "1|1|T|T|A", "2|2|F|F|A", "3|3|T|T|A", "5|5|T|T|A", "6|6|T|T|A", "9|9|T|T|A",
                           "10|10|T|T|A", "11|11|T|T|A", "12|12|T|T|A", "13|13|T|T|A"}));

    // texts byte for byte as ISO 8859-1: double blanks, the degree and the ordinal signs
    struct TText {
        const char* table;
        const char* uuid;
        QByteArray bytes;
    };
    // Some literals are split because a \x escape swallows all hexadecimal digits that follow it.
    // Written in one piece, "Cient\xEDfica" would read the f as part of the escape, and
    // "Ense\xF1anza" the a; where the next letter is not a hexadecimal digit, as in \xF3n, no
    // split is needed.
    const std::vector<TText> texts = {
        {"ACTIVIDADES", "5",
         QByteArray("Investigaci\xF3n  Cient\xED"
                    "fica y Tecnol\xF3gica")},
        {"ACTIVIDADES", "6", QByteArray("Administraci\xF3n  Publica. CON OBRA SOCIAL 23660")},
        {"ACTIVIDADES", "7",
         QByteArray("Ense\xF1"
                    "anza Privada L.13047 no comprendidos en el D 137/05")},
        {"ACTIVIDADES", "8", QByteArray("Servicio Dom\xE9stico")},
        {"CONDICIONES", "0", QByteArray("Jubilado Decreto N\xB0 894/01 y/o Dec 2288/02")},
        {"CONDICIONES", "1", QByteArray("SERVICIOS COMUNES Mayor de 18 a\xF1os")},
        {"CONDICIONES", "9", QByteArray("Jubilado Decreto N\xB0 206/00 y/o Decreto N\xBA 894/01.")},
        {"CONDICIONES", "10", QByteArray("Pensi\xF3n (NO SIPA)")},
        {"CONDICIONES", "12", QByteArray("Art. 8\xBA Ley N\xBA 27426")},
        {"CONDICIONES", "13", QByteArray("Servicios Diferenciados no alcanzados por el Dto. 633/2018")},
    };
    for (const TText& t : texts) {
        SCOPED_TRACE(std::string(t.table) + " " + t.uuid);
        // Compared as spaced hexadecimal so that a failure shows which byte differs, whatever the
        // console makes of accented letters.
        EXPECT_EQ(StoredBytes(t.table, t.uuid, "DESCRIPCION").toHex(' '), t.bytes.toHex(' '));
    }

    // the tasks, their order equal to their identifier
    EXPECT_EQ(db.Column("SELECT TRIM(UUID) || '|' || NOMBRE || '|' || ORDEN || '|' || CAST(IDENTIFICADOR AS INTEGER) "
                        "FROM TAREAS WHERE UUID IN ('BANCOS','ACTIVIDADES','GANANCIAS') ORDER BY ORDEN"),
              QStringList({"BANCOS|Banco|9002|9002", "GANANCIAS|Tablas del Impuesto a las Ganancias|9009|9009",
                           "ACTIVIDADES|Actividad|10001|10001"}));
    // These are the versions recorded once the hooks have run; later starts hand them back to the
    // hooks, which is why the upgrade test below lowers them.
    EXPECT_EQ(Version("TBANCO"), "2");
    EXPECT_EQ(Version("TACTIVIDAD"), "4");
    EXPECT_EQ(Version("TCONDICION"), "4");
}

// Pins the version limits of each hook by calling UpgradeData directly, without the structure
// check and the version it records.
TEST_F(ReferenceSeeds, TheStoredVersionHandedToTheHooksDecidesWhatIsSeededAndRegistered) {
    struct TVersionCase {
        int stored;
        int banks, activities, conditions;
        bool bankTask, activityTask, incomeTaxTask;
    };
    // Each limit has a case on both sides. Rows of all three tables and the bank task are written
    // up to stored version 1 and no longer at 2, the activity task still at 2 but not at 3, the
    // income tax task still at 21 but not at 22. So at 2 an activity upgrade registers its task
    // without seeding rows.
    const std::vector<TVersionCase> cases = {
        {-1, 72, 9, 11, true, true, true}, {0, 72, 9, 11, true, true, true},   {1, 72, 9, 11, true, true, true},
        {2, 0, 0, 0, false, true, true},   {3, 0, 0, 0, false, false, true},   {4, 0, 0, 0, false, false, true},
        {21, 0, 0, 0, false, false, true}, {22, 0, 0, 0, false, false, false},
    };
    for (const TVersionCase& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new database per case keeps rows and tasks of one version from being counted in the
        // next. UpgradeData is given no database, so the counts also rely on new objects working
        // on this one and not on the fixture's db.
        TTestDatabase fresh;
        // the tables as the structure step leaves them, then the data hooks alone
        for (const TSystemObjectClass* cls :
             {&TBanco::StaticClass(), &TBancoSucursal::StaticClass(), &TActividad::StaticClass(),
              &TCondicion::StaticClass(), &TGanancias::StaticClass()}) {
            TSystemObjectPtr object = SystemObjectFactory().CreateObject(*cls);
            TDataScope data(nullptr, 0, &fresh.Manager());
            TTableGenerator(*object, *data).CreateTable();
        }
        // Branches get a table above but no hook call here, as no rows are expected for them.
        for (const TSystemObjectClass* cls : {&TBanco::StaticClass(), &TActividad::StaticClass(),
                                              &TCondicion::StaticClass(), &TGanancias::StaticClass()})
            SystemObjectFactory().CreateObject(*cls)->UpgradeData(c.stored);
        EXPECT_EQ(fresh.Count("SELECT COUNT(*) FROM BANCOS"), c.banks);
        EXPECT_EQ(fresh.Count("SELECT COUNT(*) FROM ACTIVIDADES"), c.activities);
        EXPECT_EQ(fresh.Count("SELECT COUNT(*) FROM CONDICIONES"), c.conditions);
        EXPECT_EQ(fresh.Count("SELECT COUNT(*) FROM TAREAS WHERE UUID='BANCOS'"), c.bankTask ? 1 : 0);
        EXPECT_EQ(fresh.Count("SELECT COUNT(*) FROM TAREAS WHERE UUID='ACTIVIDADES'"), c.activityTask ? 1 : 0);
        EXPECT_EQ(fresh.Count("SELECT COUNT(*) FROM TAREAS WHERE UUID='GANANCIAS'"), c.incomeTaxTask ? 1 : 0);
        // conditions register no task
        EXPECT_EQ(fresh.Count("SELECT COUNT(*) FROM TAREAS WHERE ORDEN>7"),
                  int(c.bankTask) + int(c.activityTask) + int(c.incomeTaxTask));
    }
}

// Seeding again has to overwrite seeded texts and flags by key, yet neither touch rows with other
// keys nor revive deleted ones.
TEST_F(ReferenceSeeds, AnUpgradeFromVersionOneRestoresSeededTextsAndKeepsWhatOperatorsDid) {
    RunStructureCheck();
    // an operator renames a seeded bank and an activity, adds a bank, and deletes a
    // seeded bank that has a branch
    db.Exec("UPDATE BANCOS SET DESCRIPCION='MI BANCO' WHERE UUID='BANK_11'");
    // Both the text and a flag are changed, to show that the whole seeded row comes back and not
    // just its description.
    db.Exec("UPDATE ACTIVIDADES SET DESCRIPCION='Turismo receptivo', APORTE='F' WHERE UUID='4'");
    auto own = SystemObjectFactory().Create<TBanco>();
    own->InitNewObject();
    // 999 is not among the seeded numbers, so this bank cannot be mistaken for one of them.
    own->GetNumero()->SetAsInteger(999);
    own->GetDescripcion()->SetAsString(QStringLiteral("BANCO PROPIO"));
    ASSERT_TRUE(own->SaveObject());
    {
        auto galicia = SystemObjectFactory().Create<TBanco>(nullptr, QStringLiteral("BANK_7"));
        TSystemObject* branch = galicia->GetSucursales()->AddNew();
        branch->BasicProperty("NUMERO")->SetAsInteger(12);
        branch->BasicProperty("DESCRIPCION")->SetAsString(QStringLiteral("Centro"));
        // The branch has to be saved before the bank is deleted, otherwise there would be no
        // stored branch row for the deletion to mark.
        ASSERT_TRUE(galicia->SaveObject());
        ASSERT_TRUE(galicia->DeleteObject());
    }
    // Deleting marks the rows with state D instead of removing them. Asserted first, because the
    // later check that the branch is still deleted means nothing unless it was deleted here.
    ASSERT_EQ(db.Count("SELECT COUNT(*) FROM BANCO_SUCURSAL WHERE BANCO='BANK_7' AND ESTADO='D'"), 1);

    // Lowering the recorded version makes the next check hand 1 to both hooks, the highest stored
    // version at which they still seed. TCONDICION keeps its version.
    db.Exec("UPDATE REGISTERED_CLASSES SET CURRENT_VERSION=1 WHERE CLASSNAME IN ('TBANCO','TACTIVIDAD')");
    RunStructureCheck();

    EXPECT_EQ(db.Scalar("SELECT DESCRIPCION FROM BANCOS WHERE UUID='BANK_11'"), "BANCO DE LA NACION ARGENTINA");
    EXPECT_EQ(db.Scalar("SELECT DESCRIPCION || '|' || APORTE FROM ACTIVIDADES WHERE UUID='4'"), "Turismo|T");
    EXPECT_EQ(
        db.Scalar("SELECT NUMERO || '|' || DESCRIPCION || '|' || ESTADO FROM BANCOS WHERE UUID='" + own->Uuid + "'"),
        "999|BANCO PROPIO|A");
    EXPECT_EQ(db.Scalar("SELECT ESTADO FROM BANCOS WHERE UUID='BANK_7'"), "D");
    EXPECT_EQ(db.Column("SELECT NUMERO || '|' || ESTADO FROM BANCO_SUCURSAL WHERE BANCO='BANK_7'"),
              QStringList({"12|D"}));
    // The 72 seeded banks plus the operator's own; BANK_7 still counts because its row remains
    // with state D.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM BANCOS"), 73);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM ACTIVIDADES"), 9);
    EXPECT_EQ(Version("TBANCO"), "2");
    EXPECT_EQ(Version("TACTIVIDAD"), "4");
}

TEST_F(ReferenceSeeds, ASecondStartWritesNothingAndAFullCheckRegistersTheIncomeTaxTaskInPlace) {
    RunStructureCheck();
    db.WriteSettings({"DEBUGGING=T", "CHECKCLASSES=F"});
    // Drops what the first start recorded, so that the statements below belong to the second start
    // alone.
    db.ForgetStatements();
    RunStructureCheck();
    // Without this, an empty list of writes could simply mean that nothing was recorded.
    ASSERT_FALSE(db.Statements().empty());
    EXPECT_EQ(db.Writes(), QStringList());
    // the same recorder does show a write when there is one
    auto bank = SystemObjectFactory().Create<TBanco>(nullptr, "BANK_5");
    bank->GetDescripcion()->SetAsString("ABN AMRO");
    ASSERT_TRUE(bank->SaveObject());
    const QStringList writes = db.Writes();
    ASSERT_FALSE(writes.isEmpty());
    EXPECT_TRUE(writes.join('\n').contains("UPDATE BANCOS")) << writes.join('\n').toStdString();

    // The changed name makes a rewritten task visible; if the full check skipped the task, the new
    // name would remain.
    db.Exec("UPDATE TAREAS SET NOMBRE='Ganancias (renombrada)' WHERE UUID='GANANCIAS'");
    // RunStructureCheck sets FullCheck to false each time, so the full check has to be asked for
    // through this setting.
    db.WriteSettings({"DEBUGGING=T", "CHECKCLASSES=T"});
    RunStructureCheck();
    // One row with the original name and order shows that the task was updated under its key, not
    // added a second time.
    EXPECT_EQ(db.Column("SELECT NOMBRE || '|' || ORDEN FROM TAREAS WHERE UUID='GANANCIAS'"),
              QStringList({"Tablas del Impuesto a las Ganancias|9009"}));
    // the full check seeds nothing again: the banks are as they were
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM BANCOS"), 72);
}

// Seeding a class must be all or nothing: with no partial rows and no version recorded as done,
// the next start can simply run the whole seed again.
TEST_F(ReferenceSeeds, ABankRefusedMidwaySeedsNoBankAndTheNextStartSeedsThemAll) {
    // the bank table exists with no version yet recorded as done; a trigger refuses one bank
    {
        TSystemObjectPtr bank = SystemObjectFactory().CreateObject(TBanco::StaticClass());
        TDataScope data(nullptr, 0, &db.Manager());
        TTableGenerator(*bank, *data).CreateTable();
    }
    db.Exec("CREATE EXCEPTION E_BANCO_RECHAZADO 'banco rechazado'");
    // The trigger needs the table, which is why it was created by hand above. 300 lies well inside
    // the list, with 45 lower-numbered banks before it, so a count of 0 shows that accepted
    // inserts are undone as well.
    db.Exec(
        "CREATE TRIGGER T_RECHAZA_BANCO FOR BANCOS BEFORE INSERT AS BEGIN "
        "IF (NEW.NUMERO = 300) THEN EXCEPTION E_BANCO_RECHAZADO; END");
    RunStructureCheck();
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM BANCOS"), 0) << "all the banks or none";
    // Had version 2 been recorded despite the failure, the next start would skip the seed and the
    // table would stay empty.
    EXPECT_NE(Version("TBANCO"), "2");
    EXPECT_EQ(Version("TACTIVIDAD"), "4") << "the other classes go on";
    // The log must hold both the database's own reason and the name of the class whose upgrade
    // failed.
    EXPECT_TRUE(db.AllLogText().contains("banco rechazado"));
    EXPECT_TRUE(db.AllLogText().contains("No se completó la actualización de TBanco"));

    db.Exec("DROP TRIGGER T_RECHAZA_BANCO");
    // With the cause gone, an ordinary start is enough to recover; nothing resets the version or
    // clears the table in between.
    RunStructureCheck();
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM BANCOS"), 72);
    EXPECT_EQ(Version("TBANCO"), "2");
}

}  // namespace
