/*
 * Hosts the windows that create, edit and view one object, docked or modal. Each Open creates the
 * object, moves its frame into the scroll area, lets the object veto, then shows the data and
 * enables the commands. Save validates and then either stores the row or, in a modal window, just
 * reports acceptance to the caller; closeEvent asks about unsaved input and frees what the window
 * owns. The frame belongs to the object, so it is detached before either dies. Two registries of
 * live windows and their requests let FindObjectWindow reuse an open window.
 */
#include "Framework/Ui/ObjectWindows.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTemporaryFile>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "Framework/Core/ContextualActions.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/ShortUuid.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Ui/ControlEvents.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/Pictures.h"
#include "Framework/Ui/WindowHelpers.h"
#include "Platform/Base/FileWriter.h"

namespace tarvelo {

const QString kCloseUnsavedQuestion = QStringLiteral(
    "Ha ingresado información que no ha guardado. Desea cerrar la ventana descartando la información ingresada?");
const QString kInvalidContextualSender =
    QStringLiteral("Se está invocando la ejecución de una acción contextual inválida.");
const QString kSaveErrorText = QStringLiteral("Ocurrió en error durante la grabación.");

namespace {

const QString kNotAddedText = QStringLiteral("No se puede agregar el item.");
const QString kNothingTypedText = QStringLiteral("No se guardó nada: todavía no ingresó ningún dato.");

// The plain values shown become the unchanged ones; the object stays new, so a save
// still inserts its row whole. Numbers drawn and lists keep their own bookkeeping.
void AcceptShownDefaults(TSystemObject& object) {
    for (int i = 0; i < object.PropertyCount(); ++i) {
        TSystemProperty* p = object.PropertyByIndex(i);
        // Accepting these as unchanged would interfere with values that are computed or numbered
        // by their own rules, so they are passed over.
        if (p->Kind == pkCalculated || p->Kind == pkAutoIncremental) continue;
        if (auto* basic = dynamic_cast<TBasicProperty*>(p); basic && basic->IsModified()) basic->AcceptChange();
    }
}

// The frame fills the room the scroll area shows, never less than its own size, so
// the controls anchored to its edges follow the window.
void FitFrameToRoom(QScrollArea* scroll, QWidget* panel, QWidget* frame, const TSystemObject* object) {
    if (!frame || !object) return;
    const QSize client = scroll->viewport()->size();
    // With a frame 600 wide, a room of 700 gives 680, leaving 20 free. A room of 610 keeps 600,
    // since 620 does not fit, and a room of 500 also keeps 600 and scrolls.
    const int width = object->FrameWidth + 20 < client.width() ? client.width() - 20 : object->FrameWidth;
    const int height = object->FrameHeight + 20 < client.height() ? client.height() - 20 : object->FrameHeight;
    frame->resize(width, height);
    panel->resize(width, height);
}

// Calls back whenever the watched widget changes size. The scroll area's room is known
// only once it is laid out (a window resized while hidden learns it at its showing,
// after its own resize event), so the frame follows the room itself.
class TFrameRoomWatch : public QObject {
public:
    // The watched widget is the parent, so it deletes the watch with itself and nobody has to keep
    // the pointer.
    TFrameRoomWatch(QWidget* watched, std::function<void()> onResize)
        : QObject(watched), onResize_(std::move(onResize)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // False lets the event go on to the watched widget; true would swallow its resize.
        if (event->type() == QEvent::Resize) onResize_();
        return false;
    }

private:
    std::function<void()> onResize_;
};

// A modal window's size: its frame's and its bars', centred within where it was placed,
// so a dialog of one field does not cover the desktop.
void SizeToFrame(QWidget* window, QScrollArea* scroll, const TSystemObject* object) {
    if (!object || !object->Frame() || !window->layout()) return;
    const QRect area = window->geometry();
    // The layout is brought up to date first, because the bars are measured as the window's size
    // less the scroll area's.
    window->layout()->activate();
    const int border = 2 * scroll->frameWidth();
    // For a window of 1000 x 700 with a scroll area of 1000 x 640 and a 1-pixel border, this is 2
    // x 62. A 300 x 200 frame then asks for 322 x 282, placed 339 right and 209 below the area's
    // corner.
    const QSize bars = window->size() - scroll->size() + QSize(border, border);
    const QSize wanted = (QSize(object->FrameWidth + 20, object->FrameHeight + 20) + bars).boundedTo(area.size());
    window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, wanted, area));
}

// Filled by the constructor and emptied by the destructor, so a pointer found here is a window
// that still exists.
std::set<TfrmObjectWindow*>& OpenWindows() {
    static std::set<TfrmObjectWindow*> windows;
    return windows;
}

