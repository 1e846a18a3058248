#pragma once
// Business objects in their tables: loading, saving, logical deletion, grid rows,
// column totals, blobs, set captions, auto-numbers, validation and the framework
// version row. The data manager installs this store (ObjectStore.h) when it is made.
#include <QString>
#include <stdexcept>
#include <vector>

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
// Whether inserting the property's object draws its number: the number is the one
// proposed (not typed), or still the declared start (an object made without
// InitNewObject, as a run's generated slips).
bool DrawsNumberOnInsert(const TAutoIncrementalProperty& property);

// The numbers the new objects of one save draw, taken from each sequence by one
// statement before they are saved (a run's thousands of slips would take a read and an
// update each). The save's draws take them in turn, so each object gets the number
// DrawNextNumber would have given it; the sequence row stays locked as for any draw, and
// a rollback gives the whole block back.
class TNumberBlockDraw {
public:
    explicit TNumberBlockDraw(TSystemData& data) : data_(data) {}
    ~TNumberBlockDraw();  // lets go of the blocks it drew
    TNumberBlockDraw(const TNumberBlockDraw&) = delete;
    TNumberBlockDraw& operator=(const TNumberBlockDraw&) = delete;

    // One number more of the property's sequence.
    void Count(const TAutoIncrementalProperty& property);
    // Draws the counted numbers; raises TPersistenceError as DrawNextNumber does.
    void Draw();
    // Gives the numbers that no draw took back to their sequences (their rows are still
    // locked); false with the message when that failed.
    bool Finish(QString& error);

private:
    struct TWanted {
        QString key;
        double start = 0;
        bool configurable = true;
        int count = 0;
    };
    TSystemData& data_;
    std::vector<TWanted> wanted_;
    std::vector<QString> drawn_;  // the keys of the blocks this draw made
};

}  // namespace tarvelo
