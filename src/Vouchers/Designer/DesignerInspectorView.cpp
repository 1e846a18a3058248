/*
 * Shows the inspector's rows in two grids kept in step, names and values, with one live editor on
 * the current row. EditRow is the centre: clicks, the arrow keys and the Show methods all lead to
 * it, and it either refreshes the open editor or rebuilds the rows and opens a new one. An
 * accepted edit goes through ApplyRow or EditMemo to TDesignerInspector, after which the rows are
 * rebuilt and a signal is emitted. Receivers may show other rows at once, so a handler must check
 * that its editor is still the current one. The view keeps plain pointers to voucher, item and
 * band and frees none of them.
 */
#include "Vouchers/Designer/DesignerInspectorView.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

#include "Framework/Core/ShellServices.h"
#include "Framework/Ui/FormBase.h"
#include "Vouchers/Designer/EditorComprobanteMemo.h"

namespace tarvelo {

namespace {

constexpr int kRowHeight = 17;

// Posted by an editor to its inspector: the current row moves by the step.
class TMoveRowEvent : public QEvent {
public:
    // The event queue takes ownership of a posted event and deletes it after delivery.
    explicit TMoveRowEvent(int step) : QEvent(QEvent::Type(WM_DESIGNER_MOVE_ROW)), step(step) {}
    const int step;
};

QTableWidget* Grid(QWidget* parent, const QString& name) {
    auto* grid = new QTableWidget(0, 1, parent);
    grid->setObjectName(name);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid->setShowGrid(true);
    // The grid's own cell editing stays off: values are edited in the widget that OpenEditor
    // places in the cell.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    return grid;
}

}  // namespace

TDesignerInspectorView::TDesignerInspectorView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("splObjectInspectorProperties"));
    names_ = Grid(splitter_, QStringLiteral("grdPropertiesNames"));
    names_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    names_->viewport()->setBackgroundRole(QPalette::Window);
    values_ = Grid(splitter_, QStringLiteral("grdPropertiesValues"));
    values_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    values_->viewport()->setBackgroundRole(QPalette::Button);
    splitter_->addWidget(names_);
    splitter_->addWidget(values_);
    layout->addWidget(splitter_);

    // one row selected and one top row for both grids (the guard stops the echo)
    const auto follow = [this](QTableWidget* from, QTableWidget* to) {
        // Setting the other bar fires its own valueChanged, which comes back here; syncing_ ends
        // that loop.
        connect(from->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, to](int value) {
            if (syncing_) return;
            syncing_ = true;
            to->verticalScrollBar()->setValue(value);
            syncing_ = false;
        });
        // Reacts only to a real change of row by the user. Changes made by the code itself run
        // under syncing_, and a negative row means that the grid has no current cell.
        connect(from, &QTableWidget::currentCellChanged, this, [this](int row) {
            if (syncing_ || row < 0 || row == current_) return;
            EditRow(row);
        });
    };
    follow(names_, values_);
    follow(values_, names_);
}

// Voucher and item exclude each other, since the other methods test voucher_ first; a leftover
// voucher_ would hide the item.
void TDesignerInspectorView::ShowDocument(TComprobante* Voucher) {
    voucher_ = Voucher, item_ = nullptr, band_ = nullptr;
    EditRow(0);
}

// Going from one item to another with the same rows keeps the open editor if row 0 was being
// edited; its handlers know only the row, so they write to the item set here.
void TDesignerInspectorView::ShowItem(TComprobanteItem* Item, TComprobanteDetalle* Band) {
    voucher_ = nullptr, item_ = Item, band_ = Band;
    EditRow(0);
}

// With both pointers null, Rebuild produces no rows and empties the grids.
void TDesignerInspectorView::Clear() {
    voucher_ = nullptr, item_ = nullptr, band_ = nullptr;
    CloseEditors();
    Rebuild();
    current_ = -1;
}

