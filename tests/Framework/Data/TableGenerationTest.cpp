// ctest-labels: data server
// Tables generated from class declarations: columns and domains, names cut to the
// identifier limit, link tables and indexes, the change trigger and the upgrade of
// an existing table from one class version to the next.
#include <QRegularExpression>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/PropertyPersistence.h"
#include "Framework/Data/TableGeneration.h"
#include "TestClasses.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {

// Each call records the version it was handed, so tests can tell which upgrades ran and from
// where. It then reads the class's own row in REGISTERED_CLASSES, which shows what the table of
// versions holds while an upgrade is still under way.
void TEvolutiva::UpgradeStructure(int stored) {
    structureHooks.push_back(stored);
    {
        // The braces end this reading scope before the failing statement below opens one of its
        // own.
        TDataScope d(nullptr);
        d->OpenDts(0, QStringLiteral("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME = 'TEVOLUTIVA'"));
        rowsSeenInHook << d->FieldAsString(0, 0);
    }
    // With the switch on, the statement names a table that does not exist, so it fails in the
    // middle of an upgrade. The hook itself does not catch or report anything.
    if (failInHook) {
        TDataScope d(nullptr);
        d->ExecDts(0, QStringLiteral("UPDATE TABLA_QUE_NO_EXISTE SET X = 1"));
    }
}

namespace {

class TableGenerationTest : public TDatabaseTest {
protected:
    // The factory switch and the static members of TEvolutiva outlive a test. Without this reset a
    // test would start with the class version, the recorded hook calls or the full check of the
    // one before it.
    void SetUp() override {
        SystemObjectFactory().FullCheck = false;
        TEvolutiva::gVersion = 1;
        TEvolutiva::structureHooks.clear();
        TEvolutiva::dataHooks.clear();
        TEvolutiva::failInHook = false;
        TEvolutiva::rowsSeenInHook.clear();
    }
    // Gives "NAME DOMAIN" for each column in table order, so a comparison covers position as well
    // as type. The catalog pads its names with blanks, hence the TRIM on both.
    QStringList Columns(const QString& table) {
        return db.Column(
            QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) || ' ' || TRIM(RDB$FIELD_SOURCE) FROM "
                           "RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = '%1' ORDER BY RDB$FIELD_POSITION")
                .arg(table));
    }
    QString Domain(const QString& table, const QString& column) {
        return db.Scalar(QStringLiteral("SELECT TRIM(RDB$FIELD_SOURCE) FROM RDB$RELATION_FIELDS WHERE "
                                        "RDB$RELATION_NAME = '%1' AND RDB$FIELD_NAME = '%2'")
                             .arg(table, column));
    }
    // A result of -1 has two meanings: the class has no row, or its row holds -1, as it does for a
    // new class while its structure hook runs.
    int StoredVersion(const QString& className) {
        const QStringList v = db.Column(
            QStringLiteral("SELECT CURRENT_VERSION FROM REGISTERED_CLASSES WHERE CLASSNAME = '%1'").arg(className));
        return v.isEmpty() ? -1 : v.first().toInt();
    }
    // Index name and signature ("A" or "D" and the columns), as the catalog has them.
    QStringList Indexes(const QString& table) {
        // The join returns one row per indexed column. Ordering by index name and then by column
        // position is what lets the loop below join the columns in a single pass.
        const QStringList rows = db.Column(
            QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME) || ' ' || IIF(I.RDB$INDEX_TYPE = 1, 'D', 'A') || ' ' || "
                           "TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = "
                           "I.RDB$INDEX_NAME WHERE I.RDB$RELATION_NAME = '%1' ORDER BY I.RDB$INDEX_NAME, "
                           "S.RDB$FIELD_POSITION")
                .arg(table));
        // Rows of the same index follow each other, so a change of name starts a new entry and a
        // repeated name adds its column to the last one. The two key rows of the link table, for
        // example, become "PK_CON_LISTAS_ETIQUETAS AUUID_CON_LISTAS,UUID_ETIQUETA".
        QStringList indexes;
        QString last;
        for (const QString& row : rows) {
            // Splitting at blanks gives name, direction and column; this holds as long as no name
            // contains a blank.
            const QStringList parts = row.split(QChar(' '));
            if (parts[0] != last)
                indexes << parts[0] + QChar(' ') + parts[1] + parts[2];
            else
                indexes.last() += QChar(',') + parts[2];
            last = parts[0];
        }
        return indexes;
    }
    // Runs one class through its check and then empties the queue of delayed statements, so that
    // indexes still waiting there exist when a test looks at the catalog. The result tells whether
    // the class was checked at all, not whether each statement succeeded.
    bool Upgrade(const TSystemObjectClass& cls, int stored) {
        const bool checked = UpdateClassStructure(cls, stored);
        db.Manager().RunDelayedQueries();
        return checked;
    }
};

