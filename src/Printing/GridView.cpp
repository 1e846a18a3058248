/*
 * Shows a print job's grid in a modal dialog and turns the way it closes into a result.
 * ShowGridForm builds the form, lets OnFillGrid fill the table through TQmPrintGrid, then runs the
 * dialog; the print and preview buttons call back into the job, which must outlive the form.
 * Column widths are read when the dialog is first shown, once the columns exist, and written back
 * when the form is destroyed.
 */
#include "Printing/GridView.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

#include "Framework/Core/Settings.h"
#include "Framework/Ui/WindowHelpers.h"

namespace tarvelo {

namespace {

// The grid's layout name: this system gives none.
const QString kLayoutName;

// Where the widths live: the user's settings under the key, or an INI file (in the
// program's folder when the name has no folder part), section the layout name.
std::unique_ptr<QSettings> WidthStore(const TQmPrinter& job) {
    if (job.GridColWidthsSaveMode() == smFile) {
        QString file = job.GridColWidthsSaveTo();
        if (file.isEmpty()) return nullptr;
        // A bare "widths.ini" goes to the program's folder, while "data/widths.ini" stays relative
        // to the working directory.
        if (QFileInfo(file).isRelative() && !file.contains(u'/') && !file.contains(u'\\'))
            file = QDir(TAppEnvironment::Instance().ExecutableFolder()).filePath(file);
        auto store = std::make_unique<QSettings>(file, QSettings::IniFormat);
        if (!kLayoutName.isEmpty()) store->beginGroup(kLayoutName);
        return store;
    }
    // With no store for the mode, reading and writing the widths both do nothing.
    if (job.GridColWidthsSaveMode() != smRegistry) return nullptr;
    QString key = job.GridColWidthsSaveTo();
    if (!key.endsWith(u'\\')) key += u'\\';
    key += kLayoutName;
    auto store =
        std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("Tarvelo"), QStringLiteral("Tarvelo"));
    // QSettings separates groups with forward slashes, so a key "A\Grids" with a layout "L"
    // becomes the group "A/Grids/L"; slashes left at the end are cut.
    key.replace(u'\\', u'/');
    while (key.endsWith(u'/')) key.chop(1);
    if (!key.isEmpty()) store->beginGroup(key);
    return store;
}

}  // namespace

TGridForm::TGridForm(TQmPrinter& job, const TGridEvent& onGridDblClick, QWidget* parent) : QDialog(parent), job_(job) {
    setObjectName(QStringLiteral("GridForm"));
    setWindowTitle(QStringLiteral("Presentación en formato de grilla"));
    auto* layout = new QVBoxLayout(this);
    Title = new QLabel(this);
    Title->setObjectName(QStringLiteral("Title"));
    layout->addWidget(Title);
    Grid = new QTableWidget(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    layout->addWidget(Grid, 1);
    auto* buttons = new QHBoxLayout;
    const auto button = [&](QPushButton*& b, const QString& text, const char* name) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
    };
    button(BtnImprimir, QStringLiteral("Imp.&Todo"), "BtnImprimir");
    button(BtnPreliminar, QStringLiteral("&Preliminar"), "BtnPreliminar");
    button(BtnExcel, QStringLiteral("A &Excel"), "BtnExcel");
    button(BtnCancelar, QStringLiteral("&Cancelar"), "BtnCancelar");
    layout->addLayout(buttons);
    // Decided once, before OnFillGrid runs, so OnExcel has to be set on the job before the form is
    // built.
    BtnExcel->setEnabled(bool(job_.OnExcel));

    if (onGridDblClick)
        connect(Grid, &QTableWidget::cellDoubleClicked, this,
                [this, onGridDblClick](int, int) { onGridDblClick(Grid); });
    // Lets the caller renew the document before it is printed or previewed. Exceptions end here
    // because they must not pass through Qt's signal delivery.
    const auto rebuild = [this] {
        if (!job_.OnRebuild) return;
        try {
            job_.OnRebuild();
        } catch (...) {
        }
    };
    connect(BtnImprimir, &QPushButton::clicked, this, [this, rebuild] {
        rebuild();
        try {
            job_.PrintDocument();
        } catch (const TQmPrinterError&) {
            // told by the caller of Execute in fast mode
        }
        accept();
    });
    // Hiding the dialog ends its modal loop, but exec returns only after this slot does, so the
    // preview's outcome still sets the result.
    connect(BtnPreliminar, &QPushButton::clicked, this, [this, rebuild] {
        rebuild();
        hide();
        if (job_.ShowPreview() == 1)
            accept();
        else
            reject();
    });
    connect(BtnExcel, &QPushButton::clicked, this, [this] {
        if (job_.OnExcel) job_.OnExcel(this);
    });
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    MaximizeInWorkArea(this);
}

