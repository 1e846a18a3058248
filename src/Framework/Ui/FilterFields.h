#pragma once
// The input fields of a filter's values: one field per value property by its kind,
// showing the value and writing every change straight back into it, and the lines of a
// filter panel (a caption or tick box and the fields of each parameter). Shared by the
// browse window and the process window, each with its own metrics and options.
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QSpinBox;
class QWidget;

namespace tarvelo {

class TSystemObjectFilter;
class TSystemObjectFilters;
class TSystemProperty;

struct TFilterMetrics {
    int lineHeight = 22;
    int fieldWidth = 260;
    int captionWidth = 120;  // the slot left of each field
    int fontSize = 0;        // 0: the panel's own
    int fieldHeight = 19;
};
// The browse panel's metrics, normal or tablet.
TFilterMetrics BrowseFilterMetrics(bool tablet);

enum class TFilterFieldKind {
    None,
    Integer,
    Text,
    Decimal,
    Boolean,
    MonthYear,  // a whole month: month list and year
    Days,       // last N days, from N days ago
    Date,
    Code,
    Linked,
    Colour,
};

struct TFilterFieldOptions {
    bool monthAndDays = true;         // date operators 10, 11 and 12 get their own fields
    bool colour = false;              // a colour value gets a colour list
    bool conditionControls = true;    // a fixed-condition parameter gets its label or tick box
    bool placeHiddenParams = false;   // an invisible parameter's fields are made, unplaced
    bool everyParamTakesRow = false;  // parameter i sits on row i, visible or not
    int linkedWidth = 0;              // a reference's field; 0: the metrics' field width
    bool listWithoutSearch = false;   // a reference without a search window: a list of its candidates
};

// The field a value gets; `firstOperator` is the operator of the parameter's first value.
TFilterFieldKind FilterFieldKind(const TSystemProperty& value, int firstOperator, const TFilterFieldOptions& options);

// The field of a value (nullptr for a kind without one), showing the value and writing
// changes back. `onEnter` runs when Enter is pressed in it (the key is swallowed).
QWidget* CreateFilterField(TSystemProperty& value, int firstOperator, QWidget* parent, const TFilterMetrics& metrics,
                           const TFilterFieldOptions& options, std::function<void()> onEnter);
// The value property a field writes into.
TSystemProperty* FilterFieldProperty(const QWidget* field);
TFilterFieldKind FilterFieldKindOf(const QWidget* field);
// The month list and year of a whole-month field.
QComboBox* MonthList(QWidget* field);
QSpinBox* YearSpin(QWidget* field);

// Linked fields: what entering, leaving and searching do.
void FilterLinkedEnter(QWidget* field);   // the text is remembered
void FilterLinkedExit(QWidget* field);    // a changed text becomes the link, or clears it
void FilterLinkedSearch(QWidget* field);  // the lookup window on the referenced class
bool IsLinkedFilterField(const QWidget* field);
// The linked field `widget` is or lies in; none.
QWidget* LinkedFilterFieldOf(QWidget* widget);

// The lines of the selected filter on `panel`, from `firstTop`. Every control is
// registered with the filters (freed when another filter is selected). Returns the
// number of lines built.
int BuildFilterLines(TSystemObjectFilters& filters, TSystemObjectFilter& filter, QWidget* panel,
                     const TFilterMetrics& metrics, const TFilterFieldOptions& options, int firstTop,
                     std::function<void()> onEnter);

// "Enero" .. "Diciembre".
QString MonthName(int month);

}  // namespace tarvelo
