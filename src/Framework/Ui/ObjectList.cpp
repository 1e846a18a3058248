/*
 * Draws a bar of buttons above a table or a check list and turns clicks, keys and marks into
 * callbacks. Free functions decide per style which buttons show, where they sit and which key
 * stands for them. Clicks and table keys meet in Raise, which calls the stored handler; a disabled
 * button blocks both ways. The frame holds one body at a time, so calls meant for the table do
 * nothing while the check list is shown. Table rows are numbered with the header as row 0, one
 * above Qt's own index. SetStyle builds a new body, so texts and marks are written after it.
 */
#include "Framework/Ui/ObjectList.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "Framework/Core/ObjectLists.h"
#include "Framework/Ui/ControlRules.h"
#include "Framework/Ui/Glyphs.h"
#include "Framework/Ui/ProgramFont.h"
#include "Framework/Ui/StyleManager.h"

namespace tarvelo {

// ---------------------------------------------------------------- rules

bool ObjectListButtonVisible(TjvObjectListStyle style, TObjectListButton button) {
    const bool grid = style == osEmbeded || style == osLinked;
    switch (button) {
        case olbEdit: return style == osEmbeded;
        case olbCheckAll:
        case olbUncheckAll:
        case olbInvert: return style == osLinkedMultiselect;
        default: return grid;
    }
}

// The three check buttons carry a text beside the glyph and need 80 pixels; the constructor takes
// any width above 20 as the sign to show the text.
int ObjectListButtonWidth(TObjectListButton button) {
    return button == olbCheckAll || button == olbUncheckAll || button == olbInvert ? 80 : 20;
}

// Walks the buttons in display order, which differs from the enum order, and leaves one pixel
// between neighbours. In the embedded style add, edit, view, delete, export and print land at 5,
// 26, 47, 68, 89 and 110; in the linked style edit is skipped and view moves up to 26. The
// multiselect style gives 5, 86 and 167.
std::array<int, kObjectListButtonCount> ObjectListButtonLefts(TjvObjectListStyle style) {
    std::array<int, kObjectListButtonCount> lefts;
    lefts.fill(-1);
    int left = 5;
    for (TObjectListButton b :
         {olbAdd, olbEdit, olbView, olbDelete, olbCheckAll, olbUncheckAll, olbInvert, olbExport, olbPrint}) {
        if (!ObjectListButtonVisible(style, b)) continue;
        lefts[b] = left;
        left += ObjectListButtonWidth(b) + 1;
    }
    return lefts;
}

TObjectListButton ObjectListKeyButton(int key, Qt::KeyboardModifiers modifiers) {
    // Other modifier bits, such as the keypad one, are masked out, so Delete on the keypad counts
    // as a plain Delete. Shift or Alt held down matches neither block below.
    const Qt::KeyboardModifiers mods = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::NoModifier) {
        switch (key) {
            case Qt::Key_F3: return olbAdd;
            case Qt::Key_F2: return olbEdit;
            case Qt::Key_F7: return olbView;
            case Qt::Key_Delete: return olbDelete;
            default: break;
        }
    }
    if (mods == Qt::ControlModifier) {
        switch (key) {
            case Qt::Key_Delete: return olbDelete;
            case Qt::Key_E: return olbExport;
            case Qt::Key_P: return olbPrint;
            default: break;
        }
    }
    return kObjectListButtonCount;
}

// Odd rows take the first colour, so the first item row, number 1, starts the pattern.
QColor ObjectListRowColor(int row) { return BgrColor(row % 2 == 1 ? 14803152u : 16711149u); }

// ---------------------------------------------------------------- TObjectGrid

