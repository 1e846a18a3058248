#pragma once
// Runs the statements of the object graph on a unit of work and copies what they read.
#include <QString>
#include <vector>

#include "Framework/Core/SystemProperty.h"
#include "Framework/Data/ObjectQuery.h"

namespace tarvelo {

class TSystemData;

// Runs a SELECT on a data set of its own (the unit of work's next free index, closed
// afterwards) and copies every row, column i read as kinds[i] says. With no unit of
// work one is acquired and released. False when the statement failed.
bool RunSelect(TSystemData* data, const QString& sql, const std::vector<TSystemPropertyKind>& kinds,
               TQueryResult& rows);
// Column c of a fetched row read as kind says (as the copy above reads it).
TValue ReadColumn(const TFbValue* field, TSystemPropertyKind kind);
// The same SELECT, its rows taken as fetched (no copy).
bool RunSelect(TSystemData* data, const QString& sql, std::vector<TFbRow>& rows);
// The first column of the first row as an integer; false when the statement failed.
bool RunCount(TSystemData* data, const QString& sql, qint64& count);

}  // namespace tarvelo
