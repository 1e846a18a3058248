/*
 * Builds and drives the editor widget inside each value control, and moves values between that
 * widget and the property found through Tag(). A control with several modes reads what it needs
 * from the old editor, creates a widget for the new mode, hands it to SetEditor and sets it up
 * from the control's own fields. Key presses go through a hook into HandleEditorKey, and changes
 * in the widget come back out as OnChange. RefreshFromProperty works the other way and shows the
 * property's value in the editor. The number controls also keep an empty flag beside the number,
 * and a change reported by their editor ends that state.
 */
#include "Framework/Ui/SoControls.h"

#include <QApplication>
#include <QProxyStyle>
#include <cmath>

#include "Framework/Ui/ControlRules.h"

namespace tarvelo {

// Serves as the placeholder of the semComboList editor. It is not an item of the list, so Text()
// returns an empty string while it shows.
const QString kNoneSelected = QStringLiteral("***Ninguno***");

namespace {
// Password editors show '*' for each character, as the program always did.
class TPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Qt takes the result of this hint as the character code to draw. The other hints keep the
        // answer of the base style.
        if (hint == QStyle::SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
}  // namespace

// One instance serves all password editors, because QWidget::setStyle does not take ownership of a
// style. The application object owns it, and the QPointer turns null when that object deletes it,
// so a later call builds a new one instead of returning a dangling pointer.
QStyle* PasswordStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new TPasswordStyle();
        style->setParent(qApp);
    }
    return style;
}

namespace {

// A template because the editor classes each have a KeyHook member of their own and are passed
// here by their own type.
template <class W>
void Hook(W* editor, std::function<bool(QKeyEvent*, QString&)> hook) {
    editor->KeyHook = std::move(hook);
}


}  // namespace

// ---------------------------------------------------------------- TsoNumberControl

void TsoNumberControl::CreateNumberEditor(TNumberEdit::Mode mode, bool integer, bool selectOnClick) {
    // The background lives in the editor alone, so it must be read before SetEditor puts the new
    // one in place. On the first call there is no editor yet and white is used.
    const QColor bg = Editor() ? Color() : QColor(Qt::white);
    auto* e = new TNumberEdit(mode, integer);
    e->resize(150, 21);
    e->KeyHook = [this](QKeyEvent* ev, QString& t) { return KeyHook(ev, t); };
    e->OnValueChanged = [this] { EditorChanged(); };
    // The popup callback runs the same step as a value change, so it ends the empty state even
    // when the number stayed the same.
    e->OnPopupClosed = [this] { EditorChanged(); };
    if (selectOnClick) e->OnClicked = [this] { SelectAll(); };
    e->setReadOnly(readOnly_);
    e->setFocusPolicy(TabFocusPolicy(tabStop_));
    e->SetIntegerDigits(integerDigits_);
    SetEditor(e);
    SetEditorColors(e, bg, remembered_);
    // SetEditorColors above paints the text in the remembered colour. If the control was empty
    // before the editor was replaced, this call hides the text again.
    PaintText();
}

// Sets the flag before ChangeStep, so that an OnChange handler already sees IsEmpty() as true.
// OnChange fires even if the control was empty before.
void TsoNumberControl::Clear() {
    NumberEditor()->ClearSilently();
    SetEditorColors(NumberEditor(), Color(), Color());
    isEmpty_ = true;
    ChangeStep();
}

void TsoNumberControl::SelectAll() { NumberEditor()->selectAll(); }

void TsoNumberControl::SetIntegerDigits(int digits) {
    // A negative count becomes 0, which means no limit. The field is kept because
    // CreateNumberEditor applies it to the next editor.
    integerDigits_ = qMax(0, digits);
    NumberEditor()->SetIntegerDigits(integerDigits_);
}

bool TsoNumberControl::HoldsNoValue() const { return isEmpty_ || NumberEditor()->HoldsNoNumber(); }

// An empty string means that there is nothing to report.
QString TsoNumberControl::InputError() const {
    return NumberEditor()->Unreadable() ? QStringLiteral("El número ingresado no es válido.") : QString();
}

