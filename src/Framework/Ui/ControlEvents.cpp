/*
 * Gives plain Qt controls the events, colours, lock and item list that a bound property expects.
 * ControlEvents attaches one TControlEvents child to a control, which classifies it once, turns
 * its change signal into OnChange and raises enter, exit and key events from an event filter and
 * the application's focus signal. Handlers write to the property through WriteBack, whose flag
 * stops the change from coming back, while values written into the control can go through
 * Silently. The frame binding has to call SetFrameBinder before ShowObjectData or
 * RefreshFromProperty can do their work, since both go through function pointers kept here.
 */
#include "Framework/Ui/ControlEvents.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStringListModel>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <exception>

#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SystemObject.h"
#include "Framework/Data/Validation.h"
#include "Framework/Ui/ControlRules.h"
#include "Framework/Ui/Editors.h"
#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoDateTime.h"
#include "Framework/Ui/SoImage.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Framework/Ui/SoMemo.h"
#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

namespace {
// the frame binding, installed by FrameBinding.cpp
TObjectDataShower g_shower = nullptr;
TControlRefresher g_refresher = nullptr;
}  // namespace

// ======================================================================= classes

TBoundClass ClassifyControl(const QObject* o) {
    // The tests go from special to general and the first match wins, so a new class has to come
    // before its base. A widget that matches nothing earlier ends as Panel.
    if (!o) return TBoundClass::None;
    if (qobject_cast<const TsoInteger*>(o)) return TBoundClass::soInteger;
    if (qobject_cast<const TsoDouble*>(o)) return TBoundClass::soDouble;
    if (qobject_cast<const TsoString*>(o)) return TBoundClass::soString;
    if (qobject_cast<const TsoStringCode*>(o)) return TBoundClass::soStringCode;
    if (qobject_cast<const TsoBoolean*>(o)) return TBoundClass::soBoolean;
    if (qobject_cast<const TsoDate*>(o)) return TBoundClass::soDate;
    if (qobject_cast<const TsoTime*>(o)) return TBoundClass::soTime;
    if (qobject_cast<const TsoDateTime*>(o)) return TBoundClass::soDateTime;
    if (qobject_cast<const TsoMemo*>(o)) return TBoundClass::soMemo;
    if (qobject_cast<const TsoImage*>(o)) return TBoundClass::soImage;
    if (qobject_cast<const TsoLinkedObject*>(o)) return TBoundClass::soLinkedObject;
    if (qobject_cast<const TsoLinkedObjectBag*>(o)) return TBoundClass::soLinkedObjectBag;
    if (qobject_cast<const TjvObjectList*>(o)) return TBoundClass::jvObjectList;
    if (qobject_cast<const TsoProperty*>(o)) return TBoundClass::None;  // a property control of no row
    if (const auto* e = qobject_cast<const QLineEdit*>(o)) {
        // The button is asked for first, so an edit with both a button and a validator counts as a
        // combo edit, and one with a validator and an input mask as a calculator edit.
        if (ComboButton(e)) return TBoundClass::JvComboEdit;
        if (e->validator()) return TBoundClass::JvCalcEdit;
        if (!e->inputMask().isEmpty()) return TBoundClass::JvMaskEdit;
        return TBoundClass::JvEdit;
    }
    if (qobject_cast<const QSpinBox*>(o) || qobject_cast<const QDoubleSpinBox*>(o)) return TBoundClass::JvSpinEdit;
    if (qobject_cast<const QCheckBox*>(o)) return TBoundClass::CheckBox;
    if (qobject_cast<const QComboBox*>(o)) return TBoundClass::JvComboBox;
    // QDateEdit derives from QDateTimeEdit, so it must be tested before it.
    if (const auto* d = qobject_cast<const QDateEdit*>(o))
        return d->calendarPopup() ? TBoundClass::JvDatePickerEdit : TBoundClass::JvDateEdit;
    if (qobject_cast<const QDateTimeEdit*>(o)) return TBoundClass::JvDateTimePicker;  // QTimeEdit too
    if (qobject_cast<const QPlainTextEdit*>(o)) return TBoundClass::JvMemo;
    if (qobject_cast<const QTextEdit*>(o)) return TBoundClass::JvRichEdit;
    if (qobject_cast<const QTabWidget*>(o)) return TBoundClass::PageControl;
    if (o->isWidgetType()) return TBoundClass::Panel;
    return TBoundClass::None;
}

