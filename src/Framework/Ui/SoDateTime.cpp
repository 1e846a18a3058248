/*
 * Implements three field controls, for a date, a time and both together, that can also show
 * nothing for an empty value. Changes in the inner editors reach EditorChanged() or
 * PickerChanged(), which update isEmpty_ and run ChangeStep() to notify the listener and repaint.
 * An empty field keeps its editors but paints their text in the background colour, so isEmpty_,
 * showFailedEntry_ and remembered_ together decide what is seen. Code that writes several editors
 * sets detached_ first and reports once at the end. RefreshFromProperty() copies the attached
 * property's value into the editors.
 */
#include "Framework/Ui/SoDateTime.h"

#include <cmath>

#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

// The position in the list is the month number less one: TsoDate adds 1 to the selected index and
// subtracts 1 when it selects, so the order must stay that of the calendar.
const QStringList kMonthNames = {QStringLiteral("Enero"),   QStringLiteral("Febrero"),   QStringLiteral("Marzo"),
                                 QStringLiteral("Abril"),   QStringLiteral("Mayo"),      QStringLiteral("Junio"),
                                 QStringLiteral("Julio"),   QStringLiteral("Agosto"),    QStringLiteral("Septiembre"),
                                 QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};

const QString kDateInputError = QStringLiteral("La fecha ingresada no es válida.");

namespace {

const QString kBlankFormat = QStringLiteral("''");
const QString kHourMinute = QStringLiteral("HH:mm");
const QString kWithSeconds = QStringLiteral("HH:mm:ss");


}  // namespace

// ---------------------------------------------------------------- TsoEmptyStateControl

QColor TsoEmptyStateControl::Color() const { return EditorBackground(Editor()); }

void TsoEmptyStateControl::SetColor(const QColor& color) {
    // Hidden text has to move with the background: changing the background alone would bring the
    // text of an empty field into sight in the old colour.
    for (QWidget* w : Editors()) SetEditorColors(w, color, TextHidden() ? color : remembered_);
}

void TsoEmptyStateControl::SetFontColor(const QColor& color) {
    // A colour unlike the background is remembered, and painted unless the text is hidden. One
    // equal to the background is painted at once but not remembered, so FontColor() keeps its
    // former answer.
    if (color != Color()) {
        remembered_ = color;
        PaintTexts();
    } else {
        for (QWidget* w : Editors()) SetEditorColors(w, EditorBackground(w), color);
    }
}

void TsoEmptyStateControl::SetFont(const QFont& font) {
    for (QWidget* w : Editors()) w->setFont(font);
}

void TsoEmptyStateControl::SetHint(const QString& hint) {
    for (QWidget* w : Editors()) w->setToolTip(hint);
}

QColor TsoEmptyStateControl::ShownTextColor() const { return EditorTextColor(Editor()); }

void TsoEmptyStateControl::PaintTexts() {
    for (QWidget* w : Editors()) {
        const QColor bg = EditorBackground(w);
        SetEditorColors(w, bg, TextHidden() ? bg : remembered_);
    }
}

void TsoEmptyStateControl::DoExit() {
    // Set before PaintTexts(), since TextHidden() reads it there. With no input error the flag
    // drops, so an empty field that was showing typed digits goes blank again.
    showFailedEntry_ = !InputError().isEmpty();
    TsoProperty::DoExit();
    PaintTexts();
}

void TsoEmptyStateControl::ChangeStep() {
    if (OnChange) OnChange(this);
    PaintTexts();
}

// ---------------------------------------------------------------- TsoDate

TsoDate::TsoDate(QWidget* parent) : TsoEmptyStateControl(parent) {
    CreateEditors(100);
    ArrangeControls();
}

TNumberEdit* TsoDate::YearEdit() const {
    if (mode_ == sdmYear) return qobject_cast<TNumberEdit*>(Editor());
    return year_;
}

