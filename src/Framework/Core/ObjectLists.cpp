/*
 * Implements list properties that hold business objects: reading on demand, editing, reordering,
 * display in a bound control, streaming and change detection. The item accessors read the list
 * through the store the first time they are called, so the loaded flag must be set before anything
 * is appended, or the append would trigger a read. Removal is not recorded as it happens: the
 * UUIDs last read or accepted form a baseline, and comparing it with the present items yields the
 * removed ones and part of the modified state. Item objects go back through the object factory.
 * Linked lists compare membership, while embedded lists also ask their items about changes.
 */
#include "Framework/Core/ObjectLists.h"

#include <QIODevice>
#include <QSet>
#include <algorithm>

#include "Framework/Core/GraphStore.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectListControl.h"
#include "Framework/Core/ObjectStore.h"
#include "Framework/Core/ObjectStream.h"
#include "Platform/Base/NumberText.h"

namespace tarvelo {

namespace {
// Blanks around a UUID do not count, but letter case does. The set lookups below trim their keys
// so that they agree with this comparison.
bool SameUuid(const QString& a, const QString& b) { return a.trimmed() == b.trimmed(); }

// The baseline's UUIDs no longer among the items, in baseline order. A run's list holds
// thousands, compared with as many: by a set, unless both are the same in the same order
// (10,000 slips replaced: 8.5 s of pairwise comparisons, with the save's below, to 6 ms).
QStringList RemovedUuidsOf(const QStringList& baseline, const std::vector<TSystemObjectPtr>& items) {
    // The sizes are compared first so that the loop cannot index past the end of the baseline.
    bool inOrder = baseline.size() == static_cast<qsizetype>(items.size());
    for (std::size_t k = 0; k < items.size() && inOrder; ++k)
        inOrder = SameUuid(items[k]->Uuid, baseline[static_cast<qsizetype>(k)]);
    if (inOrder) return {};
    // Example: with baseline A, B, C and items C, A the set holds C and A, so the result is B. A
    // baseline UUID comes back as it was stored, untrimmed.
    QSet<QString> present;
    present.reserve(static_cast<qsizetype>(items.size()));
    for (const auto& item : items) present.insert(item->Uuid.trimmed());
    QStringList removed;
    for (const QString& uuid : baseline)
        if (!present.contains(uuid.trimmed())) removed << uuid;
    return removed;
}

// Whether every item's UUID is among the baseline's (of as many UUIDs).
bool ItemsAmong(const std::vector<TSystemObjectPtr>& items, const QStringList& baseline) {
    // The baseline is indexed by item position, so it must have at least as many entries as there
    // are items. Both IsModified methods compare the sizes before they call this.
    bool inOrder = true;
    for (std::size_t k = 0; k < items.size() && inOrder; ++k)
        inOrder = SameUuid(items[k]->Uuid, baseline[static_cast<qsizetype>(k)]);
    // The order itself does not matter: a rearranged list misses this shortcut but still passes
    // the set test below.
    if (inOrder) return true;
    QSet<QString> loaded;
    loaded.reserve(baseline.size());
    for (const QString& uuid : baseline) loaded.insert(uuid.trimmed());
    for (const auto& item : items)
        if (!loaded.contains(item->Uuid.trimmed())) return false;
    return true;
}

// The list control's grid as the cells FillGridRow writes into.
class TControlGrid : public IStringGrid {
public:
    // Keeps a reference, so the control must outlive the adapter; ShowInObjectList makes one on
    // the stack for a single refill.
    explicit TControlGrid(IObjectListControl& control) : control_(control) {}
    void SetCell(int column, int row, const QString& text) override { control_.SetCell(column, row, text); }

private:
    IObjectListControl& control_;
};

// Does nothing when the item lacks the order property or has it as another kind, so callers need
// not check. An auto-number is stored as a floating-point value, hence the separate setter.
void SetOrder(TSystemObject* item, const QString& orderName, qint64 position) {
    auto* order = dynamic_cast<TBasicProperty*>(FindProperty(item, orderName));
    if (!order) return;
    if (order->Kind == pkInteger)
        order->SetAsInteger(position);
    else if (order->Kind == pkAutoIncremental)
        order->SetAsFloat(static_cast<double>(position));
}

// An item's number; 0 when it has none.
qint64 OrderOf(TSystemObject* item, const QString& orderName) {
    // SwapItems takes 0 as "not numbered", and AddNew then gets 0 + 1, which never exceeds the
    // position it already has.
    auto* order = dynamic_cast<TBasicProperty*>(FindProperty(item, orderName));
    if (!order || order->IsNull()) return 0;
    return order->Kind == pkAutoIncremental ? static_cast<qint64>(order->GetAsFloat()) : order->GetAsInteger();
}
}  // namespace

// ======================================================================= TBasicListProperty

TBasicListProperty::TBasicListProperty(TSystemObject* owner) : TSystemProperty(owner) {}

// Items, removed items and the template are handed to the factory here rather than left to the
// members' own destruction.
TBasicListProperty::~TBasicListProperty() {
    for (auto& item : items_) FreeObject(item);
    for (auto& item : removedItems_) FreeObject(item);
    FreeObject(template_);
}

void TBasicListProperty::FreeObject(TSystemObjectPtr& object) { SystemObjectFactory().FreeObject(object); }

int TBasicListProperty::GetCount() {
    EnsureLoaded();
    return static_cast<int>(items_.size());
}

// An index out of range gives null. The list keeps ownership, so the pointer is good only until
// the item is removed or the list is read again.
TSystemObject* TBasicListProperty::GetItem(int index) {
    EnsureLoaded();
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[index].get() : nullptr;
}

// Searches from the front, so the first of several equal UUIDs wins.
int TBasicListProperty::IndexOfUuid(const QString& uuid) {
    EnsureLoaded();
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
        if (SameUuid(items_[i]->Uuid, uuid)) return i;
    return -1;
}

// Asks the item template rather than an item, so an empty list can answer too.
bool TBasicListProperty::HasOrderProperty() { return FindProperty(GetItemTemplate(), OrderPropertyName) != nullptr; }

bool TBasicListProperty::NumbersItems() {
    const TSystemProperty* order = FindProperty(GetItemTemplate(), OrderPropertyName);
    return order && (order->Kind == pkInteger || order->Kind == pkAutoIncremental);
}

// Gives null when no item class is set. It raises no change notification itself, unlike Add, so
// CopyFrom can fill a list with it quietly.
TSystemObject* TBasicListProperty::AddNew() {
    EnsureLoaded();
    if (!ItemClass) return nullptr;
    TSystemObjectPtr item = SystemObjectFactory().CreateObject(*ItemClass, owner_);
    TSystemObject* raw = item.get();
    items_.push_back(std::move(item));
    // numbered by its own order property, as the list's item template would say: no
    // template made for each list that only adds items (a run's slips)
    // after a removal the count may be a number the last item already has
    qint64 position = static_cast<qint64>(items_.size());
    // The new item is already at the end, so its predecessor is at size - 2. Example: items
    // numbered 1, 2, 3 lose the second; the new one makes the size 3, but its predecessor holds 3,
    // so it gets max(3, 3 + 1) = 4.
    if (items_.size() > 1)
        position = std::max(position, OrderOf(items_[items_.size() - 2].get(), OrderPropertyName) + 1);
    SetOrder(raw, OrderPropertyName, position);
    return raw;
}

// The object keeps whatever order number it came with; numbering happens only in AddNew. A null
// object is ignored without a notification.
void TBasicListProperty::Add(TSystemObjectPtr object) {
    if (!object) return;
    EnsureLoaded();
    items_.push_back(std::move(object));
    Changed();
}

// Does not call EnsureLoaded: it is a step of the read itself, which BeginLoad has opened.
void TBasicListProperty::AppendLoadedItem(TSystemObjectPtr item) {
    if (item) items_.push_back(std::move(item));
}

// The item is created and numbered before its row is read. Null comes back when the list has no
// item class.
TSystemObject* TBasicListProperty::AddByUuid(const QString& uuid) {
    TSystemObject* item = AddNew();
    if (item) {
        item->LoadObject(uuid);
        item->Uuid = uuid;  // also when no row was found
    }
    return item;
}

// Does not check the index; callers must pass a valid one. Ownership moves to the caller, who has
// to free the item.
TSystemObjectPtr TBasicListProperty::TakeAt(int index) {
    TSystemObjectPtr item = std::move(items_[index]);
    items_.erase(items_.begin() + index);
    return item;
}

// An index out of range is ignored without event or notification. The UUID stays in the baseline,
// which is how RemovedUuids later finds a stored item that was deleted.
void TBasicListProperty::Delete(int index) {
    EnsureLoaded();
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    TSystemObjectPtr item = TakeAt(index);
    // At this point the item is out of the list but still alive: the handler can read it, while
    // the list's count already excludes it.
    if (OnRemove) OnRemove(this, item.get());
    FreeObject(item);
    Changed();
}

void TBasicListProperty::RemoveByUuid(const QString& uuid) {
    const int index = IndexOfUuid(uuid);
    if (index >= 0) Delete(index);
}

// An unread list is read first, so the remove event is raised for its stored items as well. The
// loop tests the list afresh each round, so an item added by a handler is removed too.
void TBasicListProperty::Clear() {
    EnsureLoaded();
    while (!items_.empty()) {
        TSystemObjectPtr item = TakeAt(0);
        if (OnRemove) OnRemove(this, item.get());
        FreeObject(item);
    }
    Changed();
}

// Items that compare equal keep their order. Only the places change: order numbers are not
// rewritten and nothing is notified. The function must be a strict "less", false for equal items,
// as std::stable_sort requires.
void TBasicListProperty::Sort(const std::function<bool(const TSystemObject*, const TSystemObject*)>& less) {
    EnsureLoaded();
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const TSystemObjectPtr& a, const TSystemObjectPtr& b) { return less(a.get(), b.get()); });
}

