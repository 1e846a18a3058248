#pragma once
// Tables generated from class declarations: creation, in-place upgrade, link tables,
// indexes, the change-tracking trigger and the class versions in REGISTERED_CLASSES.
#include <QString>
#include <QStringList>

#include "Framework/Data/PropertyPersistence.h"

namespace tarvelo {

class TSystemObject;
class TSystemData;
class TSystemDataManager;
class TSystemProperty;
class TAutoIncrementalProperty;
struct TSystemObjectClass;

// Builds or upgrades the table of one class inside one unit of work. The property
// handlers call back into it for their columns, link tables and indexes.
class TTableGenerator {
public:
    TTableGenerator(TSystemObject& object, TSystemData& data);

    TSystemObject& Object() const { return object_; }
    TSystemData& Data() const { return data_; }
    const QString& TableName() const { return table_; }
    bool Upgrading() const { return upgrading_; }

    // A statement whose failure makes the upgrade incomplete (the class version is
    // then not recorded, so the upgrade runs again at the next start).
    qint64 Exec(const QString& sql);
    // A statement that is expected to fail at times (the failure is logged only).
    qint64 ExecTolerated(const QString& sql);
    bool Commit();
    void Queue(const QString& sql);  // runs after every class was checked
    int Failures() const { return failures_; }
    void NoteFailure() { ++failures_; }

    // ---- whole steps
    void CreateTable();
    void UpgradeTable();  // columns, indexes and trigger of an existing table

    // ---- pieces the property handlers use
    void AddColumn(TSystemProperty& property, const QString& domain, bool commitAtOnce, const QString& fillLiteral);
    void ChangeColumnDomain(const QString& column, const QString& domain);
    void ConvertColumnToMemo(const QString& column);
    // The values of a column that was fixed-width without the blanks that filled them.
    void TrimTrailingBlanks(const QString& column);
    // The link table of a linked list. While the owner's table is created the trigger
    // statement always runs and the owner-column index is queued; during an upgrade
    // only a link table created here gets its trigger, and the index is queued only
    // when it is missing.
    void CreateLinkTable(const QString& linkTable, const QString& ownerColumn, const QString& itemColumn,
                         int propertyIndex);
    // The index on an embedded list's column, named after the owner's table: queued with
    // the owner's table; on an upgrade only when it is missing.
    void QueueEmbeddedListIndex(const QString& itemTable, const QString& foreignKeyColumn, int propertyIndex);
    void MaintainNumbering(TAutoIncrementalProperty& property);

    // ---- names and statements
    static QString PrimaryKeyName(const QString& table);  // "PK_" + first 29 characters
    static QString TriggerName(const QString& table);     // first 26 characters + "_BIU0"
    static QString TriggerStatement(const QString& table);
    static QString DeclaredIndexStatement(const QString& table, int number, const QString& declaration);
    // first 28 characters of the owner's table + "_E" + the list's property index
    static QString EmbeddedListIndexName(const QString& ownerTable, int propertyIndex);

private:
    // Queues an index with its table, name and signature ("A" or "D" and its columns), so a
    // later class on the same table in this start sees it as made.
    void QueueIndex(const QString& table, const QString& name, const QString& signature, const QString& sql);
    void QueueDeclaredIndex(int number, const QString& declaration);
    bool IndexQueued(const QString& name) const;
    // Made, or queued by a class checked earlier in this start.
    bool IndexExists(const QString& name);
    void SyncIndexes();
    void CheckTrigger();
    bool ReadColumn(const QString& column, TColumnInfo& info);

    TSystemObject& object_;
    TSystemData& data_;
    QString table_;
    bool upgrading_ = false;
    int failures_ = 0;
};

// Checks one class against its stored version (-1 when it has none): creates or
// upgrades its table, runs its upgrade hooks and records its version. True when the
// structure was checked, false when nothing had to be done.
bool UpdateClassStructure(const TSystemObjectClass& cls, int storedVersion, TSystemDataManager* manager = nullptr);

}  // namespace tarvelo
