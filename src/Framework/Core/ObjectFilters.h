#pragma once
// The named filters a class offers above its browse grid. A filter is a list of
// parameters; a parameter compares one or two values of a property with an operator,
// or is a fixed SQL condition. The WHERE fragment is written with "SELF." for the
// class's table; the caller rewrites it into its alias.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace tarvelo {

class TSystemObject;
class TSystemProperty;
class TSystemObjectFilters;
class TSystemObjectFilter;

// Operator codes of a parameter value.
enum TFilterOperator : int {
    foEqual = 0,
    foGreater = 1,
    foGreaterOrEqual = 2,
    foLess = 3,
    foLessOrEqual = 4,
    foNotEqual = 5,
    foBeginsWith = 6,
    foContains = 7,
    foEndsWith = 8,
    foSqlCondition = 9,
    foWithinMonth = 10,
    foWithinLastDays = 11,
    foSinceDaysAgo = 12,
};

class TSystemObjectFilterParam {
public:
    explicit TSystemObjectFilterParam(TSystemObjectFilter* owner);
    ~TSystemObjectFilterParam();
    TSystemObjectFilterParam(const TSystemObjectFilterParam&) = delete;
    TSystemObjectFilterParam& operator=(const TSystemObjectFilterParam&) = delete;

    TSystemObjectFilter* Owner() const { return owner_; }
    // A value: a fresh copy of the filtered property (the browse editors write into it).
    void AddValue(const TSystemProperty& property, int filterOperator, const QString& caption);
    void SetCondition(const QString& condition, const QString& caption);

    int PropertyCount() const { return static_cast<int>(values_.size()); }
    TSystemProperty* GetProperty(int n) const;
    int GetOperator(int n) const;
    QString GetCaption(int n) const;
    // The state of the check box bound to value n ("checked" property); false without one.
    bool IsChecked(int n) const;
    // Appended in value order; a box for a bound value replaces the old one (a rebuilt panel).
    void AddCheckBox(int n, QObject* checkBox);
    QString GetDescription() const;
    // This parameter's part of the WHERE fragment (each piece begins with " AND ").
    QString GetWhere() const;
    // The comparison of value n with its operator, beginning with a blank.
    QString ValueFragment(int n) const;

    bool AlwaysApplied = false;
    bool InitiallyChecked = false;
    bool Visible = true;   // shown on the filter panel
    QString SqlCondition;  // a fixed-condition parameter (operator 9)

private:
    TSystemObjectFilter* owner_;
    std::vector<std::unique_ptr<TSystemProperty>> values_;
    std::vector<int> operators_;
    std::vector<QPointer<QObject>> checkBoxes_;
    std::vector<QString> captions_;
};

class TSystemObjectFilter {
public:
    explicit TSystemObjectFilter(TSystemObjectFilters* owner) : owner_(owner) {}
    virtual ~TSystemObjectFilter();
    TSystemObjectFilters* Owner() const { return owner_; }

    TSystemObjectFilterParam* AddSqlCondition(const QString& condition, const QString& caption, bool alwaysApplied);
    TSystemObjectFilterParam* AddContainsParam(const TSystemProperty& property, const QString& caption,
                                               bool alwaysApplied);
    TSystemObjectFilterParam* AddRangeParam(const TSystemProperty& property, const QString& captionFrom,
                                            bool alwaysApplied, const QString& captionTo);
    TSystemObjectFilterParam* AddEqualParam(const TSystemProperty& property, const QString& caption,
                                            bool alwaysApplied);
    TSystemObjectFilterParam* AddLastDaysParam(const TSystemProperty& property, const QString& caption,
                                               bool alwaysApplied);
    // Any operator (the ones no class declares through the calls above).
    TSystemObjectFilterParam* AddParam(const TSystemProperty& property, int filterOperator, const QString& caption,
                                       bool alwaysApplied);

    int ParamCount() const { return static_cast<int>(params_.size()); }
    TSystemObjectFilterParam* GetParam(int index) const;
    QString GetWhere() const;

    QString Caption;

private:
    TSystemObjectFilterParam* NewParam(bool alwaysApplied);
    TSystemObjectFilters* owner_;
    std::vector<std::unique_ptr<TSystemObjectFilterParam>> params_;
};

class TSystemObjectFilters {
public:
    explicit TSystemObjectFilters(TSystemObject* owner) : owner_(owner) {}
    virtual ~TSystemObjectFilters();
    TSystemObject* Owner() const { return owner_; }
    void SetOwner(TSystemObject* owner) { owner_ = owner; }

    TSystemObjectFilter* AddFilter(const QString& caption = QString());
    int Count() const { return static_cast<int>(filters_.size()); }
    int FilterCount() const { return Count(); }
    TSystemObjectFilter* Filter(int index) const;
    TSystemObjectFilter* GetFilter(int index) const { return Filter(index); }
    TSystemObjectFilter* GetCurrentFilter() const { return Filter(selected_); }
    int SelectedIndex() const { return selected_; }
    // Selects without notifying (the declaration and the default filter use it).
    void Select(int index);
    // Selects as the operator does: frees the controls of the previous filter and
    // notifies; nothing when the index is the current one.
    void SetFilterIndex(int index);
    void SelectFilter(const TSystemObjectFilter* filter);
    void Move(int from, int to);
    void AddFilterControl(QObject* control);
    int FilterControlCount() const;
    QString GetWhere() const;
    QString GetDescription() const;

    bool WaitForFilter = false;
    std::function<void(TSystemObjectFilters*)> OnChange;

private:
    void FreeControls();
    TSystemObject* owner_;
    std::vector<std::unique_ptr<TSystemObjectFilter>> filters_;
    std::vector<QPointer<QObject>> controls_;
    int selected_ = -1;
};

}  // namespace tarvelo
