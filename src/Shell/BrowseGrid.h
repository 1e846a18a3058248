#pragma once
// The rows of the browse and lookup windows and what is done with them without a
// window: a grid of texts that keeps cells past its displayed columns (the row's key
// and the referenced keys), the columns laid out from the class and the operator's
// layout, the list query, the sort, the totals row, the context-menu items, and
// rebuilding an object from a row.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "Framework/Core/SystemObject.h"
#include "Framework/Ui/StringGrid.h"

class QTableView;

namespace tarvelo {

class TGridColConfig;
class TGridConfig;
class TSystemProperty;

// ---- columns

// A new entry's width: its kind's, and no narrower than its header's caption.
int DefaultColumnWidth(const TSystemProperty& property, bool lookup);
// The width by the property's kind; the lookup gives calculated ones 80. An amount, date
// or time column is at least as wide as its widest text in its format.
int KindColumnWidth(const TSystemProperty& property, bool lookup);
// The layout against the class: entries take the property's alignment, a property
// shown and without an entry gets one at the end, one not shown loses its entry,
// captions come from the properties; entries of gone properties or without caption go.
void ReconcileColumns(TGridConfig& config, TSystemObject& object, bool lookup);
// Gives every property its column (displayed, then the key and the hidden ones), the
// grid its headers, widths (-1 hidden) and alignments. Returns the columns in use.
struct TColumnLayout {
    int columnsInUse = 0;
    std::vector<int> widths;  // per displayed column; -1 hidden
};
TColumnLayout BuildColumns(TGridConfig& config, TSystemObject& object, TBrowseGrid& grid, bool lookup);
// The displayed column of a property: the referenced object's text for references.
int DisplayedColumn(const TSystemProperty& property);

// ---- sorting

// How two cell texts of a property compare (-1, 0, 1), negated when descending.
// `dateMode` is the display mode of date cells (0 "dd/mm/yyyy", 1 month and year,
// 2 year, 3 elapsed time, other: the locale's short date).
int CompareCells(const TSystemProperty& property, const QString& x, const QString& y, bool descending,
                 int dateMode = 0);
// The lookup window's comparison: dates always in the locale's short format.
int CompareLookupCells(const TSystemProperty& property, const QString& x, const QString& y, bool descending);
// Sorts data rows 1 .. last (the totals row excluded) by the layout's criteria; whole
// rows move, hidden cells too. Each cell is read once. Rows equal on every criterion
// keep their order.
void SortRows(TBrowseGrid& grid, const TGridConfig& config, TSystemObject& object, bool lookup, int lastRow);

// ---- loading

// The list query's condition: "SELF.ESTADO <> 'D' ", the extra text, and the class's
// browse condition written on A_.
QString BrowseConditionPart(TSystemObject& object);
// Fills the grid from the class's rows (or its own filler), sorts, appends the totals
// row. Returns the rows loaded; -1 when the query failed (the grid is left empty).
int LoadRows(TBrowseGrid& grid, TSystemObject& object, const TGridConfig& config, int columnsInUse,
             const QString& extraCondition = QString(), bool lookup = false);
// The totals row at `row`: "Cant: ", "Promedio: " or the sum in its property's format.
void WriteTotals(TBrowseGrid& grid, TSystemObject& object, int row);

// ---- the context menu

struct TContextualActionData {
    int index = 0;  // action index; -1 "Ver", -2 "Modificar"
    QString path;   // dotted linked-property names from the row's object
};
struct TContextMenuItem {
    QString caption;
    QString hint;
    TContextualActionData data;
    bool toolButton = false;  // also a button of the contextual tool bar
    QString shortCaption;
    QString image16, image32;                // the action's pictures by name; none for Ver/Modificar
    int pictureIndex = -1;                   // in the window's picture lists: 0 Ver, 1 Modificar, actions as added
    std::vector<TContextMenuItem> children;  // a sub-menu when not empty
    bool IsSubMenu() const { return !children.empty() || data.index == kSubMenu; }
    static constexpr int kSubMenu = -100;
};
// ---- the header of a list (browse and lookup windows)
// The width that fits a column's header and cells, at least `minimum`.
int FittedWidth(const TBrowseGrid& grid, const QTableView& view, int column, int minimum);
// A double click on the header within 3 pixels of a border fits the column left of that
// border (hidden ones skipped) to its texts. False when it fell inside the column.
bool FitColumnAtHeaderBorder(QTableView& view, const TBrowseGrid& grid, int column, int x);
// Sorting by a header: the only criterion flips its direction, else the column becomes
// the only criterion, ascending.
void SortByColumn(TGridConfig& config, TGridColConfig& entry);

// The items for `object` at `path` down to `depth` levels of references.
std::vector<TContextMenuItem> BuildContextMenu(const QString& path, TSystemObject& object, int depth,
                                               bool isBrowseObject);
// The object a path of linked properties reaches from `object`; none.
TSystemObject* ResolveObjectPath(TSystemObject* object, const QString& path);
// Rebuilds an object from a grid row (classes that fill their own grid): the key, then
// every property the layout object gives a column. A value that fails is skipped.
void LoadObjectFromRow(TSystemObject& object, TSystemObject& layout, const TBrowseGrid& grid, int row);

}  // namespace tarvelo
