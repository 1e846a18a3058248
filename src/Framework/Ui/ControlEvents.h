#pragma once
// The plain Qt controls of an edit frame as the binding sees them: the design class each
// stands for, the events and property of one bound to a property (TControlEvents), and
// the guards every control handler runs under. Shared by the frame binding, the linked
// fields and the list editing, which include this and not one another.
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

// What the frame binding (FrameBinding.h) does for the units below it, which it installs
// here: showing an object's data in its frame (the handlers of references and lists
// open the frames of other objects), and writing a property's value into a plain
// control by its binding row (TControlEvents::RefreshFromProperty).
using TObjectDataShower = void (*)(TSystemObject& object);
using TControlRefresher = void (*)(TSystemProperty& property, QWidget& control);
void SetFrameBinder(TObjectDataShower show, TControlRefresher refresh);
void ShowObjectData(TSystemObject& object);

}  // namespace tarvelo