void TBasicListProperty::Load(TSystemData* data) {
    BeginLoad();
    GraphStore().LoadList(*this, data);
}

// Candidates and the item template survive a new read; items, removed items and the baseline do
// not.
void TBasicListProperty::BeginLoad() {
    for (auto& item : items_) FreeObject(item);
    items_.clear();
    for (auto& item : removedItems_) FreeObject(item);
    removedItems_.clear();
    LoadedUuids.clear();
    loaded_ = true;  // set first: the store appends through the item accessors
}

// Leaves the loaded flag alone: a list that was loaded now counts as loaded and empty, and is not
// read again on the next access.
void TBasicListProperty::FreeItems() {
    for (auto& item : items_) FreeObject(item);
    items_.clear();
    for (auto& item : removedItems_) FreeObject(item);
    removedItems_.clear();
}

void TBasicListProperty::Reset() {
    FreeItems();
    Candidates.Clear();
    LoadedUuids.clear();
    loaded_ = false;
}

// Worked out anew on every call, so an item that is added back under its old UUID drops out of the
// result.
QStringList TBasicListProperty::RemovedUuids() {
    EnsureLoaded();
    return RemovedUuidsOf(LoadedUuids, items_);
}

// The index k counts in RemovedUuids, not in removedItems_, which is filled on demand and may be
// in another order. The list owns the returned object and keeps it for later calls.
TSystemObject* TBasicListProperty::GetRemovedItem(int k) {
    const QStringList removed = RemovedUuids();
    if (k < 0 || k >= removed.size() || !ItemClass) return nullptr;
    const QString uuid = removed[k];
    for (const auto& item : removedItems_)
        if (SameUuid(item->Uuid, uuid)) return item.get();
    removedItems_.push_back(SystemObjectFactory().CreateObject(*ItemClass, owner_, uuid.trimmed()));
    // Set explicitly, so that the search above finds this object the next time the same UUID is
    // asked for.
    removedItems_.back()->Uuid = uuid.trimmed();
    return removedItems_.back().get();
}

