/*
 * The base windows of the application and the helpers they share. Each form registers itself with
 * one application-wide key filter that turns the keypad's point into the decimal separator in use.
 * Forms delete themselves on closing, undock from the shell on the way, and release their module
 * from the destructor. The dialog adds save and discard commands, a scrolling frame and a status
 * line on top of that. The free functions at the end pass docking, activation and table notices on
 * to the shell.
 */
#include "Framework/Ui/FormBase.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "Framework/Core/ShellServices.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/Glyphs.h"
#include "Platform/Base/FormatSettings.h"

namespace tarvelo {

// ======================================================================= keypad decimal

namespace {

// One application filter serves every registered root: key events reach the focused
// control, never the window, so the window cannot see them itself.
class TKeypadDecimalFilter : public QObject {
public:
    // Roots deleted since the last call have become null pointers and are dropped here, so the
    // list does not grow with every window opened. Adding a root twice changes nothing.
    void Add(QWidget* root) {
        roots_.removeAll(nullptr);
        if (!roots_.contains(root)) roots_.append(root);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Only the keypad's point is replaced; the one on the main keyboard still types a point.
        if (!(key->modifiers() & Qt::KeypadModifier) || key->text() != QLatin1String(".")) return false;
        const QChar separator = TFormatSettings::Current().decimalSeparator;
        if (separator == QChar('.')) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || !InsideRoot(widget)) return false;
        QKeyEvent replaced(QEvent::KeyPress, key->key(), key->modifiers(), QString(separator), key->isAutoRepeat(),
                           static_cast<ushort>(key->count()));
        // The replacement passes through this same filter again, but its text is the separator and
        // no longer a point, so it goes on to the widget and does not loop. With a comma as
        // separator, the keypad's point arrives as a comma. Returning true then swallows the
        // original key; otherwise both characters would be typed.
        QCoreApplication::sendEvent(widget, &replaced);
        return true;
    }

private:
    bool InsideRoot(QWidget* widget) const {
        for (const QPointer<QWidget>& root : roots_)
            if (root && (root == widget || root->isAncestorOf(widget))) return true;
        return false;
    }
    QList<QPointer<QWidget>> roots_;
};

// Created on first use and owned by the application object. The guarded pointer turns null when
// the application deletes the filter, and without an application the result is null, which the
// caller has to check.
TKeypadDecimalFilter* KeypadFilter() {
    static QPointer<TKeypadDecimalFilter> filter;
    if (!filter && qApp) {
        filter = new TKeypadDecimalFilter();
        filter->setParent(qApp);
        qApp->installEventFilter(filter);
    }
    return filter;
}

}  // namespace

void InstallKeypadDecimal(QWidget* root) {
    if (root && KeypadFilter()) KeypadFilter()->Add(root);
}

// ======================================================================= TfrmBase

TfrmBase::TfrmBase(QWidget* parent) : QWidget(parent) {
    // close() also deletes the form, so a pointer kept elsewhere must be guarded or dropped once
    // the form closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Formulario Base"));
    InstallKeypadDecimal(this);
}

TfrmBase::~TfrmBase() {
    // Posted, so the module is released only after the window is gone.
    if (module_) TSystemModule::PostRelease(module_);
}

// The tag is set first because close() runs closeEvent before it returns, so code reached from
// there already sees the value 1.
void TfrmBase::ForceClose() {
    tag_ = 1;
    close();
}

void TfrmBase::FormActivate() {
    if (lastFocused_) PostFocusControl(lastFocused_);
}

// The focus change is posted, not made at once. The control travels as a number made from its
// QObject pointer; whoever reads the message must cast it back to QObject first, since a QWidget
// has more than one base class.
void TfrmBase::PostFocusControl(QWidget* control) {
    Shell().PostObjectMessage(WM_SYSTEM_FOCUS_CONTROL, reinterpret_cast<qintptr>(static_cast<QObject*>(control)),
                              control);
}

// Only a form embedded in a parent is sized; a top-level window keeps its own geometry.
void TfrmBase::FitToParent() {
    QWidget* parent = parentWidget();
    if (!parent || isWindow()) return;
    setGeometry(0, 0, parent->width() - 1, parent->height() - 1);
}

// Closing is always accepted at this level. The form leaves the shell here, while it is still a
// whole object, as its deletion comes after this event.
void TfrmBase::closeEvent(QCloseEvent* event) {
    event->accept();
    tarvelo::UndockForm(this);
}

