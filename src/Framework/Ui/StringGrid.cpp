/*
 * Holds the text of a browse list and serves it to Qt views as a table model. Grid row 0 keeps the
 * column captions and data starts at row 1, so a model row is always one less than its grid row.
 * Storing, clearing or reordering cells does not tell the views; Refresh must follow for them to
 * show the change.
 */
#include "Framework/Ui/StringGrid.h"

#include <QFont>
#include <algorithm>

namespace tarvelo {

// The caption row plus one empty data row, the least the grid holds; SetRowCount and ClearRows
// keep to the same minimum.
TBrowseGrid::TBrowseGrid(QObject* parent) : QAbstractTableModel(parent) { rows_.resize(2); }

void TBrowseGrid::SetCell(int column, int row, const QString& text) {
    if (column < 0 || row < 0) return;
    // Rows grow on demand and may differ in length: on a new grid, SetCell(3, 5, "x") makes six
    // rows and gives row 5 four cells.
    if (row >= RowCount()) rows_.resize(row + 1);
    auto& cells = rows_[row];
    if (column >= static_cast<int>(cells.size())) {
        // Cell reads a missing cell as empty, so an empty text need not lengthen the row.
        if (text.isEmpty()) return;
        cells.resize(column + 1);
    }
    cells[column] = text;
}

void TBrowseGrid::SetRowCount(int rows) { rows_.resize(std::max(rows, 2)); }

QString TBrowseGrid::Cell(int column, int row) const {
    if (row < 0 || row >= RowCount() || column < 0) return QString();
    const auto& cells = rows_[row];
    return column < static_cast<int>(cells.size()) ? cells[column] : QString();
}

void TBrowseGrid::SetColumnCount(int columns) {
    columns_ = std::max(columns, 0);
    alignments_.resize(columns_, Qt::AlignLeft | Qt::AlignVCenter);
}

void TBrowseGrid::ClearRows(int columnsInUse) {
    (void)columnsInUse;  // every cell of the data rows goes, hidden ones included
    // Cutting back to the caption row first destroys the old data cells; the second resize then
    // adds a blank row. Resizing straight to 2 would keep the texts of row 1.
    rows_.resize(1);
    rows_.resize(2);
    totalsRow_ = -1;
}

// order[i] is the grid row that moves to row i + 1, so {3, 1, 2} puts the old row 3 first. It must
// name each of the rows 1 to n once, as the texts are moved out and not copied. totalsRow_ is a
// position and stays as it is.
void TBrowseGrid::Reorder(const std::vector<int>& order) {
    std::vector<std::vector<QString>> moved;
    moved.reserve(order.size());
    // All rows are taken out before any is put back, otherwise a row could be overwritten before
    // its turn.
    for (int from : order) moved.push_back(std::move(rows_[from]));
    for (size_t i = 0; i < moved.size(); ++i) rows_[i + 1] = std::move(moved[i]);
}

void TBrowseGrid::SetAlignment(int column, Qt::Alignment alignment) {
    if (column >= static_cast<int>(alignments_.size()))
        alignments_.resize(column + 1, Qt::AlignLeft | Qt::AlignVCenter);
    if (column >= 0) alignments_[column] = alignment | Qt::AlignVCenter;
}

int TBrowseGrid::FindRow(int column, const QString& text, int from) const {
    // The search never starts above row 1, so captions are not matched. Passing the last hit plus
    // one continues the search.
    for (int r = std::max(from, 1); r < RowCount(); ++r)
        if (Cell(column, r) == text) return r;
    return -1;
}

void TBrowseGrid::Refresh() {
    beginResetModel();
    endResetModel();
}

// The caption row is not counted, so an empty list still reports one row. A valid parent gives 0
// because table cells have no children.
int TBrowseGrid::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowCount() - 1; }

int TBrowseGrid::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant TBrowseGrid::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row() + 1;
    if (CellData) {
        // The hook is asked first for every role and receives the grid row; an invalid answer
        // falls through to the defaults below.
        const QVariant own = CellData(index.column(), row, role);
        if (own.isValid()) return own;
    }
    switch (role) {
        case Qt::DisplayRole: return Cell(index.column(), row);
        case Qt::TextAlignmentRole:
            return index.column() < static_cast<int>(alignments_.size())
                       ? QVariant(static_cast<int>(alignments_[index.column()]))
                       : QVariant();
        case Qt::BackgroundRole: return RowBackground ? RowBackground(row) : QVariant();
        case Qt::FontRole:
            if (row == totalsRow_) {
                QFont bold;
                bold.setBold(true);
                return bold;
            }
            return {};
        default: return {};
    }
}

QVariant TBrowseGrid::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return Cell(section, 0);
    // The number shown beside a line equals its grid row.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TBrowseGrid::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // The totals row is shown as enabled but cannot be selected.
    if (index.row() + 1 == totalsRow_) return Qt::ItemIsEnabled;
    // the empty row an empty list keeps holds no object: it is never highlighted
    const std::vector<QString>& cells = rows_[static_cast<size_t>(index.row()) + 1];
    // This is also true for a row that holds no cells at all.
    if (std::all_of(cells.begin(), cells.end(), [](const QString& cell) { return cell.isEmpty(); }))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace tarvelo
