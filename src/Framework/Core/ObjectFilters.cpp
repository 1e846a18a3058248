/*
 * Turns the filter a user picks into SQL text for a query and into a readable description. The
 * filters of a class hold one selected filter, a filter holds parameters, and a parameter holds
 * either values, each with an operator and a caption, or one fixed SQL condition. GetWhere goes
 * down these levels and joins pieces that each begin with " AND ", so the query must already have
 * a condition in front. A parameter contributes when it is always applied or its check box is
 * ticked. Conditions that replace the plain column comparison sit in a locked table keyed by the
 * parameter's address.
 */
#include "Framework/Core/ObjectFilters.h"

#include <QHash>
#include <mutex>

#include "Framework/Core/FilterValueCondition.h"

#include "Framework/Core/ConditionText.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Core/SystemObject.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

namespace {
// The last instant of a day, as the upper bound of a date-time comparison.
const TDateTime kEndOfDay = EncodeTime(23, 59, 59, 999);

// A reference gives its UUID, not its display text, because the query compares the stored key. A
// null property gives an empty text.
QString ValueText(const TSystemProperty* p) {
    if (const auto* b = dynamic_cast<const TBasicProperty*>(p)) return b->GetAsString();
    if (const auto* l = dynamic_cast<const TLinkedObjectProperty*>(p)) return l->GetLinkedUuid();
    if (const auto* g = dynamic_cast<const TLinkedObjectBagProperty*>(p)) return g->GetLinkedUuid();
    return p ? p->GetDisplayText() : QString();
}

// The literal of a value for operators 0 to 5.
QString ValueLiteral(const TSystemProperty* p, int op) {
    // The property must not be null, since its Kind is read unchecked. One that is no
    // TBasicProperty falls back to zero, false or a blank in the cases that need a basic value.
    const auto* b = dynamic_cast<const TBasicProperty*>(p);
    switch (p->Kind) {
        case pkInteger:
        case pkColor: return SqlFloat(b ? static_cast<double>(b->GetAsInteger()) : 0);
        // Upper-cased to pair with the UPPER() that GetWhere puts round a pkString column;
        // changing one side alone would lose matches.
        case pkString: return SqlQuoted(SqlUpper(ValueText(p)));
        case pkDouble:
        case pkAutoIncremental: return SqlFloat(b ? b->GetAsFloat() : 0);
        case pkBoolean: return SqlBoolean(b && b->GetAsBoolean());
        case pkDate: return SqlDate(b ? b->GetAsDate() : 0);
        case pkDateTime: {
            TDateTime v = b ? b->GetAsDateTime() : 0;
            // Midnight on 5 March becomes 5 March 23:59:59.999, so a row stamped 10:30 that day
            // still passes "<=". Plain dates carry no time and are not extended.
            if (op == foLess || op == foLessOrEqual) v += kEndOfDay;  // the whole last day
            return SqlDateTime(v);
        }
        case pkLinkedObject: return SqlQuoted(ValueText(p));
        case pkStringCode: return SqlQuoted(QString(b ? b->GetAsChar() : QChar(' ')));
        case pkTime: return SqlTime(b ? b->GetAsDateTime() : 0);
        default: return SqlQuoted(ValueText(p));
    }
}

TDateTime ValueAsDate(const TSystemProperty* p) {
    const auto* b = dynamic_cast<const TBasicProperty*>(p);
    return b ? b->GetAsDateTime() : 0;
}

// Reads the value as a count of days, not as a date. A property that is not basic counts as 0, so
// the period starts today.
qint64 ValueAsDays(const TSystemProperty* p) {
    const auto* b = dynamic_cast<const TBasicProperty*>(p);
    return b ? b->GetValue().AsInteger() : 0;
}
}  // namespace

// ======================================================================= parameters

TSystemObjectFilterParam::TSystemObjectFilterParam(TSystemObjectFilter* owner) : owner_(owner) {}

