/*
 * Builds the rows of controls in which the operator fills in filter parameters, each control
 * writing straight into the property it edits. BuildFilterLines walks the parameters, has
 * CreateFilterField choose and wire a control for each property, and registers labels, boxes and
 * fields with the filters object. A field carries its property and kind as dynamic Qt properties,
 * which the other functions read back, so no separate table is kept. Linked fields take a longer
 * path: entering remembers the text, leaving resolves a changed text to a uuid, and the button or
 * F4 opens a lookup. Fields hold bare pointers, so the properties must outlive them.
 */
#include "Framework/Ui/FilterFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectFilters.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Ui/ColorControls.h"
#include "Framework/Ui/LinkedFields.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Platform/Base/Clock.h"
#include "Platform/Base/DateTime.h"

namespace tarvelo {

namespace {

// Names of the dynamic properties on a field widget: its property as a void pointer, its kind as
// an int and, for a linked field, the text as it stood on entry or after the last resolution.
const char* const kPropertyKey = "tarveloFilterProperty";
const char* const kKindKey = "tarveloFilterKind";
const char* const kRememberedKey = "tarveloFilterRemembered";

// Enter in a field and in every widget inside it: swallowed, then the panel's handler.
class TEnterFilter : public QObject {
public:
    TEnterFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                if (onEnter_) onEnter_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEnter_;
};

// One filter, owned by the field, serves the field and its descendants. Only children that exist
// at this moment are watched, so call it once the field is completely built.
void WatchEnter(QWidget* field, const std::function<void()>& onEnter) {
    auto* filter = new TEnterFilter(field, onEnter);
    field->installEventFilter(filter);
    for (QWidget* child : field->findChildren<QWidget*>()) child->installEventFilter(filter);
}

// A calculated property counts as linked when the property behind it is a link; callers then read
// and write that underlying link. Null goes in and comes out as null.
TLinkedObjectProperty* LinkOf(TSystemProperty* value) {
    if (auto* link = dynamic_cast<TLinkedObjectProperty*>(value)) return link;
    if (auto* calc = dynamic_cast<TCalculatedProperty*>(value))
        return dynamic_cast<TLinkedObjectProperty*>(calc->GetLinkedProperty());
    return nullptr;
}

TBasicProperty* BasicOf(TSystemProperty* value) { return dynamic_cast<TBasicProperty*>(value); }

// Stores the chosen month as its first day: index 2 and year 2024 give 1 March 2024. With no month
// selected the index is -1, month becomes 0 and the property keeps its value.
void WriteMonth(QWidget* field) {
    auto* basic = BasicOf(FilterFieldProperty(field));
    QComboBox* months = MonthList(field);
    QSpinBox* year = YearSpin(field);
    if (!basic || !months || !year) return;
    const int month = months->currentIndex() + 1;
    if (month < 1) return;
    basic->SetAsDate(EncodeDate(year->value(), month, 1));
}

// The text comes from the link's items when they hold the uuid; a link whose items were not loaded
// falls back to its own display text.
QString LinkText(TLinkedObjectProperty& link) {
    const int index = link.Items.IndexOfUuid(link.GetLinkedUuid());
    return index >= 0 ? link.Items.TextAt(index) : link.GetDisplayText();
}

TsoLinkedObject* LinkedControl(QWidget* field) { return qobject_cast<TsoLinkedObject*>(field); }

void ShowLinkText(QWidget* field, const QString& text) {
    if (TsoLinkedObject* c = LinkedControl(field)) c->SetText(text);
}

}  // namespace

// Tablet mode replaces only these four members, the rest keep their defaults. BuildFilterLines
// then gets slots of 520 + 240 = 760 pixels, so the second property of a parameter starts at 760
// and its field at 1000.
TFilterMetrics BrowseFilterMetrics(bool tablet) {
    TFilterMetrics m;
    if (tablet) {
        m.lineHeight = 36;
        m.fieldWidth = 520;
        m.captionWidth = 240;
        m.fontSize = 14;
    }
    return m;
}

// Months count from 1: 3 reads names[2], "Marzo". A number outside 1 to 12 gives an empty text
// instead of reading past the table.
QString MonthName(int month) {
    static const char* const names[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                        "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

// The operator matters only for dates, and only with monthAndDays set: foWithinMonth asks for a
// month and year, the two day-counting operators for a number. Any other combination gets a full
// date. None means that no field can be made for the property.
TFilterFieldKind FilterFieldKind(const TSystemProperty& value, int firstOperator, const TFilterFieldOptions& options) {
    switch (value.Kind) {
        case pkInteger: return TFilterFieldKind::Integer;
        case pkString:
        case pkMemo: return TFilterFieldKind::Text;
        case pkDouble:
        case pkAutoIncremental: return TFilterFieldKind::Decimal;
        case pkBoolean: return TFilterFieldKind::Boolean;
        case pkDate:
        case pkDateTime:
            if (options.monthAndDays && firstOperator == foWithinMonth) return TFilterFieldKind::MonthYear;
            if (options.monthAndDays && (firstOperator == foWithinLastDays || firstOperator == foSinceDaysAgo))
                return TFilterFieldKind::Days;
            return TFilterFieldKind::Date;
        case pkStringCode: return TFilterFieldKind::Code;
        case pkLinkedObject: return TFilterFieldKind::Linked;
        case pkCalculated:
            // LinkOf takes a non-const pointer, hence the cast. A calculated property that leads
            // to no link gets no field.
            return LinkOf(const_cast<TSystemProperty*>(&value)) ? TFilterFieldKind::Linked : TFilterFieldKind::None;
        case pkColor: return options.colour ? TFilterFieldKind::Colour : TFilterFieldKind::None;
        default: return TFilterFieldKind::None;
    }
}

// The stored void pointer was made from a TSystemProperty*, so it must be cast back to exactly
// that type; narrowing to a derived class is left to dynamic_cast, as BasicOf and LinkOf do. A
// widget without the mark gives null.
TSystemProperty* FilterFieldProperty(const QWidget* field) {
    return field ? static_cast<TSystemProperty*>(field->property(kPropertyKey).value<void*>()) : nullptr;
}

// The validity check is needed because a missing property would read as 0 and pass for whichever
// kind has that number.
TFilterFieldKind FilterFieldKindOf(const QWidget* field) {
    return field && field->property(kKindKey).isValid()
               ? static_cast<TFilterFieldKind>(field->property(kKindKey).toInt())
               : TFilterFieldKind::None;
}

// The two parts are found by the object names CreateFilterField gives them, so the names must stay
// the same in both places. Other kinds of field give null.
QComboBox* MonthList(QWidget* field) { return field ? field->findChild<QComboBox*>(QStringLiteral("month")) : nullptr; }
QSpinBox* YearSpin(QWidget* field) { return field ? field->findChild<QSpinBox*>(QStringLiteral("year")) : nullptr; }

bool IsLinkedFilterField(const QWidget* field) { return FilterFieldKindOf(field) == TFilterFieldKind::Linked; }

// Climbs from the widget itself through its parents, so an inner editor that has the focus leads
// to the linked field around it.
QWidget* LinkedFilterFieldOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (IsLinkedFilterField(w)) return w;
    return nullptr;
}

// Each case creates the control and loads the property's value before attaching the change
// handler, so loading does not write back into the property. The handlers capture the property by
// pointer. The parent owns the returned widget; the result is null when the property has no kind
// of field.
QWidget* CreateFilterField(TSystemProperty& value, int firstOperator, QWidget* parent, const TFilterMetrics& metrics,
                           const TFilterFieldOptions& options, std::function<void()> onEnter) {
    const TFilterFieldKind kind = FilterFieldKind(value, firstOperator, options);
    TBasicProperty* basic = BasicOf(&value);
    QWidget* field = nullptr;
    switch (kind) {
        case TFilterFieldKind::None: return nullptr;
        case TFilterFieldKind::Integer:
        case TFilterFieldKind::Days: {
            // A day count shares the spin editor: the date property is then read and written
            // through its integer form.
            auto* c = new TsoInteger(parent);
            c->SetEditMode(iemSpinEdit);
            if (basic && !basic->IsNull()) c->SetIntValue(basic->GetAsInteger());
            c->OnChange = [c, basic](QObject*) {
                if (basic) basic->SetAsInteger(c->IntValue());
            };
            field = c;
            break;
        }
        case TFilterFieldKind::Text: {
            auto* c = new TsoString(parent);
            c->SetEditMode(semEdit);
            if (basic) {
                c->SetMaxLength(basic->Size());
                c->SetText(basic->GetAsString());
            }
            c->OnChange = [c, basic](QObject*) {
                if (!basic) return;
                const QString text = c->Text();
                // An emptied text is stored as a default TValue, not as a text of length zero.
                basic->SetValue(text.isEmpty() ? TValue() : TValue(text));
            };
            field = c;
            break;
        }
        case TFilterFieldKind::Decimal: {
            auto* c = new TsoDouble(parent);
            c->SetEditMode(demCalcEdit);
            if (basic && !basic->IsNull()) c->SetDoubleValue(basic->GetAsFloat());
            c->OnChange = [c, basic](QObject*) {
                if (basic) basic->SetAsFloat(c->DoubleValue());
            };
            field = c;
            break;
        }
        case TFilterFieldKind::Boolean: {
            auto* c = new TsoBoolean(parent);
            if (basic) c->SetBooleanValue(basic->GetAsBoolean());
            c->OnChange = [c, basic](QObject*) {
                if (basic) basic->SetAsBoolean(c->BooleanValue());
            };
            field = c;
            break;
        }
        case TFilterFieldKind::MonthYear: {
            auto* box = new QWidget(parent);
            auto* row = new QHBoxLayout(box);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(5);
            auto* months = new QComboBox(box);
            months->setObjectName(QStringLiteral("month"));
            for (int m = 1; m <= 12; ++m) months->addItem(MonthName(m));
            months->setFixedWidth(metrics.fieldWidth);
            auto* year = new QSpinBox(box);
            year->setObjectName(QStringLiteral("year"));
            year->setRange(1, 9999);
            year->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
            row->addWidget(months);
            row->addWidget(year);
            row->addStretch();
            TDateTime shown = basic && !basic->IsNull() ? basic->GetAsDate() : 0;
            // A null or zero date shows the current month. List indexes count from 0, so for March
            // DecodeDate gives m = 3 and index 2 is selected.
            if (shown == 0) shown = TClock::Today();
            int y = 0, m = 0, d = 0;
            DecodeDate(shown, y, m, d);
            months->setCurrentIndex(m - 1);
            year->setValue(y);
            field = box;
            QObject::connect(months, &QComboBox::currentIndexChanged, box, [box] { WriteMonth(box); });
            QObject::connect(year, &QSpinBox::valueChanged, box, [box] { WriteMonth(box); });
            break;
        }
        case TFilterFieldKind::Date: {
            auto* c = new TsoDate(parent);
            c->SetEditMode(sdmDate);
            // A zero date is treated like null, and the control stays as it was created.
            if (basic && !basic->IsNull() && basic->GetAsDate() != 0) c->SetDate(basic->GetAsDate());
            c->OnChange = [c, basic](QObject*) {
                if (basic) basic->SetAsDate(c->Date());
            };
            field = c;
            break;
        }
        case TFilterFieldKind::Code: {
            auto* c = new TsoStringCode(parent);
            c->SetEditMode(cemComboList);
            auto* code = dynamic_cast<TStringCodeProperty*>(&value);
            if (code) {
                c->SetItems(code->Items);
                if (!code->IsNull()) c->SetCode(code->GetAsChar());
            }
            c->OnChange = [c, code](QObject*) {
                if (!code) return;
                const QChar chosen = c->Code();
                // A null character means that no code is chosen, and is stored as a default
                // TValue.
                code->SetValue(chosen.isNull() ? TValue() : TValue(QString(chosen)));
            };
            field = c;
            break;
        }
        case TFilterFieldKind::Linked: {
            auto* c = new TsoLinkedObject(parent);
            TLinkedObjectProperty* link = LinkOf(&value);
            // The plain list needs both the option and a link that cannot be searched; otherwise
            // the operator gets an editable combo.
            c->SetEditMode(options.listWithoutSearch && link && !link->CanSearch ? lemComboList : lemComboEdit);
            if (link) {
                link->Items.SetStrings(c->ItemsList());
                // Candidates are loaded, and suggested while typing, only up to
                // kMaxLoadedCandidates. Above that no items are loaded here, and a typed text is
                // looked up by FilterLinkedExit through QuickSearch.
                if (link->CandidateCount() <= kMaxLoadedCandidates) {
                    link->LoadItems();
                    c->SetSuggestWhileTyping();
                }
                // An automatic choice takes the first item when nothing is linked yet. It has to
                // follow the loading, which supplies the items, and precede the next step, which
                // shows the linked text. The count check covers a list that is empty or was not
                // loaded.
                if (IsBlankUuid(link->GetLinkedUuid()) && link->AutoSelect && link->Items.Count() > 0)
                    link->SetLinkedUuid(link->Items.UuidAt(0));
                if (!IsBlankUuid(link->GetLinkedUuid())) c->SetText(LinkText(*link));
            }
            // These handlers find the link through the marks put on the field below, so they work
            // only once those are set.
            c->OnEnter = [c](QObject*) { FilterLinkedEnter(c); };
            c->OnExit = [c](QObject*) { FilterLinkedExit(c); };
            c->OnButtonClick = [c](QObject*) { FilterLinkedSearch(c); };
            c->OnKeyDown = [c](QObject*, int& key, Qt::KeyboardModifiers shift) {
                if (key == Qt::Key_F4 && (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0) {
                    // Zeroing the key, which is passed by reference, marks F4 as used before the
                    // lookup opens. With Shift, Ctrl or Alt held, the key is left alone.
                    key = 0;
                    FilterLinkedSearch(c);
                }
            };
            field = c;
            break;
        }
        case TFilterFieldKind::Colour: {
            auto* c = new QComboBox(parent);
            SelectComboColor(*c, basic && !basic->IsNull() ? basic->GetAsInteger() : 0);
            QObject::connect(c, &QComboBox::currentIndexChanged, c, [c, basic] {
                if (basic) basic->SetAsInteger(c->currentData().toLongLong());
            });
            field = c;
            break;
        }
    }
    field->setProperty(kPropertyKey, QVariant::fromValue<void*>(&value));
    field->setProperty(kKindKey, static_cast<int>(kind));
    // The month and year box and the colour list are plain Qt widgets, so they take a tooltip
    // instead of a hint. The controls' own labels are turned off because BuildFilterLines places
    // the captions.
    if (auto* so = qobject_cast<TsoProperty*>(field)) {
        so->SetLabelLayout(llNone);
        so->SetTag(&value);
        so->SetHint(value.GetLabelText());
    } else {
        field->setToolTip(value.GetLabelText());
    }
    // The font is set before the size, because the year's size hint below depends on it. A size of
    // 0 or less keeps the inherited font.
    if (metrics.fontSize > 0) {
        QFont font = field->font();
        font.setPointSize(metrics.fontSize);
        field->setFont(font);
    }
    // The 5 repeats the row's spacing between month and year: a 520 wide list and a spin box
    // hinting 80 give 520 + 5 + 80 = 605.
    if (kind == TFilterFieldKind::MonthYear)
        field->resize(metrics.fieldWidth + 5 + YearSpin(field)->sizeHint().width(), metrics.fieldHeight);
    else if (kind == TFilterFieldKind::Linked && options.linkedWidth > 0)
        field->resize(options.linkedWidth, metrics.fieldHeight);
    else
        field->resize(metrics.fieldWidth, metrics.fieldHeight);
    WatchEnter(field, onEnter);
    return field;
}

// FilterLinkedExit compares against this text to tell whether the operator changed anything.
void FilterLinkedEnter(QWidget* field) {
    if (TsoLinkedObject* c = LinkedControl(field)) field->setProperty(kRememberedKey, c->Text());
}

// Turns the typed text into a link: first among the loaded items, then by a quick search in the
// target class under the link's condition. A match replaces the typed text with the item's full
// text; no match empties both link and field.
void FilterLinkedExit(QWidget* field) {
    TsoLinkedObject* c = LinkedControl(field);
    TLinkedObjectProperty* link = LinkOf(FilterFieldProperty(field));
    if (!c || !link) return;
    const QString text = c->Text();
    // An untouched text returns here, which keeps the present link and saves a search each time
    // the focus passes through.
    if (text == field->property(kRememberedKey).toString()) return;
    QString uuid = link->Items.UuidOfText(text);
    if (uuid.isEmpty() && !text.isEmpty() && link->TargetClass) {
        // This object exists just to run the search and goes back to the factory straight after.
        TSystemObjectPtr referred = SystemObjectFactory().CreateObject(*link->TargetClass);
        if (referred) uuid = referred->QuickSearch(text, link->GetCondition());
        SystemObjectFactory().FreeObject(referred);
    }
    // Without a match the link is cleared together with the text, so the field never goes on
    // showing words that the link does not hold.
    if (uuid.isEmpty()) {
        link->SetLinkedUuid(QString());
        field->setProperty(kRememberedKey, QString());
        c->SetText(QString());
        return;
    }
    if (link->GetLinkedUuid() != uuid) link->SetLinkedUuid(uuid);
    const QString shown = LinkText(*link);
    c->SetText(shown);
    // The shown text may be longer than what was typed, so it becomes the new reference for the
    // next comparison.
    field->setProperty(kRememberedKey, shown);
}

// The lookup works on a temporary object of the target class, whose uuid becomes the link when the
// lookup succeeds. Otherwise link and text stay as they were. The object is returned to the
// factory in both cases.
void FilterLinkedSearch(QWidget* field) {
    TLinkedObjectProperty* link = LinkOf(FilterFieldProperty(field));
    if (!link || !link->TargetClass) return;
    TSystemObjectPtr chosen = SystemObjectFactory().CreateObject(*link->TargetClass);
    if (!chosen) return;
    if (Shell().Lookup(chosen.get(), link->GetCondition(), QString())) {
        link->SetLinkedUuid(chosen->Uuid);
        const QString shown = LinkText(*link);
        ShowLinkText(field, shown);
        // Remembering the new text makes FilterLinkedExit see no change; otherwise it would
        // resolve the text again and, with two items of equal text, might land on the other one.
        field->setProperty(kRememberedKey, shown);
    }
    SystemObjectFactory().FreeObject(chosen);
}

// Lays the parameters out from firstTop downwards, one row each, with the properties of a
// parameter side by side, and returns the number of rows used. With firstTop 10 and a lineHeight
// of 36, the third row starts at 10 + 2 * 36 = 82.
int BuildFilterLines(TSystemObjectFilters& filters, TSystemObjectFilter& filter, QWidget* panel,
                     const TFilterMetrics& metrics, const TFilterFieldOptions& options, int firstTop,
                     std::function<void()> onEnter) {
    int line = 0;
    auto setFont = [&](QWidget* w) {
        if (metrics.fontSize <= 0) return;
        QFont font = w->font();
        font.setPointSize(metrics.fontSize);
        w->setFont(font);
    };
    auto caption = [&](const QString& text, int left, int top, QWidget* focus) {
        auto* label = new QLabel(text, panel);
        // The font goes in before adjustSize, which measures the text with it. The explicit show
        // further down is needed because a child added to a panel already on screen stays hidden.
        setFont(label);
        label->move(left, top);
        label->adjustSize();
        if (focus) label->setBuddy(focus);
        label->show();
        filters.AddFilterControl(label);
        return label;
    };
    auto tickBox = [&](const QString& text, int left, int top, bool ticked) {
        auto* box = new QCheckBox(text, panel);
        setFont(box);
        box->move(left, top);
        box->adjustSize();
        box->setChecked(ticked);
        box->show();
        WatchEnter(box, onEnter);
        filters.AddFilterControl(box);
        return box;
    };
    const int slot = metrics.fieldWidth + metrics.captionWidth;
    for (int p = 0; p < filter.ParamCount(); ++p) {
        TSystemObjectFilterParam* param = filter.GetParam(p);
        if (!param) continue;
        const bool placed = param->Visible;
        // A hidden parameter is normally skipped; with placeHiddenParams its fields are still
        // created and registered, but kept invisible and without caption or tick box.
        if (!placed && !options.placeHiddenParams) continue;
        const int top = firstTop + line * metrics.lineHeight;
        // A parameter with its own SQL condition, or without properties, has no value to type. It
        // gets a tick box, or a mere caption when it always applies and there is nothing to switch
        // off.
        if (!param->SqlCondition.isEmpty() || param->PropertyCount() == 0) {
            if (placed && options.conditionControls) {
                if (param->AlwaysApplied) {
                    caption(param->GetCaption(0), 20, top, nullptr);
                } else {
                    QCheckBox* box = tickBox(param->GetCaption(0), 10, top, param->InitiallyChecked);
                    param->AddCheckBox(0, box);
                }
            }
            // A hidden parameter uses up a row only with everyParamTakesRow; otherwise the next
            // parameter moves up into its place.
            if (placed || options.everyParamTakesRow) ++line;
            continue;
        }
        for (int k = 0; k < param->PropertyCount(); ++k) {
            TSystemProperty* value = param->GetProperty(k);
            const int left = k * slot;
            QWidget* field =
                value ? CreateFilterField(*value, param->GetOperator(0), panel, metrics, options, onEnter) : nullptr;
            if (field) {
                field->move(left + metrics.captionWidth, top - 2);
                field->setVisible(placed);
                filters.AddFilterControl(field);
            }
            if (!placed) continue;
            if (param->AlwaysApplied) {
                caption(param->GetCaption(k), left + 20, top, field);
            } else {
                QCheckBox* box = tickBox(param->GetCaption(k), left + 10, top, param->InitiallyChecked);
                param->AddCheckBox(k, box);
                if (field) {
                    // The starting state is set by hand, since toggled reports only later changes.
                    field->setEnabled(box->isChecked());
                    QObject::connect(box, &QCheckBox::toggled, field, [field](bool on) { field->setEnabled(on); });
                    // The Tab key goes from the box to the field it enables.
                    QWidget::setTabOrder(box, field);
                }
            }
        }
        if (placed || options.everyParamTakesRow) ++line;
    }
    return line;
}

}  // namespace tarvelo
