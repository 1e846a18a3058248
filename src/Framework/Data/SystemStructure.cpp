/*
 * Builds the base structure of a Firebird database and records the framework version in it.
 * SystemTables describes the tables as ready SQL text, and CreateSystemStructure compares that
 * list with the catalog and runs the statements of those that are missing or have no primary key.
 * StoreSystemVersion writes to REGISTERED_CLASSES, so the structure has to be there first.
 * CreateSystemProcedures looks up its procedures in the catalog by name and does not depend on the
 * tables. The three entry points each open their own TDataScope on the manager and do nothing when
 * it yields no data object.
 */
#include "Framework/Data/SystemStructure.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

namespace {

// A column domain in generic terms. Types such as MONEY, MEMO, SET or IMAGE are not Firebird
// types, so they go through CreateDomain and not straight into a SQL statement.
struct TDomain {
    const char* name;
    const char* type;
    // Characters for text and total digits for NUMERIC; 0 where the type is given no length.
    int size;
    // Digits after the decimal point, counted within size: 5 and 2 leave three before the point,
    // 15 and 4 leave eleven.
    int scale;
};

// The column lists below and the statements in TableGeneration.cpp refer to these domains by name,
// so renaming one here means changing those strings too. DM_UUID is a CHAR of 22, the same length
// as the SESSION_UUID parameter of SET_USER_SESSION. Being CHAR, it pads short keys such as
// 'ADMINS' with blanks, which SQL comparison ignores.
const TDomain kDomains[] = {
    {"DM_UUID", "CHAR", 22, 0},
    {"DM_DESCRIPTION", "VARCHAR", 50, 0},
    {"DM_CODE", "VARCHAR", 10, 0},
    {"DM_CHAR", "CHAR", 1, 0},
    {"DM_RECEIPT_NUMBER", "NUMERIC", 12, 0},
    {"DM_INTEGER", "INTEGER", 0, 0},
    {"DM_SMALLINT", "SMALLINT", 0, 0},
    {"DM_TELEFONO", "VARCHAR", 20, 0},
    {"DM_CODIGO_POSTAL", "VARCHAR", 16, 0},
    {"DM_EMAILS", "VARCHAR", 100, 0},
    {"DM_CUIT", "VARCHAR", 13, 0},
    {"DM_VARCHAR_0100", "VARCHAR", 100, 0},
    {"DM_VARCHAR_0150", "VARCHAR", 150, 0},
    {"DM_VARCHAR_2000", "VARCHAR", 2000, 0},
    {"DM_MONEY", "MONEY", 0, 0},
    {"DM_PERCENT", "NUMERIC", 5, 2},
    {"DM_QUANTITY", "NUMERIC", 15, 4},
    {"DM_LOGIC", "BOOLEAN", 0, 0},
    {"DM_STATUS", "CHAR", 1, 0},
    {"DM_DATETIME", "TIMESTAMP", 0, 0},
    {"DM_MEMO", "MEMO", 0, 0},
    {"DM_SET", "SET", 0, 0},
    {"DM_TIME", "TIME", 0, 0},
    {"DM_DATE", "DATE", 0, 0},
    {"DM_IMAGE", "IMAGE", 0, 0},
    {"DM_BINARY", "BINARY", 0, 0},
};

// Closes the column list of most system tables, so it carries no trailing comma. TAREAS and
// NUMERACION spell out the same four columns because one more column follows them there.
const QString kChangeColumns =
    QStringLiteral("ENVIADO DM_LOGIC, ESTADO DM_STATUS, ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME");

// One system table as data. CreateSystemStructure runs the parts in the order of the fields:
// table, key, indexes, seeds.
struct TSystemTable {
    // Includes the prefix and is compared exactly with the catalog, which holds unquoted names in
    // upper case, so a prefix has to be upper case as well.
    QString name;
    // The text between the parentheses of CREATE TABLE.
    QString columns;
    QString primaryKey;   // the statement that adds it
    QStringList indexes;  // statements
    QStringList seeds;    // statements
};

// Both lists go into the statement as they are: the caller quotes the literals and keeps the
// values in the order of the columns.
QString Seed(const QString& table, const QString& columns, const QString& values) {
    return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES (") +
           values + QChar(')');
}

// The number is written twice, as ORDEN and as IDENTIFICADOR. For "ALTA" with 1 the values are
// 'ALTA', the quoted name, 1, the boolean, 'A', NULL, NULL, 1. The name is decoded as UTF-8
// because it has accented letters.
QString TaskSeed(const QString& prefix, const char* uuid, const char* name, int number, bool sent) {
    const QString n = QString::number(number);
    return Seed(prefix + QStringLiteral("TAREAS"),
                QStringLiteral("UUID, NOMBRE, ORDEN, ENVIADO, ESTADO, ULTIMO_CAMBIO_SESION, ULTIMO_CAMBIO_FECHA, "
                               "IDENTIFICADOR"),
                SqlQuoted(QString::fromLatin1(uuid)) + QStringLiteral(", ") + SqlQuoted(QString::fromUtf8(name)) +
                    QStringLiteral(", ") + n + QStringLiteral(", ") + SqlBoolean(sent) +
                    QStringLiteral(", 'A', NULL, NULL, ") + n);
}

// The prefix goes before the table names, so "X_" gives X_TAREAS. No foreign keys are declared:
// rows refer to one another by matching UUID values, and the order of the list is just the order
// of creation.
std::vector<TSystemTable> SystemTables(const QString& p) {
    std::vector<TSystemTable> t;
    // With CLASSNAME as the key there is one version row per class. The table has no ENVIADO
    // column, so VERIFICAR_ENVIADO_SISTEMA passes over it.
    t.push_back({p + QStringLiteral("REGISTERED_CLASSES"),
                 QStringLiteral("CLASSNAME DM_VARCHAR_0100 NOT NULL, CURRENT_VERSION DM_INTEGER"),
                 QStringLiteral("alter table ") + p +
                     QStringLiteral("REGISTERED_CLASSES add constraint PK_REGISTERED_CLASSES primary key (CLASSNAME)"),
                 {},
                 {}});
    t.push_back(
        {p + QStringLiteral("SESIONES_DE_USUARIOS"),
         QStringLiteral("UUID DM_UUID NOT NULL, USUARIO_UUID DM_UUID, COMPUTADORA_NOMBRE DM_DESCRIPTION, "
                        "COMPUTADORA_DOMINIO DM_DESCRIPTION, USUARIO_SISTEMA_OPERATIVO DM_DESCRIPTION, "
                        "COMIENZO DM_DATETIME, FIN DM_DATETIME, VERSION_SISTEMA DM_DESCRIPTION, IP DM_DESCRIPTION, "
                        "PUERTO DM_INTEGER, ") +
             kChangeColumns,
         QStringLiteral("ALTER TABLE ") + p +
             QStringLiteral("SESIONES_DE_USUARIOS ADD CONSTRAINT PK_SESIONES_DE_USUARIOS PRIMARY KEY (UUID)"),
         {QStringLiteral("CREATE DESCENDING INDEX SESIONES_DE_USUARIOS_0 ON SESIONES_DE_USUARIOS (COMIENZO)")},
         {}});
    // The seeded key is the readable word 'ADMINS' and not a generated UUID, so that the seed of
    // USUARIOS_PERFILES can name it.
    t.push_back({p + QStringLiteral("PERFILES_DE_USUARIOS"),
                 QStringLiteral("UUID DM_UUID NOT NULL, NOMBRE DM_DESCRIPTION, ") + kChangeColumns,
                 QStringLiteral("ALTER TABLE ") + p +
                     QStringLiteral("PERFILES_DE_USUARIOS ADD CONSTRAINT PK_PERFILES_DE_USUARIOS PRIMARY KEY (UUID)"),
                 {QStringLiteral("CREATE INDEX PERFILES_DE_USUARIOS_0 ON ") + p +
                  QStringLiteral("PERFILES_DE_USUARIOS (NOMBRE)")},
                 {Seed(p + QStringLiteral("PERFILES_DE_USUARIOS"),
                       QStringLiteral("UUID, NOMBRE, ENVIADO, ESTADO, ULTIMO_CAMBIO_SESION, ULTIMO_CAMBIO_FECHA"),
                       QStringLiteral("'ADMINS', 'ADMINISTRADORES', ") + SqlBoolean(true) +
                           QStringLiteral(", 'A', NULL, NULL"))}});
    // The seed joins user 'ADMIN' to profile 'ADMINS'; the second literal has to match the key
    // seeded in PERFILES_DE_USUARIOS. The two-column key keeps a user from holding the same
    // profile twice.
    t.push_back(
        {p + QStringLiteral("USUARIOS_PERFILES"),
         QStringLiteral("UUID_USUARIO DM_UUID NOT NULL, UUID_PERFIL DM_UUID NOT NULL, ") + kChangeColumns,
         QStringLiteral("ALTER TABLE ") + p +
             QStringLiteral("USUARIOS_PERFILES ADD CONSTRAINT PK_USUARIOS_PERFILES PRIMARY KEY (UUID_USUARIO, "
                            "UUID_PERFIL)"),
         {},
         {Seed(p + QStringLiteral("USUARIOS_PERFILES"),
               QStringLiteral("UUID_USUARIO, UUID_PERFIL, ENVIADO, ESTADO, ULTIMO_CAMBIO_SESION, ULTIMO_CAMBIO_FECHA"),
               QStringLiteral("'ADMIN', 'ADMINS', ") + SqlBoolean(true) + QStringLiteral(", 'A', NULL, NULL"))}});
    // Starts empty: no profile, 'ADMINS' included, has a task row after creation.
    t.push_back(
        {p + QStringLiteral("PERFILES_TAREAS"),
         QStringLiteral("UUID_PERFIL DM_UUID NOT NULL, UUID_TAREA DM_UUID NOT NULL, ") + kChangeColumns,
         QStringLiteral("ALTER TABLE ") + p +
             QStringLiteral("PERFILES_TAREAS ADD CONSTRAINT PK_PERFILES_TAREAS PRIMARY KEY (UUID_PERFIL, UUID_TAREA)"),
         {},
         {}});
    // The seeds are not listed in display order; ORDEN carries it, so IMPRESION comes first here
    // but has number 5. AUDITORIA is the one task seeded with ENVIADO false.
    t.push_back(
        {p + QStringLiteral("TAREAS"),
         QStringLiteral("UUID DM_UUID NOT NULL, NOMBRE DM_DESCRIPTION, ORDEN DM_INTEGER, ENVIADO DM_LOGIC, "
                        "ESTADO DM_STATUS, ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME, "
                        "IDENTIFICADOR DM_RECEIPT_NUMBER"),
         QStringLiteral("ALTER TABLE ") + p + QStringLiteral("TAREAS ADD CONSTRAINT PK_TAREAS PRIMARY KEY (UUID)"),
         {QStringLiteral("CREATE INDEX TAREAS_0 ON ") + p + QStringLiteral("TAREAS (NOMBRE)")},
         {TaskSeed(p, "IMPRESION", "Impresión de Información", 5, true),
          TaskSeed(p, "ALTA", "Ingreso de Información", 1, true),
          TaskSeed(p, "BAJA", "Eliminación de Información", 2, true),
          TaskSeed(p, "MODIFICACION", "Modificación de Información", 3, true),
          TaskSeed(p, "VISUALIZACION", "Visualización de Información", 4, true),
          TaskSeed(p, "EXPORTACION", "Exportación de Información", 6, true),
          TaskSeed(p, "AUDITORIA", "Auditar Registros", 7, false)}});
    // The index on CLAVE is not unique, so the database does not stop a second row for the same
    // sequence. TTableGenerator::MaintainNumbering has to look for the row before it inserts one.
    t.push_back(
        {p + QStringLiteral("NUMERACION"),
         QStringLiteral("UUID DM_UUID NOT NULL, CLAVE DM_DESCRIPTION, NUMERO DM_RECEIPT_NUMBER, ENVIADO DM_LOGIC, "
                        "ESTADO DM_STATUS, ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME, "
                        "CONFIGURABLE DM_LOGIC"),
         QStringLiteral("ALTER TABLE ") + p +
             QStringLiteral("NUMERACION ADD CONSTRAINT PK_NUMERACION PRIMARY KEY (UUID)"),
         {QStringLiteral("CREATE INDEX NUMERACION_0 ON ") + p + QStringLiteral("NUMERACION (CLAVE)")},
         {}});
    // The unique index allows one VALOR for a given owner, group and key, and VALOR holds at most
    // 100 characters.
    t.push_back(
        {p + QStringLiteral("CONFIGURACION"),
         QStringLiteral("UUID DM_UUID NOT NULL, PROPIETARIO DM_UUID, GRUPO DM_DESCRIPTION, CLAVE DM_DESCRIPTION, "
                        "VALOR DM_VARCHAR_0100, ") +
             kChangeColumns,
         QStringLiteral("ALTER TABLE ") + p +
             QStringLiteral("CONFIGURACION ADD CONSTRAINT PK_CONFIGURACION PRIMARY KEY (UUID)"),
         {QStringLiteral("CREATE UNIQUE INDEX CONFIGURACION_FULL ON ") + p +
          QStringLiteral("CONFIGURACION (PROPIETARIO, GRUPO, CLAVE)")},
         {}});
    return t;
}

// Keeps both values in the USER_SESSION context of the connection.
// TTableGenerator::TriggerStatement reads them back by the same names, so the spelling has to
// agree in both places. R just receives the result of the function, which is not used further.
const char* const kSetUserSession =
    "CREATE PROCEDURE SET_USER_SESSION (SESSION_UUID VARCHAR(22), IS_CENTRAL CHAR(1)) "
    "AS "
    "DECLARE VARIABLE R INTEGER; "
    "BEGIN "
    "  R = RDB$SET_CONTEXT('USER_SESSION', 'SESSION_UUID', :SESSION_UUID); "
    "  R = RDB$SET_CONTEXT('USER_SESSION', 'IS_CENTRAL', :IS_CENTRAL); "
    "END";

// Tables only: a view with an ENVIADO column cannot be updated in general.
const char* const kVerificarEnviado =
    "CREATE PROCEDURE VERIFICAR_ENVIADO_SISTEMA "
    "RETURNS (TABLA VARCHAR(32), CAMBIOS INTEGER) "
    "AS "
    "DECLARE VARIABLE RELACION VARCHAR(32); "
    "BEGIN "
    "  FOR SELECT TRIM(RF.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS RF "
    "      JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
    "      WHERE RF.RDB$FIELD_NAME = 'ENVIADO' AND R.RDB$VIEW_BLR IS NULL "
    "      AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 "
    "      INTO :RELACION DO "
    "  BEGIN "
    "    EXECUTE STATEMENT 'SELECT COUNT(*) FROM \"' || REPLACE(RELACION, '\"', '\"\"') || '\" WHERE ENVIADO IS NULL' "
    "      INTO :CAMBIOS; "
    "    IF (CAMBIOS > 0) THEN "
    "    BEGIN "
    "      EXECUTE STATEMENT 'UPDATE \"' || REPLACE(RELACION, '\"', '\"\"') || "
    "        '\" SET ENVIADO = ''F'', ULTIMO_CAMBIO_FECHA = CURRENT_TIMESTAMP WHERE ENVIADO IS NULL'; "
    "      TABLA = RELACION; "
    "      SUSPEND; "
    "    END "
    "  END "
    "END";

}  // namespace

// Can be run at each start: when the tables are complete it costs one query and returns false.
// False is also the result when no data object could be had.
bool CreateSystemStructure(TSystemDataManager& manager) {
    TDataScope d(nullptr, 0, &manager);
    if (!d) return false;
    const QString prefix = d->GetTablePrefix();
    const std::vector<TSystemTable> tables = SystemTables(prefix);
    // One catalog read: which system tables exist and which are complete. A table is
    // created in one commit, and its key, indexes and seeded rows follow in the next,
    // so a table without its primary key is one whose creation was interrupted.
    QStringList names;
    // Quoted as string literals, since they go into an IN list and not where an identifier is
    // expected.
    for (const TSystemTable& table : tables) names << SqlQuoted(table.name);
    const int n = d->DataSetCount();
    if (!d->OpenDts(n,
                    QStringLiteral("SELECT TRIM(R.RDB$RELATION_NAME), (SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS C "
                                   "WHERE C.RDB$RELATION_NAME = R.RDB$RELATION_NAME AND C.RDB$CONSTRAINT_TYPE = "
                                   "'PRIMARY KEY') FROM RDB$RELATIONS R WHERE R.RDB$SYSTEM_FLAG = 0 AND "
                                   "R.RDB$RELATION_NAME IN (") +
                        names.join(QChar(',')) + QChar(')')))
        throw std::runtime_error("No se pudo leer el catálogo de la base de datos.");
    // A table with no primary key lands in existing but not in complete, and that difference
    // decides below whether CREATE TABLE is skipped.
    QStringList existing, complete;
    for (TSystemDataSet& ds = d->GetDataSet(n); !ds.Eof(); ds.Next()) {
        existing << ds.FieldAsString(0);
        if (ds.FieldAsInteger(1) > 0) complete << ds.FieldAsString(0);
    }
    d->CloseDataSet(n);
    // Comparing the sizes is enough, because the query returns just names from the list and the
    // catalog holds a relation name once.
    if (complete.size() == static_cast<int>(tables.size())) return false;

    // Runs again for the whole list when even one table is incomplete, so some of the domains may
    // already be there.
    for (const TDomain& domain : kDomains)
        d->CreateDomain(QString::fromLatin1(domain.name), QString::fromLatin1(domain.type), domain.size, domain.scale,
                        true);
    // The domains have to be committed before CREATE TABLE can use them.
    d->Commit();
    for (const TSystemTable& table : tables) {
        // Skipping here also keeps the seeds from being inserted a second time.
        if (complete.contains(table.name)) continue;
        if (!existing.contains(table.name)) {
            d->ExecDts(
                0, QStringLiteral("CREATE TABLE ") + table.name + QStringLiteral(" (") + table.columns + QChar(')'));
            d->Commit();  // a table must be committed before rows go into it
        }
        // For a table left without its key, work resumes here. Key, indexes and seeds share the
        // commit below; committing the seeds earlier would make the next start insert them twice.
        d->ExecDts(0, table.primaryKey);
        for (const QString& index : table.indexes) d->ExecDts(0, index);
        for (const QString& seed : table.seeds) d->ExecDts(0, seed);
        d->Commit();
    }
    return true;
}

// Looks for the row first and then updates or inserts it, so repeated calls keep a single
// 'SISTEMA' row.
bool StoreSystemVersion(TSystemDataManager& manager, int version) {
    TDataScope d(nullptr, 0, &manager);
    if (!d) return false;
    const QString prefix = d->GetTablePrefix();
    const QString text = QString::number(version);
    const int i = d->DataSetCount();
    d->OpenDts(i, QStringLiteral("SELECT COUNT(*) FROM ") + prefix + QStringLiteral("REGISTERED_CLASSES ") +
                      QStringLiteral("WHERE CLASSNAME=") + SqlQuoted(QStringLiteral("SISTEMA")));
    const bool exists = d->FieldAsInteger(i, 0) != 0;
    // The index i is used again for the statement below, so the query has to be closed first.
    d->CloseDataSet(i);
    const qint64 rows =
        exists
            ? d->ExecDts(i, QStringLiteral("UPDATE ") + prefix +
                                QStringLiteral("REGISTERED_CLASSES SET CURRENT_VERSION=") + text +
                                QStringLiteral(" WHERE CLASSNAME='SISTEMA' "))
            : d->ExecDts(i, QStringLiteral("INSERT INTO ") + prefix +
                                QStringLiteral("REGISTERED_CLASSES (CLASSNAME, CURRENT_VERSION) VALUES ('SISTEMA',") +
                                text + QChar(')'));
    d->CloseDataSet(i);
    // Needs both a successful commit and an affected row: an UPDATE that matched nothing gives
    // false even though the commit went through.
    return d->Commit() && rows > 0;
}

// A procedure that is already there is left as it is, so a change to one of the SQL texts above
// does not reach a database that has the older body.
void CreateSystemProcedures(TSystemDataManager& manager) {
    TDataScope d(nullptr, 0, &manager);
    if (!d) return;
    // The first one walks the user tables that have an ENVIADO column, sets its NULLs to 'F' and
    // returns a row for each table it changed: three NULLs in TAREAS give TAREAS and 3, while a
    // table without NULLs gives no row.
    const std::pair<const char*, const char*> procedures[] = {{"VERIFICAR_ENVIADO_SISTEMA", kVerificarEnviado},
                                                              {"SET_USER_SESSION", kSetUserSession}};
    for (const auto& [name, body] : procedures) {
        const int i = d->DataSetCount();
        d->OpenDts(i, QStringLiteral("SELECT COUNT(*) FROM rdb$procedures where upper(rdb$procedure_name)=") +
                          SqlQuoted(QString::fromLatin1(name)));
        // A failed query counts as "not missing", so nothing is created on an unknown answer.
        const bool missing = !d->Failed(i) && d->FieldAsInteger(i, 0) == 0;
        d->CloseDataSet(i);
        if (!missing) continue;
        d->ExecDts(0, QString::fromLatin1(body));
        // Committed inside the loop, so the first procedure stays even if the second cannot be
        // made.
        d->Commit();
    }
}

}  // namespace tarvelo
