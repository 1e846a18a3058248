/*
 * Runs the program's main window: forms become children of a work area, each with a tab, and one
 * of them is shown at a time. Requests arrive as TSystemEvent messages through Post and are
 * carried out by HandleMessage. tabForms_ matches the tab bar index for index, activation_ holds
 * the forms with the latest used first, and selected_ is the one shown; Dock, Undock,
 * FormDestroyed and TabSelected keep them in step. closeEvent and CloseQuery share closing_, so
 * the checks run once. Termination signals end in the same close as the close box.
 */
#include "Shell/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <mutex>

#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/FormBase.h"
#include "Framework/Ui/HeaderAndBarTranslation.h"
#include "Framework/Ui/WindowHelpers.h"
#include "Framework/Ui/WindowTranslation.h"
#include "Platform/Base/TerminationSignals.h"
#include "Shell/IdleWatcher.h"

namespace tarvelo {

const QString kDefaultCaptionBase = QStringLiteral("Sistema Administrativo");
const QString kProductTitle = QStringLiteral("Tarvelo");
const QString TfrmPrincipal::kCloseAllWindowsText = QStringLiteral(
    "Antes de salir de la aplicación es necesario que cierre todas las ventanas, o que al menos concluya las "
    "operaciones de modificación o ingreso de datos.");
const QString TfrmPrincipal::kConfirmExitText = QStringLiteral("¿Está seguro de querer salir del sistema?");

namespace {

// Guards g_instance alone. Post holds it while posting, so the destructor cannot withdraw the
// window between the test and the post.
std::mutex g_instanceLock;
TfrmPrincipal* g_instance = nullptr;
// Copied from the constant above during start-up of this source file, so it has to stay below it.
QString g_captionBase = kDefaultCaptionBase;

const QColor kLightOn(0x00, 0xFF, 0x00);
const QColor kLightOff(0x00, 0x3C, 0x00);  // dark green

void PaintLight(QLabel* light, const QColor& colour) {
    // The radius is half of the 10 pixels the constructor gives each light, which makes it round.
    light->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid #404040; border-radius: 5px;").arg(colour.name()));
}

// The system's language selector: three languages, Spanish active, translations from a
// flat file (none is supplied), the language remembered by a flag file.
void ConfigureLanguages(TQmLangSelect& s) {
    // Loading is set around the settings, and Start is called after the languages and the messages
    // are all in place.
    s.Loading = true;
    s.Languages = {QStringLiteral("Español"), QStringLiteral("English"), QStringLiteral("Portuguese")};
    s.SetActiveLanguage(QStringLiteral("Español"));
    s.TranslationsAre = TQmTranslationsPosition::InFlatFile;
    s.TranslationsFile.clear();
    s.RememberLanguage = TRememberLanguage::rlFlagFile;
    // Each row holds a message key and then its text in the order of Languages: Spanish, English,
    // Portuguese. A new language needs a new column here as well.
    const char* const table[][4] = {
        {"&mtWarning&", "Advertencia", "Warning", "Aviso"},
        {"&mtError&", "Error", "Error", "Falha"},
        {"&mtInformation&", "Información", "Information", "Sem informação"},
        {"&mtConfirmation&", "Confirmación", "Confirmation", "A confirmação será"},
        {"&Yes&", "Si", "Yes", "Se"},
        {"&No&", "No", "No", "Não"},
        {"&OK&", "Aceptar", "OK", "OK"},
        {"&Cancel&", "Cancelar", "Cancel", "Cancelar"},
        {"&Abort&", "Abortar", "Abort", "Abortar"},
        {"&Retry&", "Reintentar", "Retry", "Repetir"},
        {"&Ignore&", "Ignorar", "Ignore", "Ignorar"},
        {"&All&", "Todo", "All", "Todos"},
        {"&NoToAll&", "No a todo", "No to all", "Not at all"},
        {"&YesToAll&", "Si a todo", "Yes to all", "Se todos os"},
        {"&Help&", "Ayuda", "Help", "Ajuda"},
    };
    // The table is stored flat, four strings to a row: "&mtError&" is row 1, so its key is at
    // index 4 and its Spanish text at 5. Clearing first avoids a doubled list.
    s.MsgsStrings.clear();
    for (const auto& row : table)
        for (const char* text : row) s.MsgsStrings << QString::fromUtf8(text);
    s.Loading = false;
    s.Start();
}

}  // namespace

// ======================================================================= messages

TSystemEvent::TSystemEvent(int message, qintptr wParam, qintptr lParam)
    : QEvent(static_cast<QEvent::Type>(message)), wParam_(wParam), lParam_(lParam) {}

// carriesObject_ tells a message whose object has since been destroyed from one that never had an
// object; HandleMessage drops the first kind and reads the number of the second.
TSystemEvent::TSystemEvent(int message, qintptr wParam, QObject* object)
    : QEvent(static_cast<QEvent::Type>(message)),
      wParam_(wParam),
      lParam_(reinterpret_cast<qintptr>(object)),
      carriesObject_(true),
      object_(object) {}

// The numbers lie above QEvent::User, so they do not meet Qt's own events. A message type outside
// this test would not reach HandleMessage.
bool TSystemEvent::IsMessage(int type) { return (type >= 1025 && type <= 1041) || type == WM_SYSTEM_FORM_CAPTION; }

TfrmPrincipal* TfrmPrincipal::Instance() {
    // The lock covers just the read; the pointer can go stale once it is returned. Another thread
    // should use Post, which keeps the lock until the event is queued.
    std::lock_guard<std::mutex> guard(g_instanceLock);
    return g_instance;
}

// Takes ownership of the event: Qt's queue frees it after delivery, and without a main window it
// is deleted here.
void TfrmPrincipal::Post(TSystemEvent* event) {
    std::lock_guard<std::mutex> guard(g_instanceLock);
    if (g_instance)
        QCoreApplication::postEvent(g_instance, event);
    else
        delete event;
}

QString TfrmPrincipal::CaptionBase() { return g_captionBase; }

// Changes the stored text only; the window title follows when it is next built.
void TfrmPrincipal::SetCaptionBase(const QString& text) { g_captionBase = text; }

// ======================================================================= creation

TfrmPrincipal::TfrmPrincipal(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmPrincipal"));
    setMinimumSize(500, 296);
    setWindowTitle(g_captionBase);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    backPanel_ = new QWidget(central);
    backPanel_->setObjectName(QStringLiteral("BackPanel"));
    backPanel_->installEventFilter(this);
    layout->addWidget(backPanel_, 1);
    taskBar_ = new QTabBar(central);
    taskBar_->setObjectName(QStringLiteral("TaskBar"));
    taskBar_->setShape(QTabBar::RoundedSouth);
    taskBar_->setTabsClosable(true);
    taskBar_->setExpanding(false);
    // Qt's own choice after a removal is just the fallback; Undock and FormDestroyed prefer the
    // form used last.
    taskBar_->setSelectionBehaviorOnRemove(QTabBar::SelectPreviousTab);
    taskBar_->hide();
    layout->addWidget(taskBar_);
    setCentralWidget(central);
    connect(taskBar_, &QTabBar::currentChanged, this, [this](int index) {
        // An operator's click: what the program selects itself goes through SelectTab.
        QWidget* now = FormOfTab(index);
        // The old form is hidden and its menu taken out before TabSelected shows the new one and
        // merges that form's menu.
        if (selected_ && selected_ != now) {
            selected_->hide();
            UnmergeMenu();
        }
        TabSelected(index);
    });
    connect(taskBar_, &QTabBar::tabCloseRequested, this, &TfrmPrincipal::TabCloseRequested);

    // The stack of alerts is a child of the work area like the forms, so BlockingForms and
    // CloseWorkArea have to leave it out.
    alertStack_ = new QWidget(backPanel_);
    alertStack_->setObjectName(QStringLiteral("jvStackAlert"));
    auto* alerts = new QVBoxLayout(alertStack_);
    alerts->setContentsMargins(4, 4, 4, 4);
    alertStack_->hide();

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // Panel 0 shows the user, 1 the status tips, 2 the title and 3 the version. Panel 1 alone
    // stretches; the activity light is appended later as entry 4.
    for (int i = 0; i < 4; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        panel->setAlignment(i == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(i == 1 ? 200 : 20);
        panels_ << panel;
    }
    bar->addWidget(panels_[0]);
    bar->addWidget(panels_[1], 1);
    bar->addPermanentWidget(panels_[2]);
    bar->addPermanentWidget(panels_[3]);
    auto* lights = new QWidget(bar);
    auto* lightsLayout = new QHBoxLayout(lights);
    lightsLayout->setContentsMargins(4, 0, 4, 0);
    light_ = new QLabel(lights);
    light_->setObjectName(QStringLiteral("ldActive"));
    connectionLight_ = new QLabel(lights);
    connectionLight_->setObjectName(QStringLiteral("ldConexion"));
    for (QLabel* l : {light_, connectionLight_}) {
        l->setFixedSize(10, 10);
        lightsLayout->addWidget(l);
    }
    PaintLight(light_, kLightOff);
    PaintLight(connectionLight_, QColor(0x40, 0, 0));  // placed, never switched on
    bar->addPermanentWidget(lights);
    panels_ << light_;

    languageSelector_ = new TQmLangSelect(this);
    languageSelector_->setObjectName(QStringLiteral("QmLangSelect"));
    ConfigureLanguages(*languageSelector_);
    SetMainLanguageSelector(languageSelector_);
    (new TQmLangComCtrlsModuleExtension(this))->setObjectName(QStringLiteral("QmLangComCtrlsModuleExtension"));

    InstallKeypadDecimal(this);
    // On the application, the filter sees key presses before the focused control does, so the tab
    // shortcuts work from inside any docked form.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &TfrmPrincipal::TrackFocus);
    // When the desktop session ends, the operator is asked as for a normal exit, and a refusal
    // cancels the end of the session.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!CloseQuery()) manager.cancel();
    });

