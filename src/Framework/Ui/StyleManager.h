#pragma once
// The grid colour scheme of the session: six schemes of five colours, chosen per user
// and applied to the object grids (browse, lookup, agenda).
#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

class QTableView;

namespace tarvelo {

struct TColourScheme {
    const char* name;  // the menu caption
    QColor evenRows, oddRows, fixedCells, background, selection;
};
// Schemes 0 to 5: Azul, Rojo, Verde, Gris, Marron, Amarillo.
const TColourScheme& ColourScheme(int number);
constexpr int kColourSchemeCount = 6;

class TSystemStyleManager {
public:
    TSystemStyleManager();  // scheme 3, grey

    int Scheme() const { return scheme_; }
    // Stores the number; 0 to 5 also take that scheme's colours, any other keeps them.
    void SetScheme(int number);

    QColor EvenRows, OddRows, FixedCells, Background, Selection;

    // The brush of a grid cell of row `row` (the fixed header being row 0): odd and even
    // rows their colours, selected or focused cells the selection; none for the header
    // and fixed cells (the grid's own colour stays).
    bool RowBrush(int row, bool selectedOrFocused, bool fixedCell, QColor& colour) const;

    // Background and fixed colour of the grid, its headers kept plain (KeepHeadersPlain);
    // the scheme's row colouring when the grid has no cell drawing of its own yet.
    // `fixedRows` are the grid rows its header stands for (model row 0 is grid row
    // `fixedRows`).
    void ApplyToGrid(QTableView* grid, int fixedRows = 1) const;

private:
    int scheme_ = 3;
};

// A grid's headers in the letters their widths were measured with. A header left to
// itself draws in bold every section the selection crosses: a selected row crosses
// every column, and at the header's next painting (a window closed over the grid, a
// scroll) every caption came out bold, wider than its column.
void KeepHeadersPlain(QTableView* grid);

// The one instance of the program, created with scheme 3 on first use.
TSystemStyleManager& SystemStyleManager();

// The row colouring that ApplyToGrid installs; it reads the manager when it paints.
class TSchemeRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TSchemeRowDelegate(const TSystemStyleManager& manager, int fixedRows, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const TSystemStyleManager& manager_;
    int fixedRows_;
};

}  // namespace tarvelo