TEST(TextDomainTest, DeclaredSizesMapToTheirDomains) {
    // Some sizes have a domain of their own, such as 10 or 22. Others take a wider one: 30 goes to
    // DM_VARCHAR_0150, and 151 is the first size past that limit, so it goes to DM_VARCHAR_2000.
    // The column name matters for EMAIL at 100, but not at 50.
    const struct {
        const char* name;
        int size;
        const char* domain;
    } cases[] = {
        {"X", 1, "DM_CHAR"},
        {"X", 10, "DM_CODE"},
        {"X", 13, "DM_CUIT"},
        {"X", 16, "DM_CODIGO_POSTAL"},
        {"X", 20, "DM_TELEFONO"},
        {"X", 22, "DM_UUID"},
        {"X", 50, "DM_DESCRIPTION"},
        {"X", 100, "DM_VARCHAR_0100"},
        {"EMAIL", 100, "DM_EMAILS"},
        {"EMAIL", 50, "DM_DESCRIPTION"},
        {"X", 150, "DM_VARCHAR_0150"},
        {"X", 30, "DM_VARCHAR_0150"},
        {"X", 151, "DM_VARCHAR_2000"},
        {"X", 200, "DM_VARCHAR_2000"},
        {"X", 2000, "DM_VARCHAR_2000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextDomain(QString::fromLatin1(c.name), c.size), QString::fromLatin1(c.domain))
            << c.name << " " << c.size;
}

TEST_F(TableGenerationTest, ANewClassGetsItsTableWithKeyDeclaredColumnsAndChangeColumns) {
    EXPECT_TRUE(Upgrade(TPrueba::StaticClass(), -1));
    // The key comes first, then the properties in the order they were declared, then the three
    // change columns. ETIQUETA is calculated and has no column. FECHA and MOMENTO share
    // DM_DATETIME although one is a date and the other a date with time.
    EXPECT_EQ(Columns(QStringLiteral("PRUEBAS")), (QStringList{"UUID DM_UUID",
                                                               "CODIGO DM_CODE",
                                                               "NOMBRE DM_DESCRIPTION",
                                                               "EMAIL DM_EMAILS",
                                                               "DESCRIPCION DM_VARCHAR_2000",
                                                               "CANTIDAD DM_INTEGER",
                                                               "IMPORTE DM_MONEY",
                                                               "ACTIVO DM_LOGIC",
                                                               "FECHA DM_DATETIME",
                                                               "MOMENTO DM_DATETIME",
                                                               "NOTAS DM_MEMO",
                                                               "TIPO DM_CHAR",
                                                               "HORA DM_TIME",
                                                               "FOTO DM_IMAGE",
                                                               "ARCHIVO DM_BINARY",
                                                               "NUMERO DM_RECEIPT_NUMBER",
                                                               "AVANCE DM_INTEGER",
                                                               "SALDO DM_MONEY",
                                                               "ESTADO DM_CHAR",
                                                               "ENVIADO DM_LOGIC",
                                                               "ULTIMO_CAMBIO_SESION DM_UUID",
                                                               "ULTIMO_CAMBIO_FECHA DM_DATETIME"}));
    // RDB$NULL_FLAG holds 1 for a column declared NOT NULL, which a primary key column has to be.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT RDB$NULL_FLAG FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = "
                                      "'PRUEBAS' AND RDB$FIELD_NAME = 'UUID'")),
              1);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS WHERE "
                                       "RDB$RELATION_NAME = 'PRUEBAS' AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'")),
              QStringLiteral("PK_PRUEBAS"));
    // An inactive value of 0 means the trigger is switched on, so this checks more than its
    // existence.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'PRUEBAS_BIU0' AND "
                                      "RDB$RELATION_NAME = 'PRUEBAS' AND RDB$TRIGGER_INACTIVE = 0")),
              1);
    // the row was made (version 0) before the table, and ends with the declared version
    EXPECT_EQ(StoredVersion(QStringLiteral("TPRUEBA")), 1);
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join(QChar('\n')).toStdString();
    // A failed statement does not have to stop an upgrade or change its result, so the log is
    // searched as well.
    EXPECT_FALSE(db.AllLogText().contains(QStringLiteral("Error"))) << db.AllLogText().toStdString();
}

TEST_F(TableGenerationTest, GeneratedNamesKeepTheirCutOfTheTableName) {
    // The table name has 28 characters, so with "PK_" in front it comes to exactly 31 and nothing
    // is cut.
    EXPECT_EQ(TTableGenerator::PrimaryKeyName(QStringLiteral("TABLA_DE_NOMBRE_MUY_LARGO_28")),
              QStringLiteral("PK_TABLA_DE_NOMBRE_MUY_LARGO_28"));
    // "_BIU0" takes five of the 31 characters and leaves 26 for the table name. That drops the
    // final "28" but keeps the underscore before it, hence the double underscore in the result.
    EXPECT_EQ(TTableGenerator::TriggerName(QStringLiteral("TABLA_DE_NOMBRE_MUY_LARGO_28")),
              QStringLiteral("TABLA_DE_NOMBRE_MUY_LARGO__BIU0"));
    // The same two names are now looked up in the catalog, which shows that the database accepted
    // them and that the generator uses what the two functions return.
    EXPECT_TRUE(Upgrade(TNombreLargo::StaticClass(), -1));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS WHERE "
                                       "RDB$RELATION_NAME = 'TABLA_DE_NOMBRE_MUY_LARGO_28' AND RDB$CONSTRAINT_TYPE = "
                                       "'PRIMARY KEY'")),
              QStringLiteral("PK_TABLA_DE_NOMBRE_MUY_LARGO_28"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = "
                                       "'TABLA_DE_NOMBRE_MUY_LARGO_28'")),
              QStringLiteral("TABLA_DE_NOMBRE_MUY_LARGO__BIU0"));
    EXPECT_EQ(StoredVersion(QStringLiteral("TNOMBRELARGO")), 1);
}

