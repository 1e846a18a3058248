/*
 * Runs one process object inside a docked window. Opening creates the object, lists its filters,
 * hosts its edit frame and shows its data; the run command then switches the window into its
 * running state and calls Execute. A foreground run is finished when Execute returns, a background
 * run when the object calls OnRunFinished, and both paths meet in FinishRun, which gives the
 * commands back and may start the auto-close timer. The window owns the object until it closes,
 * and the callback is cut before the object goes.
 */
#include "Framework/Ui/RunProcess.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <set>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectFilters.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SystemProperty.h"
#include "Framework/Ui/ControlEvents.h"
#include "Framework/Ui/FilterFields.h"
#include "Framework/Ui/FrameBinding.h"
#include "Framework/Ui/Glyphs.h"
#include "Framework/Ui/WindowHelpers.h"

namespace tarvelo {

// Placeholder of the filter combo, visible while its current index is -1.
const QString kSelectFilterText = QStringLiteral("* Seleccione un Filtro *");

namespace {
// The constructor adds a window and the destructor removes it. Being a static inside the function,
// the set is built on first use and does not depend on the order in which globals are initialized.
std::set<TfrmRunProcess*>& OpenProcessWindows() {
    static std::set<TfrmRunProcess*> windows;
    return windows;
}
}  // namespace

// Matches by the address of the class, not by its name. A window that has not been through Open
// still has a null requested class and so matches nothing. With several matches the first in the
// order of DockedForms wins.
TfrmRunProcess* FindRunProcessWindow(const TSystemObjectClass& cls) {
    for (QWidget* form : DockedForms()) {
        auto* window = qobject_cast<TfrmRunProcess*>(form);
        if (window && OpenProcessWindows().count(window) && window->RequestedClass() == &cls) return window;
    }
    return nullptr;
}

// Builds the controls and their connections only; the object, the frame and the auto-close timer
// come with Open.
TfrmRunProcess::TfrmRunProcess(QWidget* parent) : TfrmDB(parent) {
    OpenProcessWindows().insert(this);
    setWindowTitle(QStringLiteral("Ejecutar Proceso"));
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("Menu"));
    QMenu* edit = menu->addMenu(QStringLiteral("Edición"));
    layout->setMenuBar(menu);
    auto makeAction = [this](const QString& caption, const QString& hint, const QString& glyph, const QString& name) {
        auto* a = new QAction(Glyph(glyph), caption, this);
        a->setObjectName(name);
        a->setToolTip(hint);
        return a;
    };
    mnuProcesar = makeAction(QStringLiteral("Procesar"), QStringLiteral("Procesar"), QStringLiteral("EXECUTE"),
                             QStringLiteral("mnuProcesar"));
    mnuProcesar->setShortcut(QKeySequence(Qt::Key_F10));
    mnuCancelar = makeAction(QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), QStringLiteral("CANCEL"),
                             QStringLiteral("mnuCancelar"));
    mnuCancelar->setShortcut(QKeySequence(Qt::Key_Escape));
    mnuDetener = makeAction(QStringLiteral("Detener"), QStringLiteral("Detener"), QStringLiteral("STOP"),
                            QStringLiteral("mnuDetener"));
    // Nothing runs yet; SetRunning enables it for the length of a run.
    mnuDetener->setEnabled(false);
    for (QAction* a : {mnuProcesar, mnuCancelar}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);  // the keys work while the menu is merged into the main window's
    }
    edit->addAction(mnuProcesar);
    edit->addAction(mnuCancelar);
    edit->addSeparator();
    edit->addAction(mnuDetener);

    ToolBar = new QWidget(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    auto* barLayout = new QHBoxLayout(ToolBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    tbEstandar = new QToolBar(QStringLiteral("Estandar"), ToolBar);
    tbEstandar->setObjectName(QStringLiteral("Estandar"));
    tbEstandar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btEjecutar = makeAction(QStringLiteral("Ejecutar"), QStringLiteral("Procesar"), QStringLiteral("EXECUTE"),
                            QStringLiteral("btEjecutar"));
    btCancelar = makeAction(QStringLiteral("Cancelar"), QStringLiteral("Descartar"), QStringLiteral("CANCEL"),
                            QStringLiteral("btCancelar"));
    tbEstandar->addAction(btEjecutar);
    tbEstandar->addAction(btCancelar);
    tbDetener = new QToolBar(QStringLiteral("Detener"), ToolBar);
    tbDetener->setObjectName(QStringLiteral("Detener"));
    tbDetener->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    btDetener = makeAction(QStringLiteral("Detener"), QStringLiteral("Detener"), QStringLiteral("STOP"),
                           QStringLiteral("btDetener"));
    tbDetener->addAction(btDetener);
    // The whole bar is shown and hidden with a run, so btDetener itself needs no enabling or
    // disabling.
    tbDetener->hide();
    barLayout->addWidget(tbEstandar);
    barLayout->addWidget(tbDetener);
    AddProgressWidgets(ToolBar, barLayout, 1, lbStatus, pbStatus);
    layout->addWidget(ToolBar);

    pnlFilter = new QWidget(this);
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    lblFiltroActivo = new QLabel(QStringLiteral("Filtro Activo:"), pnlFilter);
    lblFiltroActivo->setObjectName(QStringLiteral("lblFiltroActivo"));
    // The label and combo have fixed places, the combo ending at y = 25. The filter rows that
    // cmbFiltroActivoChange builds start at 30, just below it.
    lblFiltroActivo->setGeometry(10, 6, 100, 19);
    cmbFiltroActivo = new QComboBox(pnlFilter);
    cmbFiltroActivo->setObjectName(QStringLiteral("cmbFiltroActivo"));
    cmbFiltroActivo->setPlaceholderText(kSelectFilterText);
    cmbFiltroActivo->setGeometry(120, 4, 300, 21);
    lblFiltroActivo->setBuddy(cmbFiltroActivo);
    pnlFilter->hide();
    layout->addWidget(pnlFilter);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("pnlFrameScroll"));
    // The scroll area does not size pnlFrame; Open and resizeEvent do. A panel larger than the
    // viewport therefore gets scroll bars instead of being squeezed.
    scroll_->setWidgetResizable(false);
    // Made without a parent because setWidget takes ownership of it.
    pnlFrame = new QWidget();
    pnlFrame->setObjectName(QStringLiteral("pnlFrame"));
    scroll_->setWidget(pnlFrame);
    layout->addWidget(scroll_, 1);

    for (QAction* a : {btEjecutar, mnuProcesar}) connect(a, &QAction::triggered, this, [this] { mnuProcesarClick(); });
    for (QAction* a : {btCancelar, mnuCancelar}) connect(a, &QAction::triggered, this, [this] { mnuCancelarClick(); });
    for (QAction* a : {btDetener, mnuDetener}) connect(a, &QAction::triggered, this, [this] { mnuDetenerClick(); });
    // Filling the combo in Open also changes its index. filling_ keeps those changes from
    // rebuilding the filter rows.
    connect(cmbFiltroActivo, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) RunGuarded([this] { cmbFiltroActivoChange(); });
    });
}

