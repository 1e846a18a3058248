/*
 * Builds the input widgets of the forms: line edits with a side button for suggestions, numbers
 * and dates, a time picker, a drop-down list and a check box. TButtonLineEdit places the side
 * widget and reports focus; its subclasses decide what the button does and take their own keys in
 * HandleOwnKey. Number editors keep a value beside the text, while date editors read their value
 * from the text itself. Pop-ups write back through the editor's setter and delete themselves on
 * closing. Owners follow changes through optional callbacks such as OnValueChanged.
 */
#include "Framework/Ui/Editors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCompleter>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStringListModel>
#include <QStyle>
#include <QVBoxLayout>
#include <cmath>

#include "Framework/Ui/ControlRules.h"
#include "Framework/Ui/Glyphs.h"
#include "Platform/Base/DateText.h"
#include "Platform/Base/NumberText.h"
#include "Platform/Base/Clock.h"
#include "Platform/Base/Rounding.h"
#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

namespace {
// A list that cannot be edited is painted like a button, so its colours sit in the button roles
// and not in Base and Text.
bool UsesButtonRole(const QWidget* w) {
    auto* combo = qobject_cast<const QComboBox*>(w);
    return combo && !combo->isEditable();
}
// A check box is coloured over its whole area, as a window is.
bool UsesWindowRole(const QWidget* w) { return qobject_cast<const QCheckBox*>(w) != nullptr; }

// A child button keeps the platform's look whatever colour its editor gets.
void KeepButtonPalette(QWidget* w) {
    // Each role is set explicitly, even to its own colour, because Qt lets a child inherit from
    // its parent every role that was not set on it.
    QPalette pal = QApplication::palette();
    for (auto role : {QPalette::Button, QPalette::ButtonText, QPalette::Window, QPalette::WindowText, QPalette::Base,
                      QPalette::Text})
        pal.setColor(role, QApplication::palette().color(role));
    w->setPalette(pal);
}
}  // namespace

void SetEditorColors(QWidget* editor, const QColor& background, const QColor& text) {
    if (!editor) return;
    QPalette pal = editor->palette();
    // The Disabled group is left alone, so a disabled editor keeps its usual greyed look.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Base, background);
        pal.setColor(group, QPalette::Text, text);
        if (UsesButtonRole(editor)) {
            pal.setColor(group, QPalette::Button, background);
            pal.setColor(group, QPalette::ButtonText, text);
        }
        if (UsesWindowRole(editor)) {
            pal.setColor(group, QPalette::Window, background);
            pal.setColor(group, QPalette::WindowText, text);
        }
    }
    // A check box does not fill its own background, so without this the new Window colour would
    // not show.
    if (UsesWindowRole(editor)) editor->setAutoFillBackground(true);
    editor->setPalette(pal);
}

// Reads back the role that SetEditorColors writes for this kind of widget; the two must choose
// roles alike. A null editor gives an invalid colour.
QColor EditorBackground(const QWidget* editor) {
    if (!editor) return QColor();
    if (UsesWindowRole(editor)) return editor->palette().color(QPalette::Active, QPalette::Window);
    return editor->palette().color(QPalette::Active, UsesButtonRole(editor) ? QPalette::Button : QPalette::Base);
}

QColor EditorTextColor(const QWidget* editor) {
    if (!editor) return QColor();
    if (UsesWindowRole(editor)) return editor->palette().color(QPalette::Active, QPalette::WindowText);
    return editor->palette().color(QPalette::Active, UsesButtonRole(editor) ? QPalette::ButtonText : QPalette::Text);
}

bool WholeTextSelected(const QLineEdit* edit) {
    const QString shown = edit->displayText();
    // An empty field counts as wholly selected, as there is nothing that typing would leave
    // behind. Below, the selection must start at the first character and cover the displayed text,
    // mask blanks included.
    if (shown.isEmpty()) return true;
    return edit->hasSelectedText() && edit->selectionStart() <= 0 && edit->selectedText().size() >= shown.size();
}

void ShowValueText(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    // Without focus the caret goes home, so a text longer than the field shows its beginning. A
    // focused field keeps the caret where the operator is working.
    if (!edit->hasFocus()) edit->setCursorPosition(0);
}

// ---------------------------------------------------------------- TButtonLineEdit