// Every change of value or empty state ends here. Painting comes after the handler, so the colours
// match whatever state the handler leaves behind.
void TsoNumberControl::ChangeStep() {
    if (OnChange) OnChange(this);
    PaintText();
}

// Runs when the editor reports a change. The flag is dropped first, so that handlers see a control
// with a value and PaintText brings the text colour back.
void TsoNumberControl::EditorChanged() {
    isEmpty_ = false;
    ChangeStep();
}

void TsoNumberControl::PaintText() {
    if (!Editor()) return;
    // While empty, text and background get the same colour: on white the text is white too, and
    // remembered_ still holds the black to return to.
    SetEditorColors(Editor(), Color(), isEmpty_ ? Color() : remembered_);
}

QColor TsoNumberControl::ShownTextColor() const { return EditorTextColor(Editor()); }

QColor TsoNumberControl::Color() const { return EditorBackground(Editor()); }

void TsoNumberControl::SetColor(const QColor& color) {
    // The text colour to keep is the remembered one: while empty the editor's text
    // carries the old background colour, which must not be taken for a text colour.
    SetEditorColors(Editor(), color, isEmpty_ ? color : remembered_);
}

// A colour equal to the background is painted but not remembered. With black text on white,
// SetFontColor(white) hides the text, FontColor() still answers black, and the next PaintText of a
// control that is not empty shows black again.
void TsoNumberControl::SetFontColor(const QColor& color) {
    if (color != Color()) {
        remembered_ = color;
        PaintText();
    } else {
        SetEditorColors(Editor(), Color(), color);
    }
}

void TsoNumberControl::SetReadOnly(bool readOnly) {
    // The field is needed as well as the widget's own flag: KeyHook tests it, and
    // CreateNumberEditor copies it to a new editor.
    readOnly_ = readOnly;
    NumberEditor()->setReadOnly(readOnly);
}

bool TsoNumberControl::GetTabStop() const { return tabStop_; }

void TsoNumberControl::SetTabStop(bool tabStop) {
    tabStop_ = tabStop;
    NumberEditor()->setFocusPolicy(TabFocusPolicy(tabStop));
}

bool TsoNumberControl::KeyHook(QKeyEvent* e, QString& text) {
    auto* edit = NumberEditor();
    TEditorKeyRules rules;
    // a read-only number is not emptied by the keyboard either
    rules.erase = [this, edit](bool) {
        // Emptying needs the whole text selected. With part of it selected this returns false and
        // the control is left as it is.
        if (readOnly_ || !WholeTextSelected(edit)) return false;
        Clear();
        return true;
    };
    rules.typed = [this, edit](QChar ch) {
        // Ends the empty state on a character that can start a number: a minus sign, a digit, or
        // the decimal separator where the control accepts one. A letter leaves the control empty,
        // and so does the separator in a TsoInteger. The Calculator mode is left out of this rule.
        if (!readOnly_ && edit->EditMode() == TNumberEdit::Spin && isEmpty_ &&
            (ch == QChar('-') || ch.isDigit() ||
             (AcceptsDecimalSeparator() && ch == TFormatSettings::Current().decimalSeparator))) {
            // The text shows as soon as the operator types.
            isEmpty_ = false;
            ChangeStep();
        }
    };
    return HandleEditorKey(e, text, OnKeyDown, OnKeyPress, rules);
}

// ---------------------------------------------------------------- TsoDouble

TsoDouble::TsoDouble(QWidget* parent) : TsoNumberControl(parent) {
    // The editor is made here and not in the base constructor, because the choice depends on
    // mode_, which is initialised only once the base part is built.
    CreateEditor();
    ArrangeControls();
}

void TsoDouble::CreateEditor() {
    if (mode_ == demCalcEdit) {
        CreateNumberEditor(TNumberEdit::Calculator, false, true);
        NumberEditor()->RoundValue = true;
    } else {
        CreateNumberEditor(TNumberEdit::Spin, false, false);
    }
    // Both modes start with two decimals, so a caller that replaces the editor has to put its own
    // decimals and format back afterwards.
    NumberEditor()->SetDecimalPlaces(2);
    NumberEditor()->SetDisplayFormat(DecimalDisplayFormat(2));
}