namespace {

class TObjectGridDelegate : public QStyledItemDelegate {
public:
    explicit TObjectGridDelegate(TObjectGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    // Prepares the style option, then lets CellPainter choose between alternating backgrounds, the
    // handler alone and Qt's own drawing. Handlers count the header as row 0, hence the + 1: table
    // row 0 reaches DrawCell as row 1.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int row = index.row() + 1;
        const int col = index.column();
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // the row an empty list keeps holds no object: it is never drawn highlighted
        if (grid_->BlankRow(row)) {
            opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            painter->fillRect(opt.rect, opt.palette.brush(QPalette::Base));  // over the view's row highlight
        }
        // The bits add up: a selected cell that has the focus gives 1 + 2 = 3. A blank row gives
        // 0, because both flags were cleared just above.
        int state = 0;
        if (opt.state & QStyle::State_Selected) state |= gdSelected;
        if (opt.state & QStyle::State_HasFocus) state |= gdFocused;
        // The handler starts from the alignment Qt worked out and may change it in place. The
        // result reaches only the standard drawing; DrawCell is not given it.
        if (grid_->GetCellAlignment) {
            Qt::Alignment alignment = opt.displayAlignment;
            grid_->GetCellAlignment(grid_, col, row, state, alignment);
            opt.displayAlignment = alignment;
        }
        if (grid_->CellPainter == TObjectGrid::OwnPainter) {
            // Only a cell without state bits gets the alternating colour, since filling a selected
            // one would cover its highlight.
            if (state == 0) {
                const QColor bg = ObjectListRowColor(row);
                painter->fillRect(opt.rect, bg);
                opt.backgroundBrush = bg;
            }
            if (grid_->DrawCell)
                grid_->DrawCell(grid_, col, row, opt.rect, state, painter);
            else
                QStyledItemDelegate::paint(painter, opt, index);
            // Without horizontal lines the columns keep their separators.
            painter->save();
            painter->setPen(grid_->palette().color(QPalette::Mid));
            painter->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
            painter->restore();
            return;
        }
        // The handler draws the whole cell and no standard drawing follows. In this mode without a
        // handler the cell falls through to Qt's drawing.
        if (grid_->CellPainter == TObjectGrid::UserPainter && grid_->DrawCell) {
            grid_->DrawCell(grid_, col, row, opt.rect, state, painter);
            return;
        }
        QStyledItemDelegate::paint(painter, opt, index);
    }

private:
    TObjectGrid* grid_;
};

class TCheckListDelegate : public QStyledItemDelegate {
public:
    // Keeps its own copy of the handler, so a new handler needs a new delegate, which
    // SetOnDrawItem makes. The list is the parent and deletes it.
    TCheckListDelegate(QListWidget* list, TDrawItemEvent draw) : QStyledItemDelegate(list), list_(list), draw_(draw) {}
    // Qt draws neither text nor check mark here; both are up to the handler. The index passed on
    // counts from 0, unlike the grid's rows.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        int state = 0;
        if (option.state & QStyle::State_Selected) state |= gdSelected;
        if (option.state & QStyle::State_HasFocus) state |= gdFocused;
        if (draw_) draw_(list_, index.row(), option.rect, state, painter);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Owner-drawn lines have one fixed height.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 18);
    }

private:
    QListWidget* list_;
    TDrawItemEvent draw_;
};

}  // namespace

TObjectGrid::TObjectGrid(QWidget* parent) : QTableWidget(parent) {
    verticalHeader()->hide();
    // The low minimum leaves room for the 18-pixel rows set next, whatever minimum the style would
    // ask for.
    verticalHeader()->setMinimumSectionSize(10);
    verticalHeader()->setDefaultSectionSize(18);
    KeepHeadersPlain(this);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab and Shift+Tab leave the list for the next and previous field; arrows move inside
    setTabKeyNavigation(false);
    setWordWrap(false);
    setItemDelegate(new TObjectGridDelegate(this));
    // Columns come before rows: SetRowCount makes cell (0, 0) current, which needs a column to
    // exist. Two rows means the header plus one blank item row.
    SetColCount(5);
    SetRowCount(2);
}

// The count includes the header: SetRowCount(3) leaves two table rows, and 1 or less leaves none.
// Hidden texts of dropped rows go as well, so a row added later does not inherit an old UUID.
void TObjectGrid::SetRowCount(int rows) {
    const int dataRows = qMax(0, rows - 1);
    setRowCount(dataRows);
    for (auto it = hidden_.begin(); it != hidden_.end();) {
        // The key is (column, row), so the row is the second member.
        if (it->first.second >= rows)
            it = hidden_.erase(it);
        else
            ++it;
    }
    // Rows appearing in a grid without a current one make the first current. In a grid already
    // connected by MakeGrid this raises OnSelectObject, possibly before the new row has its texts.
    if (dataRows > 0 && currentRow() < 0) setCurrentCell(0, 0);
}

// Texts do not move between the table and hidden_ when the count changes. With five columns,
// Cell(5, row) reads hidden_; with six it reads the table and no longer finds a UUID stored
// earlier, so columns are set before cells are written.
void TObjectGrid::SetColCount(int cols) { setColumnCount(qMax(0, cols)); }

