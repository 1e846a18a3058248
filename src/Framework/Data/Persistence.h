#pragma once
// Business objects in their tables: loading, saving, logical deletion, grid rows,
// column totals, blobs, set captions, auto-numbers, validation and the framework
// version row. The data manager installs this store (ObjectStore.h) when it is made.
#include <QString>
#include <stdexcept>

#include "Framework/Core/ObjectStore.h"

namespace tarvelo {

class TSystemDataManager;

// A save or a number draw that could not be completed; the text is for the operator.
class TPersistenceError : public std::runtime_error {
public:
    explicit TPersistenceError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

class TDataObjectStore : public IObjectStore {
public:
    bool LoadObject(TSystemObject& object, const QString& uuid, TSystemData* data) override;
    // False when a statement failed: everything pending in the shared transaction was
    // rolled back and neither AfterSave nor the commit hooks ran.
    bool SaveObject(TSystemObject& object, TSystemData* data) override;
    bool DeleteObject(TSystemObject& object, TSystemData* data) override;
    bool Validate(TSystemObject& object) override;
    bool LoadBinary(TBinaryProperty& property, TSystemData* data, QByteArray& content) override;
    void AssignNextNumber(TAutoIncrementalProperty& property, TSystemData* data) override;
    std::vector<TStringCodeItem> ReadSetItems(TSetProperty& property) override;
    QString ReadSetCaption(const TSetProperty& property, QChar code) override;
    bool CheckSystemVersion(int storedVersion) override;
    void LoadFromDataSet(TSystemObject& object, int dataSet, TSystemData& data, const QString& keyColumn) override;
    void FillGridRow(TSystemObject& layout, IStringGrid& grid, int row, const QStringList* include,
                     const QStringList* exclude, TSystemObject& source) override;
    void AccumulateSumaries(TSystemObject& object) override;
};

TDataObjectStore& DataObjectStore();

// The number draws of auto-numbered properties.
// Definitive: inside the caller's transaction, the sequence row locked (waiting for
// other drawers) and advanced; raises TPersistenceError when no number can be drawn.
void DrawNextNumber(TAutoIncrementalProperty& property, TSystemData& data);
// Preview: the next number without a lock; creates the sequence row when missing.
void PreviewNextNumber(TAutoIncrementalProperty& property, TSystemDataManager* manager = nullptr);

}  // namespace tarvelo