// Made on first use, without an owner, and kept until the list is destroyed. It is null as long as
// no item class is set, so callers have to test for that.
TSystemObject* TBasicListProperty::GetItemTemplate() {
    if (!template_ && ItemClass) template_ = SystemObjectFactory().CreateObject(*ItemClass);
    return template_.get();
}

// Indexes out of range or equal are ignored. Nothing is notified; the two move methods redraw the
// control themselves.
void TBasicListProperty::SwapItems(int a, int b) {
    EnsureLoaded();
    const int n = static_cast<int>(items_.size());
    if (a < 0 || b < 0 || a >= n || b >= n || a == b) return;
    std::swap(items_[a], items_[b]);
    if (!NumbersItems()) return;
    const int first = std::min(a, b), second = std::max(a, b);
    // Read after the swap. Example: places 0 and 2 held numbers 2 and 7; now x is 7 and y is 2, so
    // place 0 gets min = 2 and place 2 gets max = 7.
    const qint64 x = OrderOf(items_[first].get(), OrderPropertyName);
    const qint64 y = OrderOf(items_[second].get(), OrderPropertyName);
    if (x > 0 && y > 0 && x != y) {
        // the earlier place takes the lower number: unique numbers stay unique
        SetOrder(items_[first].get(), OrderPropertyName, std::min(x, y));
        SetOrder(items_[second].get(), OrderPropertyName, std::max(x, y));
    } else {
        // A missing, non-positive or repeated number cannot be exchanged usefully, so both items
        // take their position. Swapping 0 and 1 with no numbers set gives 1 and 2.
        SetOrder(items_[a].get(), OrderPropertyName, a + 1);
        SetOrder(items_[b].get(), OrderPropertyName, b + 1);
    }
}

