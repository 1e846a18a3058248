#pragma once
// What business objects need of the database. The data layer installs the real store
// when the data manager is created; until then nothing is read or written.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "Framework/Core/SystemProperty.h"

namespace tarvelo {

class TSystemObject;
class TSystemData;

// The cells of a grid of texts (the browse and lookup windows, list controls).
class IStringGrid {
public:
    virtual ~IStringGrid() = default;
    virtual void SetCell(int column, int row, const QString& text) = 0;
    // Rows including the header row 0 (a class that fills the grid itself sets it).
    virtual void SetRowCount(int rows) { (void)rows; }
};

class IObjectStore {
public:
    virtual ~IObjectStore() = default;
    virtual bool LoadObject(TSystemObject& object, const QString& uuid, TSystemData* data) = 0;
    virtual bool SaveObject(TSystemObject& object, TSystemData* data) = 0;
    virtual bool DeleteObject(TSystemObject& object, TSystemData* data) = 0;
    virtual bool Validate(TSystemObject& object) = 0;
    virtual bool LoadBinary(TBinaryProperty& property, TSystemData* data, QByteArray& content) = 0;
    virtual void AssignNextNumber(TAutoIncrementalProperty& property, TSystemData* data) = 0;
    virtual std::vector<TStringCodeItem> ReadSetItems(TSetProperty& property) = 0;
    virtual QString ReadSetCaption(const TSetProperty& property, QChar code) = 0;
    virtual bool CheckSystemVersion(int storedVersion) = 0;
    // The current row of data set `dataSet` of the unit of work into the object;
    // an empty key column means "UUID".
    virtual void LoadFromDataSet(TSystemObject& object, int dataSet, TSystemData& data, const QString& keyColumn) = 0;
    // `layout` gives the columns (each property's ColumnIndex), `source` the values.
    virtual void FillGridRow(TSystemObject& layout, IStringGrid& grid, int row, const QStringList* include,
                             const QStringList* exclude, TSystemObject& source) = 0;
    virtual void AccumulateSumaries(TSystemObject& object) = 0;
};

IObjectStore& ObjectStore();
void SetObjectStore(IObjectStore* store);  // nullptr restores the one that does nothing

}  // namespace tarvelo