// Reads from one of three stores: hidden_ for columns past the last, the header items for row 0,
// the table items for the rest. A cell that was never written reads as an empty string.
QString TObjectGrid::Cell(int col, int row) const {
    if (col < 0 || row < 0) return QString();
    if (col >= columnCount()) {
        auto it = hidden_.find({col, row});
        return it == hidden_.end() ? QString() : it->second;
    }
    if (row == 0) {
        const QTableWidgetItem* h = horizontalHeaderItem(col);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* it = item(row - 1, col);
    return it ? it->text() : QString();
}

// Hidden cells count too: a row whose only text is its UUID holds an object and keeps its
// highlight.
bool TObjectGrid::BlankRow(int row) const {
    if (row < 1) return false;
    for (int col = 0; col < columnCount(); ++col)
        if (!Cell(col, row).isEmpty()) return false;
    for (const auto& [cell, text] : hidden_)
        if (cell.second == row && !text.isEmpty()) return false;
    return true;
}

void TObjectGrid::SetCell(int col, int row, const QString& text) {
    if (col < 0 || row < 0) return;
    if (col >= columnCount()) {
        // The row is not checked against the row count here, so a hidden text may be stored for a
        // row that does not exist yet; the next SetRowCount drops it if it is still out of range.
        hidden_[{col, row}] = text;
        return;
    }
    if (row == 0) {
        setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        return;
    }
    // Rows past the end are ignored: the grid does not grow by writing, so SetRowCount has to come
    // first.
    if (row - 1 >= rowCount()) return;
    if (QTableWidgetItem* it = item(row - 1, col))
        it->setText(text);
    else
        setItem(row - 1, col, new QTableWidgetItem(text));
}

// Without a current row the answer is 1, not 0, even when the grid has no item rows.
int TObjectGrid::Row() const { return currentRow() < 0 ? 1 : currentRow() + 1; }

void TObjectGrid::SetRow(int row) {
    if (row < 1 || row - 1 >= rowCount()) return;
    // Keeps the current column, so that selecting a row from code does not move the user sideways;
    // -1, meaning no current cell, becomes column 0.
    setCurrentCell(row - 1, qMax(0, currentColumn()));
}

void TObjectGrid::keyPressEvent(QKeyEvent* e) {
    // A hook that returns true swallows the key; otherwise the table still handles its arrows and
    // the like.
    if (KeyHook && KeyHook(e)) return;
    QTableWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------- TjvObjectList

namespace {
struct TListButtonSpec {
    const char* glyph;
    const char* hint;
    const char* text;
};
// Indexed by TObjectListButton, so the entries must stay in the order of that enum: delete comes
// before view and edit, move down before move up. The export entry has a text, but its button is
// 20 pixels wide and shows only the glyph.
const TListButtonSpec kListButtons[kObjectListButtonCount] = {
    {"JVOBJECTLISTADD", "Agregar", ""},
    {"JVOBJECTLISTDEL", "Eliminar", ""},
    {"JVOBJECTLISTVIEW", "Ver", ""},
    {"JVOBJECTLISTEDIT", "Modificar", ""},
    {"JVOBJECTLISTCHECKALL", "Marcar Todos", "Marcar"},
    {"JVOBJECTLISTUNCHECKALL", "Desmarcar Todos", "Desmarcar"},
    {"JVOBJECTLISTCHECKINVERT", "Invertir Selección", "Invertir"},
    {"JVOBJECTLISTEXPORT", "Exportar", "Exportar"},
    {"JVOBJECTLISTPRINT", "Imprimir", ""},
    {"JVOBJECTLISTMOVEDOWN", "Mover item hacia abajo", ""},
    {"JVOBJECTLISTMOVEUP", "Mover item hacia arriba", ""},
};
}  // namespace

TjvObjectList::TjvObjectList(QWidget* parent) : QFrame(parent) {
    header_ = new QWidget(this);
    header_->setAutoFillBackground(true);
    header_->setFixedHeight(20);
    header_->installEventFilter(this);
    caption_ = new QLabel(header_);
    caption_->setAlignment(Qt::AlignCenter);
    // Lets mouse events over the caption through to the header below it.
    caption_->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int i = 0; i < kObjectListButtonCount; ++i) {
        auto* b = new QToolButton(header_);
        const TListButtonSpec& spec = kListButtons[i];
        b->setIcon(Glyph(QString::fromLatin1(spec.glyph)));
        b->setIconSize(QSize(16, 16));
        b->setToolTip(QString::fromUtf8(spec.hint));
        b->setText(QString::fromUtf8(spec.text));
        b->setAutoRaise(true);
        // A button that took the focus on a click would send the check list a FocusOut, and
        // eventFilter would clear the current line before the handler could look at it.
        b->setFocusPolicy(Qt::NoFocus);
        const int width = ObjectListButtonWidth(TObjectListButton(i));
        b->setToolButtonStyle(width > 20 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);

        b->resize(width, 20);
        // Stays disabled until a handler is set, or for the move buttons until
        // SetCanChangeOrder(true).
        b->setEnabled(false);
        const auto button = TObjectListButton(i);
        connect(b, &QToolButton::clicked, this, [this, button] { Raise(button); });
        buttons_[i] = b;
    }
    // The three check buttons share one font in which each text fits beside its glyph.
    const QFont buttonFont = buttons_[olbCheckAll]->font();
    QFont checkFont = buttonFont;
    // Each text has 80 - 16 - 14 = 50 pixels. The font is tested before it is scaled, so texts
    // that already fit keep the normal size; otherwise it shrinks in steps of 0.05 and stops near
    // half size even if a text is still too wide. The result carries over to the next button,
    // which can only make it smaller.
    for (TObjectListButton b : {olbCheckAll, olbUncheckAll, olbInvert})
        for (double factor = 0.95; factor > 0.5 && QFontMetrics(checkFont).horizontalAdvance(buttons_[b]->text()) >
                                                       ObjectListButtonWidth(b) - 16 - 14;
             factor -= 0.05)
            checkFont = ScaledFont(buttonFont, factor);
    for (TObjectListButton b : {olbCheckAll, olbUncheckAll, olbInvert}) buttons_[b]->setFont(checkFont);
    MakeGrid();
    // Visibility is settled before the layout, because PlaceCaption measures only the buttons that
    // are not hidden.
    ShowButtonsOfStyle();
    ArrangeButtons();
    resize(300, 150);
    LayoutChildren();
    PlaceMoveButtons();
    // Needs an existing QApplication. The connection ends by itself when this object is destroyed.
    connect(qApp, &QApplication::focusChanged, this, &TjvObjectList::FocusChanged);
}

TjvObjectList::~TjvObjectList() {
    // The property may have been given another control since, so its pointer is cleared only if it
    // still names this one. tag_ is not owned.
    if (tag_ && tag_->Control() == this) tag_->SetControl(nullptr);
}

// The common end of clicks and grid keys. The move buttons call the public OnUp and OnDown
// members, the others their slot in events_; an unset handler is skipped.
void TjvObjectList::Raise(TObjectListButton button) {
    switch (button) {
        case olbMoveUp:
            if (OnUp) OnUp(this);
            break;
        case olbMoveDown:
            if (OnDown) OnDown(this);
            break;
        default:
            if (events_[button]) events_[button](this);
    }
}

void TjvObjectList::SetEvent(TObjectListButton button, TNotifyEvent handler) {
    events_[button] = std::move(handler);
    UpdateEditButtons();
}

// The enabled state set here also governs the keyboard, as GridKey asks the button before it
// raises anything. The move buttons are left alone.
void TjvObjectList::UpdateEditButtons() {
    for (TObjectListButton b : {olbView, olbExport, olbPrint, olbCheckAll, olbUncheckAll, olbInvert})
        buttons_[b]->setEnabled(static_cast<bool>(events_[b]));
    // The buttons that change the list also follow the read-only state.
    for (TObjectListButton b : {olbAdd, olbDelete, olbEdit})
        buttons_[b]->setEnabled(!readOnly_ && static_cast<bool>(events_[b]));
}

// Passing nullptr to any of these setters disables the button, and with it the key if it has one.
void TjvObjectList::SetOnAdd(TNotifyEvent handler) { SetEvent(olbAdd, std::move(handler)); }
void TjvObjectList::SetOnEdit(TNotifyEvent handler) { SetEvent(olbEdit, std::move(handler)); }
void TjvObjectList::SetOnView(TNotifyEvent handler) { SetEvent(olbView, std::move(handler)); }
void TjvObjectList::SetOnDel(TNotifyEvent handler) { SetEvent(olbDelete, std::move(handler)); }
void TjvObjectList::SetOnExport(TNotifyEvent handler) { SetEvent(olbExport, std::move(handler)); }
void TjvObjectList::SetOnPrint(TNotifyEvent handler) { SetEvent(olbPrint, std::move(handler)); }
void TjvObjectList::SetOnCheckAll(TNotifyEvent handler) { SetEvent(olbCheckAll, std::move(handler)); }
void TjvObjectList::SetOnUnCheckAll(TNotifyEvent handler) { SetEvent(olbUncheckAll, std::move(handler)); }
void TjvObjectList::SetOnRevertCheckAll(TNotifyEvent handler) { SetEvent(olbInvert, std::move(handler)); }

void TjvObjectList::SetOnDrawCell(TDrawCellEvent handler) {
    onDrawCell_ = std::move(handler);
    // A handler that arrives while the check list is shown is only stored; MakeGrid hands it to
    // the next grid.
    if (grid_ && onDrawCell_ && grid_->CellPainter == TObjectGrid::NoPainter) {
        grid_->DrawCell = onDrawCell_;
        grid_->CellPainter = TObjectGrid::UserPainter;
    }
}

void TjvObjectList::SetOnDrawItem(TDrawItemEvent handler) {
    onDrawItem_ = std::move(handler);
    if (checkList_ && onDrawItem_) {
        checkList_->setItemDelegate(new TCheckListDelegate(checkList_, onDrawItem_));
        // Matches the fixed line height of the delegate, so the list need not measure each line.
        checkList_->setUniformItemSizes(true);
    }
}

void TjvObjectList::SetOnGetCellAlignment(TGetCellAlignmentEvent handler) {
    onGetCellAlignment_ = std::move(handler);
    if (grid_) grid_->GetCellAlignment = onGetCellAlignment_;
}

QString TjvObjectList::Caption() const { return caption_->text(); }

void TjvObjectList::SetCaption(const QString& caption) { caption_->setText(caption); }

void TjvObjectList::SetHeaderColor(const QColor& color) {
    for (QWidget* w : {static_cast<QWidget*>(header_), static_cast<QWidget*>(this)}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, color);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
}

// The move buttons follow this flag alone, not the read-only state or whether OnUp and OnDown are
// set.
void TjvObjectList::SetCanChangeOrder(bool canChangeOrder) {
    canChangeOrder_ = canChangeOrder;
    buttons_[olbMoveUp]->setEnabled(canChangeOrder);
    buttons_[olbMoveDown]->setEnabled(canChangeOrder);
}

void TjvObjectList::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    UpdateEditButtons();
    // The check list is disabled as a whole so that marks cannot be changed; the grid stays
    // enabled and can still be browsed.
    if (checkList_) checkList_->setEnabled(!readOnly);
}

