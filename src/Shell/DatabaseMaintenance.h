#pragma once
// The two repairs of the payroll module, apart from its boxes: duplicate numbering
// keys, and the final removal of logically deleted rows (with the rows that depend
// on them). Each table is purged in a transaction of its own: a table that fails is
// rolled back with its dependent rows and the others go on.
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvelo {

class TSystemData;

struct TPurgeDependent {
    QString table;
    QString column;  // holds the purged row's UUID
};

struct TPurgeTable {
    QString table;
    QList<TPurgeDependent> dependents;  // removed with each purged row
};

// The 66 tables the full purge walks, in order, with their dependent rows.
const QList<TPurgeTable>& PurgeTables();

struct TPurgeResult {
    qint64 deleted = 0;      // rows really removed, dependents not counted
    QStringList failed;      // tables whose purge was rolled back
    QList<qint64> perTable;  // rows removed per table, in the order asked
};

// Purges one table (its deleted rows and their dependents) inside `data`'s
// transaction; the caller commits or rolls back. A table or dependent table the
// database lacks is skipped with a log line. False when a statement failed.
bool PurgeDeletedRows(TSystemData& data, const TPurgeTable& table, qint64& deleted);
// Each table in a transaction of its own.
TPurgeResult PurgeEachTable(const QList<TPurgeTable>& tables);
// All tables in one transaction: any failure rolls back everything.
TPurgeResult PurgeTogether(const QList<TPurgeTable>& tables);

struct TNumberingRepair {
    bool ok = false;
    qint64 removed = 0;  // numbering rows removed
};
// Every key with more than one active row keeps one row carrying the highest number
// (NULL counted as 0). One transaction: a failure changes nothing.
TNumberingRepair RemoveDuplicateNumbering();

// The texts of the boxes.
QString PurgeAllMessage(const TPurgeResult& result);
extern const QString kNumberingFailedText;
extern const QString kAdministratorsOnlyText;

}  // namespace tarvelo
