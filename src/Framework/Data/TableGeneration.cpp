/*
 * Brings the database table of a persistent class in line with its property list.
 * UpdateClassStructure compares the stored version with the class version and, when an upgrade is
 * due, has a TTableGenerator create the table or go through its columns, indexes and trigger. The
 * work of each property kind is left to its persistence handler, which calls back into the
 * generator. Index statements are not run at once but queued in the manager, where later classes
 * on the same table can see them. Failures are counted and not thrown, and the new version is
 * recorded only if neither the generator's nor the manager's count went up.
 */
#include "Framework/Data/TableGeneration.h"

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/ShortUuid.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

TTableGenerator::TTableGenerator(TSystemObject& object, TSystemData& data)
    : object_(object), data_(data), table_(object.TableName) {}

// A failed statement raises the count and the caller goes on. The steps after it still run, and
// UpdateClassStructure finds out at the end through Failures().
qint64 TTableGenerator::Exec(const QString& sql) {
    const qint64 rows = data_.ExecDts(0, sql);
    if (data_.Failed(0)) ++failures_;
    return rows;
}

// For statements that may fail in normal operation, such as creating a trigger that exists.
// failures_ is not raised, and ForgiveFailure is called because UpdateClassStructure compares the
// manager's own count as well.
qint64 TTableGenerator::ExecTolerated(const QString& sql) {
    const qint64 rows = data_.ExecDts(0, sql);
    if (data_.Failed(0)) data_.Manager().ForgiveFailure();
    return rows;
}

// Having no open transaction counts as success, so callers need not check first. A failed commit
// counts as a failure like a failed statement.
bool TTableGenerator::Commit() {
    if (!data_.InTransaction()) return true;
    const bool ok = data_.Commit();
    if (!ok) ++failures_;
    return ok;
}

// Filed under the object's data source, to be run after the classes were checked. It carries no
// index name, so IndexQueued cannot find a statement queued this way; indexes go through
// QueueIndex.
void TTableGenerator::Queue(const QString& sql) { data_.Manager().AddDelayedQuery(object_.DataSource, sql); }

// ======================================================================= names

QString TTableGenerator::PrimaryKeyName(const QString& table) { return QStringLiteral("PK_") + table.left(29); }

// 26 characters plus the 5 of "_BIU0" make 31, the longest identifier of Firebird before version
// 4. TriggerStatement cuts the table name in the same way, and CheckTrigger looks the trigger up
// by this name, so the two have to change together.
QString TTableGenerator::TriggerName(const QString& table) { return table.left(26) + QStringLiteral("_BIU0"); }

// Resets ENVIADO to 'F' when an update leaves it unchanged, when it is NULL, or on a central
// session. Changing it from 'F' to 'T' is kept elsewhere, because none of the three conditions
// holds. On an insert the old value is NULL, so the first comparison is not true and an explicit
// flag stays. The date and session are stamped only in the reset branch, and only if
// SET_USER_SESSION gave the connection a session.
QString TTableGenerator::TriggerStatement(const QString& table) {
    return QStringLiteral("CREATE TRIGGER ") + table.left(26) + QStringLiteral("_BIU0 FOR ") + table + QChar(' ') +
           QStringLiteral("ACTIVE BEFORE INSERT OR UPDATE POSITION 0 ") + QStringLiteral("AS ") +
           QStringLiteral("  begin ") +
           QStringLiteral(
               "    if ((new.enviado = old.enviado) or (new.enviado is null) or "
               "(rdb$get_context('USER_SESSION','IS_CENTRAL')='T')) then ") +
           QStringLiteral("      begin ") + QStringLiteral("        new.ENVIADO = 'F'; ") +
           QStringLiteral("        if (rdb$get_context('USER_SESSION','SESSION_UUID') is not null) then ") +
           QStringLiteral("          begin ") +
           QStringLiteral("            new.ULTIMO_CAMBIO_FECHA = current_timestamp; ") +
           QStringLiteral("            new.ultimo_cambio_sesion = rdb$get_context('USER_SESSION','SESSION_UUID'); ") +
           QStringLiteral("          end ") + QStringLiteral("      end ") + QStringLiteral("  end ");
}

