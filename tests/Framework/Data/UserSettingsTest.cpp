// ctest-labels: data server
// Per-user settings: one SELECT per owner and group while cached, writes only of
// changed values, and a new key written twice in one unit of work.
#include "support/TestDatabase.h"

namespace tarvelo::test {
namespace {

// Owner and group shared by the seeded rows and the tests. A test that needs a different cache
// entry changes only the group and keeps this owner.
const QString kOwner = QStringLiteral("USUARIO_DE_PRUEBA_0001");
const QString kBrowse = QStringLiteral("BROWSE:TPersonal");

class UserSettingsTest : public TDatabaseTest {
protected:
    // Seeds three settings with plain SQL, so that a wrong write in the code under test cannot
    // also spoil the starting data. Each key serves as the row's UUID too, which keeps the three
    // identifiers different.
    void SetUp() override {
        // The first element fixes the list's type as pairs of const char*; the plain braces after
        // it convert to that type.
        for (const auto& [key, value] : {std::pair{"COLUMN_COUNT", "5"}, {"COL_0", "NOMBRE;120"}, {"COL_1", "CUIL;80"}})
            db.Exec(
                QStringLiteral("INSERT INTO CONFIGURACION (UUID, PROPIETARIO, GRUPO, CLAVE, VALOR) VALUES ('%1', '%2', "
                               "'%3', '%4', '%5')")
                    .arg(QLatin1String(key), kOwner, kBrowse, QLatin1String(key), QLatin1String(value)));
        // Drops the three INSERTs from the record. Otherwise Commands() would start at 3 and the
        // INSERT counts in the tests would be too high.
        db.ForgetStatements();
    }
    // Statements sent to the database that begin with a text.
    int Count(const QString& start) { return static_cast<int>(db.StatementsStartingWith(start).size()); }
    // Matches by prefix, whatever the owner or group, so a refill for another group counts too.
    // The query in Rows() begins differently and does not match.
    int Selects() { return Count(QStringLiteral("SELECT CLAVE, VALOR FROM CONFIGURACION")); }
    // Counts the recorded statements that are not queries. Zero after a write call means that the
    // call sent nothing to be changed.
    int Commands() {
        int n = 0;
        for (const auto& statement : db.Statements())
            if (!statement.query) ++n;
        return n;
    }
    // Returns KEY=VALUE texts in key order. COLUMN_COUNT comes before COL_0 because 'U' sorts
    // before '_' in the character set.
    QStringList Rows() {
        return db.Column(QStringLiteral("SELECT CLAVE || '=' || VALOR FROM CONFIGURACION ORDER BY CLAVE"));
    }
};

TEST_F(UserSettingsTest, KeysOfOneOwnerAndGroupComeWithOneSelect) {
    TDataScope d(nullptr, 0, &db.Manager());
    EXPECT_EQ(d->ReadConfig(kOwner, kBrowse, QStringLiteral("COL_0")), QStringLiteral("NOMBRE;120"));
    EXPECT_EQ(d->ReadConfig(kOwner, kBrowse, QStringLiteral("COL_1")), QStringLiteral("CUIL;80"));
    EXPECT_EQ(d->ReadConfigInt(kOwner, kBrowse, QStringLiteral("COLUMN_COUNT")), 5);
    EXPECT_EQ(d->ReadConfig(kOwner, kBrowse, QStringLiteral("col_0")), QString()) << "keys compare exactly";
    // Four reads, one of them for a key that does not exist, share the SELECT of the first read. A
    // miss is answered from the cache as well.
    EXPECT_EQ(Selects(), 1);
    EXPECT_EQ(db.StatementsStartingWith(QStringLiteral("SELECT CLAVE")),
              QStringList(QStringLiteral("SELECT CLAVE, VALOR FROM CONFIGURACION WHERE "
                                         "PROPIETARIO='USUARIO_DE_PRUEBA_0001' AND GRUPO='BROWSE:TPersonal'")));
    // another group refills the cache, and coming back refills it again
    EXPECT_EQ(d->ReadConfig(kOwner, QStringLiteral("SEARCH:TPersonal"), QStringLiteral("COL_0")), QString());
    EXPECT_EQ(d->ReadConfig(kOwner, kBrowse, QStringLiteral("COL_0")), QStringLiteral("NOMBRE;120"));
    // One SELECT for the browse group, one for the search group and one on coming back: the cache
    // holds a single owner and group at a time.
    EXPECT_EQ(Selects(), 3);
    EXPECT_EQ(d->ReadConfigInt(kOwner, kBrowse, QStringLiteral("COL_0")), 0) << "not a number";
}

TEST_F(UserSettingsTest, AnUnchangedValueIsNotWrittenAndAChangedOneIsUpdated) {
    TDataScope d(nullptr, 0, &db.Manager());
    // The stored text is already "5", so this write must end without a command.
    d->WriteConfigInt(kOwner, kBrowse, QStringLiteral("COLUMN_COUNT"), 5);
    EXPECT_EQ(Commands(), 0);
    d->WriteConfigInt(kOwner, kBrowse, QStringLiteral("COLUMN_COUNT"), 6);
    EXPECT_EQ(Count(QStringLiteral("UPDATE CONFIGURACION SET VALOR=:VALOR WHERE PROPIETARIO=:PROPIETARIO "
                                   "AND GRUPO=:GRUPO AND CLAVE=:CLAVE")),
              1);
    EXPECT_TRUE(d->Commit());
    EXPECT_EQ(Rows(), (QStringList{"COLUMN_COUNT=6", "COL_0=NOMBRE;120", "COL_1=CUIL;80"}));
}

TEST_F(UserSettingsTest, ANewKeyGetsARowAndASecondWriteInTheSameUnitUpdatesIt) {
    TDataScope d(nullptr, 0, &db.Manager());
    d->WriteConfig(kOwner, kBrowse, QStringLiteral("COL_2"), QStringLiteral("FECHA;60"));
    d->WriteConfig(kOwner, kBrowse, QStringLiteral("COL_2"), QStringLiteral("FECHA;90"));
    EXPECT_FALSE(d->Failed(0));
    // One INSERT and one UPDATE for the two writes: the second must know of the row that the first
    // added before any commit. A second INSERT here would duplicate the key.
    EXPECT_EQ(Count(QStringLiteral("INSERT INTO CONFIGURACION")), 1);
    EXPECT_EQ(Count(QStringLiteral("UPDATE CONFIGURACION")), 1);
    EXPECT_EQ(d->ReadConfig(kOwner, kBrowse, QStringLiteral("COL_2")), QStringLiteral("FECHA;90"));
    EXPECT_TRUE(d->Commit());
    EXPECT_EQ(Rows(), (QStringList{"COLUMN_COUNT=5", "COL_0=NOMBRE;120", "COL_1=CUIL;80", "COL_2=FECHA;90"}));
    // Count() serves here to fetch a number, not to count rows: the generated UUID is 22
    // characters long.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT CHAR_LENGTH(TRIM(UUID)) FROM CONFIGURACION WHERE CLAVE = 'COL_2'")), 22);
    EXPECT_FALSE(db.AllLogText().contains(QStringLiteral("Error de ejecución")));
}

TEST_F(UserSettingsTest, LongValuesKeysAndGroupsAreCutWhenWritten) {
    TDataScope d(nullptr, 0, &db.Manager());
    const QString group = QString(60, QChar('G'));
    const QString key = QString(60, QChar('K'));
    // The limits count characters: 60 are cut to 50 in the group and in the key, and 150 to 100 in
    // the value. Using ñ shows that a cut by UTF-8 bytes, which would leave 50 of them, is not
    // what happens.
    d->WriteConfig(kOwner, group, key, QString(150, QChar(u'ñ')));
    EXPECT_TRUE(d->Commit());
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT GRUPO || '|' || CLAVE || '|' || VALOR FROM CONFIGURACION WHERE GRUPO "
                                       "STARTING WITH 'G'")),
              QString(50, QChar('G')) + QChar('|') + QString(50, QChar('K')) + QChar('|') + QString(100, QChar(u'ñ')));
}

}  // namespace
}  // namespace tarvelo::test
