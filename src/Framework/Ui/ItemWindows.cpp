/*
 * Shows one object's frame in a modal creation, update or view window and reports whether the
 * operator confirmed. ShowItemWindow builds a TItemDialog, which borrows the frame; then it runs
 * the caller's prepare step, adds the contextual actions, locks a view window and runs the dialog.
 * Save only validates and closes, leaving the saving to the caller. The frame belongs to the
 * object, so it has to be back under its former parent before the dialog's widgets are destroyed.
 */
#include "Framework/Ui/ItemWindows.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Framework/Core/SystemObject.h"
#include "Framework/Ui/ControlEvents.h"
#include "Framework/Ui/WindowHelpers.h"

namespace tarvelo {

namespace {
TItemDialogs& DefaultWindows() {
    static TItemDialogs windows;
    return windows;
}
// Null means the built-in dialogs. The windows are not owned, so whoever installs them keeps them
// alive while they are in place.
IObjectItemWindows* g_windows = nullptr;
}  // namespace

IObjectItemWindows& ObjectItemWindows() { return g_windows ? *g_windows : DefaultWindows(); }

void SetObjectItemWindows(IObjectItemWindows* windows) { g_windows = windows; }

QString ItemWindowCaption(TItemWindowKind kind, const TSystemObject& object) {
    switch (kind) {
        case TItemWindowKind::Create:
            // With the caption "Cliente" the title is "Alta de Cliente", or just "Cliente" when
            // CaptionNamesItsWork is set.
            return object.CaptionNamesItsWork ? object.Caption : QStringLiteral("Alta de ") + object.Caption;
        case TItemWindowKind::Update: return QStringLiteral("Modificación de ") + object.Caption;
        case TItemWindowKind::View: return QStringLiteral("Visualización de ") + object.Caption;
    }
    return object.Caption;
}

int ItemWindowActionMode(TItemWindowKind kind) {
    switch (kind) {
        case TItemWindowKind::Create: return amCreate;
        case TItemWindowKind::Update: return amUpdate;
        case TItemWindowKind::View: return amView;
    }
    return 0;
}

// ---------------------------------------------------------------- TItemDialog

TItemDialog::TItemDialog(TItemWindowRequest& request, QWidget* parent) : QDialog(parent), request_(request) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(ItemWindowCaption(request.kind, *request.object));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu(QStringLiteral("&Archivo"));
    layout->setMenuBar(menu);
    toolbar_ = new QToolBar(this);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(toolbar_);

    if (request.kind == TItemWindowKind::Create) {
        btMassLoad_ = new QToolButton(this);
        btMassLoad_->setObjectName(QStringLiteral("btMassLoad"));
        btMassLoad_->setText(QStringLiteral("Carga Masiva"));
        btMassLoad_->setCheckable(true);
        btMassLoad_->setChecked(request.massLoadDown);
        toolbar_->addWidget(btMassLoad_);
        mnuCargaMasiva_ = file->addAction(QStringLiteral("Carga Masiva"));
        mnuCargaMasiva_->setObjectName(QStringLiteral("mnuCargaMasiva"));
        mnuCargaMasiva_->setCheckable(true);
        mnuCargaMasiva_->setChecked(request.massLoadDown);
        // Button and menu entry mirror each other. The two connections do not loop, because
        // toggled is emitted only when the state really changes.
        connect(btMassLoad_, &QToolButton::toggled, mnuCargaMasiva_, &QAction::setChecked);
        connect(mnuCargaMasiva_, &QAction::toggled, btMassLoad_, &QToolButton::setChecked);
        const bool offered = request.object->CanAddMassItems;
        btMassLoad_->setVisible(offered);
        mnuCargaMasiva_->setVisible(offered);
        btMassLoad_->setEnabled(request.massLoadEnabled);
        mnuCargaMasiva_->setEnabled(request.massLoadEnabled);
    }

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because the scroll area takes ownership in setWidget.
    pnlFrame_ = new QWidget;
    pnlFrame_->setObjectName(QStringLiteral("pnlFrame"));
    auto* frameLayout = new QVBoxLayout(pnlFrame_);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(pnlFrame_);
    layout->addWidget(scroll, 1);

    AddProgressWidgets(this, layout, 0, lbStatus_, pbStatus_);

