#pragma once
// One SELECT over a class joined with the tables of its referenced objects, held in
// memory and walked row by row into one business object and its referenced objects.
// Conditions and orders are written with "SELF." for the class's table and with a
// reference's name and "." for the referenced table; the query rewrites them into
// aliases (A_ for the class, B_, C_... in registration order).
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "Framework/Core/SystemObject.h"
#include "Framework/Core/Value.h"
#include "Framework/Data/FbClient.h"

namespace tarvelo {

class TSystemData;
class TSystemDataSet;
class TLinkedObjectProperty;
class TLinkedObjectBagProperty;
class TBasicListProperty;

// The rows of a result, column i of a row being the query's field Fi.
using TQueryRow = std::vector<TValue>;
using TQueryResult = std::vector<TQueryRow>;

class TSystemObjectQuery {
public:
    // With an object the query fills it and does not own it; without one it makes its own.
    explicit TSystemObjectQuery(TSystemObject* object = nullptr);
    ~TSystemObjectQuery();
    TSystemObjectQuery(const TSystemObjectQuery&) = delete;
    TSystemObjectQuery& operator=(const TSystemObjectQuery&) = delete;

    // Depth 1 joins the tables of the class's references and selects their columns too,
    // depth 0 joins them for conditions on them, kOwnColumns joins none.
    void SelectClass(const QString& className, int depth);
    static constexpr int kOwnColumns = -1;
    // Runs the SELECT and loads the first row. Never throws: a failure leaves the query at
    // its end (a failed SELECT) or as it was (anything else). `fields` is not used.
    bool Open(const QString& className, const QString& condition, const QString& fields, const QString& order,
              int depth, TSystemData* data = nullptr);
    // The rows the same FROM and WHERE give; -1 when the count could not be read.
    int CountRows(const QString& className, const QString& condition, int depth, TSystemData* data = nullptr);
    bool Eof() const;
    void Next();
    QString GetAlias(TSystemObject* object);
    void Clear();

    TSystemObject* Object() const { return object_; }
    int RowCount() const { return static_cast<int>(result_.size() + fetched_.size()); }

    // ---- the statement text (the data layer runs it)
    QString SelectText(const QString& condition, const QString& order) const;
    QString CountText(const QString& condition) const;
    QString RewriteCondition(const QString& text) const;
    // The n-th alias, from 0: A_ .. Z_, then AA_ .. ZZ_, then AAA_ and on.
    static QString AliasOf(int n);
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    // The kind of field i's column (pkString for UUID columns): how to read it.
    TSystemPropertyKind FieldKind(int i) const;

    // Puts a result in place and loads its first row (Open does it with what it read).
    void SetResult(TQueryResult result);

    // ---- rows read straight into objects of the class, for a query selected at depth 0
    // or kOwnColumns:
    // no copy of the result and no object of the query's own in between.
    // Runs the SELECT on a data set of `data` of its own and hands each row to `onRow` as it
    // is fetched, keeping none; false when it failed (part way: after some rows).
    // With `rowKey` the caller puts the rows in order: the SELECT has no ORDER BY and gives
    // each row's record key (RDB$DB_KEY) in column RowKeyColumn().
    bool ForEachRow(const QString& condition, const QString& order, TSystemData& data,
                    const std::function<void(const TSystemDataSet& row)>& onRow, bool rowKey = false);
    int RowKeyColumn() const { return FieldCount(); }
    // The same with a condition of '?' parameters, run as a statement the connection keeps
    // prepared; `shownCondition` is the condition with its values, for the SQL log.
    bool ForEachRowPrepared(const QString& condition, const std::vector<TFbValue>& params,
                            const QString& shownCondition, TSystemData& data,
                            const std::function<void(const TSystemDataSet& row)>& onRow, bool rowKey);
    // The row's place in its table (RDB$DB_KEY as fetched): the order rows were stored in.
    static quint64 RecordNumber(const TSystemDataSet& row, int column);
    // The data set's current row into `target`, a new object of the class, as Open loads a
    // row: every value is its own old value; references, bags, lists and blobs are read on
    // demand; what the row does not hold has its changes accepted. Events do not fire
    // meanwhile.
    void ReadRow(const TSystemDataSet& row, TSystemObject& target) const;
    // The result column of a property of the class; -1 when it is not selected.
    int ColumnOf(const QString& propertyName) const;

private:
    struct TQueryObj {
        TSystemObject* object;
        QString alias;
        int parent;     // index of the query object holding the reference; -1 for the main one
        int joinField;  // the field whose column is the join column
        QString table;
    };
    struct TQueryField {
        TSystemProperty* property;  // none for a UUID column
        int queryObj;
        TSystemProperty* selector;  // a bag's selector property
        int depth;
        std::vector<int> targets;  // query objects this reference joins (one per bag entry)
        // what the property is, found once per selection (PrepareRowLoad)
        TLinkedObjectProperty* linked = nullptr;
        TLinkedObjectBagProperty* bag = nullptr;
        TBasicProperty* basic = nullptr;
        TAutoIncrementalProperty* autoIncremental = nullptr;
    };
    // The properties' types and what a row resets, found once for all the rows.
    void PrepareRowLoad();
    bool rowLoadReady_ = false;
    std::vector<TLinkedObjectBagProperty*> resetBags_;
    std::vector<TBinaryProperty*> resetBinaries_;
    std::vector<TBasicListProperty*> resetLists_;
    int RegisterObject(TSystemObject* object, int parent, int joinField);
    void RegisterFields(TSystemObject* object, int parent, int joinField, int depth);
    // Every registered table, or only those `joined` marks.
    QString FromText(const std::vector<bool>* joined = nullptr) const;
    QString BuildSelect(const QString& condition, const QString& order, bool usedJoinsOnly, bool rowKey = false) const;
    QString WhereText(const QString& condition) const;
    // Row `current_` of what Open fetched or SetResult gave.
    void LoadCurrentRow();
    template <class Row>
    void LoadRow(const Row& row);
    // The class's object's own column fields, each with its property's index (ReadRow).
    void IndexColumns() const;
    struct TOwnColumn {
        int column = 0, index = 0;            // field, property index
        TSystemPropertyKind kind = pkString;  // the property's, in the query's object
        bool basic = false;                   // and whether it is a TBasicProperty there
    };
    mutable std::vector<TOwnColumn> ownColumns_;
    mutable std::vector<int> otherProperties_;  // the rest that may change (IndexColumns)
    void SetLoadingState(bool on);
    void EnsureSelected(const QString& className, int depth);

    TSystemObject* object_ = nullptr;
    TSystemObjectPtr owned_;
    bool ownsObject_;
    bool atEnd_ = true;
    bool hasResult_ = false;
    TQueryResult result_;                     // given by SetResult
    std::vector<TFbRow> fetched_;             // read by Open, each row read into the objects as reached
    std::vector<TSystemPropertyKind> kinds_;  // of fetched_'s columns
    int current_ = -1;
    std::vector<TQueryObj> objects_;
    std::vector<TQueryField> fields_;
    int aliasCount_ = 0;
    int depth_ = 0;
};

}  // namespace tarvelo