// Hides the grid lines while colours alternate; the delegate then draws the column separators
// itself. A drawing handler stays in use either way, on top of the coloured background or alone.
void TjvObjectList::SetAlternateColors(bool alternate) {
    alternateColors_ = alternate;
    if (!grid_) return;
    grid_->setShowGrid(!alternate);
    if (alternate) {
        grid_->CellPainter = TObjectGrid::OwnPainter;
        grid_->DrawCell = onDrawCell_;
    } else {
        grid_->DrawCell = onDrawCell_;
        grid_->CellPainter = onDrawCell_ ? TObjectGrid::UserPainter : TObjectGrid::NoPainter;
    }
    // CellPainter and DrawCell are plain members, so changing them repaints nothing by itself.
    grid_->viewport()->update();
}

namespace {
// Deleted later: the widget may be the sender of the event being handled.
void Retire(QWidget* w, QObject* owner) {
    if (!w) return;
    // Signals and filter are cut before hide(), which can move the focus and would otherwise send
    // a FocusOut into the owner's eventFilter. The lambdas are connected with the owner as
    // context, so this call removes them too.
    QObject::disconnect(w, nullptr, owner, nullptr);
    w->removeEventFilter(owner);
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}
}  // namespace

// Replaces the grid with an empty one that takes over the stored handlers. The signals are
// connected only after construction, so the blank row becoming current there raises no
// OnSelectObject.
void TjvObjectList::MakeGrid() {
    Retire(grid_, this);
    auto* grid = new TObjectGrid(this);
    grid->GetCellAlignment = onGetCellAlignment_;
    if (onDrawCell_) {
        grid->DrawCell = onDrawCell_;
        grid->CellPainter = TObjectGrid::UserPainter;
    }
    grid->KeyHook = [this](QKeyEvent* e) { return GridKey(e); };
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (OnDblClick) OnDblClick(this);
    });
    connect(grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        // Moving between columns of one row is not reported, nor is losing the current row (-1).
        // Going from table row 2 to table row 3 reports row 4, counted with the header.
        if (row >= 0 && row != previousRow && OnSelectObject) OnSelectObject(this, row + 1);
    });
    // A child created after its parent is on screen stays hidden until it is shown explicitly.
    grid->show();
    grid_ = grid;
}

