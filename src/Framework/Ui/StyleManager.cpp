/*
 * Holds the table of grid colour schemes and carries the chosen one into the table views.
 * SetScheme copies a scheme's colours into the manager, and ApplyToGrid puts them into the
 * palettes of a grid and its headers and installs a TSchemeRowDelegate for the rows. The delegate
 * asks RowBrush at each painting, so row colours follow a later SetScheme at the next repaint. The
 * palettes are copies, so background and header colours change only when ApplyToGrid runs again on
 * that grid.
 */
#include "Framework/Ui/StyleManager.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <typeinfo>

namespace tarvelo {

namespace {
// The position in the table is the scheme number, and the colours stand in the field order of
// TColourScheme: even rows, odd rows, fixed cells, background, selection.
const TColourScheme kSchemes[kColourSchemeCount] = {
    {"Azul", QColor(0xED, 0xFD, 0xFE), QColor(0xD0, 0xE0, 0xE1), QColor(0xC0, 0xD5, 0xDC), QColor(0xE1, 0xF1, 0xF2),
     QColor(0xD7, 0xA6, 0xD3)},
    {"Rojo", QColor(0xFF, 0xEA, 0xEC), QColor(0xFF, 0xC6, 0xCB), QColor(0xFF, 0x93, 0x9D), QColor(0xFF, 0xD9, 0xDD),
     QColor(0xFF, 0x00, 0x80)},
    {"Verde", QColor(0xEA, 0xFF, 0xE8), QColor(0xBE, 0xFF, 0xB9), QColor(0x80, 0xFF, 0x75), QColor(0xD8, 0xFF, 0xD5),
     QColor(0xBF, 0xC5, 0xF7)},
    {"Gris", QColor(0xF0, 0xF0, 0xF0), QColor(0xE1, 0xE1, 0xE1), QColor(0xC3, 0xC3, 0xC3), QColor(0xEA, 0xEA, 0xEA),
     QColor(0xC8, 0xC6, 0x6A)},
    {"Marron", QColor(0xF1, 0xE4, 0xE4), QColor(0xDD, 0xBD, 0xBD), QColor(0xC1, 0x88, 0x88), QColor(0xED, 0xDC, 0xDC),
     QColor(0xFF, 0xFC, 0x7D)},
    {"Amarillo", QColor(0xFF, 0xFF, 0xD2), QColor(0xFE, 0xF1, 0x94), QColor(0xF0, 0xDC, 0x6A), QColor(0xFF, 0xFF, 0xBB),
     QColor(0xE1, 0x9A, 0x93)},
};
}  // namespace

const TColourScheme& ColourScheme(int number) {
    // A number outside 0 to 5 gives scheme 3, so the index stays inside the table.
    return kSchemes[number >= 0 && number < kColourSchemeCount ? number : 3];
}

TSystemStyleManager::TSystemStyleManager() { SetScheme(3); }

void TSystemStyleManager::SetScheme(int number) {
    // Stored before the range check: after SetScheme(9) Scheme() answers 9 while the colours stay
    // those of the scheme before.
    scheme_ = number;
    if (number < 0 || number >= kColourSchemeCount) return;
    const TColourScheme& s = kSchemes[number];
    EvenRows = s.evenRows;
    OddRows = s.oddRows;
    FixedCells = s.fixedCells;
    Background = s.background;
    Selection = s.selection;
}

bool TSystemStyleManager::RowBrush(int row, bool selectedOrFocused, bool fixedCell, QColor& colour) const {
    if (row < 1 || fixedCell) return false;
    // Selection wins over the row's parity; otherwise row 1 takes OddRows and row 2 EvenRows.
    colour = selectedOrFocused ? Selection : (row % 2 == 0 ? EvenRows : OddRows);
    return true;
}

void KeepHeadersPlain(QTableView* grid) {
    if (!grid) return;
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->setHighlightSections(false);
}

void TSystemStyleManager::ApplyToGrid(QTableView* grid, int fixedRows) const {
    if (!grid) return;
    KeepHeadersPlain(grid);
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Base, Background);
    palette.setColor(QPalette::Window, Background);
    grid->setPalette(palette);
    for (QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()}) {
        QPalette p = header->palette();
        p.setColor(QPalette::Button, FixedCells);
        p.setColor(QPalette::Window, FixedCells);
        header->setPalette(p);
    }
    // A grid that draws its cells itself keeps its drawing.
    QAbstractItemDelegate* current = grid->itemDelegate();
    // The exact type is compared, so any subclass counts as own drawing. That includes a
    // TSchemeRowDelegate from an earlier call, which stays with its first `fixedRows`.
    const bool plain = !current || typeid(*current) == typeid(QStyledItemDelegate);
    // The grid owns the delegate; the delegate keeps a reference to this manager, which must
    // outlive it.
    if (plain) grid->setItemDelegate(new TSchemeRowDelegate(*this, fixedRows, grid));
}

TSystemStyleManager& SystemStyleManager() {
    static TSystemStyleManager manager;
    return manager;
}

TSchemeRowDelegate::TSchemeRowDelegate(const TSystemStyleManager& manager, int fixedRows, QObject* parent)
    : QStyledItemDelegate(parent), manager_(manager), fixedRows_(fixedRows) {}

void TSchemeRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    QColor colour;
    QStyleOptionViewItem o(option);
    // Model rows count from 0: with one fixed row, model row 0 is grid row 1 and takes the odd
    // colour.
    if (manager_.RowBrush(index.row() + fixedRows_, selected, false, colour)) {
        painter->fillRect(option.rect, colour);
        // The scheme's selection colour replaces the style's highlight.
        o.state &= ~QStyle::State_Selected;
        o.backgroundBrush = Qt::NoBrush;
    }
    QStyledItemDelegate::paint(painter, o, index);
}

}  // namespace tarvelo