int TDesignerInspectorView::RowCount() const { return int(rows_.size()); }
int TDesignerInspectorView::CurrentRow() const { return current_; }

QString TDesignerInspectorView::RowName(int Row) const {
    return Row >= 0 && Row < RowCount() ? rows_[size_t(Row)].Name : QString();
}

QString TDesignerInspectorView::RowValue(int Row) const {
    return Row >= 0 && Row < RowCount() ? rows_[size_t(Row)].Value : QString();
}

// Reads the rows afresh and writes them into the cells; the open editor and current_ are left
// alone.
void TDesignerInspectorView::Rebuild() {
    rows_.clear();
    if (voucher_)
        rows_ = TDesignerInspector::DocumentRows(*voucher_);
    else if (item_)
        rows_ = TDesignerInspector::ItemRows(*item_);
    // Changing the number of rows can move the current cell and the scroll bar, and their signals
    // must not reach EditRow in the middle of a rebuild.
    syncing_ = true;
    for (QTableWidget* grid : {names_, values_})
        if (grid->rowCount() != RowCount()) grid->setRowCount(RowCount());
    for (int row = 0; row < RowCount(); ++row) {
        const TInspectorRow& r = rows_[size_t(row)];
        const auto set = [row](QTableWidget* grid, const QString& text) {
            if (QTableWidgetItem* cell = grid->item(row, 0))
                cell->setText(text);
            else
                grid->setItem(row, 0, new QTableWidgetItem(text));
        };
        set(names_, r.Name);
        set(values_, r.Value);
    }
    syncing_ = false;
    // every name whole ("Mostrar Dialogo Antes"): the names' side never narrower than the
    // longest name seen, with the cell's margins
    const int margins = 2 * (names_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, names_) + 1) + 1;
    // Starts at the present minimum, so the column grows but never shrinks between items. For
    // example, a name of 120 pixels, a focus margin of 3 and a frame of 1 need 120 + 9 + 2 = 131.
    int widest = names_->minimumWidth();
    for (const TInspectorRow& r : rows_)
        widest = std::max(widest, names_->fontMetrics().horizontalAdvance(r.Name) + margins + 2 * names_->frameWidth());
    names_->setMinimumWidth(widest);
}

// The null pointers also tell handlers still running that their editor is gone, as they compare
// them with the one they captured.
void TDesignerInspectorView::CloseEditors() {
    // the view frees a cell's widget later: an editor may be inside its own handler now
    if (list_ || text_ || memoButton_) {
        for (int row = 0; row < values_->rowCount(); ++row) values_->removeCellWidget(row, 0);
    }
    list_ = nullptr;
    text_ = nullptr;
    memoButton_ = nullptr;
}

// Returns false when a name, an editor kind or a choice differs, and that is decided before
// anything is written, so the caller can still do a full rebuild.
bool TDesignerInspectorView::UpdateValues() {
    const std::vector<TInspectorRow> rows = voucher_ ? TDesignerInspector::DocumentRows(*voucher_)
                                            : item_  ? TDesignerInspector::ItemRows(*item_)
                                                     : std::vector<TInspectorRow>();
    if (rows.size() != rows_.size()) return false;
    for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k].Name != rows_[k].Name || rows[k].Editor != rows_[k].Editor || rows[k].Choices != rows_[k].Choices)
            return false;
    syncing_ = true;
    for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k].Value != rows_[k].Value) {
            rows_[k].Value = rows[k].Value;
            if (QTableWidgetItem* cell = values_->item(int(k), 0)) cell->setText(rows_[k].Value);
        }
    syncing_ = false;
    return true;
}