void TsoDate::CreateEditors(int width) {
    auto hook = [this](QKeyEvent* e, QString& t) { return KeyHook(e, t); };
    if (year_) {
        // deleteLater() keeps the old box alive until the event loop runs again, so a handler of
        // its own can finish. The QPointer would stay set until then, hence the explicit null:
        // YearEdit() and the tab order below must not meet the old box.
        year_->hide();
        year_->deleteLater();
        year_ = nullptr;
    }
    SetRightWidgets({});
    const auto makeYear = [this] {
        auto* year = new TNumberEdit(TNumberEdit::Spin, true);
        year->SetDisplayFormat(QStringLiteral("0"));
        year->OnValueChanged = [this] { EditorChanged(); };
        year->setReadOnly(readOnly_);
        return year;
    };
    QWidget* editor = nullptr;
    switch (mode_) {
        case sdmDate: {
            auto* edit = new TDateEdit();
            edit->KeyHook = hook;
            edit->OnDateChanged = [this] { EditorChanged(); };
            edit->setReadOnly(readOnly_);
            editor = edit;
            break;
        }
        case sdmMonth: {
            auto* list = new TDropDownList();
            list->addItems(kMonthNames);
            // Filling an empty combo box selects its first entry, so the selection is taken back
            // to none. The signal is connected only afterwards, which keeps both steps from
            // reaching EditorChanged().
            list->setCurrentIndex(-1);
            list->KeyHook = hook;
            list->SetReadOnly(readOnly_);
            connect(list, &QComboBox::currentIndexChanged, this, [this] { EditorChanged(); });
            editor = list;
            year_ = makeYear();
            year_->setParent(this);
            year_->resize(53, 21);
            year_->show();
            SetRightWidgets({year_.data()});
            break;
        }
        case sdmYear: {
            auto* year = makeYear();
            year->KeyHook = hook;
            editor = year;
            break;
        }
    }
    editor->resize(width, 21);
    SetEditor(editor);
    if (year_) setTabOrder(editor, year_);
}

void TsoDate::SetEditMode(TsoDateMode mode) {
    if (mode == mode_) return;
    // Everything is read before mode_ changes, because Date() depends on the mode and on the
    // editors in place. The new mode narrows the date: 15 March 2024 becomes 1 March 2024 in month
    // mode and 1 January 2024 in year mode, and going back to date mode does not restore the day.
    const TDateTime date = Date();
    const QFont font = Font();
    const bool readOnly = readOnly_;
    const QString hint = Hint();
    const int width = Editor()->width();
    const bool tabStop = GetTabStop();
    mode_ = mode;
    CreateEditors(width);
    SetDate(date);
    SetFont(font);
    PaintTexts();
    SetReadOnly(readOnly);
    SetHint(hint);
    SetTabStop(tabStop);
    ArrangeControls();
}

TDateTime TsoDate::Date() const {
    switch (mode_) {
        case sdmDate: return DateEdit()->Date();
        case sdmMonth: {
            const auto* year = YearEdit();
            if (year->text().isEmpty()) return 0;
            const int y = static_cast<int>(std::lround(year->Value()));
            // The selected index counts from 0: Marzo is 2 and gives month 3, so with 2024 the
            // result is 1 March 2024. With nothing selected, -1 gives month 0, which no date has,
            // and the result is 0.
            const int m = MonthList()->currentIndex() + 1;
            TDateTime result = 0;
            return TryEncodeDate(y, m, 1, result) ? result : 0;
        }
        case sdmYear: {
            const auto* year = YearEdit();
            if (year->text().isEmpty()) return 0;
            TDateTime result = 0;
            return TryEncodeDate(static_cast<int>(std::lround(year->Value())), 1, 1, result) ? result : 0;
        }
    }
    return 0;
}

void TsoDate::SetDate(TDateTime date) {
    switch (mode_) {
        case sdmDate: DateEdit()->SetDate(date); break;
        case sdmMonth: {
            // Zero stands for empty: January and year 0 are written, Date() cannot make a date of
            // them and returns 0, and EditorChanged() then marks the field empty, which hides both
            // texts.
            int y = 0, m = 1, d = 0;
            if (date != 0) DecodeDate(date, y, m, d);
            // Both parts are written before one report. Otherwise moving from December 2023 to
            // January 2024 would first announce January 2023.
            detached_ = true;
            MonthList()->setCurrentIndex(m - 1);
            YearEdit()->SetValue(y);
            detached_ = false;
            EditorChanged();
            break;
        }
        case sdmYear: {
            int y = 0, m = 0, d = 0;
            DecodeDate(date, y, m, d);
            YearEdit()->SetValue(y);
            break;
        }
    }
}