TButtonLineEdit::TButtonLineEdit(QWidget* parent) : THookLineEdit(parent) {
    button_ = new QToolButton(this);
    button_->setCursor(Qt::ArrowCursor);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setAutoRaise(false);
    KeepButtonPalette(button_);
    // side_ is the widget that PlaceSide lays out. It starts as the button, and a subclass may put
    // another one in its place.
    side_ = button_;
    resize(150, 21);
    // A hidden widget gets its resize event only when it is shown, so the first layout is done by
    // hand.
    PlaceSide();
}

void TButtonLineEdit::SetButtonWidth(int width) {
    buttonWidth_ = width;
    PlaceSide();
}

void TButtonLineEdit::SetButtonVisible(bool visible) {
    buttonVisible_ = visible;
    PlaceSide();
}

void TButtonLineEdit::resizeEvent(QResizeEvent* e) {
    THookLineEdit::resizeEvent(e);
    PlaceSide();
}

void TButtonLineEdit::PlaceSide() {
    if (!side_) return;
    side_->setVisible(buttonVisible_);
    if (!buttonVisible_) {
        // The margin has to be given back, or the text would still stop short of a button that is
        // gone.
        setTextMargins(0, 0, 0, 0);
        return;
    }
    const int frame = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) : 0;
    // The side widget sits inside the frame at the right edge. In a 150 by 21 field with a button
    // width of 16 and a frame of 2, it goes to x 132, y 2 and is 17 high. The right text margin
    // keeps typed text from running under it.
    side_->setGeometry(width() - buttonWidth_ - frame, frame, buttonWidth_, qMax(0, height() - 2 * frame));
    setTextMargins(0, 0, buttonWidth_, 0);
}

void TButtonLineEdit::focusInEvent(QFocusEvent* e) {
    THookLineEdit::focusInEvent(e);
    // Called after the base class has handled the event, so a selection made by the callback is
    // not undone by Qt's own focus handling.
    if (OnFocusIn) OnFocusIn();
}

void TButtonLineEdit::focusOutEvent(QFocusEvent* e) {
    THookLineEdit::focusOutEvent(e);
    if (OnFocusOut) OnFocusOut();
}

void TButtonLineEdit::changeEvent(QEvent* e) {
    THookLineEdit::changeEvent(e);
    // Follows side_ and not button_, so the spin arrows are switched off on a read-only field as
    // well.
    if (e->type() == QEvent::ReadOnlyChange && side_) side_->setEnabled(!isReadOnly());
}

// ---------------------------------------------------------------- TSuggestEdit

TSuggestEdit::TSuggestEdit(QWidget* parent) : TButtonLineEdit(parent) {
    model_ = new QStringListModel(this);
    completer_ = new QCompleter(model_, this);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(completer_);
    button_->setText(QStringLiteral("..."));
    SetButtonWidth(16);
    // The button does not open the list on its own; what a click does is left to the owner's
    // callback.
    connect(button_, &QToolButton::clicked, this, [this] {
        if (OnButtonClick && !isReadOnly()) OnButtonClick();
    });
}

QStringList TSuggestEdit::Items() const { return model_->stringList(); }

void TSuggestEdit::SetItems(const QStringList& items) { model_->setStringList(items); }

void TSuggestEdit::AppendItem(const QString& item) {
    const int row = model_->rowCount();
    // Adds one row to the live model, where SetItems would reset the whole list.
    model_->insertRows(row, 1);
    model_->setData(model_->index(row), item);
}

void TSuggestEdit::ClearItems() { model_->setStringList({}); }

void TSuggestEdit::DropDown() {
    // a suggestion picked from the list would be written past the read-only state
    if (isReadOnly()) return;
    completer_->setCompletionPrefix(text());
    // When no item matches the typed text, the empty prefix offers the complete list, so asking
    // for suggestions does not end with nothing to show.
    if (completer_->completionCount() == 0) completer_->setCompletionPrefix(QString());
    completer_->complete();
}

