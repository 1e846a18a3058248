#include "Framework/Data/GraphPersistence.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "Framework/Core/ConditionText.h"
#include "Framework/Core/GraphStore.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/ObjectSearch.h"
#include "Framework/Core/ObjectStore.h"
#include "Framework/Core/SqlInList.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/ObjectQuery.h"
#include "Framework/Data/Persistence.h"
#include "Framework/Data/PropertyPersistence.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/TableGeneration.h"
#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

namespace {

// Owners whose lists one SELECT reads at most (well under the engine's limit of an IN list).
constexpr size_t kListsReadTogether = 250;
// Owners whose lists one statement of those reads (one IN list).
constexpr int kKeysPerStatement = 20;

// A statement of the graph's persistence built twice at once: the '?' text the
// connection keeps prepared, with its values, and the literal text the operator reads.
struct TBound {
    QString sql, shown;
    std::vector<TFbValue> params;
    TBound& operator<<(const QString& part) {
        sql += part;
        shown += part;
        return *this;
    }
    TBound& Value(const QString& text) {
        sql += QChar('?');
        shown += SqlQuoted(text);
        params.push_back(TFbValue::FromText(text));
        return *this;
    }
};

// A query of constant text (no values), prepared once per connection.
bool OpenConstant(TSystemData& d, int n, const QString& sql) {
    return d.OpenPrepared(n, sql, {}, [&] { return sql; });
}

bool Open(TSystemData& d, int n, const TBound& b) {
    return d.OpenPrepared(n, b.sql, b.params, [&] { return b.shown; });
}

// The text of one display field read from a result column.
QString DisplayValue(const TSystemProperty* p, const TSystemDataSet& ds, int column) {
    if (ds.FieldIsNull(column)) return QString();
    const auto& fs = TFormatSettings::Current();
    switch (p ? p->Kind : pkString) {
        case pkDate: return FormatDateTime(fs.shortDateFormat, ds.FieldAsDateTime(column));
        case pkDateTime: return TValue::FromDateTime(ds.FieldAsDateTime(column)).AsString();
        case pkTime: return FormatDateTime(fs.longTimeFormat, ds.FieldAsDateTime(column));
        case pkDouble:
        case pkAutoIncremental:
            return FormatFloat(static_cast<const TDoubleProperty*>(p)->GetDisplayFormat(), ds.FieldAsFloat(column));
        default: return ds.FieldAsString(column);
    }
}

// The display columns of a class that names only plain columns, and their properties.
struct TDisplayColumns {
    QString list;  // "NOMBRE,CODIGO"
    std::vector<const TSystemProperty*> properties;
};

TDisplayColumns DisplayColumnsOf(const TSystemObject& o) {
    TDisplayColumns d;
    d.list = o.GetDisplayColumns();
    for (const QString& name : d.list.split(QChar(','), Qt::SkipEmptyParts))
        d.properties.push_back(FindProperty(o, name));
    return d;
}

// Reads (UUID, text) candidates with one SELECT whose first column is the UUID and
// whose next columns are the display fields. `keepEmpty` puts empty values between
// separators too (the bag's form).
void ReadCandidates(TSystemData& d, const QString& sql, const TDisplayColumns& columns, const QString& separator,
                    bool keepEmpty, TUuidItems& items) {
    const int i = d.DataSetCount();
    OpenConstant(d, i, sql);
    TSystemDataSet& ds = d.GetDataSet(i);
    for (; !ds.Eof(); ds.Next()) {
        QString text;
        for (int c = 0; c < static_cast<int>(columns.properties.size()); ++c) {
            const QString value = DisplayValue(columns.properties[c], ds, c + 1);
            if (keepEmpty)
                text += value + separator;
            else if (!value.isEmpty())
                text += (text.isEmpty() ? QString() : separator) + value;
        }
        if (keepEmpty && !text.isEmpty()) text.chop(separator.size());
        if (keepEmpty && text == separator.repeated(static_cast<int>(columns.properties.size()) - 1)) text.clear();
        items.Add(ds.FieldAsString(0).trimmed(), text);
    }
    d.CloseDataSet(i);
}

QString SelectUuidAnd(const TDisplayColumns& columns) {
    return columns.list.isEmpty() ? QStringLiteral("SELECT UUID") : QStringLiteral("SELECT UUID,") + columns.list;
}

// ======================================================================= the graph store

class TDataGraphStore : public IGraphStore {
public:
    int LinkedCandidateCount(TLinkedObjectProperty& p) override {
        if (!p.TargetClass) return 0;
        TSystemObjectPtr target = SystemObjectFactory().CreateObject(*p.TargetClass);
        TReadScope d(nullptr);
        if (!d) return 0;
        const int i = d->DataSetCount();
        OpenConstant(*d.get(), i,
                     QStringLiteral("SELECT COUNT(UUID) FROM ") + target->GetTablePrefix() + target->TableName +
                         QStringLiteral(" A_ ") + QStringLiteral("WHERE A_.ESTADO <> 'D' ") +
                         p.GetLinkCondition(false));
        const int count = static_cast<int>(d->FieldAsInteger(i, 0));
        d->CloseDataSet(i);
        return count;
    }

    void LoadLinkedCandidates(TLinkedObjectProperty& p) override {
        p.Items.Clear();
        if (!p.TargetClass) return;
        TSystemObjectPtr target = SystemObjectFactory().CreateObject(*p.TargetClass);
        if (target->HasSimpleDisplayFields()) {
            TReadScope d(nullptr);
            if (!d) return;
            const TDisplayColumns columns = DisplayColumnsOf(*target);
            ReadCandidates(*d.get(),
                           SelectUuidAnd(columns) + QChar(' ') + QStringLiteral("FROM ") + target->GetTablePrefix() +
                               target->TableName + QStringLiteral(" A_ ") + QStringLiteral("WHERE A_.ESTADO <> 'D' ") +
                               p.GetLinkCondition(false),
                           columns, target->DescriptionSeparator, false, p.Items);
            return;
        }
        TSystemObjectQuery query(target.get());
        query.SelectClass(target->ClassName(), 1);
        query.Open(target->ClassName(), QStringLiteral("SELF.ESTADO <> 'D' ") + p.GetLinkCondition(false),
                   QStringLiteral("*"), QString(), 1);
        for (; !query.Eof(); query.Next()) p.Items.Add(target->Uuid, target->GetDisplayText());
    }

