/*
 * Turns a class's properties into a SELECT and turns the rows back into objects. RegisterFields
 * walks the object graph and fills objects_ (one alias per table) and fields_ (one entry per
 * column); a field's position there is also its column number in the statement and in the row.
 * From there two paths lead on: Open fetches the whole result and loads one row at a time into the
 * query's own objects as Next advances, while ForEachRow passes raw rows to a callback, which can
 * have ReadRow fill a separate object. Open selects the class itself; ForEachRow needs a
 * SelectClass before it.
 */
#include "Framework/Data/ObjectQuery.h"

#include "Framework/Core/ConditionText.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Data/FbValues.h"
#include "Framework/Data/QueryRunner.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

namespace {
const QChar kCr('\r');

// A UUID column of blanks counts as no reference, the same as null.
bool IsNullOrEmpty(const TValue& v) { return v.IsNull() || v.AsString().trimmed().isEmpty(); }

}  // namespace

// An object passed in stays the caller's: rows are loaded into it and Clear does not free it.
// Without one, the query creates its own in SelectClass.
TSystemObjectQuery::TSystemObjectQuery(TSystemObject* object) : object_(object), ownsObject_(object == nullptr) {}

TSystemObjectQuery::~TSystemObjectQuery() { Clear(); }

QString TSystemObjectQuery::AliasOf(int n) {
    // A_ .. Z_, AA_ .. ZZ_, AAA_ ...: letters counted in base 26 without a zero
    QString letters;
    // The k - 1 makes up for the missing zero digit. n = 25 gives k = 26 and the single letter Z;
    // n = 26 gives k = 27, first A (26 % 26 = 0), then k = 26 / 26 = 1 and another A, so AA_.
    for (int k = n + 1; k > 0; k = (k - 1) / 26) letters.prepend(QChar('A' + (k - 1) % 26));
    return letters + QChar('_');
}

// Drops the selection and the result together. objects_ and fields_ hold plain pointers into the
// object graph, so they are emptied before an owned object is freed. An object given by the caller
// is kept, and object_ still points to it.
void TSystemObjectQuery::Clear() {
    objects_.clear();
    fields_.clear();
    ownColumns_.clear();
    rowLoadReady_ = false;
    result_.clear();
    fetched_.clear();
    hasResult_ = false;
    current_ = -1;
    atEnd_ = true;
    aliasCount_ = 0;
    if (ownsObject_) {
        SystemObjectFactory().FreeObject(owned_);
        object_ = nullptr;
    }
}

// One entry per object, found by its address. An object reached a second time keeps the alias,
// parent and join field of its first registration, so its table is joined once.
int TSystemObjectQuery::RegisterObject(TSystemObject* object, int parent, int joinField) {
    for (int i = 0; i < static_cast<int>(objects_.size()); ++i)
        if (objects_[i].object == object) return i;
    objects_.push_back(
        {object, AliasOf(aliasCount_++), parent, joinField, object->GetTablePrefix() + object->TableName});
    // A new entry makes the pointers cached by PrepareRowLoad incomplete; the next LoadRow
    // collects them again.
    rowLoadReady_ = false;
    return static_cast<int>(objects_.size()) - 1;
}

QString TSystemObjectQuery::GetAlias(TSystemObject* object) {
    if (!object) return QString();
    // An object that is not registered yet is added with parent -1, and FromText writes no join
    // for such an entry. Those reached from the selection just return the alias they have.
    return objects_[RegisterObject(object, -1, -1)].alias;
}