QString BoundClassName(TBoundClass cls) {
    switch (cls) {
        case TBoundClass::None: return QStringLiteral("(ninguna)");
        case TBoundClass::soInteger: return QStringLiteral("TsoInteger");
        case TBoundClass::soDouble: return QStringLiteral("TsoDouble");
        case TBoundClass::soString: return QStringLiteral("TsoString");
        case TBoundClass::soStringCode: return QStringLiteral("TsoStringCode");
        case TBoundClass::soBoolean: return QStringLiteral("TsoBoolean");
        case TBoundClass::soDate: return QStringLiteral("TsoDate");
        case TBoundClass::soTime: return QStringLiteral("TsoTime");
        case TBoundClass::soDateTime: return QStringLiteral("TsoDateTime");
        case TBoundClass::soMemo: return QStringLiteral("TsoMemo");
        case TBoundClass::soImage: return QStringLiteral("TsoImage");
        case TBoundClass::soLinkedObject: return QStringLiteral("TsoLinkedObject");
        case TBoundClass::soLinkedObjectBag: return QStringLiteral("TsoLinkedObjectBag");
        case TBoundClass::jvObjectList: return QStringLiteral("TjvObjectList");
        case TBoundClass::JvEdit: return QStringLiteral("TJvEdit");
        case TBoundClass::JvMaskEdit: return QStringLiteral("TJvMaskEdit");
        case TBoundClass::JvComboEdit: return QStringLiteral("TJvComboEdit");
        case TBoundClass::JvCalcEdit: return QStringLiteral("TJvCalcEdit");
        case TBoundClass::JvSpinEdit: return QStringLiteral("TJvSpinEdit");
        case TBoundClass::CheckBox: return QStringLiteral("TCheckBox");
        case TBoundClass::JvComboBox: return QStringLiteral("TJvComboBox");
        case TBoundClass::JvDateEdit: return QStringLiteral("TJvDateEdit");
        case TBoundClass::JvDatePickerEdit: return QStringLiteral("TJvDatePickerEdit");
        case TBoundClass::JvDateTimePicker: return QStringLiteral("TJvDateTimePicker");
        case TBoundClass::JvMemo: return QStringLiteral("TJvMemo");
        case TBoundClass::JvRichEdit: return QStringLiteral("TJvRichEdit");
        case TBoundClass::PageControl: return QStringLiteral("TPageControl");
        case TBoundClass::Panel: return QStringLiteral("TPanel");
    }
    return QString();
}

namespace {
// This object name is what marks an action as the combo button; ComboButton knows it by nothing
// else.
const char kComboButtonName[] = "tarveloComboButton";
}  // namespace

