// ctest-labels: data server
// The base structure of a fresh database: domains, system tables and their seeds,
// the session procedure and the repair of NULL change flags.
#include "Framework/Data/SystemStructure.h"
#include "Framework/Data/TableGeneration.h"
#include "support/TestDatabase.h"

namespace tarvelo::test {
namespace {

// The body only reads: the structure must already stand when it starts, and an empty error list
// shows that building it raised nothing. What follows is checked against the database's own
// catalogue tables, so a changed domain, table, key or seed must be changed here too.
TEST_F(TDatabaseTest, BaseStructureHasItsDomainsTablesAndSeeds) {
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join(QChar('\n')).toStdString();
    struct TDomainCase {
        const char* name;
        int type;    // rdb$field_type
        int length;  // characters for texts, bytes otherwise
    };
    // Each row gives the catalogue's type code and a length. 14 and 37 are the codes for CHAR and
    // VARCHAR, the two kinds whose length is given in characters.
    const TDomainCase domains[] = {
        {"DM_UUID", 14, 22},          {"DM_DESCRIPTION", 37, 50},
        {"DM_CODE", 37, 10},          {"DM_CHAR", 14, 1},
        {"DM_RECEIPT_NUMBER", 16, 8}, {"DM_INTEGER", 8, 4},
        {"DM_SMALLINT", 7, 2},        {"DM_TELEFONO", 37, 20},
        {"DM_CODIGO_POSTAL", 37, 16}, {"DM_EMAILS", 37, 100},
        {"DM_CUIT", 37, 13},          {"DM_VARCHAR_0100", 37, 100},
        {"DM_VARCHAR_0150", 37, 150}, {"DM_VARCHAR_2000", 37, 2000},
        {"DM_MONEY", 16, 8},          {"DM_PERCENT", 8, 4},
        {"DM_QUANTITY", 16, 8},       {"DM_LOGIC", 14, 1},
        {"DM_STATUS", 14, 1},         {"DM_DATETIME", 35, 8},
        {"DM_MEMO", 261, 8},          {"DM_SET", 37, 100},
        {"DM_TIME", 13, 4},           {"DM_DATE", 12, 4},
        {"DM_IMAGE", 261, 8},         {"DM_BINARY", 261, 8},
    };
    // The loop below looks up listed names only, so an extra domain would pass it unseen; the
    // total of 26, one for each row above, catches that. STARTING WITH takes the underscore
    // literally, where LIKE would treat it as a wildcard.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME STARTING WITH 'DM_'")), 26);
    for (const auto& d : domains) {
        const QString where = QStringLiteral(" FROM RDB$FIELDS WHERE RDB$FIELD_NAME = '%1'").arg(QLatin1String(d.name));
        EXPECT_EQ(db.Count(QStringLiteral("SELECT RDB$FIELD_TYPE") + where), d.type) << d.name;
        // The field length of a text counts bytes and so grows with the character set: DM_CODE,
        // with 10 characters, would report 40 in a set of four bytes per character. The character
        // length stays at 10 either way.
        const bool text = d.type == 14 || d.type == 37;
        EXPECT_EQ(
            db.Count(QStringLiteral("SELECT ") +
                     (text ? QStringLiteral("RDB$CHARACTER_LENGTH") : QStringLiteral("RDB$FIELD_LENGTH")) + where),
            d.length)
            << d.name;
    }
    // Type and length are alike for DM_MEMO, DM_IMAGE and DM_BINARY (261 and 8), so the loop
    // cannot tell them apart. Sub-type 1 marks the memo as text.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT RDB$FIELD_SUB_TYPE FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'DM_MEMO'")),
              1);
    // A scale of -4 means four decimals held in a whole number: 12.5 is stored as 125000. The loop
    // does not look at the scale, so a lost one would show only here.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT RDB$FIELD_SCALE FROM RDB$FIELDS WHERE RDB$FIELD_NAME = 'DM_MONEY'")), -4);