bool TSuggestEdit::HandleOwnKey(QKeyEvent* e, const QString& text) {
    (void)text;
    const bool upDown = e->key() == Qt::Key_Up || e->key() == Qt::Key_Down;
    // While the list is open the arrows must reach it to move the selection, so they are not taken
    // here. The keypad flag is masked out because it does not count as a modifier.
    if (!upDown || (e->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || SuggestionsVisible()) return false;
    if (UpDownDropsList) DropDown();
    // The key is taken even when UpDownDropsList is off and nothing opens.
    return true;
}

bool TSuggestEdit::SuggestionsVisible() const { return completer_->popup() && completer_->popup()->isVisible(); }

// ---------------------------------------------------------------- TNumberEdit

namespace {
// The typing pattern, and no more integer digits than the editor allows.
class TNumberValidator : public QRegularExpressionValidator {
public:
    // The pattern is fixed at construction with the separators of that moment, so the regional
    // settings have to be in place before a number editor is built.
    TNumberValidator(TNumberEdit* edit, bool integer)
        : QRegularExpressionValidator(QRegularExpression(NumberInputPattern(integer, TFormatSettings::Current())),
                                      edit) {}
    // Digits past the integer places are not dropped as typed: the whole text stays and
    // reads as no value, so the field refuses it rather than keep a cut number.
    State validate(QString& input, int& pos) const override {
        return QRegularExpressionValidator::validate(input, pos);
    }
};

// Two stacked arrow buttons standing in for the single side button. They take no focus, so a click
// leaves the caret in the number field, and they repeat while held down.
class TSpinArrows : public QWidget {
public:
    explicit TSpinArrows(QWidget* parent) : QWidget(parent) {
        up_ = new QToolButton(this);
        down_ = new QToolButton(this);
        for (auto* b : {up_, down_}) {
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoRepeat(true);
            b->setCursor(Qt::ArrowCursor);
            KeepButtonPalette(b);
        }
        up_->setArrowType(Qt::UpArrow);
        down_->setArrowType(Qt::DownArrow);
    }
    QToolButton* up_;
    QToolButton* down_;

protected:
    void resizeEvent(QResizeEvent*) override {
        const int h = height() / 2;
        up_->setGeometry(0, 0, width(), h);
        // The lower button takes the odd pixel: a height of 17 is split into 8 and 9.
        down_->setGeometry(0, h, width(), height() - h);
    }
};
}  // namespace

TNumberEdit::TNumberEdit(Mode mode, bool integer, QWidget* parent)
    : TButtonLineEdit(parent), mode_(mode), integer_(integer) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (integer_) {
        decimals_ = 0;
        // whole numbers show a thousands mark only in the calculator mode
        displayFormat_ = mode_ == Calculator ? QStringLiteral(",0") : QStringLiteral("0");
    }
    setValidator(new TNumberValidator(this, integer_));
    if (mode_ == Calculator) {
        button_->setIcon(Glyph(QStringLiteral("CALCULATOR")));
        button_->setToolTip(QStringLiteral("Calculadora (F4)"));
        connect(button_, &QToolButton::clicked, this, [this] { ShowPopup(); });
    } else {
        // The inherited button stays hidden, since PlaceSide shows only side_.
        button_->hide();
        auto* arrows = new TSpinArrows(this);
        connect(arrows->up_, &QToolButton::clicked, this, [this] { Step(1); });
        connect(arrows->down_, &QToolButton::clicked, this, [this] { Step(-1); });
        // Must be set before SetButtonWidth, which lays out whatever side_ points to.
        side_ = arrows;
        SetButtonWidth(14);
    }
    // textEdited fires for the operator's changes only. With textChanged, the setText in ShowText
    // would be read back as typing and replace the value with its displayed, possibly shortened
    // form.
    connect(this, &QLineEdit::textEdited, this, [this] { TextEdited(); });
    ShowText();
}

double TNumberEdit::Limited(double v) const {
    // Equal limits mean no limit at all, so a range holding one single value cannot be expressed.
    if (max_ != min_) v = qBound(min_, v, max_);
    return v;
}

bool TNumberEdit::Fits(double value) const {
    if (integerDigits_ == 0) return true;
    // Only the integer part counts: with three places 999.99 fits and 1000 does not. Zero places
    // means no check.
    return std::fabs(std::trunc(value)) < std::pow(10.0, integerDigits_);
}

double TNumberEdit::Value() const {
    // When RoundValue is off, the decimals beyond decimals_ are kept and handed to the caller,
    // although the formatted text may not show them.
    if (RoundValue) return RoundToDecimalsHalfAway(value_, decimals_);
    return value_;
}

QString TNumberEdit::FormattedText() const {
    return FormatFloat(displayFormat_.isEmpty() ? DecimalDisplayFormat(decimals_) : displayFormat_, Value());
}