TSystemObjectFilterParam::~TSystemObjectFilterParam() {
    // The condition table is keyed by address: an entry left behind would apply to a later
    // parameter created at the same address.
    SetFilterValueCondition(*this, QString());
    for (auto& v : values_) {
        try {
            v.reset();
        } catch (...) {
        }
    }
}

void TSystemObjectFilterParam::AddValue(const TSystemProperty& property, int filterOperator, const QString& caption) {
    // The parameter keeps its own copy without an owner, so editing the filter's value leaves the
    // source property alone.
    std::unique_ptr<TSystemProperty> value = property.CloneEmpty(nullptr);
    value->CopyFrom(property, false, false);
    if (auto* b = dynamic_cast<TBasicProperty*>(value.get()); b && dynamic_cast<const TBasicProperty*>(&property))
        b->SetDefaultValue(static_cast<const TBasicProperty&>(property).DefaultValue());
    // The three lists grow together: index n is the same value, operator and caption in each.
    values_.push_back(std::move(value));
    operators_.push_back(filterOperator);
    captions_.push_back(caption);
}

void TSystemObjectFilterParam::SetCondition(const QString& condition, const QString& caption) {
    // a fixed condition has no value: only its code and caption are kept
    SqlCondition = condition;
    // On a parameter without values, index 0 still answers GetOperator and GetCaption, while
    // GetProperty(0) is null.
    operators_ = {foSqlCondition};
    captions_ = {caption};
}

TSystemProperty* TSystemObjectFilterParam::GetProperty(int n) const {
    return n >= 0 && n < PropertyCount() ? values_[n].get() : nullptr;
}

int TSystemObjectFilterParam::GetOperator(int n) const {
    return n >= 0 && n < static_cast<int>(operators_.size()) ? operators_[n] : -1;
}

// The caption given for the value wins; an empty one falls back to the property's own caption.
QString TSystemObjectFilterParam::GetCaption(int n) const {
    if (n >= 0 && n < static_cast<int>(captions_.size()) && !captions_[n].isEmpty()) return captions_[n];
    const TSystemProperty* p = GetProperty(n);
    return p ? p->GetCaption() : QString();
}

// An index without a box, or with a null one, counts as not ticked. The state is read through Qt's
// property system, so no widget type is needed here.
bool TSystemObjectFilterParam::IsChecked(int n) const {
    if (n < 0 || n >= static_cast<int>(checkBoxes_.size()) || !checkBoxes_[n]) return false;
    return checkBoxes_[n]->property("checked").toBool();
}

// Boxes must be bound in index order. With one box bound, index 0 replaces it, index 1 appends and
// index 2 is ignored.
void TSystemObjectFilterParam::AddCheckBox(int n, QObject* checkBox) {
    // a panel built again (the filter chosen once more) binds its new boxes in place
    if (n >= 0 && n < static_cast<int>(checkBoxes_.size()))
        checkBoxes_[n] = checkBox;
    else if (n == static_cast<int>(checkBoxes_.size()))
        checkBoxes_.emplace_back(checkBox);
}