// What a window was asked to show, for the reuse of edit and view windows.
struct TRequested {
    const TSystemObjectClass* cls = nullptr;
    QString key;
};
// Holds the class and key as they were asked for, not the replacement class shown. The destructor
// removes the entry, so a later window at the same address cannot inherit it.
std::map<const TfrmObjectWindow*, TRequested>& Requests() {
    static std::map<const TfrmObjectWindow*, TRequested> requests;
    return requests;
}

// The execute permission is needed as well: on Unix a folder cannot be entered without it.
void SetFolderOwnerOnly(const QString& path) {
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The object as a stream, into a temporary renamed over the window's copy.
void WriteSnapshot(TSystemObject& object, TItemWindowKind kind) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    object.SaveToStream(buffer, true, false);
    const QString target = RecoverySnapshotFile(kind);
    const QString folder = QFileInfo(target).absolutePath();
    // Permissions are set only when the folder is created here; those of an existing folder are
    // left alone.
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        SetFolderOwnerOnly(folder);
    }
    // The exception reaches the handler in Save, so an object that asks for a snapshot is not
    // stored when the snapshot cannot be written.
    if (!WriteFileReplacing(target, buffer.data(), nullptr, QFile::ReadOwner | QFile::WriteOwner))
        throw std::runtime_error("No se pudo escribir la copia de resguardo del registro.");
}

// A command's glyph in both sizes of the bars.
QIcon CommandIcon(const QString& glyph) { return ActionPictures(glyph, QString()).Icon(); }

}  // namespace

// There is one fixed name for new objects and one for the other kinds, so each save of a kind
// replaces the previous snapshot of that kind.
QString RecoverySnapshotFile(TItemWindowKind kind) {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("Tarvelo/Brisol/") + (kind == TItemWindowKind::Create
                                                                        ? QStringLiteral("BrisolNew.tmp")
                                                                        : QStringLiteral("BrisolUpd.tmp")));
}

const TSystemObjectClass& ReplacementClass(const TSystemObjectClass& cls, TItemWindowKind kind) {
    if (kind == TItemWindowKind::Create) {
        // For creation a single replacement is followed. The object is made only to read its
        // CreateClass and is released on return.
        const TSystemObjectPtr object = SystemObjectFactory().CreateObject(cls);
        return object->CreateClass ? *object->CreateClass : cls;
    }
    const TSystemObjectClass* current = &cls;
    // Edit and view replacements are followed to the end of the chain. The set stops a loop: with
    // A to B, B to C and C back to B, the second B is refused and C is returned. A class naming
    // itself returns itself.
    std::set<const TSystemObjectClass*> met{current};
    for (;;) {
        const TSystemObjectPtr object = SystemObjectFactory().CreateObject(*current);
        const TSystemObjectClass* next = kind == TItemWindowKind::Update ? object->UpdateClass : object->ViewClass;
        if (!next || !met.insert(next).second) return *current;
        current = next;
    }
}

// Modal windows are passed over because their caller is waiting for their result. The key must
// match exactly, including case.
TfrmObjectWindow* FindObjectWindow(TItemWindowKind kind, const TSystemObjectClass& cls, const QString& key) {
    for (QWidget* form : DockedForms()) {
        auto* window = qobject_cast<TfrmObjectWindow*>(form);
        if (!window || window->Kind() != kind || window->IsModal() || !OpenWindows().count(window)) continue;
        const auto found = Requests().find(window);
        if (found != Requests().end() && found->second.cls == &cls && found->second.key == key) return window;
    }
    return nullptr;
}

// ======================================================================= common window