// Adds an object's columns, then those of its references. With depth above 0 the columns of each
// target follow, one level less deep at each step; at 0 the target tables are registered for joins
// but bring no columns; with kOwnColumns not even the tables are. The falling depth is also what
// ends the recursion when classes refer to each other.
void TSystemObjectQuery::RegisterFields(TSystemObject* object, int parent, int joinField, int depth) {
    const int self = RegisterObject(object, parent, joinField);
    // A field without a property stands for the object's UUID. For the first object it is field 0,
    // which is why row readers take the key from column 0 and start their loops at 1.
    fields_.push_back({nullptr, self, nullptr, depth, {}});
    rowLoadReady_ = false;
    for (int i = 0; i < object->PropertyCount(); ++i) {
        TSystemProperty* p = object->PropertyByIndex(i);
        switch (p->Kind) {
            // These kinds get no column. LoadRow and ReadRow reset lists and binaries instead, so
            // that they are read on demand.
            case pkCalculated:
            case pkLinkedList:
            case pkEmbededList:
            case pkImage:
            case pkBinary: break;
            case pkLinkedObject: {
                fields_.push_back({p, self, nullptr, depth, {}});
                if (depth == kOwnColumns) break;  // no target made only to name its table
                const int field = static_cast<int>(fields_.size()) - 1;
                TSystemObject* target = static_cast<TLinkedObjectProperty*>(p)->GetLinkedObject();
                if (!target) break;
                const int targetObj = RegisterObject(target, self, field);
                // Reached by index, not through a kept reference: the recursion below appends to
                // fields_, which can move its elements.
                fields_[field].targets.push_back(targetObj);
                if (depth > 0) RegisterFields(target, self, field, depth - 1);
                break;
            }
            // A bag is one column that can point to one of several classes, so each entry with an
            // instance and a table gets its own join on that same column. The selector's property
            // is kept in the field as well.
            case pkLinkedObjectBag: {
                auto* bag = static_cast<TLinkedObjectBagProperty*>(p);
                fields_.push_back({p, self, FindProperty(object, bag->SelectorName), depth, {}});
                if (depth == kOwnColumns) break;
                const int field = static_cast<int>(fields_.size()) - 1;
                for (int e = 0; e < bag->ItemCount(); ++e) {
                    TLinkedBagItem* entry = bag->GetItem(e);
                    if (!entry->Instance || entry->Instance->TableName.isEmpty()) continue;
                    const int targetObj = RegisterObject(entry->Instance.get(), self, field);
                    fields_[field].targets.push_back(targetObj);
                    if (depth > 0) RegisterFields(entry->Instance.get(), self, field, depth - 1);
                }
                break;
            }
            default: fields_.push_back({p, self, nullptr, depth, {}});
        }
    }
}

// Makes the query select the named class to the given depth. An object of another class is let go
// first, freed only when the query owns it; an unknown class name then leaves object_ null, which
// callers test for. The class name is compared without regard to case.
void TSystemObjectQuery::SelectClass(const QString& className, int depth) {
    if (object_ && object_->ClassName().toUpper() != className.toUpper()) {
        Clear();
        if (!ownsObject_) object_ = nullptr;
        ownsObject_ = true;
    }
    if (!object_) {
        const TSystemObjectClass* cls = FindSystemObjectClass(className);
        if (!cls) return;
        owned_ = SystemObjectFactory().CreateObject(*cls);
        object_ = owned_.get();
        ownsObject_ = true;
    }
    objects_.clear();
    fields_.clear();
    ownColumns_.clear();
    rowLoadReady_ = false;
    // Aliases start again at A_, which the root object takes as the first one registered.
    // RewriteCondition depends on this when it turns SELF. into A_.
    aliasCount_ = 0;
    depth_ = depth;
    RegisterFields(object_, -1, -1, depth);
}

void TSystemObjectQuery::EnsureSelected(const QString& className, int depth) {
    // The depth counts only when a selection is made here: one already in place for the same class
    // keeps its own. Call SelectClass to change it.
    if (!object_ || object_->ClassName().toUpper() != className.toUpper() || fields_.empty())
        SelectClass(className, depth);
}

TSystemPropertyKind TSystemObjectQuery::FieldKind(int i) const {
    const TSystemProperty* p = fields_[i].property;
    // The UUID columns have no property and are read as text.
    return p ? p->Kind : pkString;
}

// ======================================================================= statement text

QString TSystemObjectQuery::RewriteCondition(const QString& text) const {
    // Replaces property paths with table aliases. If a reference named CLIENT was joined as B_,
    // then CLIENT.NAME = 1 becomes B_.NAME = 1. References without a registered target, as in a
    // kOwnColumns selection, stay as written.
    QString result = text;
    for (const TQueryField& f : fields_) {
        if (!f.property) continue;
        if (f.property->Kind == pkLinkedObject && !f.targets.empty()) {
            result =
                ReplaceOutsideQuotes(result, f.property->Name + QChar('.'), objects_[f.targets[0]].alias + QChar('.'));
        } else if (f.property->Kind == pkLinkedObjectBag) {
            // A path through a bag also names the selector value, as in OWNER.X.NAME, because the
            // value decides which of the joined tables is meant.
            auto* bag = static_cast<TLinkedObjectBagProperty*>(f.property);
            for (int e = 0; e < bag->ItemCount(); ++e) {
                TLinkedBagItem* entry = bag->GetItem(e);
                for (int t : f.targets) {
                    // Matched by instance and not by position: RegisterFields skips entries that
                    // have no instance or table, so targets can be shorter than the bag's item
                    // list.
                    if (objects_[t].object != entry->Instance.get()) continue;
                    result =
                        ReplaceOutsideQuotes(result, f.property->Name + QChar('.') + entry->SelectorValue + QChar('.'),
                                             objects_[t].alias + QChar('.'));
                }
            }
        }
    }
    return ReplaceOutsideQuotes(result, QStringLiteral("SELF."), QStringLiteral("A_."));
}