void TNumberEdit::ShowText() {
    // a text that cannot be read stays as typed, for the operator to correct
    if (unreadable_) return;
    QString t;
    // A blank editor shows nothing, which keeps "no value" apart from 0. With focus the text is
    // plain for typing, such as "1234,5"; without it the display format applies. An unrounded
    // value shows its extra decimals while focused, so that the operator sees what is really held.
    if (!blank_)
        t = hasFocus() ? (integer_ || RoundValue ? NumberEditingText(Value(), decimals_, TFormatSettings::Current())
                                                 : TCalculatorPopup::ResultText(Value(), decimals_))
                       : FormattedText();
    // Setting an equal text would still move the caret and clear the undo history.
    if (t != text()) setText(t);
}

void TNumberEdit::SetValue(double value) {
    if (!std::isfinite(value)) value = 0;
    // A change is judged by the shown text and not by the number, so setting a value that looks
    // the same does not call OnValueChanged. The digit limit is not tested here; a caller that
    // needs it asks Fits first.
    const QString before = text();
    value_ = Limited(value);
    if (RoundValue) value_ = RoundToDecimalsHalfAway(value_, decimals_);
    blank_ = false;
    unreadable_ = false;
    ShowText();
    if (text() != before && OnValueChanged) OnValueChanged();
}

void TNumberEdit::SetDecimalPlaces(int decimals) {
    // Changes how the value is shown; the stored value is not rounded by it.
    decimals_ = qMax(0, decimals);
    if (!blank_) ShowText();
}

void TNumberEdit::SetDisplayFormat(const QString& format) {
    displayFormat_ = format;
    if (!blank_) ShowText();
}

void TNumberEdit::ClearSilently() {
    value_ = 0;
    blank_ = true;
    unreadable_ = false;
    // Qt does not emit textEdited for setText, so neither TextEdited nor OnValueChanged runs and
    // the owner hears nothing.
    setText(QString());
}

void TNumberEdit::TextEdited() {
    // Limits are not applied during typing: with a minimum of 10, the "1" on the way to "15" would
    // already be replaced. They wait for focusOutEvent.
    const TTypedNumber typed = ReadTypedNumber(text());
    blank_ = text().trimmed().isEmpty();
    // what cannot be read whole is no value: a lone sign, more integer digits than the
    // field holds; it is refused, never stored as 0 or cut
    unreadable_ = typed.kind == TTypedNumberKind::Invalid || (typed.IsEmpty() && !blank_) ||
                  (typed.IsNumber() && !Fits(typed.value));
    // With three integer places, a typed "1234" stays in the field while unreadable_ is set and
    // the value reads 0. Owners must therefore look at the unreadable state before trusting a 0.
    value_ = typed.IsNumber() && !unreadable_ ? typed.value : 0;
    if (OnValueChanged) OnValueChanged();
}

void TNumberEdit::Step(int steps) {
    if (isReadOnly()) return;
    // A blank field holds 0, so its first step up starts from there. The result is held at the
    // limits: 9.5 plus 1 with a maximum of 10 gives 10. A step that needs too many integer digits
    // is dropped and changes nothing.
    const double stepped = Limited(Value() + steps * Increment);
    if (!Fits(stepped)) return;
    value_ = stepped;
    blank_ = false;
    unreadable_ = false;
    ShowText();
    if (OnValueChanged) OnValueChanged();
}

void TNumberEdit::TranslateKey(const QKeyEvent* e, QString& text) {
    // The keypad's decimal key types the regional decimal separator.
    if (!integer_ && (e->modifiers() & Qt::KeypadModifier) &&
        (text == QLatin1String(".") || text == QLatin1String(",")))
        text = QString(TFormatSettings::Current().decimalSeparator);
}

bool TNumberEdit::HandleOwnKey(QKeyEvent* e, const QString& text) {
    (void)text;
    const auto mods = e->modifiers() & ~Qt::KeypadModifier;
    if (mode_ == Calculator && e->key() == Qt::Key_F4 && mods == Qt::NoModifier) {
        if (!isReadOnly()) ShowPopup();
        // F4 is taken on a read-only field too, though nothing opens. The arrows in spin mode
        // behave the same way, because Step itself refuses.
        return true;
    }
    if (mode_ == Spin && mods == Qt::NoModifier && (e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)) {
        Step(e->key() == Qt::Key_Up ? 1 : -1);
        return true;
    }
    return false;
}