TfrmObjectWindow::TfrmObjectWindow(TItemWindowKind kind, QWidget* parent) : TfrmDB(parent), kind_(kind) {
    // The kind decides which members exist: SaveAction and pnlStatus stay null in a view window,
    // and the mass load controls exist only in a create window. Shared methods must test for that
    // or return early.
    OpenWindows().insert(this);
    setWindowTitle(kind == TItemWindowKind::Create   ? QStringLiteral("Alta")
                   : kind == TItemWindowKind::Update ? QStringLiteral("Modificación")
                                                     : QStringLiteral("Visualización"));
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    menu_ = new QMenuBar(this);
    menu_->setObjectName(QStringLiteral("Menu"));
    QMenu* edit = menu_->addMenu(QStringLiteral("Edición"));
    layout->setMenuBar(menu_);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    DefaultToolbar = new QToolBar(bar);
    DefaultToolbar->setObjectName(QStringLiteral("DefaultToolbar"));
    DefaultToolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ContextualToolBar = new QToolBar(bar);
    ContextualToolBar->setObjectName(QStringLiteral("ContextualToolBar"));
    ContextualToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ContextualToolBar->hide();
    barLayout->addWidget(DefaultToolbar);
    barLayout->addWidget(ContextualToolBar);
    AddProgressWidgets(bar, barLayout, 1, lbStatus, pbStatus);
    layout->addWidget(bar);

    auto makeAction = [&](const QString& caption, const QString& hint, const QString& glyph, const QKeySequence& key,
                          const QString& name) {
        auto* action = new QAction(CommandIcon(glyph), caption, this);
        action->setObjectName(name);
        action->setToolTip(hint);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        addAction(action);  // the keys work while the menu is merged into the main window's
        return action;
    };
    if (kind != TItemWindowKind::View) {
        SaveAction = makeAction(QStringLiteral("Guardar"), QStringLiteral("Guardar (F10)"), QStringLiteral("SAVE"),
                                QKeySequence(Qt::Key_F10), QStringLiteral("btSave"));
        DefaultToolbar->addAction(SaveAction);
        edit->addAction(SaveAction);
        connect(SaveAction, &QAction::triggered, this, [this] { btSaveClick(); });
    }
    if (kind == TItemWindowKind::Create) {
        MassLoadButton = new QToolButton(DefaultToolbar);
        MassLoadButton->setObjectName(QStringLiteral("btMassLoad"));
        MassLoadButton->setText(QStringLiteral("Carga Masiva"));
        MassLoadButton->setToolTip(QStringLiteral("Carga Masiva"));
        MassLoadButton->setCheckable(true);
        DefaultToolbar->addWidget(MassLoadButton)->setObjectName(QStringLiteral("actMassLoad"));
        MassLoadMenuItem = edit->addAction(QStringLiteral("Carga Masiva"));
        MassLoadMenuItem->setObjectName(QStringLiteral("mnuCargaMasiva"));
        MassLoadMenuItem->setCheckable(true);
        // Each control follows the other. This does not loop, because setChecked emits nothing
        // when the state is already the one asked for.
        connect(MassLoadButton, &QToolButton::toggled, MassLoadMenuItem, &QAction::setChecked);
        connect(MassLoadMenuItem, &QAction::toggled, MassLoadButton, &QToolButton::setChecked);
    }
    CancelAction = kind == TItemWindowKind::View
                       ? makeAction(QStringLiteral("Cerrar"), QStringLiteral("Cerrar (Esc)"), QStringLiteral("CANCEL"),
                                    QKeySequence(Qt::Key_Escape), QStringLiteral("btCancel"))
                       : makeAction(QStringLiteral("Descartar"), QStringLiteral("Descartar (Esc)"),
                                    QStringLiteral("CANCEL"), QKeySequence(Qt::Key_Escape), QStringLiteral("btCancel"));
    DefaultToolbar->addAction(CancelAction);
    edit->addAction(CancelAction);
    connect(CancelAction, &QAction::triggered, this, [this] { btCancelClick(); });

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pnlFrameScroll"));
    // The panel's size is set by FitFrameToRoom; an automatic resize by the scroll area would
    // compete with it.
    scroll_->setWidgetResizable(false);
    pnlFrame = new QWidget();
    pnlFrame->setObjectName(QStringLiteral("pnlFrame"));
    // The panel is created without a parent because the scroll area takes ownership of it here.
    scroll_->setWidget(pnlFrame);
    layout->addWidget(scroll_, 1);
    new TFrameRoomWatch(scroll_->viewport(), [this] { FitFrameToRoom(scroll_, pnlFrame, frame_, object_); });

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    if (kind != TItemWindowKind::View) {
        pnlStatus = new QLabel(StatusBar);
        pnlStatus->setObjectName(QStringLiteral("pnlStatus"));
        pnlStatus->setAutoFillBackground(true);
        StatusBar->addWidget(pnlStatus, 1);
    }
    layout->addWidget(StatusBar);
    // Both must be set before the style is applied: ApplyToolbarStyle reads toolbarStyle_ and, for
    // the large styles, fixes the height of controlBar_.
    controlBar_ = bar;
    toolbarStyle_ = ActionsManager() ? ActionsManager()->ToolbarStyle() : 0;
    ApplyToolbarStyle(DefaultToolbar);
    ApplyToolbarStyle(ContextualToolBar);
    // The commands stay off until Open or ExecModal has finished preparing. Save also refuses to
    // run while they are off.
    SetActionsEnabled(false);
}

bool TfrmObjectWindow::LargeToolbars() const { return toolbarStyle_ == 2 || toolbarStyle_ == 3; }