    // The window is made known last, so no message can be posted to it before its parts exist.
    std::lock_guard<std::mutex> guard(g_instanceLock);
    g_instance = this;
}

TfrmPrincipal::~TfrmPrincipal() {
    {
        // Withdrawn before anything is taken apart, in a block of its own so the lock is not held
        // during the rest. The comparison leaves a newer window registered.
        std::lock_guard<std::mutex> guard(g_instanceLock);
        if (g_instance == this) g_instance = nullptr;
    }
    qApp->removeEventFilter(this);
    // The work area's windows are freed after this part of the window is gone: none
    // of their signals may reach it then.
    disconnect(qApp, nullptr, this, nullptr);
    backPanel_->removeEventFilter(this);
    for (QObject* child : backPanel_->children()) disconnect(child, nullptr, this, nullptr);
    // Deleting the panel here frees the docked forms while this object's members still exist,
    // instead of later in the base class.
    delete backPanel_;
    backPanel_ = nullptr;
    // The watcher is created without an owner, so nothing else frees it. The pointer is null if
    // the window was never shown.
    delete idleWatcher_;
    idleWatcher_ = nullptr;
    if (MainLanguageSelector() == languageSelector_) SetMainLanguageSelector(nullptr);
}

void TfrmPrincipal::FillStatusPanels(const QString& userName, const QString& systemTitle, const QString& version) {
    panels_[0]->setText(QStringLiteral("Usuario: ") + userName);
    panels_[2]->setText(systemTitle);
    panels_[3]->setText(version);
    // Fixed widths are the text's width plus 20 pixels, so an 80-pixel text gets 100. Panel 1 is
    // left out because it takes the remaining space.
    for (int i : {0, 2, 3})
        panels_[i]->setFixedWidth(panels_[i]->fontMetrics().horizontalAdvance(panels_[i]->text()) + 20);
}

