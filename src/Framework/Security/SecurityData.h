#pragma once
// Statements of the security units. Codes, UUIDs and hashes travel as parameters,
// never as SQL text.
#include <QString>
#include <QStringList>
#include <functional>

namespace tarvelo {

class TSystemData;
class TSystemDataSet;

// Runs `sql` (":NAME" parameters, given in the order their names first appear) on a
// data set of its own in the unit's transaction, calling `onRow` for every row it
// read. Returns the rows affected (rows read for a query), -1 when it failed (the
// data layer logged it; `error` gets the message when given).
qint64 RunParameterized(TSystemData& data, const QString& sql, const QStringList& values,
                        const std::function<void(TSystemDataSet&)>& onRow = {}, QString* error = nullptr);

// The first column of the first row as an integer; -1 when the query failed.
qint64 CountParameterized(TSystemData& data, const QString& sql, const QStringList& values);

}  // namespace tarvelo