// Grid row r shows item r - 1, because row 0 is the title. With 3 items and row 2 current, items 1
// and 2 change places and row 3 becomes current; on row 3 nothing happens, as there is no next
// item.
void TBasicListProperty::MoveItemDown(IObjectListControl& control) {
    const int row = control.CurrentRow();
    if (row < 1 || row >= GetCount()) return;
    SwapItems(row - 1, row);
    // Remembered before the refill, which sets the row count and cells again, and put back ahead
    // of the current row so that the view stays where it was.
    const int top = control.TopRow();
    ShowInObjectList(control);
    control.SetTopRow(top);
    control.SetCurrentRow(row + 1);
}

// The mirror of MoveItemDown: with row 3 current, items 1 and 2 change places and row 2 becomes
// current. Row 1 has nothing above it, and a row beyond the item count shows no item.
void TBasicListProperty::MoveItemUp(IObjectListControl& control) {
    const int row = control.CurrentRow();
    if (row <= 1 || row > GetCount()) return;
    SwapItems(row - 2, row - 1);
    const int top = control.TopRow();
    ShowInObjectList(control);
    control.SetTopRow(top);
    control.SetCurrentRow(row - 1);
}

void TBasicListProperty::ShowInObjectList(IObjectListControl& control) {
    if (control.ListStyle() == IObjectListControl::osLinkedMultiselect) {
        // Shows the candidates as they stand, so LoadCandidates has to run first, as
        // DependencyChanged does. Clearing the check list makes its indexes match the candidate
        // indexes used for the check marks.
        control.ClearCheckItems();
        for (int i = 0; i < Candidates.Count(); ++i) {
            control.AddCheckItem(Candidates.TextAt(i), Candidates.UuidAt(i));
            control.SetCheckItemChecked(i, IndexOfUuid(Candidates.UuidAt(i)) >= 0);
        }
        return;
    }
    TSystemObject* layout = GetItemTemplate();
    const int count = GetCount();
    // At least one row stays under the title: no items give 2 rows, 3 items give 4. The spare row
    // of an empty list may still show an old item, so its cells are blanked next.
    control.SetRowCount(count + 1 < 2 ? 2 : count + 1);
    if (count == 0)
        for (int c = 0; c < control.ColCount(); ++c) control.SetCell(c, 1, QString());
    TControlGrid grid(control);
    // The template lays out each row while the item supplies the values, so all rows share the
    // same columns.
    if (layout)
        for (int i = 0; i < count; ++i) layout->FillGridRow(grid, i + 1, &GridInclude, &GridExclude, items_[i].get());
    if (layout) control.SetUuidCol(layout->UuidColumn);
    // Fits each column to its widest text, title included, plus 8 pixels, but never below 20: a 50
    // pixel text gives 58, a 5 pixel text gives 20.
    for (int c = 0; c < control.ColCount(); ++c) {
        if (control.ColumnWidth(c) < 0) continue;
        int widest = 0;
        for (int r = 0; r < control.RowCount(); ++r) widest = std::max(widest, control.TextWidth(control.Cell(c, r)));
        control.SetColumnWidth(c, std::max(widest + 8, 20));
    }
}

void TBasicListProperty::LoadCandidates() {
    // A handler replaces the store's lookup entirely. It receives the candidates uncleared, so
    // emptying them is up to the handler.
    if (OnLoadCandidates) {
        OnLoadCandidates(this, Candidates);
        return;
    }
    Candidates.Clear();
    GraphStore().LoadListCandidates(*this);
}