// Gives the operator and literal without the column, so that GetWhere can put it after the column
// or in the place of "%1". Empty when there is no such value or the operator is not handled.
QString TSystemObjectFilterParam::ValueFragment(int n) const {
    const TSystemProperty* p = GetProperty(n);
    if (!p) return QString();
    // Read once, so both ends of a period refer to the same day even if midnight passes meanwhile.
    const TDateTime today = TClock::Today();
    switch (GetOperator(n)) {
        case foEqual: return QStringLiteral(" = ") + ValueLiteral(p, foEqual);
        case foGreater: return QStringLiteral(" > ") + ValueLiteral(p, foGreater);
        case foGreaterOrEqual: return QStringLiteral(" >= ") + ValueLiteral(p, foGreaterOrEqual);
        case foLess: return QStringLiteral(" < ") + ValueLiteral(p, foLess);
        case foLessOrEqual: return QStringLiteral(" <= ") + ValueLiteral(p, foLessOrEqual);
        case foNotEqual: return QStringLiteral(" <> ") + ValueLiteral(p, foNotEqual);
        case foBeginsWith: return QStringLiteral(" LIKE ") + SqlQuoted(SqlUpper(ValueText(p)) + QChar('%'));
        case foContains: return QStringLiteral(" LIKE ") + SqlQuoted(QChar('%') + SqlUpper(ValueText(p)) + QChar('%'));
        case foEndsWith: return QStringLiteral(" LIKE ") + SqlQuoted(QChar('%') + SqlUpper(ValueText(p)));
        // Any day stands for its whole month: 10 February 2024 gives 1 February up to 29 February
        // 23:59:59.999.
        case foWithinMonth: {
            int y, m, d;
            DecodeDate(ValueAsDate(p), y, m, d);
            return QStringLiteral(" BETWEEN ") + SqlDate(EncodeDate(y, m, 1)) + QStringLiteral(" AND ") +
                   SqlDateTime(EncodeDate(y, m, DaysInMonth(y, m)) + kEndOfDay);
        }
        // Both ends count: with 7 on 15 March the range runs from 8 March to the end of 15 March,
        // eight calendar days.
        case foWithinLastDays:
            return QStringLiteral(" BETWEEN ") + SqlDate(today - static_cast<double>(ValueAsDays(p))) +
                   QStringLiteral(" AND ") + SqlDateTime(today + kEndOfDay);
        // Has no upper end, so future dates match too, unlike foWithinLastDays.
        case foSinceDaysAgo: return QStringLiteral(" >= ") + SqlDate(today - static_cast<double>(ValueAsDays(p)));
        default: return QString();
    }
}

QString TSystemObjectFilterParam::GetWhere() const {
    QString where;
    // A fixed condition takes precedence over values and depends on box 0 alone.
    if (!SqlCondition.isEmpty()) {
        // in parentheses, so an OR inside stays inside
        if (AlwaysApplied || IsChecked(0)) where += QStringLiteral(" AND (") + SqlCondition + QChar(')');
        return where;
    }
    // Each value follows its own box, so a range with only the second box ticked limits just the
    // upper end.
    for (int n = 0; n < PropertyCount(); ++n) {
        if (!AlwaysApplied && !IsChecked(n)) continue;
        const TSystemProperty* p = GetProperty(n);
        const QString column = p->Kind == pkString ? QStringLiteral(" AND UPPER(SELF.") + p->Name + QChar(')')
                                                   : QStringLiteral(" AND SELF.") + p->Name;
        const QString fragment = ValueFragment(n);
        // When set, this replaces the column comparison, and each "%1" in it takes the fragment:
        // "X.CODE%1" with " = 'A'" gives " AND (X.CODE = 'A')". With several values it is applied
        // once for each applied value.
        const QString valueCondition = FilterValueCondition(*this);
        if (IsLatin1(fragment) && !valueCondition.isEmpty()) {
            // in parentheses, so an OR inside stays inside
            where +=
                QStringLiteral(" AND (") + QString(valueCondition).replace(QStringLiteral("%1"), fragment) + QChar(')');
        } else if (!valueCondition.isEmpty()) {
            where += QStringLiteral(" AND 1=0");
        } else if (IsLatin1(fragment)) {
            where += column + QChar(' ') + fragment;
        } else if (GetOperator(n) == foNotEqual) {
            // no stored value can equal a text the database cannot hold: every value differs
            where += column + QStringLiteral(" IS NOT NULL");
        } else {
            // a text the database cannot hold matches no row
            where += QStringLiteral(" AND 1=0");
        }
    }
    return where;
}