// The first character of a declaration is the direction and the rest the column list. "DFECHA"
// with number 0 on table T gives CREATE DESCENDING INDEX T_0 ON T (FECHA), and "ANOMBRE,CODIGO" an
// ascending index on two columns. An initial other than 'A' means descending.
QString TTableGenerator::DeclaredIndexStatement(const QString& table, int number, const QString& declaration) {
    QString sql = QStringLiteral("CREATE ");
    if (!declaration.startsWith(QChar('A'))) sql += QStringLiteral("DESCENDING ");
    return sql + QStringLiteral("INDEX ") + table + QChar('_') + QString::number(number) + QStringLiteral(" ON ") +
           table + QStringLiteral(" (") + declaration.mid(1) + QChar(')');
}

// ======================================================================= creation

void TTableGenerator::CreateTable() {
    // The handlers call back into CreateLinkTable and QueueEmbeddedListIndex, which act
    // differently on a new table and on an upgrade.
    upgrading_ = false;
    // A class without a table has nothing to create; its version is still recorded by
    // UpdateClassStructure.
    if (table_.isEmpty()) return;
    // UUID is written here by hand and not taken from the properties. This list and each property
    // column end in a comma, which the fixed columns after the loop rely on.
    QString sql = QStringLiteral("CREATE TABLE ") + table_ + QStringLiteral(" (UUID DM_UUID NOT NULL,");
    for (int i = 0; i < object_.PropertyCount(); ++i) {
        TSystemProperty* p = object_.PropertyByIndex(i);
        TPropertyPersistence& handler = PropertyPersistence(p->Kind);
        // An empty domain means the property has no column in this table.
        const QString domain = handler.ColumnDomain(*p);
        if (!domain.isEmpty()) sql += SqlQuotedName(p->Name) + QChar(' ') + domain + QChar(',');
        // Called for properties with and without a column, and before the CREATE TABLE below runs,
        // so a handler cannot count on the owner table being there yet.
        handler.CreateExtras(*this, *p, i);
    }
    sql += QStringLiteral("ENVIADO DM_LOGIC, ULTIMO_CAMBIO_SESION DM_UUID, ULTIMO_CAMBIO_FECHA DM_DATETIME)");
    Exec(sql);
    Exec(QStringLiteral("ALTER TABLE ") + table_ + QStringLiteral(" ADD CONSTRAINT ") + PrimaryKeyName(table_) +
         QStringLiteral(" PRIMARY KEY (UUID) "));
    Commit();
    Exec(TriggerStatement(table_));
    Commit();
    const QStringList& indexes = object_.Indexes();
    // The number is the position in the declared list, so the second declaration on table T
    // becomes T_1.
    for (int n = 0; n < indexes.size(); ++n) QueueDeclaredIndex(n, indexes[n]);
}

// The name, table and signature travel with the SQL because a queued index is not in the catalog
// yet. IndexQueued searches by name, and SyncIndexes by table and signature.
void TTableGenerator::QueueIndex(const QString& table, const QString& name, const QString& signature,
                                 const QString& sql) {
    TSystemDataManagerDelayedQuery query;
    query.kind = object_.DataSource;
    query.sql = sql;
    query.indexTable = table;
    query.indexName = name;
    query.indexSignature = signature;
    data_.Manager().AddDelayedQuery(query);
}

// The name put together here has to equal the one inside DeclaredIndexStatement, or the later
// searches would miss the index.
void TTableGenerator::QueueDeclaredIndex(int number, const QString& declaration) {
    QueueIndex(table_, table_ + QChar('_') + QString::number(number), declaration,
               DeclaredIndexStatement(table_, number, declaration));
}