// Left joins keep the rows whose reference is empty or points to nothing. A parent is registered
// before its children, so each ON clause names an alias that is already in the text. With
// `joined`, tables whose flag is false are left out.
QString TSystemObjectQuery::FromText(const std::vector<bool>* joined) const {
    if (objects_.empty()) return QString();
    QString from = objects_[0].table + QChar(' ') + objects_[0].alias + QChar(' ');
    for (size_t i = 1; i < objects_.size(); ++i) {
        const TQueryObj& q = objects_[i];
        if (q.object->TableName.isEmpty() || q.parent < 0 || q.joinField < 0) continue;
        if (joined && !(*joined)[i]) continue;
        from += kCr + QStringLiteral("LEFT JOIN ") + q.table + QChar(' ') + q.alias + QChar(' ') +
                QStringLiteral("ON (") + objects_[q.parent].alias + QChar('.') + fields_[q.joinField].property->Name +
                QStringLiteral("= ") + q.alias + QStringLiteral(".UUID) ");
    }
    return from;
}

QString TSystemObjectQuery::WhereText(const QString& condition) const {
    // The filter text is expected to begin with a five-character connective. With a condition
    // A_.X=1 and a filter " AND A_.Y=2" the result is WHERE (A_.X=1) AND A_.Y=2; with no
    // condition, mid(5) cuts the connective off and leaves WHERE A_.Y=2.
    const QString rewritten = RewriteCondition(condition);
    const QString filter = object_ ? RewriteCondition(object_->Filters().GetWhere()) : QString();
    if (rewritten.isEmpty() && filter.isEmpty()) return QString();
    if (!rewritten.isEmpty()) {
        if (filter.isEmpty()) return kCr + QStringLiteral("WHERE ") + rewritten;
        // the caller's condition keeps its own meaning next to the filter's
        return kCr + QStringLiteral("WHERE (") + rewritten + QChar(')') + filter;
    }
    return kCr + QStringLiteral("WHERE ") + filter.mid(5);
}

QString TSystemObjectQuery::SelectText(const QString& condition, const QString& order) const {
    return BuildSelect(condition, order, false);
}

QString TSystemObjectQuery::BuildSelect(const QString& condition, const QString& order, bool usedJoinsOnly,
                                        bool rowKey) const {
    // Columns are written in the order of fields_ and named F0, F1 and so on, so the position in
    // fields_ finds the value again in the row.
    QStringList columns;
    for (int i = 0; i < static_cast<int>(fields_.size()); ++i) {
        const TQueryField& f = fields_[i];
        const QString alias = objects_[f.queryObj].alias;
        columns << (f.property
                        ? alias + QStringLiteral(".\"") + f.property->Name + QStringLiteral("\" F") + QString::number(i)
                        : alias + QStringLiteral(".UUID F") + QString::number(i));
    }
    QString orderBy = order;
    // The key goes after all field columns, at index fields_.size(), so the numbers of the others
    // do not move. That index is the one to pass to RecordNumber.
    if (rowKey) {
        // the caller orders the rows: the engine sorts nothing
        columns << objects_.front().alias + QStringLiteral(".RDB$DB_KEY F") + QString::number(fields_.size());
        orderBy.clear();
    } else if (orderBy.isEmpty() && object_ && FindProperty(object_, QStringLiteral("ORDEN"))) {
        // A class with an ORDEN property is sorted by it unless the caller gives an order or asks
        // for the row key.
        orderBy = QStringLiteral("SELF.ORDEN");
    }
    if (!orderBy.isEmpty()) orderBy = kCr + QStringLiteral("ORDER BY ") + RewriteCondition(orderBy);
    const QString where = WhereText(condition);
    if (!usedJoinsOnly)
        return QStringLiteral("SELECT ") + columns.join(QChar(',')) + QChar(' ') + QStringLiteral("FROM ") +
               FromText() + QChar(' ') + where + orderBy;
    // a table joined for nothing (no column selected, not named by the condition or the
    // order) only costs the engine a lookup per row
    std::vector<bool> joined(objects_.size(), false);
    // A table with selected columns must be joined whether or not the condition mentions it.
    for (const TQueryField& f : fields_) joined[f.queryObj] = true;
    const QString used = where + orderBy;
    // A plain text search: B_. is also found inside AB_. or in a quoted value. That can only add a
    // join that was not needed, never drop one that was.
    for (size_t i = 1; i < objects_.size(); ++i)
        if (used.contains(objects_[i].alias + QChar('.'))) joined[i] = true;
    // Repeats until a pass adds nothing. For a chain A_ to B_ to C_ where only C_ is named, the
    // first pass marks B_, since the ON clause of C_ refers to it; the second finds nothing more
    // and ends the loop.
    for (bool more = true; more;) {  // and the tables a joined one is reached through
        more = false;
        for (size_t i = 1; i < objects_.size(); ++i) {
            const int parent = objects_[i].parent;
            if (joined[i] && parent >= 0 && !joined[parent]) more = joined[parent] = true;
        }
    }
    return QStringLiteral("SELECT ") + columns.join(QChar(',')) + QChar(' ') + QStringLiteral("FROM ") +
           FromText(&joined) + QChar(' ') + where + orderBy;
}