void TsoDouble::SetEditMode(TsoDoubleMode mode) {
    // Setting the current mode again does nothing, which keeps the widget and its state in place.
    if (mode == mode_) return;
    const int decimals = DecimalPlaces();
    const double value = DoubleValue();
    const QString format = DisplayFormat();
    mode_ = mode;
    CreateEditor();
    ArrangeControls();
    // The order matters. The decimals come first so that the value does not meet an editor still
    // set to two places, and the format comes last because SetDecimalPlaces overwrites it with the
    // default for that count.
    SetDecimalPlaces(decimals);
    SetDoubleValue(value);
    SetDisplayFormat(format);
}

double TsoDouble::DoubleValue() const { return NumberEditor()->Value(); }

void TsoDouble::SetDoubleValue(double value) { NumberEditor()->SetValue(value); }

int TsoDouble::DecimalPlaces() const { return NumberEditor()->DecimalPlaces(); }

void TsoDouble::SetDecimalPlaces(int decimals) {
    // The count is held within 0 to 255, so -1 becomes 0 and 300 becomes 255. The display format
    // is rebuilt from it, so a custom format must be set after this call.
    decimals = qBound(0, decimals, 255);
    NumberEditor()->SetDecimalPlaces(decimals);
    NumberEditor()->SetDisplayFormat(DecimalDisplayFormat(decimals));
}

QString TsoDouble::DisplayFormat() const { return NumberEditor()->DisplayFormat(); }

void TsoDouble::SetDisplayFormat(const QString& format) { NumberEditor()->SetDisplayFormat(format); }

void TsoDouble::RefreshFromProperty() {
    TSystemProperty* p = Tag();
    if (!p) return;
    // Calculated properties are tried first, since they deliver a TValue and need their own NULL
    // test. The return keeps them out of the Basic branch. A property that fits neither branch
    // leaves the editor unchanged.
    if (auto* calc = dynamic_cast<TCalculatedProperty*>(p)) {
        const TValue v = calc->GetValue();
        if (v.IsNull())
            Clear();
        else
            SetDoubleValue(v.AsDouble());
        return;
    }
    if (auto* b = Basic(p)) {
        if (b->IsNull())
            Clear();
        else
            SetDoubleValue(b->GetAsFloat());
    }
}

// ---------------------------------------------------------------- TsoInteger

TsoInteger::TsoInteger(QWidget* parent) : TsoNumberControl(parent) {
    CreateEditor();
    ArrangeControls();
}

void TsoInteger::CreateEditor() {
    // Unlike TsoDouble, both modes select the text on a click. The first true makes the editor an
    // integer one.
    CreateNumberEditor(mode_ == iemSpinEdit ? TNumberEdit::Spin : TNumberEdit::Calculator, true, true);
}

void TsoInteger::SetEditMode(TsoIntegerMode mode) {
    if (mode == mode_) return;
    // Read before CreateEditor, because afterwards NumberEditor() is the new widget and the old
    // number can no longer be reached through it.
    const qint64 value = IntValue();
    mode_ = mode;
    CreateEditor();
    ArrangeControls();
    SetIntValue(value);
}

