/*
 * Runs one SELECT on a data set of its own and hands back typed values, raw rows or one integer.
 * Each entry point wraps the given unit of work in a read scope, which acquires one when none is
 * given, opens the statement at the first free index, takes what it needs and closes that index
 * again. The data sets the caller has open therefore keep their rows and numbers.
 */
#include "Framework/Data/QueryRunner.h"

#include "Framework/Data/SystemData.h"
#include "Framework/Data/FbValues.h"

namespace tarvelo {

namespace {
TValue Cell(const TSystemDataSet& ds, int column, TSystemPropertyKind kind) {
    return ReadColumn(ds.Field(column), kind);
}
}  // namespace

TValue ReadColumn(const TFbValue* field, TSystemPropertyKind kind) {
    // Field gives a null pointer for an absent column, so a missing column and a NULL both end as
    // an empty TValue.
    if (FbValueIsNull(field)) return TValue();
    switch (kind) {
        case pkInteger:
        case pkColor: return TValue(FbValueAsInteger(field));
        case pkDouble:
        case pkAutoIncremental: return TValue(FbValueAsFloat(field));
        case pkDate:
        case pkDateTime:
        case pkTime: return TValue::FromDateTime(FbValueAsDateTime(field));
        default: return TValue(FbValueAsString(field));
    }
}

bool RunSelect(TSystemData* data, const QString& sql, const std::vector<TSystemPropertyKind>& kinds,
               TQueryResult& rows) {
    TReadScope scope(data, 0);
    if (!scope) return false;
    TSystemData& d = *scope;
    // With data sets 0 and 1 in use this opens 2; closing it as the last one brings the count back
    // to 2.
    const int i = d.DataSetCount();
    const bool ok = d.OpenDts(i, sql);
    if (ok) {
        TSystemDataSet& ds = d.GetDataSet(i);
        const int columns = static_cast<int>(kinds.size());
        rows.reserve(rows.size() + ds.RecordCount());
        for (; !ds.Eof(); ds.Next()) {
            TQueryRow row(columns);
            for (int c = 0; c < columns; ++c) row[c] = Cell(ds, c, kinds[c]);
            rows.push_back(std::move(row));
        }
    }
    d.CloseDataSet(i);
    return ok;
}

bool RunSelect(TSystemData* data, const QString& sql, std::vector<TFbRow>& rows) {
    TReadScope scope(data, 0);
    if (!scope) return false;
    TSystemData& d = *scope;
    const int i = d.DataSetCount();
    const bool ok = d.OpenDts(i, sql);
    // The rows must be taken before the close, which destroys the data set that holds them.
    if (ok) rows = d.GetDataSet(i).TakeRows();
    d.CloseDataSet(i);
    return ok;
}

bool RunCount(TSystemData* data, const QString& sql, qint64& count) {
    TReadScope scope(data, 0);
    if (!scope) return false;
    TSystemData& d = *scope;
    const int i = d.DataSetCount();
    const bool ok = d.OpenDts(i, sql);
    count = ok ? d.FieldAsInteger(i, 0) : 0;
    d.CloseDataSet(i);
    return ok;
}

}  // namespace tarvelo