QAction* AddComboButton(QLineEdit* edit) {
    // A second call returns the button already there. Add it before the control gets its
    // TControlEvents, which picks the class and connects the button only in its constructor.
    if (QAction* existing = ComboButton(edit)) return existing;
    auto* action = new QAction(edit);
    action->setObjectName(QString::fromLatin1(kComboButtonName));
    action->setText(QStringLiteral("..."));
    action->setIcon(edit->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    edit->addAction(action, QLineEdit::TrailingPosition);
    return action;
}

QAction* ComboButton(const QLineEdit* edit) {
    if (!edit) return nullptr;
    for (QAction* a : edit->actions())
        if (a->objectName() == QLatin1String(kComboButtonName)) return a;
    return nullptr;
}

void MakeCalcEdit(QLineEdit* edit, bool integer) {
    // The pattern is built from the format settings in force now; a later change of them does not
    // reach this edit until the function is called again. The validator is also what makes
    // ClassifyControl see a calculator edit.
    const QRegularExpression pattern(NumberInputPattern(integer, TFormatSettings::Current()));
    edit->setValidator(new QRegularExpressionValidator(pattern, edit));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// ======================================================================= guards

void RunGuarded(const std::function<void()>& handler) {
    // The second catch is for things thrown that do not derive from std::exception. Nothing thrown
    // by the handler itself gets out, which WriteBack relies on to clear its flag.
    try {
        handler();
    } catch (const std::exception& e) {
        ErrorMessage(QString::fromUtf8(e.what()));
    } catch (...) {
        ErrorMessage(QStringLiteral("Se produjo un error inesperado."));
    }
}

void WriteBack(TSystemProperty* property, const std::function<void()>& write) {
    // WritingBack belongs to the property, so a second control writing to the same property inside
    // this write is turned away too.
    if (!property || property->WritingBack) return;
    property->WritingBack = true;
    RunGuarded(write);
    property->WritingBack = false;
    // a field the last save refused turns normal as soon as it is corrected
    RunGuarded([property] { RecheckMarkedProperty(*property); });
}

// ======================================================================= plain-control events

class TControlEvents::TItems : public IStringList {
public:
    // The list has two homes: a combo box's own items, or for a line edit the string model behind
    // its completer. Any other control reads as empty and ignores what is appended.
    explicit TItems(TControlEvents* owner) : owner_(owner) {}
    int Count() const override {
        if (auto* combo = qobject_cast<QComboBox*>(owner_->control_)) return combo->count();
        return static_cast<int>(Model() ? Model()->stringList().size() : 0);
    }
    QString At(int index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(owner_->control_)) return combo->itemText(index);
        return Model() ? Model()->stringList().value(index) : QString();
    }
    void Append(const QString& text) override {
        if (auto* combo = qobject_cast<QComboBox*>(owner_->control_)) {
            // Adding the first item to an empty combo box can make it the current one, which would
            // otherwise raise OnChange as if the user had chosen it.
            owner_->Silently([&] { combo->addItem(text); });
        } else if (QStringListModel* m = EnsureModel()) {
            const int row = m->rowCount();
            m->insertRows(row, 1);
            m->setData(m->index(row), text);
        }
    }
    void Clear() override {
        if (auto* combo = qobject_cast<QComboBox*>(owner_->control_)) {
            owner_->Silently([&] { combo->clear(); });
        } else if (QStringListModel* m = Model()) {
            m->setStringList({});
        }
    }
    QStringListModel* Model() const {
        auto* edit = qobject_cast<QLineEdit*>(owner_->control_);
        QCompleter* c = edit ? edit->completer() : nullptr;
        return c ? qobject_cast<QStringListModel*>(c->model()) : nullptr;
    }
    QStringListModel* EnsureModel() {
        if (QStringListModel* m = Model()) return m;
        auto* edit = qobject_cast<QLineEdit*>(owner_->control_);
        if (!edit) return nullptr;
        auto* completer = new QCompleter(new QStringListModel(edit), edit);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        // Suggestions match anywhere in the text and in either case, so typing ar offers Marta.
        completer->setFilterMode(Qt::MatchContains);
        edit->setCompleter(completer);
        return qobject_cast<QStringListModel*>(completer->model());
    }

private:
    TControlEvents* owner_;
};

TControlEvents::TControlEvents(QWidget* control) : QObject(control), control_(control) {
    setObjectName(QStringLiteral("tarveloControlEvents"));
    // Worked out once: a button, mask or validator added later does not change the class.
    class_ = ClassifyControl(control);
    control->installEventFilter(this);
    // The application's signal tells where the focus went, which FocusChanged needs to tell a move
    // into the control's own pop-up from a real exit.
    connect(qApp, &QApplication::focusChanged, this, &TControlEvents::FocusChanged);
    // a control that already has the focus is left later like any other
    for (QWidget* w = QApplication::focusWidget(); w && !inside_; w = w->parentWidget()) inside_ = w == control;
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textChanged, this, [this] { RaiseChange(); });
        if (QAction* button = ComboButton(edit))
            connect(button, &QAction::triggered, this, [this] {
                if (OnButtonClick) RunGuarded([this] { OnButtonClick(control_); });
            });
    } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        connect(spin, &QSpinBox::valueChanged, this, [this] { RaiseChange(); });
    } else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(control)) {
        connect(dspin, &QDoubleSpinBox::valueChanged, this, [this] { RaiseChange(); });
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
        connect(box, &QCheckBox::toggled, this, [this] { RaiseChange(); });
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        // A change of the selected item is what counts; text typed into an editable combo box
        // raises nothing by itself.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { RaiseChange(); });
    } else if (auto* dt = qobject_cast<QDateTimeEdit*>(control)) {
        connect(dt, &QDateTimeEdit::dateTimeChanged, this, [this] { RaiseChange(); });
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        connect(plain, &QPlainTextEdit::textChanged, this, [this] { RaiseChange(); });
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        connect(rich, &QTextEdit::textChanged, this, [this] { RaiseChange(); });
    } else if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
        connect(tabs, &QTabWidget::currentChanged, this, [this] { RaiseChange(); });
    }
}