// The steps build on each other: each statement starts from the flag and stamp the earlier ones
// left in rows A and B, so they cannot be reordered or removed singly.
TEST_F(TableGenerationTest, TheTriggerResetsTheChangeFlagAndStampsOnceTheSessionIsSet) {
    ASSERT_TRUE(Upgrade(TPrueba::StaticClass(), -1));
    TDataScope d(nullptr, 0, &db.Manager());
    // Reads the row again on each call, because the trigger may change values the statement did
    // not mention. The result is flag, session and date joined by bars. The time of a change is
    // not predictable, so the date is reduced to present or absent.
    auto row = [&](const char* uuid) {
        d->OpenDts(0, QStringLiteral("SELECT ENVIADO, ULTIMO_CAMBIO_SESION, ULTIMO_CAMBIO_FECHA FROM PRUEBAS WHERE "
                                     "UUID = '%1'")
                          .arg(QLatin1String(uuid)));
        return d->FieldAsString(0, 0) + QChar('|') + d->FieldAsString(0, 1) + QChar('|') +
               (d->FieldIsNull(0, 2) ? QStringLiteral("sin fecha") : QStringLiteral("con fecha"));
    };
    // no session yet: the flag is reset, nothing is stamped
    d->ExecDts(0, QStringLiteral("INSERT INTO PRUEBAS (UUID, NOMBRE) VALUES ('A', 'uno')"));
    EXPECT_EQ(row("A"), QStringLiteral("F||sin fecha"));
    // The session set here stays in force for the following statements until the central one
    // replaces it. The second argument is 'F' for an ordinary workstation and 'T' for a central
    // one.
    d->ExecDts(0, QStringLiteral("EXECUTE PROCEDURE SET_USER_SESSION('SESION_DE_PRUEBA_0001', 'F')"));
    d->ExecDts(0, QStringLiteral("INSERT INTO PRUEBAS (UUID, NOMBRE, ENVIADO) VALUES ('B', 'dos', 'T')"));
    EXPECT_EQ(row("B"), QStringLiteral("T||sin fecha")) << "a new value of the flag is kept";
    // The statement does not touch the flag, so this counts as an ordinary change: the row gets
    // the session and the date it lacked when it was inserted without a session.
    d->ExecDts(0, QStringLiteral("UPDATE PRUEBAS SET NOMBRE = 'otro' WHERE UUID = 'A'"));
    EXPECT_EQ(row("A"), QStringLiteral("F|SESION_DE_PRUEBA_0001|con fecha"));
    // B still holds T from its insert. Old and new flag are equal, so the trigger sets it back to
    // F and stamps the row.
    d->ExecDts(0, QStringLiteral("UPDATE PRUEBAS SET NOMBRE = 'otro' WHERE UUID = 'B'"));
    EXPECT_EQ(row("B"), QStringLiteral("F|SESION_DE_PRUEBA_0001|con fecha")) << "an unchanged flag is reset";
    // Clearing the session in the same statement makes a stamp visible: had the trigger written
    // one, the column would hold the session again. The date is left over from the earlier update
    // of A.
    d->ExecDts(0, QStringLiteral("UPDATE PRUEBAS SET ENVIADO = 'T', ULTIMO_CAMBIO_SESION = NULL WHERE UUID = 'A'"));
    EXPECT_EQ(row("A"), QStringLiteral("T||con fecha")) << "a change of the flag itself is not stamped";
    // a central workstation resets and stamps every change
    d->ExecDts(0, QStringLiteral("EXECUTE PROCEDURE SET_USER_SESSION('SESION_CENTRAL_000002', 'T')"));
    // A's session column was empty after the previous step, so the central session found in it
    // must come from this update.
    d->ExecDts(0, QStringLiteral("UPDATE PRUEBAS SET ENVIADO = 'T' WHERE UUID = 'A'"));
    EXPECT_EQ(row("A"), QStringLiteral("F|SESION_CENTRAL_000002|con fecha"));
}

// A stand-in for the object-graph kinds: a list with a link table and a list whose
// items point back to their owner.
class TListaDePrueba : public TSystemProperty {
public:
    using TSystemProperty::TSystemProperty;
    // The copy receives its owner and nothing else; the five names below start empty in it.
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override {
        return std::make_unique<TListaDePrueba>(owner);
    }
    // Lists have no column in the owner's table, which is why ETIQUETAS and RENGLONES do not show
    // up among the columns of CON_LISTAS.
    bool IsStored() const override { return false; }
    QString linkTable, ownerColumn, itemColumn;  // linked list
    QString itemTable, backLink;                 // embedded list
};

