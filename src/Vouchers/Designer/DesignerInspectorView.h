#pragma once
// The property inspector's widget: the rows of the document or of one item (names on the
// left, values on the right) with an editor in place over the current value: a list for
// the choice rows, a text edit for the others, and "..." for the text of a multi-line
// text. Every accepted edit is applied at once through TDesignerInspector and signalled,
// so the window refreshes the page or the item's control; a refused entry shows its
// message and the row keeps its old value.
#include <QWidget>
#include <vector>

#include "Vouchers/Designer/DesignerInspector.h"

class QComboBox;
class QLineEdit;
class QSplitter;
class QTableWidget;
class QToolButton;

namespace tarvelo {

class TComprobanteDetalle;

// Posted by the in-place editors to their inspector: the current row moves one up or down.
inline constexpr int WM_DESIGNER_MOVE_ROW = 9024;

class TDesignerInspectorView : public QWidget {
    Q_OBJECT
public:
    explicit TDesignerInspectorView(QWidget* parent = nullptr);

    // The voucher's print settings (nothing or several controls selected); row 0's editor
    // opens. The voucher or item must outlive the rows shown (Clear before freeing it).
    void ShowDocument(TComprobante* Voucher);
    // One item's properties; a band column comes with its band, whose other columns make
    // room for a new index.
    void ShowItem(TComprobanteItem* Item, TComprobanteDetalle* Band = nullptr);
    // No rows (the window has no voucher).
    void Clear();

    int RowCount() const;
    int CurrentRow() const;
    QString RowName(int Row) const;
    QString RowValue(int Row) const;
    // Rebuilds the rows, makes the row current and opens its editor (none outside the rows).
    void EditRow(int Row);

    TComprobante* Voucher() const { return voucher_; }
    TComprobanteItem* Item() const { return item_; }

    QTableWidget* NamesGrid() const { return names_; }
    QTableWidget* ValuesGrid() const { return values_; }
    QSplitter* Splitter() const { return splitter_; }
    // The editor open now (at most one of each); null when none.
    QComboBox* ListEditor() const { return list_; }
    QLineEdit* TextEditor() const { return text_; }
    QToolButton* MemoButton() const { return memoButton_; }

signals:
    // The voucher's settings changed: the page is repainted and every control placed again.
    void DocumentChanged();
    // The item's properties changed: its control takes them (and its band is laid out
    // again for a band, a band column).
    void ItemChanged(TComprobanteItem* Item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Rebuild();
    // The rows of the voucher or item as they now stand written over the shown ones when
    // only their values changed; false (nothing written) when the rows themselves differ.
    bool UpdateValues();
    void CloseEditors();
    void OpenEditor(int row);
    // The open editor of the row shows the row's value again, selected, and has the focus.
    void ResetEditor(int row);
    void FocusEditor(QWidget* editor);
    // Applies the row's new value with the others as they are; false when refused.
    bool ApplyRow(int row, const QString& value);
    void EditMemo();
    void MoveRow(int step);

    TComprobante* voucher_ = nullptr;
    TComprobanteItem* item_ = nullptr;
    TComprobanteDetalle* band_ = nullptr;
    std::vector<TInspectorRow> rows_;
    QSplitter* splitter_;
    QTableWidget* names_;
    QTableWidget* values_;
    QComboBox* list_ = nullptr;
    QLineEdit* text_ = nullptr;
    QToolButton* memoButton_ = nullptr;
    int current_ = -1;
    bool syncing_ = false;
};

}  // namespace tarvelo