void TNumberEdit::focusInEvent(QFocusEvent* e) {
    // hasFocus() is already true here, so this swaps "1.234,50" for "1234,5". It comes before the
    // base handler so that OnFocusIn finds the text the operator will edit.
    ShowText();
    TButtonLineEdit::focusInEvent(e);
}

void TNumberEdit::focusOutEvent(QFocusEvent* e) {
    // The base call comes first, so OnFocusOut runs before the limits are applied; a correction
    // made below reaches the owner through OnValueChanged. With limits of 10 and 99, a typed 5
    // becomes 10.
    TButtonLineEdit::focusOutEvent(e);
    const double limited = Limited(value_);
    if (!blank_ && limited != value_) {
        value_ = limited;
        ShowText();
        if (OnValueChanged) OnValueChanged();
        return;
    }
    ShowText();
}

void TNumberEdit::ShowPopup() {
    // a read-only value is not offered to a pop-up that writes it back
    if (isReadOnly()) return;
    // Not leaked: the pop-up deletes itself when it closes, and the editor is its parent until
    // then.
    auto* popup = new TCalculatorPopup(Value(), decimals_, this);
    popup->OnAccept = [this](double v) {
        // A result with too many integer digits is dropped and the editor keeps its former value.
        if (Fits(v)) SetValue(v);
    };
    popup->OnClosed = [this] {
        if (OnPopupClosed) OnPopupClosed();
    };
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

// ---------------------------------------------------------------- TCalculatorPopup

TCalculatorPopup::TCalculatorPopup(double value, int decimals, QWidget* parent)
    : QFrame(parent, Qt::Popup), decimals_(qMax(0, decimals)) {
    // The calculator works on four pieces of state: entry_ is the text being typed, accumulator_
    // the running result, pending_ the operator waiting for its second operand, and fresh_ tells
    // that the next digit starts a new entry. Buttons and keyboard both end in Press.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* layout = new QGridLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(4, 4, 4, 4);
    display_ = new QLabel(this);
    display_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    display_->setMinimumHeight(22);
    layout->addWidget(display_, 0, 0, 1, 4);
    const QString dec(TFormatSettings::Current().decimalSeparator);
    const QStringList keys = {QStringLiteral("7"), QStringLiteral("8"),
                              QStringLiteral("9"), QStringLiteral("/"),
                              QStringLiteral("4"), QStringLiteral("5"),
                              QStringLiteral("6"), QStringLiteral("*"),
                              QStringLiteral("1"), QStringLiteral("2"),
                              QStringLiteral("3"), QStringLiteral("-"),
                              QStringLiteral("0"), dec,
                              QStringLiteral("="), QStringLiteral("+"),
                              QStringLiteral("C"), QStringLiteral("Aceptar")};
    for (int i = 0; i < keys.size(); ++i) {
        auto* b = new QPushButton(keys[i], this);
        // Without focus on the buttons, keystrokes keep going to keyPressEvent of the pop-up.
        b->setFocusPolicy(Qt::NoFocus);
        // 94 is three key widths of 30 plus the two gaps of 2 between them, matching the three
        // columns this button spans.
        b->setFixedSize(keys[i] == QLatin1String("Aceptar") ? 94 : 30, 24);
        // The decimal key shows the regional mark but is sent as ",", the one form Press knows for
        // it.
        const QString key = keys[i] == dec ? QStringLiteral(",") : keys[i];
        connect(b, &QPushButton::clicked, this, [this, key] { Press(key); });
        if (i < 16)
            layout->addWidget(b, 1 + i / 4, i % 4);
        else if (i == 16)
            layout->addWidget(b, 5, 0);
        else
            layout->addWidget(b, 5, 1, 1, 3);
    }
    accumulator_ = value;
    entry_ = NumberEditingText(value, decimals_, TFormatSettings::Current());
    display_->setText(entry_);
}

QString TCalculatorPopup::DisplayText() const { return display_->text(); }

QString TCalculatorPopup::ResultText(double value, int decimals) {
    // 15 significant digits are exact in a double; the rest is noise ("1234567,8899999999")
    const double magnitude = std::fabs(value);
    // Counts the digits before the decimal mark; values below 1 are handled apart because log10 of
    // 0 has no finite result. 1234567.89 has 7, which leaves 8 of the 15 for decimals, and '#' in
    // the format hides the unused ones, giving "1234567,89". The decimals asked for are shown at
    // least, and otherwise no more than 10.
    const int integerDigits = magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
    const int shown = qMax(qMax(0, decimals), qMin(10, 15 - integerDigits));
    return NumberEditingText(value, shown, TFormatSettings::Current());
}

void TCalculatorPopup::Apply() {
    // the entry is the pop-up's own text: no grouping, the regional decimal separator
    double v = 0;
    ReadWrittenNumber(entry_, TFormatSettings::Current().decimalSeparator, v);
    // Joins the entry to the running result. Without a waiting operator the entry simply becomes
    // the result, and a division by zero leaves the result as it was.
    switch (pending_.unicode()) {
        case '+': accumulator_ += v; break;
        case '-': accumulator_ -= v; break;
        case '*': accumulator_ *= v; break;
        case '/':
            if (v != 0) accumulator_ /= v;
            break;
        default: accumulator_ = v;
    }
    // Cleared so that the same operator is not applied twice.
    pending_ = QChar();
}

void TCalculatorPopup::Press(const QString& key) {
    const QString dec(TFormatSettings::Current().decimalSeparator);
    if (key.size() == 1 && (key[0].isDigit() || key == QLatin1String(","))) {
        if (fresh_) entry_.clear();
        fresh_ = false;
        if (key == QLatin1String(",")) {
            // A second decimal mark is ignored.
            if (entry_.contains(dec)) return;
            if (entry_.isEmpty()) entry_ = QStringLiteral("0");
            entry_ += dec;
        } else {
            entry_ += key;
        }
        display_->setText(entry_);
    } else if (key == QLatin1String("+") || key == QLatin1String("-") || key == QLatin1String("*") ||
               key == QLatin1String("/")) {
        // Operations run left to right without precedence: 2 + 3 * 4 = gives 20, since "*" first
        // completes 2 + 3. When an operator directly follows another, nothing has been typed to
        // apply, so only the waiting operator is replaced: 5 + * 2 = gives 10.
        if (!fresh_ || pending_.isNull()) Apply();
        pending_ = key[0];
        fresh_ = true;
        entry_ = ResultText(accumulator_, decimals_);
        display_->setText(entry_);
    } else if (key == QLatin1String("=")) {
        // The result becomes the entry and no operator waits any more, so a following "+" carries
        // on from it and a digit starts afresh.
        Apply();
        entry_ = ResultText(accumulator_, decimals_);
        fresh_ = true;
        display_->setText(entry_);
    } else if (key == QLatin1String("C")) {
        accumulator_ = 0;
        pending_ = QChar();
        entry_ = QStringLiteral("0");
        fresh_ = true;
        display_->setText(entry_);
    } else if (key == QLatin1String("Aceptar")) {
        // Completes a waiting operation first, so 2 + 3 followed by this key hands over 5 without
        // "=" having been pressed.
        Apply();
        accepted_ = true;
        // Called before close(), so the editor already has its new value when OnClosed runs.
        if (OnAccept) OnAccept(accumulator_);
        close();
    }
}

void TCalculatorPopup::keyPressEvent(QKeyEvent* e) {
    const QString t = e->text();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Press(QStringLiteral("Aceptar"));
    } else if (e->key() == Qt::Key_Escape) {
        close();
    } else if (e->key() == Qt::Key_Backspace) {
        // Only an entry being typed can be shortened; a shown result stays whole.
        if (!fresh_ && !entry_.isEmpty()) entry_.chop(1);
        display_->setText(entry_);
    } else if (!t.isEmpty() && (t[0].isDigit() || QStringLiteral("+-*/=").contains(t[0]))) {
        Press(t.left(1));
    } else if (t == QLatin1String(",") || t == QLatin1String(".")) {
        Press(QStringLiteral(","));
    } else {
        QFrame::keyPressEvent(e);
    }
}

