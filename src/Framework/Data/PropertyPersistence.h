#pragma once
// How each kind of property meets the database: its column, how it is read from a
// row, written into its owner's INSERT or UPDATE, deleted with its owner, shown in a
// grid row and checked when required. One handler per kind code; the scalar and
// binary kinds are handled here, and the reference and list kinds register their
// own handlers (RegisterPropertyPersistence) from the object-graph units.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <list>
#include <memory>
#include <vector>

#include "Framework/Core/SystemProperty.h"
#include "Framework/Data/FbClient.h"

namespace tarvelo {

class TSystemObject;
class TSystemData;
class TSystemDataSet;
class TTableGenerator;
class IStringGrid;

// The row statement being built for one object: its columns and their values, every
// value a parameter of the statement the connection keeps prepared. Each value also
// knows how the operator reads it in the SQL log (the property's literal, or a text).
// The values are kept as the statement's parameters: `params[0]` is left for the
// row's key, then one per item in order; the save adds what follows them.
class TRowWrite {
public:
    TRowWrite(TSystemObject& object, TSystemData& data);
    ~TRowWrite();
    TRowWrite(const TRowWrite&) = delete;
    TRowWrite& operator=(const TRowWrite&) = delete;

    // INSERT: "COLUMN" and its value; UPDATE: "COLUMN" = value. The log shows the
    // property's literal (GetSqlValue).
    void Add(const QString& column, TFbValue value, const TSystemProperty& shownAs);
    // The same, shown as the given text (":NAME" for a memo or a blob, "NULL").
    void AddShown(const QString& column, TFbValue value, const QString& shown);
    // UPDATE: "COLUMN" = "COLUMN" + (difference), against what the row holds now.
    void AddIncrement(const QString& column, double difference);
    void Fail(const QString& message);  // the save must not go on

    // Nothing of its own to free: a row's items are dropped at once.
    struct TItem {
        const QString& Column() const { return *name; }  // unquoted (the statement quotes it)
        const QString* name = nullptr;  // the property's own name (names are never freed), or one of `texts`
        const TSystemProperty* shownAs = nullptr;
        const QString* shown = nullptr;  // one of `texts`
        bool increment = false;
        double difference = 0;
        int shape = -1;              // how the item takes its place in the statement's text
        QString ShownValue() const;  // the literal the log shows
    };
    const TFbValue& Value(std::size_t item) const { return params[item + 1]; }

    TSystemObject& object;
    TSystemData& data;
    std::vector<TItem> items;
    std::vector<TFbValue> params;
    std::list<QString> texts;  // the columns and shown texts that are not a property's (they stay put)
    bool failed = false;
    QString error;
};

// The parameter that stores what the property's literal (GetSqlValue) stores: texts
// cut as the literal cuts them, amounts as the scaled integer the literal denotes,
// dates and times to the millisecond (times to the second), NULL where the literal is
// NULL, memos as blobs.
TFbValue BoundValue(const TBasicProperty& property);
// The exact decimal number SqlFloat writes, as a scaled integer (a double only past
// the digits an integer holds).
TFbValue DecimalValue(double value);

// A column of an existing table as the catalog describes it.
struct TColumnInfo {
    QString domain;  // rdb$field_source
    int characterLength = 0;
    int fieldType = 0;  // 14 CHAR, 37 VARCHAR, 261 BLOB...
};

class TPropertyPersistence {
public:
    virtual ~TPropertyPersistence() = default;

    // ---- table generation
    // The domain of the property's column; empty when the kind has no column.
    virtual QString ColumnDomain(const TSystemProperty& property) const = 0;
    // While the owner's table is created (link tables, queued indexes).
    virtual void CreateExtras(TTableGenerator& generator, TSystemProperty& property, int index);
    // While the owner's table is upgraded and the column exists.
    virtual void UpgradeExistingColumn(TTableGenerator& generator, TSystemProperty& property, int index,
                                       const TColumnInfo& column);
    // While the owner's table is upgraded and the column is missing: by default the
    // column is added and, for the kinds that have one, filled with the default.
    virtual void UpgradeMissingColumn(TTableGenerator& generator, TSystemProperty& property, int index);
    // The SQL literal that fills a new column of existing rows; empty for none.
    virtual QString DefaultFillLiteral(const TSystemProperty& property) const;
    // Whether adding the column is committed at once.
    virtual bool CommitsColumnAtOnce(const TSystemProperty& property) const;

    // ---- loading: `column` is the index of the property's column, -1 when absent
    virtual void Load(TSystemProperty& property, TSystemDataSet& row, int column) = 0;
    // The owner has no row: lists count as read (and empty).
    virtual void LoadNoRow(TSystemProperty& property) { (void)property; }

    // ---- saving, in declaration order; lists write their rows from here, before the
    // owner's own row. Update runs only for a modified property.
    virtual void Insert(TSystemProperty& property, TRowWrite& write) = 0;
    virtual void Update(TSystemProperty& property, TRowWrite& write) = 0;
    virtual bool IsModified(const TSystemProperty& property) const { return property.IsModified(); }

    // ---- logical deletion of what the property owns (embedded objects and lists);
    // false stops the deletion.
    virtual bool DeleteOwned(TSystemProperty& property, TSystemData& data);

    // ---- grid rows: `layout` holds the column, `source` the value. `shown` says
    // whether the property is formatted normally; `classFillsGrid` whether the class
    // fills its browse grid itself.
    virtual void FillGridCell(TSystemProperty& layout, TSystemProperty& source, IStringGrid& grid, int row, bool shown,
                              bool classFillsGrid);
    // The value a column total adds; false when the kind adds nothing.
    virtual bool SumValue(const TSystemProperty& property, double& value) const;

    // ---- validation of a required property
    virtual bool HasRequiredValue(const TSystemProperty& property) const;

    // ---- before a save: why the value cannot be stored as it is ("tiene ..."), or
    // empty when its column holds it. A save refuses rather than store something else.
    virtual QString UnstorableReason(const TSystemProperty& property) const;
};

// Installs the handler of a kind and gives back the one it replaces.
std::shared_ptr<TPropertyPersistence> RegisterPropertyPersistence(TSystemPropertyKind kind,
                                                                  std::shared_ptr<TPropertyPersistence> handler);

constexpr unsigned kPropertyKinds = pkCalculated + 1;
namespace persistence_detail {
extern TPropertyPersistence* g_handlers[kPropertyKinds];
extern TPropertyPersistence* g_none;  // a kind past the known ones: no column, nothing stored
}  // namespace persistence_detail

inline TPropertyPersistence& PropertyPersistence(TSystemPropertyKind kind) {
    return kind < kPropertyKinds ? *persistence_detail::g_handlers[kind] : *persistence_detail::g_none;
}

// The domain of a text column by declared size (and name: "EMAIL" of size 100).
QString TextDomain(const QString& name, int size);

// The characters of a text that ISO8859_1, the database's character set, lacks (each
// once, in order); empty when it has them all.
QString CharactersOutsideLatin1(const QString& text);

// The message of a save refused because a value cannot be stored as it is (a text
// outside ISO8859_1, a number that is not one or that its column cannot hold);
// empty when every value of the object fits.
QString UnstorableValueError(const TSystemObject& object);

// Shared by handlers: the cell text of a scalar value by kind, empty when NULL.
QString ScalarGridText(const TSystemProperty& property);

}  // namespace tarvelo