void TjvObjectList::MakeCheckList() {
    Retire(checkList_, this);
    auto* list = new QListWidget(this);
    list->setEnabled(!readOnly_);
    list->installEventFilter(this);
    // A press selects the line under it first, as a list box does, so that a click on
    // the mark of a line of a list without selection is not lost.
    list->viewport()->installEventFilter(this);
    connect(list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Changes made by AddCheckItem and SetChecked run with checking_ set and are not reported.
        // A change while no line is current is ignored as well, which is why the press filter
        // above makes the clicked line current first.
        if (checking_ || !checkList_ || checkList_->currentRow() < 0) return;
        const int index = checkList_->row(item);
        if (OnSelectionChange) OnSelectionChange(this, CheckItemUuid(index), item->checkState() == Qt::Checked);
    });
    checkList_ = list;
    // SetOnDrawItem works on checkList_, so the new list must be assigned before this call.
    if (onDrawItem_) SetOnDrawItem(onDrawItem_);
    list->show();
}

void TjvObjectList::ShowButtonsOfStyle() {
    for (int i = 0; i < kObjectListButtonCount; ++i) {
        const auto b = TObjectListButton(i);
        const bool visible =
            b == olbMoveUp || b == olbMoveDown ? style_ != osLinkedMultiselect : ObjectListButtonVisible(style_, b);
        buttons_[i]->setVisible(visible);
    }
}