    int BagCandidateCount(TLinkedObjectBagProperty& p) override {
        TLinkedBagItem* entry = p.CurrentEntry();
        if (!entry || entry->Instance->TableName.isEmpty()) return 0;
        TReadScope d(nullptr);
        if (!d) return 0;
        const int i = d->DataSetCount();
        OpenConstant(*d.get(), i,
                     QStringLiteral("SELECT COUNT(UUID) FROM ") + entry->Instance->GetTablePrefix() +
                         entry->Instance->TableName + QChar(' ') + QStringLiteral("WHERE ESTADO <> 'D' "));
        const int count = static_cast<int>(d->FieldAsInteger(i, 0));
        d->CloseDataSet(i);
        return count;
    }

    void LoadBagCandidates(TLinkedObjectBagProperty& p) override {
        TLinkedBagItem* entry = p.CurrentEntry();
        if (!entry || entry->Instance->TableName.isEmpty()) return;
        TSystemObjectPtr target = SystemObjectFactory().CreateObject(*entry->ItemClass);
        if (target->HasSimpleDisplayFields()) {
            TReadScope d(nullptr);
            if (!d) return;
            const TDisplayColumns columns = DisplayColumnsOf(*target);
            ReadCandidates(*d.get(),
                           SelectUuidAnd(columns) + QChar(' ') + QStringLiteral("FROM ") + target->GetTablePrefix() +
                               target->TableName + QChar(' ') + QStringLiteral("WHERE ESTADO <> 'D' "),
                           columns, target->DescriptionSeparator, true, p.Items);
            return;
        }
        TSystemObjectQuery query(target.get());
        query.SelectClass(target->ClassName(), 1);
        query.Open(target->ClassName(), QStringLiteral("SELF.ESTADO <> 'D' "), QStringLiteral("*"), QString(), 1);
        for (; !query.Eof(); query.Next()) p.Items.Add(target->Uuid, target->GetDisplayText());
    }

    void LoadList(TBasicListProperty& list, TSystemData* data) override {
        TSystemObject* owner = list.Owner();
        if (!owner || !list.ItemClass) return;
        TReadScope d(data, owner->DataSource);
        if (!d) return;
        TSystemObject* itemTemplate = list.GetItemTemplate();
        const QString u = SqlQuoted(owner->Uuid);
        TStateScope loading(owner, osLoading);
        if (auto* linked = dynamic_cast<TLinkedListProperty*>(&list)) {
            TBound sql;
            if (list.HasOrderProperty())
                sql << QStringLiteral("SELECT A.") + SqlQuotedName(linked->ItemColumn) + QChar(' ') +
                           QStringLiteral("FROM ") + linked->LinkTable + QStringLiteral(" A ") +
                           QStringLiteral("LEFT JOIN ") + itemTemplate->TableName + QStringLiteral(" B ON (A.") +
                           SqlQuotedName(linked->ItemColumn) + QStringLiteral("=B.UUID) ") +
                           QStringLiteral("WHERE A.") + SqlQuotedName(linked->OwnerColumn) + QStringLiteral(" = ");
            else
                sql << QStringLiteral("SELECT ") + SqlQuotedName(linked->ItemColumn) + QChar(' ') +
                           QStringLiteral("FROM ") + linked->LinkTable + QChar(' ') + QStringLiteral("WHERE ") +
                           SqlQuotedName(linked->OwnerColumn) + QStringLiteral(" = ");
            sql.Value(owner->Uuid);
            if (list.HasOrderProperty())
                sql << QChar(' ') + QStringLiteral("AND A.ESTADO = 'A' ") + QStringLiteral("ORDER BY B.") +
                           list.OrderPropertyName;
            else
                sql << QChar(' ') + QStringLiteral("AND ESTADO = 'A' ");
            const int i = d->DataSetCount();
            Open(*d.get(), i, sql);
            QStringList uuids;
            for (TSystemDataSet& ds = d->GetDataSet(i); !ds.Eof(); ds.Next()) uuids << ds.FieldAsString(0);
            d->CloseDataSet(i);
            for (const QString& uuid : uuids) {
                list.LoadedUuids << uuid;
                // an item deleted logically stays linked until its link row is unlinked
                TSystemObjectPtr item =
                    SystemObjectFactory().CreateObject(*list.ItemClass, nullptr, uuid.trimmed(), d.get());
                list.AppendLoadedItem(std::move(item));
            }
            return;
        }
        auto& embedded = static_cast<TEmbededListProperty&>(list);
        const std::vector<TEmbededListProperty*> lists = ListsReadTogether(embedded);
        if (lists.size() > 1) {
            LoadEmbeddedLists(lists, d.get());
            return;
        }
        // the owner's key a parameter: one statement kept prepared for every owner, not
        // one compiled per read (2,000 employees with four lists each: 3.3-3.5 s -> 0.7-1.1 s);
        // an integer order (or none) put in place here, ties in stored order, as above
        const QString back = QStringLiteral("SELF.") + SqlQuotedName(embedded.BackLinkProperty);
        const QString rest = QStringLiteral(" AND SELF.ESTADO<>'D' ");
        const TSystemProperty* orderProperty =
            list.HasOrderProperty() ? FindProperty(itemTemplate, list.OrderPropertyName) : nullptr;
        const bool inStorageOrder = !orderProperty || orderProperty->Kind == pkInteger;
        QString order = orderProperty ? list.OrderPropertyName : QString();
        if (!inStorageOrder) order = QStringLiteral("SELF.") + order + QStringLiteral(", SELF.RDB$DB_KEY");
        ReadItems(
            *list.ItemClass,
            {TItemCondition{back + QStringLiteral(" = ?") + rest,
                            {TFbValue::FromText(owner->Uuid)},
                            back + QStringLiteral(" = ") + u + rest}},
            order, *d.get(), QString(), [&](const QString&) { return &embedded; }, inStorageOrder);
    }