// Styles only the buttons present at the time of the call, which is why BuildContextualToolbar
// calls it again after adding its own.
void TfrmObjectWindow::ApplyToolbarStyle(QToolBar* bar) {
    // styles 2 and 3: the 32-pixel pictures, with captions only in 3; any other the 16-pixel bars
    const bool large = LargeToolbars();
    const Qt::ToolButtonStyle buttons = !large               ? Qt::ToolButtonTextBesideIcon
                                        : toolbarStyle_ == 3 ? Qt::ToolButtonTextUnderIcon
                                                             : Qt::ToolButtonIconOnly;
    const QSize icons = large ? QSize(32, 32) : QSize(16, 16);
    bar->setIconSize(icons);
    bar->setToolButtonStyle(buttons);
    const QList<QToolButton*> list = bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    for (QToolButton* button : list) {
        // This is the button Qt itself adds to a toolbar for the items that do not fit, and it
        // keeps its own look.
        if (button->objectName() == QLatin1String("qt_toolbar_ext_button")) continue;
        button->setToolButtonStyle(buttons);
        button->setIconSize(icons);
    }
    if (!large) return;
    // one button width for the whole bar, as an image list's bar has
    int width = 0;
    // The first pass finds the widest button and the second gives that width to all: wishes of 60,
    // 84 and 72 make each at least 84.
    for (QToolButton* button : list) {
        if (button->objectName() == QLatin1String("qt_toolbar_ext_button")) continue;
        button->setMinimumWidth(0);
        width = std::max(width, button->sizeHint().width());
    }
    for (QToolButton* button : list)
        if (button->objectName() != QLatin1String("qt_toolbar_ext_button")) button->setMinimumWidth(width);
    // The bar is taller in style 3 because the captions stand under the pictures. The surrounding
    // strip gets the same height.
    const int height = toolbarStyle_ == 3 ? 56 : 50;
    bar->setFixedHeight(height);
    controlBar_->setFixedHeight(height);
}

TfrmObjectWindow::~TfrmObjectWindow() {
    OpenWindows().erase(this);
    Requests().erase(this);
    // The callback holds this window, so an object that outlives the window must not keep it.
    if (object_ && object_->OnControlEnter) object_->OnControlEnter = nullptr;
    // A borrowed object only gets its frame back. Without the detaching, the frame would be
    // deleted as a child of this window while its object still used it.
    if (ownsObject_)
        FreeObject();
    else
        DetachFrame();
}

// The previous object is not freed here, so a caller replacing an owned object calls FreeObject
// first, as PrepareNextObject does. With owned false the caller remains responsible for deleting
// the object.
void TfrmObjectWindow::SetObject(TSystemObject* object, bool owned) {
    object_ = object;
    ownsObject_ = owned;
    if (!object) return;
    if (kind_ == TItemWindowKind::Create) object->WindowMode = wmNew;
    if (kind_ == TItemWindowKind::Update) object->WindowMode = wmEdit;
    setWindowTitle(ItemWindowCaption(kind_, *object));
    object->OnControlEnter = [this](QObject* control) { ShowControlStatus(control); };
}

void TfrmObjectWindow::SetActionsEnabled(bool enabled) {
    menu_->setEnabled(enabled);
    DefaultToolbar->setEnabled(enabled);
    ContextualToolBar->setEnabled(enabled);
    // the keys follow the commands
    for (QAction* a : {SaveAction, CancelAction})
        if (a) a->setEnabled(enabled);
}

bool TfrmObjectWindow::ActionsEnabled() const { return DefaultToolbar->isEnabled(); }

// Does nothing without an object or when its frame is not a widget; frame_ then keeps its value,
// and the methods that use the frame test it for null.
void TfrmObjectWindow::AttachFrame() {
    if (!object_) return;
    auto* frame = qobject_cast<QWidget*>(object_->GetFrame());
    if (!frame) return;
    frame_ = frame;
    frame->setParent(pnlFrame);
    frame->move(0, 0);
    // Changing a widget's parent hides it, so it has to be shown again.
    frame->show();
    pnlFrame->resize(frame->size());
    // No real resize follows from attaching a frame, so the handler is called directly to fit the
    // frame to the room at once.
    QResizeEvent fit(size(), size());
    resizeEvent(&fit);
}

void TfrmObjectWindow::DetachFrame() {
    if (!frame_) return;
    // Hidden first, because a visible widget without a parent would become a window of its own.
    frame_->hide();
    frame_->setParent(nullptr);
    frame_ = nullptr;
}

// May be called more than once: the pointers are cleared at the end, so a second call finds
// nothing to do. A borrowed object is let go but not deleted.
void TfrmObjectWindow::FreeObject() {
    DetachFrame();
    if (object_ && ownsObject_) {
        object_->OnControlEnter = nullptr;
        delete object_;
    }
    object_ = nullptr;
    ownsObject_ = false;
}

void TfrmObjectWindow::FocusFirstControl() {
    if (!frame_) return;
    for (QWidget* w : frame_->findChildren<QWidget*>()) {
        // isHidden is used and not isVisible, since the window itself may not be on screen yet and
        // every control in it would then count as not visible. The order is that of the child
        // widgets, not the tab order.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden()) {
            w->setFocus();
            PostFocusControl(w);
            return;
        }
    }
}