// Null when the bound control does not implement the list interface, which callers must test.
IObjectListControl* TBasicListProperty::BoundListControl() const {
    return dynamic_cast<IObjectListControl*>(Control());
}

TListCellPaint TBasicListProperty::DrawGridCell(int column, int row, bool selectedOrFocused, const QString& text,
                                                const TGridColors& colors) {
    TListCellPaint paint;
    if (row == 0) {
        paint.gridDraws = true;
        return paint;
    }
    // Selection wins over the striping; row 1, the first item, takes the odd colour.
    paint.background = selectedOrFocused ? colors.selection : (row % 2 == 0 ? colors.evenRow : colors.oddRow);
    const TSystemObject* itemTemplate = GetItemTemplate();
    const TSystemProperty* p = itemTemplate ? itemTemplate->PropertyByColumn(column) : nullptr;
    const auto* calculated = dynamic_cast<const TCalculatedProperty*>(p);
    // A calculated column with result kind 8 is treated like a colour property. When the text does
    // not read as an integer, the cell keeps just its background.
    if (p && (p->Kind == pkColor || (calculated && calculated->ResultKind == 8))) {
        qint64 color = 0;
        if (ReadWrittenInteger(text, color)) {
            paint.colorSwatch = true;
            paint.swatchColor = color;
        }
    }
    return paint;
}

TAlignment TBasicListProperty::GetCellAlignment(int column) {
    const TSystemObject* itemTemplate = GetItemTemplate();
    const TSystemProperty* p = itemTemplate ? itemTemplate->PropertyByColumn(column) : nullptr;
    if (!p) return TAlignment::Left;
    switch (p->Kind) {
        case pkInteger:
        case pkDouble:
        case pkDateTime:
        case pkTime:
        case pkAutoIncremental: return TAlignment::Right;
        case pkCalculated: {
            // The cast relies on the kind pkCalculated being used by TCalculatedProperty alone.
            // Result kinds 0, 2, 5 and 7 are right-aligned like the plain kinds above.
            const int r = static_cast<const TCalculatedProperty*>(p)->ResultKind;
            return r == 0 || r == 2 || r == 5 || r == 7 ? TAlignment::Right : TAlignment::Left;
        }
        default: return TAlignment::Left;
    }
}

// Does not look at the items; the linked and embedded lists override it with their own rules and
// fall back on the same base answer.
bool TBasicListProperty::IsModified() const { return TSystemProperty::IsModified(); }

QString TBasicListProperty::GetDisplayText() const {
    // A handler may decline by leaving the text empty; the items' own texts are then joined.
    if (OnGetDisplayText()) {
        QString text;
        OnGetDisplayText()(TValue(), text);
        if (!text.isEmpty()) return text;
    }
    // Counting the items may read the list, which changes this object although the method is
    // const.
    auto* self = const_cast<TBasicListProperty*>(this);
    QStringList texts;
    for (int i = 0; i < self->GetCount(); ++i) texts << self->GetItem(i)->GetDisplayText();
    return texts.join(QStringLiteral(", "));
}

// Makes the present items the new baseline, so afterwards RemovedUuids is empty until something is
// removed again.
void TBasicListProperty::AcceptChange() {
    LoadedUuids.clear();
    for (const auto& item : items_) LoadedUuids << item->Uuid;
}

void TBasicListProperty::CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) {
    TSystemProperty::CopyFrom(source, withOldValue, withIdentity);
    const auto* src = dynamic_cast<const TBasicListProperty*>(&source);
    if (!src) return;
    // An item class already declared here is kept; the source's class only fills a gap.
    if (!ItemClass) ItemClass = src->ItemClass;
    OrderPropertyName = src->OrderPropertyName;
    FreeItems();
    // Must precede AddNew, which would otherwise read the list from the store in the middle of the
    // copy. An unread source leaves the copy unread, to be read on its own first access.
    loaded_ = src->loaded_;
    if (src->loaded_) {
        for (const auto& sourceItem : src->items_) {
            if (TSystemObject* item = AddNew()) item->AssignFrom(*sourceItem, withOldValue, withIdentity);
        }
    }
    // With the baseline copied, the copy reports the same removals as its source. Removed item
    // objects are not copied; GetRemovedItem makes them on demand.
    LoadedUuids = src->LoadedUuids;
}

