/*
 * Ties the properties of a system object to the widgets of its frame, in both directions. ShowData
 * asks the object for the control of each property and passes the pair to BindControl, which links
 * the two and then takes the row for that property kind and control class from one constant table.
 * The row's show function writes the value and settings into the control, and its hook installs
 * the handler that writes user changes back. RefreshBoundControl runs the same show function later
 * with `binding` off, so a new value appears without repeating the setup. Handlers find their
 * property through the control's tag when they fire, which is why the tag is attached first.
 * Linked objects and lists have their own binding functions instead of rows.
 */
#include "Framework/Ui/FrameBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <cmath>
#include <limits>

#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Data/Validation.h"
#include "Framework/Ui/ColorControls.h"
#include "Framework/Ui/ControlRules.h"
#include "Framework/Ui/Editors.h"
#include "Framework/Ui/LinkedFields.h"
#include "Framework/Ui/ListItemEditing.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/RichText.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoImage.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Framework/Ui/SoMemo.h"
#include "Framework/Ui/WindowHelpers.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/NumberText.h"

namespace tarvelo {

// ======================================================================= the binding table

namespace {

// Gives null when the property is not a TBasicProperty. Several show functions use the result
// without a test, so a new table row may pair them only with kinds whose properties derive from
// that class.
TBasicProperty* Basic(TSystemProperty& p) { return dynamic_cast<TBasicProperty*>(&p); }

// What a row does with a property and a control.
struct TBindingContext {
    // Both references are borrowed and the context itself is a local or a temporary of the binding
    // call. A change handler outlives it, so a hook must not capture the context; the handlers
    // take the control from the sender and the property from its tag.
    TSystemProperty& property;
    QWidget& control;
    TBoundClass cls;
    bool binding;  // ShowData (settings too) rather than RefreshControl
    TControlEvents* Events() const { return FindControlEvents(&control); }
    // Writes into a plain control without raising its change event.
    void Quietly(const std::function<void()>& write) const {
        // Showing a value must not count as an edit. A property holding 2.348 appears in a plain
        // edit as 2.35, and if OnChange ran during that write the rounded number would go back
        // into the property. A control without an event holder has no OnChange to hold back, so
        // the write runs directly.
        if (TControlEvents* e = Events())
            e->Silently(write);
        else
            write();
    }
};

using TShowFn = void (*)(const TBindingContext&);
// The change handler receives the control (sender) and reaches the property by its tag.
using THookFn = void (*)(const TBindingContext&);

// One supported pairing. The functions cast the control without checking it, so `control` must
// name the class that `show` and `hook` expect.
struct TBindingRow {
    TSystemPropertyKind kind;
    TBoundClass control;
    TShowFn show;  // the shown value and, when binding, the settings
    THookFn hook;  // the change event and what it writes; none for display-only rows
};

// ---- helpers of the rows

template <class C>
C& As(const TBindingContext& c) {
    // The cast is unchecked: the control class in the table row is what makes it valid. Calling it
    // with another widget type is undefined behaviour.
    return static_cast<C&>(c.control);
}

// Hooks the change event of a plain control.
void OnPlainChange(const TBindingContext& c, std::function<void(QWidget*, TBasicProperty*)> write) {
    // Assigning OnChange replaces an earlier handler, so binding a control a second time does not
    // make it write twice.
    ControlEvents(&c.control)->OnChange = [write](QObject* sender) {
        auto* w = static_cast<QWidget*>(sender);
        // The tag is read when the event fires, not when the hook is installed. A control retagged
        // to another property therefore writes to the new one, and a tag that is no TBasicProperty
        // leaves everything unchanged.
        auto* b = dynamic_cast<TBasicProperty*>(ControlTag(sender));
        if (b) WriteBack(b, [&] { write(w, b); });
    };
}

// The counterpart of OnPlainChange for controls that carry OnChange themselves. C has to be the
// control's real type, because both the hook and the handler cast to it unchecked.
template <class C>
void OnSoChange(const TBindingContext& c, std::function<void(C*, TBasicProperty*)> write) {
    As<C>(c).OnChange = [write](QObject* sender) {
        auto* control = static_cast<C*>(sender);
        auto* b = dynamic_cast<TBasicProperty*>(ControlTag(sender));
        if (b) WriteBack(b, [&] { write(control, b); });
    };
}

QString LineText(QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }

void SetLineText(const TBindingContext& c, const QString& text) {
    c.Quietly([&] { As<QLineEdit>(c).setText(text); });
}

// Applies only while binding and only for a positive size; otherwise the edit keeps its own limit.
// QLineEdit also cuts text set from code to this length.
void SetMaxLength(const TBindingContext& c) {
    auto* b = Basic(c.property);
    if (!c.binding || !b || b->Size() <= 0) return;
    if (auto* e = qobject_cast<QLineEdit*>(&c.control)) e->setMaxLength(b->Size());
}

// "Not a whole number (or 2147483647)": NULL.
void WriteWholeNumber(QWidget* w, TBasicProperty* b) {
    // The range is that of a 32-bit integer with the top value left out: -2147483648 is stored,
    // while 2147483647 and anything beyond either end clears the property instead of being
    // clipped. The range test comes before the cast, so the cast cannot overflow.
    const TTypedNumber n = ReadTypedNumber(LineText(w));
    if (!n.IsWhole() || n.value < -2147483648.0 || n.value >= 2147483647)
        b->Clear();
    else
        b->SetAsInteger(static_cast<qint64>(n.value));
}

// Digits, the decimal separator and a leading '-': nothing left is NULL.
void WriteCleanNumber(QWidget* w, TBasicProperty* b) {
    // 2147483647 is passed as the result for unreadable text, so it doubles as the "no value"
    // marker. The exact comparison works because a double holds this whole number exactly; a typed
    // 2147483647 becomes NULL as well.
    const double v = CleanStrToFloat(LineText(w), 2147483647);
    if (v == 2147483647)
        b->Clear();
    else
        b->SetAsFloat(v);
}

// Empty text is stored as NULL, so through this function a text property does not receive an empty
// string.
void WriteText(const QString& text, TBasicProperty* b) {
    if (text.isEmpty())
        b->Clear();
    else
        b->SetAsString(text);
}

// The value of a calculator edit: what was typed, 0 when it holds no number.
double CalcValue(QWidget* w) {
    const TTypedNumber n = ReadTypedNumber(LineText(w));
    return n.IsNumber() ? n.value : 0;
}

// With `emptyWhenNull` a NULL shows as an empty edit; without it the formatted GetAsFloat is shown
// for NULL too. The integer row asks for the empty edit, the decimal and auto-number rows do not.
void ShowCalc(const TBindingContext& c, bool emptyWhenNull, const QString& format) {
    auto* b = Basic(c.property);
    if (!b) return;
    SetLineText(c, emptyWhenNull && b->IsNull() ? QString() : FormatFloat(format, b->GetAsFloat()));
}

// Counts the run of '0' and '#' right after the first dot and stops at any other character:
// ",0.00" gives 2, "0.0##" gives 3, ",0.00;-,0.00" gives 2, and ",0" without a dot gives 0.
int DecimalsOfFormat(const QString& format) {
    const qsizetype dot = format.indexOf(QChar('.'));
    if (dot < 0) return 0;
    int n = 0;
    for (qsizetype i = dot + 1; i < format.size() && (format[i] == QChar('0') || format[i] == QChar('#')); ++i) ++n;
    return n;
}

// A spin edit with the classic arrows and no range of its own.
void SetUpSpin(const TBindingContext& c, int decimals) {
    // Range and decimals belong to the setup and are not touched by a refresh. They must be in
    // place before the value: Qt's spin boxes start with an upper limit of 99 (99.99 for the
    // double one), so 250 would be clipped. Changing the range can also alter the current value,
    // hence the quiet block.
    if (!c.binding) return;
    auto& s = As<QAbstractSpinBox>(c);
    s.setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    c.Quietly([&] {
        if (auto* i = qobject_cast<QSpinBox*>(&s))
            i->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (auto* d = qobject_cast<QDoubleSpinBox*>(&s)) {
            d->setDecimals(decimals);
            d->setRange(-1e15, 1e15);
        }
    });
}

// The integer box takes the whole part, cut toward zero: 2.9 shows as 2 and -2.9 as -2. The double
// box rounds to the decimals it was given, so those have to be set beforehand.
void SetSpinValue(const TBindingContext& c, double value) {
    c.Quietly([&] {
        if (auto* i = qobject_cast<QSpinBox*>(&c.control)) i->setValue(static_cast<int>(std::trunc(value)));
        if (auto* d = qobject_cast<QDoubleSpinBox*>(&c.control)) d->setValue(value);
    });
}

// Accepts either spin box type and gives 0 for any other widget.
double SpinValue(QWidget* w) {
    if (auto* i = qobject_cast<QSpinBox*>(w)) return i->value();
    if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) return d->value();
    return 0;
}

// A cleared date picker shows nothing: its minimum date with a blank special text.
void ClearDatePicker(const TBindingContext& c) {
    // QDateTimeEdit has no empty state, but it displays the special text whenever it stands at its
    // minimum. The text is one blank because an empty special text switches the feature off. The
    // text stays set afterwards, so from then on the minimum means "no date" for this picker.
    auto& d = As<QDateTimeEdit>(c);
    c.Quietly([&] {
        d.setSpecialValueText(QStringLiteral(" "));
        d.setDateTime(d.minimumDateTime());
    });
}

// Both conditions count. A picker that never got a special text really shows its minimum date, and
// without the first test that date would be read as no value.
bool DatePickerCleared(QWidget* w) {
    auto* d = static_cast<QDateTimeEdit*>(w);
    return !d->specialValueText().isEmpty() && d->dateTime() == d->minimumDateTime();
}

// Moves only the date; the time of `value` is not passed on, and the widget keeps the time it had.
void SetPickerDate(const TBindingContext& c, TDateTime value) {
    c.Quietly([&] { As<QDateTimeEdit>(c).setDate(ToQDate(value)); });
}

// The counterpart of SetPickerDate: only the day is read, so a property written from it receives
// no time of day from the widget.
TDateTime PickerDate(QWidget* w) { return FromQDate(static_cast<QDateTimeEdit*>(w)->date()); }

// A property-bound control writes the value into itself (its RefreshFromProperty, the
// one path from a property to it); the rows add the settings the binding gives it.
void ShowSo(const TBindingContext& c) { As<TsoProperty>(c).RefreshFromProperty(); }

QString MemoShown(const QString& stored) {
    QString t = stored;
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Reducing CR LF to LF first keeps line ends that are already complete from gaining a second CR.
// "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc". MemoShown does the opposite for display.
QString MemoStored(QString shown) {
    // memos keep their lines joined by CR LF, as the memo control writes them
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown.replace(QChar('\n'), QStringLiteral("\r\n"));
}

// ---- the rows: shown values and settings

void ShowSoDouble(const TBindingContext& c) {
    // The format code of the property picks the decimals while binding: code 10 gives three, code
    // 12 gives six. A code not listed leaves the decimals alone, but the limit on integer digits
    // is set in either case.
    auto* d = dynamic_cast<TDoubleProperty*>(&c.property);
    if (c.binding && d && c.property.Kind == pkDouble) {
        switch (d->FormatCode()) {
            case 0: As<TsoDouble>(c).SetDecimalPlaces(2); break;
            case 10: As<TsoDouble>(c).SetDecimalPlaces(3); break;
            case 11: As<TsoDouble>(c).SetDecimalPlaces(4); break;
            case 12: As<TsoDouble>(c).SetDecimalPlaces(6); break;
            default: break;  // the control keeps its own
        }
        // an amount column (NUMERIC(15,4)) holds 11 digits before the decimal mark
        As<TsoDouble>(c).SetIntegerDigits(11);
    }
    // Comes last so that the value is written under the decimals and digit limit just set.
    ShowSo(c);
}
void ShowEditOfInteger(const TBindingContext& c) { SetLineText(c, QString::number(Basic(c.property)->GetAsInteger())); }
void ShowSpinOfInteger(const TBindingContext& c) {
    SetUpSpin(c, 0);
    auto* b = Basic(c.property);
    // A spin box has no NULL either. Qt's clear() empties only the text line, which lets a missing
    // value look different from 0.
    if (b->IsNull())
        c.Quietly([&] { As<QAbstractSpinBox>(c).clear(); });
    else
        SetSpinValue(c, static_cast<double>(b->GetAsInteger()));
}
void ShowCalcOfInteger(const TBindingContext& c) { ShowCalc(c, true, QStringLiteral(",0")); }
void ShowSoString(const TBindingContext& c) {
    auto& s = As<TsoString>(c);
    if (c.binding) {
        // The mask stays the control's own; what the property contributes is the maximum length.
        s.SetEditMask(s.EditMask());
        if (Basic(c.property)) s.SetMaxLength(Basic(c.property)->Size());
    }
    ShowSo(c);
}
void ShowSoMemoText(const TBindingContext& c) {
    auto& m = As<TsoMemo>(c);
    // This function serves both text and memo properties, and only the text kind passes its size
    // on as a limit.
    if (c.binding && c.property.Kind == pkString) m.SetMaxLength(Basic(c.property)->Size());
    ShowSo(c);
}
void ShowEditText(const TBindingContext& c) {
    // The limit goes in before the text, so the text is already set under it.
    SetMaxLength(c);
    SetLineText(c, Basic(c.property)->GetAsString());
}
void ShowEditOfDouble(const TBindingContext& c) {
    SetLineText(c, FormatFloat(QStringLiteral(",0.00"), Basic(c.property)->GetAsFloat()));
}
void ShowSpinOfDouble(const TBindingContext& c) {
    auto* d = dynamic_cast<TDoubleProperty*>(&c.property);
    // The decimals follow the property's display format, or 2 when it is no TDoubleProperty. With
    // ",0.00" a value of 1.2345 shows as 1.23; as the write is quiet, the property keeps 1.2345.
    SetUpSpin(c, d ? DecimalsOfFormat(d->GetDisplayFormat()) : 2);
    SetSpinValue(c, Basic(c.property)->GetAsFloat());
}
void ShowCalcOfDouble(const TBindingContext& c) {
    auto* d = dynamic_cast<TDoubleProperty*>(&c.property);
    ShowCalc(c, false, d ? d->GetDisplayFormat() : QStringLiteral(",0.00"));
}
void ShowCheckBox(const TBindingContext& c) {
    c.Quietly([&] { As<QCheckBox>(c).setChecked(Basic(c.property)->GetAsBoolean()); });
}
void ShowEditOfBoolean(const TBindingContext& c) {
    SetLineText(c, Basic(c.property)->GetAsBoolean() ? QStringLiteral("S") : QStringLiteral("N"));
}
void ShowEditOfDate(const TBindingContext& c) {
    SetLineText(c, FormatDateTime(TFormatSettings::Current().shortDateFormat, Basic(c.property)->GetAsDate()));
}
void ShowPickerOfDate(const TBindingContext& c) {
    // On a refresh of a JvDateEdit only the day is compared: DateOf drops the time, so a value
    // later on the day already shown causes no write. A binding, or the other picker class, writes
    // each time.
    const TDateTime v = Basic(c.property)->GetAsDate();
    // the date edit is written from code only when its date differs
    if (!c.binding && c.cls == TBoundClass::JvDateEdit && PickerDate(&c.control) == DateOf(v)) return;
    SetPickerDate(c, v);
}
void ShowDateTimePickerOfDate(const TBindingContext& c) { SetPickerDate(c, Basic(c.property)->GetAsDateTime()); }
void ShowEditOfDateTime(const TBindingContext& c) {
    auto* b = Basic(c.property);
    SetLineText(c, DateTimeText(b->GetAsDateTime()));
}
// Pairs with HookDatePickerAsDateTime, which recognises the blank picker made here and turns it
// back into NULL.
void ShowPickerOfDateTime(const TBindingContext& c) {
    auto* b = Basic(c.property);
    if (b->IsNull())
        ClearDatePicker(c);
    else
        SetPickerDate(c, b->GetAsDateTime());
}
void ShowMemoText(const TBindingContext& c) {
    c.Quietly([&] { As<QPlainTextEdit>(c).setPlainText(MemoShown(Basic(c.property)->GetAsString())); });
}
void ShowRichText(const TBindingContext& c) {
    c.Quietly([&] { LoadRtfIntoDocument(Basic(c.property)->GetAsString(), *As<QTextEdit>(c).document()); });
}
// The list of codes is supplied on binding only, and before ShowSo, so the value is shown with its
// items already there.
void ShowSoStringCode(const TBindingContext& c) {
    auto* code = dynamic_cast<TStringCodeProperty*>(&c.property);
    auto& s = As<TsoStringCode>(c);
    if (c.binding && code) s.SetItems(code->Items);
    ShowSo(c);
}
void ShowComboOfCode(const TBindingContext& c) {
    auto* code = dynamic_cast<TStringCodeProperty*>(&c.property);
    auto& combo = As<QComboBox>(c);
    // Filling belongs inside the quiet block too: adding the first item to an empty combo box
    // makes Qt select it, and on a repeated binding the handler would store that first code in the
    // property. Items go in with the order of `Items`, because HookComboOfCode turns the index
    // straight into a code.
    c.Quietly([&] {
        if (c.binding && code) {
            combo.clear();
            for (const TStringCodeItem& item : code->Items) combo.addItem(item.caption);
        }
        // The selection goes by caption, not by code. A caption that is not in the list gives -1,
        // which selects nothing; of two items with the same caption the first is chosen.
        combo.setCurrentIndex(code ? combo.findText(code->GetValueCaption(), Qt::MatchExactly) : -1);
    });
}
// The tab pages must stand in the order of the property's codes, since page and code are matched
// by index alone. A value without an index leaves the current page in front.
void ShowPagesOfCode(const TBindingContext& c) {
    auto* code = dynamic_cast<TStringCodeProperty*>(&c.property);
    const int index = code ? code->CodeIndex() : -1;
    if (index >= 0) c.Quietly([&] { As<QTabWidget>(c).setCurrentIndex(index); });
}
void ShowMaskOfTime(const TBindingContext& c) {
    SetLineText(c, FormatDateTime(TFormatSettings::Current().longTimeFormat, Basic(c.property)->GetAsDateTime()));
}
// Sets only the time; the date part of the widget stays as it is and HookPickerOfTime does not
// read it.
void ShowPickerOfTime(const TBindingContext& c) {
    c.Quietly([&] { As<QDateTimeEdit>(c).setTime(ToQTime(Basic(c.property)->GetAsDateTime())); });
}
void ShowSoImage(const TBindingContext& c) {
    auto* binary = dynamic_cast<TBinaryProperty*>(&c.property);
    if (!binary) return;
    // bound to an empty property the control keeps what it shows; refreshed, it empties
    if (c.binding && binary->GetStream().isEmpty()) return;
    ShowSo(c);
}
void ShowColorCombo(const TBindingContext& c) {
    c.Quietly([&] { SelectComboColor(As<QComboBox>(c), Basic(c.property)->GetAsInteger()); });
}
void ShowEditOfAutoNumber(const TBindingContext& c) {
    SetLineText(c, FormatFloat(QStringLiteral(",0"), Basic(c.property)->GetAsFloat()));
}
void ShowSpinOfAutoNumber(const TBindingContext& c) {
    SetUpSpin(c, 0);
    SetSpinValue(c, Basic(c.property)->GetAsFloat());
}
void ShowCalcOfAutoNumber(const TBindingContext& c) {
    auto* d = dynamic_cast<TDoubleProperty*>(&c.property);
    ShowCalc(c, false, d ? d->GetDisplayFormat() : QStringLiteral(",0"));
}
void ShowComboEditOfNumber(const TBindingContext& c) {
    auto* b = Basic(c.property);
    // written from code, a decimal or an auto-number shows its whole value
    if (!c.binding && (c.property.Kind == pkDouble || c.property.Kind == pkAutoIncremental))
        SetLineText(c, FormatFloat(QStringLiteral("0"), b->GetAsFloat()));
    else
        SetLineText(c, QString::number(b->GetAsInteger()));
}

// calculated properties
TCalculatedProperty& Calc(const TBindingContext& c) { return static_cast<TCalculatedProperty&>(c.property); }
void ShowCalculatedText(const TBindingContext& c) { SetLineText(c, c.property.GetDisplayText()); }
void ShowCalculatedPanel(const TBindingContext& c) {
    TCalculatedProperty& p = Calc(c);
    // Result kind 8 is drawn as a colour taken from the value's integer. KeepsColours tests the
    // same number to protect this panel from the standard colours, so the two tests must change
    // together.
    if (p.ResultKind == 8) {
        // written from code too the panel shows either the colour or "Sin Color", never
        // a colour under that caption
        const TValue v = p.GetValue();
        if (!v.IsNull())
            ShowColorPanel(c.control, true, BgrColor(static_cast<quint32>(v.AsInteger())), QString(), true, true);
        else
            ShowColorPanel(c.control, false, Qt::white, QStringLiteral("Sin Color"), true, true);
    } else {
        // Any other result kind shows its text on the panel's own window colour, so only the
        // caption changes.
        ShowColorPanel(c.control, true, c.control.palette().color(QPalette::Window), p.GetDisplayText(), true, false);
    }
}

// ---- the rows: change events

void HookSoInteger(const TBindingContext& c) {
    // The order of the tests matters: an entry in error is left alone before emptiness is looked
    // at, so a refused entry cannot clear the property. Only then does an empty control mean NULL.
    OnSoChange<TsoInteger>(c, [](TsoInteger* s, TBasicProperty* b) {
        if (!s->InputError().isEmpty()) return;  // refused: the property keeps its value
        if (s->HoldsNoValue())
            b->Clear();
        else
            b->SetAsInteger(s->IntValue());
    });
}
void HookEditWholeNumber(const TBindingContext& c) { OnPlainChange(c, WriteWholeNumber); }
// A spin box yields a number whatever its text, so this handler has no path to NULL.
void HookSpinOfInteger(const TBindingContext& c) {
    OnPlainChange(
        c, [](QWidget* w, TBasicProperty* b) { b->SetAsInteger(static_cast<qint64>(std::trunc(SpinValue(w)))); });
}
// CalcValue gives 0 for text that is no number, so emptying the edit stores 0 rather than NULL. A
// typed value of 12.7 is cut to 12.
void HookCalcOfInteger(const TBindingContext& c) {
    OnPlainChange(
        c, [](QWidget* w, TBasicProperty* b) { b->SetAsInteger(static_cast<qint64>(std::trunc(CalcValue(w)))); });
}
void HookSoString(const TBindingContext& c) {
    OnSoChange<TsoString>(c, [](TsoString* s, TBasicProperty* b) { WriteText(s->Text(), b); });
}
void HookSoMemo(const TBindingContext& c) {
    OnSoChange<TsoMemo>(c, [](TsoMemo* s, TBasicProperty* b) { WriteText(s->Text(), b); });
}
void HookEditText(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) { WriteText(LineText(w), b); });
}
void HookSoDouble(const TBindingContext& c) {
    OnSoChange<TsoDouble>(c, [](TsoDouble* s, TBasicProperty* b) {
        if (!s->InputError().isEmpty()) return;  // refused: the property keeps its value
        if (s->HoldsNoValue())
            b->Clear();
        else
            b->SetAsFloat(s->DoubleValue());
    });
}
// Fits rows that show numbers with thousands separators: where the decimal mark is a comma,
// "1.234,50" loses its dot and is read as 1234.5.
void HookEditCleanNumber(const TBindingContext& c) { OnPlainChange(c, WriteCleanNumber); }
void HookSpinOfFloat(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) { b->SetAsFloat(SpinValue(w)); });
}
void HookCalcOfFloat(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) { b->SetAsFloat(CalcValue(w)); });
}
void HookSoBoolean(const TBindingContext& c) {
    OnSoChange<TsoBoolean>(c, [](TsoBoolean* s, TBasicProperty* b) { b->SetAsBoolean(s->BooleanValue()); });
}
void HookCheckBox(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) { b->SetAsBoolean(static_cast<QCheckBox*>(w)->isChecked()); });
}
void HookEditOfBoolean(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) {
        const QString t = LineText(w).toUpper();
        // Case does not matter, but blanks do: "s" and "Si" are true, while " S", "N" and an empty
        // edit are false. No text leads to NULL.
        b->SetAsBoolean(t == QLatin1String("S") || t == QLatin1String("SI"));
    });
}
void HookSoDate(const TBindingContext& c) {
    OnSoChange<TsoDate>(c, [](TsoDate* s, TBasicProperty* b) {
        if (!s->InputError().isEmpty()) return;  // refused: the property keeps its value
        if (s->IsEmpty())
            b->Clear();
        else
            b->SetAsDateTime(s->Date());
    });
}
void HookSoDateTime(const TBindingContext& c) {
    OnSoChange<TsoDateTime>(c, [](TsoDateTime* s, TBasicProperty* b) {
        if (!s->InputError().isEmpty()) return;  // refused: the property keeps its value
        // a time without a readable date is no moment: never 30/12/1899
        if (s->IsEmpty() || s->DateEdit()->Date() < 1)
            b->Clear();
        else
            b->SetAsDateTime(s->DateTime());
    });
}
void HookSoTime(const TBindingContext& c) {
    OnSoChange<TsoTime>(c, [](TsoTime* s, TBasicProperty* b) {
        // Emptiness is asked of the control and not derived from the time, so midnight, whose
        // value is 0, can be stored here.
        if (s->IsEmpty())
            b->Clear();
        else
            b->SetAsDateTime(s->Time());
    });
}
void HookEditOfDate(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) {
        TDateTime v = 0;
        // Text that does not read as a date clears the property, unlike the so controls, where an
        // entry in error leaves the old value standing.
        if (TryTextToDate(LineText(w), v))
            b->SetAsDate(v);
        else
            b->Clear();
    });
}
// Serves the date and the date-time rows alike, and therefore writes through SetAsDateTime for
// both.
void HookDatePickerAsDateTime(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) {
        if (DatePickerCleared(w))
            b->Clear();
        else
            b->SetAsDateTime(PickerDate(w));
    });
}
void HookDateEdit(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) { b->SetAsDate(PickerDate(w)); });
}
void HookEditOfDateTime(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) {
        TDateTime v = 0;
        if (TryTextToDateTime(LineText(w), v))
            b->SetAsDateTime(v);
        else
            b->Clear();
    });
}
void HookMemo(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) {
        WriteText(MemoStored(static_cast<QPlainTextEdit*>(w)->toPlainText()), b);
    });
}
void HookRichEdit(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) {
        QTextDocument* d = static_cast<QTextEdit*>(w)->document();
        // Emptiness is judged on the document, because RTF carries its header even when there is
        // no text and so would not come out as an empty string.
        if (d->isEmpty())
            b->Clear();
        else
            b->SetAsString(RtfFromDocument(*d));
    });
}
void HookSoStringCode(const TBindingContext& c) {
    OnSoChange<TsoStringCode>(c, [](TsoStringCode* s, TBasicProperty* b) {
        // A null character is the control's way of saying that no code is chosen.
        if (s->Code().isNull())
            b->Clear();
        else
            b->SetAsChar(s->Code());
    });
}
void HookComboOfCode(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) {
        const int index = static_cast<QComboBox*>(w)->currentIndex();
        auto* code = dynamic_cast<TStringCodeProperty*>(b);
        // Index -1 means nothing is selected and becomes NULL, as does a tagged property that has
        // no codes to look up.
        if (index < 0 || !code)
            b->Clear();
        else
            b->SetAsChar(code->CodeAt(index));
    });
}
void HookPagesOfCode(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) {
        auto* code = dynamic_cast<TStringCodeProperty*>(b);
        const int index = static_cast<QTabWidget*>(w)->currentIndex();
        // Pages beyond the last code write nothing, so a tab widget may have extra pages at its
        // end; moving to one of them keeps the stored code.
        if (code && index >= 0 && index < code->ItemCount()) b->SetAsChar(code->CodeAt(index));
    });
}
void HookMaskOfTime(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) {
        TDateTime v = 0;
        // Midnight counts as empty in a masked edit: "00:00:00" reads as 0 and is stored as NULL,
        // whereas 06:00 reads as 0.25 and is kept.
        if (TryTextToTime(LineText(w), v) && v != 0)
            b->SetAsDateTime(v);
        else
            b->Clear();
    });
}
void HookPickerOfTime(const TBindingContext& c) {
    OnPlainChange(
        c, [](QWidget* w, TBasicProperty* b) { b->SetAsDateTime(FromQTime(static_cast<QDateTimeEdit*>(w)->time())); });
}
void HookDateTimePickerOfDate(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) { b->SetAsDateTime(PickerDate(w)); });
}
void HookSoImage(const TBindingContext& c) {
    // OnSoChange cannot be used because it writes only to a TBasicProperty, while an image lives
    // in a TBinaryProperty. An image without content is stored as an empty byte array, and Changed
    // is called explicitly after the content is in place, within the same WriteBack.
    As<TsoImage>(c).OnChange = [](QObject* sender) {
        auto* image = static_cast<TsoImage*>(sender);
        auto* binary = dynamic_cast<TBinaryProperty*>(ControlTag(sender));
        if (!binary) return;
        WriteBack(binary, [&] {
            binary->SetContent(image->Jpeg().IsEmpty() ? QByteArray() : image->Jpeg().Bytes());
            binary->Changed();
        });
    };
}
void HookColorCombo(const TBindingContext& c) {
    OnPlainChange(c, [](QWidget* w, TBasicProperty* b) {
        const QVariant data = static_cast<QComboBox*>(w)->currentData();
        // With nothing selected, or an entry that carries no colour data, the property keeps its
        // value.
        if (data.isValid()) b->SetAsInteger(data.toLongLong());
    });
}
// Auto-number properties are written as floating point by each of their rows, so the integer
// control needs this variant of HookSoInteger.
void HookSoIntegerAsFloat(const TBindingContext& c) {
    OnSoChange<TsoInteger>(c, [](TsoInteger* s, TBasicProperty* b) {
        if (!s->InputError().isEmpty()) return;  // refused: the property keeps its value
        if (s->HoldsNoValue())
            b->Clear();
        else
            b->SetAsFloat(static_cast<double>(s->IntValue()));
    });
}