    // The whole list is compared, so a surplus table fails as surely as a missing one. Catalogue
    // names are blank-padded, hence the TRIM.
    const QStringList tables = db.Column(QStringLiteral(
        "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 ORDER BY RDB$RELATION_NAME"));
    EXPECT_EQ(tables, (QStringList{"CONFIGURACION", "NUMERACION", "PERFILES_DE_USUARIOS", "PERFILES_TAREAS",
                                   "REGISTERED_CLASSES", "SESIONES_DE_USUARIOS", "TAREAS", "USUARIOS_PERFILES"}));
    // The WHERE clause is part of the check: a seed that carried a change date would drop out and
    // leave the list empty. A NULL in a joined column would make the whole text NULL, so the flags
    // are proved to be set as well.
    EXPECT_EQ(db.Column(QStringLiteral("SELECT TRIM(UUID) || '|' || NOMBRE || '|' || ENVIADO || '|' || ESTADO FROM "
                                       "PERFILES_DE_USUARIOS WHERE ULTIMO_CAMBIO_FECHA IS NULL")),
              QStringList{QStringLiteral("ADMINS|ADMINISTRADORES|T|A")});
    // The second key must equal the UUID of the profile seeded above, or the administrator would
    // be linked to no profile.
    EXPECT_EQ(db.Column(QStringLiteral(
                  "SELECT TRIM(UUID_USUARIO) || '|' || TRIM(UUID_PERFIL) || '|' || ENVIADO || '|' || ESTADO "
                  "FROM USUARIOS_PERFILES")),
              QStringList{QStringLiteral("ADMIN|ADMINS|T|A")});
    // the tasks in the order they were inserted, with order and identifier alike
    EXPECT_EQ(db.Column(QStringLiteral("SELECT TRIM(UUID) || '|' || NOMBRE || '|' || ORDEN || '|' || IDENTIFICADOR || "
                                       "'|' || ENVIADO FROM TAREAS ORDER BY RDB$DB_KEY")),
              (QStringList{QStringLiteral("IMPRESION|Impresión de Información|5|5|T"),
                           QStringLiteral("ALTA|Ingreso de Información|1|1|T"),
                           QStringLiteral("BAJA|Eliminación de Información|2|2|T"),
                           QStringLiteral("MODIFICACION|Modificación de Información|3|3|T"),
                           QStringLiteral("VISUALIZACION|Visualización de Información|4|4|T"),
                           QStringLiteral("EXPORTACION|Exportación de Información|6|6|T"),
                           QStringLiteral("AUDITORIA|Auditar Registros|7|7|F")}));
    // keys and indexes
    EXPECT_EQ(
        db.Column(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) || ':' || COALESCE(RDB$UNIQUE_FLAG, 0) || ':' || "
                                 "COALESCE(RDB$INDEX_TYPE, 0) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN "
                                 "('SESIONES_DE_USUARIOS_0', 'PERFILES_DE_USUARIOS_0', 'TAREAS_0', 'NUMERACION_0', "
                                 "'CONFIGURACION_FULL') ORDER BY 1")),
        (QStringList{"CONFIGURACION_FULL:1:0", "NUMERACION_0:0:0", "PERFILES_DE_USUARIOS_0:0:0",
                     "SESIONES_DE_USUARIOS_0:0:1", "TAREAS_0:0:0"}));
    // A table can have only one primary key, so eight keys mean one for each of the eight tables.
    // A key left to the server to name would lack the PK_ prefix and not be counted.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE = "
                                      "'PRIMARY KEY' AND RDB$CONSTRAINT_NAME STARTING WITH 'PK_'")),
              8);
    // the fixed keys are blank-padded in their CHAR(22) column, and read back trimmed
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT UUID FROM PERFILES_DE_USUARIOS")), QStringLiteral("ADMINS"));
    // The six letters of ADMINS take 22 bytes with their 16 blanks, which also shows that the
    // column uses one byte per character.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT OCTET_LENGTH(UUID) FROM PERFILES_DE_USUARIOS")), 22);
}