TfrmRunProcess::~TfrmRunProcess() {
    OpenProcessWindows().erase(this);
    // closeEvent may already have released the object. If not, the callback is cut before the
    // member is destroyed.
    if (object_) object_->OnRunFinished = nullptr;
}

// requested_ is set ahead of anything that can throw, so FindRunProcessWindow finds the window
// even when creating the object fails.
void TfrmRunProcess::Open(const TSystemObjectClass& cls, int tag) {
    requested_ = &cls;
    setProperty("ObjectTag", tag);
    try {
        object_.reset(SystemObjectFactory().CreateObject(cls).release());
        object_->WindowMode = wmEdit;
        setWindowTitle(object_->Caption);
        const bool canRun = object_->CanRunProcess;
        btEjecutar->setVisible(canRun);
        btEjecutar->setEnabled(canRun);
        mnuProcesar->setVisible(canRun);
        mnuProcesar->setEnabled(canRun);
        mnuDetener->setEnabled(false);
        tbDetener->hide();
        pbStatus->hide();
        lbStatus->hide();
        ToolBar->setVisible(!object_->HideToolbar);

        TSystemObjectFilters& filters = object_->Filters();
        const bool hasFilter = filters.Count() > 0;
        pnlFilter->setVisible(hasFilter && filters.SelectedIndex() >= 0);
        filling_ = true;
        cmbFiltroActivo->clear();
        for (int i = 0; i < filters.Count(); ++i) cmbFiltroActivo->addItem(filters.Filter(i)->Caption);
        // An index of -1 selects nothing and shows the placeholder.
        cmbFiltroActivo->setCurrentIndex(filters.SelectedIndex());
        filling_ = false;
        cmbFiltroActivo->setEnabled(hasFilter && object_->CanChangeFilter);
        // The signal was muted during the fill, so the rows of the selected filter are built by
        // this one direct call.
        if (filters.SelectedIndex() >= 0) cmbFiltroActivoChange();

        // A frame that is null or no widget leaves frame_ empty, and the later steps skip it.
        // setParent hides a widget, hence the show after it.
        if (auto* frame = qobject_cast<QWidget*>(object_->GetFrame())) {
            frame_ = frame;
            frame->setParent(pnlFrame);
            frame->move(0, 0);
            frame->show();
            pnlFrame->resize(frame->size());
        }
        object_->InitNewObject();
        object_->PrepareNewItem();
        // Comes last so that the controls show the values the two preparing calls left in the
        // object.
        ShowData(*object_);
    } catch (...) {
        // the window shows what it could
    }
    // Made outside the try block so that the timer exists after a failed start too. It stays idle
    // until FinishRun starts it.
    autoClose_ = new QTimer(this);
    autoClose_->setSingleShot(false);
    connect(autoClose_, &QTimer::timeout, this, [this] { AutoCloseTimer(); });
    if (frame_) {
        // Finds the first control that takes Tab. isHidden is asked, not isVisible, because
        // children of a window not yet shown count as invisible even when nobody hid them.
        for (QWidget* w : frame_->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden()) {
                w->setFocus();
                PostFocusControl(w);
                break;
            }
    }
}

