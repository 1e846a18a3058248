/*
 * Turns the rows of a browse grid into a band report: the printable columns are picked, their cell
 * texts copied into one list per report variable, each column fitted to those texts and the page
 * laid out from the result. The report then walks the copies through a user data set whose
 * callbacks share the row counter with the lookup of variable values. Because the texts are
 * copies, printing after a layout no longer reads the grid.
 */
#include "Shell/BrowsePrintout.h"

#include <algorithm>

#include "Framework/Core/SystemObject.h"
#include "Shell/BrowseGrid.h"

namespace tarvelo {

TBrowsePrintReport::TBrowsePrintReport(QObject* owner) : TReport(owner) {
    data_.OnFirst = [this] { row_ = 0; };
    data_.OnNext = [this] { ++row_; };
    data_.OnCheckEof = [this] { return row_ >= rows_; };
    SetDataSet(QStringLiteral("frUserDataset"), &data_);
    OnGetValue = [this](const QString& name) { return Value(name); };
    Page.SetPaper(kPaperA4, true);
}

std::vector<TListPrintColumn> BrowsePrintColumns(const TBrowsePrintSource& source) {
    std::vector<TListPrintColumn> columns;
    if (!source.grid || !source.browse) return columns;
    for (int c = 0; c < source.grid->ColumnCount(); ++c) {
        const int width = source.columnWidth ? source.columnWidth(c) : 0;
        // With no columnWidth function every width counts as 0, so nothing is printable.
        if (width <= 1) continue;
        const TSystemProperty* p = source.browse->PropertyByColumn(c);
        if (!p || !p->Visible) continue;
        const TReportAlign align = p->Alignment == TAlignment::Right    ? TReportAlign::Right
                                   : p->Alignment == TAlignment::Center ? TReportAlign::Center
                                                                        : TReportAlign::Left;
        columns.push_back({c, p->Name, p->GetCaption(), width, align});
    }
    return columns;
}

void TBrowsePrintReport::BuildLayout(const TBrowsePrintSource& source) {
    columns_ = BrowsePrintColumns(source);
    caption_ = source.caption;
    filter_ = source.filter;
    Title = source.caption;
    cells_.clear();
    // Grid row 0 holds the headers: 11 grid rows give 10 printed ones, and grid row 1 becomes
    // entry 0 of each list.
    rows_ = source.grid ? std::max(0, source.grid->RowCount() - 1) : 0;
    const TListPrintMeasure measure;
    for (TListPrintColumn& c : columns_) {
        QStringList& cells = cells_[QStringLiteral("fldVal") + c.propertyName];
        cells.reserve(rows_);
        for (int r = 1; r <= rows_; ++r) cells << source.grid->Cell(c.number, r);
        // on paper a column is as wide as what it prints, whatever its width on screen
        measure.Fit(c, cells);
    }
    LayoutBrowsePrint(Page, columns_);
}

QString TBrowsePrintReport::Value(const QString& name) const {
    if (name == QLatin1String("TITULO")) return caption_;
    if (name == QLatin1String("SUBTITULO")) return filter_;
    const auto found = cells_.find(name);
    // QStringList::value gives an empty text when row_ is past the end.
    return found != cells_.end() ? found->second.value(row_) : QString();
}

}  // namespace tarvelo