void TCalculatorPopup::hideEvent(QHideEvent* e) {
    QFrame::hideEvent(e);
    // Hiding covers acceptance, Escape and a click outside alike. The callback is moved out before
    // it is called, so it runs once even if the pop-up is hidden again, and the member is reset
    // because a moved-from function has no defined content.
    auto closed = std::move(OnClosed);
    OnClosed = nullptr;
    if (closed) closed();
}

// ---------------------------------------------------------------- TDateEdit

namespace {
// A title and a month calendar in a pop-up that deletes itself on closing. It only offers the
// days; ShowCalendar connects the signals that write the choice back.
class TCalendarPopup : public QFrame {
public:
    TCalendarPopup(const QString& title, QDate date, QWidget* parent) : QFrame(parent, Qt::Popup) {
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setWindowTitle(title);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(3, 3, 3, 3);
        auto* caption = new QLabel(title, this);
        layout->addWidget(caption);
        calendar_ = new QCalendarWidget(this);
        calendar_->setFirstDayOfWeek(Qt::Sunday);
        calendar_->setGridVisible(true);
        calendar_->setLocale(ArgentineLocale());
        // An invalid date leaves the calendar on its own default, the current day.
        if (date.isValid()) calendar_->setSelectedDate(date);
        layout->addWidget(calendar_);
    }
    QCalendarWidget* calendar_;
};
}  // namespace