QString TSystemObjectQuery::CountText(const QString& condition) const {
    // Joins all registered tables, so the condition may name any of them. No order is needed for a
    // count.
    return QStringLiteral("SELECT COUNT(*) FROM ") + FromText() + QChar(' ') + WhereText(condition);
}

// ======================================================================= running

bool TSystemObjectQuery::Open(const QString& className, const QString& condition, const QString&, const QString& order,
                              int depth, TSystemData* data) {
    try {
        // Runs the statement and loads the first row into the objects. An empty result is still a
        // success: it returns true with the query at its end and the objects as they were. False
        // means an unknown class, a failed statement or an exception.
        EnsureSelected(className, depth);
        if (!object_) return false;
        std::vector<TSystemPropertyKind> kinds;
        kinds.reserve(fields_.size());
        // The kinds are noted together with the rows they describe, and both become members only
        // after the statement succeeded.
        for (int i = 0; i < FieldCount(); ++i) kinds.push_back(FieldKind(i));
        std::vector<TFbRow> rows;
        if (!RunSelect(data, SelectText(condition, order), rows)) {
            result_.clear();
            fetched_.clear();
            hasResult_ = false;
            current_ = -1;
            atEnd_ = true;
            return false;
        }
        // the fetched rows are kept as they are; each is read when the query reaches it
        result_.clear();
        fetched_ = std::move(rows);
        kinds_ = std::move(kinds);
        hasResult_ = true;
        current_ = 0;
        atEnd_ = fetched_.empty();
        if (!atEnd_) LoadCurrentRow();
        return true;
    } catch (...) {
        return false;  // the query keeps what it had
    }
}

int TSystemObjectQuery::CountRows(const QString& className, const QString& condition, int depth, TSystemData* data) {
    try {
        EnsureSelected(className, depth);
        if (!object_) return -1;
        qint64 count = 0;
        // -1 stands for failure, so callers can tell it from a count of zero.
        if (!RunCount(data, CountText(condition), count)) return -1;
        return static_cast<int>(count);
    } catch (...) {
        return -1;
    }
}

// Takes rows that were not fetched here. Their columns must be in the order of fields_, and a
// class must already be selected, because LoadRow writes through object_.
void TSystemObjectQuery::SetResult(TQueryResult result) {
    // LoadCurrentRow prefers fetched_ whenever it has rows, so old ones left here would hide the
    // new result.
    fetched_.clear();
    result_ = std::move(result);
    hasResult_ = true;
    current_ = 0;
    atEnd_ = result_.empty();
    if (!atEnd_) LoadCurrentRow();
}

// A query without a result counts as being at its end, so a loop over it does not start.
bool TSystemObjectQuery::Eof() const { return !hasResult_ || current_ >= RowCount(); }

void TSystemObjectQuery::Next() {
    // Stepping past the last row changes only the position; the objects go on holding that row's
    // values.
    if (!hasResult_ || RowCount() == 0 || Eof()) return;
    ++current_;
    if (!Eof()) LoadCurrentRow();
}

