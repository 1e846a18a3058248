/*
 * Keeps the column indexes of each detail band and turns them into pixel places. A band points to
 * items it does not own and writes indexes, visibility and dropped positions straight into them,
 * so the items must outlive it. LayoutColumns derives the rectangles and the frame's width from
 * the indexes; a sideways drop first goes the other way, from rectangles to indexes. Index edits
 * and checks do not lay out, so the caller has to do it after them.
 */
#include "Vouchers/Designer/ComprobanteDetalles.h"

#include <algorithm>

#include "Vouchers/NumerosComprobante.h"

namespace tarvelo {

namespace {
const QString kI = QStringLiteral("I");
int Index(const TComprobanteItem& column) { return column.IntProperty(kI); }
void SetInt(TComprobanteItem& item, const QString& name, int value) {
    item.SetPropertyValue(name, TValue(qint64(value)));
}
// A distance in pixels lowered to whole cells: the advance is no position, so the
// scroll takes no part in it.
int WholeCells(int pixels, int w) { return pixels - pixels % w; }
}  // namespace

TComprobanteDetalle::TComprobanteDetalle(TComprobanteItem& BandItem) : item_(&BandItem), visible_(BandItem.Visible) {
    if (item_->IntProperty("LINES") == 0) SetInt(*item_, "LINES", 10);
}

int TComprobanteDetalle::ColumnOf(const TComprobanteItem* Column) const {
    for (size_t k = 0; k < columns_.size(); ++k)
        if (columns_[k].item == Column) return int(k);
    return -1;
}

// at() throws std::out_of_range for a bad position; a negative one becomes a huge size_t and fails
// the same way.
int TComprobanteDetalle::IndexOf(int Position) const { return Index(*columns_.at(size_t(Position)).item); }

void TComprobanteDetalle::SetIndex(TComprobanteItem& column, int value) { SetInt(column, kI, value); }

void TComprobanteDetalle::AddColumn(TComprobanteItem& Column) {
    if (IndexInUse(Index(Column))) {
        SetIndex(Column, NextIndex());
        Column.Visible = Index(Column) != 0;
    }
    if (Column.IntProperty("W") == 0) SetInt(Column, "W", 8);
    if (!Column.Visible) SetIndex(Column, 0);
    columns_.push_back({&Column, {}});
}

int TComprobanteDetalle::NextIndex() const {
    int next = 0;
    for (const auto& c : columns_)
        if (Index(*c.item) >= next) next = Index(*c.item) + 1;
    return next;
}

bool TComprobanteDetalle::IndexInUse(int Value) const {
    if (Value == 0) return false;
    return std::any_of(columns_.begin(), columns_.end(), [&](const TColumn& c) { return Index(*c.item) == Value; });
}

int TComprobanteDetalle::MaxIndex() const {
    int max = 0;
    for (const auto& c : columns_) max = std::max(max, Index(*c.item));
    return max;
}

// Shifts the columns between the two places by one, towards the place left free. From 1 to 3,
// columns 2 and 3 become 1 and 2; from 3 to 1, columns 1 and 2 become 2 and 3. The moved column
// itself gets its new index from SetColumnIndex.
void TComprobanteDetalle::MoveIndex(int OldIndex, int NewIndex) {
    if (NewIndex < 0) NewIndex = 1;
    if (NewIndex > MaxIndex()) NewIndex = MaxIndex();
    if (OldIndex == NewIndex) return;
    for (auto& c : columns_) {
        const int i = Index(*c.item);
        if (i == 0) continue;
        if (OldIndex < NewIndex && OldIndex < i && i <= NewIndex) SetIndex(*c.item, i - 1);
        if (NewIndex < OldIndex && NewIndex <= i && i < OldIndex) SetIndex(*c.item, i + 1);
    }
}

// Hiding 2 of 1, 2, 3 turns 3 into 2; the column at Position is left for the caller to set to 0.
void TComprobanteDetalle::CloseIndexGap(int Position, int Removed) {
    for (size_t k = 0; k < columns_.size(); ++k) {
        if (int(k) == Position) continue;
        const int i = Index(*columns_[k].item);
        if (i > Removed) SetIndex(*columns_[k].item, i - 1);
    }
}

void TComprobanteDetalle::SetColumnIndex(int Position, int Entered) {
    TComprobanteItem& column = *columns_.at(size_t(Position)).item;
    const int old = Index(column);
    SetIndex(column, 0);
    MoveIndex(old, Entered);
    SetIndex(column, Entered);
}

void TComprobanteDetalle::SetVisible(bool Checked) {
    visible_ = Checked;
    item_->Visible = Checked;
    // Columns hidden on their own have index 0 and stay hidden; the others keep their index, so
    // showing the band again restores their order.
    for (auto& c : columns_)
        if (Index(*c.item) != 0) c.item->Visible = Checked;
}

void TComprobanteDetalle::SetColumnChecked(int Position, bool Checked) {
    TComprobanteItem& column = *columns_.at(size_t(Position)).item;
    if (Checked) {
        if (column.Visible && Index(column) != 0) return;  // already shown: keeps its place
        column.Visible = true;
        // Cleared first so that NextIndex does not count the column's own old index: with others
        // at 1 and 2 it gets 3.
        SetIndex(column, 0);
        SetIndex(column, NextIndex());
        AnchoAlColocar(column);
    } else {
        column.Visible = false;
        // Must run before the index is cleared, as it needs the place being given up.
        CloseIndexGap(Position, Index(column));
        SetIndex(column, 0);
    }
}

void TComprobanteDetalle::PlaceFrame(const TDesignerGrid& Grid) {
    const QRect r = ControlRect(*item_, Grid);
    frame_ = QRect(r.topLeft(), QSize(frame_.width() > 0 ? frame_.width() : r.width(), r.height()));
}

void TComprobanteDetalle::MoveFrame(QPoint TopLeft, const TDesignerGrid& Grid) {
    frame_.moveTopLeft(TopLeft);
    LayoutColumns(Grid);
}

void TComprobanteDetalle::DropFrame(const TDesignerGrid& Grid) {
    frame_.moveTopLeft(QPoint(Grid.SnapX(frame_.left()), Grid.SnapY(frame_.top())));
    SetInt(*item_, "X", Grid.ColumnAt(frame_.left()));
    SetInt(*item_, "Y", Grid.RowAt(frame_.top()));
    LayoutColumns(Grid);
}

void TComprobanteDetalle::LayoutColumns(const TDesignerGrid& Grid) {
    const int w = Grid.ColWidth();
    std::vector<size_t> order;
    for (size_t k = 0; k < columns_.size(); ++k) {
        TColumn& c = columns_[k];
        c.rect = QRect(c.rect.left(), frame_.top(), Grid.TextWidth(c.item->Font(), c.item->IntProperty("W")),
                       frame_.height());
        if (c.item->Visible) order.push_back(k);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return Index(*columns_[a].item) < Index(*columns_[b].item); });
    int x = frame_.left() + w;
    for (size_t k : order) {
        TColumn& c = columns_[k];
        c.rect.moveLeft(x);
        // With cells of 10 pixels, W 8 in the plain font is 82 wide; S 1 makes 92, lowered to 90.
        // The two extra pixels thus do not push the next column off the cells.
        x += WholeCells(c.item->IntProperty("S") * w + c.rect.width(), w);
    }
    frame_.setWidth(x - frame_.left());
}