// The return value tells whether anything had to be made: false on a complete database, true after
// a repair, and false again once the repair is done.
TEST_F(TDatabaseTest, AMissingOrUnfinishedSystemTableIsMadeWhateverElseExists) {
    // complete: nothing to do
    EXPECT_FALSE(CreateSystemStructure(db.Manager()));
    // a table gone, and one whose creation stopped after CREATE TABLE (no key, no seeds)
    db.Exec(QStringLiteral("DROP TABLE CONFIGURACION"));
    db.Exec(QStringLiteral("DROP TABLE TAREAS"));
    // The table is there by name and has its columns, so a check for mere existence would pass
    // over it. The domains it uses come from the structure already in place.
    db.Exec(
        QStringLiteral("CREATE TABLE TAREAS (UUID DM_UUID NOT NULL, NOMBRE DM_DESCRIPTION, ORDEN DM_INTEGER, "
                       "ENVIADO DM_LOGIC, ESTADO DM_STATUS, ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA "
                       "DM_DATETIME, IDENTIFICADOR DM_RECEIPT_NUMBER)"));
    EXPECT_TRUE(CreateSystemStructure(db.Manager()));
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'CONFIGURACION'")),
              1);
    // Each table must get back both its primary key, whose index bears the name of the constraint,
    // and its own further index.
    EXPECT_EQ(db.Column(QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME IN "
                                       "('CONFIGURACION', 'TAREAS') ORDER BY 1")),
              (QStringList{"CONFIGURACION_FULL", "PK_CONFIGURACION", "PK_TAREAS", "TAREAS_0"}));
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM TAREAS")), 7) << "the seeds come with the table";
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM PERFILES_DE_USUARIOS")), 1)
        << "a complete table is left alone";
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join(QChar('\n')).toStdString();
    // A second call that finds nothing to do proves that what the first one made counts as
    // complete; otherwise the work would be repeated on each call.
    EXPECT_FALSE(CreateSystemStructure(db.Manager()));
}

TEST_F(TDatabaseTest, SessionProcedureSetsTheContextOfThisConnectionOnly) {
    // The first argument is read back below as SESSION_UUID and the second as IS_CENTRAL.
    db.Exec(QStringLiteral("EXECUTE PROCEDURE SET_USER_SESSION('SESION0000000000000001', 'T')"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', 'SESSION_UUID') FROM RDB$DATABASE")),
              QStringLiteral("SESION0000000000000001"));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', 'IS_CENTRAL') FROM RDB$DATABASE")),
              QStringLiteral("T"));
    // Declared before the scope that uses it, the second connection is destroyed after it.
    auto other = db.Connect();
    TDataScope d(nullptr, 0, other.get());
    d->OpenDts(0, QStringLiteral("SELECT RDB$GET_CONTEXT('USER_SESSION', 'SESSION_UUID') FROM RDB$DATABASE"));
    // RDB$DATABASE always has one row, so there is a field to look at, and a context variable that
    // was never set reads as NULL.
    EXPECT_TRUE(d->FieldIsNull(0, 0));
}

TEST_F(TDatabaseTest, RepairProcedureSetsNullChangeFlagsAndReportsEachTable) {
    // The table is made only for this test and announced to nobody, so its line in the result
    // shows that the procedure finds its tables by itself.
    db.Exec(
        QStringLiteral("CREATE TABLE SIN_TRIGGER (UUID DM_UUID NOT NULL, ENVIADO DM_LOGIC, "
                       "ULTIMO_CAMBIO_FECHA DM_DATETIME)"));
    db.Exec(QStringLiteral("INSERT INTO SIN_TRIGGER (UUID) VALUES ('A')"));
    db.Exec(QStringLiteral("INSERT INTO SIN_TRIGGER (UUID) VALUES ('B')"));
    // This flag is already set, so the row must be neither changed nor counted: three rows go in,
    // but two are reported.
    db.Exec(QStringLiteral("INSERT INTO SIN_TRIGGER (UUID, ENVIADO) VALUES ('C', 'T')"));
    db.Exec(QStringLiteral("UPDATE TAREAS SET ENVIADO = NULL WHERE UUID = 'ALTA'"));
    TDataScope d(nullptr, 0, &db.Manager());
    // Selecting from the procedure is what carries out the updates, so the rows are read to the
    // end and then committed. A table with no NULL flag gives no row, as PERFILES_DE_USUARIOS
    // shows by its absence.
    d->OpenDts(0, QStringLiteral("SELECT TABLA, CAMBIOS FROM VERIFICAR_ENVIADO_SISTEMA ORDER BY 1"));
    QStringList rows;
    for (TSystemDataSet& ds = d->GetDataSet(0); !ds.Eof(); ds.Next())
        rows << ds.FieldAsString(0) + QChar('=') + ds.FieldAsString(1);
    EXPECT_TRUE(d->Commit());
    EXPECT_EQ(rows, (QStringList{"SIN_TRIGGER=2", "TAREAS=1"}));
    // Rows A and B get the flag F together with a change date, which neither had when inserted.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM SIN_TRIGGER WHERE ENVIADO = 'F' AND ULTIMO_CAMBIO_FECHA IS "
                                      "NOT NULL")),
              2);
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ENVIADO FROM SIN_TRIGGER WHERE UUID = 'C'")), QStringLiteral("T"));
}

}  // namespace
}  // namespace tarvelo::test