namespace {
// A fetched row as the query reads it: each column converted as its property's kind says.
struct TFetchedRow {
    // Refers to the row and the kinds without copying them, so it must not outlive the LoadRow
    // call it is made for.
    const TFbRow& row;
    const std::vector<TSystemPropertyKind>& kinds;
    // The shorter of the two, so an index below size() is valid in both.
    size_t size() const { return std::min(row.size(), kinds.size()); }
    bool empty() const { return size() == 0; }
    TValue operator[](size_t i) const { return ReadColumn(&row[i], kinds[i]); }
};
}  // namespace

void TSystemObjectQuery::LoadCurrentRow() {
    if (!fetched_.empty())
        LoadRow(TFetchedRow{fetched_[static_cast<size_t>(current_)], kinds_});
    else
        LoadRow(result_[static_cast<size_t>(current_)]);
}

// ======================================================================= a row into the objects

void TSystemObjectQuery::SetLoadingState(bool on) {
    // Covers the joined targets too, since one row can write to several objects.
    for (const TQueryObj& q : objects_) {
        if (on)
            q.object->AddState(osLoading);
        else
            q.object->RemoveState(osLoading);
    }
}

// Does the type checks once per selection instead of once per row. The pointers belong to the
// selected objects and hold until rowLoadReady_ is cleared, which happens wherever objects_ or
// fields_ change.
void TSystemObjectQuery::PrepareRowLoad() {
    resetBags_.clear();
    resetBinaries_.clear();
    resetLists_.clear();
    for (const TQueryObj& q : objects_) {
        for (int i = 0; i < q.object->PropertyCount(); ++i) {
            TSystemProperty* p = q.object->PropertyByIndex(i);
            if (auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(p))
                resetBags_.push_back(bag);
            else if (auto* bin = dynamic_cast<TBinaryProperty*>(p))
                resetBinaries_.push_back(bin);
            else if (auto* list = dynamic_cast<TBasicListProperty*>(p))
                resetLists_.push_back(list);
        }
    }
    for (TQueryField& f : fields_) {
        // At most one of linked, bag and basic is set, and LoadRow picks its branch by that. The
        // UUID fields have no property and get none of them.
        f.linked = dynamic_cast<TLinkedObjectProperty*>(f.property);
        f.bag = f.linked ? nullptr : dynamic_cast<TLinkedObjectBagProperty*>(f.property);
        f.basic = f.linked || f.bag ? nullptr : dynamic_cast<TBasicProperty*>(f.property);
        f.autoIncremental = dynamic_cast<TAutoIncrementalProperty*>(f.basic);
    }
    rowLoadReady_ = true;
}