// Rebuilds the body even if the style is the same: rows, column widths and check marks are lost
// and must be written again. Handlers live in the frame and carry over.
void TjvObjectList::SetStyle(TjvObjectListStyle style) {
    style_ = style;
    ShowButtonsOfStyle();
    if (style == osLinkedMultiselect) {
        Retire(grid_, this);
        // Retire deletes later, so the QPointer would not turn null yet. The tests of grid_ and
        // checkList_ all over this class rely on the body not in use being null.
        grid_ = nullptr;
        MakeCheckList();
    } else {
        Retire(checkList_, this);
        checkList_ = nullptr;
        // A fresh grid, with its horizontal lines and without the alternating colours
        // until they are asked for again.
        MakeGrid();
    }
    ArrangeButtons();
    LayoutChildren();
    PlaceCaption();
}

void TjvObjectList::ArrangeButtons() {
    const auto lefts = ObjectListButtonLefts(style_);
    // Hidden buttons keep their last position; -1 also leaves the move buttons to
    // PlaceMoveButtons.
    for (int i = 0; i < kObjectListButtonCount; ++i)
        if (lefts[i] >= 0) buttons_[i]->move(lefts[i], 0);
}

// In a header of 300 pixels up starts at 256 and down at 276, side by side with 4 pixels left at
// the edge.
void TjvObjectList::PlaceMoveButtons() {
    buttons_[olbMoveDown]->move(header_->width() - 24, 0);
    buttons_[olbMoveUp]->move(header_->width() - 44, 0);
}

void TjvObjectList::PlaceCaption() {
    // Centred in the room the buttons leave, so it never runs under them.
    int left = 0;
    for (int i = 0; i < kObjectListButtonCount; ++i) {
        // isHidden, not isVisible: before the window is shown isVisible is false even for buttons
        // that will appear.
        if (i == olbMoveUp || i == olbMoveDown || buttons_[i]->isHidden()) continue;
        left = qMax(left, buttons_[i]->geometry().right() + 4);
    }
    int right = header_->width();
    if (!buttons_[olbMoveUp]->isHidden()) right = buttons_[olbMoveUp]->x() - 4;
    // In the linked style with a 300-pixel header, print ends at 108, so the caption runs from 112
    // to 252, 140 pixels wide. In a very narrow header the width stops at 0.
    caption_->setGeometry(left, 0, qMax(0, right - left), header_->height());
}