// Ignores case, as the engine does for the unquoted names in these statements.
bool TTableGenerator::IndexQueued(const QString& name) const {
    for (const TSystemDataManagerDelayedQuery& queued : data_.Manager().DelayedQueries())
        if (queued.indexName.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Makes the table that joins owners to items, with both columns as its key, so a pair can be there
// once. That key starts with the owner column, and a separate index on it is queued as well. The
// table may already exist, in which case it is kept.
void TTableGenerator::CreateLinkTable(const QString& linkTable, const QString& ownerColumn, const QString& itemColumn,
                                      int propertyIndex) {
    bool created = false;
    if (!data_.TableExists(linkTable)) {
        Exec(QStringLiteral("CREATE TABLE ") + linkTable + QStringLiteral(" (") + ownerColumn +
             QStringLiteral(" DM_UUID NOT NULL,") + itemColumn +
             QStringLiteral(" DM_UUID NOT NULL, ENVIADO DM_LOGIC, ESTADO DM_STATUS, ULTIMO_CAMBIO_SESION DM_UUID, "
                            "ULTIMO_CAMBIO_FECHA DM_DATETIME)"));
        Exec(QStringLiteral("ALTER TABLE ") + linkTable + QStringLiteral(" ADD CONSTRAINT ") +
             PrimaryKeyName(linkTable) + QStringLiteral(" PRIMARY KEY (") + ownerColumn + QChar(',') + itemColumn +
             QStringLiteral(") "));
        created = true;
    }
    // Three cases: a table made just now needs its trigger, so an error counts; on a creation that
    // finds the table there, the trigger is tried and an error is forgiven; on an upgrade that
    // finds it, the trigger is left alone.
    if (created)
        Exec(TriggerStatement(linkTable));
    else if (!upgrading_)
        ExecTolerated(TriggerStatement(linkTable));  // the link table was there, and its trigger too
    // The property index keeps several lists of one owner apart: table T with property 3 gives
    // T_L3. It also ties the name to the position of the property in the class.
    const QString indexName = table_.left(28) + QStringLiteral("_L") + QString::number(propertyIndex);
    // an upgrade makes the owner-column index only when it is missing (a creation
    // interrupted before its queued statements ran)
    if (!upgrading_ || !IndexExists(indexName))
        QueueIndex(linkTable, indexName, QStringLiteral("A") + ownerColumn,
                   QStringLiteral("CREATE INDEX ") + indexName + QStringLiteral(" ON ") + linkTable +
                       QStringLiteral(" (") + ownerColumn + QChar(')'));
}

// Looks in the queue first and then in the catalog. The catalog comparison is exact, so the name
// has to be in upper case, as the engine stores unquoted names.
bool TTableGenerator::IndexExists(const QString& name) {
    // another class on the same table, checked earlier in this start, may have queued it
    if (IndexQueued(name)) return true;
    const int i = data_.DataSetCount();
    data_.OpenDts(i, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME=") + SqlQuoted(name));
    // When the query fails, the count makes UpdateClassStructure keep the old version, whatever is
    // returned here.
    if (data_.Failed(i)) ++failures_;
    const bool exists = data_.FieldAsInteger(i, 0) > 0;
    data_.CloseDataSet(i);
    return exists;
}

// "_E" sets embedded lists apart from the "_L" of link tables, so the same property number cannot
// give the same name for both.
QString TTableGenerator::EmbeddedListIndexName(const QString& ownerTable, int propertyIndex) {
    return ownerTable.left(28) + QStringLiteral("_E") + QString::number(propertyIndex);
}

// The index lies on the item table but is named after the owner table. On a creation it is queued
// without a lookup, and on an upgrade only if neither possible name is found.
void TTableGenerator::QueueEmbeddedListIndex(const QString& itemTable, const QString& foreignKeyColumn,
                                             int propertyIndex) {
    const QString name = EmbeddedListIndexName(table_, propertyIndex);
    if (upgrading_) {
        // a start interrupted before its queued statements ran makes the index now, under
        // the name a whole start gives it; one an earlier upgrade made under the item
        // table's name already serves
        const QString earlier = itemTable.left(28) + QStringLiteral("_E_") + QString::number(propertyIndex);
        // An earlier name over 31 characters could not have been created, so it is not searched
        // for: 28 characters, "_E_" and one digit already make 32.
        if (IndexExists(name) || (earlier.size() <= 31 && IndexExists(earlier))) return;
    }
    QueueIndex(itemTable, name, QStringLiteral("A") + foreignKeyColumn,
               QStringLiteral("CREATE INDEX ") + name + QStringLiteral(" ON ") + itemTable + QStringLiteral(" (") +
                   foreignKeyColumn + QChar(')'));
}

// ======================================================================= upgrade

bool TTableGenerator::ReadColumn(const QString& column, TColumnInfo& info) {
    const int i = data_.DataSetCount();
    data_.OpenDts(i, QStringLiteral("select rf.rdb$field_source, f.rdb$character_length, f.rdb$field_type from "
                                    "rdb$relation_fields rf left join rdb$fields f on (rf.rdb$field_source = "
                                    "f.rdb$field_name) where rf.rdb$relation_name = ") +
                         SqlQuoted(table_) + QChar(' ') + QStringLiteral("and rf.rdb$field_name = ") +
                         SqlQuoted(column));
    const bool found = !data_.Failed(i) && !data_.GetDataSet(i).Eof();
    // A missing column and a failed query both return false, but only the failure is counted.
    if (data_.Failed(i)) ++failures_;
    if (found) {
        info.domain = data_.FieldAsString(i, 0).trimmed();
        info.characterLength = static_cast<int>(data_.FieldAsInteger(i, 1));
        info.fieldType = static_cast<int>(data_.FieldAsInteger(i, 2));
    }
    data_.CloseDataSet(i);
    return found;
}

// Goes through the properties first, so that new columns are there before an index names them. By
// the time SyncIndexes runs, the handlers have also queued their own indexes.
void TTableGenerator::UpgradeTable() {
    upgrading_ = true;
    for (int i = 0; i < object_.PropertyCount(); ++i) {
        TSystemProperty* p = object_.PropertyByIndex(i);
        TPropertyPersistence& handler = PropertyPersistence(p->Kind);
        // A property without a column goes to UpgradeMissingColumn as well, which is where a
        // handler gets to check link tables and the like.
        const bool hasColumn = !handler.ColumnDomain(*p).isEmpty();
        if (hasColumn && data_.ColumnExists(table_, p->Name)) {
            TColumnInfo info;
            // If the column cannot be read, the handler is not called: it would be comparing with
            // an empty description.
            if (ReadColumn(p->Name, info)) handler.UpgradeExistingColumn(*this, *p, i, info);
        } else {
            handler.UpgradeMissingColumn(*this, *p, i);
        }
    }
    SyncIndexes();
    CheckTrigger();
}

// Without commitAtOnce the fill literal is ignored and the commit is left to the caller. The
// literal goes into the SQL as it is, so text has to be quoted already.
void TTableGenerator::AddColumn(TSystemProperty& property, const QString& domain, bool commitAtOnce,
                                const QString& fillLiteral) {
    Exec(QStringLiteral("ALTER TABLE ") + table_ + QStringLiteral(" ADD \"") + property.Name + QStringLiteral("\" ") +
         domain);
    if (!commitAtOnce) return;
    // The new column can be used in an UPDATE only after the ALTER TABLE is committed.
    Commit();
    if (!fillLiteral.isEmpty()) {
        Exec(QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET \"") + property.Name + QStringLiteral("\"=") +
             fillLiteral);
        Commit();
    }
}

// Existing rows stay in place, and the engine refuses a change of type it cannot make, which Exec
// counts as a failure.
void TTableGenerator::ChangeColumnDomain(const QString& column, const QString& domain) {
    // the catalog is read-only in this engine: the column takes the domain as its type
    Exec(QStringLiteral("ALTER TABLE ") + table_ + QStringLiteral(" ALTER COLUMN \"") + column +
         QStringLiteral("\" TYPE ") + domain);
    Commit();
}

// 'AB' followed by three blanks has length 5 against 2 after trimming, so it is updated; 'AB'
// alone gives 2 and 2 and is left. The condition thus keeps the UPDATE, and with it the change
// trigger, off rows that need no change.
void TTableGenerator::TrimTrailingBlanks(const QString& column) {
    // text comparison ignores trailing blanks: only the lengths tell the padded rows
    const QString c = QChar('"') + column + QChar('"');
    Exec(QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") + c + QStringLiteral(" = TRIM(TRAILING FROM ") +
         c + QStringLiteral(") WHERE CHAR_LENGTH(") + c + QStringLiteral(") <> CHAR_LENGTH(TRIM(TRAILING FROM ") + c +
         QStringLiteral("))"));
    Commit();
}

void TTableGenerator::ConvertColumnToMemo(const QString& column) {
    // A text column cannot become a blob in place: add a memo column, copy, drop the
    // text column and give the memo its name and place. The drop and the rename are
    // committed together, so the data is never without a column of the right name.
    const QString temp = QStringLiteral("TMP_MEMO_") + column.left(20);
    // Stays at -1 when the column is not found, and the conversion then stops before it has
    // changed anything.
    int position = -1;
    const int i = data_.DataSetCount();
    data_.OpenDts(i, QStringLiteral("select rf.rdb$field_position from rdb$relation_fields rf where "
                                    "rf.rdb$relation_name = ") +
                         SqlQuoted(table_) + QStringLiteral(" and rf.rdb$field_name = ") + SqlQuoted(column));
    if (data_.Failed(i)) ++failures_;
    if (!data_.GetDataSet(i).Eof()) position = static_cast<int>(data_.FieldAsInteger(i, 0));
    data_.CloseDataSet(i);
    if (position < 0) return;
    if (data_.ColumnExists(table_, temp)) {  // left by an interrupted conversion
        Exec(QStringLiteral("ALTER TABLE ") + table_ + QStringLiteral(" DROP \"") + temp + QChar('"'));
        Commit();
    }
    // The count may already hold failures from other properties, so the steps below compare with
    // this value and not with zero.
    const int before = failures_;
    Exec(QStringLiteral("ALTER TABLE ") + table_ + QStringLiteral(" ADD \"") + temp + QStringLiteral("\" DM_MEMO"));
    Commit();
    if (failures_ != before) return;
    Exec(QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET \"") + temp + QStringLiteral("\" = \"") + column +
         QChar('"'));
    // The text column may be dropped only after its copy is committed. On a failure the method
    // stops here with the original untouched, and a temporary column that was left is removed at
    // the next try.
    if (failures_ != before || !Commit()) return;
    Exec(QStringLiteral("ALTER TABLE ") + table_ + QStringLiteral(" DROP \"") + column + QChar('"'));
    Exec(QStringLiteral("ALTER TABLE ") + table_ + QStringLiteral(" ALTER COLUMN \"") + temp +
         QStringLiteral("\" TO \"") + column + QChar('"'));
    if (failures_ != before) {
        // Undoes the drop if the rename failed, or the reverse, so the text column is back under
        // its name.
        data_.Rollback();
        return;
    }
    Commit();
    // The catalog counts positions from 0 and ALTER COLUMN from 1: a column read at 3 goes back
    // with POSITION 4.
    Exec(QStringLiteral("ALTER TABLE ") + table_ + QStringLiteral(" ALTER COLUMN \"") + column +
         QStringLiteral("\" POSITION ") + QString::number(position + 1));
    Commit();
}

// The sequence of a class is the NUMERACION row whose CLAVE is the object's caption, so changing a
// caption leads to another row.
void TTableGenerator::MaintainNumbering(TAutoIncrementalProperty& property) {
    const QString key = SqlQuoted(object_.Caption);
    if (property.Configurable) {
        const int i = data_.DataSetCount();
        data_.OpenDts(i, QStringLiteral("SELECT COUNT(*) FROM NUMERACION WHERE CLAVE = ") + key);
        if (data_.Failed(i)) ++failures_;
        const bool exists = data_.FieldAsInteger(i, 0) > 0;
        data_.CloseDataSet(i);
        if (data_.Failed(i)) {
            // nothing is known about the row: inserting could duplicate the sequence
        } else if (exists) {
            // Changes just the flag; NUMERO is not touched, so the numbering goes on from where it
            // was.
            Exec(QStringLiteral("UPDATE NUMERACION SET CONFIGURABLE = ") + SqlBoolean(true) + QChar(' ') +
                 QStringLiteral("WHERE CLAVE = ") + key);
        } else {
            // A new sequence starts from the default value of the property.
            const double start = property.DefaultValue().AsDouble();
            Exec(QStringLiteral("INSERT INTO NUMERACION (UUID, CLAVE, NUMERO, ESTADO, CONFIGURABLE) VALUES (") +
                 SqlQuoted(NewShortUuid()) + QChar(',') + key + QChar(',') + SqlFloat(start) + QStringLiteral(",'A',") +
                 SqlBoolean(true) + QChar(')'));
        }
    } else {
        // A sequence that cannot be configured gets no row here. If there is none, the UPDATE
        // changes nothing, which is not a failure.
        Exec(QStringLiteral("UPDATE NUMERACION SET CONFIGURABLE = ") + SqlBoolean(false) + QChar(' ') +
             QStringLiteral("WHERE CLAVE = ") + key);
    }
    Commit();
    // The commit ended the transaction, so a new one is opened for the work that follows.
    data_.StartTransaction();
}

// Compares indexes by what they cover and not by name: it turns each index in the catalog into the
// form of a declaration and queues those declarations that have no match. Indexes that are no
// longer declared are left in place.
void TTableGenerator::SyncIndexes() {
    QStringList names, signatures;
    const int i = data_.DataSetCount();
    data_.OpenDts(i, QStringLiteral("SELECT i.rdb$index_name, i.rdb$index_type, s.rdb$field_name FROM RDB$INDICES i "
                                    "LEFT JOIN RDB$INDEX_SEGMENTS S ON (i.rdb$index_name=s.rdb$index_name) WHERE "
                                    "i.rdb$relation_name=") +
                         SqlQuoted(table_) + QChar(' ') +
                         QStringLiteral("ORDER BY I.rdb$index_name, s.rdb$field_position"));
    if (data_.Failed(i)) ++failures_;
    TSystemDataSet& ds = data_.GetDataSet(i);
    for (; !ds.Eof(); ds.Next()) {
        const QString name = ds.FieldAsString(0).trimmed();
        const QString field = ds.FieldAsString(2).trimmed();
        // The rows come one per index column, sorted by name and position. An ascending index on
        // APELLIDO and NOMBRE gives two rows: the first starts "AAPELLIDO" and the second makes it
        // "AAPELLIDO,NOMBRE". Without that order the columns of two indexes would mix.
        if (names.isEmpty() || names.last() != name) {
            names << name;
            // The catalog marks a descending index with type 1.
            signatures << (ds.FieldAsInteger(1) == 1 ? QStringLiteral("D") : QStringLiteral("A")) + field;
        } else {
            signatures.last() += QChar(',') + field;
        }
    }
    data_.CloseDataSet(i);
    // another class on the same table, checked earlier in this start, may have queued its
    // indexes: they are made, as far as this class is concerned
    for (const TSystemDataManagerDelayedQuery& queued : data_.Manager().DelayedQueries()) {
        if (queued.indexTable.compare(table_, Qt::CaseInsensitive) != 0) continue;
        names << queued.indexName;
        signatures << queued.indexSignature;
    }
    for (const QString& declared : object_.Indexes()) {
        if (signatures.contains(declared, Qt::CaseInsensitive)) continue;
        // Takes the lowest free number, which need not be the position in the declared list: with
        // T_0 and T_2 in use the new index is T_1.
        int n = 0;
        while (names.contains(table_ + QChar('_') + QString::number(n), Qt::CaseInsensitive)) ++n;
        QueueDeclaredIndex(n, declared);
        // Entered at once, so the next declaration gets another number and a repeated one is not
        // queued twice.
        names << table_ + QChar('_') + QString::number(n);
        signatures << declared;
    }
}

// Replaces the trigger even when it is there, which is how a change in TriggerStatement reaches
// existing tables.
void TTableGenerator::CheckTrigger() {
    const QString trimmed = table_.trimmed();
    const int i = data_.DataSetCount();
    data_.OpenDts(i, QStringLiteral("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME=") + SqlQuoted(trimmed) +
                         QChar(' ') + QStringLiteral("AND RDB$TRIGGER_NAME=") + SqlQuoted(TriggerName(trimmed)));
    if (data_.Failed(i)) ++failures_;
    const bool exists = data_.FieldAsInteger(i, 0) > 0;
    data_.CloseDataSet(i);
    if (exists) {
        // An error here is forgiven, but if the old trigger is still there the CREATE below fails
        // and is counted.
        ExecTolerated(QStringLiteral("DROP TRIGGER ") + TriggerName(trimmed));
        Commit();
        Exec(TriggerStatement(table_));
        Commit();
    } else {
        Exec(TriggerStatement(table_));
        Commit();
        // A table without the trigger may hold rows that never got a flag. For these the new
        // trigger compares 'F' with NULL, which is not true, so outside a central session the rows
        // get the flag but no new change date.
        Exec(QStringLiteral("UPDATE ") + table_ + QChar(' ') + QStringLiteral("SET ENVIADO = 'F' ") +
             QStringLiteral("WHERE ENVIADO IS NULL"));
        Commit();
    }
}

// ======================================================================= the class check

bool UpdateClassStructure(const TSystemObjectClass& cls, int storedVersion, TSystemDataManager* manager) {
    TSystemDataManager* m = manager ? manager : TSystemDataManager::Global();
    if (!m) return false;
    DebugLog(QStringLiteral("Actualizando ") + cls.name);
    TSystemObjectPtr object = SystemObjectFactory().CreateObject(cls);
    TSystemData* data = m->AcquireData(object->DataSource);
    // The rows of REGISTERED_CLASSES are keyed by the class name in upper case, so the searches
    // and the insert have to use this form.
    const QString className = SqlQuoted(cls.name.toUpper());
    bool upgrade = false;
    if (storedVersion == -1) {
        upgrade = true;
        // The row holds -1 until the upgrade completes: a start interrupted in the
        // middle finds the class as new again (a class of version 0 included). The
        // row may be there already from such a start.
        const int i = data->DataSetCount();
        data->OpenDts(i, QStringLiteral("SELECT COUNT(*) FROM REGISTERED_CLASSES WHERE CLASSNAME=") + className);
        // A failed query counts as "row present", so that no second row is inserted on an unknown
        // answer.
        const bool hasRow = data->Failed(i) || data->FieldAsInteger(i, 0) > 0;
        data->CloseDataSet(i);
        if (!hasRow)
            data->ExecDts(0, QStringLiteral("INSERT INTO ") +
                                 QStringLiteral("REGISTERED_CLASSES (CLASSNAME,CURRENT_VERSION) VALUES (") + className +
                                 QStringLiteral(",-1)"));
        data->Commit();
    }
    // Stored version 3 against class version 4 upgrades; 4 against 4 does so only with FullCheck,
    // which repeats the check for classes that are up to date.
    if (storedVersion < object->ClassVersion || SystemObjectFactory().FullCheck) upgrade = true;
    if (!upgrade) {
        // Ends a transaction left open by reading, before the data object is given back.
        if (data->InTransaction()) data->Rollback();
        SystemObjectFactory().FreeObject(object);
        m->ReleaseData(data);
        return false;
    }
    DebugLog(QStringLiteral("Actualizando ") + object->Caption);
    TTableGenerator generator(*object, *data);
    // Both counts are totals of the manager, shared with the classes checked before, so the values
    // are kept here to tell what this class adds.
    const qint64 failuresBefore = m->FailureCount();
    const int queuedBefore = m->DelayedQueryCount();
    try {
        if (!object->TableName.isEmpty() && data->TableExists(object->TableName)) {
            // On an existing table the hook runs before the columns are compared, so it works on
            // the table as the earlier version left it. In the other branch it runs after
            // CreateTable, when the table is there.
            object->UpgradeStructure(storedVersion);
            object->BeginUpdate();
            // CreateTable writes the UUID column itself, so it is added as a property here to have
            // UpgradeTable check it like the others.
            object->AddStringProperty(QStringLiteral("UUID"), 22);
            generator.UpgradeTable();
            object->EndUpdate();
        } else {
            generator.CreateTable();
            object->UpgradeStructure(storedVersion);
        }
        // Commits the structure before UpgradeData, which may need the new columns.
        if (data->InTransaction()) generator.Commit();
        object->UpgradeData(storedVersion);
        // Anything that really failed (the hooks' work included) leaves the version
        // as it was, so the upgrade is tried again at the next start.
        if (generator.Failures() == 0 && m->FailureCount() == failuresBefore) {
            const QString record =
                QStringLiteral("UPDATE ") + QStringLiteral("REGISTERED_CLASSES SET CURRENT_VERSION=") +
                QString::number(object->ClassVersion) + QStringLiteral(" WHERE CLASSNAME=") + className;
            if (m->DelayedQueryCount() > queuedBefore) {
                // the class's queued statements (its indexes) run after every class was
                // checked: the version is recorded once they ran, or the next start repeats them
                m->AddDelayedQuery(object->DataSource, record);
            } else {
                data->ExecDts(0, record);
                data->Commit();
            }
        } else {
            // Undoes just what is still uncommitted. Steps committed earlier remain, so an upgrade
            // has to be able to run again over a table that is partly done.
            if (data->InTransaction()) data->Rollback();
            DebugLog(QStringLiteral("No se completó la actualización de ") + cls.name +
                         QStringLiteral("; se intentará nuevamente en el próximo inicio"),
                     true);
        }
    } catch (const std::exception& e) {
        data->Rollback();
        DebugLog(QStringLiteral("No se completó la actualización de ") + cls.name + QStringLiteral(": ") +
                     QString::fromUtf8(e.what()),
                 true);
    }
    SystemObjectFactory().FreeObject(object);
    m->ReleaseData(data);
    return true;
}

}  // namespace tarvelo
