/*
 * Lets the object graph run without a database or a screen. The two stores install themselves as
 * the current store when built and clear it when destroyed, so code under test reaches them
 * without being handed one. The graph store serves what the test put in its tables and counts
 * calls, while the object store fills grid rows from property texts. The controls keep in memory
 * what is written to them, for the test to read back.
 */
#pragma once
// Stand-ins for the database side and the controls in the in-memory graph tests.
#include <QStringList>
#include <map>
#include <vector>

#include "Framework/Core/GraphStore.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectListControl.h"
#include "Framework/Core/ObjectStore.h"
#include "Framework/Core/ObjectLists.h"

namespace tarvelo::test {

// Answers candidate counts and lists from tables set by the test; records the calls.
class TFakeGraphStore : public IGraphStore {
public:
    // Stays installed for its whole life. The destructor sets the store to null and does not bring
    // back an earlier one, so keep one alive at a time.
    TFakeGraphStore() { SetGraphStore(this); }
    ~TFakeGraphStore() override { SetGraphStore(nullptr); }
    // With 3 candidates and an extraCount of 500 the answer is 503, while loading still adds 3. A
    // test can thus report a large number without building the rows.
    int LinkedCandidateCount(TLinkedObjectProperty&) override {
        ++countCalls;
        return static_cast<int>(candidates.size()) + extraCount;
    }
    // Appends in the order of the table and does not empty Items first.
    void LoadLinkedCandidates(TLinkedObjectProperty& p) override {
        ++loadCalls;
        for (const auto& [uuid, text] : candidates) p.Items.Add(uuid, text);
    }
    // Shares its counter with LinkedCandidateCount, so countCalls covers references and bags
    // together, as loadCalls does for the two loaders.
    int BagCandidateCount(TLinkedObjectBagProperty&) override {
        ++countCalls;
        return static_cast<int>(candidates.size()) + extraCount;
    }
    void LoadBagCandidates(TLinkedObjectBagProperty& p) override {
        ++loadCalls;
        for (const auto& [uuid, text] : candidates) p.Items.Add(uuid, text);
    }
    // The read is counted before the name is looked up, so a list without rows in the table counts
    // too and stays as it was.
    void LoadList(TBasicListProperty& list, TSystemData*) override {
        ++listReads;
        auto it = listRows.find(list.Name);
        if (it == listRows.end()) return;
        for (const QString& uuid : it->second) {
            // Of the stored data the item gets only its UUID. The list takes ownership, and
            // LoadedUuids grows in the same order as the items.
            TSystemObjectPtr item = SystemObjectFactory().CreateObject(*list.ItemClass, list.Owner());
            item->Uuid = uuid;
            list.LoadedUuids << uuid;
            list.AppendLoadedItem(std::move(item));
        }
    }
    // Raises no counter, unlike the other loaders.
    void LoadListCandidates(TBasicListProperty& list) override {
        for (const auto& [uuid, text] : candidates) list.Candidates.Add(uuid, text);
    }
    // Gives the search text back as the result, so a test chooses what is found by what it types.
    QString QuickSearch(TSystemObject&, const QString& text, const QString&) override { return text; }

