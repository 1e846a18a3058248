#pragma once
// Lists of business objects held by a property: the embedded list (owned detail rows
// in the item class's table, with the owner's UUID in a back-link column) and the
// linked list (an N:M relation kept in a link table of UUID pairs). Items are read on
// first access and written with their owner.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "Framework/Core/SystemObject.h"
#include "Framework/Core/UuidItems.h"

namespace tarvelo {

class IObjectListControl;
struct TGridColors;
struct TListCellPaint;

class TBasicListProperty : public TSystemProperty {
public:
    explicit TBasicListProperty(TSystemObject* owner);
    ~TBasicListProperty() override;

    bool IsModified() const override;
    QString GetDisplayText() const override;
    void WriteToStream(QIODevice& stream, bool withOldValue, bool withLinked, TSystemData* data) override;
    void ReadFromStream(QIODevice& stream, bool withOldValue, TSystemData* data) override;
    void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) override;
    void DependencyChanged() override;
    void InitNewValue() override { loaded_ = true; }
    void ClearValue(bool) override { Reset(); }
    void AcceptChange() override;
    bool IsStored() const override { return false; }

    // ---- items (each reads the list first when it is not loaded)
    int GetCount();
    TSystemObject* GetItem(int index);
    int IndexOfUuid(const QString& uuid);  // trimmed texts; -1 when absent
    TSystemObject* AddNew();               // owner = the list's owner; numbered when ordered
    void Add(TSystemObjectPtr object);     // the list takes it; notifies
    TSystemObject* AddByUuid(const QString& uuid);
    void Delete(int index);  // remove event, freed, notifies
    void RemoveByUuid(const QString& uuid);
    void Clear();  // one notification at the end
    void Sort(const std::function<bool(const TSystemObject*, const TSystemObject*)>& less);
    void SetLoaded(bool loaded) { loaded_ = loaded; }
    bool IsLoaded() const { return loaded_; }
    void Load(TSystemData* data = nullptr);
    void Reset();      // items, removed items, candidates and baseline forgotten; read again on demand
    void FreeItems();  // items and removed items freed; baseline and candidates kept; no notification
    TSystemObject* GetRemovedItem(int k);
    TSystemObject* GetItemTemplate();
    // UUIDs of the baseline that are no longer among the items, in baseline order.
    QStringList RemovedUuids();

    // ---- order
    // The item class declares the order property (any kind) / numbers it (integer or auto-number).
    bool HasOrderProperty();
    bool NumbersItems();
    // And, when the list numbers its items, the two exchange their numbers (after a
    // removal positions would repeat a number another item holds).
    void SwapItems(int a, int b);
    void MoveItemUp(IObjectListControl& control);
    void MoveItemDown(IObjectListControl& control);

    // ---- control and candidates
    void ShowInObjectList(IObjectListControl& control);
    void LoadCandidates();
    TListCellPaint DrawGridCell(int column, int row, bool selectedOrFocused, const QString& text,
                                const TGridColors& colors);
    TAlignment GetCellAlignment(int column);
    IObjectListControl* BoundListControl() const;

    // ---- state the data layer reads and writes
    std::vector<TSystemObjectPtr>& Items() { return items_; }
    QStringList LoadedUuids;  // the items' UUIDs as last read or accepted
    // Appends an item read from the database: no notification, not counted as a change.
    void AppendLoadedItem(TSystemObjectPtr item);
    // Forgets the items and counts the list as read; the store then appends what it reads
    // (it reads the same list of several owners at once).
    void BeginLoad();

    const TSystemObjectClass* ItemClass = nullptr;
    QString OrderPropertyName = QStringLiteral("ORDEN");
    QStringList GridInclude, GridExclude;
    bool CanAdd = true, CanView = true, CanEdit = true, CanDelete = true;
    TUuidItems Candidates{nullptr, -1};
    TEventSlot<void(TBasicListProperty*, TSystemObject*)> OnRemove;
    TEventSlot<void(TBasicListProperty*, TUuidItems&)> OnLoadCandidates;
    TEventSlot<void(TBasicListProperty*, bool&)> OnBeforeAdd;
    // Edit-frame events of the list's items (the item, or the copy being edited).
    TEventSlot<void(TBasicListProperty*, TSystemObject*, bool&)> OnBeforeEdit;
    TEventSlot<void(TBasicListProperty*, TSystemObject*, bool&)> OnBeforeView;
    TEventSlot<void(TBasicListProperty*, TSystemObject*, bool&)> OnBeforeDelete;
    TEventSlot<void(TBasicListProperty*, TSystemObject*)> OnAddFrameReady;
    TEventSlot<void(TBasicListProperty*, TSystemObject*)> OnEditFrameReady;
    TEventSlot<void(TBasicListProperty*, TSystemObject*)> OnViewFrameReady;
    TEventSlot<void(TBasicListProperty*, TSystemObject*)> OnItemAdded;
    TEventSlot<void(TBasicListProperty*, TSystemObject*)> OnItemEdited;
    TEventSlot<void(TBasicListProperty*, TSystemObject*)> OnItemDeleted;

protected:
    void EnsureLoaded() {
        if (!loaded_) Load(nullptr);
    }
    TSystemObjectPtr TakeAt(int index);
    void FreeObject(TSystemObjectPtr& object);
    std::vector<TSystemObjectPtr> items_;
    std::vector<TSystemObjectPtr> removedItems_;
    TSystemObjectPtr template_;
    bool loaded_ = false;
};

class TLinkedListProperty : public TBasicListProperty {
public:
    explicit TLinkedListProperty(TSystemObject* owner);
    bool IsModified() const override;
    void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) override;
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override;

    QString LinkTable;
    QString OwnerColumn;
    QString ItemColumn;
    QString CandidateCondition;  // handed to the lookup window when an item is picked
};

class TEmbededListProperty : public TBasicListProperty {
public:
    explicit TEmbededListProperty(TSystemObject* owner);
    bool IsModified() const override;
    void CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) override;
    std::unique_ptr<TSystemProperty> CloneEmpty(TSystemObject* owner) const override;
    void AcceptChange() override;

    QString BackLinkProperty;  // the item property holding the owner's UUID
};

}  // namespace tarvelo
