#pragma once
// Editors the bound controls are made of, built on Qt widgets: line edits with a
// button (ellipsis, calculator, calendar, spin arrows), a suggestion edit, number,
// date and time editors, a drop-down list, a check box and two memos. Each one lets
// its control see every key first (KeyHook), so the control can raise its own key
// events and swallow or change keys before the editor acts on them.
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <functional>

#include "Platform/Base/DateTime.h"

class QCompleter;
class QStringListModel;
class QCalendarWidget;
class QLabel;

namespace tarvelo {

// Sees a key before the editor. Returns true to swallow it; may change `text`, the
// character the editor then receives.
using TEditorKeyHook = std::function<bool(QKeyEvent* event, QString& text)>;

// Background and text colour of an editor (line edits, lists, memos, check boxes).
void SetEditorColors(QWidget* editor, const QColor& background, const QColor& text);
QColor EditorBackground(const QWidget* editor);
QColor EditorTextColor(const QWidget* editor);

// The whole shown text of a line edit is selected (an empty text counts as selected).
bool WholeTextSelected(const QLineEdit* edit);

// A value written into a line edit: a field not being typed into shows the start of a
// text longer than itself, as one reads it, not its end.
void ShowValueText(QLineEdit* edit, const QString& text);

template <class Base>
class THooked : public Base {
public:
    using Base::Base;
    TEditorKeyHook KeyHook;
    std::function<void()> OnClicked;
    std::function<void()> OnDoubleClicked;

protected:
    // The editor's own reading of a key's character, before the control sees it.
    virtual void TranslateKey(const QKeyEvent* e, QString& text) { (void)e, (void)text; }
    // The editor's own keys, after the control; true when the editor used the key.
    virtual bool HandleOwnKey(QKeyEvent* e, const QString& text) {
        (void)e, (void)text;
        return false;
    }

    void keyPressEvent(QKeyEvent* e) override {
        QString text = e->text();
        TranslateKey(e, text);
        if (KeyHook && KeyHook(e, text)) {
            e->accept();
            return;
        }
        if (HandleOwnKey(e, text)) {
            e->accept();
            return;
        }
        if (text != e->text()) {
            const int key = text.size() == 1 && text[0].unicode() < 128 && text[0].isLetterOrNumber()
                                ? int(text[0].toUpper().unicode())
                                : int(Qt::Key_unknown);
            QKeyEvent changed(e->type(), key, e->modifiers(), text, e->isAutoRepeat(), e->count());
            Base::keyPressEvent(&changed);
            e->setAccepted(changed.isAccepted());
            return;
        }
        Base::keyPressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Base::mouseReleaseEvent(e);
        if (OnClicked) OnClicked();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Base::mouseDoubleClickEvent(e);
        if (OnDoubleClicked) OnDoubleClicked();
    }
};

using THookLineEdit = THooked<QLineEdit>;
using THookPlainTextEdit = THooked<QPlainTextEdit>;
using THookTextEdit = THooked<QTextEdit>;

// A line edit with a widget on its right, inside its frame (a button, spin arrows).
class TButtonLineEdit : public THookLineEdit {
    Q_OBJECT
public:
    explicit TButtonLineEdit(QWidget* parent = nullptr);
    QToolButton* Button() const { return button_; }
    void SetButtonWidth(int width);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonVisible(bool visible);
    bool ButtonVisible() const { return buttonVisible_; }
    std::function<void()> OnFocusIn;
    std::function<void()> OnFocusOut;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // A read-only edit locks its button (or spin arrows) with it.
    void changeEvent(QEvent* e) override;
    void PlaceSide();
    QWidget* side_ = nullptr;
    QToolButton* button_ = nullptr;
    int buttonWidth_ = 18;
    bool buttonVisible_ = true;
};

// An edit with an ellipsis button and a suggestion list of its items.
class TSuggestEdit : public TButtonLineEdit {
    Q_OBJECT
public:
    explicit TSuggestEdit(QWidget* parent = nullptr);
    QStringList Items() const;
    void SetItems(const QStringList& items);
    void AppendItem(const QString& item);
    void ClearItems();
    // Up and Down drop the suggestion list (off while the control is read-only).
    bool UpDownDropsList = true;
    void DropDown();
    bool SuggestionsVisible() const;
    QCompleter* Completer() const { return completer_; }
    std::function<void()> OnButtonClick;

protected:
    bool HandleOwnKey(QKeyEvent* e, const QString& text) override;

private:
    QStringListModel* model_;
    QCompleter* completer_;
};

// Typing plus a pop-up calculator (F4), or spin arrows; the value is a double.
class TNumberEdit : public TButtonLineEdit {
    Q_OBJECT
public:
    enum Mode { Calculator, Spin };
    TNumberEdit(Mode mode, bool integer, QWidget* parent = nullptr);
    Mode EditMode() const { return mode_; }
    bool IsInteger() const { return integer_; }

