#pragma once
// The object list control (TjvObjectList): a bar of buttons over a grid with one row
// per item, or over a check list with one line per candidate. It knows no business
// object: every button and key raises an event that the binding handles.
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTableWidget>
#include <QToolButton>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Framework/Core/ObjectListControl.h"
#include "Framework/Core/SystemProperty.h"
#include "Framework/Ui/SoProperty.h"

namespace tarvelo {

// The styles are those the list properties know.
using TjvObjectListStyle = IObjectListControl::TListStyle;
inline constexpr TjvObjectListStyle osEmbeded = IObjectListControl::osEmbeded;
inline constexpr TjvObjectListStyle osLinked = IObjectListControl::osLinked;
inline constexpr TjvObjectListStyle osLinkedMultiselect = IObjectListControl::osLinkedMultiselect;

enum TObjectListButton {
    olbAdd,
    olbDelete,
    olbView,
    olbEdit,
    olbCheckAll,
    olbUncheckAll,
    olbInvert,
    olbExport,
    olbPrint,
    olbMoveDown,
    olbMoveUp,
    kObjectListButtonCount
};

// ---- rules that need no window
bool ObjectListButtonVisible(TjvObjectListStyle style, TObjectListButton button);
int ObjectListButtonWidth(TObjectListButton button);
// Left position of each button of the bar from the left (ArrangeButtons); -1 for a
// hidden one. The move buttons are placed from the right edge and answer -1 here.
std::array<int, kObjectListButtonCount> ObjectListButtonLefts(TjvObjectListStyle style);
// The button a grid key stands for; kObjectListButtonCount for none.
TObjectListButton ObjectListKeyButton(int key, Qt::KeyboardModifiers modifiers);
// Background of grid row `row` (1 = first item row) with alternating colours.
QColor ObjectListRowColor(int row);

// A check-list line's UUID.
class TStringObject {
public:
    explicit TStringObject(const QString& text) : Text(text) {}
    QString Text;
};

enum TGridDrawState { gdSelected = 1, gdFocused = 2, gdFixed = 4 };

using TjvObjectListSelectionChange = std::function<void(QObject* sender, const QString& aUuid, bool aAdded)>;
using TjvObjectListSelectObject = std::function<void(QObject* sender, int aRow)>;
using TDrawCellEvent =
    std::function<void(QObject* sender, int col, int row, const QRect& rect, int state, QPainter* painter)>;
using TGetCellAlignmentEvent =
    std::function<void(QObject* grid, int col, int row, int state, Qt::Alignment& alignment)>;
using TDrawItemEvent =
    std::function<void(QObject* control, int index, const QRect& rect, int state, QPainter* painter)>;

// A string grid whose row 0 is the fixed header row. Cells of columns past the last
// one are kept without being shown (the row's UUID lives there).
class TObjectGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TObjectGrid(QWidget* parent = nullptr);
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int rows);
    int ColCount() const { return columnCount(); }
    void SetColCount(int cols);
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    int ColWidth(int col) const { return columnWidth(col); }
    void SetColWidth(int col, int width) { setColumnWidth(col, width); }
    // The current row (1 = first item row).
    int Row() const;
    void SetRow(int row);
    bool HorizontalLines() const { return showGrid(); }
    // A row without a text in any cell, the one an empty list keeps: it holds no object.
    bool BlankRow(int row) const;

    enum TPainter { NoPainter, UserPainter, OwnPainter };
    TPainter CellPainter = NoPainter;
    TDrawCellEvent DrawCell;
    TGetCellAlignmentEvent GetCellAlignment;
    std::function<bool(QKeyEvent*)> KeyHook;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    std::map<std::pair<int, int>, QString> hidden_;
};

class TjvObjectList : public QFrame, public IPropertyControl, public IObjectListControl {
    Q_OBJECT
public:
    explicit TjvObjectList(QWidget* parent = nullptr);
    ~TjvObjectList() override;

    // Events whose writing also enables their button.
    void SetOnAdd(TNotifyEvent handler);
    void SetOnEdit(TNotifyEvent handler);
    void SetOnView(TNotifyEvent handler);
    void SetOnDel(TNotifyEvent handler);
    void SetOnExport(TNotifyEvent handler);
    void SetOnPrint(TNotifyEvent handler);
    void SetOnCheckAll(TNotifyEvent handler);
    void SetOnUnCheckAll(TNotifyEvent handler);
    void SetOnRevertCheckAll(TNotifyEvent handler);
    const TNotifyEvent& OnAdd() const { return events_[olbAdd]; }
    const TNotifyEvent& OnEdit() const { return events_[olbEdit]; }
    const TNotifyEvent& OnView() const { return events_[olbView]; }
    const TNotifyEvent& OnDel() const { return events_[olbDelete]; }
    const TNotifyEvent& OnExport() const { return events_[olbExport]; }
    const TNotifyEvent& OnPrint() const { return events_[olbPrint]; }
    // Painting hooks passed to the grid or the check list.
    void SetOnDrawCell(TDrawCellEvent handler);
    void SetOnDrawItem(TDrawItemEvent handler);
    void SetOnGetCellAlignment(TGetCellAlignmentEvent handler);