    // Reads the rows of a SELECT of the item class straight into new items, each appended
    // to the list `listOf` gives for the row's `keyColumn` property (none: skipped). Rows
    // are not kept; a failed SELECT leaves every list without items. With `inStorageOrder`
    // the engine sorts nothing: the items go in the order of the integer property `order`
    // names (NULL first, as the engine sorts), then in the order their rows were stored.
    // A condition with '?' parameters (a statement the connection keeps prepared) and its
    // literal form; without parameters `text` is literal.
    struct TItemCondition {
        QString text;
        std::vector<TFbValue> params;
        QString shown;
    };
    // Several conditions (each read in storage order) run one after the other.
    template <class ListOf>
    static void ReadItems(const TSystemObjectClass& cls, std::vector<TItemCondition> conditions, const QString& order,
                          TSystemData& d, const QString& keyColumn, const ListOf& listOf, bool inStorageOrder = false) {
        TSystemObjectQuery query;
        // the conditions name the item's own columns only: no object of its references
        // made to join their tables (with the class found without lower-casing names:
        // 2,000 employees read in 0.74-1.09 s before, 0.51-0.71 s after)
        query.SelectClass(cls.name, TSystemObjectQuery::kOwnColumns);
        const int column = keyColumn.isEmpty() ? -1 : query.ColumnOf(keyColumn);
        const int orderColumn = inStorageOrder && !order.isEmpty() ? query.ColumnOf(order) : -1;
        QString sqlOrder = inStorageOrder ? QString() : order;
        if (inStorageOrder && !order.isEmpty() && orderColumn < 0) {  // not a column of the row: the engine sorts
            inStorageOrder = false;
            sqlOrder = QStringLiteral("SELF.") + order + QStringLiteral(", SELF.RDB$DB_KEY");
        }
        if (!inStorageOrder && (conditions.size() > 1 || (!conditions.empty() && !conditions.front().params.empty()))) {
            QStringList literal;  // one statement the engine sorts
            for (const TItemCondition& c : conditions) literal << (c.params.empty() ? c.text : c.shown);
            conditions = {
                TItemCondition{QChar('(') + literal.join(QStringLiteral(") OR (")) + QStringLiteral(") "), {}, {}}};
        }
        struct TRead {
            TBasicListProperty* target;
            TSystemObjectPtr item;
            bool orderIsNull;
            qint64 order;
            quint64 record;
        };
        std::vector<TRead> read;
        const auto onRow = [&](const TSystemDataSet& row) {
            TBasicListProperty* target = listOf(column < 0 ? QString() : row.FieldAsString(column).trimmed());
            if (!target) return;
            TSystemObjectPtr item = SystemObjectFactory().CreateObjectForRow(*target->ItemClass, target->Owner());
            query.ReadRow(row, *item);  // its changes accepted
            const bool orderIsNull = orderColumn < 0 || row.FieldIsNull(orderColumn);
            read.push_back({target, std::move(item), orderIsNull, orderIsNull ? 0 : row.FieldAsInteger(orderColumn),
                            inStorageOrder ? TSystemObjectQuery::RecordNumber(row, query.RowKeyColumn()) : 0});
        };
        for (const TItemCondition& c : conditions) {
            const bool ok = c.params.empty()
                                ? query.ForEachRow(c.text, sqlOrder, d, onRow, inStorageOrder)
                                : query.ForEachRowPrepared(c.text, c.params, c.shown, d, onRow, inStorageOrder);
            if (!ok) return;
        }
        if (inStorageOrder) {
            auto before = [](const TRead& a, const TRead& b) {
                if (a.orderIsNull != b.orderIsNull) return a.orderIsNull;
                if (a.order != b.order) return a.order < b.order;
                return a.record < b.record;
            };
            // the engine gives a table's rows in stored order: mostly nothing to do
            if (!std::is_sorted(read.begin(), read.end(), before)) std::stable_sort(read.begin(), read.end(), before);
        }
        QHash<TBasicListProperty*, int> counts;  // each list grows once
        for (const TRead& r : read) ++counts[r.target];
        for (auto at = counts.cbegin(); at != counts.cend(); ++at) {
            at.key()->Items().reserve(at.key()->Items().size() + static_cast<size_t>(at.value()));
            at.key()->LoadedUuids.reserve(at.key()->LoadedUuids.size() + at.value());
        }
        for (TRead& r : read) {
            r.target->LoadedUuids << r.item->Uuid;
            r.target->AppendLoadedItem(std::move(r.item));
        }
    }

