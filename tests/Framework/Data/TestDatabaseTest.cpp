// ctest-labels: data server
// The database fixture itself: a fresh database with the base structure, whose
// ISO8859_1 texts survive the trip through the client layer.
#include "support/TestDatabase.h"

namespace tarvelo::test {
namespace {

TEST_F(TDatabaseTest, SpanishTextsReadBackIntact) {
    db.Exec(QStringLiteral("CREATE TABLE NOMBRES (ID INTEGER NOT NULL, NOMBRE VARCHAR(40), CODIGO CHAR(10))"));
    db.Exec(QStringLiteral("INSERT INTO NOMBRES VALUES (1, 'Peña', 'ÑANDÚ')"));
    db.Exec(QStringLiteral("INSERT INTO NOMBRES VALUES (2, 'ÑANDÚ', 'Peña')"));
    EXPECT_EQ(db.Column(QStringLiteral("SELECT NOMBRE FROM NOMBRES ORDER BY ID")),
              (QStringList{QStringLiteral("Peña"), QStringLiteral("ÑANDÚ")}));
    // CHAR columns come back without their padding
    EXPECT_EQ(db.Column(QStringLiteral("SELECT CODIGO FROM NOMBRES ORDER BY ID")),
              (QStringList{QStringLiteral("ÑANDÚ"), QStringLiteral("Peña")}));
    // the comparison happens in the database's character set
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM NOMBRES WHERE NOMBRE = 'Peña'")), 1);
}

TEST_F(TDatabaseTest, TheConnectionGoesWhereTheEnvironmentSays) {
    const QString protocol = db.Scalar(QStringLiteral(
        "SELECT COALESCE(MON$REMOTE_PROTOCOL, 'embebido') FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
    if (TTestDatabase::UseServer()) {
        EXPECT_TRUE(protocol.startsWith(QLatin1String("TCP"))) << protocol.toStdString();
        EXPECT_TRUE(db.DatabaseName().startsWith(QLatin1String("127.0.0.1:")));
    } else {
        EXPECT_EQ(protocol, QStringLiteral("embebido"));
    }
}

TEST_F(TDatabaseTest, FreshDatabaseHasDialectThreeAndLatinOneCharacterSet) {
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT MON$SQL_DIALECT FROM MON$DATABASE")), QStringLiteral("3"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")),
              QStringLiteral("ISO8859_1"));
}

}  // namespace
}  // namespace tarvelo::test
