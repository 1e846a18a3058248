#pragma once
// Date and time controls: TsoDate (a date, a month of a year, or a year), TsoTime
// and TsoDateTime. Like the number controls they can show an empty value (NULL),
// painting their text in the background colour.
#include "Framework/Ui/Editors.h"
#include "Framework/Ui/SoProperty.h"

namespace tarvelo {

enum TsoDateMode { sdmDate, sdmMonth, sdmYear };
enum TsoTimeMode { sdmTime, sdmTimeWithSeconds };
// Scoped: its sdmDate would clash with TsoDateMode's.
enum class TsoDateTimeMode { sdmDateTime, sdmDate, sdmDateTimeWithSeconds };

extern const QStringList kMonthNames;  // "Enero" .. "Diciembre"

extern const QString kDateInputError;  // "La fecha ingresada no es válida."

// The empty state shared by the three: a remembered text colour and the change step.
class TsoEmptyStateControl : public TsoProperty {
    Q_OBJECT
public:
    bool IsEmpty() const { return isEmpty_; }
    QColor Color() const override;
    void SetColor(const QColor& color) override;
    QColor FontColor() const override { return remembered_; }
    void SetFontColor(const QColor& color) override;
    void SetFont(const QFont& font) override;
    void SetHint(const QString& hint) override;
    // The colour the first editor's text is painted in now.
    QColor ShownTextColor() const;
    TNotifyEvent OnChange;

protected:
    explicit TsoEmptyStateControl(QWidget* parent) : TsoProperty(parent) {}
    void ChangeStep();
    void PaintTexts();
    // Text painted in the background colour: empty, and no failed entry to keep in sight.
    bool TextHidden() const { return isEmpty_ && !showFailedEntry_; }
    // An entry that is no date stays visible once the operator has left it.
    void DoExit() override;
    bool isEmpty_ = false;
    bool showFailedEntry_ = false;
    bool detached_ = false;  // editor notifications ignored (Clear, grouped writes)
    QColor remembered_ = Qt::black;
};

class TsoDate : public TsoEmptyStateControl {
    Q_OBJECT
public:
    explicit TsoDate(QWidget* parent = nullptr);
    TsoDateMode EditMode() const { return mode_; }
    void SetEditMode(TsoDateMode mode);
    // sdmDate: the date (0 for an incomplete text); sdmMonth: the first day of the
    // month; sdmYear: 1 January. A year outside 1..9999 reads as 0 (empty).
    TDateTime Date() const;
    void SetDate(TDateTime date);
    void Clear();
    bool GetReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool readOnly) override;
    bool GetTabStop() const override;
    void SetTabStop(bool tabStop) override;
    void RefreshFromProperty() override;

    TDateEdit* DateEdit() const { return qobject_cast<TDateEdit*>(Editor()); }
    TDropDownList* MonthList() const { return qobject_cast<TDropDownList*>(Editor()); }
    TNumberEdit* YearEdit() const;
    QString InputError() const override;

    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

private:
    void CreateEditors(int width);
    void EditorChanged();
    bool KeyHook(QKeyEvent* e, QString& text);
    TsoDateMode mode_ = sdmDate;
    QPointer<TNumberEdit> year_;
    bool readOnly_ = false;
};

class TsoTime : public TsoEmptyStateControl {
    Q_OBJECT
public:
    explicit TsoTime(QWidget* parent = nullptr);
    TsoTimeMode EditMode() const { return mode_; }
    void SetEditMode(TsoTimeMode mode);
    TDateTime Time() const;        // the fraction of the day
    void SetTime(TDateTime time);  // whole days are dropped
    void Clear();
    bool GetReadOnly() const override;
    void SetReadOnly(bool readOnly) override;
    bool GetTabStop() const override;
    void SetTabStop(bool tabStop) override;
    void RefreshFromProperty() override;
    TTimePicker* Picker() const { return static_cast<TTimePicker*>(Editor()); }

protected:
    void DoEnter() override;
    void DoExit() override;

private:
    QString ValueFormat() const;
    void PickerChanged();
    bool KeyHook(QKeyEvent* e, QString& text);
    TsoTimeMode mode_ = sdmTime;
};

class TsoDateTime : public TsoEmptyStateControl {
    Q_OBJECT
public:
    explicit TsoDateTime(QWidget* parent = nullptr);
    TsoDateTimeMode EditMode() const { return mode_; }
    void SetEditMode(TsoDateTimeMode mode);
    TDateTime DateTime() const;
    // Raises OnChange once.
    void SetDateTime(TDateTime value);
    void Clear();
    bool GetReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool readOnly) override;
    bool GetTabStop() const override;
    // The date part takes the value, the time part the opposite.
    void SetTabStop(bool tabStop) override;
    void RefreshFromProperty() override;

    TDateEdit* DateEdit() const { return static_cast<TDateEdit*>(Editor()); }
    TTimePicker* TimePart() const { return time_; }
    QString InputError() const override;

    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;

private:
    QString ValueFormat() const;
    void EditorChanged();
    bool KeyHook(QKeyEvent* e, QString& text);
    TsoDateTimeMode mode_ = TsoDateTimeMode::sdmDateTime;
    QPointer<TTimePicker> time_;
    bool readOnly_ = false;
};

}  // namespace tarvelo