    // The same list of the owner's later siblings (the other items of the loaded list that
    // holds the owner) that was not read yet: a run's slips read their lines together
    // instead of one SELECT per slip. The owner's own list comes first.
    static std::vector<TEmbededListProperty*> ListsReadTogether(TEmbededListProperty& list) {
        std::vector<TEmbededListProperty*> lists{&list};
        TSystemObject* owner = list.Owner();
        TSystemObject* parent = owner->Owner();
        const int index = owner->IndexOfProperty(&list);
        if (!parent || index < 0 || IsBlankUuid(owner->Uuid) || !list.GetItemTemplate() ||
            !HasBackLink(*list.GetItemTemplate(), list.BackLinkProperty))
            return lists;
        for (int k = 0; k < parent->PropertyCount(); ++k) {
            auto* holder = dynamic_cast<TBasicListProperty*>(parent->PropertyByIndex(k));
            if (!holder || !holder->IsLoaded()) continue;
            auto& items = holder->Items();
            auto at =
                std::find_if(items.begin(), items.end(), [&](const TSystemObjectPtr& o) { return o.get() == owner; });
            if (at == items.end()) continue;
            for (++at; at != items.end() && lists.size() < kListsReadTogether; ++at) {
                TSystemObject* sibling = at->get();
                if (!sibling || &sibling->GetClass() != &owner->GetClass() ||
                    sibling->DataSource != owner->DataSource || IsBlankUuid(sibling->Uuid) ||
                    index >= sibling->PropertyCount())
                    continue;
                auto* other = dynamic_cast<TEmbededListProperty*>(sibling->PropertyByIndex(index));
                if (!other || other->IsLoaded() || other->Name != list.Name || other->ItemClass != list.ItemClass ||
                    other->BackLinkProperty != list.BackLinkProperty ||
                    other->OrderPropertyName != list.OrderPropertyName)
                    continue;
                lists.push_back(other);
            }
            break;
        }
        return lists;
    }

    static bool HasBackLink(TSystemObject& item, const QString& name) {
        TSystemProperty* back = FindProperty(item, name);
        return dynamic_cast<TLinkedObjectProperty*>(back) || dynamic_cast<TBasicProperty*>(back);
    }

    // One SELECT for the lists of several owners; each item goes to the list of the owner
    // its back link names, in the order one owner's own SELECT gives (the order property,
    // then the rows' storage order).
    static void LoadEmbeddedLists(const std::vector<TEmbededListProperty*>& lists, TSystemData* d) {
        TEmbededListProperty& first = *lists.front();
        QHash<QString, TEmbededListProperty*> byOwner;
        QStringList keys;
        std::vector<std::unique_ptr<TStateScope>> loading;
        for (TEmbededListProperty* l : lists) {
            const QString key = l->Owner()->Uuid.trimmed();
            if (byOwner.contains(key)) continue;  // read on its own when used
            if (l != &first) l->BeginLoad();
            byOwner.insert(key, l);
            keys << l->Owner()->Uuid;
            loading.push_back(std::make_unique<TStateScope>(l->Owner(), osLoading));
        }
        QString order = first.HasOrderProperty() ? first.OrderPropertyName : QString();
        if (order.isEmpty() && first.GetItemTemplate() &&
            FindProperty(first.GetItemTemplate(), QStringLiteral("ORDEN")))
            order = QStringLiteral("ORDEN");
        // an integer order (or none) is put in place here; the engine's sort of the whole
        // batch cost more than the rest of the read
        const TSystemProperty* orderProperty = order.isEmpty() ? nullptr : FindProperty(first.GetItemTemplate(), order);
        const bool inStorageOrder = !orderProperty || orderProperty->Kind == pkInteger;
        if (!inStorageOrder) order = QStringLiteral("SELF.") + order + QStringLiteral(", SELF.RDB$DB_KEY");
        // a few owners per statement, kept prepared: the engine compares each row it reads
        // with every key of the IN list, which cost more than the rest of the read
        const QString in = QStringLiteral("SELF.") + SqlQuotedName(first.BackLinkProperty) + QStringLiteral(" IN (");
        const QString rest = QStringLiteral(") AND SELF.ESTADO<>'D' ");
        const QStringList shownLists = SqlInLists(keys, kKeysPerStatement);
        std::vector<TItemCondition> conditions;
        for (qsizetype k = 0, list = 0; k < keys.size(); k += kKeysPerStatement, ++list) {
            TItemCondition c;
            QStringList marks;
            for (const QString& key : keys.mid(k, kKeysPerStatement)) {
                marks << QStringLiteral("?");
                c.params.push_back(TFbValue::FromText(key));
            }
            c.text = in + marks.join(QChar(',')) + rest;
            c.shown = in + shownLists[list] + rest;
            conditions.push_back(std::move(c));
        }
        ReadItems(
            *first.ItemClass, std::move(conditions), order, *d, first.BackLinkProperty,
            [&](const QString& key) { return byOwner.value(key); }, inStorageOrder);
    }

    void LoadListCandidates(TBasicListProperty& list) override {
        TSystemObject* itemTemplate = list.GetItemTemplate();
        if (!itemTemplate) return;
        TReadScope d(nullptr);
        if (!d) return;
        if (itemTemplate->HasSimpleDisplayFields()) {
            const TDisplayColumns columns = DisplayColumnsOf(*itemTemplate);
            const QString order =
                list.HasOrderProperty() ? QStringLiteral("ORDER BY ") + list.OrderPropertyName + QChar(' ') : QString();
            ReadCandidates(*d.get(),
                           SelectUuidAnd(columns) + QChar(' ') + QStringLiteral("FROM ") + itemTemplate->TableName +
                               QChar(' ') + QStringLiteral("WHERE ESTADO<>'D' ") + order,
                           columns, itemTemplate->DescriptionSeparator, false, list.Candidates);
            return;
        }
        const TSystemObjectClass* cls = nullptr;
        QString table;
        if (list.Kind == pkLinkedList) {
            cls = list.ItemClass;
            table = itemTemplate->TableName;
        } else {
            const QStringList fields = itemTemplate->DisplayFields.split(QChar(';'), Qt::SkipEmptyParts);
            auto* linked = fields.size() == 1
                               ? dynamic_cast<TLinkedObjectProperty*>(FindProperty(*itemTemplate, fields[0]))
                               : nullptr;
            if (!linked || !linked->TargetClass) return;
            cls = linked->TargetClass;
            table = SystemObjectFactory().CreateObject(*cls)->TableName;
        }
        const int i = d->DataSetCount();
        OpenConstant(*d.get(), i,
                     QStringLiteral("SELECT UUID FROM ") + table + QChar(' ') + QStringLiteral("WHERE ESTADO<>'D' "));
        QStringList uuids;
        for (TSystemDataSet& ds = d->GetDataSet(i); !ds.Eof(); ds.Next()) uuids << ds.FieldAsString(0).trimmed();
        d->CloseDataSet(i);
        for (const QString& uuid : uuids) {
            TSystemObjectPtr o = SystemObjectFactory().CreateObject(*cls, nullptr, uuid, d.get());
            list.Candidates.Add(uuid, o->GetDisplayText());
        }
    }