void TfrmPrincipal::FitToWorkArea() { MaximizeInWorkArea(this); }

void TfrmPrincipal::ApplyTabletMode() {
    if (!IsTabletMode()) return;
    taskBar_->setMinimumHeight(33);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(14);
    taskBar_->setFont(f);
}

void TfrmPrincipal::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The rest belongs to the first showing; repeating it would create a second idle watcher and
    // lose the first.
    if (shownOnce_) return;
    shownOnce_ = true;
    ApplyTabletMode();
    // A form docked before the window was visible is selected again now, which also sets the
    // title.
    if (taskBar_->count() > 0)
        TabSelected(taskBar_->currentIndex());
    else
        setWindowTitle(g_captionBase);
    // The idle handler does nothing: the program has no idle lock.
    idleWatcher_ = new TARProtector();
    idleWatcher_->OnIdle = [] {};
}

void TfrmPrincipal::resizeEvent(QResizeEvent* event) { QMainWindow::resizeEvent(event); }

void TfrmPrincipal::RefreshCaption() {
    const int index = taskBar_->currentIndex();
    // With the default text and a tab named "Clientes" the title reads "Sistema Administrativo
    // [Clientes]"; without tabs it is the base text alone.
    setWindowTitle(index < 0 || taskBar_->count() == 0
                       ? g_captionBase
                       : g_captionBase + QStringLiteral(" [") + taskBar_->tabText(index) + QChar(']'));
}