template <class Row>
void TSystemObjectQuery::LoadRow(const Row& row) {
    // The same objects are filled again for each row, so whatever the previous row left must be
    // overwritten or reset here. Code that wants to keep a row's data has to copy it before Next.
    if (!rowLoadReady_) PrepareRowLoad();
    SetLoadingState(true);
    object_->Uuid = row.empty() ? QString() : row[0].AsString();
    object_->IsNew = false;

    // what the row does not carry is read again on demand
    for (TLinkedObjectBagProperty* bag : resetBags_) bag->ClearLoaded();
    for (TBinaryProperty* bin : resetBinaries_) {
        if (bin->IsLoaded()) {
            bin->Content.clear();
            bin->OldContent.clear();
            bin->SetLoaded(false);
        }
    }
    for (TBasicListProperty* list : resetLists_)
        if (list->IsLoaded()) list->Reset();

    // A reference comes before the columns of its target in fields_. The target therefore gets its
    // key, or is emptied, before its own columns are written, and those are not wiped afterwards.
    for (int i = 1; i < static_cast<int>(fields_.size()) && i < static_cast<int>(row.size()); ++i) {
        const TQueryField& f = fields_[i];
        TSystemProperty* p = f.property;
        if (!p) continue;
        // For a fetched row this converts the column, so it is done once and the value is held for
        // the rest of the pass.
        const TValue& v = row[static_cast<size_t>(i)];
        if (TLinkedObjectProperty* linked = f.linked) {
            TSystemObject* target = linked->LinkedObject();
            if (!IsNullOrEmpty(v)) {
                const QString uuid = v.AsString();
                linked->SetUuidText(uuid);
                if (target) {
                    // A reference whose columns are not in the row keeps what an earlier
                    // row read of the same object: one read per object, not per row.
                    const bool alreadyRead = f.depth == 0 && p->Kind == pkLinkedObject && linked->IsLoaded() &&
                                             target->Uuid.trimmed() == uuid.trimmed() && !target->IsModified();
                    target->Uuid = uuid;
                    target->IsNew = false;
                    // its columns follow in this row when it was selected one level deeper
                    linked->SetLoaded((f.depth > 0 && p->Kind == pkLinkedObject) || alreadyRead);
                } else {
                    linked->SetLoaded(false);
                }
                // Old and current UUID are made equal, so that loading does not look like a change
                // of reference.
                linked->SetOldUuid(uuid);
            } else {
                linked->SetUuidText(QString());
                if (target) {
                    // An empty reference keeps its target object but without values. It and its
                    // lists are marked as loaded, since there is nothing in the database to read
                    // for them.
                    target->ClearValues(true);
                    for (int k = 0; k < target->PropertyCount(); ++k)
                        if (auto* list = dynamic_cast<TBasicListProperty*>(target->PropertyByIndex(k)))
                            list->SetLoaded(true);
                    linked->SetLoaded(true);
                } else {
                    linked->SetLoaded(false);
                }
                linked->SetOldUuid(QString());
            }
            linked->DescriptionText.clear();
            continue;
        }
        if (TLinkedObjectBagProperty* bag = f.bag) {
            if (!IsNullOrEmpty(v)) {
                const QString uuid = v.AsString();
                bag->SetStoredUuid(uuid);  // current and old, with the selector's value
                TLinkedBagItem* entry = bag->CurrentEntry();
                // the target holds its data only when its columns were selected
                if (entry && f.depth > 0) {
                    entry->Instance->Uuid = uuid;
                    entry->Instance->IsNew = false;
                    bag->SetLoaded(true);
                }
            } else {
                // A null or blank column leaves the bag without a target.
                bag->SetStoredUuid(QString());
            }
            continue;
        }
        TBasicProperty* b = f.basic;
        if (!b) continue;
        // the row's value becomes the old value too: nothing of the previous row is kept
        b->SetOldValue(TValue());
        if (v.IsNull()) {
            b->Clear();
        } else {
            switch (p->Kind) {
                case pkInteger:
                case pkColor:
                case pkAutoIncremental: b->SetValue(TValue(v.AsInteger())); break;
                case pkDouble: b->SetValue(TValue(v.AsDouble())); break;
                // Only the text T is true; any other value that is not null is false.
                case pkBoolean: b->SetValue(TValue(v.AsString() == QStringLiteral("T"))); break;
                case pkDate:
                case pkDateTime:
                case pkTime: b->SetValue(TValue::FromDateTime(v.AsDateTime())); break;
                default: b->SetValue(TValue(v.AsString())); break;
            }
        }
        // Taken back from the property rather than from the row, so both sides hold the value in
        // the form the property stores.
        b->SetOldValue(b->Value());
        if (TAutoIncrementalProperty* a = f.autoIncremental) a->LastNumber = a->GetAsFloat();
    }

    SetLoadingState(false);
}

// ======================================================================= rows straight into objects

bool TSystemObjectQuery::ForEachRow(const QString& condition, const QString& order, TSystemData& data,
                                    const std::function<void(const TSystemDataSet& row)>& onRow, bool rowKey) {
    // Streams the rows to the callback and leaves the query's objects and its current result
    // alone. Returns false when no class is selected. With rowKey the given order is ignored, as
    // BuildSelect drops it.
    if (!object_ || fields_.empty()) return false;
    // The count before opening serves as the index, so data sets with lower numbers are not
    // disturbed. It is closed after a failure too.
    const int i = data.DataSetCount();
    const bool ok = data.OpenEach(i, BuildSelect(condition, order, true, rowKey), onRow);
    data.CloseDataSet(i);
    return ok;
}

bool TSystemObjectQuery::ForEachRowPrepared(const QString& condition, const std::vector<TFbValue>& params,
                                            const QString& shownCondition, TSystemData& data,
                                            const std::function<void(const TSystemDataSet& row)>& onRow, bool rowKey) {
    if (!object_ || fields_.empty()) return false;
    const int i = data.DataSetCount();
    // The statement run carries the parameters apart from its text. The version with
    // shownCondition is built only if OpenPreparedEach calls the lambda, so its cost is not paid
    // otherwise. No order can be given: without rowKey the ORDEN default applies.
    const bool ok = data.OpenPreparedEach(
        i, BuildSelect(condition, QString(), true, rowKey), params,
        [&] { return BuildSelect(shownCondition, QString(), true, rowKey); }, onRow);
    data.CloseDataSet(i);
    return ok;
}