// Only observes: the events still reach their widgets, so a press goes on to toggle the mark after
// the line became current.
bool TjvObjectList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header_ && event->type() == QEvent::Resize) {
        PlaceMoveButtons();
        PlaceCaption();
    }
    if (checkList_ && watched == checkList_->viewport() && event->type() == QEvent::MouseButtonPress) {
        if (QListWidgetItem* item = checkList_->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            checkList_->setCurrentItem(item);
    }
    if (watched == checkList_ && event->type() == QEvent::FocusOut) {
        // Leaving the check list leaves no line selected.
        checkList_->setCurrentRow(-1);
        checkList_->clearSelection();
    }
    return QFrame::eventFilter(watched, event);
}

void TjvObjectList::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    LayoutChildren();
}

void TjvObjectList::LayoutChildren() {
    const QRect r = contentsRect();
    header_->setGeometry(r.left(), r.top(), r.width(), 20);
    PlaceMoveButtons();
    PlaceCaption();
    // The body takes what is left under the 20-pixel header, with height 0 if the frame is lower
    // than that.
    const QRect body(r.left(), r.top() + 20, r.width(), qMax(0, r.height() - 20));
    if (grid_) grid_->setGeometry(body);
    if (checkList_) checkList_->setGeometry(body);
}

bool TjvObjectList::GridKey(QKeyEvent* e) {
    const TObjectListButton b = ObjectListKeyButton(e->key(), e->modifiers());
    // The enabled state blocks F3, F2 and Delete in a read-only list. Visibility is not asked: F2
    // in the linked style raises the edit event if a handler is set, though the button is hidden.
    if (b != kObjectListButtonCount && buttons_[b]->isEnabled()) Raise(b);
    return false;  // the key goes on to the grid
}

// Without a match the selection stays as it was. An empty key matches the first row or line whose
// UUID is empty.
void TjvObjectList::SelectByUuid(const QString& uuid) {
    const QString key = uuid.trimmed();
    if (grid_) {
        for (int r = 1; r < grid_->RowCount(); ++r)
            if (grid_->Cell(uuidCol_, r).trimmed() == key) {
                grid_->SetRow(r);
                return;
            }
        return;
    }
    if (checkList_) {
        for (int i = 0; i < checkList_->count(); ++i)
            if (CheckItemUuid(i).trimmed() == key) {
                checkList_->setCurrentRow(i);
                return;
            }
    }
}

void TjvObjectList::AddCheckItem(const QString& caption, const QString& uuid) {
    holders_.push_back(std::make_unique<TStringObject>(uuid));
    if (!checkList_) return;
    checking_ = true;
    auto* item = new QListWidgetItem(caption);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    // The item carries the position of its holder, not the text itself: the third call stores
    // index 2. The link does not depend on the line's place in the list.
    item->setData(Qt::UserRole, static_cast<qulonglong>(holders_.size() - 1));
    checkList_->addItem(item);
    checking_ = false;
}

// An index outside the list, or the lack of a check list, gives an empty string.
QString TjvObjectList::CheckItemUuid(int index) const {
    if (!checkList_ || index < 0 || index >= checkList_->count()) return QString();
    const qulonglong holder = checkList_->item(index)->data(Qt::UserRole).toULongLong();
    return holder < holders_.size() ? holders_[holder]->Text : QString();
}

int TjvObjectList::IndexOfUuid(const QString& uuid) const {
    if (!checkList_) return -1;
    const QString key = uuid.trimmed();
    for (int i = 0; i < checkList_->count(); ++i)
        if (CheckItemUuid(i).trimmed() == key) return i;
    return -1;
}

bool TjvObjectList::IsChecked(int index) const {
    if (!checkList_ || index < 0 || index >= checkList_->count()) return false;
    return checkList_->item(index)->checkState() == Qt::Checked;
}

void TjvObjectList::SetChecked(int index, bool checked) {
    if (!checkList_ || index < 0 || index >= checkList_->count()) return;
    // setCheckState emits itemChanged before it returns, so the flag has to be set around the call
    // to keep OnSelectionChange quiet.
    checking_ = true;
    checkList_->item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    checking_ = false;
}