TDateEdit::TDateEdit(QWidget* parent) : TButtonLineEdit(parent) {
    // Each digit is required and a space marks an unfilled place, which is why BlankText has
    // spaces around the slashes.
    setInputMask(QStringLiteral("99/99/9999; "));
    button_->setIcon(Glyph(QStringLiteral("CALENDAR")));
    button_->setToolTip(CalendarTitle + QStringLiteral(" (F4)"));
    connect(button_, &QToolButton::clicked, this, [this] { ShowCalendar(); });
    // textChanged also fires for setText, so OnDateChanged runs for dates set by the program or
    // the calendar, not just for typed ones.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnDateChanged) OnDateChanged();
    });
    resize(100, 21);
}

QString TDateEdit::BlankText() const { return QStringLiteral("  /  /    "); }

TDateTime TDateEdit::Date() const {
    TDateTime result = 0;
    // displayText() keeps the unfilled places, while text() would drop them and shift the digits.
    // An incomplete or impossible date reads as 0, the same as a blank field.
    return TryMaskTextToDate(displayText(), result) ? result : 0;
}

void TDateEdit::SetDate(TDateTime date) {
    // The time of day is cut off first; day 0 stands for no date and empties the field.
    const TDateTime day = DateOf(date);
    if (day == 0) {
        SetBlank();
        return;
    }
    setText(FormatDateTime(QStringLiteral("dd/mm/yyyy"), day));
}

void TDateEdit::SetBlank() {
    setText(QString());
    // the caret at the end of a blank mask would drop every digit typed next
    setCursorPosition(0);
}

void TDateEdit::focusInEvent(QFocusEvent* e) {
    TButtonLineEdit::focusInEvent(e);
    if (IsBlankText()) setCursorPosition(0);
}

void TDateEdit::mousePressEvent(QMouseEvent* e) {
    TButtonLineEdit::mousePressEvent(e);
    if (IsBlankText()) setCursorPosition(0);
}

void TDateEdit::mouseReleaseEvent(QMouseEvent* e) {
    TButtonLineEdit::mouseReleaseEvent(e);
    // A selection dragged with the mouse is kept; moving the caret would clear it.
    if (IsBlankText() && !hasSelectedText()) setCursorPosition(0);
}

bool TDateEdit::HandleOwnKey(QKeyEvent* e, const QString& text) {
    (void)text;
    if (e->key() == Qt::Key_F4 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!isReadOnly()) ShowCalendar();
        return true;
    }
    return false;
}

void TDateEdit::ShowCalendar() {
    // a read-only date is not offered to a calendar that writes it back
    if (isReadOnly()) return;
    TDateTime current = Date();
    // Without a date in the field the calendar opens on today's.
    if (current < 1) current = DateOf(TClock::Now());
    auto* popup = new TCalendarPopup(CalendarTitle, ToQDate(current), this);
    popup_ = popup;
    // Both signals are needed: clicked reports the mouse, while activated also covers the Enter
    // key. SetDate comes before close(), as closing leads to the pop-up's deletion.
    connect(popup->calendar_, &QCalendarWidget::activated, this, [this, popup](QDate d) {
        SetDate(FromQDate(d));
        popup->close();
    });
    connect(popup->calendar_, &QCalendarWidget::clicked, this, [this, popup](QDate d) {
        SetDate(FromQDate(d));
        popup->close();
    });
    // Keeps popup_ from pointing at a deleted calendar, however it was closed.
    connect(popup, &QObject::destroyed, this, [this] { popup_ = nullptr; });
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    popup->calendar_->setFocus();
}

// ---------------------------------------------------------------- TTimePicker