    QString QuickSearch(TSystemObject& object, const QString& text, const QString& condition) override {
        const TSystemObjectClass* cls = &object.GetClass();
        TReadScope d(nullptr, object.DataSource);
        if (!d) return QString();
        // the object only supplies its class and search properties
        TSystemObjectPtr probe = SystemObjectFactory().CreateObject(*cls);
        TSystemObjectQuery query(probe.get());
        query.SelectClass(cls->name, 1);
        for (int k = 0; k < object.SearchPropertyCount(); ++k) {
            const QString where = QuickSearchCondition(object, *object.SearchPropertyByIndex(k), text, condition);
            if (where.isEmpty()) continue;
            if (query.CountRows(cls->name, where, 1, d.get()) != 1) continue;
            query.Open(cls->name, where, QStringLiteral("*"), QString(), 1, d.get());
            if (!query.Eof()) return query.Object()->Uuid;
        }
        return QString();
    }
};

// ======================================================================= persistence of references

class TGraphReferencePersistence : public TPropertyPersistence {
public:
    QString ColumnDomain(const TSystemProperty&) const override { return QStringLiteral("DM_UUID"); }

    void Load(TSystemProperty& p, TSystemDataSet& row, int column) override {
        const QString uuid = row.FieldIsNull(column) ? QString() : row.FieldAsString(column).trimmed();
        if (auto* linked = dynamic_cast<TLinkedObjectProperty*>(&p))
            linked->SetStoredUuid(uuid);  // the object is read on first access
        else if (auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(&p))
            bag->SetStoredUuid(uuid);
    }

    void Insert(TSystemProperty& p, TRowWrite& write) override {
        if (!SaveEmbedded(p, write)) return;
        write.Add(p.Name, UuidValue(p), p);
    }

    void Update(TSystemProperty& p, TRowWrite& write) override { Insert(p, write); }

    bool HasRequiredValue(const TSystemProperty& p) const override { return p.GetSqlValue() != QLatin1String("NULL"); }

    bool DeleteOwned(TSystemProperty& p, TSystemData& data) override {
        auto* embedded = dynamic_cast<TEmbededObjectProperty*>(&p);
        if (!embedded || IsBlankUuid(embedded->GetLinkedUuid())) return true;
        TSystemObject* sub = embedded->GetEmbededObject();
        return !sub || sub->DeleteObject(&data);
    }

    void FillGridCell(TSystemProperty& layout, TSystemProperty& source, IStringGrid& grid, int row, bool shown,
                      bool classFillsGrid) override {
        int descriptionColumn = -1;
        QString uuid, text;
        if (auto* l = dynamic_cast<TLinkedObjectProperty*>(&layout)) descriptionColumn = l->DescriptionColumn;
        if (auto* b = dynamic_cast<TLinkedObjectBagProperty*>(&layout)) descriptionColumn = b->DescriptionColumn;
        if (auto* l = dynamic_cast<TLinkedObjectProperty*>(&source)) uuid = l->GetLinkedUuid();
        if (auto* b = dynamic_cast<TLinkedObjectBagProperty*>(&source)) uuid = b->GetLinkedUuid();
        if (!shown) {
            if (source.Kind == pkLinkedObject && layout.ColumnIndex() >= 0)
                grid.SetCell(layout.ColumnIndex(), row, uuid);
            else if (classFillsGrid && layout.ColumnIndex() >= 0)
                grid.SetCell(layout.ColumnIndex(), row, source.GetDisplayText());
            return;
        }
        if (IsBlankUuid(uuid)) {
            if (layout.ColumnIndex() >= 0) grid.SetCell(layout.ColumnIndex(), row, QString());
            if (descriptionColumn >= 0) grid.SetCell(descriptionColumn, row, QString());
            return;
        }
        if (descriptionColumn >= 0) {
            auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(&source);
            grid.SetCell(descriptionColumn, row, bag ? bag->GetObjectText() : source.GetDisplayText());
        }
        if (layout.ColumnIndex() >= 0) grid.SetCell(layout.ColumnIndex(), row, uuid);
    }

private:
    // The target's UUID as GetSqlValue writes it: NULL when blank.
    static TFbValue UuidValue(const TSystemProperty& p) {
        QString uuid;
        if (auto* linked = dynamic_cast<const TLinkedObjectProperty*>(&p))
            uuid = linked->GetLinkedUuid();
        else if (auto* bag = dynamic_cast<const TLinkedObjectBagProperty*>(&p))
            uuid = bag->GetLinkedUuid();
        else
            return TFbValue();
        return IsBlankUuid(uuid) ? TFbValue() : TFbValue::FromText(uuid);
    }

