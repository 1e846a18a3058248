#pragma once
// The grid view of a character-grid document: rows and columns the caller's OnFillGrid
// puts in a string grid, with printing, the page preview and the caller's Excel export.
// Column widths are kept per user between showings.
#include <QDialog>
#include <QString>

#include "Printing/GridPrinter.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace tarvelo {

class TGridForm : public QDialog {
    Q_OBJECT
public:
    TGridForm(TQmPrinter& job, const TGridEvent& onGridDblClick, QWidget* parent = nullptr);
    ~TGridForm() override;  // writes the column widths back

    QLabel* Title = nullptr;
    QTableWidget* Grid = nullptr;
    QPushButton* BtnImprimir = nullptr;
    QPushButton* BtnPreliminar = nullptr;
    QPushButton* BtnExcel = nullptr;
    QPushButton* BtnCancelar = nullptr;

    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int rows);
    // Reads the kept column widths (on show).
    void ReadColumnWidths();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void WriteColumnWidths();
    TQmPrinter& job_;
    int fixedRows_ = 0;
    bool widthsRead_ = false;
};

// What OnFillGrid is given: the grid of one grid view.
class TQmPrintGrid {
public:
    explicit TQmPrintGrid(TGridForm& form) : form_(form) {}
    void SetRowCount(int rows);
    void SetColCount(int columns);
    void SetFixedRows(int rows) { form_.SetFixedRows(rows); }
    void SetTitle(const QString& title);
    void SetCell(int column, int row, const QString& text);
    QString Cell(int column, int row) const;
    int RowCount() const;
    TGridForm& Form() { return form_; }

private:
    TGridForm& form_;
};

// ShowGrid: fills, shows modally and frees the grid view; 1 when it closed with OK, else 2.
int ShowGridForm(TQmPrinter& job, const TGridEvent& onGridDblClick);

}  // namespace tarvelo
