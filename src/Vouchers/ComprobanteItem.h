#pragma once
// One item of a voucher layout and its property text (ITEM_PROPERTIES): the kind letter,
// "Visible" and one typed "NAME=" + letter + value token per property, each ending in ';'.
// Kinds A to D are declared by the voucher class; E to I are free items of the designer.
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

#include "Framework/Core/SystemProperty.h"
#include "Framework/Core/Value.h"
#include "Printing/GridPrinter.h"

namespace tarvelo {

enum TTipoItemComprobante : quint8 {
    tiVariable,      // A: a one-line value
    tiVariableMemo,  // B: a multi-line value
    tiDetail,        // C: a detail band
    tiDetailColumn,  // D: a column of a band
    tiText,          // E: a fixed text
    tiTextMemo,      // F: a fixed text of lines separated by '|'
    tiBox,           // G
    tiVertLine,      // H
    tiHorizLine,     // I
};
inline constexpr int kItemKinds = 9;
inline QChar KindLetter(int kind) { return QChar(u'A' + kind); }

// What a declared value is, when it is a number: a number is never printed in part.
enum class TNumeroItem : quint8 {
    Ninguno,   // a text: cut to its item as the alignment says
    Importe,   // an amount ",0.00"
    Cantidad,  // a quantity as stored (four decimals at most, no thousands separator), or a count ",0"
    Precio,    // a unit price ",0.0000"
    Tasa,      // a percentage ",0.00", "%" after it on a withholding, or a coefficient "0.00"
    Letras,    // an amount in words: cut, it would state another amount
};

// Type letters of item property values (TipoValorItem).
namespace item_type {
inline constexpr char16_t Integer = u'I';
inline constexpr char16_t Real = u'R';
inline constexpr char16_t Date = u'D';
inline constexpr char16_t Text = u'S';
inline constexpr char16_t Font = u'F';
inline constexpr char16_t Boolean = u'B';
}  // namespace item_type

// The stored alignment code of a declaring alignment: left 0, centre 1, right 2.
int AlignmentCode(TAlignment alignment);

// The text a value is written as, by the kind of the value (not the letter): a whole
// number in digits, a real as "0.000000" with '.' and no trailing zeros or '.', a date
// in the workstation's short date format, a text unchanged, a boolean "T" or "F"; NULL
// writes nothing.
QString ItemValueText(const TValue& value);
// A value text read by its letter; a letter outside the table reads as NULL.
TValue ReadItemValue(QChar letter, const QString& text);

class TComprobanteItem {
public:
    TComprobanteItem(TTipoItemComprobante kind, const QString& key, const QString& caption);
    virtual ~TComprobanteItem() = default;
    TComprobanteItem(const TComprobanteItem&) = delete;
    TComprobanteItem& operator=(const TComprobanteItem&) = delete;

    TTipoItemComprobante Kind() const { return kind_; }
    const QString& Key() const { return key_; }  // fixed at creation: the voucher finds items by it

    bool Visible = false;                       // takes part in printing
    QString Caption;                            // what the designer shows; printed by the layout print
    QString RowUuid;                            // the stored row a free item was loaded from
    TNumeroItem Numero = TNumeroItem::Ninguno;  // set by the catalogue; not stored

    // ---- properties (names compared exactly)
    // Sets Name to Letter and the text of Value, adding the property when it is new.
    void SetProperty(const QString& Name, QChar TypeLetter, const TValue& Value);
    // Rewrites an existing property with the text of Value under its own letter; a name
    // the item lacks is ignored.
    void SetPropertyValue(const QString& Name, const TValue& Value);
    // The value read by its letter; a name the item lacks reads as the whole number 0.
    TValue GetProperty(const QString& Name) const;
    // A whole-number property as an int (0 when missing or not a whole number).
    int IntProperty(const QString& Name) const;
    // The FONT letters as font attributes.
    TFuente Font() const { return place_.font; }

    // What writing a value reads: X, Y, W, A and FONT, kept as they are set (0 and the
    // normal font for a property the item lacks). Reading them by name for every cell made
    // a printed voucher take about 40% more time.
    struct TPlace {
        int x = 0, y = 0, w = 0, a = 0;
        TFuente font;
    };
    const TPlace& Place() const { return place_; }
    bool HasProperty(const QString& Name) const { return Find(Name) >= 0; }

    int PropertyCount() const { return int(properties_.size()); }
    QString PropertyName(int Index) const;  // empty outside the list
    QChar PropertyType(int Index) const;    // a blank outside the list
    QString PropertyText(int Index) const;  // the value text, empty outside the list
    // The lines "NAME=" + letter + value text, in order.
    QStringList Properties() const;

    // ---- property text
    QString EncodeProperties() const;
    // Merges a stored text into the item: it never hides the item, never adds a
    // property, and every value keeps the letter its property was declared with.
    void DecodeProperties(const QString& Text);

private:
    struct TProperty {
        QString name;
        QChar letter;
        QString text;
        TValue value;  // the text read by the letter, kept so printing reads no text
    };
    int Find(QStringView name) const;
    // Keeps the place in step with a property just set.
    void Noted(const TProperty& property);

    TTipoItemComprobante kind_;
    QString key_;
    std::vector<TProperty> properties_;
    TPlace place_;
};

// The nine kinds, each with the properties its constructor creates in this order.
class TComprobanteItemVariable : public TComprobanteItem {
public:
    // X, Y, W, A, FONT
    TComprobanteItemVariable(const QString& key, const QString& caption, int width, int alignmentCode);
};
class TComprobanteItemVariableMemo : public TComprobanteItem {
public:
    // X1, X2 (width), Y1, Y2 (lines), FONT
    TComprobanteItemVariableMemo(const QString& key, const QString& caption, int width, int lines);
};
class TComprobanteItemDetail : public TComprobanteItem {
public:
    // X, Y, LINES
    TComprobanteItemDetail(const QString& key, const QString& caption);
};
class TComprobanteItemDetailColumn : public TComprobanteItem {
public:
    // I, W, A, S, FONT, PARENT
    TComprobanteItemDetailColumn(const QString& key, const QString& caption, int width, int alignmentCode,
                                 const QString& parentKey);
};
class TComprobanteItemText : public TComprobanteItem {
public:
    // X, Y, W, A (0), FONT, TEXT
    TComprobanteItemText(const QString& key, const QString& caption, int width);
};
class TComprobanteItemTextMemo : public TComprobanteItem {
public:
    // X1, X2 (width), Y1, Y2 (1), FONT, TEXT
    TComprobanteItemTextMemo(const QString& key, const QString& caption, int width);
};
class TComprobanteItemBox : public TComprobanteItem {
public:
    // X1, X2, Y1, Y2, D
    TComprobanteItemBox(const QString& key, const QString& caption);
};
class TComprobanteItemVertLine : public TComprobanteItem {
public:
    // X, Y1, Y2, D
    TComprobanteItemVertLine(const QString& key, const QString& caption);
};
class TComprobanteItemHorizLine : public TComprobanteItem {
public:
    // X1, X2, Y, D
    TComprobanteItemHorizLine(const QString& key, const QString& caption);
};

}  // namespace tarvelo