// Describes the first two values at most, under the first one's caption: both ends give "caption x
// AL y", the lower alone "DEL caption x", the upper alone "HASTA caption y". A fixed condition has
// no value and so no description.
QString TSystemObjectFilterParam::GetDescription() const {
    if (PropertyCount() == 0) return QString();
    const QString caption = GetProperty(0)->GetCaption();
    if (PropertyCount() >= 2) {
        const bool first = AlwaysApplied || IsChecked(0);
        const bool second = AlwaysApplied || IsChecked(1);
        const QString from = GetProperty(0)->GetDisplayText();
        const QString to = GetProperty(1)->GetDisplayText();
        if (first && second) return caption + QChar(' ') + from + QStringLiteral(" AL ") + to;
        if (first) return QStringLiteral("DEL ") + caption + QChar(' ') + from;
        if (second) return QStringLiteral("HASTA ") + caption + QChar(' ') + to;
        return QString();
    }
    if (AlwaysApplied || IsChecked(0)) return caption + QStringLiteral(" = ") + GetProperty(0)->GetDisplayText();
    return QString();
}

// ======================================================================= filters

TSystemObjectFilter::~TSystemObjectFilter() = default;

// The filter owns the parameter. The returned pointer stays valid as more are added, since the
// vector moves only the owning pointers.
TSystemObjectFilterParam* TSystemObjectFilter::NewParam(bool alwaysApplied) {
    params_.push_back(std::make_unique<TSystemObjectFilterParam>(this));
    params_.back()->AlwaysApplied = alwaysApplied;
    return params_.back().get();
}

TSystemObjectFilterParam* TSystemObjectFilter::AddSqlCondition(const QString& condition, const QString& caption,
                                                               bool alwaysApplied) {
    TSystemObjectFilterParam* param = NewParam(alwaysApplied);
    param->SetCondition(condition, caption);
    return param;
}

TSystemObjectFilterParam* TSystemObjectFilter::AddParam(const TSystemProperty& property, int filterOperator,
                                                        const QString& caption, bool alwaysApplied) {
    TSystemObjectFilterParam* param = NewParam(alwaysApplied);
    param->AddValue(property, filterOperator, caption);
    return param;
}

TSystemObjectFilterParam* TSystemObjectFilter::AddContainsParam(const TSystemProperty& property, const QString& caption,
                                                                bool alwaysApplied) {
    return AddParam(property, foContains, caption, alwaysApplied);
}

TSystemObjectFilterParam* TSystemObjectFilter::AddRangeParam(const TSystemProperty& property,
                                                             const QString& captionFrom, bool alwaysApplied,
                                                             const QString& captionTo) {
    // The order matters: GetDescription takes value 0 as the start and value 1 as the end.
    TSystemObjectFilterParam* param = NewParam(alwaysApplied);
    param->AddValue(property, foGreaterOrEqual, captionFrom);
    param->AddValue(property, foLessOrEqual, captionTo);
    return param;
}

TSystemObjectFilterParam* TSystemObjectFilter::AddEqualParam(const TSystemProperty& property, const QString& caption,
                                                             bool alwaysApplied) {
    return AddParam(property, foEqual, caption, alwaysApplied);
}

TSystemObjectFilterParam* TSystemObjectFilter::AddLastDaysParam(const TSystemProperty& property, const QString& caption,
                                                                bool alwaysApplied) {
    return AddParam(property, foWithinLastDays, caption, alwaysApplied);
}

TSystemObjectFilterParam* TSystemObjectFilter::GetParam(int index) const {
    return index >= 0 && index < ParamCount() ? params_[index].get() : nullptr;
}

QString TSystemObjectFilter::GetWhere() const {
    QString where;
    for (const auto& param : params_) where += param->GetWhere();
    return where;
}

// ======================================================================= the filters of a class

TSystemObjectFilters::~TSystemObjectFilters() { FreeControls(); }

TSystemObjectFilter* TSystemObjectFilters::AddFilter(const QString& caption) {
    filters_.push_back(std::make_unique<TSystemObjectFilter>(this));
    filters_.back()->Caption = caption;
    return filters_.back().get();
}

TSystemObjectFilter* TSystemObjectFilters::Filter(int index) const {
    return index >= 0 && index < Count() ? filters_[index].get() : nullptr;
}