// ======================================================================= tabs

QList<QWidget*> TfrmPrincipal::ActivationOrder() const {
    // Latest used first; entries whose form has been destroyed are left out.
    QList<QWidget*> order;
    for (const QPointer<QWidget>& f : activation_)
        if (f) order << f;
    return order;
}

QList<QObject*> TfrmPrincipal::DockedForms() const {
    QList<QObject*> forms;
    for (const QPointer<QWidget>& f : tabForms_)
        if (f) forms << f;
    return forms;
}

QObject* TfrmPrincipal::FindDockedForm(const char* className) const {
    if (!className) return nullptr;
    // inherits also accepts the name of a base class, so the result is the first form in tab order
    // of that class or one derived from it.
    for (const QPointer<QWidget>& f : tabForms_)
        if (f && f->inherits(className)) return f;
    return nullptr;
}

QWidget* TfrmPrincipal::SelectedForm() const { return FormOfTab(taskBar_->currentIndex()); }

int TfrmPrincipal::TabOf(const QObject* form) const {
    // The test on form matters: a null argument would otherwise equal an entry whose form has been
    // destroyed.
    for (int i = 0; i < tabForms_.size(); ++i)
        if (form && tabForms_[i] == form) return i;
    return -1;
}

// An index of -1 or one past the end gives null, so callers can pass the tab bar's current index
// unchecked.
QWidget* TfrmPrincipal::FormOfTab(int index) const { return index >= 0 ? tabForms_.value(index) : nullptr; }

void TfrmPrincipal::Dock(QWidget* form, int imageIndex) {
    if (!form || TabOf(form) >= 0) return;
    // The form's Tag holds two bits: 1 gives the tab a close button, 2 docks the form in the
    // background. Tag 3 is thus a closable form that does not come to the front.
    const int tag = form->property("Tag").toInt();
    const bool background = tag & 2;
    if (taskBar_->count() > 0 && !background && selected_) {
        selected_->hide();
        UnmergeMenu();
    }
    form->hide();
    form->setParent(backPanel_);  // a child now: no border, no border icons
    form->setGeometry(0, 0, backPanel_->width() - 1, backPanel_->height() - 1);
    // The form's own menu bar is hidden because MergeMenu shows its entries in the main menu bar.
    if (auto* own = form->findChild<QMenuBar*>(QStringLiteral("Menu"))) own->hide();
    // Undock leaves this connection in place, so the unique flag keeps a form docked a second time
    // from being reported twice.
    connect(form, &QObject::destroyed, this, &TfrmPrincipal::FormDestroyed, Qt::UniqueConnection);
    alertStack_->raise();

    int index;
    {
        // Adding the first tab makes the bar select it and emit currentChanged. Blocked, the
        // handler cannot run before tabForms_ has the matching entry.
        const QSignalBlocker block(taskBar_);
        index = taskBar_->addTab(form->windowTitle());
        tabForms_ << form;
        if (!(tag & 1)) taskBar_->setTabButton(index, QTabBar::RightSide, nullptr);
        // The first tab becomes current even for a background form, since there is nothing else to
        // show.
        if (!background || taskBar_->count() == 1) taskBar_->setCurrentIndex(index);
    }
    if (TaskBarImage && imageIndex >= 0) taskBar_->setTabIcon(index, QIcon(TaskBarImage(imageIndex)));
    taskBar_->show();

    if (background) {
        if (taskBar_->count() == 1) TabSelected(index);
        // A background form goes to the end of the order, so it is the last choice when another
        // form leaves.
        activation_.removeAll(form);
        activation_.append(form);
        if (taskBar_->count() > 1) form->hide();
    } else {
        TabSelected(index);
        if (isVisible()) {
            // The first control that takes the focus; a failure is of no consequence.
            QWidget* first = form->nextInFocusChain();
            while (first && first != form && form->isAncestorOf(first) &&
                   (!(first->focusPolicy() & Qt::TabFocus) || !first->isEnabled()))
                first = first->nextInFocusChain();
            if (first && form->isAncestorOf(first)) first->setFocus(Qt::OtherFocusReason);
        }
    }
    // The background bit served for this docking only. What stays is 0 or 1, and TabCloseRequested
    // tests for exactly 1.
    form->setProperty("Tag", tag & 1);
}