void TsoDate::Clear() {
    detached_ = true;
    switch (mode_) {
        case sdmDate: DateEdit()->SetBlank(); break;
        case sdmMonth:
            MonthList()->setCurrentIndex(-1);
            YearEdit()->ClearSilently();
            break;
        case sdmYear: YearEdit()->ClearSilently(); break;
    }
    for (QWidget* w : Editors()) SetEditorColors(w, EditorBackground(w), EditorBackground(w));
    detached_ = false;
    isEmpty_ = true;
    ChangeStep();
    update();
}

void TsoDate::EditorChanged() {
    if (detached_) return;
    // The zero date and earlier count as empty.
    isEmpty_ = Date() < 1;
    // what the operator is typing shows as typed, a date not complete yet included
    showFailedEntry_ = !InputError().isEmpty();
    ChangeStep();
}

QString TsoDate::InputError() const {
    return mode_ == sdmDate && DateEdit()->Unreadable() ? kDateInputError : QString();
}

bool TsoDate::KeyHook(QKeyEvent* e, QString& text) {
    TEditorKeyRules rules;
    // a read-only date is not emptied by the keyboard either
    rules.erase = [this](bool) {
        // Only a fully selected date is emptied as a whole; with part of the text selected the
        // field is not cleared here. Month and year modes have no such rule.
        if (mode_ != sdmDate || readOnly_ || !WholeTextSelected(DateEdit())) return false;
        Clear();
        return true;
    };
    rules.typed = [this](QChar ch) {
        // Needed only while the field is empty, since its text then has the background colour.
        // isEmpty_ stays true, as a lone digit is not a date yet; EditorChanged() settles it.
        if (mode_ == sdmDate && !readOnly_ && isEmpty_ && (ch.isDigit() || ch == QChar('/'))) {
            // the digits show as they are typed, before the date is complete
            showFailedEntry_ = true;
            ChangeStep();
        }
    };
    return HandleEditorKey(e, text, OnKeyDown, OnKeyPress, rules);
}

void TsoDate::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (auto* edit = DateEdit()) edit->setReadOnly(readOnly);
    if (auto* list = MonthList()) list->SetReadOnly(readOnly);
    if (auto* year = YearEdit()) year->setReadOnly(readOnly);
}

bool TsoDate::GetTabStop() const { return Editor()->focusPolicy() == Qt::StrongFocus; }

void TsoDate::SetTabStop(bool tabStop) { Editor()->setFocusPolicy(TabFocusPolicy(tabStop)); }

void TsoDate::RefreshFromProperty() {
    TSystemProperty* p = Tag();
    if (!p) return;
    if (auto* calc = dynamic_cast<TCalculatedProperty*>(p)) {
        if (calc->GetValue().IsNull())
            Clear();
        else
            SetDate(calc->GetAsDate());
    } else if (auto* b = Basic(p)) {
        if (b->IsNull())
            Clear();
        else
            SetDate(b->GetAsDate());
    }
}

// ---------------------------------------------------------------- TsoTime

TsoTime::TsoTime(QWidget* parent) : TsoEmptyStateControl(parent) {
    auto* picker = new TTimePicker();
    picker->resize(73, 21);
    picker->KeyHook = [this](QKeyEvent* e, QString& t) { return KeyHook(e, t); };
    connect(picker, &QTimeEdit::timeChanged, this, [this] { PickerChanged(); });
    SetEditor(picker);
    ArrangeControls();
}

QString TsoTime::ValueFormat() const { return mode_ == sdmTime ? kHourMinute : kWithSeconds; }

void TsoTime::SetEditMode(TsoTimeMode mode) {
    mode_ = mode;
    if (!(isEmpty_ && Picker()->Format() == kBlankFormat)) Picker()->SetFormat(ValueFormat());
}

TDateTime TsoTime::Time() const { return TimeOf(Picker()->Time()); }

void TsoTime::SetTime(TDateTime time) {
    // QTimeEdit signals only a time that differs from the one it holds. Writing 00:00 to a cleared
    // field changes nothing in the picker, so the signal is held back and PickerChanged() is
    // called by hand: midnight then counts as a value and is reported once.
    detached_ = true;
    Picker()->SetTimeValue(time);
    detached_ = false;
    // A value written from outside shows like a typed one.
    PickerChanged();
}

