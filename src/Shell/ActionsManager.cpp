/*
 * Collects the actions, toolbar buttons and pictures that modules register, and later turns them
 * into the main window's menus and toolbars. Registration stores plain records holding the
 * module's class name and a shared image index, so a click can find and acquire the module at that
 * moment through Dispatch. Registration therefore has to come before BuildMenu and BuildToolbar,
 * which read the records once and do not follow later additions. The remaining methods pass
 * framework requests on to the main window, as posted events when they change what is docked and
 * as direct calls when they only ask.
 */
#include "Shell/ActionsManager.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>

#include "Framework/Core/Settings.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Ui/WindowHelpers.h"
#include "Shell/LookupWindow.h"
#include "Shell/MainWindow.h"

namespace tarvelo {

// ======================================================================= manager

TSystemActionsManager::TSystemActionsManager() {
    SetActionsManager(this);
    SetShell(this);
}

TSystemActionsManager::~TSystemActionsManager() {
    Clear();
    // Each role is given up only if this object still holds it, so destroying an old manager does
    // not uninstall one created after it.
    if (ActionsManager() == this) SetActionsManager(nullptr);
    if (&Shell() == this) SetShell(nullptr);
}

// The cache has to go together with the image lists: its shared indexes are positions in them and
// would point at wrong or absent pictures.
void TSystemActionsManager::Clear() {
    actions_.clear();
    toolbar_.clear();
    cache_.clear();
    images16_.clear();
    images32_.clear();
}

// Returns the shared index of a module's picture, copying it into the lists on first use. The key
// is the manager's module item plus the module's own index, so an action and a button that name
// the same picture share one place. Without a module, or with a negative index, the answer is -1,
// which the builders read as no icon.
int TSystemActionsManager::RegisterModuleImage(TSystemModule* module, int moduleImageIndex) {
    if (moduleImageIndex < 0 || !module) return -1;
    TSystemModuleItem* item = SystemModuleManager().FindModule(module->ClassName());
    for (const TSystemImage& cached : cache_)
        if (cached.module == item && cached.moduleIndex == moduleImageIndex) return cached.sharedIndex;
    QPixmap small, large;
    // The module's own small picture comes first; failing that, its large one is shrunk. A module
    // with one small and three large pictures gets index 2 in the small size by reducing its third
    // large one.
    if (moduleImageIndex < module->Images.size()) {
        small = ModulePicture(module->Images[moduleImageIndex], 16);
    } else if (moduleImageIndex < module->Images32.size()) {
        small = ResizedModulePicture(ModulePicture(module->Images32[moduleImageIndex], 32), 16);
    }
    // The same in the other direction: a missing large picture is enlarged from the small one.
    if (moduleImageIndex < module->Images32.size())
        large = ModulePicture(module->Images32[moduleImageIndex], 32);
    else if (!small.isNull())
        large = ResizedModulePicture(small, 32);
    // A picture nobody has leaves an empty place, so both lists stay in step.
    images16_ << small;
    images32_ << large;
    // Both lists have just grown by one, so the new index is the size minus one: the first picture
    // registered gets 0.
    cache_.push_back({item, moduleImageIndex, static_cast<int>(images16_.size()) - 1});
    return cache_.back().sharedIndex;
}

// Only looks up: a picture that was never registered gives -1 and is not added.
int TSystemActionsManager::GetImageIndex(TSystemModule* module, int moduleImageIndex) {
    if (!module) return -1;
    TSystemModuleItem* item = SystemModuleManager().FindModule(module->ClassName());
    for (const TSystemImage& cached : cache_)
        if (cached.module == item && cached.moduleIndex == moduleImageIndex) return cached.sharedIndex;
    return -1;
}

void TSystemActionsManager::AddAction(const QString& caption, const QString& path, TSystemModule* module,
                                      int imageIndex, int actionIndex, int shortcut) {
    TSystemAction a;
    // The class name is kept rather than the module pointer, so the record does not depend on the
    // module instance staying alive until the click.
    a.module = module ? module->ClassName().toLower() : QString();
    a.caption = caption;
    // From here on the record holds the shared index, not the module's own one.
    a.imageIndex = RegisterModuleImage(module, imageIndex);
    a.path = path;
    a.tag = actionIndex;
    a.shortcut = shortcut;
    actions_.push_back(a);
}

void TSystemActionsManager::AddToolbarItem(const QString& caption, const QString& hint, const QString& key,
                                           int actionIndex, TSystemModule* module, int imageIndex,
                                           const QString& toolbarName) {
    TSystemToolbarItem t;
    t.module = module ? module->ClassName().toLower() : QString();
    t.group = toolbarName;
    t.hint = hint;
    t.imageIndex = RegisterModuleImage(module, imageIndex);
    t.tag = actionIndex;
    t.caption = caption;
    t.eventKey = key;
    toolbar_.push_back(t);
}

// The pointer leads into the vector, so it holds only until the next AddAction or Clear. An index
// out of range gives null.
const TSystemAction* TSystemActionsManager::ActionAt(int index) const {
    return index >= 0 && index < ActionCount() ? &actions_[index] : nullptr;
}

const TSystemToolbarItem* TSystemActionsManager::ToolbarItemAt(int index) const {
    return index >= 0 && index < ToolbarItemCount() ? &toolbar_[index] : nullptr;
}

// Does nothing for a name the module manager does not know. The instance is tested only after
// acquiring, because it may not exist before, and acquiring may leave none. The image index handed
// to the module is the shared one.
void TSystemActionsManager::Dispatch(const QString& module, int tag, int imageIndex) {
    TSystemModuleItem* item = SystemModuleManager().FindModule(module);
    if (!item) return;
    SystemModuleManager().AcquireModule(item);
    if (item->instance) item->instance->ExecuteAction(tag, imageIndex);
}

namespace {

// Makes captions comparable whatever their accelerator marks and case: "&Archivo" and "archivo"
// are the same menu.
QString Plain(const QString& caption) { return QString(caption).remove(QChar('&')).toLower(); }

QMenu* FindSubmenu(const QList<QAction*>& actions, const QString& caption) {
    const QString wanted = Plain(caption);
    for (QAction* a : actions)
        if (a->menu() && Plain(a->text()) == wanted) return a->menu();
    return nullptr;
}

}  // namespace

// Each action's path is split at backslashes and walked from the menu bar down, reusing a submenu
// with the same caption or creating it. "Ventas\Informes" followed by "&Ventas\Listados" gives one
// Ventas menu with two submenus. An empty path puts the entry straight on the bar. Submenus are
// reused but entries are not, so a second call would add every entry again.
void TSystemActionsManager::BuildMenu(QMainWindow* window) {
    QMenuBar* bar = window->menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    auto submenu = [bar](QMenu* parent, const QString& caption) {
        const QList<QAction*> existing = parent ? parent->actions() : bar->actions();
        if (QMenu* found = FindSubmenu(existing, caption)) return found;
        QMenu* menu = parent ? parent->addMenu(caption) : bar->addMenu(caption);
        return menu;
    };
    for (int i = 0; i < ActionCount(); ++i) {
        const TSystemAction& a = actions_[i];
        QMenu* menu = nullptr;
        for (const QString& part : a.path.split(QChar('\\'), Qt::SkipEmptyParts)) menu = submenu(menu, part);
        QAction* entry = new QAction(a.caption, menu ? static_cast<QObject*>(menu) : static_cast<QObject*>(bar));
        if (a.imageIndex >= 0 && a.imageIndex < images16_.size()) entry->setIcon(QIcon(images16_[a.imageIndex]));
        if (a.shortcut) entry->setShortcut(QKeySequence(a.shortcut));
        // Copied by value for the lambda: the record may move or disappear when actions are added
        // or cleared, while the menu entry lives on.
        const QString module = a.module;
        const int tag = a.tag, image = a.imageIndex;
        connect(entry, &QAction::triggered, this, [this, module, tag, image] { Dispatch(module, tag, image); });
        if (menu)
            menu->addAction(entry);
        else
            bar->addAction(entry);
    }
    // Done after the modules' entries, so Salir comes last in Archivo, whether a module created
    // that menu or it is created here.
    QMenu* archivo = submenu(nullptr, QStringLiteral("Archivo"));
    QAction* salir = archivo->addAction(QStringLiteral("Salir"));
    salir->setObjectName(QStringLiteral("Salir"));
    // Posted, as the close box: the window decides whether it may close.
    QPointer<QMainWindow> target = window;
    connect(salir, &QAction::triggered, window, [target] {
        QMetaObject::invokeMethod(
            target,
            [target] {
                if (target) target->close();
            },
            Qt::QueuedConnection);
    });
}

// An empty answer has two causes, no active rows or no usable connection, and BuildToolbar treats
// both alike by showing every button.
QStringList TSystemActionsManager::QuickAccessEvents(const QString& userUuid) {
    QStringList events;
    TSystemDataManager* manager = TSystemDataManager::Global();
    if (!manager || !manager->IsConnected()) return events;
    TDataScope d(nullptr, 1);
    if (!d) return events;
    const int n = d->DataSetCount();
    if (d->OpenDts(n, QStringLiteral("SELECT EVENT FROM CONFIGURACION_USR_TLB WHERE USUARIO=") + SqlQuoted(userUuid) +
                          QStringLiteral(" AND ESTADO='A' ORDER BY ORDEN"))) {
        for (TSystemDataSet& ds = d->GetDataSet(n); !ds.Eof(); ds.Next()) events << ds.FieldAsString(0);
    }
    d->CloseDataSet(n);
    return events;
}

void TSystemActionsManager::BuildToolbar(QMainWindow* window, const QString& userUuid) {
    // Pointers into toolbar_, valid because nothing is registered while the toolbar is being
    // built.
    std::vector<const TSystemToolbarItem*> buttons;
    const QStringList events = QuickAccessEvents(userUuid);
    if (events.isEmpty()) {
        for (const TSystemToolbarItem& t : toolbar_) buttons.push_back(&t);
    } else {
        // The rows set the order, and for each the first button with that key is taken. Rows B, A,
        // B give three buttons, B twice; a key without a button is skipped. If rows exist but none
        // match, no button is created, since the full set is used only when there are no rows.
        for (const QString& event : events)
            for (const TSystemToolbarItem& t : toolbar_)
                if (t.eventKey == event) {
                    buttons.push_back(&t);
                    break;
                }
    }
    QMap<QString, QToolBar*> groups;
    for (const TSystemToolbarItem* t : buttons) {
        // A reference to the map's slot: a new name starts as null, and the assignment below
        // stores the toolbar for the group's later buttons. Toolbars are thus added to the window
        // in the order of their first button.
        QToolBar*& group = groups[t->group];
        if (!group) {
            group = new QToolBar(t->group, window);
            group->setObjectName(t->group);
            group->setMovable(true);
            group->setFloatable(false);
            group->setIconSize(QSize(16, 16));
            group->setToolButtonStyle(Qt::ToolButtonIconOnly);
            window->addToolBar(Qt::TopToolBarArea, group);
        }
        QAction* button = group->addAction(t->caption);
        if (t->imageIndex >= 0 && t->imageIndex < images16_.size()) button->setIcon(QIcon(images16_[t->imageIndex]));
        button->setToolTip(t->hint);
        button->setStatusTip(t->hint);
        button->setData(t->eventKey);
        const QString module = t->module;
        const int tag = t->tag, image = t->imageIndex;
        connect(button, &QAction::triggered, this, [this, module, tag, image] { Dispatch(module, tag, image); });
    }
    // The groups' area shows only when some module registered a button.
    for (QToolBar* group : groups) group->setVisible(!toolbar_.empty());
}

void TSystemActionsManager::SetTaskBarImages(QTabBar* taskBar) {
    auto* window = taskBar ? qobject_cast<TfrmPrincipal*>(taskBar->window()) : nullptr;
    if (!window) return;
    // The window keeps this callback and may outlive the manager; once the manager is gone the
    // callback answers with an empty picture.
    QPointer<TSystemActionsManager> self = this;
    window->TaskBarImage = [self](int index) { return self ? self->Image16(index) : QPixmap(); };
}

// ======================================================================= shell services

void TSystemActionsManager::PostSystemMessage(int message, qintptr wParam, qintptr lParam) {
    TfrmPrincipal::Post(new TSystemEvent(message, wParam, lParam));
}

void TSystemActionsManager::PostObjectMessage(int message, qintptr wParam, QObject* object) {
    TfrmPrincipal::Post(new TSystemEvent(message, wParam, object));
}

void TSystemActionsManager::DockForm(QObject* form, int imageIndex, bool closable, bool background) {
    if (!form) return;
    // The posted message has room only for the image index and the form, so the two flags travel
    // as a property, set before posting: 1 for closable, 2 for background, 3 for both.
    form->setProperty("Tag", (closable ? 1 : 0) + (background ? 2 : 0));
    PostObjectMessage(WM_SYSTEM_DOCK_FORM, imageIndex, form);
}

void TSystemActionsManager::UndockForm(QObject* form) { PostObjectMessage(WM_SYSTEM_UNDOCK_FORM, 0, form); }

void TSystemActionsManager::ActivateForm(QObject* form) { PostObjectMessage(WM_SYSTEM_ACTIVATE_FORM, 0, form); }

QList<QObject*> TSystemActionsManager::DockedForms() const {
    TfrmPrincipal* window = TfrmPrincipal::Instance();
    // Without a main window, before it exists or after it is gone, nothing counts as docked.
    return window ? window->DockedForms() : QList<QObject*>();
}

QObject* TSystemActionsManager::FindDockedForm(const char* className) const {
    TfrmPrincipal* window = TfrmPrincipal::Instance();
    return window ? window->FindDockedForm(className) : nullptr;
}

void TSystemActionsManager::ShowObjectProgress(QObject* frame, const QString& message, int percent) {
    ShowProgressInWindow(frame, message, percent, kProductTitle);
}

bool TSystemActionsManager::Lookup(TSystemObject* templateObject, const QString& condition, const QString& searchText,
                                   const QString& caption) {
    return RunLookup(templateObject, condition, searchText, caption);
}

}  // namespace tarvelo