using K = TSystemPropertyKind;
using C = TBoundClass;

// The binding table: (kind, control class) -> shown value and settings, change event.
const TBindingRow kBindingTable[] = {
    // 0 integer
    {pkInteger, C::soInteger, ShowSo, HookSoInteger},
    {pkInteger, C::JvEdit, ShowEditOfInteger, HookEditWholeNumber},
    {pkInteger, C::JvSpinEdit, ShowSpinOfInteger, HookSpinOfInteger},
    {pkInteger, C::JvCalcEdit, ShowCalcOfInteger, HookCalcOfInteger},
    {pkInteger, C::JvComboEdit, ShowComboEditOfNumber, HookEditWholeNumber},
    // 1 text
    {pkString, C::soString, ShowSoString, HookSoString},
    {pkString, C::soMemo, ShowSoMemoText, HookSoMemo},
    {pkString, C::JvEdit, ShowEditText, HookEditText},
    {pkString, C::JvMaskEdit, ShowEditText, HookEditText},
    {pkString, C::JvComboEdit, ShowEditText, HookEditText},
    // 2 decimal
    {pkDouble, C::soDouble, ShowSoDouble, HookSoDouble},
    {pkDouble, C::JvEdit, ShowEditOfDouble, HookEditCleanNumber},
    {pkDouble, C::JvSpinEdit, ShowSpinOfDouble, HookSpinOfFloat},
    {pkDouble, C::JvCalcEdit, ShowCalcOfDouble, HookCalcOfFloat},
    // 3 boolean
    {pkBoolean, C::soBoolean, ShowSo, HookSoBoolean},
    {pkBoolean, C::CheckBox, ShowCheckBox, HookCheckBox},
    {pkBoolean, C::JvEdit, ShowEditOfBoolean, HookEditOfBoolean},
    // 4 date
    {pkDate, C::soDate, ShowSo, HookSoDate},
    {pkDate, C::soDateTime, ShowSo, HookSoDateTime},
    {pkDate, C::JvEdit, ShowEditOfDate, HookEditOfDate},
    {pkDate, C::JvDatePickerEdit, ShowPickerOfDate, HookDatePickerAsDateTime},
    {pkDate, C::JvDateEdit, ShowPickerOfDate, HookDateEdit},
    {pkDate, C::JvDateTimePicker, ShowDateTimePickerOfDate, HookDateTimePickerOfDate},
    // 5 date-time
    {pkDateTime, C::soDateTime, ShowSo, HookSoDateTime},
    {pkDateTime, C::soTime, ShowSo, HookSoTime},
    {pkDateTime, C::soDate, ShowSo, HookSoDate},
    {pkDateTime, C::JvEdit, ShowEditOfDateTime, HookEditOfDateTime},
    {pkDateTime, C::JvDatePickerEdit, ShowPickerOfDateTime, HookDatePickerAsDateTime},
    // 6 memo
    {pkMemo, C::soMemo, ShowSoMemoText, HookSoMemo},
    {pkMemo, C::JvMemo, ShowMemoText, HookMemo},
    {pkMemo, C::JvRichEdit, ShowRichText, HookRichEdit},
    // 13 code
    {pkStringCode, C::soStringCode, ShowSoStringCode, HookSoStringCode},
    {pkStringCode, C::JvComboBox, ShowComboOfCode, HookComboOfCode},
    {pkStringCode, C::soString, ShowSo, nullptr},
    {pkStringCode, C::PageControl, ShowPagesOfCode, HookPagesOfCode},
    // 14 time
    {pkTime, C::soTime, ShowSo, HookSoTime},
    {pkTime, C::soDateTime, ShowSo, HookSoDateTime},
    {pkTime, C::JvMaskEdit, ShowMaskOfTime, HookMaskOfTime},
    {pkTime, C::JvDateTimePicker, ShowPickerOfTime, HookPickerOfTime},
    // 15 image
    {pkImage, C::soImage, ShowSoImage, HookSoImage},
    // 17 colour
    {pkColor, C::JvComboBox, ShowColorCombo, HookColorCombo},
    // 18 auto-number
    {pkAutoIncremental, C::soInteger, ShowSo, HookSoIntegerAsFloat},
    {pkAutoIncremental, C::soDouble, ShowSo, HookSoDouble},
    {pkAutoIncremental, C::JvEdit, ShowEditOfAutoNumber, HookEditCleanNumber},
    {pkAutoIncremental, C::JvSpinEdit, ShowSpinOfAutoNumber, HookSpinOfFloat},
    {pkAutoIncremental, C::JvCalcEdit, ShowCalcOfAutoNumber, HookCalcOfFloat},
    {pkAutoIncremental, C::JvComboEdit, ShowComboEditOfNumber, HookEditCleanNumber},
    // 19 calculated (display only)
    {pkCalculated, C::soString, ShowSo, nullptr},
    {pkCalculated, C::soMemo, ShowSo, nullptr},
    {pkCalculated, C::JvEdit, ShowCalculatedText, nullptr},
    {pkCalculated, C::JvMaskEdit, ShowCalculatedText, nullptr},
    {pkCalculated, C::JvComboEdit, ShowCalculatedText, nullptr},
    {pkCalculated, C::soDate, ShowSo, nullptr},
    {pkCalculated, C::soDateTime, ShowSo, nullptr},
    {pkCalculated, C::soDouble, ShowSo, nullptr},
    {pkCalculated, C::soInteger, ShowSo, nullptr},
    {pkCalculated, C::Panel, ShowCalculatedPanel, nullptr},
};

