#pragma once
// One SELECT over a class joined with the tables of its referenced objects, held in
// memory and walked row by row into one business object and its referenced objects.
// Conditions and orders are written with "SELF." for the class's table and with a
// reference's name and "." for the referenced table; the query rewrites them into
// aliases (A_ for the class, B_, C_... in registration order).
#include <QString>
#include <memory>
#include <vector>

#include "Framework/Core/SystemObject.h"
#include "Framework/Core/Value.h"

namespace tarvelo {

class TSystemData;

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

    void SelectClass(const QString& className, int depth);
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
    int RowCount() const { return static_cast<int>(result_.size()); }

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
        std::vector<int> targets;   // query objects this reference joins (one per bag entry)
    };
    int RegisterObject(TSystemObject* object, int parent, int joinField);
    void RegisterFields(TSystemObject* object, int parent, int joinField, int depth);
    QString FromText() const;
    QString WhereText(const QString& condition) const;
    void LoadRow(const TQueryRow& row);
    void SetLoadingState(bool on);
    void EnsureSelected(const QString& className, int depth);

    TSystemObject* object_ = nullptr;
    TSystemObjectPtr owned_;
    bool ownsObject_;
    bool atEnd_ = true;
    bool hasResult_ = false;
    TQueryResult result_;
    int current_ = -1;
    std::vector<TQueryObj> objects_;
    std::vector<TQueryField> fields_;
    int aliasCount_ = 0;
    int depth_ = 0;
};

}  // namespace tarvelo
