#pragma once
// The designer's detail bands without a window: each band's columns with their index I
// (1 and up shown left to right, 0 hidden), the index arithmetic that keeps them without
// gaps, and the left-to-right layout of the columns inside the band's frame.
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

#include "Vouchers/ComprobanteItem.h"
#include "Vouchers/Designer/DesignerGrid.h"

namespace tarvelo {

class TComprobanteDetalle {
public:
    struct TColumn {
        TComprobanteItem* item;
        QRect rect;  // on the canvas, set by the layout (width and top also for hidden ones)
    };

    // The band item (kind C); a LINES of 0 becomes 10 and is stored.
    explicit TComprobanteDetalle(TComprobanteItem& BandItem);

    TComprobanteItem& Item() const { return *item_; }
    const QString& Key() const { return item_->Key(); }
    bool Visible() const { return visible_; }
    const std::vector<TColumn>& Columns() const { return columns_; }
    int ColumnOf(const TComprobanteItem* Column) const;  // -1 when not a column of the band
    int IndexOf(int Position) const;                     // the column's I

    // Appends a stored column: an index already taken by an earlier column becomes
    // NextIndex, W 0 becomes 8 (both stored), a hidden column gets I 0.
    void AddColumn(TComprobanteItem& Column);

    int NextIndex() const;  // 1 + the highest I; 1 when all are 0; 0 without columns
    bool IndexInUse(int Value) const;
    int MaxIndex() const;
    void MoveIndex(int OldIndex, int NewIndex);
    void CloseIndexGap(int Position, int Removed);
    // The inspector's index edit: the others shift to make room; the column keeps the
    // value entered.
    void SetColumnIndex(int Position, int Entered);

    // The band's own check: the band, its item and every column with an index follow.
    void SetVisible(bool Checked);
    // A column's check: shown, it comes back at the end (a number as wide as its widest
    // value, AnchoAlColocar); hidden, it leaves without a gap.
    void SetColumnChecked(int Position, bool Checked);

    // The frame's place from the band item (width from the last layout).
    QRect Frame() const { return frame_; }
    void PlaceFrame(const TDesignerGrid& Grid);
    // Moves the frame (a drag), its columns following.
    void MoveFrame(QPoint TopLeft, const TDesignerGrid& Grid);
    // The frame dropped: snapped, X and Y stored in the band item, laid out again.
    void DropFrame(const TDesignerGrid& Grid);
    // Visible columns by ascending I (then list order) from one cell inside the frame,
    // each advancing by its width plus S cells; the frame ends after the last one.
    void LayoutColumns(const TDesignerGrid& Grid);
    // A column dragged sideways to Left: indexes follow the columns' places, then layout.
    void DropColumn(int Position, int Left, const TDesignerGrid& Grid);
    void ReorderByPosition(const TDesignerGrid& Grid);

private:
    void SetIndex(TComprobanteItem& column, int value);

    TComprobanteItem* item_;
    bool visible_;
    std::vector<TColumn> columns_;
    QRect frame_;
};

class TComprobanteDetalles {
public:
    int Count() const { return int(bands_.size()); }
    TComprobanteDetalle* Get(int Position) const;
    TComprobanteDetalle& Add(TComprobanteItem& BandItem);
    TComprobanteDetalle* FindByKey(const QString& Key) const;  // ignoring letter case
    TComprobanteDetalle* FindByColumn(const TComprobanteItem* Column) const;
    bool IsColumn(const TComprobanteItem* Column) const { return FindByColumn(Column) != nullptr; }
    void Clear() { bands_.clear(); }

private:
    std::vector<std::unique_ptr<TComprobanteDetalle>> bands_;
};

}  // namespace tarvelo
