/*
 * Keeps a layout item's properties as an ordered list of name, type letter, text and value, and
 * turns that list into the stored text and back. A value being set is first written as text by
 * ItemValueText and then read again by ReadItemValue, so the kept value is what a reload of that
 * text would be read from. Noted then copies the few properties that printing needs into place_.
 * The constructors of the kinds decide which properties an item has and in what order;
 * DecodeProperties only fills names already in the list, so it depends on them having run.
 */
#include "Vouchers/ComprobanteItem.h"

#include <limits>

#include "Platform/Base/DateText.h"
#include "Platform/Base/DateTime.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/NumberText.h"

namespace tarvelo {

namespace {
// These names are written into the stored rows and matched exactly, case included. If one is
// changed here, DecodeProperties skips the tokens of rows already stored under the old name and
// the property keeps its declared value.
const QString kX = QStringLiteral("X");
const QString kY = QStringLiteral("Y");
const QString kW = QStringLiteral("W");
const QString kA = QStringLiteral("A");
const QString kFont = QStringLiteral("FONT");
const QString kX1 = QStringLiteral("X1");
const QString kX2 = QStringLiteral("X2");
const QString kY1 = QStringLiteral("Y1");
const QString kY2 = QStringLiteral("Y2");
const QString kLines = QStringLiteral("LINES");
const QString kI = QStringLiteral("I");
const QString kS = QStringLiteral("S");
const QString kParent = QStringLiteral("PARENT");
const QString kText = QStringLiteral("TEXT");
const QString kD = QStringLiteral("D");

TValue Whole(int value) { return TValue(qint64(value)); }
}  // namespace

// Spelt out case by case, so the stored numbers do not depend on the order of the enumerators. A
// value outside the three falls through to 0, left.
int AlignmentCode(TAlignment alignment) {
    switch (alignment) {
        case TAlignment::Left: return 0;
        case TAlignment::Center: return 1;
        case TAlignment::Right: return 2;
    }
    return 0;
}

QString ItemValueText(const TValue& value) {
    switch (value.Type()) {
        case TValueType::Integer: return QString::number(value.AsInteger());
        case TValueType::Double: {
            // '.' whatever the workstation uses: stored layouts travel between workstations
            QString text = FormatFloat(QStringLiteral("0.000000"), value.AsDouble(), TFormatSettings::C());
            // Zeros are cut only behind a decimal point, so a text without one, such as "100",
            // would keep its own. 12.5 is written "12.500000" and ends as "12.5"; 3 becomes "3.",
            // then loses the point as well.
            if (text.contains(u'.')) {
                while (text.endsWith(u'0')) text.chop(1);
                if (text.endsWith(u'.')) text.chop(1);
            }
            return text;
        }
        case TValueType::DateTime:
            // DateOf drops the time of day, so only the date is kept.
            return FormatDateTime(TFormatSettings::Current().shortDateFormat, DateOf(value.AsDateTime()));
        case TValueType::Text: return value.AsString();
        case TValueType::Boolean: return value.AsBoolean() ? QStringLiteral("T") : QStringLiteral("F");
        case TValueType::Null: break;
    }
    return QString();
}

// A text that cannot be read gives the zero of its type instead of an error, so one bad value does
// not stop the rest of a layout row from loading.
TValue ReadItemValue(QChar letter, const QString& text) {
    switch (letter.unicode()) {
        case item_type::Integer: {
            qint64 n = 0;
            // The range test lets IntProperty and Noted narrow the value to int without wrapping:
            // "3000000000" reads as 0.
            if (!ReadWrittenInteger(text, n) || n < std::numeric_limits<int>::min() ||
                n > std::numeric_limits<int>::max())
                n = 0;
            return TValue(n);
        }
        case item_type::Real: {
            double d = 0;
            // The separator is fixed at '.' to match what ItemValueText writes, whatever the
            // workstation uses.
            if (!ReadWrittenNumber(text, QChar(u'.'), d)) d = 0;
            return TValue(d);
        }
        case item_type::Date: {
            TDateTime d = 0;
            if (!TryTextToDate(text, d)) d = 0;
            return TValue::FromDateTime(d);
        }
        case item_type::Text:
        case item_type::Font: return TValue(text);
        // Exactly "T" is true; "t", "1" and an empty text are all false.
        case item_type::Boolean: return TValue(text == QLatin1String("T"));
        default: break;
    }
    return TValue();
}

// ---------------------------------------------------------------- item

TComprobanteItem::TComprobanteItem(TTipoItemComprobante kind, const QString& key, const QString& caption)
    : Caption(caption), kind_(kind), key_(key) {}

// A linear search is enough for lists this short: the constructors below create six properties at
// most. Names stay unique because SetProperty adds one only after this search has failed.
int TComprobanteItem::Find(QStringView name) const {
    for (size_t i = 0; i < properties_.size(); ++i)
        if (properties_[i].name == name) return int(i);
    return -1;
}

// The letter, not the type of Value, decides what is kept: the whole number 1 set under the
// Boolean letter has the text "1" and reads back as false. A new property goes to the end of the
// list, which is also its place in the stored text.
void TComprobanteItem::SetProperty(const QString& Name, QChar TypeLetter, const TValue& Value) {
    const QString text = ItemValueText(Value);
    TValue read = ReadItemValue(TypeLetter, text);
    const int i = Find(Name);
    if (i < 0) {
        properties_.push_back(TProperty{Name, TypeLetter, text, std::move(read)});
        Noted(properties_.back());
        return;
    }
    TProperty& p = properties_[size_t(i)];
    p.letter = TypeLetter;
    p.text = text;
    p.value = std::move(read);
    Noted(p);
}

void TComprobanteItem::SetPropertyValue(const QString& Name, const TValue& Value) {
    const int i = Find(Name);
    if (i < 0) return;
    TProperty& p = properties_[size_t(i)];
    p.text = ItemValueText(Value);
    // Must follow the line above, since the value is read from the new text.
    p.value = ReadItemValue(p.letter, p.text);
    Noted(p);
}

TValue TComprobanteItem::GetProperty(const QString& Name) const {
    const int i = Find(Name);
    return i < 0 ? TValue(qint64(0)) : properties_[size_t(i)].value;
}

int TComprobanteItem::IntProperty(const QString& Name) const {
    const int i = Find(Name);
    if (i < 0) return 0;
    return int(properties_[size_t(i)].value.AsInteger());
}

// Each path that changes a property has to end here (SetProperty, SetPropertyValue and
// DecodeProperties do), or printing would go on using the old place or font. Two-letter names such
// as X1 match neither branch, and one-letter names such as I, S or D find no field, so those are
// read by name.
void TComprobanteItem::Noted(const TProperty& p) {
    // one- and four-letter names: a glance at the size rules most names out
    if (p.name.size() == 1) {
        const char16_t c = p.name.front().unicode();
        int* field = c == u'X'   ? &place_.x
                     : c == u'Y' ? &place_.y
                     : c == u'W' ? &place_.w
                     : c == u'A' ? &place_.a
                                 : nullptr;
        if (field) *field = int(p.value.AsInteger());
    } else if (p.name == kFont) {
        place_.font = FontLettersToFuente(p.text);
    }
}

QString TComprobanteItem::PropertyName(int Index) const {
    return Index >= 0 && Index < PropertyCount() ? properties_[size_t(Index)].name : QString();
}

QChar TComprobanteItem::PropertyType(int Index) const {
    return Index >= 0 && Index < PropertyCount() ? properties_[size_t(Index)].letter : QChar(u' ');
}

QString TComprobanteItem::PropertyText(int Index) const {
    return Index >= 0 && Index < PropertyCount() ? properties_[size_t(Index)].text : QString();
}

QStringList TComprobanteItem::Properties() const {
    QStringList lines;
    lines.reserve(PropertyCount());
    for (const TProperty& p : properties_) lines << p.name + u'=' + p.letter + p.text;
    return lines;
}

// A visible variable of width 10 aligned right, otherwise as constructed, gives
// "A;Visible;X=I0;Y=I0;W=I10;A=I2;FONT=F;". Values go in unescaped, so a ';' inside one would end
// its token early when read back; ComprobanteItemRefusal exists to report such a value.
QString TComprobanteItem::EncodeProperties() const {
    QString text;
    text.reserve(16 + PropertyCount() * 10);
    text += KindLetter(kind_);
    text += u';';
    if (Visible) text += QStringLiteral("Visible;");
    for (const TProperty& p : properties_) {
        text += p.name;
        text += u'=';
        text += p.letter;
        text += p.text;
        text += u';';
    }
    return text;
}

void TComprobanteItem::DecodeProperties(const QString& Text) {
    QStringView rest(Text);
    // the kind letter is not compared with the item's kind
    const qsizetype first = rest.indexOf(u';');
    // Without any ';' there is no kind token to step over, and the item stays as it was.
    if (first < 0) return;
    rest = rest.mid(first + 1);
    // Each token must be closed by ';'; a tail without one is ignored. Properties the text does
    // not mention keep their current values.
    for (qsizetype end = rest.indexOf(u';'); end >= 0; end = rest.indexOf(u';')) {
        const QStringView token = rest.left(end);
        rest = rest.mid(end + 1);
        // Only the first '=' separates name from value, so a text value may itself contain '='.
        const qsizetype equal = token.indexOf(u'=');
        if (equal >= 0) {
            const int i = Find(token.left(equal));
            if (i < 0) continue;
            // the stored letter gives way to the declared one
            TProperty& p = properties_[size_t(i)];
            // For "W=I25" the part after '=' is "I25", and the second mid drops the letter,
            // leaving "25". toString makes an owned copy, as the token is only a view into Text.
            p.text = token.mid(equal + 1).mid(1).toString();
            p.value = ReadItemValue(p.letter, p.text);
            Noted(p);
        } else if (token == QLatin1String("Visible")) {
            Visible = true;
        }
    }
}

// ---------------------------------------------------------------- the nine kinds

TComprobanteItemVariable::TComprobanteItemVariable(const QString& key, const QString& caption, int width,
                                                   int alignmentCode)
    : TComprobanteItem(tiVariable, key, caption) {
    // SetProperty also fills place_, so the width and alignment are ready for printing before any
    // layout is loaded.
    SetProperty(kX, item_type::Integer, Whole(0));
    SetProperty(kY, item_type::Integer, Whole(0));
    SetProperty(kW, item_type::Integer, Whole(width));
    SetProperty(kA, item_type::Integer, Whole(alignmentCode));
    SetProperty(kFont, item_type::Font, TValue(QString()));
}

TComprobanteItemVariableMemo::TComprobanteItemVariableMemo(const QString& key, const QString& caption, int width,
                                                           int lines)
    : TComprobanteItem(tiVariableMemo, key, caption) {
    // With the corner at 0,0 the width and line count serve directly as X2 and Y2: width 40 and 3
    // lines give X 0 to 40 and Y 0 to 3. None of the four reaches place_, which here carries only
    // the font.
    SetProperty(kX1, item_type::Integer, Whole(0));
    SetProperty(kX2, item_type::Integer, Whole(width));
    SetProperty(kY1, item_type::Integer, Whole(0));
    SetProperty(kY2, item_type::Integer, Whole(lines));
    SetProperty(kFont, item_type::Font, TValue(QString()));
}

TComprobanteItemDetail::TComprobanteItemDetail(const QString& key, const QString& caption)
    : TComprobanteItem(tiDetail, key, caption) {
    SetProperty(kX, item_type::Integer, Whole(0));
    SetProperty(kY, item_type::Integer, Whole(0));
    SetProperty(kLines, item_type::Integer, Whole(0));
}

TComprobanteItemDetailColumn::TComprobanteItemDetailColumn(const QString& key, const QString& caption, int width,
                                                           int alignmentCode, const QString& parentKey)
    : TComprobanteItem(tiDetailColumn, key, caption) {
    // Every column starts at position 0, and a band orders equal positions by item order, so
    // undesigned columns follow their declaration.
    SetProperty(kI, item_type::Integer, Whole(0));
    SetProperty(kW, item_type::Integer, Whole(width));
    SetProperty(kA, item_type::Integer, Whole(alignmentCode));
    SetProperty(kS, item_type::Integer, Whole(0));
    SetProperty(kFont, item_type::Font, TValue(QString()));
    // The column holds its band's key as text, not a pointer. Being a property, it is stored with
    // the row and a loaded row can replace it.
    SetProperty(kParent, item_type::Text, TValue(parentKey));
}

TComprobanteItemText::TComprobanteItemText(const QString& key, const QString& caption, int width)
    : TComprobanteItem(tiText, key, caption) {
    SetProperty(kX, item_type::Integer, Whole(0));
    SetProperty(kY, item_type::Integer, Whole(0));
    SetProperty(kW, item_type::Integer, Whole(width));
    // Free texts start left-aligned; unlike a variable, the constructor takes no alignment.
    SetProperty(kA, item_type::Integer, Whole(0));
    SetProperty(kFont, item_type::Font, TValue(QString()));
    SetProperty(kText, item_type::Text, TValue(QString()));
}

TComprobanteItemTextMemo::TComprobanteItemTextMemo(const QString& key, const QString& caption, int width)
    : TComprobanteItem(tiTextMemo, key, caption) {
    SetProperty(kX1, item_type::Integer, Whole(0));
    SetProperty(kX2, item_type::Integer, Whole(width));
    SetProperty(kY1, item_type::Integer, Whole(0));
    SetProperty(kY2, item_type::Integer, Whole(1));
    SetProperty(kFont, item_type::Font, TValue(QString()));
    SetProperty(kText, item_type::Text, TValue(QString()));
}

TComprobanteItemBox::TComprobanteItemBox(const QString& key, const QString& caption)
    : TComprobanteItem(tiBox, key, caption) {
    SetProperty(kX1, item_type::Integer, Whole(0));
    SetProperty(kX2, item_type::Integer, Whole(0));
    SetProperty(kY1, item_type::Integer, Whole(0));
    SetProperty(kY2, item_type::Integer, Whole(0));
    // Stored as "D=BF": here D is the property's name and B its type letter, unrelated to the date
    // letter 'D'.
    SetProperty(kD, item_type::Boolean, TValue(false));
}

TComprobanteItemVertLine::TComprobanteItemVertLine(const QString& key, const QString& caption)
    : TComprobanteItem(tiVertLine, key, caption) {
    // The single X is copied to place_.x, while Y1 and Y2 have to be read by name.
    SetProperty(kX, item_type::Integer, Whole(0));
    SetProperty(kY1, item_type::Integer, Whole(0));
    SetProperty(kY2, item_type::Integer, Whole(0));
    SetProperty(kD, item_type::Boolean, TValue(false));
}

TComprobanteItemHorizLine::TComprobanteItemHorizLine(const QString& key, const QString& caption)
    : TComprobanteItem(tiHorizLine, key, caption) {
    SetProperty(kX1, item_type::Integer, Whole(0));
    SetProperty(kX2, item_type::Integer, Whole(0));
    // Here the single Y is the one copied to place_; X1 and X2 are read by name.
    SetProperty(kY, item_type::Integer, Whole(0));
    SetProperty(kD, item_type::Boolean, TValue(false));
}

}  // namespace tarvelo
