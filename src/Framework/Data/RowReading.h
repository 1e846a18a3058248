#pragma once
// Reading a query's rows column by column without objects: keys, logical flags, exact
// amounts and whole numbers, as the statutory files and other bulk readers need them.
#include <QString>

#include "Framework/Data/SystemData.h"
#include "Platform/Base/Money.h"

namespace tarvelo {

// A key, trimmed.
QString ColumnaClave(TSystemData& data, int n, int column);
// A logical column: 'T' is true, anything else (NULL too) false.
bool ColumnaLogica(TSystemData& data, int n, int column);
// An amount as the column stores it, so sums are exact; NULL, and a value no amount
// holds, as 0. A column of other than 0 to 4 decimals is rounded halves away from zero.
TMoney ColumnaImporte(TSystemData& data, int n, int column);
// A whole number; NULL as 0.
qint64 ColumnaEntera(TSystemData& data, int n, int column);

// Opens `sql`, gives each row to `row` (with the data set's number), closes. False when
// the query failed (the data layer has shown and logged it).
template <class F>
bool ForEachRow(TSystemData& data, const QString& sql, F row) {
    const int n = data.DataSetCount();
    if (!data.OpenDts(n, sql)) {
        data.CloseDataSet(n);
        return false;
    }
    for (TSystemDataSet& ds = data.GetDataSet(n); !ds.Eof(); ds.Next()) row(n);
    data.CloseDataSet(n);
    return true;
}

}  // namespace tarvelo