void TDesignerInspectorView::EditRow(int Row) {
    // the same rows with the row's editor open (the page clicked, a group dropped, an item
    // moved): only changed values are written and the editor takes its row's value again,
    // as a new one would show it (a 40-control drop: 1.24 to 0.75 M instructions in its
    // handlers)
    if (Row >= 0 && Row == current_ && (list_ || text_) && UpdateValues()) {
        // UpdateValues has refreshed the rows by now, so the editor takes the current value; text
        // typed but not entered is replaced.
        ResetEditor(Row);
        return;
    }
    // Closed before the rebuild, while the grid still has the row that holds the editor.
    CloseEditors();
    Rebuild();
    if (Row < 0 || Row >= RowCount()) {
        current_ = -1;
        return;
    }
    // Set before the grids move, so that current_ and the selected row already agree when the
    // editor opens.
    current_ = Row;
    syncing_ = true;
    names_->setCurrentCell(Row, 0);
    values_->setCurrentCell(Row, 0);
    syncing_ = false;
    OpenEditor(Row);
}

void TDesignerInspectorView::OpenEditor(int row) {
    const TInspectorRow& r = rows_[size_t(row)];
    if (r.Editor == TInspectorEditor::List) {
        list_ = new QComboBox;
        list_->setObjectName(QStringLiteral("InspectorList"));
        list_->setMaxVisibleItems(6);
        list_->addItems(r.Choices);
        // a value outside the list shows its last entry ("Windows", "No")
        const int at = int(r.Choices.indexOf(r.Value));
        list_->setCurrentIndex(at >= 0 ? at : int(r.Choices.size()) - 1);
        list_->installEventFilter(this);
        QComboBox* list = list_;
        // The signal activated comes only from a choice by the user, so setting the index in code
        // never applies a value. The lambda captures the row number and not r, because rows_ is
        // refilled by each rebuild.
        connect(list_, &QComboBox::activated, this, [this, row, list](int index) {
            // A list already replaced may still deliver a choice, which must not be applied to the
            // new rows.
            if (list_ != list || index < 0) return;
            const QString chosen = list->itemText(index);
            if (chosen == RowValue(row)) return;
            // the window may show other rows when told of the change: this list is then gone
            if (!ApplyRow(row, chosen) && list_ == list) {
                // After a refusal the list goes back to the value still stored, or to the last
                // entry when that value is not among the choices.
                const int old = int(rows_[size_t(row)].Choices.indexOf(RowValue(row)));
                list->setCurrentIndex(old >= 0 ? old : list->count() - 1);
            }
        });
        values_->setCellWidget(row, 0, list_);
        FocusEditor(list_);
        return;
    }
    auto* cell = new QWidget;
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    text_ = new QLineEdit(cell);
    text_->setObjectName(QStringLiteral("InspectorText"));
    text_->setFrame(false);
    text_->setText(r.Value);
    text_->selectAll();
    text_->installEventFilter(this);
    layout->addWidget(text_, 1);
    if (r.Editor == TInspectorEditor::Memo) {
        // The line is only a place for focus and arrow keys here; the text itself is changed
        // through the button.
        text_->setReadOnly(true);
        memoButton_ = new QToolButton(cell);
        memoButton_->setObjectName(QStringLiteral("InspectorMemoButton"));
        memoButton_->setText(QStringLiteral("..."));
        memoButton_->setFixedWidth(22);
        connect(memoButton_, &QToolButton::clicked, this, [this] { EditMemo(); });
        layout->addWidget(memoButton_);
    } else {
        QLineEdit* edit = text_;
        // A typed value is applied by Enter alone; leaving the row drops it.
        connect(text_, &QLineEdit::returnPressed, this, [this, row, edit] {
            if (text_ != edit) return;
            ApplyRow(row, edit->text());
            // the row's value as it now stands: the new one, or the old one kept
            if (text_ == edit) {
                edit->setText(RowValue(row));
                edit->selectAll();
            }
        });
    }
    // The table takes ownership of the cell widget, which in turn owns the line and the button.
    values_->setCellWidget(row, 0, cell);
    FocusEditor(text_);
}