TControlEvents::~TControlEvents() {
    // The property outlives the frame: it must not reach a destroyed control.
    if (tag_ && tag_->Control() == this) tag_->SetControl(nullptr);
    // items_ is freed with this object, while the property may still hold a bare pointer to it.
    // The comparison leaves that pointer alone when the property already uses the list of another
    // control.
    if (items_) {
        if (auto* link = dynamic_cast<TLinkedObjectProperty*>(tag_); link && link->Items.Strings() == items_.get())
            link->Items.SetStrings(nullptr);
        if (auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(tag_); bag && bag->Items.Strings() == items_.get())
            bag->Items.SetStrings(nullptr);
    }
}

// The list is made on first use and stays owned by this object, so the pointer is good only while
// the control lives. For a line edit each call also makes sure a completer with a string model is
// there, as it may have been replaced since.
IStringList* TControlEvents::Items() {
    if (!items_) items_ = std::make_unique<TItems>(this);
    if (qobject_cast<QLineEdit*>(control_)) items_->EnsureModel();
    return items_.get();
}

void TControlEvents::Silently(const std::function<void()>& write) {
    // A counter and not a flag, so the end of a nested call (1, 2, back to 1) does not end the
    // silence of the outer one.
    ++silent_;
    write();
    --silent_;
}

void TControlEvents::RaiseChange() {
    if (silent_ > 0 || !OnChange || !control_) return;
    OnChange(control_);
}

void TControlEvents::SetControlColor(quint32 rgb) {
    if (!control_ || class_ == TBoundClass::PageControl) return;  // a page control takes its font only
    SetEditorColors(control_, RgbColor(rgb), EditorTextColor(control_));
    if (class_ == TBoundClass::Panel) {
        QPalette pal = control_->palette();
        // A panel shows its Window colour only when it also fills its own background.
        pal.setColor(QPalette::Window, RgbColor(rgb));
        control_->setPalette(pal);
        control_->setAutoFillBackground(true);
    }
}

void TControlEvents::SetControlFontColor(quint32 rgb) {
    if (!control_) return;
    // Panels and page controls take the font colour through the palette's WindowText role; the
    // rest go through SetEditorColors together with their present background.
    if (class_ == TBoundClass::PageControl || class_ == TBoundClass::Panel) {
        QPalette pal = control_->palette();
        pal.setColor(QPalette::WindowText, RgbColor(rgb));
        control_->setPalette(pal);
        return;
    }
    SetEditorColors(control_, EditorBackground(control_), RgbColor(rgb));
}