void TBasicListProperty::DependencyChanged() {
    // While the owner is being created or loaded, or serves as a browse template, its property
    // changes are not user edits, so the candidates are not looked up. Without a control there is
    // nothing to refresh.
    if ((owner_ && owner_->HasState(osCreating | osLoading | osBrowseTemplate)) || !Control()) return;
    LoadCandidates();
    if (IObjectListControl* control = BoundListControl()) ShowInObjectList(*control);
}

// ---- object stream

void TBasicListProperty::WriteToStream(QIODevice& stream, bool withOldValue, bool withLinked, TSystemData* data) {
    // Loads directly rather than through EnsureLoaded, which would pass null instead of the
    // caller's data object.
    if (!loaded_) Load(data);
    const bool linked = Kind == pkLinkedList;
    // Items of a linked list carry a leading byte: 1 means the whole object follows, 0 just its
    // UUID. Embedded items have no such byte and are written whole, so the reader must know the
    // list kind.
    auto writeItem = [&](TSystemObject& item) {
        if (!linked) {
            item.SaveToStream(stream, withOldValue, withLinked, data);
        } else if (withOldValue) {
            StreamWriteByte(stream, 1);
            item.SaveToStream(stream, withOldValue, withLinked, data);
        } else {
            StreamWriteByte(stream, 0);
            StreamWriteText(stream, item.Uuid);
        }
    };
    // Three counted sections follow: items, removed item objects, baseline UUIDs. ReadFromStream
    // depends on this order.
    StreamWriteInt32(stream, static_cast<std::int32_t>(items_.size()));
    for (auto& item : items_) writeItem(*item);
    // Holds the removed item objects made so far, which may be fewer than the removals; the reader
    // can derive the full set from the baseline.
    StreamWriteInt32(stream, static_cast<std::int32_t>(removedItems_.size()));
    for (auto& item : removedItems_) writeItem(*item);
    StreamWriteInt32(stream, static_cast<std::int32_t>(LoadedUuids.size()));
    for (const QString& uuid : LoadedUuids) StreamWriteText(stream, uuid);
}

void TBasicListProperty::ReadFromStream(QIODevice& stream, bool, TSystemData* data) {
    // Checked before the present items are dropped, so a list that cannot create items keeps what
    // it has.
    if (!ItemClass) throw TStreamError(StreamDamagedText());
    // The stream holds the whole list: it replaces the items rather than adding to
    // what the database holds, which would count every item twice.
    FreeItems();
    LoadedUuids.clear();
    // From here on the stream's content counts as the list, and no accessor reads the store over
    // it.
    loaded_ = true;
    const bool linked = Kind == pkLinkedList;
    auto readItem = [&](std::vector<TSystemObjectPtr>& into) {
        TSystemObjectPtr item = SystemObjectFactory().CreateObject(*ItemClass, owner_);
        // Handed to the list before its content is read: if the stream proves damaged halfway, the
        // list already owns the object and frees it through the factory.
        into.push_back(std::move(item));
        TSystemObject* raw = into.back().get();
        bool whole = true;
        if (linked) {
            const std::uint8_t flag = StreamReadByte(stream);
            // The writer emits 0 or 1, so a larger value means that reading has lost its place in
            // the stream.
            if (flag > 1) throw TStreamError(StreamDamagedText());
            whole = flag == 1;
        }
        if (whole)
            raw->LoadFromStream(stream, data);
        else
            raw->Uuid = StreamReadText(stream);  // known by its key only, not read
    };
    auto readCount = [&]() {
        const std::int32_t n = StreamReadInt32(stream);
        // A negative count would otherwise pass as an empty section, since the loops below would
        // not run at all.
        if (n < 0) throw TStreamError(StreamDamagedText());
        return n;
    };
    // The count is read once, in the loop's initialiser, before the section's first entry.
    for (std::int32_t i = 0, n = readCount(); i < n; ++i) readItem(items_);
    for (std::int32_t i = 0, n = readCount(); i < n; ++i) readItem(removedItems_);
    for (std::int32_t i = 0, n = readCount(); i < n; ++i) LoadedUuids << StreamReadText(stream);
}

// ======================================================================= linked lists