    std::vector<std::pair<QString, QString>> candidates;
    int extraCount = 0;                       // counted rows beyond the listed candidates
    std::map<QString, QStringList> listRows;  // list name -> UUIDs the "database" holds
    int countCalls = 0, loadCalls = 0, listReads = 0;
};

// The persistence as far as grids go: each property with a column shows its display
// text, the UUID column the source's UUID. Everything else does nothing.
class TFakeObjectStore : public IObjectStore {
public:
    // Follows the same rule as the graph store: one at a time, since destroying it leaves no store
    // installed.
    TFakeObjectStore() { SetObjectStore(this); }
    ~TFakeObjectStore() override { SetObjectStore(nullptr); }
    bool LoadObject(TSystemObject&, const QString&, TSystemData*) override { return false; }
    bool SaveObject(TSystemObject&, TSystemData*) override { return false; }
    bool DeleteObject(TSystemObject&, TSystemData*) override { return false; }
    // Accepts any object, whereas loading, saving and deleting report false.
    bool Validate(TSystemObject&) override { return true; }
    bool LoadBinary(TBinaryProperty&, TSystemData*, QByteArray&) override { return false; }
    void AssignNextNumber(TAutoIncrementalProperty&, TSystemData*) override {}
    std::vector<TStringCodeItem> ReadSetItems(TSetProperty&) override { return {}; }
    QString ReadSetCaption(const TSetProperty&, QChar) override { return QString(); }
    bool CheckSystemVersion(int) override { return false; }
    void LoadFromDataSet(TSystemObject&, int, TSystemData&, const QString&) override {}
    // Columns come from layout and texts from source, paired by index, so both must declare the
    // same properties in the same order. The two string lists are ignored.
    void FillGridRow(TSystemObject& layout, IStringGrid& grid, int row, const QStringList*, const QStringList*,
                     TSystemObject& source) override {
        for (int i = 0; i < layout.PropertyCount(); ++i) {
            TSystemProperty* p = layout.PropertyByIndex(i);
            // A negative column means the property is not shown, and its cell is left alone.
            if (p->ColumnIndex() >= 0) grid.SetCell(p->ColumnIndex(), row, source.PropertyByIndex(i)->GetDisplayText());
        }
        if (layout.UuidColumn >= 0) grid.SetCell(layout.UuidColumn, row, source.Uuid);
    }
    void AccumulateSumaries(TSystemObject&) override {}
};

// A combo edit bound to a reference.
class TFakeCombo : public IPropertyControl, public ICandidateControl {
public:
    void SetControlColor(quint32) override {}
    void SetControlFontColor(quint32) override {}
    void SetControlReadOnly(bool) override {}
    // Counts the calls, so a test can tell whether a change reached the control.
    void RefreshFromProperty() override { ++refreshes; }
    void SetSuggestWhileTyping() override { suggest = true; }
    int refreshes = 0;
    bool suggest = false;
};

// The object-list control: a grid of texts or a check list.
class TFakeListControl : public IPropertyControl, public IObjectListControl {
public:
    explicit TFakeListControl(TListStyle style = osEmbeded, int columns = 3) : style_(style), cols_(columns) {
        widths_.assign(columns, 64);
    }
    void SetControlColor(quint32) override {}
    void SetControlFontColor(quint32) override {}
    void SetControlReadOnly(bool) override {}
    void RefreshFromProperty() override {}

    TListStyle ListStyle() const override { return style_; }
    int RowCount() const override { return rows_; }
    // Rows that remain keep their texts. Each gets cols_ + 1 cells, so with 3 columns the indexes
    // 0 to 3 can be used.
    void SetRowCount(int rows) override {
        rows_ = rows;
        cells_.resize(rows);
        for (auto& r : cells_) r.resize(cols_ + 1);
    }
    int ColCount() const override { return cols_; }
    // Past the last row or beyond column cols_ a read gives an empty text and SetCell does
    // nothing.
    QString Cell(int c, int r) const override { return r < rows_ && c <= cols_ ? cells_[r][c] : QString(); }
    void SetCell(int c, int r, const QString& text) override {
        if (r < rows_ && c <= cols_) cells_[r][c] = text;
    }
    // Widths exist for the visible columns only, so c must be below ColCount(), although cells go
    // one further.
    int ColumnWidth(int c) const override { return widths_[c]; }
    void SetColumnWidth(int c, int w) override { widths_[c] = w; }
    // Seven pixels per character whatever the font, so "Ana" measures 21 and expected widths can
    // be worked out by hand.
    int TextWidth(const QString& text) const override { return static_cast<int>(text.size()) * 7; }
    int UuidCol() const override { return uuidCol_; }
    void SetUuidCol(int c) override { uuidCol_ = c; }
    int CurrentRow() const override { return current_; }
    void SetCurrentRow(int r) override { current_ = r; }
    int TopRow() const override { return top_; }
    void SetTopRow(int r) override { top_ = r; }
    void ClearCheckItems() override { checkItems.clear(); }
    // Items start unchecked; SetCheckItemChecked then addresses them by the order in which they
    // were added.
    void AddCheckItem(const QString& caption, const QString& uuid) override {
        checkItems.push_back({caption, uuid, false});
    }
    void SetCheckItemChecked(int index, bool checked) override { checkItems[index].checked = checked; }

    struct TCheckItem {
        QString caption, uuid;
        bool checked;
    };
    std::vector<TCheckItem> checkItems;
    std::vector<int> widths_;

private:
    TListStyle style_;
    int cols_;
    // Starts with two rows, matching the two built in cells_, and with row 1 both current and on
    // top.
    int rows_ = 2;
    std::vector<std::vector<QString>> cells_{2, std::vector<QString>(4)};
    int uuidCol_ = -1, current_ = 1, top_ = 1;
};

}  // namespace tarvelo::test