// Returns the first match, so a second row for the same pair would have no effect. Null means the
// pair is not supported: BindControl then still sets the hint, the tag and the colours, but shows
// no value and hooks no change event.
const TBindingRow* FindRow(K kind, C cls) {
    for (const TBindingRow& row : kBindingTable)
        if (row.kind == kind && row.control == cls) return &row;
    return nullptr;
}

// The calculated colour panel keeps its own colours.
bool KeepsColours(const TSystemProperty& p) {
    const auto* calc = dynamic_cast<const TCalculatedProperty*>(&p);
    return calc && calc->ResultKind == 8;
}

void SetHint(QWidget& w, const QString& hint) {
    if (auto* so = qobject_cast<TsoProperty*>(&w))
        so->SetHint(hint);
    else
        w.setToolTip(hint);
}

// Tag := the property; the property's bound control := the control.
void AttachTag(QWidget& w, TSystemProperty& p) {
    // The links serve opposite directions: the tag leads a change handler from control to
    // property, and SetControl tells the property which control is its own. For a plain Qt widget
    // the property receives the widget's event object, not the widget. The so controls and the
    // object list hold their tag themselves and so must be recognised before that last case.
    if (auto* so = qobject_cast<TsoProperty*>(&w)) {
        so->SetTag(&p);
        p.SetControl(so);
    } else if (auto* list = qobject_cast<TjvObjectList*>(&w)) {
        list->SetTag(&p);
        p.SetControl(list);
    } else {
        TControlEvents* e = ControlEvents(&w);
        e->SetTag(&p);
        p.SetControl(e);
    }
}