    // An embedded object is written with its owner, before the owner's row.
    static bool SaveEmbedded(TSystemProperty& p, TRowWrite& write) {
        auto* embedded = dynamic_cast<TEmbededObjectProperty*>(&p);
        if (!embedded || !embedded->IsLoaded() || !embedded->LinkedObject()) return true;
        TSystemObject* sub = embedded->LinkedObject();
        if (!sub->IsNew && !sub->IsModified()) return true;
        if (!sub->SaveObject(&write.data)) {
            write.Fail(write.data.Manager().LastError());
            return false;
        }
        return true;
    }
};

// ======================================================================= persistence of lists

class TGraphListPersistence : public TPropertyPersistence {
public:
    QString ColumnDomain(const TSystemProperty&) const override { return QString(); }

    void CreateExtras(TTableGenerator& generator, TSystemProperty& p, int index) override {
        Extras(generator, p, index);
    }
    void UpgradeMissingColumn(TTableGenerator& generator, TSystemProperty& p, int index) override {
        Extras(generator, p, index);
    }

    void Load(TSystemProperty& p, TSystemDataSet&, int) override {
        static_cast<TBasicListProperty&>(p).SetLoaded(false);  // read on first access
    }
    void LoadNoRow(TSystemProperty& p) override { static_cast<TBasicListProperty&>(p).SetLoaded(true); }

    void Insert(TSystemProperty& p, TRowWrite& write) override { Save(p, write); }
    void Update(TSystemProperty& p, TRowWrite& write) override { Save(p, write); }

    // a required list needs at least one item (read first when it was not read yet)
    bool HasRequiredValue(const TSystemProperty& p) const override {
        return const_cast<TBasicListProperty&>(static_cast<const TBasicListProperty&>(p)).GetCount() > 0;
    }

    bool DeleteOwned(TSystemProperty& p, TSystemData& data) override {
        auto* list = dynamic_cast<TEmbededListProperty*>(&p);
        if (!list) return true;  // link rows stay as they are
        if (!list->IsLoaded()) list->Load(&data);
        for (int i = 0; i < list->GetCount(); ++i)
            if (!list->GetItem(i)->DeleteObject(&data)) return false;
        return true;
    }

private:
    static void Extras(TTableGenerator& generator, TSystemProperty& p, int index) {
        if (auto* linked = dynamic_cast<TLinkedListProperty*>(&p)) {
            generator.CreateLinkTable(linked->LinkTable, linked->OwnerColumn, linked->ItemColumn, index);
        } else if (auto* embedded = dynamic_cast<TEmbededListProperty*>(&p)) {
            if (TSystemObject* itemTemplate = embedded->GetItemTemplate())
                generator.QueueEmbeddedListIndex(itemTemplate->TableName, embedded->BackLinkProperty, index);
        }
    }

    static void Save(TSystemProperty& p, TRowWrite& write) {
        QString error;
        if (!SaveListItems(static_cast<TBasicListProperty&>(p), write.data, error)) write.Fail(error);
    }
};

std::shared_ptr<TPropertyPersistence> g_referenceHandler;
std::shared_ptr<TPropertyPersistence> g_listHandler;
TDataGraphStore g_graphStore;

// Runs a statement of a list's save; false (with the message) when it failed.
bool Exec(TSystemData& d, const TBound& b, QString& error) {
    const int i = d.DataSetCount();
    d.ExecPrepared(i, b.sql, b.params, [&] { return b.shown; });
    const bool failed = d.Failed(i);
    if (failed) error = d.GetDataSet(i).ErrorMessage();
    d.CloseDataSet(i);
    return !failed;
}

// The state and back-link properties of a list's items, found by name (FindProperty)
// for each item in turn: an item whose properties bear the same names in the same order
// as the one before has them at the same places.
struct TItemProperties {
    explicit TItemProperties(const QString& backLinkName) : backLinkName(backLinkName) {}

    void Find(const TSystemObject& item) {
        const int count = item.PropertyCount();
        bool same = count == static_cast<int>(names.size());
        for (int k = 0; k < count && same; ++k) same = &item.PropertyByIndex(k)->Name.Text() == names[k];
        if (!same) {
            names.resize(static_cast<std::size_t>(count));
            for (int k = 0; k < count; ++k) names[k] = &item.PropertyByIndex(k)->Name.Text();
            estadoAt = IndexOf(item, FindProperty(item, QStringLiteral("ESTADO")));
            backLinkAt = IndexOf(item, FindProperty(item, backLinkName));
        }
        estado = estadoAt < 0 ? nullptr : item.PropertyByIndex(estadoAt);
        backLink = backLinkAt < 0 ? nullptr : item.PropertyByIndex(backLinkAt);
    }