    TNotifyEvent OnUp;
    TNotifyEvent OnDown;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TjvObjectListSelectionChange OnSelectionChange;
    TjvObjectListSelectObject OnSelectObject;

    TjvObjectListStyle Style() const { return style_; }
    void SetStyle(TjvObjectListStyle style);
    QString Caption() const;
    void SetCaption(const QString& caption);
    void SetHeaderColor(const QColor& color);
    bool CanChangeOrder() const { return canChangeOrder_; }
    void SetCanChangeOrder(bool canChangeOrder);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool AlternateColors() const { return alternateColors_; }
    void SetAlternateColors(bool alternate);
    int UuidCol() const override { return uuidCol_; }
    void SetUuidCol(int column) override { uuidCol_ = column; }

    // Selects the first grid row (from row 1) or check-list line holding the UUID.
    // Keys read from CHAR(22) columns may come blank-padded: compared trimmed.
    void SelectByUuid(const QString& uuid);
    void AddCheckItem(const QString& caption, const QString& uuid) override;
    // Position of the first check-list line with the UUID (trimmed on both sides), -1.
    int IndexOfUuid(const QString& uuid) const;
    QString CheckItemUuid(int index) const;
    bool IsChecked(int index) const;
    // Sets a check mark from code: raises no selection change.
    void SetChecked(int index, bool checked);
    void ClearCheckItems() override;

    // IObjectListControl: what a list property writes into the control. Without a
    // grid (check-list style) the grid calls do nothing and read as empty.
    TListStyle ListStyle() const override { return style_; }
    int RowCount() const override;
    void SetRowCount(int rows) override;
    int ColCount() const override;
    QString Cell(int column, int row) const override;
    void SetCell(int column, int row, const QString& text) override;
    int ColumnWidth(int column) const override;           // -1 for a hidden column
    void SetColumnWidth(int column, int width) override;  // a negative width hides it
    int TextWidth(const QString& text) const override;
    int CurrentRow() const override;
    void SetCurrentRow(int row) override;
    int TopRow() const override;
    void SetTopRow(int row) override;
    void SetCheckItemChecked(int index, bool checked) override { SetChecked(index, checked); }

    TObjectGrid* Grid() const { return grid_; }
    QListWidget* CheckList() const { return checkList_; }
    QToolButton* Button(TObjectListButton button) const { return buttons_[button]; }
    QWidget* Header() const { return header_; }

    // IPropertyControl: a read-only list loses its add, edit and delete handlers.
    void SetControlColor(quint32) override {}
    void SetControlFontColor(quint32) override {}
    void SetControlReadOnly(bool readOnly) override;
    // A linked list in the linked style, or an embedded list in the embedded style, is
    // shown again; a check list is not.
    void RefreshFromProperty() override;
    QObject* ControlObject() override { return this; }
    TSystemProperty* Tag() const { return tag_; }
    void SetTag(TSystemProperty* property) { tag_ = property; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void LayoutChildren();
    void SetEvent(TObjectListButton button, TNotifyEvent handler);
    void UpdateEditButtons();
    void ArrangeButtons();
    void ShowButtonsOfStyle();
    void PlaceMoveButtons();
    void PlaceCaption();
    void MakeGrid();
    void MakeCheckList();
    bool GridKey(QKeyEvent* e);
    void Raise(TObjectListButton button);
    void FocusChanged(QWidget* old, QWidget* now);

    QWidget* header_ = nullptr;
    QLabel* caption_ = nullptr;
    std::array<QToolButton*, kObjectListButtonCount> buttons_{};
    std::array<TNotifyEvent, kObjectListButtonCount> events_;
    QPointer<TObjectGrid> grid_;
    QPointer<QListWidget> checkList_;
    std::vector<std::unique_ptr<TStringObject>> holders_;
    TDrawCellEvent onDrawCell_;
    TDrawItemEvent onDrawItem_;
    TGetCellAlignmentEvent onGetCellAlignment_;
    TjvObjectListStyle style_ = osEmbeded;
    bool readOnly_ = false;
    bool alternateColors_ = false;
    bool canChangeOrder_ = false;
    int uuidCol_ = 0;
    bool checking_ = false;
    bool inside_ = false;
    TSystemProperty* tag_ = nullptr;
};

// The embedded-list control the forms place; nothing of its own.
class TsoEmbededList : public TjvObjectList {
    Q_OBJECT
public:
    using TjvObjectList::TjvObjectList;
};

}  // namespace tarvelo
