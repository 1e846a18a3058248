#pragma once
// The browse window's printout: the list as loaded (its shown columns, every row and the
// totals row) as a band report with the window's caption as title and the filter's
// description as subtitle. The rows are taken from the grid at each layout, so the report
// stays printable after the list window is closed.
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

#include "Platform/Export/ListPrintLayout.h"
#include "Platform/Report/Report.h"

namespace tarvelo {

class TBrowseGrid;
class TSystemObject;

// What a layout takes from the list: the shown columns and their properties.
struct TBrowsePrintSource {
    const TBrowseGrid* grid = nullptr;
    TSystemObject* browse = nullptr;  // the class's browse object: its properties' columns
    QString caption;                  // "[TITULO]"
    QString filter;                   // "[SUBTITULO]"
    // The grid's width of each displayed column; 0 or 1 for a hidden one.
    std::function<int(int column)> columnWidth;
};

class TBrowsePrintReport : public TReport {
    Q_OBJECT
public:
    explicit TBrowsePrintReport(QObject* owner = nullptr);

    // Lays the page out again from the list: the fixed memos once, the column memos
    // replaced, the rows copied. The first page's paper and orientation are kept.
    void BuildLayout(const TBrowsePrintSource& source);
    // The same columns and rows laid out again (after the paper or orientation changed
    // when the list is no longer there to ask).
    void Relayout() { LayoutBrowsePrint(Page, columns_); }
    // The value of a report variable: "TITULO", "SUBTITULO", or "fldVal" and a property
    // name (the current row's cell of that property); empty for others.
    QString Value(const QString& name) const;
    int RowCount() const { return rows_; }

private:
    TUserDataSet data_;
    int row_ = 0;   // from 0, the grid's row 1
    int rows_ = 0;  // the grid's rows 1 .. last, the totals row included
    QString caption_, filter_;
    std::map<QString, QStringList> cells_;
    std::vector<TListPrintColumn> columns_;  // "fldVal" + property name -> the rows' cells
};

// The columns the list prints: each displayed column wider than 1 whose property shows
// in lists, in grid order, with the grid's widths (BuildLayout gives each the width of
// what it prints).
std::vector<TListPrintColumn> BrowsePrintColumns(const TBrowsePrintSource& source);

}  // namespace tarvelo