void TControlEvents::SetControlReadOnly(bool readOnly) {
    // Stored first, because for a plain combo box, which has no read-only mode, this flag is all
    // that eventFilter has to go by.
    readOnly_ = readOnly;
    if (!control_) return;
    if (auto* e = qobject_cast<QLineEdit*>(control_)) {
        e->setReadOnly(readOnly);
        if (QAction* b = ComboButton(e)) b->setEnabled(!readOnly);
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(control_)) {
        // The date and time edits come here too, as they share this base class with the spin
        // boxes.
        s->setReadOnly(readOnly);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(control_)) {
        p->setReadOnly(readOnly);
    } else if (auto* t = qobject_cast<QTextEdit*>(control_)) {
        t->setReadOnly(readOnly);
    } else if (class_ == TBoundClass::CheckBox ||
               (class_ == TBoundClass::JvComboBox && tag_ && tag_->Kind == pkColor)) {
        control_->setEnabled(!readOnly);  // the check box and the colour combo are disabled
    } else if (class_ != TBoundClass::JvComboBox) {
        return;  // anything else takes the colours only; a combo box ignores the operator (eventFilter)
    }
    // A locked control is skipped by Tab and takes no focus on a click. Unlocking gives
    // StrongFocus, whatever policy the control had before.
    control_->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

void TControlEvents::RefreshFromProperty() {
    // a control gets a tag only from the binding, which has installed itself by then
    if (tag_ && control_ && g_refresher) g_refresher(*tag_, *control_);
}

void TControlEvents::SetSuggestWhileTyping() {
    auto* edit = qobject_cast<QLineEdit*>(control_);
    if (!edit) return;
    Items();
    if (QCompleter* c = edit->completer()) c->setCompletionMode(QCompleter::PopupCompletion);
}

bool TControlEvents::eventFilter(QObject* watched, QEvent* event) {
    if (watched != control_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            // Tab and Backtab still pass, so the user can leave a locked combo box from the
            // keyboard; every other key is swallowed before OnKeyDown or OnKeyPress sees it.
            if (readOnly_ && class_ == TBoundClass::JvComboBox && k->key() != Qt::Key_Tab &&
                k->key() != Qt::Key_Backtab)
                return true;
            if (OnKeyDown) {
                int key = k->key();
                // The handler swallows the key by setting it to 0; any other new value has no
                // effect. The keypad flag is removed so that a key of the number pad looks the
                // same as its twin on the main keyboard.
                RunGuarded([&] { OnKeyDown(control_, key, k->modifiers() & ~Qt::KeypadModifier); });
                if (key == 0) return true;
            }
            const QString text = k->text();
            // Keys without text, such as the arrows, are not offered, nor are Delete (character
            // 127) and Tab. Backspace, Enter and Escape do carry text and reach the handler.
            if (OnKeyPress && !text.isEmpty() && text[0].unicode() != 127 && text[0] != QChar('\t')) {
                QChar c = text[0];
                const QChar original = c;
                RunGuarded([&] { OnKeyPress(control_, c); });
                // A null character cancels the key. A replaced one, say a comma for a point, is
                // inserted here and the original event is dropped; in controls other than a line
                // edit the original goes through unchanged.
                if (c.isNull()) return true;
                if (c != original) {
                    if (auto* edit = qobject_cast<QLineEdit*>(control_)) {
                        edit->insert(QString(c));
                        return true;
                    }
                }
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            // A click would open the list and the wheel would change the selection, so both are
            // stopped.
            if (readOnly_ && class_ == TBoundClass::JvComboBox) return true;
            break;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

void TControlEvents::FocusChanged(QWidget* old, QWidget* now) {
    (void)old;
    if (!now || !control_) return;  // the application lost the focus: the control keeps it
    // pop-ups (lists, calendars, suggestions) belong to the control
    bool in = false;
    // The parent chain runs across window borders, so a drop-down list whose parent is the control
    // still counts as inside and raises neither event.
    for (QWidget* w = now; w && !in; w = w->parentWidget()) in = w == control_;
    // another window (a modal lookup) does not end the editing either
    if (!in && now->window() != control_->window()) return;
    if (in && !inside_) {
        // Changed before the handler runs, so that focus moves caused by the handler, such as an
        // error box, are not reported as the same event again.
        inside_ = true;
        if (OnEnter) RunGuarded([this] { OnEnter(control_); });
    } else if (!in && inside_) {
        inside_ = false;
        if (OnExit) RunGuarded([this] { OnExit(control_); });
    }
}

TControlEvents* FindControlEvents(const QObject* control) {
    if (!control) return nullptr;
    // Direct children only: a panel must not be given the events of a control placed inside it.
    return control->findChild<TControlEvents*>(QStringLiteral("tarveloControlEvents"), Qt::FindDirectChildrenOnly);
}

TControlEvents* ControlEvents(QWidget* control) {
    if (TControlEvents* existing = FindControlEvents(control)) return existing;
    return new TControlEvents(control);
}

TSystemProperty* ControlTag(const QObject* control) {
    if (const auto* so = qobject_cast<const TsoProperty*>(control)) return so->Tag();
    if (const auto* list = qobject_cast<const TjvObjectList*>(control)) return list->Tag();
    // The lookup does not create a TControlEvents, so a plain control without one simply has no
    // property.
    if (const TControlEvents* events = FindControlEvents(control)) return events->Tag();
    return nullptr;
}

// ======================================================================= validation on exit

void ValidatorExit(QObject* control) {
    TSystemProperty* p = ControlTag(control);
    if (!p || !p->OnValidate()) return;
    bool valid = true;
    p->OnValidate()(p, valid);
    if (valid) {
        p->SetColor(p->Required ? colors::Yellow : colors::White);
        p->SetFontColor(p->Required ? colors::Blue : colors::Black);
        p->SetErrorMessage(QString());
    } else {
        p->SetColor(colors::Red);
        p->SetFontColor(colors::White);
        if (p->Control()) p->Control()->RefreshLabel();
    }
}

// ======================================================================= showing other objects

void SetFrameBinder(TObjectDataShower show, TControlRefresher refresh) {
    g_shower = show;
    g_refresher = refresh;
}

void ShowObjectData(TSystemObject& object) {
    // Debug builds stop here if no binder is installed; with assertions off the call just does
    // nothing.
    Q_ASSERT(g_shower);
    if (g_shower) g_shower(object);
}

}  // namespace tarvelo