    double Value() const;  // rounded to the decimal places when RoundValue
    void SetValue(double value);
    int DecimalPlaces() const { return decimals_; }
    void SetDecimalPlaces(int decimals);
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format);
    double MinValue() const { return min_; }
    double MaxValue() const { return max_; }
    void SetMinValue(double v) { min_ = v; }
    void SetMaxValue(double v) { max_ = v; }
    // Digits allowed before the decimal mark (0: no limit); a text with more is refused
    // as it is typed or pasted, and so is a calculator result beyond it.
    int IntegerDigits() const { return integerDigits_; }
    void SetIntegerDigits(int digits) { integerDigits_ = qMax(0, digits); }
    bool Fits(double value) const;
    // The text reads as no number: blank, or a lone sign.
    bool HoldsNoNumber() const { return blank_; }
    // The text is not blank but reads as no number ("1.234.5").
    bool Unreadable() const { return unreadable_; }
    bool RoundValue = false;
    double Increment = 1;

    // Blank text, value 0, without a change notification.
    void ClearSilently();
    void SelectAllText() { selectAll(); }
    void ShowPopup();
    void Step(int steps);

    std::function<void()> OnValueChanged;  // typing, spinning, a value written from outside
    std::function<void()> OnPopupClosed;

protected:
    void TranslateKey(const QKeyEvent* e, QString& text) override;
    bool HandleOwnKey(QKeyEvent* e, const QString& text) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void ShowText();
    void TextEdited();
    QString FormattedText() const;
    double Limited(double v) const;
    Mode mode_;
    bool integer_;
    double value_ = 0;
    int decimals_ = 2;
    QString displayFormat_ = QStringLiteral(",0.00");
    double min_ = 0, max_ = 0;
    int integerDigits_ = 0;
    bool silent_ = false;
    bool blank_ = true;
    bool unreadable_ = false;
};

// A date typed through the mask "  /  /    " or picked from a calendar (F4).
class TDateEdit : public TButtonLineEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr);
    // 0 while the text is not a complete valid date.
    TDateTime Date() const;
    void SetDate(TDateTime date);  // 0 gives a blank text
    void SetBlank();
    QString BlankText() const;
    bool IsBlankText() const { return displayText() == BlankText(); }
    void ShowCalendar();
    QString CalendarTitle = QStringLiteral("Seleccione la fecha");
    std::function<void()> OnDateChanged;
    QWidget* CalendarPopup() const { return popup_; }
    // Something typed that is not a date ("31/02/2024", "12/03/    ").
    bool Unreadable() const { return !IsBlankText() && Date() < 1; }

protected:
    bool HandleOwnKey(QKeyEvent* e, const QString& text) override;
    // An empty date is filled from the start of its mask, however it was entered.
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QWidget* popup_ = nullptr;
};

// A time of day in "HH:mm"; in its blank format it shows nothing for midnight.
class TTimePicker : public THooked<QTimeEdit> {
    Q_OBJECT
public:
    explicit TTimePicker(QWidget* parent = nullptr);
    QString Format() const { return format_; }
    // "HH:mm", "HH:mm:ss", or "''" (nothing shown).
    void SetFormat(const QString& format);
    QString ShownText() const;
    TDateTime Time() const;
    void SetTimeValue(TDateTime time);
    QLineEdit* Edit() const { return lineEdit(); }
    std::function<void(bool in)> OnFocus;
    // Set while the control shows no time: entering or clicking it starts at the hours,
    // so typed digits fill the time from its start.
    bool StartAtHours = false;

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // A click on the text of a time that shows nothing focuses it at the hours.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString format_ = QStringLiteral("HH:mm");
};

// A list without free text.
class TDropDownList : public THooked<QComboBox> {
    Q_OBJECT
public:
    explicit TDropDownList(QWidget* parent = nullptr);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

protected:
    bool HandleOwnKey(QKeyEvent* e, const QString& text) override;
    void mousePressEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void showPopup() override;

private:
    bool readOnly_ = false;
};

// A check box without text that can ignore the operator.
class TCheckEditor : public THooked<QCheckBox> {
    Q_OBJECT
public:
    explicit TCheckEditor(QWidget* parent = nullptr);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

protected:
    void nextCheckState() override;

private:
    bool readOnly_ = false;
};

// The pop-up calculator of the number editor: +, -, *, /, = over the typed value.
class TCalculatorPopup : public QFrame {
    Q_OBJECT
public:
    TCalculatorPopup(double value, int decimals, QWidget* parent);
    std::function<void(double)> OnAccept;
    std::function<void()> OnClosed;
    QString DisplayText() const;
    void Press(const QString& key);  // "0".."9", ",", "+", "-", "*", "/", "=", "C", "Aceptar"
    // A result is shown with the control's decimals, or as many more as it needs
    // within the digits a double holds.
    static QString ResultText(double value, int decimals);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void Apply();
    int decimals_;
    QLabel* display_;
    QString entry_;
    double accumulator_ = 0;
    QChar pending_;
    bool fresh_ = true;
    bool accepted_ = false;
};

}  // namespace tarvelo