// Changes the selection silently, without freeing controls or calling OnChange; an index out of
// range means no filter.
void TSystemObjectFilters::Select(int index) { selected_ = (index >= 0 && index < Count()) ? index : -1; }

void TSystemObjectFilters::SetFilterIndex(int index) {
    if (index == selected_) return;
    // The controls on screen belong to the filter being left, so they go before the selection
    // changes. OnChange comes last, when its handler already sees the new filter and can build new
    // controls.
    FreeControls();
    Select(index);
    if (OnChange) OnChange(this);
}

// Null or a filter not in this list gives -1, which clears the selection.
void TSystemObjectFilters::SelectFilter(const TSystemObjectFilter* filter) {
    int index = -1;
    for (int i = 0; i < Count(); ++i)
        if (filters_[i].get() == filter) index = i;
    SetFilterIndex(index);
}

// The target is the position after the move. Nothing happens when either index is out of range or
// both are equal.
void TSystemObjectFilters::Move(int from, int to) {
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    // Taken out first, because erasing the slot would otherwise destroy the filter.
    auto item = std::move(filters_[from]);
    filters_.erase(filters_.begin() + from);
    filters_.insert(filters_.begin() + to, std::move(item));
    // Keeps the same filter selected at its new place, so no change is notified. Moving 0 to 3 in
    // A, B, C, D gives B, C, D, A; a selected C goes from index 2 to 1.
    if (selected_ == from)
        selected_ = to;
    else if (from < selected_ && selected_ <= to)
        --selected_;
    else if (to <= selected_ && selected_ < from)
        ++selected_;
}

void TSystemObjectFilters::AddFilterControl(QObject* control) {
    if (control) controls_.emplace_back(control);
}

// Entries that have become null are skipped, so the count can be below the length of the list.
int TSystemObjectFilters::FilterControlCount() const {
    int n = 0;
    for (const auto& c : controls_)
        if (c) ++n;
    return n;
}

// Controls handed to AddFilterControl are deleted here, at a filter change or with this object;
// deleting a null entry does nothing.
void TSystemObjectFilters::FreeControls() {
    for (auto& c : controls_) delete c.data();
    controls_.clear();
}

// An empty text, with no filter selected, leaves the query unrestricted.
QString TSystemObjectFilters::GetWhere() const {
    const TSystemObjectFilter* filter = GetCurrentFilter();
    return filter ? filter->GetWhere() : QString();
}

QString TSystemObjectFilters::GetDescription() const {
    const TSystemObjectFilter* filter = GetCurrentFilter();
    if (!filter) return QString();
    QStringList parts;
    for (int i = 0; i < filter->ParamCount(); ++i) {
        const QString d = filter->GetParam(i)->GetDescription();
        // Parameters without a text are left out, so no stray separators appear.
        if (!d.isEmpty()) parts << d;
    }
    return parts.join(QStringLiteral(" - "));
}

// ======================================================================= value conditions

namespace {
// Guards the table in both functions below, since parameters in different threads share it.
std::mutex gValueConditionsLock;
QHash<const TSystemObjectFilterParam*, QString>& ValueConditions() {
    static QHash<const TSystemObjectFilterParam*, QString> conditions;
    return conditions;
}
}  // namespace

// An empty condition removes the entry, which is how the parameter's destructor cleans up.
void SetFilterValueCondition(const TSystemObjectFilterParam& param, const QString& condition) {
    std::lock_guard<std::mutex> guard(gValueConditionsLock);
    if (condition.isEmpty())
        ValueConditions().remove(&param);
    else
        ValueConditions().insert(&param, condition);
}

QString FilterValueCondition(const TSystemObjectFilterParam& param) {
    std::lock_guard<std::mutex> guard(gValueConditionsLock);
    // Returns a copy, usable after the lock is released. A parameter with no entry gives an empty
    // text, which GetWhere takes as "use the column".
    return ValueConditions().value(&param);
}

}  // namespace tarvelo