// The one place that switches between idle and running: run and cancel are available only when
// idle, stop only during a run. Run also needs an object that allows it.
void TfrmRunProcess::SetRunning(bool running) {
    running_ = running;
    tbDetener->setVisible(running);
    const bool canRun = object_ && object_->CanRunProcess;
    btEjecutar->setEnabled(!running && canRun);
    mnuProcesar->setEnabled(!running && canRun);
    btCancelar->setEnabled(!running);
    mnuCancelar->setEnabled(!running);
    mnuDetener->setEnabled(running);
}

void TfrmRunProcess::mnuProcesarClick() {
    if (running_ || !object_ || !btEjecutar->isEnabled()) return;
    // Set before Execute so that a second trigger arriving during the run is turned away by the
    // test above.
    SetRunning(true);
    TSystemObject* object = object_.get();
    // Execute or the error message may outlast the window. The guarded pointer becomes null when
    // the window is deleted, and it is tested before any member is touched again.
    QPointer<TfrmRunProcess> self(this);
    // Hooked up before Execute, so a background process that ends at once still finds its
    // callback.
    if (object->RunOnBackground)
        object->OnRunFinished = [self](TSystemObject*) {
            if (self) self->FinishRun();
        };
    try {
        object->Execute();
    } catch (const std::exception& e) {
        // told, and the commands come back
        ErrorMessage(QString::fromUtf8(e.what()));
        // Done for a background object as well, since a failed start cannot be relied on to report
        // its end.
        if (self) FinishRun();
        return;
    } catch (...) {
        ErrorMessage(QStringLiteral("Error desconocido durante el proceso."));
        if (self) FinishRun();
        return;
    }
    // A background run leaves the commands in the running state here; OnRunFinished puts them back
    // later.
    if (!self || object->RunOnBackground) return;
    FinishRun();
}

void TfrmRunProcess::mnuCancelarClick() {
    if (!running_) close();
}