    auto* box = new QDialogButtonBox(this);
    buttons_ = box;
    // A view window gets a single closing button, named btCancel like the cancel button of the
    // others, so CancelButton finds it in each kind.
    if (request.kind == TItemWindowKind::View) {
        QPushButton* close = box->addButton(QStringLiteral("&Cerrar"), QDialogButtonBox::RejectRole);
        close->setObjectName(QStringLiteral("btCancel"));
    } else {
        QPushButton* save = box->addButton(QStringLiteral("&Guardar"), QDialogButtonBox::AcceptRole);
        save->setObjectName(QStringLiteral("btSave"));
        QPushButton* cancel = box->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("btCancel"));
        QAction* saveEntry = file->addAction(QStringLiteral("&Guardar"));
        connect(saveEntry, &QAction::triggered, this, &TItemDialog::Save);
    }
    QAction* closeEntry = file->addAction(QStringLiteral("&Salir"));
    connect(closeEntry, &QAction::triggered, this, &QDialog::reject);
    connect(box, &QDialogButtonBox::accepted, this, &TItemDialog::Save);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);

    // the object's frame goes into the panel; it returns to the object when the window closes
    if (auto* frame = qobject_cast<QWidget*>(request.object->GetFrame())) {
        frame_ = frame;
        // The former parent, possibly null, is noted before setParent replaces it; DetachFrame
        // needs it to undo the move.
        frameParent_ = frame->parentWidget();
        frame->setParent(pnlFrame_);
        frameLayout->addWidget(frame);
        frame->show();
    }
    PlaceFormInWorkArea(this);
}

// Covers a dialog destroyed without passing through done(). After done() frame_ is already null
// and this does nothing.
TItemDialog::~TItemDialog() { DetachFrame(); }

// Null in a view window, which has no btSave.
QAbstractButton* TItemDialog::SaveButton() const { return findChild<QAbstractButton*>(QStringLiteral("btSave")); }

QAbstractButton* TItemDialog::CancelButton() const { return findChild<QAbstractButton*>(QStringLiteral("btCancel")); }

void TItemDialog::BuildContextualToolbar() {
    TSystemObject* object = request_.object;
    const int mode = ItemWindowActionMode(request_.kind);
    for (int i = 0; i < object->ContextualActionCount(); ++i) {
        TSystemObjectContextualAction* action = object->GetContextualAction(i);
        // Skipped actions do not renumber the others: if action 1 of 0, 1 and 2 is not offered,
        // the entries are "action0" and "action2", and each runs the action with its own index.
        if (!action || !action->OfferedIn(mode)) continue;
        QAction* entry = toolbar_->addAction(action->ShortCaption.isEmpty() ? action->Caption : action->ShortCaption);
        entry->setToolTip(action->Caption);
        entry->setObjectName(QStringLiteral("action%1").arg(i));
        // The lambda holds the object by plain pointer, so the object must live as long as the
        // dialog.
        connect(entry, &QAction::triggered, this, [object, i] { RunGuarded([&] { object->RunContextualAction(i); }); });
    }
}

void TItemDialog::SetActionsEnabled(bool enabled) {
    toolbar_->setEnabled(enabled);
    if (QMenuBar* menu = findChild<QMenuBar*>()) menu->setEnabled(enabled);
}

void TItemDialog::Save() {
    if (request_.kind == TItemWindowKind::View) return;
    // Stays false when Validate does not run to its end, so the window remains open with what was
    // typed.
    bool valid = false;
    RunGuarded([&] { valid = request_.object->Validate(); });
    if (valid) accept();
}

void TItemDialog::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Numeric keypad Enter carries KeypadModifier, which is masked out so that both Enter keys act
    // alike. On a focused button the key goes to QDialog; in a field QDialog would press the
    // default button, which is why it is taken here.
    if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        !qobject_cast<QAbstractButton*>(focusWidget())) {
        focusNextChild();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// accept() and reject() both end here, so the state of the mass load button is handed back and the
// frame released however the window is closed. Update and view windows have no such button and
// leave massLoadDown as it came.
void TItemDialog::done(int result) {
    if (btMassLoad_) request_.massLoadDown = btMassLoad_->isChecked();
    DetachFrame();
    QDialog::done(result);
}

void TItemDialog::DetachFrame() {
    // Null when the object gave no frame, when it was already returned, or when the frame was
    // destroyed meanwhile, since QPointer clears itself.
    if (!frame_) return;
    frame_->hide();
    // Left under pnlFrame_, the frame would be deleted together with the dialog.
    frame_->setParent(frameParent_);
    frame_ = nullptr;
}

// ---------------------------------------------------------------- TItemDialogs

int TItemDialogs::ShowItemWindow(TItemWindowRequest& request) {
    if (!request.object) return 0;
    TItemDialog dialog(request);
    // The constructor has already placed the frame, so prepare works on controls that sit in their
    // final window. The view lock follows it to cover controls that prepare adds.
    if (request.prepare) request.prepare();
    if (request.contextualToolbar) dialog.BuildContextualToolbar();
    if (request.kind == TItemWindowKind::View) MakeReadOnly(dialog.FramePanel());
    dialog.SetActionsEnabled(true);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace tarvelo