void TComprobanteDetalle::DropColumn(int Position, int Left, const TDesignerGrid& Grid) {
    // For a visible column this left edge only serves the comparison of places; LayoutColumns then
    // replaces it with the packed one.
    columns_.at(size_t(Position)).rect.moveLeft(Grid.SnapX(Left));
    ReorderByPosition(Grid);
}

void TComprobanteDetalle::ReorderByPosition(const TDesignerGrid& Grid) {
    for (auto& a : columns_) {
        for (auto& b : columns_) {
            if (&a == &b) continue;
            const int ia = Index(*a.item), ib = Index(*b.item);
            if (ia == 0 || ib == 0) continue;
            // Two columns whose indexes disagree with their places swap them, so the same set of
            // numbers stays in use, without new gaps or duplicates. Columns with the same left
            // edge are not swapped.
            if ((b.rect.left() < a.rect.left() && ia < ib) || (a.rect.left() < b.rect.left() && ib < ia)) {
                SetIndex(*a.item, ib);
                SetIndex(*b.item, ia);
            }
        }
    }
    LayoutColumns(Grid);
}

TComprobanteDetalle* TComprobanteDetalles::Get(int Position) const {
    return Position >= 0 && Position < Count() ? bands_[size_t(Position)].get() : nullptr;
}

TComprobanteDetalle& TComprobanteDetalles::Add(TComprobanteItem& BandItem) {
    // Each band has its own allocation, so the reference returned stays valid while later bands
    // are added, until Clear.
    bands_.push_back(std::make_unique<TComprobanteDetalle>(BandItem));
    return *bands_.back();
}

TComprobanteDetalle* TComprobanteDetalles::FindByKey(const QString& Key) const {
    for (const auto& b : bands_)
        if (b->Key().toUpper() == Key.toUpper()) return b.get();
    return nullptr;
}

TComprobanteDetalle* TComprobanteDetalles::FindByColumn(const TComprobanteItem* Column) const {
    for (const auto& b : bands_)
        if (b->ColumnOf(Column) >= 0) return b.get();
    return nullptr;
}

}  // namespace tarvelo