namespace {
// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. Infinity and NaN give 0. Converting a double
// outside the qint64 range is undefined in C++, so from 9.2e18, just under the limit of about
// 9.223e18, the result is the largest qint64, and likewise the smallest on the negative side.
qint64 Truncated(double v) {
    if (!std::isfinite(v)) return 0;
    const double t = std::trunc(v);
    if (t >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (t <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(t);
}
}  // namespace

qint64 TsoInteger::IntValue() const { return Truncated(NumberEditor()->Value()); }

void TsoInteger::SetIntValue(qint64 value) { NumberEditor()->SetValue(static_cast<double>(value)); }

qint64 TsoInteger::MinValue() const { return Truncated(NumberEditor()->MinValue()); }

void TsoInteger::SetMinValue(qint64 value) { NumberEditor()->SetMinValue(static_cast<double>(value)); }

qint64 TsoInteger::MaxValue() const { return Truncated(NumberEditor()->MaxValue()); }

void TsoInteger::SetMaxValue(qint64 value) { NumberEditor()->SetMaxValue(static_cast<double>(value)); }

void TsoInteger::RefreshFromProperty() {
    TSystemProperty* p = Tag();
    if (!p) return;
    // A calculated value arrives as a double and loses its fraction: 7.8 is shown as 7. A basic
    // property is read as an integer directly.
    if (auto* calc = dynamic_cast<TCalculatedProperty*>(p)) {
        const TValue v = calc->GetValue();
        if (v.IsNull())
            Clear();
        else
            SetIntValue(Truncated(v.AsDouble()));
        return;
    }
    if (auto* b = Basic(p)) {
        if (b->IsNull())
            Clear();
        else
            SetIntValue(b->GetAsInteger());
    }
}

// ---------------------------------------------------------------- TsoString

TsoString::TsoString(QWidget* parent) : TsoProperty(parent) {
    CreateEditor(150);
    ArrangeControls();
}

// These casts give null when the editor is of another class, and the methods below use that as
// their test of the mode. A TSuggestEdit is a line edit too, so LineEdit() also answers in
// semComboEdit.
QLineEdit* TsoString::LineEdit() const { return qobject_cast<QLineEdit*>(Editor()); }
TDropDownList* TsoString::List() const { return qobject_cast<TDropDownList*>(Editor()); }
TSuggestEdit* TsoString::SuggestEdit() const { return qobject_cast<TSuggestEdit*>(Editor()); }

void TsoString::CreateEditor(int width) {
    auto hook = [this](QKeyEvent* e, QString& t) { return KeyHook(e, t); };
    QWidget* editor = nullptr;
    if (mode_ == semComboList) {
        auto* list = new TDropDownList();
        list->addItems(ownItems_);
        list->setPlaceholderText(kNoneSelected);
        // Adding items to an empty combo box can select the first of them. Going back to -1 leaves
        // nothing chosen, so the placeholder shows.
        list->setCurrentIndex(-1);
        list->SetReadOnly(readOnly_);
        Hook(list, hook);
        // Qt emits activated when the user picks an item, not when code calls setCurrentIndex, so
        // SetText and SetItemIndex do not fire OnChange in this mode.
        connect(list, &QComboBox::activated, this, [this] {
            if (OnChange) OnChange(this);
        });
        editor = list;
    } else {
        THookLineEdit* edit = nullptr;
        if (mode_ == semComboEdit) {
            auto* suggest = new TSuggestEdit();
            suggest->SetItems(ownItems_);
            suggest->OnButtonClick = [this] {
                if (OnButtonClick) OnButtonClick(this);
            };
            edit = suggest;
        } else {
            edit = new THookLineEdit();
        }
        if (mode_ == semPasswordEdit) {
            edit->setEchoMode(QLineEdit::Password);
            edit->setStyle(PasswordStyle());
        }
        // The mask stays in editMask_ in the other modes and takes effect once this mode is
        // chosen.
        if (mode_ == semMaskEdit) edit->setInputMask(EditMaskToInputMask(editMask_));
        edit->setReadOnly(readOnly_);
        Hook(edit, hook);
        // Connected after the echo mode and mask are set, so that preparing the widget does not
        // reach OnChange. Unlike activated, textChanged is also emitted when code changes the
        // text.
        connect(edit, &QLineEdit::textChanged, this, [this] {
            if (OnChange) OnChange(this);
        });
        editor = edit;
    }
    editor->setFocusPolicy(TabFocusPolicy(tabStop_));
    editor->resize(width, 21);
    // Must come before the two calls below, which find their widget through Editor().
    SetEditor(editor);
    SetMaxLength(maxLength_);
    ApplyAlignment();
}

bool TsoString::KeyHook(QKeyEvent* e, QString& text) { return HandleEditorKey(e, text, OnKeyDown, OnKeyPress); }

void TsoString::SetEditMode(TsoStringMode mode) {
    if (mode == mode_) return;
    const int maxLength = maxLength_;
    const QString text = Text();
    const QString mask = editMask_;
    // Taken from the live editor and not from ownItems_, so that a value SetText added to a
    // drop-down list moves along with the others.
    const QString itemsText = Items().join(QChar('\n'));
    const int itemIndex = ItemIndex();
    const QFont font = Font();
    const QColor fontColor = FontColor();
    const bool readOnly = readOnly_;
    const QString hint = Hint();
    const int width = Editor()->width();

    mode_ = mode;
    CreateEditor(width);
    SetMaxLength(maxLength);
    SetEditMask(mask);
    const QString trimmed = itemsText.trimmed();
    // Trimming the joined text removes blank lines at both ends, and a text of blanks gives an
    // empty list. For example "\nA\nB\n" becomes A and B.
    SetItems(trimmed.isEmpty() ? QStringList() : trimmed.split(QChar('\n')));
    // SetItems drops the selection, so the index follows it. The text follows the index because it
    // decides: a typed value found in no item has index -1 and would otherwise be lost.
    SetItemIndex(itemIndex);
    SetText(text);
    ApplyAlignment();
    SetFont(font);
    SetFontColor(fontColor);
    SetReadOnly(readOnly);
    SetHint(hint);
    Editor()->resize(width, 21);
    ArrangeControls();
}

QString TsoString::Text() const {
    if (auto* list = List()) return list->currentIndex() < 0 ? QString() : list->currentText();
    return LineEdit()->text();
}

void TsoString::SetText(const QString& text) {
    if (auto* list = List()) {
        // An empty value selects nothing ("***Ninguno***"); no blank item is added.
        if (text.isEmpty()) {
            list->setCurrentIndex(-1);
            return;
        }
        // The match respects case. With "Norte" in the list, "norte" is not found and is appended
        // as a new item. It goes into the widget but not into ownItems_, and Items() reports it
        // while this list is the editor.
        int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 0) {
            list->addItem(text);
            index = list->count() - 1;
        }
        list->setCurrentIndex(index);
        return;
    }
    ShowValueText(LineEdit(), text);
}

QStringList TsoString::Items() const {
    if (auto* suggest = SuggestEdit()) return suggest->Items();
    if (auto* list = List()) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
        return items;
    }
    // Modes without a list still remember their items, ready for a later change to a combo mode.
    return ownItems_;
}

