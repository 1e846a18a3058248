#pragma once
// What a list property asks of the object-list control that shows it (a grid with one
// row per item under a title row, or a check list of candidates). The control widget
// implements it; the rules live in the list property.
#include <QString>
#include <QtGlobal>

#include "Framework/Core/SystemProperty.h"

namespace tarvelo {

class IObjectListControl {
public:
    enum TListStyle { osEmbeded = 0, osLinked = 1, osLinkedMultiselect = 2 };
    virtual ~IObjectListControl() = default;
    virtual TListStyle ListStyle() const = 0;

    // Grid (styles osEmbeded and osLinked); row 0 is the title row.
    virtual int RowCount() const = 0;
    virtual void SetRowCount(int rows) = 0;
    virtual int ColCount() const = 0;
    virtual QString Cell(int column, int row) const = 0;
    virtual void SetCell(int column, int row, const QString& text) = 0;
    virtual int ColumnWidth(int column) const = 0;  // a negative width is left alone
    virtual void SetColumnWidth(int column, int width) = 0;
    virtual int TextWidth(const QString& text) const = 0;  // in pixels, in the grid's font
    virtual int UuidCol() const = 0;
    virtual void SetUuidCol(int column) = 0;
    virtual int CurrentRow() const = 0;
    virtual void SetCurrentRow(int row) = 0;
    virtual int TopRow() const = 0;
    virtual void SetTopRow(int row) = 0;

    // Check list (style osLinkedMultiselect).
    virtual void ClearCheckItems() = 0;
    virtual void AddCheckItem(const QString& caption, const QString& uuid) = 0;
    virtual void SetCheckItemChecked(int index, bool checked) = 0;
};

// The grid colours of the current scheme (0xRRGGBB).
struct TGridColors {
    quint32 selection = 0;
    quint32 evenRow = 0;
    quint32 oddRow = 0;
};

// How one cell of a list grid is painted.
struct TListCellPaint {
    bool gridDraws = false;    // the title row keeps the grid's own drawing
    quint32 background = 0;    // 0xRRGGBB
    bool colorSwatch = false;  // a rectangle inset 6 pixels left and right, 3 top and
    qint64 swatchColor = 0;    // bottom, filled with the cell's colour value (the stored
                               // platform value, blue-green-red) and framed in black
};

}  // namespace tarvelo