TLinkedListProperty::TLinkedListProperty(TSystemObject* owner) : TBasicListProperty(owner) { Kind = pkLinkedList; }

// Only membership counts, not order or edits inside the items: baseline A, B with items B, A is
// unmodified, with A, C it is modified. An unread list is judged by the base class alone.
bool TLinkedListProperty::IsModified() const {
    if (loaded_) {
        if (LoadedUuids.size() != static_cast<qsizetype>(items_.size())) return true;
        if (!ItemsAmong(items_, LoadedUuids)) return true;
    }
    return TSystemProperty::IsModified();
}

void TLinkedListProperty::CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) {
    TBasicListProperty::CopyFrom(source, withOldValue, withIdentity);
    // The link table details exist only in another linked list; any other source contributes just
    // what the base class copies.
    if (const auto* src = dynamic_cast<const TLinkedListProperty*>(&source)) {
        LinkTable = src->LinkTable;
        OwnerColumn = src->OwnerColumn;
        ItemColumn = src->ItemColumn;
        CandidateCondition = src->CandidateCondition;
    }
}

std::unique_ptr<TSystemProperty> TLinkedListProperty::CloneEmpty(TSystemObject* owner) const {
    // Carries over the item class alone. Link table, columns and candidate condition stay empty
    // until CopyFrom fills them.
    auto p = std::make_unique<TLinkedListProperty>(owner);
    p->ItemClass = ItemClass;
    return p;
}

// ======================================================================= embedded lists

TEmbededListProperty::TEmbededListProperty(TSystemObject* owner) : TBasicListProperty(owner) { Kind = pkEmbededList; }

bool TEmbededListProperty::IsModified() const {
    if (loaded_) {
        if (LoadedUuids.size() != static_cast<qsizetype>(items_.size())) return true;
        // Unlike in a linked list, the items are the owner's own detail rows, so a change inside
        // one of them modifies the list.
        for (const auto& item : items_)
            if (item->IsModified()) return true;
        // Both directions are needed because equal counts can hide a duplicate: items A, A against
        // baseline A, B all occur in the baseline, yet B is gone.
        if (!ItemsAmong(items_, LoadedUuids) || !RemovedUuidsOf(LoadedUuids, items_).isEmpty()) return true;
    }
    return TSystemProperty::IsModified();
}

// The base renews the list's baseline; the items are then accepted in turn, or IsModified would go
// on reporting their edits.
void TEmbededListProperty::AcceptChange() {
    TBasicListProperty::AcceptChange();
    for (const auto& item : items_)
        if (item->IsModified()) item->AcceptChanges();
}

void TEmbededListProperty::CopyFrom(const TSystemProperty& source, bool withOldValue, bool withIdentity) {
    TBasicListProperty::CopyFrom(source, withOldValue, withIdentity);
    if (const auto* src = dynamic_cast<const TEmbededListProperty*>(&source)) BackLinkProperty = src->BackLinkProperty;
}

std::unique_ptr<TSystemProperty> TEmbededListProperty::CloneEmpty(TSystemObject* owner) const {
    // The back-link property is not set here; it comes with CopyFrom.
    auto p = std::make_unique<TEmbededListProperty>(owner);
    p->ItemClass = ItemClass;
    return p;
}

// ======================================================================= declarations

TLinkedListProperty* TSystemObject::AddLinkedListProperty(const QString& name, const QString& linkTable,
                                                          const QString& ownerColumn, const QString& itemColumn,
                                                          const TSystemObjectClass& itemClass) {
    auto* p = Declare<TLinkedListProperty>(name, pkLinkedList);
    p->LinkTable = linkTable;
    p->OwnerColumn = ownerColumn;
    p->ItemColumn = itemColumn;
    // The address is kept, not a copy, so the item class must outlive the property.
    p->ItemClass = &itemClass;
    return p;
}

TEmbededListProperty* TSystemObject::AddEmbededListProperty(const QString& name, const QString& backLinkProperty,
                                                            const TSystemObjectClass& itemClass) {
    auto* p = Declare<TEmbededListProperty>(name, pkEmbededList);
    p->BackLinkProperty = backLinkProperty;
    // Kept by address as in the linked list: the item class has to live as long as the property
    // does.
    p->ItemClass = &itemClass;
    return p;
}

}  // namespace tarvelo