// Abandons the window without questions. With closed_ set, a later close event is simply accepted.
// A modal window is not deleted here, so its caller still has to do that.
void TfrmObjectWindow::Release() {
    askOnClose_ = false;
    closed_ = true;
    FreeObject();
    UndockForm(this);
    hide();
    if (!modal_) deleteLater();
}

// Adds the audit action to the object before walking the list, so it is filtered by window kind
// like the others.
void TfrmObjectWindow::BuildContextualToolbar() {
    if (!object_) return;
    // the audit is offered by its own modes: edit and view windows
    object_->AddContextualAction(ActionClassByName(QStringLiteral("TCaAuditarObjeto")));
    const int mode = ItemWindowActionMode(kind_);
    int buttons = 0;
    for (int i = 0; i < object_->ContextualActionCount(); ++i) {
        TSystemObjectContextualAction* action = object_->GetContextualAction(i);
        if (!action || !action->OfferedIn(mode)) continue;
        const TActionPictures pictures = ActionPictures(*action);
        Contextual16.append(pictures.small);
        Contextual32.append(pictures.large);
        auto* button = new QToolButton(ContextualToolBar);
        button->setObjectName(QStringLiteral("btContextual%1").arg(i));
        button->setIcon(pictures.Icon());
        button->setText(action->ShortCaption);
        button->setToolTip(action->Caption);
        // The tag is the action's index in the object, not the button's position. If action 1 of
        // 0, 1 and 2 is not offered, the two buttons carry 0 and 2.
        button->setProperty("Tag", i);
        ContextualToolBar->addWidget(button);
        connect(button, &QToolButton::clicked, this,
                [this, button] { RunGuarded([&] { ContextualButtonClick(button); }); });
        ++buttons;
    }
    ApplyToolbarStyle(ContextualToolBar);
    ContextualToolBar->setVisible(buttons > 0);
}

// The tag is read from the sender, so anything other than a tool button or an action is refused; a
// missing property would otherwise read as index 0.
void TfrmObjectWindow::ContextualButtonClick(QObject* sender) {
    if (!qobject_cast<QToolButton*>(sender) && !qobject_cast<QAction*>(sender))
        throw std::runtime_error(kInvalidContextualSender.toStdString());
    const int index = sender->property("Tag").toInt();
    if (!object_) return;
    // A view window posts the action to itself, so it starts after the click has been fully
    // handled. Other windows run it directly.
    if (kind_ == TItemWindowKind::View) {
        QCoreApplication::postEvent(this, new TPostedActionEvent(this, index));
        return;
    }
    object_->RunContextualAction(index);
}

bool TfrmObjectWindow::event(QEvent* event) {
    if (event->type() == static_cast<QEvent::Type>(kRunPostedActionEvent)) {
        auto* posted = static_cast<TPostedActionEvent*>(event);
        // The window may have closed or lost its object between the posting and the delivery, and
        // the action is then dropped.
        if (posted->Window == this && !closed_ && object_) {
            TSystemObject* object = object_;
            const int index = posted->Index;
            RunGuarded([&] { object->RunContextualAction(index); });
        }
        return true;
    }
    return TfrmDB::event(event);
}

void TfrmObjectWindow::ShowControlStatus(QObject* control) {
    TSystemProperty* property = control ? ControlTag(control) : nullptr;
    // An editor made of several widgets may carry the property on the outer one, so the parent is
    // tried when the focused part has none.
    if (!property && control && control->parent()) property = ControlTag(control->parent());
    // A view window has no pnlStatus, so it must return before the palette code below.
    if (kind_ == TItemWindowKind::View) {
        if (property) StatusBar->showMessage(property->GetLabelText());
        return;
    }
    QPalette palette = pnlStatus->palette();
    // A property with an error is shown white on red. Without a property the normal colours
    // return, but the last text stays.
    const bool failed = property && !property->ErrorMessage().isEmpty();
    palette.setColor(QPalette::Window, failed ? QColor(Qt::red) : QApplication::palette().color(QPalette::Button));
    palette.setColor(QPalette::WindowText,
                     failed ? QColor(Qt::white) : QApplication::palette().color(QPalette::ButtonText));
    pnlStatus->setPalette(palette);
    if (property) pnlStatus->setText(property->GetLabelText());
}

void TfrmObjectWindow::btCancelClick() {
    if (modal_) modalResult_ = 0;
    close();
}

// Runs the window in a nested event loop and answers 1 when accepted, 0 when cancelled. The object
// is still attached on return, and the caller decides who keeps it.
int TfrmObjectWindow::ExecModal() {
    modal_ = true;
    // The caller reads the result and the object after the loop has ended, so closing must not
    // delete the window.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    PlaceFormInWorkArea(this);
    // Needs the placed geometry, because the work area it is given serves as the upper limit and
    // as the frame for centring.
    SizeToFrame(this, scroll_, object_);
    SetActionsEnabled(true);
    modalResult_ = 0;
    closed_ = false;
    QEventLoop loop;
    // The callback refers to the local loop, so it is cleared as soon as the loop has ended.
    // closeEvent calls it only if it is set.
    modalDone_ = [&loop] { loop.quit(); };
    show();
    loop.exec();
    modalDone_ = nullptr;
    return modalResult_;
}

