#pragma once
// The designer's light-weight controls: each layout item shown on the canvas as a text
// (variables, band columns, free texts) or a line (lines, boxes, band frames). They hold
// display values only and paint themselves; the canvas draws them in its stacking order
// and tells the designer about the mouse. A changed value repaints the control; an equal
// one changes nothing.
#include <QPainter>
#include <QRect>
#include <QString>

#include "Printing/GridPrinter.h"
#include "Vouchers/ComprobanteItem.h"

namespace tarvelo {

class TDesignerCanvas;

class TEditorComprobanteControl {
public:
    explicit TEditorComprobanteControl(TDesignerCanvas* Canvas);
    virtual ~TEditorComprobanteControl();
    TEditorComprobanteControl(const TEditorComprobanteControl&) = delete;
    TEditorComprobanteControl& operator=(const TEditorComprobanteControl&) = delete;

    QString Name;
    int Tag = 0;
    // The item shown; not owned.
    TComprobanteItem* Item() const { return item_; }
    void SetItem(TComprobanteItem* Item) { item_ = Item; }

    // On the canvas (page pixels).
    const QRect& Geometry() const { return rect_; }
    void SetGeometry(const QRect& Rect);
    void Move(QPoint TopLeft) { SetGeometry(QRect(TopLeft, rect_.size())); }
    void SetLeft(int Left) { Move(QPoint(Left, rect_.top())); }
    bool Visible() const { return visible_; }
    void SetVisible(bool Visible);
    bool Selected() const { return selected_; }
    void SetSelected(bool Selected);
    int NormalColWidth() const { return colWidth_; }
    void SetNormalColWidth(int Width);
    int NormalRowHeight() const { return rowHeight_; }
    void SetNormalRowHeight(int Height);
    int Separador() const { return separador_; }
    void SetSeparador(int Separador);

    // Draws the control inside its own rectangle from (0, 0).
    virtual void Paint(QPainter& Painter) const = 0;
    // Whether its drawing may pass its rectangle (the canvas then clips it).
    virtual bool ClipsPaint() const { return false; }
    // Asks the canvas to draw the control again; counted, so a test sees whether a
    // setter repainted.
    void Repaint();
    int Repaints() const { return repaints_; }

protected:
    template <class T>
    void Change(T& field, const T& value) {
        if (field == value) return;
        field = value;
        Repaint();
    }

private:
    friend class TDesignerCanvas;
    TDesignerCanvas* canvas_;
    TComprobanteItem* item_ = nullptr;
    QRect rect_;
    bool visible_ = true;
    bool selected_ = false;
    int colWidth_ = 10;
    int rowHeight_ = 10;
    int separador_ = 0;
    int repaints_ = 0;
};

// A text: each '|' starts a new line; the characters on the item's grid, in its font.
class TEditorComprobanteEtiqueta : public TEditorComprobanteControl {
public:
    using TEditorComprobanteControl::TEditorComprobanteControl;

    const QString& Text() const { return text_; }
    void SetText(const QString& Text) { Change(text_, Text); }
    int Aling() const { return aling_; }  // 0 left, 1 centre, 2 right
    void SetAling(int Aling) { Change(aling_, Aling); }
    TFuente Font() const { return font_; }
    // Also names the font type: "Comprimido", else "Doble Ancho", else "Normal".
    void SetFont(TFuente Font);
    const QString& TFont() const { return tfont_; }
    int FontSize() const { return fontSize_; }
    void SetFontSize(int Size) { Change(fontSize_, Size); }
    int Indice() const { return indice_; }
    void SetIndice(int Indice) { Change(indice_, Indice); }

    void Paint(QPainter& Painter) const override;
    bool ClipsPaint() const override { return true; }
    // The frame of a text Width x Height pixels from (0, 0): a rounded rectangle of radius
    // 2 drawn without antialiasing, its outline in Pen and its inside in Brush.
    static void PaintFrame(QPainter& Painter, int Width, int Height, const QColor& Pen, const QColor& Brush);

private:
    QString text_;
    int aling_ = 0;
    TFuente font_;
    QString tfont_ = QStringLiteral("Normal");
    int fontSize_ = 10;
    int indice_ = 0;
};

// A horizontal or vertical line, or a box ("Cuadro") inset by half a cell; double lines
// 4 pixels apart. Band frames are drawn in the band colours (Especial).
class TEditorComprobanteLinea : public TEditorComprobanteControl {
public:
    using TEditorComprobanteControl::TEditorComprobanteControl;

    bool Especial() const { return especial_; }
    void SetEspecial(bool Especial) { Change(especial_, Especial); }
    bool Doble() const { return doble_; }
    // Also sets Separador: 2 for a double line, else 0.
    void SetDoble(bool Doble);
    const QString& Sentido() const { return sentido_; }
    void SetSentido(const QString& Sentido) { Change(sentido_, Sentido); }

    void Paint(QPainter& Painter) const override;

private:
    bool especial_ = false;
    bool doble_ = false;
    QString sentido_ = QStringLiteral("Horizontal");
};

}  // namespace tarvelo