void TsoTime::Clear() {
    detached_ = true;
    Picker()->StartAtHours = true;
    Picker()->SetTimeValue(0);
    // With the focus inside, the time format stays so that typing can go on; DoExit() sets the
    // blank format if the field is left still empty.
    if (!Picker()->hasFocus()) Picker()->SetFormat(kBlankFormat);
    SetEditorColors(Picker(), Color(), Color());
    detached_ = false;
    isEmpty_ = true;
    ChangeStep();
    update();
}

void TsoTime::PickerChanged() {
    if (detached_) return;
    isEmpty_ = false;
    Picker()->StartAtHours = false;
    Picker()->SetFormat(ValueFormat());
    ChangeStep();
}

bool TsoTime::KeyHook(QKeyEvent* e, QString& text) {
    // Midnight is the step between a time and no time: Delete or Backspace on a shown 00:00 clears
    // the field, while on 08:30 the hook does not take the key.
    const bool midnightShown = Picker()->ShownText() == QLatin1String("00:00");
    if (e->key() == Qt::Key_Delete && midnightShown) {
        Clear();
        return true;
    }
    const QChar ch = PressedChar(e, text);
    if (ch == QChar('\b') && midnightShown) {
        Clear();
        return true;
    }
    if (isEmpty_ && (ch.isDigit() || ch == QChar(':'))) {
        // The first digit or colon ends the empty state at once, so the text is visible while
        // typing. Waiting for the picker would not do: a 0 typed over 00 leaves the time unchanged
        // and raises no signal.
        isEmpty_ = false;
        ChangeStep();
    }
    return false;
}

void TsoTime::DoEnter() {
    // The blank format offers no hours or minutes to type into. The text remains hidden until a
    // key or a change ends the empty state, and PickerChanged() then sets the format of the mode.
    if (Picker()->Format() == kBlankFormat) Picker()->SetFormat(kHourMinute);
    TsoEmptyStateControl::DoEnter();
}

void TsoTime::DoExit() {
    if (isEmpty_) Picker()->SetFormat(kBlankFormat);
    TsoEmptyStateControl::DoExit();
}

bool TsoTime::GetReadOnly() const { return !Picker()->isEnabled(); }

void TsoTime::SetReadOnly(bool readOnly) { Picker()->setEnabled(!readOnly); }

bool TsoTime::GetTabStop() const { return Picker()->focusPolicy() == Qt::StrongFocus; }

void TsoTime::SetTabStop(bool tabStop) { Picker()->setFocusPolicy(TabFocusPolicy(tabStop)); }

void TsoTime::RefreshFromProperty() {
    if (auto* b = Basic(Tag())) {
        if (b->IsNull())
            Clear();
        else
            SetTime(b->GetAsDateTime());
    }
}

// ---------------------------------------------------------------- TsoDateTime

TsoDateTime::TsoDateTime(QWidget* parent) : TsoEmptyStateControl(parent) {
    auto* edit = new TDateEdit();
    edit->resize(130, 21);
    edit->KeyHook = [this](QKeyEvent* e, QString& t) { return KeyHook(e, t); };
    edit->OnDateChanged = [this] { EditorChanged(); };
    SetEditor(edit);
    time_ = new TTimePicker(this);
    // 53 pixels hold the time only without spin arrows; Up and Down still step it.
    time_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    time_->setAlignment(Qt::AlignCenter);
    time_->resize(53, 21);
    time_->SetFormat(kHourMinute);
    connect(time_, &QTimeEdit::timeChanged, this, [this] { EditorChanged(); });
    SetRightWidgets({time_.data()});
    setTabOrder(edit, time_);
    ArrangeControls();
}

QString TsoDateTime::ValueFormat() const {
    return mode_ == TsoDateTimeMode::sdmDateTimeWithSeconds ? kWithSeconds : kHourMinute;
}