void TfrmPrincipal::Undock(QObject* form) {
    activation_.removeAll(qobject_cast<QWidget*>(form));
    const int tab = TabOf(form);
    if (tab >= 0) {
        // While this is set, TabSelected does not touch the order of use.
        removingTab_ = true;
        activation_.removeAll(qobject_cast<QWidget*>(form));
        // Cleared before the next form is chosen; otherwise SelectTab would treat the leaving form
        // as the shown one and hide it.
        if (selected_ == form) {
            UnmergeMenu();
            selected_ = nullptr;
        }
        {
            // The bar and the list shrink together with signals blocked, so no handler sees
            // indexes that no longer match.
            const QSignalBlocker block(taskBar_);
            taskBar_->removeTab(tab);
            tabForms_.removeAt(tab);
        }
        removingTab_ = false;
    }
    if (taskBar_->count() == 0) {
        taskBar_->hide();
        selected_ = nullptr;
        setWindowTitle(g_captionBase);
        return;
    }
    // The form had no tab, so the current selection stands.
    if (tab < 0) return;
    QWidget* next = nullptr;
    // The form used last among those still docked comes forward. If A, B, C is the order and A
    // leaves, B is shown.
    for (const QPointer<QWidget>& f : activation_)
        if (f && TabOf(f) >= 0) {
            next = f;
            break;
        }
    SelectTab(next ? TabOf(next) : taskBar_->currentIndex());
}

void TfrmPrincipal::FormDestroyed(QObject*) {
    // A window freed while docked: its guarded entries are empty now.
    activation_.removeAll(QPointer<QWidget>());
    bool removed = false;
    // Runs from the end so that a removal does not shift the indexes still to be visited.
    for (int i = tabForms_.size() - 1; i >= 0; --i) {
        if (tabForms_[i]) continue;
        const QSignalBlocker block(taskBar_);
        taskBar_->removeTab(i);
        tabForms_.removeAt(i);
        removed = true;
    }
    // Forms that were undocked earlier also end up here when freed; they have no tab, so nothing
    // changes.
    if (!removed) return;
    if (!selected_) UnmergeMenu();
    if (taskBar_->count() == 0) {
        taskBar_->hide();
        setWindowTitle(g_captionBase);
        return;
    }
    // An empty selected_ means the freed form was the one shown. If another form was freed, the
    // shown one stays in front.
    if (!selected_) {
        QWidget* next = ActivationOrder().value(0);
        SelectTab(next && TabOf(next) >= 0 ? TabOf(next) : taskBar_->currentIndex());
    }
}

void TfrmPrincipal::Activate(QWidget* form) {
    const int tab = TabOf(form);
    // A null or undocked form, or one already in front, needs no change.
    if (tab < 0 || tab == taskBar_->currentIndex()) return;
    SelectTab(tab);
}

void TfrmPrincipal::SelectTab(int index) {
    QWidget* now = FormOfTab(index);
    if (selected_ && selected_ != now) {
        selected_->hide();
        UnmergeMenu();
    }
    {
        // Blocking the signal makes TabSelected run exactly once, from the call below. That call
        // also covers an index that is already current, for which the bar emits nothing.
        const QSignalBlocker block(taskBar_);
        taskBar_->setCurrentIndex(index);
    }
    TabSelected(index);
}

void TfrmPrincipal::TabSelected(int index) {
    if (index < 0 || taskBar_->count() == 0) {
        setWindowTitle(g_captionBase);
        return;
    }
    QWidget* form = FormOfTab(index);
    if (form) {
        // During a removal the order of use must not be rewritten by a passing selection.
        if (!removingTab_) {
            activation_.removeAll(form);
            activation_.prepend(form);
        }
        form->show();
        form->raise();
        // Raising the form puts it above its siblings, so the alerts have to be raised again after
        // it.
        alertStack_->raise();
        selected_ = form;
        if (auto* base = qobject_cast<TfrmBase*>(form)) base->FormActivate();
    }
    setWindowTitle(g_captionBase + QStringLiteral(" [") + taskBar_->tabText(index) + QChar(']'));
    if (form) MergeMenu(form);
}