// Serves both list kinds. It supplies no column domain and leaves loading and saving empty, so
// that structure is the one thing it takes part in.
class TListPersistenceForTest : public TPropertyPersistence {
public:
    QString ColumnDomain(const TSystemProperty&) const override { return QString(); }
    // Creating a table and upgrading one lead to the same request. Finding out what already exists
    // is left to the generator, and the list test relies on that when it upgrades with everything
    // in place.
    void CreateExtras(TTableGenerator& g, TSystemProperty& p, int index) override { Generate(g, p, index); }
    void UpgradeMissingColumn(TTableGenerator& g, TSystemProperty& p, int index) override { Generate(g, p, index); }
    void Load(TSystemProperty&, TSystemDataSet&, int) override {}
    void Insert(TSystemProperty&, TRowWrite&) override {}
    void Update(TSystemProperty&, TRowWrite&) override {}

private:
    static void Generate(TTableGenerator& g, TSystemProperty& p, int index) {
        // The cast is unchecked. While this persistence is registered for a kind, properties of
        // that kind have to be TListaDePrueba objects.
        auto& l = static_cast<TListaDePrueba&>(p);
        // The index goes on to the generator and ends up in the index names: counting NOMBRE as 0,
        // ETIQUETAS is 1 and RENGLONES is 2, which matches CON_LISTAS_L1 and CON_LISTAS_E2.
        if (p.Kind == pkLinkedList)
            g.CreateLinkTable(l.linkTable, l.ownerColumn, l.itemColumn, index);
        else
            g.QueueEmbeddedListIndex(l.itemTable, l.backLink, index);
    }
};

class TConListas : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TConListas, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Con listas");
        TableName = QStringLiteral("CON_LISTAS");
        ClassVersion = 1;
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        auto* linked = Declare<TListaDePrueba>(QStringLiteral("ETIQUETAS"), pkLinkedList);
        linked->linkTable = QStringLiteral("CON_LISTAS_ETIQUETAS");
        linked->ownerColumn = QStringLiteral("UUID_CON_LISTAS");
        linked->itemColumn = QStringLiteral("UUID_ETIQUETA");
        auto* embedded = Declare<TListaDePrueba>(QStringLiteral("RENGLONES"), pkEmbededList);
        embedded->itemTable = QStringLiteral("RENGLONES");
        embedded->backLink = QStringLiteral("UUID_DUENO");
        // Declared after both lists, so the test also shows that they leave no gap: ESTADO
        // directly follows NOMBRE in the table.
        AddStringCodeProperty(QStringLiteral("ESTADO"), QStringLiteral("AD"),
                              {QStringLiteral("Activo"), QStringLiteral("Borrado")}, TValue("A"));
    }
};

TEST_F(TableGenerationTest, ListsGetTheirLinkTableAndTheirIndexes) {
    // Registering returns what was there before. It is kept, because the registration lasts beyond
    // this test and has to be put back at the end.
    auto previousLinked = RegisterPropertyPersistence(pkLinkedList, std::make_shared<TListPersistenceForTest>());
    auto previousEmbedded = RegisterPropertyPersistence(pkEmbededList, std::make_shared<TListPersistenceForTest>());
    // The embedded list's index lies on the items' table, not on the owner's, so that table must
    // exist before the upgrade. It is given no primary key, so the list's index is the one index
    // expected on it.
    db.Exec(QStringLiteral("CREATE TABLE RENGLONES (UUID DM_UUID NOT NULL, UUID_DUENO DM_UUID)"));

    EXPECT_TRUE(Upgrade(TConListas::StaticClass(), -1));
    EXPECT_EQ(Columns(QStringLiteral("CON_LISTAS")),
              (QStringList{"UUID DM_UUID", "NOMBRE DM_DESCRIPTION", "ESTADO DM_CHAR", "ENVIADO DM_LOGIC",
                           "ULTIMO_CAMBIO_SESION DM_UUID", "ULTIMO_CAMBIO_FECHA DM_DATETIME"}));
    // The link table gets the same change columns as an ordinary table, plus a state column. Its
    // ESTADO uses DM_STATUS, while the property of that name in the owner is DM_CHAR.
    EXPECT_EQ(Columns(QStringLiteral("CON_LISTAS_ETIQUETAS")),
              (QStringList{"UUID_CON_LISTAS DM_UUID", "UUID_ETIQUETA DM_UUID", "ENVIADO DM_LOGIC", "ESTADO DM_STATUS",
                           "ULTIMO_CAMBIO_SESION DM_UUID", "ULTIMO_CAMBIO_FECHA DM_DATETIME"}));
    // The key covers owner and item together, so a pair can be linked just once. The separate
    // index covers the owner column alone.
    EXPECT_EQ(
        Indexes(QStringLiteral("CON_LISTAS_ETIQUETAS")),
        (QStringList{"CON_LISTAS_L1 AUUID_CON_LISTAS", "PK_CON_LISTAS_ETIQUETAS AUUID_CON_LISTAS,UUID_ETIQUETA"}));
    EXPECT_EQ(Indexes(QStringLiteral("RENGLONES")), QStringList{QStringLiteral("CON_LISTAS_E2 AUUID_DUENO")});
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = "
                                      "'CON_LISTAS_ETIQUETAS_BIU0'")),
              1);
    EXPECT_EQ(StoredVersion(QStringLiteral("TCONLISTAS")), 1);

    // an upgrade adds no second index on the item column (the owner's one serves) and
    // leaves the link table alone
    SystemObjectFactory().FullCheck = true;
    EXPECT_TRUE(Upgrade(TConListas::StaticClass(), 1));
    EXPECT_EQ(Indexes(QStringLiteral("RENGLONES")), QStringList{QStringLiteral("CON_LISTAS_E2 AUUID_DUENO")});
    EXPECT_EQ(
        Indexes(QStringLiteral("CON_LISTAS_ETIQUETAS")),
        (QStringList{"CON_LISTAS_L1 AUUID_CON_LISTAS", "PK_CON_LISTAS_ETIQUETAS AUUID_CON_LISTAS,UUID_ETIQUETA"}));
    EXPECT_EQ(StoredVersion(QStringLiteral("TCONLISTAS")), 1);
    // missing indexes are made by an upgrade under the names they get with the owner's table
    db.Exec(QStringLiteral("DROP INDEX CON_LISTAS_E2"));
    db.Exec(QStringLiteral("DROP INDEX CON_LISTAS_L1"));
    EXPECT_TRUE(Upgrade(TConListas::StaticClass(), 1));
    EXPECT_EQ(Indexes(QStringLiteral("RENGLONES")), QStringList{QStringLiteral("CON_LISTAS_E2 AUUID_DUENO")});
    EXPECT_EQ(
        Indexes(QStringLiteral("CON_LISTAS_ETIQUETAS")),
        (QStringList{"CON_LISTAS_L1 AUUID_CON_LISTAS", "PK_CON_LISTAS_ETIQUETAS AUUID_CON_LISTAS,UUID_ETIQUETA"}));
    // one an earlier upgrade made under the item table's name serves: no second one
    db.Exec(QStringLiteral("DROP INDEX CON_LISTAS_E2"));
    // This index has another name but the same column and direction. The upgrade accepts it, so an
    // index is recognised by what it covers and not by its name.
    db.Exec(QStringLiteral("CREATE INDEX RENGLONES_E_2 ON RENGLONES (UUID_DUENO)"));
    EXPECT_TRUE(Upgrade(TConListas::StaticClass(), 1));
    EXPECT_EQ(Indexes(QStringLiteral("RENGLONES")), QStringList{QStringLiteral("RENGLONES_E_2 AUUID_DUENO")});
    // The checks above are EXPECT and not ASSERT on purpose of reaching these lines: an ASSERT
    // that fails returns at once and would leave the test persistence registered for later tests.
    RegisterPropertyPersistence(pkLinkedList, previousLinked);
    RegisterPropertyPersistence(pkEmbededList, previousEmbedded);
}