void TsoString::SetItems(const QStringList& items) {
    // Stored in every mode, since CreateEditor fills the next combo editor from this field.
    ownItems_ = items;
    if (auto* suggest = SuggestEdit()) suggest->SetItems(items);
    if (auto* list = List()) {
        list->clear();
        list->addItems(items);
        list->setCurrentIndex(-1);
    }
}

int TsoString::ItemIndex() const {
    // In semComboEdit the index is worked out from the text. Free text gives -1, and for equal
    // items the first counts: with A, B, A the text A gives 0.
    if (auto* suggest = SuggestEdit()) return suggest->Items().indexOf(suggest->text());
    if (auto* list = List()) return list->currentIndex();
    return -1;
}

void TsoString::SetItemIndex(int index) {
    if (auto* suggest = SuggestEdit()) {
        const QStringList items = suggest->Items();
        // An index outside the list clears the editor: 5 with three items shows an empty text.
        ShowValueText(suggest, index >= 0 && index < items.size() ? items[index] : QString());
    } else if (auto* list = List()) {
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    }
}

void TsoString::SetEditMask(const QString& mask) {
    editMask_ = mask;
    if (mode_ == semMaskEdit) LineEdit()->setInputMask(EditMaskToInputMask(mask));
}

void TsoString::SetMaxLength(int length) {
    maxLength_ = qMax(0, length);
    // Zero stands for no limit and becomes 32767, the default of QLineEdit. A drop-down list has
    // no line edit, so there the limit is just stored for a later mode.
    if (auto* edit = LineEdit()) edit->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TsoString::SetAlignment(TsoTextAlignment alignment) {
    alignment_ = alignment;
    ApplyAlignment();
}

void TsoString::ApplyAlignment() {
    auto* edit = LineEdit();
    if (!edit) return;
    // The mask editor stays left-aligned whatever alignment_ says. The chosen value is kept and
    // applies again in the other line-edit modes.
    Qt::Alignment h = Qt::AlignLeft;
    if (mode_ == semEdit || mode_ == semPasswordEdit || mode_ == semComboEdit)
        h = alignment_ == taRightJustify ? Qt::AlignRight : alignment_ == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    edit->setAlignment(h | Qt::AlignVCenter);
}

void TsoString::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    // One of the two accessors is null in any mode, so a single widget is changed. The field
    // carries the setting to the next editor.
    if (auto* list = List()) list->SetReadOnly(readOnly);
    if (auto* edit = LineEdit()) edit->setReadOnly(readOnly);
}