// The table is a child widget, deleted only by the base destructor, so its widths can still be
// read here.
TGridForm::~TGridForm() { WriteColumnWidths(); }

// Fixed rows are only coloured as headings and made unselectable; they still scroll. Every cell is
// restyled, so lowering the count turns former headings back into body rows, and cells without an
// item get one to carry the style.
void TGridForm::SetFixedRows(int rows) {
    fixedRows_ = std::clamp(rows, 0, Grid->rowCount());
    for (int r = 0; r < Grid->rowCount(); ++r)
        for (int c = 0; c < Grid->columnCount(); ++c) {
            QTableWidgetItem* item = Grid->item(r, c);
            if (!item) Grid->setItem(r, c, item = new QTableWidgetItem);
            item->setBackground(r < fixedRows_ ? palette().button() : palette().base());
            item->setFlags(r < fixedRows_ ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
}

void TGridForm::showEvent(QShowEvent* event) {
    ReadColumnWidths();
    QDialog::showEvent(event);
}

void TGridForm::ReadColumnWidths() {
    // A second showing must not replace widths the user has changed since the first.
    if (widthsRead_) return;
    widthsRead_ = true;
    const std::unique_ptr<QSettings> store = WidthStore(job_);
    if (!store) return;
    for (int c = 0; c < Grid->columnCount(); ++c) {
        bool ok = false;
        const int width = store->value(QStringLiteral("ColWidth%1").arg(c)).toInt(&ok);
        // A missing or non-numeric entry, or a width of 0 or less, leaves the column at its
        // present width.
        if (ok && width > 0) Grid->setColumnWidth(c, width);
    }
}

void TGridForm::WriteColumnWidths() {
    const std::unique_ptr<QSettings> store = WidthStore(job_);
    if (!store) return;
    // Widths are kept by column position, not by content. A grid of 3 columns writes ColWidth0 to
    // ColWidth2 and leaves a ColWidth3 from a wider grid in place.
    for (int c = 0; c < Grid->columnCount(); ++c)
        store->setValue(QStringLiteral("ColWidth%1").arg(c), Grid->columnWidth(c));
}

void TQmPrintGrid::SetRowCount(int rows) {
    form_.Grid->setRowCount(std::max(rows, 0));
    // Styles the new rows and keeps the heading count within the table: with 2 fixed rows,
    // shrinking to 1 row leaves 1 fixed, and growing again does not bring back the second.
    form_.SetFixedRows(form_.FixedRows());
}
void TQmPrintGrid::SetColCount(int columns) { form_.Grid->setColumnCount(std::max(columns, 0)); }
void TQmPrintGrid::SetTitle(const QString& title) { form_.Title->setText(title); }
int TQmPrintGrid::RowCount() const { return form_.Grid->rowCount(); }

// Grows the table to reach the cell and ignores negative positions. A cell first created here in a
// heading row gets the heading look at the next SetFixedRows or SetRowCount.
void TQmPrintGrid::SetCell(int column, int row, const QString& text) {
    if (row < 0 || column < 0) return;
    if (row >= form_.Grid->rowCount()) form_.Grid->setRowCount(row + 1);
    if (column >= form_.Grid->columnCount()) form_.Grid->setColumnCount(column + 1);
    QTableWidgetItem* item = form_.Grid->item(row, column);
    if (!item) form_.Grid->setItem(row, column, item = new QTableWidgetItem);
    item->setText(text);
}

QString TQmPrintGrid::Cell(int column, int row) const {
    // The table gives no item for an empty or out-of-range cell, and both read as an empty string.
    const QTableWidgetItem* item = form_.Grid->item(row, column);
    return item ? item->text() : QString();
}

int ShowGridForm(TQmPrinter& job, const TGridEvent& onGridDblClick) {
    TGridForm form(job, onGridDblClick);
    TQmPrintGrid grid(form);
    if (job.OnFillGrid) job.OnFillGrid(grid);
    // Set after OnFillGrid, so the job's title replaces one the handler gave.
    grid.SetTitle(job.Title());
    // Guarantees a heading row and at least one body row, even when no handler filled the grid.
    if (form.Grid->rowCount() < 2) {
        form.Grid->setRowCount(2);
        form.SetFixedRows(1);
    }
    return form.exec() == QDialog::Accepted ? 1 : 2;
}

}  // namespace tarvelo