void TsoDateTime::SetEditMode(TsoDateTimeMode mode) {
    mode_ = mode;
    switch (mode) {
        case TsoDateTimeMode::sdmDateTime:
            time_->show();
            time_->SetFormat(kHourMinute);
            time_->resize(53, time_->height());
            break;
        case TsoDateTimeMode::sdmDate: time_->hide(); break;
        case TsoDateTimeMode::sdmDateTimeWithSeconds:
            time_->show();
            time_->SetFormat(kWithSeconds);
            time_->resize(68, time_->height());
            break;
    }
    LayoutChildren();
}

// The whole part comes from the date editor and the fraction from the time part: day 45366 and
// 06:00, a quarter of a day, give 45366.25.
TDateTime TsoDateTime::DateTime() const { return DateOf(DateEdit()->Date()) + TimeOf(time_->Time()); }

void TsoDateTime::SetDateTime(TDateTime value) {
    // With notifications on, writing the first part would report the new date together with the
    // old time.
    detached_ = true;
    DateEdit()->SetDate(DateOf(value));
    time_->SetTimeValue(TimeOf(value));
    detached_ = false;
    EditorChanged();
}

void TsoDateTime::Clear() {
    detached_ = true;
    DateEdit()->SetBlank();
    time_->StartAtHours = true;
    time_->SetTimeValue(0);
    time_->SetFormat(kBlankFormat);
    for (QWidget* w : Editors()) SetEditorColors(w, EditorBackground(w), EditorBackground(w));
    // Tab passes over the time part while the field is empty, though a click still reaches it.
    // EditorChanged() gives the tab stop back once a value arrives.
    time_->setFocusPolicy(Qt::ClickFocus);
    detached_ = false;
    isEmpty_ = true;
    ChangeStep();
    update();
}

QString TsoDateTime::InputError() const { return DateEdit()->Unreadable() ? kDateInputError : QString(); }

void TsoDateTime::EditorChanged() {
    if (detached_) return;
    isEmpty_ = false;
    time_->StartAtHours = false;
    if (InputError().isEmpty()) showFailedEntry_ = false;
    if (mode_ != TsoDateTimeMode::sdmDate) {
        time_->SetFormat(ValueFormat());
        time_->setFocusPolicy(TabFocusPolicy(GetTabStop()));
    }
    ChangeStep();
}

bool TsoDateTime::KeyHook(QKeyEvent* e, QString& text) {
    TEditorKeyRules rules;
    // nothing typed reaches a read-only date
    rules.erase = [this](bool backspace) {
        // Besides a fully selected date, Backspace on an already blank date clears the field,
        // which gives a way to remove a time left beside it.
        if (readOnly_ || !(WholeTextSelected(DateEdit()) || (backspace && DateEdit()->IsBlankText()))) return false;
        Clear();
        return true;
    };
    rules.typed = [this](QChar ch) {
        if (!readOnly_ && isEmpty_ && (ch.isDigit() || ch == QChar('/') || ch == QChar(':'))) {
            isEmpty_ = false;
            ChangeStep();
        }
    };
    return HandleEditorKey(e, text, OnKeyDown, OnKeyPress, rules);
}

void TsoDateTime::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    DateEdit()->setReadOnly(readOnly);
    // read-only, not disabled: the time part takes the read-only colours of the date
    // part instead of the greyed look of a disabled control
    time_->setReadOnly(readOnly);
}

bool TsoDateTime::GetTabStop() const { return DateEdit()->focusPolicy() == Qt::StrongFocus; }

void TsoDateTime::SetTabStop(bool tabStop) {
    DateEdit()->setFocusPolicy(TabFocusPolicy(tabStop));
    // the time part is a stop only beside a date part that is one, and once there is a
    // date: an empty or read-only field never holds the Tab key
    time_->setFocusPolicy(TabFocusPolicy(tabStop && !isEmpty_ && mode_ != TsoDateTimeMode::sdmDate));
}

void TsoDateTime::RefreshFromProperty() {
    TSystemProperty* p = Tag();
    if (!p) return;
    if (auto* calc = dynamic_cast<TCalculatedProperty*>(p)) {
        SetDateTime(calc->GetAsDateTime());
    } else if (auto* b = Basic(p)) {
        // The kind decides how much is read: a pkDate property gives only its date, the others a
        // date with its time.
        if (b->IsNull())
            Clear();
        else
            SetDateTime(p->Kind == pkDate ? b->GetAsDate() : b->GetAsDateTime());
    }
}

}  // namespace tarvelo