// Returns the address of the slot inside the control or its event object, so the caller can both
// test and assign it. OnExitOf works alike; the pointer is meant for use on the spot, since it is
// valid only while its holder lives.
TNotifyEvent* OnEnterOf(QWidget& w) {
    if (auto* so = qobject_cast<TsoProperty*>(&w)) return &so->OnEnter;
    if (auto* list = qobject_cast<TjvObjectList*>(&w)) return &list->OnEnter;
    return &ControlEvents(&w)->OnEnter;
}

TNotifyEvent* OnExitOf(QWidget& w) {
    if (auto* so = qobject_cast<TsoProperty*>(&w)) return &so->OnExit;
    if (auto* list = qobject_cast<TjvObjectList*>(&w)) return &list->OnExit;
    return &ControlEvents(&w)->OnExit;
}

}  // namespace

// ======================================================================= binding

void RefreshBoundControl(TSystemProperty& property, QWidget& control) {
    // The class is worked out afresh on each refresh, so nothing has to be remembered from the
    // binding. List kinds have neither a branch here nor a table row, so for them the call does
    // nothing.
    const TBoundClass cls = ClassifyControl(&control);
    if (property.Kind == pkLinkedObject || property.Kind == pkLinkedObjectBag) {
        RefreshLinkedControl(property, control, cls);
        return;
    }
    if (const TBindingRow* row = FindRow(property.Kind, cls)) row->show(TBindingContext{property, control, cls, false});
}