TEST_F(TableGenerationTest, ALinkTableThatWasThereDoesNotKeepItsOwnerFromBeingRecorded) {
    // Just the linked kind is replaced here; the embedded list keeps the persistence already
    // registered for it.
    auto previousLinked = RegisterPropertyPersistence(pkLinkedList, std::make_shared<TListPersistenceForTest>());
    db.Exec(
        QStringLiteral("CREATE TABLE CON_LISTAS_ETIQUETAS (UUID_CON_LISTAS DM_UUID NOT NULL, UUID_ETIQUETA DM_UUID "
                       "NOT NULL, ENVIADO DM_LOGIC, ESTADO DM_STATUS, ULTIMO_CAMBIO_SESION DM_UUID, "
                       "ULTIMO_CAMBIO_FECHA DM_DATETIME)"));
    // Makes the very trigger the generator will try to create, so its own attempt finds the name
    // taken.
    db.Exec(TTableGenerator::TriggerStatement(QStringLiteral("CON_LISTAS_ETIQUETAS")));
    // the trigger statement fails on the existing link table: an expected failure
    EXPECT_TRUE(Upgrade(TConListas::StaticClass(), -1));
    // Unlike a failure inside a hook, which holds the version back, this one still lets the
    // declared version be recorded.
    EXPECT_EQ(StoredVersion(QStringLiteral("TCONLISTAS")), 1);
    RegisterPropertyPersistence(pkLinkedList, previousLinked);
}

TEST_F(TableGenerationTest, DeclaredIndexesAreCreatedOnceAndNewOnesTakeTheFirstFreeNumber) {
    ASSERT_TRUE(Upgrade(TEvolutiva::StaticClass(), -1));
    // The first version declares one index, on NOMBRE, and numbering starts at 0.
    EXPECT_EQ(Indexes(QStringLiteral("EVOLUTIVAS")), (QStringList{"EVOLUTIVAS_0 ANOMBRE", "PK_EVOLUTIVAS AUUID"}));
    // The first letter of a signature is the direction and not part of the column name:
    // "DFECHA,CODIGO" means descending on FECHA and CODIGO.
    EXPECT_EQ(TTableGenerator::DeclaredIndexStatement(QStringLiteral("T"), 3, QStringLiteral("DFECHA,CODIGO")),
              QStringLiteral("CREATE DESCENDING INDEX T_3 ON T (FECHA,CODIGO)"));
    TEvolutiva::gVersion = 2;
    EXPECT_TRUE(Upgrade(TEvolutiva::StaticClass(), 1));
    // Version 2 declares CODIGO ahead of NOMBRE, yet CODIGO gets number 1. NOMBRE is already
    // served by EVOLUTIVAS_0, so that number is not free.
    EXPECT_EQ(Indexes(QStringLiteral("EVOLUTIVAS")),
              (QStringList{"EVOLUTIVAS_0 ANOMBRE", "EVOLUTIVAS_1 ACODIGO", "PK_EVOLUTIVAS AUUID"}));
}