void TfrmPrincipal::TabCloseRequested(int index) {
    QWidget* form = FormOfTab(index);
    // Other forms are left alone even if a request comes in. The form may still refuse to close.
    if (form && form->property("Tag").toInt() == 1) form->close();
}

void TfrmPrincipal::RefreshTabCaption(QWidget* form) {
    const int tab = TabOf(form);
    // Also catches a null form, because TabOf answers -1 for it.
    if (tab < 0) return;
    taskBar_->setTabText(tab, form->windowTitle());
    // The form shown needs its new caption in the window title too; for a hidden one the tab text
    // is enough.
    if (form->isVisible()) TabSelected(tab);
}

void TfrmPrincipal::MergeMenu(QWidget* form) {
    UnmergeMenu();
    auto* own = form->findChild<QMenuBar*>(QStringLiteral("Menu"));
    if (!own) return;
    // The actions are shared, not copied: the form keeps them, and mergedMenu_ records which ones
    // UnmergeMenu must take out again. Taking them out does not delete them.
    for (QAction* a : own->actions()) {
        menuBar()->addAction(a);
        mergedMenu_ << a;
    }
}

void TfrmPrincipal::UnmergeMenu() {
    for (QAction* a : mergedMenu_) menuBar()->removeAction(a);
    mergedMenu_.clear();
}

// ======================================================================= message handling