    const QString& backLinkName;
    TSystemProperty* estado = nullptr;
    TSystemProperty* backLink = nullptr;

private:
    static int IndexOf(const TSystemObject& item, const TSystemProperty* p) {
        for (int k = 0; p && k < item.PropertyCount(); ++k)
            if (item.PropertyByIndex(k) == p) return k;
        return -1;
    }
    std::vector<const QString*> names;  // the names of the last item looked at (names are never freed)
    int estadoAt = -1;
    int backLinkAt = -1;
};

// Asks for the properties of the item saved next while this one is written: the items
// of a run were made long before their save and their memory is no longer cached.
void PrefetchProperties(const TSystemObject& item) {
    const int count = item.PropertyCount();
    if (count == 0) return;
    // the properties are made one after the other in one block: the range from the first
    // to the last holds them all
    const char* first = reinterpret_cast<const char*>(item.PropertyByIndex(0));
    const char* last = reinterpret_cast<const char*>(item.PropertyByIndex(count - 1)) + sizeof(TBasicProperty);
    if (first < last && last - first <= static_cast<std::ptrdiff_t>(count) * 256) {
        for (const char* p = first; p < last; p += 64) __builtin_prefetch(p);
        __builtin_prefetch(last - 1);
        return;
    }
    for (int k = 0; k < count; ++k) {
        const char* p = reinterpret_cast<const char*>(item.PropertyByIndex(k));
        __builtin_prefetch(p);
        __builtin_prefetch(p + sizeof(TBasicProperty) - 1);
    }
}

// How the stored items of a class that is soft-deleted by set statements are marked:
// the tables of its lists' items with their back-link columns, then its own table.
struct TSetDeletion {
    struct TOwned {
        QString table, backLink;
    };
    std::vector<TOwned> owned;
    QString table;
};

bool HasColumnProperty(TSystemObject& o, const QString& name) {
    TSystemProperty* p = FindProperty(o, name);
    return p && (dynamic_cast<TLinkedObjectProperty*>(p) || dynamic_cast<TBasicProperty*>(p));
}

// False when `item` (an object of the list's item class) does not allow it; then each
// removed item is read and deleted as an object.
bool SetDeletionOf(TSystemObject& item, TSetDeletion& deletion) {
    if (!item.SoftDeletedBySet || item.TableName.isEmpty() || !HasColumnProperty(item, QStringLiteral("ESTADO")))
        return false;
    for (int k = 0; k < item.PropertyCount(); ++k) {
        TSystemProperty* p = item.PropertyByIndex(k);
        if (p->Kind == pkEmbededObject) return false;
        if (p->Kind != pkEmbededList) continue;
        auto* list = static_cast<TEmbededListProperty*>(p);
        TSystemObject* owned = list->GetItemTemplate();
        if (!owned || !owned->SoftDeletedBySet || owned->TableName.isEmpty() ||
            !HasColumnProperty(*owned, QStringLiteral("ESTADO")) || !HasColumnProperty(*owned, list->BackLinkProperty))
            return false;
        for (int j = 0; j < owned->PropertyCount(); ++j)
            if (owned->PropertyByIndex(j)->Kind == pkEmbededObject || owned->PropertyByIndex(j)->Kind == pkEmbededList)
                return false;
        deletion.owned.push_back({owned->TableName, list->BackLinkProperty});
    }
    deletion.table = item.TableName;
    return true;
}

// Marks the stored items of `keys` 'D' as deleting each would (its lists' items not yet
// 'D', then its own row, unless already 'D'), kKeysPerStatement keys per statement (the
// save of a 500-employee regeneration: 66,000 statements of deletion in 4.1-4.3 s, now 75
// and the whole save 0.7-1.1 s).
bool SoftDeleteByKeys(const TSetDeletion& deletion, const QStringList& keys, TSystemData& d, QString& error) {
    const QString& session = d.Manager().SessionUuid;
    for (qsizetype k = 0; k < keys.size(); k += kKeysPerStatement) {
        const QStringList some = keys.mid(k, kKeysPerStatement);
        auto statement = [&](const QString& table, const QString& column, const QString& notDeleted) {
            TBound b;
            b << QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ESTADO = 'D', ULTIMO_CAMBIO_FECHA=") +
                     SqlCurrentTimestamp() + QStringLiteral(", ULTIMO_CAMBIO_SESION=");
            b.Value(session);
            b << QStringLiteral(" WHERE ") + SqlQuotedName(column) + QStringLiteral(" IN (");
            for (qsizetype i = 0; i < some.size(); ++i) {
                if (i > 0) b << QStringLiteral(",");
                b.Value(some[i].trimmed());
            }
            b << QStringLiteral(") AND ") + notDeleted;
            return b;
        };
        // as reading a list skips its 'D' rows, and saving an object whose ESTADO is
        // already 'D' writes nothing
        for (const TSetDeletion::TOwned& owned : deletion.owned)
            if (!Exec(d, statement(owned.table, owned.backLink, QStringLiteral("ESTADO<>'D'")), error)) return false;
        if (!Exec(d, statement(deletion.table, QStringLiteral("UUID"), QStringLiteral("ESTADO IS DISTINCT FROM 'D'")),
                  error))
            return false;
    }
    return true;
}

// The items of an embedded list, in order: each gets its state and back link, and is
// saved when new or changed.
bool SaveItems(TBasicListProperty& list, TEmbededListProperty& embedded, TSystemData& d, QString& error) {
    TSystemObject* owner = list.Owner();
    // the items read with the list or accepted since: a run holds thousands
    QSet<QString> known;
    for (const QString& uuid : list.LoadedUuids) known.insert(uuid.trimmed());
    // an item neither read with the list nor stored before needs no existence test
    auto fresh = [&](const TSystemObject& item) {
        return !known.contains(item.Uuid.trimmed()) && item.HasFreshIdentity();
    };
    // Each item gets its state and back link first (a sequence's key may name either), and
    // the numbers the new items draw are taken in one statement per sequence: a run's
    // generated slips would read and advance the sequence once each.
    TNumberBlockDraw numbers(d);
    TItemProperties found(embedded.BackLinkProperty);
    for (int k = 0; k < list.GetCount(); ++k) {
        TSystemObject* item = list.GetItem(k);
        found.Find(*item);
        if (auto* estado = dynamic_cast<TBasicProperty*>(found.estado);
            estado && estado->GetAsString().trimmed().isEmpty())
            estado->SetAsString(QStringLiteral("A"));
        if (TSystemProperty* back = found.backLink) {
            if (auto* link = dynamic_cast<TLinkedObjectProperty*>(back))
                link->SetLinkedUuid(owner->Uuid);
            else if (auto* text = dynamic_cast<TBasicProperty*>(back))
                text->SetAsString(owner->Uuid);
        }
        if (item->TableName.isEmpty() || !fresh(*item)) continue;  // a stored item draws nothing
        for (int p = 0; p < item->PropertyCount(); ++p)
            if (const TSystemProperty* a = item->PropertyByIndex(p); a->Kind == pkAutoIncremental) {
                const auto& number = static_cast<const TAutoIncrementalProperty&>(*a);
                if (DrawsNumberOnInsert(number)) numbers.Count(number);
            }
    }
    try {
        numbers.Draw();
    } catch (const TPersistenceError& e) {
        error = e.Message();
        return false;
    }
    for (int k = 0; k < list.GetCount(); ++k) {
        TSystemObject* item = list.GetItem(k);
        if (k + 1 < list.GetCount()) PrefetchProperties(*list.GetItem(k + 1));
        if (item->IsNew || item->IsModified()) {
            TStateScope scope(item, fresh(*item) ? unsigned(osNewListItem) : 0u);
            if (!item->SaveObject(&d)) {
                error = d.Manager().LastError();
                return false;
            }
        }
    }
    return numbers.Finish(error);
}

}  // namespace