// Needs an open editor: EditRow calls it only when list_ or text_ is set, so text_ is valid once
// the list case is over.
void TDesignerInspectorView::ResetEditor(int row) {
    const TInspectorRow& r = rows_[size_t(row)];
    if (names_->currentRow() != row || values_->currentRow() != row) {
        syncing_ = true;
        names_->setCurrentCell(row, 0);
        values_->setCurrentCell(row, 0);
        syncing_ = false;
    }
    if (list_) {
        const int at = int(r.Choices.indexOf(r.Value));
        list_->setCurrentIndex(at >= 0 ? at : int(r.Choices.size()) - 1);
        FocusEditor(list_);
        return;
    }
    text_->setText(r.Value);
    text_->selectAll();
    FocusEditor(text_);
}

// Asks for the focus twice: directly, and through the nearest enclosing form, where the search
// stops.
void TDesignerInspectorView::FocusEditor(QWidget* editor) {
    editor->setFocus();
    // inside a docked window the main window gives the focus back to it as well
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* form = qobject_cast<TfrmBase*>(w)) {
            form->PostFocusControl(editor);
            break;
        }
}

// Sends the values of all rows with one replaced, because the inspector reads them by position.
// Returns true only when the value was stored; a refusal is shown here, so callers need not report
// it.
bool TDesignerInspectorView::ApplyRow(int row, const QString& value) {
    QStringList values;
    for (const TInspectorRow& r : rows_) values << r.Value;
    values[row] = value;
    QString refusal;
    if (voucher_)
        refusal = TDesignerInspector::ApplyDocument(*voucher_, values);
    else if (item_)
        refusal = TDesignerInspector::ApplyItem(*item_, values, band_);
    else
        return false;
    if (!refusal.isEmpty()) {
        ErrorMessage(refusal);
        return false;
    }
    // The rows must hold the stored values before the signal goes out, as a receiver may call back
    // into this view. After the emit no row or editor may be assumed to be the same.
    Rebuild();
    if (voucher_)
        emit DocumentChanged();
    else
        emit ItemChanged(item_);
    return true;
}

// Works on the item's property and not on the row, whose value is empty for a memo. Nothing is
// written unless the editor window returns true.
void TDesignerInspectorView::EditMemo() {
    if (!item_) return;
    QString text = item_->GetProperty(QStringLiteral("TEXT")).AsString();
    if (TEditorComprobanteMemo::Edit(this, text)) {
        const QString refusal = TDesignerInspector::ApplyMemo(*item_, MemoLines(text));
        if (!refusal.isEmpty()) {
            ErrorMessage(refusal);
        } else {
            Rebuild();
            emit ItemChanged(item_);
        }
    }
    // A receiver of the signal may have closed the editor, hence the test.
    if (text_) text_->setFocus();
}

// Stops at both ends without wrapping. The range is tested again because the rows may have changed
// since the event was posted.
void TDesignerInspectorView::MoveRow(int step) {
    const int row = current_ + step;
    if (current_ < 0 || row < 0 || row >= RowCount()) return;
    EditRow(row);
}

// Takes Up and Down from the editor, so a list does not change its value with them.
bool TDesignerInspectorView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == list_ || watched == text_)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int step = key == Qt::Key_Up ? -1 : key == Qt::Key_Down ? 1 : 0;
        if (step != 0) {
            // posted: the editor that has the key is freed when its row changes
            if (current_ + step >= 0 && current_ + step < RowCount())
                QCoreApplication::postEvent(this, new TMoveRowEvent(step));
            // The key is consumed even at the ends: Up on row 0 posts nothing, yet it does not
            // reach the list either.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TDesignerInspectorView::event(QEvent* event) {
    if (event->type() == QEvent::Type(WM_DESIGNER_MOVE_ROW)) {
        MoveRow(static_cast<TMoveRowEvent*>(event)->step);
        return true;
    }
    return QWidget::event(event);
}

}  // namespace tarvelo