void TjvObjectList::ClearCheckItems() {
    // holders_ keeps its entries, so lines added afterwards take the positions that follow: after
    // three lines and a clear the next one stores index 3.
    if (checkList_) checkList_->clear();
}

void TjvObjectList::SetControlReadOnly(bool readOnly) {
    // The handlers are dropped, not put aside. A later call with false enables these buttons only
    // once their handlers have been set again.
    if (readOnly) {
        SetOnAdd(nullptr);
        SetOnEdit(nullptr);
        SetOnDel(nullptr);
    }
    // Concerns the frame itself; the grid or check list inside can still take the focus.
    setFocusPolicy(Qt::NoFocus);
    SetReadOnly(readOnly);
}

void TjvObjectList::RefreshFromProperty() {
    // Gives null both without a property and for a property that is no list.
    auto* list = dynamic_cast<TBasicListProperty*>(tag_);
    if (!list) return;
    if ((list->Kind == pkLinkedList && style_ == osLinked) || (list->Kind == pkEmbededList && style_ == osEmbeded))
        list->ShowInObjectList(*this);
}

// With a grid the count includes the header and is at least 1, so 0 means that there is no grid.
int TjvObjectList::RowCount() const { return grid_ ? grid_->RowCount() : 0; }

void TjvObjectList::SetRowCount(int rows) {
    if (grid_) grid_->SetRowCount(rows);
}

int TjvObjectList::ColCount() const { return grid_ ? grid_->ColCount() : 0; }

QString TjvObjectList::Cell(int column, int row) const { return grid_ ? grid_->Cell(column, row) : QString(); }

void TjvObjectList::SetCell(int column, int row, const QString& text) {
    if (grid_) grid_->SetCell(column, row, text);
}

int TjvObjectList::ColumnWidth(int column) const {
    if (!grid_ || column < 0 || column >= grid_->ColCount()) return 0;
    // Qt reports width 0 for a hidden column, so hiding is asked first. The -1 can be passed back
    // to SetColumnWidth, which hides the column again.
    return grid_->isColumnHidden(column) ? -1 : grid_->columnWidth(column);
}

void TjvObjectList::SetColumnWidth(int column, int width) {
    if (!grid_ || column < 0 || column >= grid_->ColCount()) return;
    grid_->setColumnHidden(column, width < 0);
    if (width >= 0) grid_->setColumnWidth(column, width);
}

int TjvObjectList::TextWidth(const QString& text) const {
    // Measures in the font of the cells, which may differ from that of the frame.
    return QFontMetrics(grid_ ? grid_->font() : font()).horizontalAdvance(text);
}

int TjvObjectList::CurrentRow() const { return grid_ ? grid_->Row() : 0; }

void TjvObjectList::SetCurrentRow(int row) {
    if (grid_) grid_->SetRow(row);
}

int TjvObjectList::TopRow() const {
    if (!grid_) return 0;
    const int first = grid_->rowAt(0);
    // rowAt gives -1 when no row lies at the top edge, as in a grid without item rows; the answer
    // is then 1.
    return first < 0 ? 1 : first + 1;
}

void TjvObjectList::SetTopRow(int row) {
    if (!grid_ || row < 1 || row - 1 >= grid_->rowCount()) return;
    // Near the end of the list the scroll range may stop before the row reaches the top.
    grid_->scrollTo(grid_->model()->index(row - 1, 0), QAbstractItemView::PositionAtTop);
}

void TjvObjectList::FocusChanged(QWidget*, QWidget* now) {
    // No widget has the focus, for instance when the application loses it; the list does not count
    // that as being left.
    if (!now) return;
    bool in = false;
    // Climbs from the newly focused widget through its parents, so the grid, the check list and a
    // dialog whose parent lies inside this list all count as inside.
    for (const QWidget* p = now; p; p = p->parentWidget())
        if (p == this) in = true;
    // another window taking the focus (a modal item window) does not leave the list
    if (!in && now->window() != window()) return;
    if (in && !inside_) {
        // inside_ keeps focus moves among the children silent, so OnEnter and OnExit alternate. It
        // changes before the handler runs, so a focus change made by the handler already meets the
        // new state.
        inside_ = true;
        if (OnEnter) OnEnter(this);
    } else if (!in && inside_) {
        inside_ = false;
        if (OnExit) OnExit(this);
    }
}

}  // namespace tarvelo