quint64 TSystemObjectQuery::RecordNumber(const TSystemDataSet& row, int column) {
    // The key's eight bytes: the table (2), a reserved byte, the record number's high byte,
    // then its low four bytes, least significant first. Read as a CHAR, it lost its
    // trailing blanks. (Ordering by RDB$DB_KEY itself compares these bytes one by one,
    // which is not the stored order once a number passes 255.)
    const QString text = row.FieldAsString(column);
    // Positions past the end of the text read as 0x20, which puts back the trimmed blanks.
    auto byte = [&](int k) -> quint64 { return k < text.size() ? text.at(k).unicode() & 0xFF : 0x20; };
    // For bytes 2 and 3 zero and bytes 4 to 7 holding 44, 1, 0, 0 the result is 1 * 256 + 44 =
    // 300. The table's two bytes are left out, so numbers compare only within one table.
    return (byte(2) << 40) | (byte(3) << 32) | (byte(7) << 24) | (byte(6) << 16) | (byte(5) << 8) | byte(4);
}

// Finds a property of the root object only; one of the same name on a joined target is not
// matched. The name must match in case, and -1 means it has no column.
int TSystemObjectQuery::ColumnOf(const QString& propertyName) const {
    for (int i = 1; i < static_cast<int>(fields_.size()); ++i)
        if (fields_[i].queryObj == 0 && fields_[i].property && fields_[i].property->Name == propertyName) return i;
    return -1;
}

// Maps columns to property positions instead of pointers, because ReadRow fills other objects than
// the one the selection was made from. ownColumns_ being empty is the sign to build the maps, so
// SelectClass and Clear empty it.
void TSystemObjectQuery::IndexColumns() const {
    if (!ownColumns_.empty() || !object_) return;
    for (int i = 1; i < static_cast<int>(fields_.size()); ++i) {
        const TQueryField& f = fields_[i];
        if (f.queryObj != 0 || !f.property) continue;
        TOwnColumn c;
        c.column = i;
        c.index = object_->IndexOfProperty(f.property);
        if (const TSystemProperty* p = object_->PropertyByIndex(c.index)) {
            c.kind = p->Kind;
            c.basic = dynamic_cast<const TBasicProperty*>(p) != nullptr;
        }
        ownColumns_.push_back(c);
    }
    std::vector<bool> own(static_cast<std::size_t>(object_->PropertyCount()), false);
    for (const TOwnColumn& c : ownColumns_)
        if (c.index >= 0 && c.index < object_->PropertyCount()) own[static_cast<std::size_t>(c.index)] = true;
    // Only ownColumns_ is emptied with the selection, so entries from an earlier class may still
    // be here.
    otherProperties_.clear();
    for (int k = 0; k < object_->PropertyCount(); ++k) {
        switch (object_->PropertyByIndex(k)->Kind) {
            case pkCalculated:
            case pkLinkedList:
            case pkEmbededList:
            case pkLinkedObjectBag:
            case pkImage:
            case pkBinary: continue;  // ReadRow leaves these as read
            default:
                if (!own[static_cast<std::size_t>(k)]) otherProperties_.push_back(k);
        }
    }
}

