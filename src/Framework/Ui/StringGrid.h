#pragma once
// A grid of texts as a table model: row 0 holds the headers, the cells past the
// displayed columns are kept (keys, referenced keys) and never shown.
#include <QAbstractTableModel>
#include <QString>
#include <functional>
#include <vector>

#include "Framework/Core/ObjectStore.h"

namespace tarvelo {

// Row 0 holds the headers, data from row 1; never fewer than 2 rows. Columns past the
// displayed count are kept and never shown.
class TBrowseGrid : public QAbstractTableModel, public IStringGrid {
    Q_OBJECT
public:
    explicit TBrowseGrid(QObject* parent = nullptr);

    void SetCell(int column, int row, const QString& text) override;
    void SetRowCount(int rows) override;
    QString Cell(int column, int row) const;
    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColumnCount() const { return columns_; }
    void SetColumnCount(int columns);
    // Empties every data cell up to `columnsInUse` and leaves one empty data row.
    void ClearRows(int columnsInUse);
    // Data rows 1 .. n take the rows of `order` (old row numbers), in that order.
    void Reorder(const std::vector<int>& order);
    void SetAlignment(int column, Qt::Alignment alignment);
    // The last row is the totals row (not selectable, painted apart); -1 none.
    int TotalsRow() const { return totalsRow_; }
    void SetTotalsRow(int row) { totalsRow_ = row; }
    // The first data row whose `column` cell equals `text`; -1 none.
    int FindRow(int column, const QString& text, int from = 1) const;
    // Views see the new contents (after a load, a sort, a clear).
    void Refresh();

    // QAbstractTableModel: model row r is grid row r + 1; headers come from row 0.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Background colours of the data rows (the colour scheme): odd, even, totals.
    std::function<QVariant(int gridRow)> RowBackground;
    // A cell's own data for a role (colours, alignment) before the grid's; an invalid
    // answer leaves the grid's.
    std::function<QVariant(int column, int gridRow, int role)> CellData;

private:
    std::vector<std::vector<QString>> rows_;
    int columns_ = 0;
    std::vector<Qt::Alignment> alignments_;
    int totalsRow_ = -1;
};

}  // namespace tarvelo