void TsoString::SetTabStop(bool tabStop) {
    tabStop_ = tabStop;
    Editor()->setFocusPolicy(TabFocusPolicy(tabStop));
}

void TsoString::RefreshFromProperty() {
    TSystemProperty* p = Tag();
    if (!p) return;
    // A code property shows the caption of its value. Strings and memos show their raw text, and
    // the other kinds go through their display text.
    if (auto* code = dynamic_cast<TStringCodeProperty*>(p)) {
        SetText(code->GetValueCaption());
    } else if (p->Kind == pkString || p->Kind == pkMemo) {
        auto* b = Basic(p);
        SetText(b ? b->GetAsString() : QString());
    } else {
        SetText(p->GetDisplayText());
    }
}

// ---------------------------------------------------------------- TsoStringCode

TsoStringCode::TsoStringCode(QWidget* parent) : TsoProperty(parent) {
    CreateEditor();
    ArrangeControls();
}

TDropDownList* TsoStringCode::List() const { return qobject_cast<TDropDownList*>(Editor()); }
TSuggestEdit* TsoStringCode::SuggestEdit() const { return qobject_cast<TSuggestEdit*>(Editor()); }

void TsoStringCode::CreateEditor() {
    auto hook = [this](QKeyEvent* e, QString& t) { return KeyHook(e, t); };
    QWidget* editor = nullptr;
    if (mode_ == cemComboList) {
        auto* list = new TDropDownList();
        list->SetReadOnly(readOnly_);
        Hook(list, hook);
        connect(list, &QComboBox::activated, this, [this] {
            if (OnChange) OnChange(this);
        });
        editor = list;
    } else {
        auto* suggest = new TSuggestEdit();
        suggest->setReadOnly(readOnly_);
        Hook(suggest, hook);
        connect(suggest, &QLineEdit::textChanged, this, [this] {
            if (OnChange) OnChange(this);
        });
        editor = suggest;
    }
    editor->setFocusPolicy(TabFocusPolicy(tabStop_));
    editor->resize(150, 21);
    // FillEditor looks the widget up through Editor(), so it has to run after this.
    SetEditor(editor);
    FillEditor();
}

// Keeps the rule the class rests on: the position of an entry in the editor equals its position in
// items_. Refilling a list leaves nothing selected.
void TsoStringCode::FillEditor() {
    if (auto* list = List()) {
        list->clear();
        for (const auto& item : items_) list->addItem(item.caption, QVariant::fromValue(item.code.unicode()));
        list->setCurrentIndex(-1);
    } else if (auto* suggest = SuggestEdit()) {
        QStringList captions;
        for (const auto& item : items_) captions << item.caption;
        suggest->SetItems(captions);
    }
}

bool TsoStringCode::KeyHook(QKeyEvent* e, QString& text) { return HandleEditorKey(e, text, OnKeyDown, OnKeyPress); }

void TsoStringCode::SetEditMode(TsoStringCodeMode mode) {
    if (mode == mode_) return;
    // The codes travel with their captions.
    const QString text = Text();
    const QColor background = Color();
    const QColor fontColor = FontColor();
    mode_ = mode;
    CreateEditor();
    ArrangeControls();
    // The text is looked up among the captions. Free text typed in cemComboEdit that matches none
    // leaves the list without a selection, because this class adds no item for it.
    SetText(text);
    SetColor(background);
    SetFontColor(fontColor);
}

QString TsoStringCode::Text() const {
    if (auto* list = List()) return list->currentIndex() < 0 ? QString() : list->currentText();
    return SuggestEdit()->text();
}