// In a docked window the order is validate, BeforeSave, snapshot, store, accept, notify, and then
// close or go on to the next object. An error at any of these steps is shown and leaves the window
// open with its input.
void TfrmObjectWindow::Save(bool massLoadAllowed) {
    // Keeps a second F10 out while a save is running and while the queued close is still waiting.
    if (!ActionsEnabled() || closingAfterSave_ || saving_) return;
    saving_ = true;
    SetActionsEnabled(false);
    bool closeNow = false;
    try {
        if (!object_->IsModified()) {
            // an untouched new object is not saved; an unchanged edit just closes
            if (kind_ == TItemWindowKind::Update) {
                modalResult_ = 0;
                closeNow = true;
            } else {
                ShowControlStatus(QApplication::focusWidget());
                // the operator pressed Guardar and must learn why nothing happened
                InfoMessage(kNothingTypedText);
            }
        } else if (!object_->Validate()) {
            // the object named its faulty control in the status line
        } else {
            // Taking the focus away lets the editor handle its focus loss before the object is
            // stored or handed back. Focus in another window is left alone.
            if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
            // A modal window stores nothing itself: it reports 1, and accepted_ keeps closeEvent
            // from asking about changes that are being handed over.
            if (modal_) {
                accepted_ = true;
                modalResult_ = 1;
                closeNow = true;
            } else {
                bool cancel = false;
                object_->BeforeSave(cancel);
                if (!cancel) {
                    const QString snapshot = RecoverySnapshotFile(kind_);
                    // Written before storing and removed only after success, so a failed save
                    // leaves the typed data on disk.
                    if (object_->WriteRecoverySnapshot) WriteSnapshot(*object_, kind_);
                    if (!object_->SaveObject()) {
                        TSystemDataManager* manager = TSystemDataManager::Global();
                        throw std::runtime_error((manager ? manager->LastError() : QString()).toStdString());
                    }
                    // After this the object no longer counts as modified, so the queued close does
                    // not ask about unsaved input.
                    object_->AcceptChanges();
                    if (object_->WriteRecoverySnapshot) QFile::remove(snapshot);
                    BroadcastTableChanged(object_->TableName);
                    if (massLoadAllowed && MassLoadButton && MassLoadButton->isChecked()) {
                        if (!PrepareNextObject()) {
                            // The window has been released by this path, so it returns here and
                            // skips the common ending that would enable the commands again.
                            saving_ = false;
                            Release();
                            InfoMessage(kNotAddedText);
                            return;
                        }
                    } else {
                        // Blocks further saves until the queued close runs.
                        closingAfterSave_ = true;
                        // closes once the command has returned
                        QMetaObject::invokeMethod(
                            this, [this] { close(); }, Qt::QueuedConnection);
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        ErrorMessage(kSaveErrorText + QStringLiteral("\r\rEl código de error es:\r") + QString::fromUtf8(e.what()));
    }
    // Reached after success, refusal and failure alike. The close comes last because closeEvent
    // may free the object used above.
    SetActionsEnabled(true);
    saving_ = false;
    if (closeNow) close();
}

void TfrmObjectWindow::closeEvent(QCloseEvent* event) {
    // Release and an earlier close set this flag, so the question and the clean-up are not
    // repeated.
    if (closed_) {
        event->accept();
        return;
    }
    if (askOnClose_ && kind_ != TItemWindowKind::View) {
        ActivateForm(this);
        bool answer = true;
        // The answer is true without asking when nothing was modified or a modal window was
        // accepted. CanClose later reads it from lastCloseAnswer_.
        if (object_ && object_->IsModified() && (!modal_ || !accepted_))
            answer = ConfirmMessage(kCloseUnsavedQuestion, true);
        lastCloseAnswer_ = answer;
        ActivateForm(this);
        if (!answer) {
            event->ignore();
            return;
        }
    }
    closed_ = true;
    TfrmDB::closeEvent(event);  // undocks; the window is freed
    if (object_ && kind_ != TItemWindowKind::View) object_->WindowMode = wmView;
    // A modal window ends its loop but keeps the object, which the caller of ExecModal still
    // needs.
    if (modal_) {
        if (modalDone_) modalDone_();
        return;
    }
    // FreeObject clears the callback only on an owned object, so it is cleared here for a borrowed
    // one as well.
    if (object_) object_->OnControlEnter = nullptr;
    FreeObject();
}

void TfrmObjectWindow::resizeEvent(QResizeEvent* event) {
    TfrmDB::resizeEvent(event);
    FitFrameToRoom(scroll_, pnlFrame, frame_, object_);
}

// With unsaved changes the last answer decides: once the user has declined to discard them, this
// gives false until the changes are gone or the answer differs.
bool TfrmObjectWindow::CanClose() {
    if (kind_ == TItemWindowKind::View) return true;
    return !(object_ && object_->IsModified()) || lastCloseAnswer_;
}

void TfrmObjectWindow::TableChanged(const QString& tableName) {
    TfrmDB::TableChanged(tableName);
    // A create window ignores the notice, as its row is not in the table yet. The others pass it
    // on only for their own table, whatever the case of the name.
    if (kind_ == TItemWindowKind::Create || !object_) return;
    if (tableName.compare(object_->TableName, Qt::CaseInsensitive) == 0) object_->TableChanged(tableName);
}

// An edit window closes without the question and loses unsaved input. A view window does not ask
// in the first place, and a create window follows the base class.
void TfrmObjectWindow::ForceClose() {
    switch (kind_) {
        case TItemWindowKind::Create: TfrmDB::ForceClose(); break;
        case TItemWindowKind::Update:
            askOnClose_ = false;
            close();
            break;
        case TItemWindowKind::View: close(); break;
    }
}

// ======================================================================= create

TfrmCreateObject::TfrmCreateObject(QWidget* parent) : TfrmObjectWindow(TItemWindowKind::Create, parent) {}

// In a modal window the accepted object is handed to the caller, who must delete it, and null
// means cancelled. In a docked window the returned object still belongs to the window and dies
// with it.
TSystemObject* TfrmCreateObject::Open(const TSystemObjectClass& cls, bool modal,
                                      std::function<void(TSystemObject*)> onCreated, int imageIndex,
                                      TSystemObject* source, int tag) {
    modal_ = modal;
    askOnClose_ = true;
    Requests()[this] = {&cls, QString()};
    // Kept for PrepareNextObject, which creates the following objects of the same class without
    // resolving the replacement again.
    class_ = &ReplacementClass(cls, TItemWindowKind::Create);
    TSystemObjectPtr created = SystemObjectFactory().CreateObject(*class_);
    created->Uuid = NewShortUuid();
    // The state stays on until the caller's onCreated has run, so values set by the preparation
    // steps and by that callback are covered too.
    created->AddState(osCreating);  // no change notices while it is prepared
    SetObject(created.release(), true);
    setProperty("ObjectTag", tag);
    AttachFrame();
    object_->InitNewObject();
    object_->PrepareNewItem();
    bool cancel = false;
    object_->BeforeCreate(cancel, source);
    if (cancel) {
        // Release does not delete a modal window, so that is done here after the message.
        const bool wasModal = modal_;
        Release();
        if (wasModal) {
            InfoMessage(kNotAddedText);
            deleteLater();
        }
        return nullptr;
    }
    BuildContextualToolbar();
    if (onCreated) onCreated(object_);
    const bool massLoad = object_->CanAddMassItems;
    MassLoadButton->setVisible(massLoad);
    MassLoadMenuItem->setVisible(massLoad);
    object_->RemoveState(osCreating);
    ShowData(*object_);
    object_->DoChange(nullptr);
    if (modal) {
        const int result = ExecModal();
        TSystemObject* accepted = nullptr;
        if (result == 1 && object_) {
            // The frame leaves the window before the object changes hands, and the pointers are
            // cleared so that the window's destructor does not delete what the caller now owns.
            DetachFrame();
            accepted = object_;
            accepted->OnControlEnter = nullptr;
            object_ = nullptr;
            ownsObject_ = false;
        } else {
            FreeObject();
        }
        deleteLater();
        return accepted;
    }
    // The window is docked before the focus is set, and the commands are enabled last, when
    // everything they act on is ready.
    DockForm(this, imageIndex, true, false);
    FocusFirstControl();
    SetActionsEnabled(true);
    return object_;
}

// Replaces the saved object with a fresh one in the same window during mass load. There is no
// source object and onCreated is not called again. On false the refused object is still attached,
// and Save releases it with the window.
bool TfrmCreateObject::PrepareNextObject() {
    FreeObject();
    TSystemObjectPtr next = SystemObjectFactory().CreateObject(*class_);
    next->Uuid = NewShortUuid();
    SetObject(next.release(), true);
    AttachFrame();
    object_->InitNewObject();
    object_->PrepareNewItem();
    bool cancel = false;
    object_->BeforeCreate(cancel, nullptr);
    if (cancel) return false;
    ShowData(*object_);
    object_->DoChange(nullptr);
    FocusFirstControl();
    modal_ = false;
    return true;
}

// True allows mass load: with its button down, a successful save goes on to a new object where it
// would otherwise close the window.
void TfrmCreateObject::btSaveClick() { Save(true); }

// ======================================================================= update

TfrmUpdateObject::TfrmUpdateObject(QWidget* parent) : TfrmObjectWindow(TItemWindowKind::Update, parent) {}

bool TfrmUpdateObject::Open(const TSystemObjectClass& cls, const QString& key, int tag) {
    askOnClose_ = true;
    // The class asked for is recorded even if another one is shown, so the same request finds this
    // window again.
    Requests()[this] = {&cls, key};
    const TSystemObjectClass& shown = ReplacementClass(cls, TItemWindowKind::Update);
    SetObject(SystemObjectFactory().CreateObject(shown, nullptr, key).release(), true);
    setProperty("ObjectTag", tag);
    AttachFrame();
    bool deny = false, silent = false;
    object_->CanEditObject(deny, silent);
    // On a refusal the window is already released when this returns false. The object can set
    // silent to suppress the message.
    if (deny) {
        Release();
        if (!silent) InfoMessage(QStringLiteral("Este item no se puede modificar."));
        return false;
    }
    BuildContextualToolbar();
    ShowData(*object_);
    object_->DoChange(nullptr);
    // a row never stored (a settings row) shows its defaults: they are where the window
    // starts, not something the operator typed and would lose on closing
    if (object_->IsNew) AcceptShownDefaults(*object_);
    FocusFirstControl();
    modal_ = false;
    SetActionsEnabled(true);
    return true;
}

void TfrmUpdateObject::btSaveClick() {
    if (!ActionsEnabled() || closingAfterSave_) return;
    Save(false);
}

// ======================================================================= view

TfrmViewObject::TfrmViewObject(QWidget* parent) : TfrmObjectWindow(TItemWindowKind::View, parent) {}

// Returns false only when the object refuses to be viewed. An exception still gives true, with the
// window left as far as it got.
bool TfrmViewObject::Open(const TSystemObjectClass& cls, const QString& key, int tag) {
    Requests()[this] = {&cls, key};
    try {
        const TSystemObjectClass& shown = ReplacementClass(cls, TItemWindowKind::View);
        SetObject(SystemObjectFactory().CreateObject(shown, nullptr, key).release(), true);
        setProperty("ObjectTag", tag);
        AttachFrame();
        bool allow = true;
        object_->BeforeView(allow);
        if (!allow) {
            Release();
            InfoMessage(QStringLiteral("Este item no se puede ver."));
            return false;
        }
        object_->AddState(osViewingItem);
        BuildContextualToolbar();
        ShowData(*object_);
        object_->DoChange(nullptr);
        // Applied after the data and the change notice, so that it acts on the controls as those
        // steps leave them.
        MakeReadOnly(frame_);
        FocusFirstControl();
        modal_ = false;
    } catch (...) {
        // the window shows what it could
    }
    // Also reached after an exception, so the window can be closed from its own commands even when
    // no object was created.
    SetActionsEnabled(true);
    return true;
}

// ======================================================================= modal, for list editors

int TObjectItemWindows::ShowItemWindow(TItemWindowRequest& request) {
    // Shows an object that the caller owns and keeps. The answer is 1 when accepted and 0 when
    // cancelled or when no object was given; nothing is stored by the window.
    if (!request.object) return 0;
    std::unique_ptr<TfrmObjectWindow> window;
    switch (request.kind) {
        case TItemWindowKind::Create: window = std::make_unique<TfrmCreateObject>(); break;
        case TItemWindowKind::Update: window = std::make_unique<TfrmUpdateObject>(); break;
        case TItemWindowKind::View: window = std::make_unique<TfrmViewObject>(); break;
    }
    // The window belongs to the unique_ptr, so Qt must not delete it on closing as well.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->SetObject(request.object, false);
    window->AttachFrame();
    // The preparation runs with the frame already in the window, and before the contextual buttons
    // and the read-only state are set.
    if (request.prepare) request.prepare();
    if (request.contextualToolbar) window->BuildContextualToolbar();
    if (request.kind == TItemWindowKind::View) MakeReadOnly(window->pnlFrame);
    if (window->MassLoadButton) {
        window->MassLoadButton->setChecked(request.massLoadDown);
        window->MassLoadButton->setVisible(request.object->CanAddMassItems);
        window->MassLoadMenuItem->setVisible(request.object->CanAddMassItems);
        window->MassLoadButton->setEnabled(request.massLoadEnabled);
        window->MassLoadMenuItem->setEnabled(request.massLoadEnabled);
    }
    const int result = window->ExecModal();
    // The button's state goes back into the request, so a caller that reuses it opens the next
    // window with the same choice.
    if (window->MassLoadButton) request.massLoadDown = window->MassLoadButton->isChecked();
    // The frame and the callback are taken back before the window is destroyed at the end of this
    // method; the caller's object would otherwise lose its frame and keep a callback into a dead
    // window.
    window->DetachFrame();
    request.object->OnControlEnter = nullptr;
    return result;
}

}  // namespace tarvelo
