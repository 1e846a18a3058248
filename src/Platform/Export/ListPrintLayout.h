#pragma once
// The page layout of a list printout (an edit frame's list grid on paper): the bands,
// the title, the page number and date, and one caption and one value per grid column,
// scaled to the page width when the columns do not fit. Only the layout: the report
// engine draws it.
#include <QString>
#include <vector>

#include "Platform/Report/ReportModel.h"

namespace tarvelo {

// A grid column that shows a property of the list's items.
struct TListPrintColumn {
    int number = 0;        // the grid column; names the memos "HFLD" and "DFLD" + number
    QString propertyName;  // the value "fldVal" + name
    QString caption;
    int width = 0;  // pixels of the grid column
    TReportAlign align = TReportAlign::Left;
};

// Adds the bands and fixed memos to an empty page, then one caption memo and one value
// memo per column whose width exceeds 1, from x 30 with 5 units between columns; when
// the columns end beyond the page width less 60 they are scaled to fit it. On a page laid
// out before, the columns are laid out again for its width.
void LayoutListPrint(TReportPage& page, const std::vector<TListPrintColumn>& columns);

// The browse window's printout: on an empty page the bands, the title ("[TITULO]"),
// subtitle ("[SUBTITULO]"), page number and date; on a page laid out before, its column
// memos replaced. The columns as the list printout's.
void LayoutBrowsePrint(TReportPage& page, const std::vector<TListPrintColumn>& columns);

}  // namespace tarvelo