bool TfrmPrincipal::event(QEvent* event) {
    // Events with these numbers end here, even one that is not a TSystemEvent, which is dropped.
    if (TSystemEvent::IsMessage(event->type())) {
        if (auto* message = dynamic_cast<TSystemEvent*>(event)) HandleMessage(*message);
        return true;
    }
    // Shown in panel 1 rather than by the base class, whose temporary message would cover the
    // other panels of the status bar.
    if (event->type() == QEvent::StatusTip) {
        panels_[1]->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmPrincipal::HandleMessage(TSystemEvent& m) {
    // A message whose object is gone (a window and the program closed in one turn) is dropped.
    if (m.CarriesObject() && !m.Object()) return;
    QObject* object = m.Object();
    switch (m.Message()) {
        case WM_SYSTEM_RELEASE_MODULE: {
            TSystemModuleManager& modules = SystemModuleManager();
            if (auto* module = qobject_cast<TSystemModule*>(object)) {
                modules.ReleaseModuleByInstance(module);
            } else if (!m.CarriesObject()) {
                // A bare pointer is compared, never followed.
                for (int i = 0; i < modules.ModuleCount(); ++i)
                    if (reinterpret_cast<qintptr>(modules.ModuleAt(i)->instance) == m.LParam() && m.LParam())
                        modules.ReleaseModule(modules.ModuleAt(i));
            }
            break;
        }
        // A message without a widget turns into null here, which Dock, Activate and
        // RefreshTabCaption ignore. wParam carries the image index.
        case WM_SYSTEM_DOCK_FORM: Dock(qobject_cast<QWidget*>(object), static_cast<int>(m.WParam())); break;
        case WM_SYSTEM_UNDOCK_FORM:
            if (object) Undock(object);
            break;
        case WM_SYSTEM_ACTIVATE_FORM: Activate(qobject_cast<QWidget*>(object)); break;
        // Menus take their flag from wParam and the activity light takes it from lParam; the value
        // 1 means on, anything else off.
        case WM_SYSTEM_ENABLE_MENU: EnableMenus(m.WParam() == 1); break;
        case WM_SYSTEM_ACTIVITY: SetActivity(m.LParam() == 1); break;
        case WM_SYSTEM_SHOW_ALERT: ShowAlert(m.CarriesObject() ? object : nullptr); break;
        case WM_SYSTEM_CLOSE_ALERT: CloseAlert(m.CarriesObject() ? object : nullptr); break;
        case WM_SYSTEM_FOCUS_CONTROL:
            FocusControl(m.CarriesObject() ? object : nullptr);
            // Without a guarded object there is only a number, which is handed on instead of being
            // used here as a pointer.
            if (!m.CarriesObject()) FocusPostedControl(m.LParam());
            break;
        case WM_SYSTEM_IDLE_LOCK:
            if (idleWatcher_ && idleWatcher_->OnIdle) idleWatcher_->OnIdle();
            break;
        case WM_SYSTEM_FORM_CAPTION: RefreshTabCaption(qobject_cast<QWidget*>(object)); break;
        default: break;  // the presence layer's messages are not the main window's
    }
}

void TfrmPrincipal::EnableMenus(bool enabled) {
    menusEnabled_ = enabled;
    menuBar()->setEnabled(enabled);
    // Only toolbars directly on the main window are switched; those inside docked forms stay as
    // they are.
    for (QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) bar->setEnabled(enabled);
}

void TfrmPrincipal::SetActivity(bool lit) {
    activityLit_ = lit;
    PaintLight(light_, lit ? kLightOn : kLightOff);
}

void TfrmPrincipal::FocusControl(QObject* control) {
    if (!control) return;
    auto* w = qobject_cast<QWidget*>(control);
    // A widget without a parent is not given the focus.
    if (!w || !w->parent()) return;
    FocusPostedControl(reinterpret_cast<qintptr>(static_cast<QObject*>(w)));
}

void TfrmPrincipal::ShowAlert(QObject* alert) {
    auto* w = qobject_cast<QWidget*>(alert);
    if (!w) return;
    w->setParent(alertStack_);
    static_cast<QVBoxLayout*>(alertStack_->layout())->addWidget(w);
    w->show();
    // The size must be settled before the move, which places the stack in the lower right corner:
    // a 200 by 100 stack on an 800 by 600 panel goes to 600, 500.
    alertStack_->adjustSize();
    alertStack_->move(backPanel_->width() - alertStack_->width(), backPanel_->height() - alertStack_->height());
    alertStack_->show();
    alertStack_->raise();
}

void TfrmPrincipal::CloseAlert(QObject* alert) {
    auto* w = qobject_cast<QWidget*>(alert);
    if (w && w->isVisible()) w->close();
}

void TfrmPrincipal::TrackFocus(QWidget*, QWidget* now) {
    // Null means the focus left the program; the form keeps the control it remembered.
    if (!now) return;
    // The search starts at the parent, so a form that takes the focus itself is not recorded as
    // its own control. The nearest enclosing form gets the entry.
    for (QWidget* w = now->parentWidget(); w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<TfrmBase*>(w)) {
            form->SetLastFocusedControl(now);
            return;
        }
    }
}

bool TfrmPrincipal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == backPanel_ && event->type() == QEvent::Resize) {
        // Forms and the alert stack are not in a layout of the panel, so they are fitted by hand
        // at each resize. Returning false lets the panel handle the event too.
        for (QObject* child : backPanel_->children())
            if (auto* form = qobject_cast<TfrmBase*>(child)) form->FitToParent();
        alertStack_->move(backPanel_->width() - alertStack_->width(), backPanel_->height() - alertStack_->height());
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // The filter sees the whole application's keys; this test leaves those of dialogs and
        // other separate windows alone.
        if (widget && (widget == this || isAncestorOf(widget))) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (HandleShortcut(key->key(), key->modifiers())) return true;
        }
    }
    return false;
}

bool TfrmPrincipal::HandleShortcut(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag is removed so that it does not spoil the exact comparisons below.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    const int count = taskBar_->count();
    if (key == Qt::Key_F4 && mods == Qt::ControlModifier) {
        if (QWidget* form = SelectedForm()) form->close();
        return true;
    }
    const bool next = key == Qt::Key_Tab && mods == Qt::ControlModifier;
    // Shift turns Tab into Backtab on some platforms and not on others, so both keys are accepted.
    const bool previous =
        (key == Qt::Key_Backtab || key == Qt::Key_Tab) && mods == (Qt::ControlModifier | Qt::ShiftModifier);
    if (!next && !previous) return false;
    if (count > 0) {
        const int current = qMax(0, taskBar_->currentIndex());
        // The steps wrap around. With three tabs, next from 2 gives 3 % 3 = 0, and previous from 0
        // gives 2 % 3 = 2.
        SelectTab(next ? (current + 1) % count : (current + count - 1) % count);
    }
    return true;
}

// ======================================================================= closing

