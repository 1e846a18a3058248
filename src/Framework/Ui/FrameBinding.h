#pragma once
// The edit-frame binding: every property of a business object is joined to the
// frame's control named "edt" followed by the property's name. The control shows the
// value in the form that suits the pair (property kind, control class), writes edits
// back into the property, and is coloured by the property's required and read-only
// state. References and lists are bound by LinkedFields.h and ListItemEditing.h.
//
// The control classes of the designs and their fixed Qt stand-ins (ClassifyControl):
//
//   TsoInteger ... TsoImage, TsoLinkedObject(Bag), TjvObjectList   themselves
//   TJvEdit           QLineEdit
//   TJvMaskEdit       QLineEdit with an input mask
//   TJvComboEdit      QLineEdit with a combo button (AddComboButton)
//   TJvCalcEdit       QLineEdit with a number validator (MakeCalcEdit)
//   TJvSpinEdit       QSpinBox, QDoubleSpinBox
//   TCheckBox, TJvCheckBox                       QCheckBox
//   TJvComboBox, TJvColorComboBox (colour kind)  QComboBox
//   TJvDateEdit       QDateEdit
//   TJvDatePickerEdit QDateEdit with a calendar pop-up
//   TJvDateTimePicker QDateTimeEdit, QTimeEdit
//   TJvMemo, TJvHLEditor                         QPlainTextEdit
//   TJvRichEdit       QTextEdit
//   TPageControl      QTabWidget
//   TPanel            any other QWidget (QFrame, QLabel...)
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/SystemProperty.h"
#include "Framework/Ui/SoProperty.h"

class QAction;
class QLineEdit;
class QWidget;

namespace tarvelo {

class TSystemObject;

enum class TBoundClass : quint8 {
    None,
    soInteger,
    soDouble,
    soString,
    soStringCode,
    soBoolean,
    soDate,
    soTime,
    soDateTime,
    soMemo,
    soImage,
    soLinkedObject,
    soLinkedObjectBag,
    jvObjectList,
    JvEdit,
    JvMaskEdit,
    JvComboEdit,
    JvCalcEdit,
    JvSpinEdit,
    CheckBox,
    JvComboBox,
    JvDateEdit,
    JvDatePickerEdit,
    JvDateTimePicker,
    JvMemo,
    JvRichEdit,
    PageControl,
    Panel,
};

// The design class a control stands for.
TBoundClass ClassifyControl(const QObject* control);
// Its design name ("TJvEdit", "TsoInteger"...), for logs and messages.
QString BoundClassName(TBoundClass cls);

// A line edit becomes a combo edit: an ellipsis button inside its right end.
QAction* AddComboButton(QLineEdit* edit);
QAction* ComboButton(const QLineEdit* edit);
// A line edit becomes a calculator edit: it takes numbers in the regional format.
void MakeCalcEdit(QLineEdit* edit, bool integer);

// The events and the property of a plain Qt control bound to a property (the property
// controls and the list control carry their own). A child of the control, created on
// first use; frames may set OnExit, OnKeyPress... before the binding runs, which keeps
// them. It is also the control's IPropertyControl: colours, lock and refresh.
class TControlEvents : public QObject, public IPropertyControl, public ICandidateControl {
    Q_OBJECT
public:
    explicit TControlEvents(QWidget* control);
    ~TControlEvents() override;

    QWidget* Control() const { return control_; }
    TBoundClass Class() const { return class_; }
    TSystemProperty* Tag() const { return tag_; }
    void SetTag(TSystemProperty* property) { tag_ = property; }
    bool ReadOnly() const { return readOnly_; }

    // The control's item list (combo box items, a combo edit's suggestions) as a
    // string list the candidate items can fill.
    IStringList* Items();

    // Runs `write` into the control without raising its change event.
    void Silently(const std::function<void()>& write);
    bool IsSilent() const { return silent_ > 0; }

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnChange;
    TKeyEvent OnKeyDown;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnButtonClick;

    // IPropertyControl
    void SetControlColor(quint32 rgb) override;
    void SetControlFontColor(quint32 rgb) override;
    void SetControlReadOnly(bool readOnly) override;
    void RefreshFromProperty() override;
    QObject* ControlObject() override { return control_; }
    // ICandidateControl
    void SetSuggestWhileTyping() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TItems;
    void RaiseChange();
    void FocusChanged(QWidget* old, QWidget* now);
    QPointer<QWidget> control_;
    TBoundClass class_;
    TSystemProperty* tag_ = nullptr;
    std::unique_ptr<TItems> items_;
    bool readOnly_ = false;
    bool inside_ = false;
    int silent_ = 0;
};

TControlEvents* ControlEvents(QWidget* control);  // created on first use
TControlEvents* FindControlEvents(const QObject* control);

// The property bound to a control (its Tag), whatever the control's class.
TSystemProperty* ControlTag(const QObject* control);

// TSystemObject.ShowData: the showing-data state and BeforeShowData, every property
// bound to its control in declaration order, AfterShowData, and the frame shown.
void ShowData(TSystemObject& object);
// Binds one property to one control (the common steps and the kind's row).
void BindControl(TSystemObject& object, TSystemProperty& property, QObject* control);
// Writes the property's value into its control by the same rows, without settings
// (what RefreshControl does for the plain controls).
void RefreshBoundControl(TSystemProperty& property, QWidget& control);

// OnExit of a control whose property has a validator: red when it fails (the validator
// sets the message), else the required or normal colours and no message.
void ValidatorExit(QObject* control);

// A control handler's write into its property: skipped while the property's writing
// flag is set, else run with the flag set, so the change does not repaint the control
// that is writing.
void WriteBack(TSystemProperty* property, const std::function<void()>& write);
// Runs an event handler; an exception becomes an error box instead of leaving the
// control's event.
void RunGuarded(const std::function<void()>& handler);

// Texts of dates and times in the regional formats; false for anything else.
bool TryTextToDate(const QString& text, TDateTime& result);
bool TryTextToTime(const QString& text, TDateTime& result);
bool TryTextToDateTime(const QString& text, TDateTime& result);
// The default date-time text: the short date, and the long time when there is one.
QString DateTimeText(TDateTime value);

}  // namespace tarvelo