void BindControl(TSystemObject& object, TSystemProperty& p, QObject* control) {
    auto* w = qobject_cast<QWidget*>(control);
    if (!w) return;
    const TBoundClass cls = ClassifyControl(w);
    // Hint and tag are set for each kind before anything is shown or hooked, because the change
    // handlers depend on the tag to find their property.
    SetHint(*w, p.GetLabelText());
    AttachTag(*w, p);
    switch (p.Kind) {
        case pkLinkedObject:
        case pkLinkedObjectBag: BindLinkedControl(object, p, *w, cls); break;
        case pkLinkedList:
        case pkEmbededList:
            // Both sides are checked, the control by the first cast and the property by the
            // second, which is what makes the static_cast below valid. If either fails, the
            // control still gets its tag and colours.
            if (auto* list = qobject_cast<TjvObjectList*>(w); list && dynamic_cast<TBasicListProperty*>(&p))
                BindListControl(object, static_cast<TBasicListProperty&>(p), *list);
            break;
        default: {
            // The handler keeps this bare pointer, so the object must still exist whenever the
            // control receives the focus.
            TSystemObject* owner = &object;
            *OnEnterOf(*w) = [owner](QObject* sender) { owner->ControlEntered(sender); };
            if (const TBindingRow* row = FindRow(p.Kind, cls)) {
                const TBindingContext context{p, *w, cls, true};
                // Showing comes before hooking, so on a first binding no change handler is in
                // place yet while the initial value is written. This matters for the so controls,
                // whose show functions do not go through Quietly.
                row->show(context);
                if (row->hook) row->hook(context);
            }
            // Validation on leaving is hooked only inside an edit window and only for a property
            // that has a validator. An OnExit that is already set is kept, which also makes a
            // repeated binding harmless here.
            if (InEditWindow(object) && p.Kind != pkCalculated && p.OnValidate()) {
                TNotifyEvent* onExit = OnExitOf(*w);
                if (!*onExit) *onExit = [](QObject* sender) { ValidatorExit(sender); };
            }
            break;
        }
    }
    // Leaves before the read-only branch as well, so the colour panel gets neither the standard
    // colours nor a read-only setting.
    if (KeepsColours(p)) return;
    // Read-only is tested first, so a property that is also required turns silver and not yellow.
    // The other two branches set colours only and leave the control's read-only state as it is.
    if (p.ReadOnly) {
        p.SetColor(colors::Silver);
        p.SetFontColor(colors::Black);
        p.SetReadOnly(true);
    } else if (p.Required) {
        p.SetColor(colors::Yellow);
        p.SetFontColor(colors::Blue);
    } else {
        p.SetColor(colors::White);
        p.SetFontColor(colors::Black);
    }
}