// ======================================================================= saving a list

bool SaveListItems(TBasicListProperty& list, TSystemData& d, QString& error) {
    TSystemObject* owner = list.Owner();
    if (!owner) return true;
    const QString& session = d.Manager().SessionUuid;

    if (auto* linked = dynamic_cast<TLinkedListProperty*>(&list)) {
        if (!list.IsLoaded()) {
            if (owner->IsNew)
                list.SetLoaded(true);
            else
                list.Load(&d);
        }
        const QString ownerColumn = SqlQuotedName(linked->OwnerColumn);
        const QString itemColumn = SqlQuotedName(linked->ItemColumn);
        // "... SET ESTADO = x, ULTIMO_CAMBIO_FECHA=..., ULTIMO_CAMBIO_SESION=s WHERE owner = o AND item = i"
        auto stampedWhere = [&](TBound& b, const QString& item) {
            b << QStringLiteral("ULTIMO_CAMBIO_FECHA=") + SqlCurrentTimestamp() +
                     QStringLiteral(", ULTIMO_CAMBIO_SESION=");
            b.Value(session);
            b << QStringLiteral(" WHERE ") + ownerColumn + QChar('=');
            b.Value(owner->Uuid);
            b << QStringLiteral(" AND ") + itemColumn + QStringLiteral(" = ");
            b.Value(item);
        };
        // unlinked items: their link rows are marked, never deleted
        for (const QString& uuid : list.RemovedUuids()) {
            TBound b;
            b << QStringLiteral("UPDATE ") + linked->LinkTable + QStringLiteral(" SET ESTADO = 'D', ");
            stampedWhere(b, uuid.trimmed());
            if (!Exec(d, b, error)) return false;
        }
        for (int k = 0; k < list.GetCount(); ++k) {
            const QString item = list.GetItem(k)->Uuid.trimmed();
            const int c = d.DataSetCount();
            TBound count;
            count << QStringLiteral("SELECT COUNT(*) FROM ") + linked->LinkTable + QChar(' ') +
                         QStringLiteral("WHERE ") + ownerColumn + QChar('=');
            count.Value(owner->Uuid);
            count << QChar(' ') + QStringLiteral("AND ") + itemColumn + QStringLiteral(" = ");
            count.Value(item);
            Open(d, c, count);
            if (d.Failed(c)) {
                error = d.GetDataSet(c).ErrorMessage();
                d.CloseDataSet(c);
                return false;
            }
            const bool exists = d.FieldAsInteger(c, 0) > 0;
            d.CloseDataSet(c);
            TBound b;
            if (exists) {
                b << QStringLiteral("UPDATE ") + linked->LinkTable + QStringLiteral(" SET ESTADO='A', ");
                stampedWhere(b, item);
            } else {
                b << QStringLiteral("INSERT INTO ") + linked->LinkTable + QStringLiteral(" (") + ownerColumn +
                         QChar(',') + itemColumn +
                         QStringLiteral(",ESTADO,ULTIMO_CAMBIO_FECHA,ULTIMO_CAMBIO_SESION) VALUES (");
                b.Value(owner->Uuid);
                b << QStringLiteral(",");
                b.Value(item);
                b << QStringLiteral(",'A',") + SqlCurrentTimestamp() + QChar(',');
                b.Value(session);
                b << QStringLiteral(")");
            }
            if (!Exec(d, b, error)) return false;
        }
        return true;
    }

    auto& embedded = static_cast<TEmbededListProperty&>(list);
    if (!list.IsLoaded()) {
        if (owner->IsNew)
            list.SetLoaded(true);  // nothing to read
        else
            list.Load(&d);
    }
    // removed items: deleted logically with what they own
    const QStringList removed = list.RemovedUuids();
    TSetDeletion deletion;
    if (!removed.isEmpty() && list.GetItemTemplate() && SetDeletionOf(*list.GetItemTemplate(), deletion))
        return SoftDeleteByKeys(deletion, removed, d, error) && SaveItems(list, embedded, d, error);
    for (const QString& uuid : removed) {
        TSystemObjectPtr item = SystemObjectFactory().CreateObject(*list.ItemClass, owner, uuid.trimmed(), &d);
        item->Uuid = uuid.trimmed();
        const bool ok = item->IsNew || item->DeleteObject(&d);
        SystemObjectFactory().FreeObject(item);
        if (!ok) {
            error = d.Manager().LastError();
            return false;
        }
    }
    return SaveItems(list, embedded, d, error);
}

// ======================================================================= installation

void InstallGraphPersistence() {
    if (!g_referenceHandler) {
        g_referenceHandler = std::make_shared<TGraphReferencePersistence>();
        g_listHandler = std::make_shared<TGraphListPersistence>();
    }
    for (TSystemPropertyKind k : {pkLinkedObject, pkEmbededObject, pkLinkedObjectBag})
        RegisterPropertyPersistence(k, g_referenceHandler);
    RegisterPropertyPersistence(pkLinkedList, g_listHandler);
    RegisterPropertyPersistence(pkEmbededList, g_listHandler);
    SetGraphStore(&g_graphStore);
}

void UninstallGraphPersistence() { SetGraphStore(nullptr); }

}  // namespace tarvelo