int TfrmPrincipal::BlockingForms() const {
    int blocking = 0;
    for (QObject* child : backPanel_->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w == alertStack_) continue;
        auto* form = qobject_cast<TfrmBase*>(w);
        // A widget that is not a TfrmBase cannot be asked, so it counts as blocking. Undocked
        // forms that are still children of the panel are counted as well.
        if (!form || !form->CanClose()) ++blocking;
    }
    return blocking;
}

void TfrmPrincipal::CloseWorkArea(bool force) {
    // The list is copied and guarded because closing one window can free others and changes the
    // panel's children.
    QList<QPointer<QWidget>> controls;
    for (QObject* child : backPanel_->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w != alertStack_) controls << w;
    for (int i = controls.size() - 1; i >= 0; --i) {
        QWidget* w = controls[i];
        if (!w) continue;
        auto* form = qobject_cast<TfrmBase*>(w);
        if (force && form)
            form->ForceClose();
        else
            w->close();
        // What a forced close has posted is handled before the next window is closed; this may
        // free windows, hence the test at the top of the loop.
        if (force) ProcessPendingMessages();
    }
}

void TfrmPrincipal::closeEvent(QCloseEvent* event) {
    // When CloseQuery has done the checks and closed the forms, this part is skipped and the close
    // goes through.
    if (!closing_) {
        // Checked before anything is closed, so a refusal leaves all the windows open.
        if (BlockingForms() > 0) {
            ErrorMessage(kCloseAllWindowsText);
            event->ignore();
            return;
        }
        CloseWorkArea(false);
        closing_ = true;
    }
    event->accept();
    EndSession();
    emit Closed();
}

bool TfrmPrincipal::CloseQuery() {
    if (closing_) return true;
    if (BlockingForms() > 0) {
        ErrorMessage(kCloseAllWindowsText);
        return false;
    }
    // Asked only once nothing blocks; a refusal here has not closed anything yet.
    if (!ConfirmMessage(kConfirmExitText, true)) return false;
    CloseWorkArea(true);
    // Set before close, so that closeEvent does not check the forms a second time.
    closing_ = true;
    close();
    return true;
}

void TfrmPrincipal::EndSession() {
    if (sessionEnded_) return;
    // Set before the callback, so a second close event or a call from within the callback does not
    // end the session twice.
    sessionEnded_ = true;
    if (OnSessionEnd) OnSessionEnd();
}

// ======================================================================= termination

namespace {
// What a termination signal closes: the main window as its close box does (refused while a
// window holds unsaved work); before the desktop shows, the login window's close box, so the
// start-up ends. False when neither is up yet; true, with nothing left to do, once the main
// window's close was accepted.
bool CloseOnTermination() {
    TfrmPrincipal* window = TfrmPrincipal::Instance();
    if (window && window->IsClosing()) return true;
    if (window && window->isVisible()) {
        // True is returned even if the close is refused: the signal counts as answered, and the
        // timer does not repeat the message ten times a second.
        window->close();
        return true;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->close();
        return true;
    }
    return false;
}
}  // namespace

void CloseMainWindowOnTermination() {
    static bool installed = false;
    // The flag is set only after the block succeeded, so a failed attempt can be repeated by a
    // later call.
    if (installed) return;
    // main() blocks them before any thread starts; this is the fallback for a caller that did not
    if (!BlockTerminationSignals()) return;
    installed = true;
    // The signal arrives as a readable descriptor and is handled in the event loop, where closing
    // windows and showing messages are allowed, unlike in a signal handler.
    auto* notifier = new QSocketNotifier(TerminationSignalDescriptor(), QSocketNotifier::Read, qApp);
    // a signal that comes while the start-up has no window up yet is kept, not lost: the
    // close runs as soon as the login window (or the desktop) is there
    auto* pending = new QTimer(qApp);
    pending->setInterval(100);
    QObject::connect(pending, &QTimer::timeout, qApp, [pending] {
        if (CloseOnTermination()) pending->stop();
    });
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [pending] {
        // Zero means no signal was taken, so nothing is closed.
        if (TakeTerminationSignal() == 0) return;
        // Tried at once; only if no window is up does the timer go on trying every 100
        // milliseconds.
        if (CloseOnTermination())
            pending->stop();
        else
            pending->start();
    });
    // Blocked in every thread, the signals never reach the database client library's own
    // handlers; should one be delivered anyway, its shutdown is refused.
    RefuseSignalShutdown();
}

}  // namespace tarvelo
