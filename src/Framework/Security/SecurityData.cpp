/*
 * Runs one statement with string parameters on its own data set, hands the rows to a callback and
 * closes the data set. The count helper is built on it and picks its number out through that
 * callback.
 */
#include "Framework/Security/SecurityData.h"

#include "Framework/Data/SystemData.h"

namespace tarvelo {

qint64 RunParameterized(TSystemData& data, const QString& sql, const QStringList& values,
                        const std::function<void(TSystemDataSet&)>& onRow, QString* error) {
    // A transaction is started only if none is open and is not ended here, so the commit or
    // rollback is left to the caller.
    if (!data.InTransaction()) data.StartTransaction();
    const int n = data.DataSetCount();
    data.SetSQL(n, sql);
    for (int i = 0; i < values.size(); ++i) data.SetParamString(n, i, values[i]);
    const qint64 affected = data.ExecuteDts(n);
    TSystemDataSet& ds = data.GetDataSet(n);
    qint64 result = affected;
    if (ds.Failed()) {
        if (error) *error = ds.ErrorMessage();
        result = -1;
    } else if (ds.IsOpen()) {
        result = ds.RecordCount();
        if (onRow)
            for (ds.First(); !ds.Eof(); ds.Next()) onRow(ds);
    }
    data.CloseDataSet(n);
    return result;
}

qint64 CountParameterized(TSystemData& data, const QString& sql, const QStringList& values) {
    qint64 count = -1;
    const qint64 rows = RunParameterized(data, sql, values, [&](TSystemDataSet& ds) {
        if (count < 0) count = ds.FieldAsInteger(0);
    });
    // A failed query gives -1, but one that returns no rows gives 0.
    return rows < 0 ? -1 : qMax<qint64>(count, 0);
}

}  // namespace tarvelo