void TfrmRunProcess::mnuDetenerClick() {
    // Only asks. The commands change back when the run ends and FinishRun is reached.
    if (object_ && running_) object_->Stop();
}

void TfrmRunProcess::FinishRun() {
    SetRunning(false);
    // Seconds become milliseconds: 5 starts the timer with 5000. Zero or less leaves the window
    // open.
    if (object_ && object_->AutoCloseAfterRunSeconds > 0) autoClose_->start(object_->AutoCloseAfterRunSeconds * 1000);
}

void TfrmRunProcess::AutoCloseTimer() {
    // The timer repeats, so it is stopped at its first tick; the check happens once per finished
    // run.
    autoClose_->stop();
    // a window the operator is looking at stays open
    if (object_ && object_->AutoCloseAfterRunSeconds > 0 && !isVisible()) close();
}

// Makes the combo's filter current, builds its parameter rows and fits the panel to them.
void TfrmRunProcess::cmbFiltroActivoChange() {
    if (!object_) return;
    TSystemObjectFilters& filters = object_->Filters();
    filters.SetFilterIndex(cmbFiltroActivo->currentIndex());
    const bool canChange = object_->CanChangeFilter;
    lblFiltroActivo->setVisible(canChange);
    cmbFiltroActivo->setVisible(canChange);
    const int firstTop = canChange ? 30 : 6;
    int row = -1;
    if (TSystemObjectFilter* filter = filters.GetCurrentFilter()) {
        TFilterMetrics metrics;
        metrics.lineHeight = kRowHeight;
        metrics.fieldWidth = kFieldWidth;
        // 300 - 180 leaves 120 for the caption.
        metrics.captionWidth = kColumnWidth - kFieldWidth;
        metrics.fieldHeight = kFieldHeight;
        TFilterFieldOptions options;
        options.monthAndDays = false;  // a date is a date edit here
        options.colour = true;
        options.conditionControls = false;  // a fixed condition only takes its row
        options.placeHiddenParams = true;   // made, not placed
        row = BuildFilterLines(filters, *filter, pnlFilter, metrics, options, firstTop, nullptr) - 1;
    }
    if (canChange || row >= 0) {
        // If BuildFilterLines returns 3, row is 2 and the height with a combo is 2 * 22 + 30 + 20
        // = 94. With no filter, row is -1 and the height is 28, which still holds the combo.
        pnlFilter->setFixedHeight(row * kRowHeight + firstTop + 20);
        pnlFilter->show();
    } else {
        pnlFilter->hide();
    }
}

void TfrmRunProcess::TableChanged(const QString& tableName) {
    TfrmDB::TableChanged(tableName);
    if (object_) object_->TableChanged(tableName);
}

void TfrmRunProcess::closeEvent(QCloseEvent* event) {
    if (object_) {
        // Cut first, so that nothing calls back into a closing window. The frame is then detached
        // from pnlFrame before the object is released, and hidden beforehand because a widget
        // without parent is a window of its own.
        object_->OnRunFinished = nullptr;
        if (frame_) {
            frame_->hide();
            frame_->setParent(nullptr);
        }
        object_.reset();
    }
    // Null when Open was never called.
    if (autoClose_) autoClose_->stop();
    TfrmDB::closeEvent(event);
}

void TfrmRunProcess::resizeEvent(QResizeEvent* event) {
    TfrmDB::resizeEvent(event);
    lbStatus->setMaximumWidth(std::max(0, width() - 200));
    if (!frame_ || !object_) return;
    const QSize client = scroll_->viewport()->size();
    // The frame grows with the viewport but never shrinks below the object's own size. With a
    // viewport 600 wide, a FrameWidth of 400 gives 580, while 700 stays 700 and scrolls.
    const int w = object_->FrameWidth + 20 < client.width() ? client.width() - 20 : object_->FrameWidth;
    const int h = object_->FrameHeight + 20 < client.height() ? client.height() - 20 : object_->FrameHeight;
    frame_->resize(w, h);
    pnlFrame->resize(w, h);
}

}  // namespace tarvelo