TTimePicker::TTimePicker(QWidget* parent) : THooked<QTimeEdit>(parent) {
    setDisplayFormat(QStringLiteral("HH:mm"));
    // Qt shows the special value text only while the time equals the minimum, so the blank display
    // in SetFormat depends on the minimum being midnight.
    setMinimumTime(QTime(0, 0));
    setTime(QTime(0, 0));
    resize(73, 21);
    // The inner line edit receives the mouse events, so they can only be caught through a filter
    // on it.
    lineEdit()->installEventFilter(this);
}

void TTimePicker::SetFormat(const QString& format) {
    // the format written again on every change would put the caret back at the hours
    const bool blank = format == QLatin1String("''");
    // Comparing with format_ alone is not enough: the control's real state must agree too, or a
    // format changed directly on the widget would not be restored.
    if (format == format_ &&
        (blank ? !specialValueText().isEmpty() : specialValueText().isEmpty() && displayFormat() == format))
        return;
    format_ = format;
    if (format == QLatin1String("''")) {
        // A format with no field: nothing is shown (the control holds midnight then).
        setSpecialValueText(QStringLiteral(" "));
    } else {
        setSpecialValueText(QString());
        setDisplayFormat(format);
        // shown on entering: the typed digits start at the hours
        if (StartAtHours && hasFocus()) setSelectedSection(QDateTimeEdit::HourSection);
    }
    update();
}

QString TTimePicker::ShownText() const { return lineEdit()->text().trimmed(); }

TDateTime TTimePicker::Time() const { return FromQTime(time()); }

// Only the time of day is taken; the date part of the value is dropped.
void TTimePicker::SetTimeValue(TDateTime value) { setTime(ToQTime(TimeOf(value))); }

void TTimePicker::focusInEvent(QFocusEvent* e) {
    // The callback goes first, so a handler may still call SetFormat. The hours are selected last,
    // since the base handler makes a selection of its own.
    if (OnFocus) OnFocus(true);
    THooked<QTimeEdit>::focusInEvent(e);
    if (StartAtHours) setSelectedSection(QDateTimeEdit::HourSection);
}

bool TTimePicker::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lineEdit() && StartAtHours && isEnabled() &&
        (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
         e->type() == QEvent::MouseButtonDblClick)) {
        if (e->type() == QEvent::MouseButtonPress) {
            setFocus(Qt::MouseFocusReason);
            setSelectedSection(QDateTimeEdit::HourSection);
        }
        // Release and double click are swallowed as well as the press; otherwise the line edit
        // would move the caret to the place clicked and undo the jump to the hours.
        return true;
    }
    return THooked<QTimeEdit>::eventFilter(watched, e);
}

void TTimePicker::focusOutEvent(QFocusEvent* e) {
    THooked<QTimeEdit>::focusOutEvent(e);
    if (OnFocus) OnFocus(false);
}

// ---------------------------------------------------------------- TDropDownList

TDropDownList::TDropDownList(QWidget* parent) : THooked<QComboBox>(parent) {
    setEditable(false);
    resize(150, 21);
}

bool TDropDownList::HandleOwnKey(QKeyEvent* e, const QString& text) {
    (void)text;
    if (!readOnly_) return false;
    // A read-only list keeps its selection: only focus keys go through.
    return e->key() != Qt::Key_Tab && e->key() != Qt::Key_Backtab;
}

void TDropDownList::mousePressEvent(QMouseEvent* e) {
    if (readOnly_) {
        // A click still gives focus, so a read-only list can be entered and left like the other
        // fields.
        setFocus(Qt::MouseFocusReason);
        return;
    }
    THooked<QComboBox>::mousePressEvent(e);
}

void TDropDownList::wheelEvent(QWheelEvent* e) {
    // The wheel would change the selection without opening the list, so it needs its own guard.
    if (readOnly_) return;
    THooked<QComboBox>::wheelEvent(e);
}

void TDropDownList::showPopup() {
    // Covers openings that do not come from the mouse, such as a call from the program.
    if (readOnly_) return;
    THooked<QComboBox>::showPopup();
}

// ---------------------------------------------------------------- TCheckEditor

TCheckEditor::TCheckEditor(QWidget* parent) : THooked<QCheckBox>(parent) { resize(150, 21); }

void TCheckEditor::nextCheckState() {
    // Qt calls this for a click by mouse or keyboard, so a read-only box ignores the operator
    // while setChecked still works for the program.
    if (readOnly_) return;
    THooked<QCheckBox>::nextCheckState();
}

}  // namespace tarvelo