void TsoStringCode::SetText(const QString& text) {
    if (auto* list = List())
        list->setCurrentIndex(text.isEmpty() ? -1 : list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    else
        ShowValueText(SuggestEdit(), text);
}

// Goes from the selected position to the code in items_. Text that matches no caption has index -1
// and gives the null character.
QChar TsoStringCode::Code() const {
    const int index = ItemIndex();
    if (index < 0 || index >= static_cast<int>(items_.size())) return QChar();
    return items_[index].code;
}

// The first item with the code is selected. With codes S and N, SetCode('N') picks index 1, while
// an unknown or null code clears the selection.
void TsoStringCode::SetCode(QChar code) {
    int index = -1;
    if (!code.isNull()) {
        for (int i = 0; i < static_cast<int>(items_.size()); ++i)
            if (items_[i].code == code) {
                index = i;
                break;
            }
    }
    SetItemIndex(index);
}

QStringList TsoStringCode::Items() const {
    QStringList captions;
    for (const auto& item : items_) captions << item.caption;
    return captions;
}

void TsoStringCode::AddItem(const QString& caption, QChar code) {
    items_.push_back({caption, code});
    if (auto* list = List()) {
        // Qt selects the first item added to an empty combo box. Restoring the earlier index, -1
        // in that case, keeps an added item from becoming the value.
        const int current = list->currentIndex();
        list->addItem(caption, QVariant::fromValue(code.unicode()));
        list->setCurrentIndex(current);
    } else {
        SuggestEdit()->AppendItem(caption);
    }
}

void TsoStringCode::SetItems(const QList<TStringCodeItem>& items) {
    items_ = items;
    FillEditor();
}

void TsoStringCode::ClearItems() {
    items_.clear();
    FillEditor();
}

int TsoStringCode::ItemIndex() const {
    if (auto* list = List()) return list->currentIndex();
    return Items().indexOf(SuggestEdit()->text());
}

void TsoStringCode::SetItemIndex(int index) {
    const bool inRange = index >= 0 && index < static_cast<int>(items_.size());
    if (auto* list = List())
        list->setCurrentIndex(inRange ? index : -1);
    else
        ShowValueText(SuggestEdit(), inRange ? items_[index].caption : QString());
}

void TsoStringCode::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (auto* list = List()) list->SetReadOnly(readOnly);
    if (auto* suggest = SuggestEdit()) suggest->setReadOnly(readOnly);
}

void TsoStringCode::SetTabStop(bool tabStop) {
    tabStop_ = tabStop;
    Editor()->setFocusPolicy(TabFocusPolicy(tabStop));
}

void TsoStringCode::RefreshFromProperty() {
    // NULL becomes the null character, which SetCode turns into no selection.
    if (auto* b = Basic(Tag())) SetCode(b->IsNull() ? QChar() : b->GetAsChar());
}

// ---------------------------------------------------------------- TsoBoolean

TsoBoolean::TsoBoolean(QWidget* parent) : TsoProperty(parent) {
    auto* box = new TCheckEditor();
    box->resize(150, 21);
    Hook(box, [this](QKeyEvent* e, QString& t) { return HandleEditorKey(e, t, OnKeyDown, OnKeyPress); });
    // Qt emits toggled when the state really changes, by user or by code, so setting the value
    // already shown does not fire OnChange.
    connect(box, &QCheckBox::toggled, this, [this] {
        if (OnChange) OnChange(this);
    });
    SetEditor(box);
    ArrangeControls();
}

bool TsoBoolean::BooleanValue() const { return CheckBox()->isChecked(); }

void TsoBoolean::SetBooleanValue(bool value) { CheckBox()->setChecked(value); }

bool TsoBoolean::GetReadOnly() const { return CheckBox()->ReadOnly(); }

void TsoBoolean::SetReadOnly(bool readOnly) { CheckBox()->SetReadOnly(readOnly); }

// The widget is the only store of this setting, which works because the check box is not replaced
// after construction.
bool TsoBoolean::GetTabStop() const { return CheckBox()->focusPolicy() == Qt::StrongFocus; }

void TsoBoolean::SetTabStop(bool tabStop) { CheckBox()->setFocusPolicy(TabFocusPolicy(tabStop)); }

void TsoBoolean::RefreshFromProperty() {
    if (auto* b = Basic(Tag())) SetBooleanValue(b->GetAsBoolean());
}

}  // namespace tarvelo
