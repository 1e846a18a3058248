/*
 * Holds the payment grid as rows of text cells, including the two hidden keys, and tells its
 * listeners of changes. SetCell reports one cell, while SetRowCount and Clear report a reset.
 * Amounts stay as text and are parsed when asked for.
 */
#include "Statutory/Payments/FilasPagoHaberes.h"

#include "Framework/Core/SqlText.h"

namespace tarvelo {

namespace {
const char* const kHeadings[TFilasPagoHaberes::kColumnasVisibles] = {
    "LEGAJO", "EMPLEADOS", "BANCO", "SUCURSAL", "TIPO DE CUENTA", "IMPORTE", "OBSERVACIONES"};
}  // namespace

TFilasPagoHaberes::TFilasPagoHaberes() {
    Widths.assign(kColumnasVisibles, 64);
    Widths[cImporte] = kAnchoImporte;
    Widths[cObservaciones] = kAnchoImporte;
    Clear();
}

QString TFilasPagoHaberes::Heading(int column) {
    return column >= 0 && column < kColumnasVisibles ? QString::fromLatin1(kHeadings[column]) : QString();
}

void TFilasPagoHaberes::SetRowCount(int rows) {
    if (rows < 2) rows = 2;
    // Rows that remain keep their text, so a loader can grow the grid one line at a time.
    rows_.resize(static_cast<size_t>(rows), std::vector<QString>(kColumnas));
    if (OnReset) OnReset();
}

QString TFilasPagoHaberes::Cell(int column, int row) const {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kColumnas) return QString();
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void TFilasPagoHaberes::SetCell(int column, int row, const QString& text) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= kColumnas) return;
    QString& cell = rows_[static_cast<size_t>(row)][static_cast<size_t>(column)];
    // An equal text tells nobody, so a listener that writes the same value back starts no loop.
    if (cell == text) return;
    cell = text;
    if (OnCellChanged) OnCellChanged(column, row);
}

void TFilasPagoHaberes::WriteHeadings() {
    for (int c = 0; c < kColumnasVisibles; ++c) SetCell(c, 0, Heading(c));
}

void TFilasPagoHaberes::Clear() {
    rows_.assign(2, std::vector<QString>(kColumnas));
    // Written directly and not through SetCell, so listeners get one reset instead of a call for
    // each heading.
    for (int c = 0; c < kColumnasVisibles; ++c) rows_[0][static_cast<size_t>(c)] = Heading(c);
    if (OnReset) OnReset();
}

bool TFilasPagoHaberes::IsLineRow(int row) const { return row >= 1 && !Cell(cCuenta, row).trimmed().isEmpty(); }

int TFilasPagoHaberes::LineRowCount() const {
    int count = 0;
    for (int row = 1; row < RowCount(); ++row)
        if (IsLineRow(row)) ++count;
    return count;
}

double TFilasPagoHaberes::Amount(int row) const { return CleanStrToFloat(Cell(cImporte, row), 0); }

}  // namespace tarvelo