// Fills an object of the caller's from one row of ForEachRow. The target must be of the selected
// class, since properties are found by position. Only the root object's columns are used; columns
// of joined targets are passed over.
void TSystemObjectQuery::ReadRow(const TSystemDataSet& row, TSystemObject& target) const {
    IndexColumns();
    // Held for the whole method and ended by its destructor, also when a read throws.
    TStateScope loading(target, osLoading);
    target.ForgetFreshIdentity();  // the row's key from here on
    target.Uuid = row.FieldAsString(0);
    target.IsNew = false;

    // what the row does not carry is read again on demand
    for (int i = 0; i < target.PropertyCount(); ++i) {
        TSystemProperty* p = target.PropertyByIndex(i);
        switch (p->Kind) {
            case pkLinkedObjectBag: static_cast<TLinkedObjectBagProperty*>(p)->ClearLoaded(); break;
            case pkImage:
            case pkBinary:
                if (auto* bin = dynamic_cast<TBinaryProperty*>(p); bin && bin->IsLoaded()) {
                    bin->Content.clear();
                    bin->OldContent.clear();
                    bin->SetLoaded(false);
                }
                break;
            case pkLinkedList:
            case pkEmbededList:
                if (auto* list = static_cast<TBasicListProperty*>(p); list->IsLoaded()) list->Reset();
                break;
            default: break;
        }
    }

    // bags last: a bag's old selector value is that of the row, whatever column holds it
    std::vector<std::pair<TLinkedObjectBagProperty*, int>> bags;
    // Bags are only collected in this loop and set after it, once the remaining columns have their
    // values.
    for (const TOwnColumn& own : ownColumns_) {
        const int column = own.column;
        TSystemProperty* p = target.PropertyByIndex(own.index);
        if (!p) continue;
        const TFbValue* v = row.Field(column);
        const bool null = FbValueIsNull(v);
        switch (p->Kind) {
            case pkLinkedObjectBag: bags.emplace_back(static_cast<TLinkedObjectBagProperty*>(p), column); continue;
            case pkLinkedObject:
            case pkEmbededObject: {
                auto* linked = static_cast<TLinkedObjectProperty*>(p);
                const QString uuid = null ? QString() : FbValueAsString(v);
                linked->DescriptionText.clear();
                // The test ignores blanks but the UUID is stored untrimmed, as the column gave it.
                if (!uuid.trimmed().isEmpty()) {
                    linked->SetUuidText(uuid);
                    linked->SetLoaded(false);  // the target is read on first use
                    linked->SetOldUuid(uuid);
                    continue;
                }
                // The previous UUID is removed before GetLinkedObject is asked for the target
                // below.
                linked->SetUuidText(QString());
                linked->SetOldUuid(QString());
                linked->SetLoaded(false);
                if (p->Kind == pkLinkedObject && linked->TargetClass) {
                    // no target: an empty object of the class, its lists read (nothing to read)
                    TSystemObject* empty = linked->GetLinkedObject();
                    empty->ClearValues(true);
                    for (int k = 0; k < empty->PropertyCount(); ++k)
                        if (auto* list = dynamic_cast<TBasicListProperty*>(empty->PropertyByIndex(k)))
                            list->SetLoaded(true);
                }
                continue;
            }
            default: break;
        }
        // the item is of the query object's class: a property of the same kind at the same
        // place is of the same type (no cast checked per property per row)
        auto* b = own.basic && p->Kind == own.kind ? static_cast<TBasicProperty*>(p) : dynamic_cast<TBasicProperty*>(p);
        if (!b) continue;
        // the value and its old value set at once, each column looked up once (a run's
        // read of 9,900 objects: 1,036 M -> 922 M instructions)
        if (null) {
            b->LoadValue(TValue());
        } else {
            switch (p->Kind) {
                case pkInteger:
                case pkColor: b->LoadValue(TValue(FbValueAsInteger(v))); break;
                // The column passes through a TValue before it becomes an integer, the same
                // conversion LoadRow applies to its values.
                case pkAutoIncremental: b->LoadValue(TValue(TValue(FbValueAsFloat(v)).AsInteger())); break;
                case pkDouble: b->LoadNumber(FbValueAsFloat(v)); break;
                case pkBoolean: b->LoadValue(TValue(FbValueAsString(v) == QStringLiteral("T"))); break;
                case pkDate:
                case pkDateTime:
                case pkTime:
                    b->LoadValue(TValue::FromDateTime(TValue::FromDateTime(FbValueAsDateTime(v)).AsDateTime()));
                    break;
                default: b->LoadValue(TValue(FbValueAsString(v))); break;
            }
        }
        // The number just read becomes the property's last one, as in LoadRow.
        if (p->Kind == pkAutoIncremental)
            if (auto* a = dynamic_cast<TAutoIncrementalProperty*>(b)) a->LastNumber = a->GetAsFloat();
    }
    // Blank and null both clear the bag's reference; otherwise the text is passed on untrimmed.
    for (const auto& [bag, column] : bags)
        bag->SetStoredUuid(row.FieldIsNull(column) || row.FieldAsString(column).trimmed().isEmpty()
                               ? QString()
                               : row.FieldAsString(column));
    // the rest as AcceptChanges leaves it; the row's own are as read (asking each of those
    // whether it changed: a tenth of a run's read, 2.22 G -> 2.02 G instructions)
    for (int k : otherProperties_)
        if (TSystemProperty* p = target.PropertyByIndex(k); p && p->IsModified()) p->AcceptChange();
}

}  // namespace tarvelo