void TfrmBase::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // This event comes on losing activation as well as on gaining it, hence the isActiveWindow()
    // test. A form embedded in another window is not a window itself and gets no FormActivate()
    // from here.
    if (event->type() == QEvent::ActivationChange && isWindow() && isActiveWindow()) FormActivate();
}

// ======================================================================= TfrmDB

TfrmDB::TfrmDB(QWidget* parent) : TfrmBase(parent) { setWindowTitle(QStringLiteral("Formulario con acceso a DB")); }

// ======================================================================= TFrmDialog

TSaveDiscardCommands AddSaveDiscardCommands(QWidget* form, QBoxLayout* layout) {
    TSaveDiscardCommands c;
    c.menu = new QMenuBar(form);
    c.menu->setObjectName(QStringLiteral("Menu"));
    QMenu* edit = c.menu->addMenu(QStringLiteral("Edición"));
    c.save = new QAction(Glyph(QStringLiteral("SAVE")), QStringLiteral("Guardar"), form);
    c.save->setToolTip(QStringLiteral("Guardar (F10)"));
    c.save->setShortcut(QKeySequence(Qt::Key_F10));
    c.cancel = new QAction(Glyph(QStringLiteral("CANCEL")), QStringLiteral("Descartar"), form);
    c.cancel->setToolTip(QStringLiteral("Descartar (Esc)"));
    c.cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {c.save, c.cancel}) {
        // The keys act only while the focus is in the widget that holds the action or in one of
        // its children, so several open forms can each have their own F10 and Esc without making
        // the shortcut ambiguous.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        edit->addAction(a);
        form->addAction(a);  // the keys work while the menu is merged into the main window's
    }
    layout->setMenuBar(c.menu);
    c.toolBar = new QToolBar(form);
    c.toolBar->setObjectName(QStringLiteral("ToolBar"));
    c.toolBar->addAction(c.save);
    c.toolBar->addAction(c.cancel);
    layout->addWidget(c.toolBar);
    return c;
}

TFrmDialog::TFrmDialog(QWidget* parent) : TfrmDB(parent) {
    setWindowTitle(QStringLiteral("Alta"));
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // again, so the dialog shows no close button and is left through its commands.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const TSaveDiscardCommands commands = AddSaveDiscardCommands(this, layout);
    menu_ = commands.menu;
    toolBar_ = commands.toolBar;
    save_ = commands.save;
    cancel_ = commands.cancel;
    save_->setObjectName(QStringLiteral("btSave"));
    cancel_->setObjectName(QStringLiteral("btCancel"));

    frame_ = new QScrollArea(this);
    frame_->setObjectName(QStringLiteral("pnlFrame"));
    // The widget later put into the frame is stretched to fill it, and scrolls only when its
    // minimum size is larger than the frame.
    frame_->setWidgetResizable(true);
    layout->addWidget(frame_, 1);

    statusBar_ = new QStatusBar(this);
    statusBar_->setSizeGripEnabled(false);
    status_ = new QLabel(statusBar_);
    status_->setObjectName(QStringLiteral("pnlStatus"));
    statusBar_->addWidget(status_, 1);
    layout->addWidget(statusBar_);

    connect(save_, &QAction::triggered, this, [this] { BtSaveClick(); });
    connect(cancel_, &QAction::triggered, this, [this] { BtCancelClick(); });

    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}

// At this level saving and discarding do the same: both just close the dialog, and nothing is
// stored.
void TFrmDialog::BtSaveClick() { close(); }

void TFrmDialog::BtCancelClick() { close(); }

// ======================================================================= main window

void DockForm(QWidget* form, int imageIndex, bool closable, bool background) {
    if (form) Shell().DockForm(form, imageIndex, closable, background);
}

void UndockForm(QWidget* form) {
    if (form) Shell().UndockForm(form);
}

void ActivateForm(QWidget* form) {
    if (form) Shell().ActivateForm(form);
}

// The shell hands out plain objects; those that are not widgets are left out, so the result can be
// shorter than the shell's own list.
QList<QWidget*> DockedForms() {
    QList<QWidget*> forms;
    for (QObject* o : Shell().DockedForms())
        if (auto* w = qobject_cast<QWidget*>(o)) forms.append(w);
    return forms;
}

void BroadcastTableChanged(const QString& tableName) { Shell().BroadcastTableChanged(tableName); }

}  // namespace tarvelo