namespace {
// A second class on the table of TEvolutiva, as a list and its edit window may be: it
// searches the same column twice and declares an index of its own (gIndex, if any).
class TEvolutivaVista : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TEvolutivaVista, TSystemObject)
public:
    static inline QString gIndex;
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Evolutiva vista");
        TableName = QStringLiteral("EVOLUTIVAS");
        ClassVersion = 1;
        // Both columns have the sizes TEvolutiva declares in version 1, so this class finds
        // nothing to widen in the shared table.
        AddStringProperty(QStringLiteral("CODIGO"), 50);
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        // Neither search adds an index in the results expected below, where the one TEvolutiva
        // declares on NOMBRE is enough for both.
        AddSearchProperty(QStringLiteral("NOMBRE"), smStartsWith);
        AddSearchProperty(QStringLiteral("NOMBRE"), smContains);
        if (!gIndex.isEmpty()) AddIndex(gIndex, true);
    }
};
}  // namespace

TEST_F(TableGenerationTest, AClassOnATableAnotherClassJustMadeReusesTheIndexesItQueued) {
    // The first case declares no index of its own and must add none. In the second, CODIGO must
    // get number 1, because 0 belongs to an index that is queued but not yet in the catalog.
    struct TCase {
        const char* ownIndex;
        QStringList expected;
    };
    const std::vector<TCase> cases = {
        {"", {"EVOLUTIVAS_0 ANOMBRE", "PK_EVOLUTIVAS AUUID"}},
        {"CODIGO", {"EVOLUTIVAS_0 ANOMBRE", "EVOLUTIVAS_1 ACODIGO", "PK_EVOLUTIVAS AUUID"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.ownIndex);
        TEvolutivaVista::gIndex = QString::fromLatin1(c.ownIndex);
        // The count runs on over the manager's life, so the test compares it with its value before
        // the case and not with zero.
        const qint64 failures = db.Manager().FailureCount();
        // both checked in one start: the first class's indexes still wait in the queue
        ASSERT_TRUE(UpdateClassStructure(TEvolutiva::StaticClass(), -1));
        ASSERT_TRUE(UpdateClassStructure(TEvolutivaVista::StaticClass(), -1));
        db.Manager().RunDelayedQueries();
        EXPECT_EQ(db.Manager().FailureCount(), failures);
        EXPECT_FALSE(db.AllLogText().contains(QStringLiteral("Error"))) << db.AllLogText().toStdString();
        EXPECT_EQ(Indexes(QStringLiteral("EVOLUTIVAS")), c.expected);
        EXPECT_EQ(StoredVersion(QStringLiteral("TEVOLUTIVA")), 1);
        EXPECT_EQ(StoredVersion(QStringLiteral("TEVOLUTIVAVISTA")), 1);
        // The next case needs both classes to be new again. The two class names share the prefix
        // TEVOLUTIVA, so one statement removes both rows.
        db.Exec(QStringLiteral("DROP TABLE EVOLUTIVAS"));
        db.Exec(QStringLiteral("DELETE FROM REGISTERED_CLASSES WHERE CLASSNAME STARTING WITH 'TEVOLUTIVA'"));
    }
    // SetUp does not reset this member, so it is emptied here for whatever runs next.
    TEvolutivaVista::gIndex.clear();
}

TEST_F(TableGenerationTest, RaisingTheVersionAddsFillsWidensAndTurnsTextIntoMemo) {
    ASSERT_TRUE(Upgrade(TEvolutiva::StaticClass(), -1));
    // The row is stored under version 1, so it shows what happens to existing data: OBSERVACION is
    // still a 50 character text, and the accented letters must survive the conversion.
    db.Exec(
        QStringLiteral("INSERT INTO EVOLUTIVAS (UUID, CODIGO, NOMBRE, OBSERVACION, ESTADO) VALUES ('R1', 'C1', "
                       "'Peña', 'observación de cincuenta letras como mucho', 'A')"));
    TEvolutiva::gVersion = 2;
    EXPECT_TRUE(Upgrade(TEvolutiva::StaticClass(), 1));
    // Widened and converted columns keep their place, while new ones are added behind the change
    // columns in the order of their declaration. OBSERVACION stays fourth although its type
    // changes from text to memo.
    EXPECT_EQ(Columns(QStringLiteral("EVOLUTIVAS")),
              (QStringList{"UUID DM_UUID", "CODIGO DM_VARCHAR_0100", "NOMBRE DM_VARCHAR_2000", "OBSERVACION DM_MEMO",
                           "ESTADO DM_CHAR", "ENVIADO DM_LOGIC", "ULTIMO_CAMBIO_SESION DM_UUID",
                           "ULTIMO_CAMBIO_FECHA DM_DATETIME", "PRECIO DM_MONEY", "CATEGORIA DM_CODE",
                           "COMENTARIO DM_MEMO", "ACTIVO DM_LOGIC", "ALTA DM_DATETIME", "NUMERO DM_RECEIPT_NUMBER"}));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT OBSERVACION FROM EVOLUTIVAS")),
              QStringLiteral("observación de cincuenta letras como mucho"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NOMBRE FROM EVOLUTIVAS")), QStringLiteral("Peña"));
    // The row existed before these columns did, so the values here and below are the declared
    // defaults written in by the upgrade.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT PRECIO FROM EVOLUTIVAS")), QStringLiteral("0"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CATEGORIA FROM EVOLUTIVAS")), QStringLiteral("GENERAL"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ACTIVO FROM EVOLUTIVAS")), QStringLiteral("F"));
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM EVOLUTIVAS WHERE ALTA = '01/31/2024'")), 1);
    // COMENTARIO does declare a default text, "sin relleno", and its null shows that the default
    // is not applied to existing rows.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM EVOLUTIVAS WHERE COMENTARIO IS NULL")), 1)
        << "memos get no fill";
    // a text of 200 characters now fits whole
    const QString longName = QString(200, QChar(u'ñ'));
    db.Exec(QStringLiteral("UPDATE EVOLUTIVAS SET NOMBRE = '%1'").arg(longName));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT NOMBRE FROM EVOLUTIVAS")), longName);
    // the sequence of the new auto-number exists from the start value
    EXPECT_EQ(
        db.Scalar(QStringLiteral("SELECT NUMERO || '|' || CONFIGURABLE FROM NUMERACION WHERE CLAVE = 'Evolutiva'")),
        QStringLiteral("100|T"));
    EXPECT_EQ(StoredVersion(QStringLiteral("TEVOLUTIVA")), 2);
    // One entry per upgrade: -1 from creating the table and 1 from raising it to version 2. Both
    // hooks receive the version the upgrade starts from, not the one it leads to.
    EXPECT_EQ(TEvolutiva::structureHooks, (std::vector<int>{-1, 1}));
    EXPECT_EQ(TEvolutiva::dataHooks, (std::vector<int>{-1, 1}));
    EXPECT_EQ(TEvolutiva::rowsSeenInHook, (QStringList{"-1", "1"}))
        << "a new class has its row first, with -1 until its upgrade completes";

    // declared back to 50 characters the column keeps its 100
    TEvolutiva::gVersion = 3;
    EXPECT_TRUE(Upgrade(TEvolutiva::StaticClass(), 2));
    EXPECT_EQ(Domain(QStringLiteral("EVOLUTIVAS"), QStringLiteral("CODIGO")), QStringLiteral("DM_VARCHAR_0100"));
    EXPECT_EQ(StoredVersion(QStringLiteral("TEVOLUTIVA")), 3);
    EXPECT_FALSE(db.AllLogText().contains(QStringLiteral("Error"))) << db.AllLogText().toStdString();
}

TEST_F(TableGenerationTest, AFixedWidthColumnWidenedToAVaryingOneLosesItsPadding) {
    // a key column of an earlier version, fixed at 22 characters
    db.Exec(
        QStringLiteral("CREATE TABLE EVOLUTIVAS (UUID DM_UUID NOT NULL, CODIGO DM_UUID, ENVIADO DM_LOGIC, "
                       "ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME)"));
    // Six letters in a column of 22 are stored with 16 blanks behind them, and those blanks would
    // become part of the value in a varying column.
    db.Exec(QStringLiteral("INSERT INTO EVOLUTIVAS (UUID, CODIGO) VALUES ('R1', 'ADMINS')"));
    db.Exec(QStringLiteral("INSERT INTO EVOLUTIVAS (UUID, CODIGO) VALUES ('R2', NULL)"));
    db.Exec(QStringLiteral("INSERT INTO EVOLUTIVAS (UUID, CODIGO) VALUES ('R3', '  DOS PALABRAS')"));
    // This value fills all 22 characters, so there is no padding to remove and nothing may be
    // lost.
    db.Exec(QStringLiteral("INSERT INTO EVOLUTIVAS (UUID, CODIGO) VALUES ('R4', '1234567890123456789012')"));
    TEvolutiva::gVersion = 2;
    // The class has no stored version but its table exists, so the existing columns are brought up
    // to the declaration instead of the table being created.
    EXPECT_TRUE(Upgrade(TEvolutiva::StaticClass(), -1));
    EXPECT_EQ(Domain(QStringLiteral("EVOLUTIVAS"), QStringLiteral("CODIGO")), QStringLiteral("DM_VARCHAR_0100"));
    // The bar marks where each value ends, so a blank left behind would show before it. Joining
    // null to text gives null, which COALESCE turns into a visible mark.
    EXPECT_EQ(db.Column(QStringLiteral(
                  "SELECT TRIM(UUID) || ':' || COALESCE(CODIGO || '|', '<null>') FROM EVOLUTIVAS ORDER BY UUID")),
              (QStringList{"R1:ADMINS|", "R2:<null>", "R3:  DOS PALABRAS|", "R4:1234567890123456789012|"}))
        << "blanks before a value are the value's";
    EXPECT_FALSE(db.AllLogText().contains(QStringLiteral("Error"))) << db.AllLogText().toStdString();
}

TEST_F(TableGenerationTest, AnUpToDateClassIsLeftAloneUnlessAFullCheckIsDue) {
    ASSERT_TRUE(Upgrade(TEvolutiva::StaticClass(), -1));
    // Stored and declared version are equal and no full check is due, so the class is skipped; the
    // single hook call counted next is the one from its creation.
    EXPECT_FALSE(Upgrade(TEvolutiva::StaticClass(), 1));
    EXPECT_EQ(TEvolutiva::structureHooks.size(), 1u);
    // Clears the record of statements, so the search below sees what the full check sent and not
    // the creation of the table.
    db.ForgetStatements();
    SystemObjectFactory().FullCheck = true;
    EXPECT_TRUE(Upgrade(TEvolutiva::StaticClass(), 1));
    // the existing trigger is dropped and made again
    const QStringList sent = db.StatementsStartingWith(QString());
    const auto drop = sent.indexOf(QStringLiteral("DROP TRIGGER EVOLUTIVAS_BIU0"));
    ASSERT_GE(drop, 0);
    // The expression has to match the whole statement, and a trigger's body may run over several
    // lines, so the dot must match line breaks too. A result of -1 would also fail, so this checks
    // both that the trigger is made and that it is made after the drop.
    EXPECT_GT(sent.indexOf(QRegularExpression(QStringLiteral("^CREATE TRIGGER EVOLUTIVAS_BIU0 FOR EVOLUTIVAS .*"),
                                              QRegularExpression::DotMatchesEverythingOption)),
              drop);
    EXPECT_EQ(TEvolutiva::structureHooks, (std::vector<int>{-1, 1}));
    EXPECT_EQ(StoredVersion(QStringLiteral("TEVOLUTIVA")), 1);
}

TEST_F(TableGenerationTest, AMissingTriggerIsCreatedAndRowsWithoutFlagGetOne) {
    ASSERT_TRUE(Upgrade(TEvolutiva::StaticClass(), -1));
    // The trigger has to go before the insert, because it would otherwise set the flag and there
    // would be no row without one.
    db.Exec(QStringLiteral("DROP TRIGGER EVOLUTIVAS_BIU0"));
    db.Exec(QStringLiteral("INSERT INTO EVOLUTIVAS (UUID, CODIGO) VALUES ('R1', 'C1')"));
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM EVOLUTIVAS WHERE ENVIADO IS NULL")), 1);
    SystemObjectFactory().FullCheck = true;
    EXPECT_TRUE(Upgrade(TEvolutiva::StaticClass(), 1));
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = 'EVOLUTIVAS_BIU0'")),
              1);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ENVIADO FROM EVOLUTIVAS")), QStringLiteral("F"));
}

TEST_F(TableGenerationTest, AnUpgradeWithAFailedStatementKeepsTheStoredVersionAndRunsAgain) {
    ASSERT_TRUE(Upgrade(TEvolutiva::StaticClass(), -1));
    TEvolutiva::gVersion = 2;
    TEvolutiva::failInHook = true;
    // The result is true even though a statement failed, because it reports that the class was
    // checked. The failure shows in the stored version instead.
    EXPECT_TRUE(Upgrade(TEvolutiva::StaticClass(), 1));
    EXPECT_EQ(StoredVersion(QStringLiteral("TEVOLUTIVA")), 1) << "tried again at the next start";
    TEvolutiva::failInHook = false;
    // Starts once more from version 1, on a table the first attempt may already have changed, and
    // must still complete.
    EXPECT_TRUE(Upgrade(TEvolutiva::StaticClass(), 1));
    EXPECT_EQ(StoredVersion(QStringLiteral("TEVOLUTIVA")), 2);
    EXPECT_FALSE(Upgrade(TEvolutiva::StaticClass(), 2)) << "and not again once it is complete";
}

TEST_F(TableGenerationTest, AClassWithoutTableRunsItsHooksAndRecordsItsVersion) {
    // SetUp does not reset this counter, so the test does it before counting.
    TProceso::hooks = 0;
    EXPECT_TRUE(Upgrade(TProceso::StaticClass(), -1));
    // The structure hook and the data hook add to the same counter, so 2 stands for one call of
    // each.
    EXPECT_EQ(TProceso::hooks, 2);
    EXPECT_EQ(StoredVersion(QStringLiteral("TPROCESO")), 3);
}

TEST_F(TableGenerationTest, NumberingRowsFollowTheConfigurableSwitch) {
    ASSERT_TRUE(Upgrade(TEvolutiva::StaticClass(), -1));
    TEvolutiva::gVersion = 2;
    ASSERT_TRUE(Upgrade(TEvolutiva::StaticClass(), 1));
    // Both values now differ from what the declaration gave them, so the check below can tell
    // which one an upgrade restores and which it leaves.
    db.Exec(QStringLiteral("UPDATE NUMERACION SET CONFIGURABLE = 'F', NUMERO = 150 WHERE CLAVE = 'Evolutiva'"));
    SystemObjectFactory().FullCheck = true;
    ASSERT_TRUE(Upgrade(TEvolutiva::StaticClass(), 2));
    // The switch returns to T as declared, while the number stays at 150 and does not fall back to
    // the start value of 100. Reading the whole column would reveal a second row for the same key.
    EXPECT_EQ(
        db.Column(QStringLiteral("SELECT NUMERO || '|' || CONFIGURABLE FROM NUMERACION WHERE CLAVE = 'Evolutiva'")),
        QStringList{QStringLiteral("150|T")})
        << "the row is updated, not inserted again";
}

}  // namespace
}  // namespace tarvelo::test
