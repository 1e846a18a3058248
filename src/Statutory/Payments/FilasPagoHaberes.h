#pragma once
// The rows of a salary payment order as its grid shows them: a heading row, then one
// row per line (employee, account and amount), with the account's and employee's keys
// in two cells that are never shown. No widgets: the frame's view reads and writes
// through here, and so do the tool and the tests.
#include <QString>
#include <functional>
#include <vector>

namespace tarvelo {

class TFilasPagoHaberes {
public:
    enum TColumna : int {
        cLegajo = 0,
        cEmpleado,
        cBanco,
        cSucursal,
        cTipoCuenta,
        cImporte,
        cObservaciones,
        cCuenta,    // hidden: the employee's bank account
        cPersonal,  // hidden: the employee
    };
    static constexpr int kColumnasVisibles = 7;
    static constexpr int kColumnas = 9;
    // The remarks column starts as wide as the amount column, this wide unless changed.
    static constexpr int kAnchoImporte = 170;

    TFilasPagoHaberes();

    // Rows including the heading row; never fewer than 2.
    int RowCount() const { return static_cast<int>(rows_.size()); }
    void SetRowCount(int rows);
    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);
    // The heading row's texts.
    void WriteHeadings();
    // The heading row and one empty row.
    void Clear();
    // A row that pays someone: it holds an account.
    bool IsLineRow(int row) const;
    int LineRowCount() const;
    // The amount a cell holds, read as the operator typed it ("$ 1.234,56" is 1234.56); 0 when unreadable.
    double Amount(int row) const;
    static QString Heading(int column);

    // Column widths in pixels, set by whoever measures the texts.
    std::vector<int> Widths;

    // Told when rows were added, removed or refilled, and when one cell changed.
    std::function<void()> OnReset;
    std::function<void(int column, int row)> OnCellChanged;
    // Asked to size the columns to their texts (a view measures them).
    std::function<void()> OnSizeColumns;

private:
    std::vector<std::vector<QString>> rows_;
};

}  // namespace tarvelo