namespace {
// the units below the binding reach it through ControlEvents.h
const bool kBinderInstalled = (SetFrameBinder(&ShowData, &RefreshBoundControl), true);
}  // namespace

void ShowData(TSystemObject& object) {
    // a failed validation brings the tab pages of its control forward
    static const bool revealInstalled = [] {
        // The initialiser of a function-level static runs once, so the handler is installed by the
        // first ShowData and not again for later frames.
        SetValidationRevealHandler([](QObject* control) { RevealControl(control); });
        return true;
    }();
    (void)revealInstalled;
    {
        // The surrounding braces limit the life of `showing`: the two notifications and all the
        // bindings run while it exists, and the frame is made visible after it has gone.
        TStateScope showing(object, osShowingData);
        object.BeforeShowData();
        object.GetFrame();
        for (int i = 0; i < object.PropertyCount(); ++i) {
            TSystemProperty* p = object.PropertyByIndex(i);
            // sets, embedded objects and binary contents have no control
            if (p->Kind == pkSet || p->Kind == pkEmbededObject || p->Kind == pkBinary) continue;
            // A property whose control is not found is passed over, so a frame may show just some
            // of its object's properties.
            if (QObject* control = object.FindControl(p->Name)) BindControl(object, *p, control);
        }
        object.AfterShowData();
    }
    // The cast gives null when there is no frame or it is not a widget, and then nothing is made
    // visible.
    if (auto* frame = qobject_cast<QWidget*>(object.Frame())) frame->setVisible(true);
}

}  // namespace tarvelo
