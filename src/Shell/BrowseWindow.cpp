/*
 * Shows the rows of one class in a window with menu, tool bars, filter panel and grid, and runs
 * the operator's commands on the selected row. Open creates the browse object, which supplies the
 * filters, the permissions and the key column; the stored column layout is then matched to it, the
 * columns are built and the rows loaded, in that order, since each step uses the one before.
 * Commands find their row through the key kept in a grid cell and pass it to the module or to a
 * short-lived object of the class. Closing the window writes the column widths back to the stored
 * layout.
 */
#include "Shell/BrowseWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <cstdio>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>
#include <stdexcept>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Security/AuditAction.h"
#include "Framework/Ui/GridExportDialog.h"
#include "Shell/BrowsePrintout.h"
#include "Shell/BrowseWorkbook.h"
#include "Framework/Ui/DocumentPrinter.h"
#include "Framework/Ui/PrintPreview.h"
#include "Platform/Report/ExportPack.h"
#include "Framework/Ui/Pictures.h"
#include "Framework/Ui/StyleManager.h"

namespace tarvelo {

// ShowLoading picks between these two: this one while the list waits for the operator to filter,
// the next one while rows are being read.
const QString kBrowseWaitingText = QStringLiteral("Esperando el ingreso de los parametros. Pulse Filtrar al terminar.");
const QString kBrowseLoadingText = QStringLiteral("Cargando Información... Aguarde por favor...");

namespace {

// The captions are also the keys of commands_ and menuItems_, so each must differ from the others;
// a repeated one would replace the earlier command in the maps.
const QString kNew = QStringLiteral("Nuevo");
const QString kModify = QStringLiteral("Modificar");
const QString kView = QStringLiteral("Ver");
// the designed pictures of the context menu's "Ver" and "Modificar"
const QString kViewPicture = QStringLiteral("JVOBJECTLISTVIEW");
const QString kModifyPicture = QStringLiteral("JVOBJECTLISTEDIT");
const QString kDelete = QStringLiteral("Eliminar");
const QString kSearch = QStringLiteral("Buscar");
const QString kFilters = QStringLiteral("Filtros");
const QString kFilter = QStringLiteral("Filtrar");
const QString kRefresh = QStringLiteral("Refrescar");
const QString kPrint = QStringLiteral("Imprimir");
const QString kExport = QStringLiteral("Exportar");
const QString kConfig = QStringLiteral("Config.");
const QString kAutoFit = QStringLiteral("Autoajustar");
const QString kRestore = QStringLiteral("Reestablecer");
const QString kClose = QStringLiteral("Cerrar");

}  // namespace

// Builds the controls without knowing the class: the commands, an empty filter panel and the grid
// stacked with the loading panel. Everything that depends on the class is set by Open, and the
// window stays disabled until then.
TfrmBrowseClass::TfrmBrowseClass(QWidget* parent) : TfrmDB(parent) {
    setWindowTitle(QStringLiteral("Consulta"));
    const bool tablet = IsTabletMode();
    metrics_ = BrowseFilterMetrics(tablet);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("Menu"));
    editMenu_ = menuBar->addMenu(QStringLiteral("Edición"));
    auto* bars = new QHBoxLayout;
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("DefaultToolbar"));
    toolBar_->setIconSize(QSize(16, 16));
    contextualBar_ = new QToolBar(this);
    contextualBar_->setObjectName(QStringLiteral("ContextualToolBar"));
    contextualBar_->setIconSize(QSize(16, 16));
    bars->addWidget(toolBar_);
    bars->addWidget(contextualBar_);
    bars->addStretch();
    layout->addWidget(menuBar);
    layout->addLayout(bars);

    struct TCommand {
        QString caption, hint, menuCaption;
        QKeySequence key;
        std::function<void()> run;
        bool toolButton;
        bool separatorAfter;
        bool checkable;
    };
    // The order here is the order in the menu and, for the entries with a tool button, in the tool
    // bar. Each run function reads the state of its command when it is called, so the captured
    // window is all it needs.
    const std::vector<TCommand> list = {
        {kNew, QStringLiteral("Nuevo (F3)"), QStringLiteral("Nuevo"), QKeySequence(Qt::Key_F3), [this] { NewClick(); },
         true, false, false},
        {kModify, QStringLiteral("Modificar (F2)"), QStringLiteral("Modificar"), QKeySequence(Qt::Key_F2),
         [this] { ModifyClick(); }, true, false, false},
        {kView, QStringLiteral("Ver (F7)"), QStringLiteral("Ver"), QKeySequence(Qt::Key_F7), [this] { ViewClick(); },
         true, false, false},
        {kDelete, QStringLiteral("Eliminar"), QStringLiteral("Eliminar"), QKeySequence(), [this] { DeleteClick(); },
         true, true, false},
        {kSearch, QStringLiteral("Buscar (F4)"), QStringLiteral("Buscar"), QKeySequence(Qt::Key_F4),
         [this] { SearchClick(); }, true, false, false},
        {kFilters, QStringLiteral("Mostrar panel de Filtros"), QStringLiteral("Mostrar panel de Filtros"),
         QKeySequence(), [this] { FilterPanelClick(); }, true, false, true},
        {kFilter, QStringLiteral("Filtrar Información (F6)"), QStringLiteral("Filtrar Información"),
         QKeySequence(Qt::Key_F6), [this] { FilterClick(); }, true, false, true},
        {kRefresh, QStringLiteral("Refrescar (F5)"), QStringLiteral("Refrescar"), QKeySequence(Qt::Key_F5),
         [this] { RefreshRows(); }, true, true, false},
        {kPrint, QStringLiteral("Imprimir"), QStringLiteral("Imprimir"), QKeySequence(Qt::CTRL | Qt::Key_P),
         [this] { PrintClick(); }, true, false, false},
        {kExport, QStringLiteral("Exportar"), QStringLiteral("Exportar"), QKeySequence(), [this] { ExportClick(); },
         true, true, false},
        {kConfig, QStringLiteral("Configurar Columnas"), QStringLiteral("Configurar columnas"), QKeySequence(),
         [this] { ConfigureClick(); }, true, false, false},
        {kAutoFit, QString(), QStringLiteral("Autoajustar todas las columnas"), QKeySequence(Qt::ALT | Qt::Key_F5),
         [this] { AutoFitAll(); }, false, false, false},
        {kRestore, QString(), QStringLiteral("Reestablecer configuración predeterminada de columnas"), QKeySequence(),
         [this] { RestoreDefaultColumns(); }, false, true, false},
        {kClose, QStringLiteral("Cerrar (Esc)"), QStringLiteral("Cerrar"), QKeySequence(Qt::Key_Escape),
         [this] { close(); }, true, false, false},
    };
    for (const TCommand& c : list) {
        QAction* item = editMenu_->addAction(c.menuCaption);
        item->setCheckable(c.checkable);
        if (!c.key.isEmpty()) {
            item->setShortcut(c.key);
            // This context lets the key work while the focus is in any child of a widget that
            // holds the action, and not in other docked windows.
            item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        // The action is added to the window as well as to the menu: the shortcut covers the
        // children of the widgets an action belongs to, and the grid and the filter fields are
        // children of the window, not of the menu.
        addAction(item);
        menuItems_[c.caption] = item;
        if (c.toolButton) {
            auto* button = new QAction(c.caption, this);
            button->setToolTip(c.hint);
            button->setCheckable(c.checkable);
            toolBar_->addAction(button);
            // A command with a button is represented by the button, and one without by its menu
            // item. Code that enables or checks a command goes through commands_ and reaches the
            // right one either way.
            commands_[c.caption] = button;
            connect(button, &QAction::triggered, this, c.run);
            // The enabled state flows one way, from button to menu item, so enabling the command
            // is enough. The checked state is not carried along here; the click methods copy it.
            connect(button, &QAction::changed, item, [button, item] { item->setEnabled(button->isEnabled()); });
        } else {
            commands_[c.caption] = item;
        }
        connect(item, &QAction::triggered, this, [this, c, item] {
            // a menu item whose button exists runs the button's command
            auto button = commands_.find(c.caption);
            if (button != commands_.end() && button->second != item) {
                // The run functions read the checked state of the button, so a click on the menu
                // item has to flip the button first. setChecked does not emit triggered, so the
                // command still runs once, through the call below.
                if (c.checkable) button->second->setChecked(!button->second->isChecked());
                c.run();
            } else {
                c.run();
            }
        });
        if (c.separatorAfter) {
            editMenu_->addSeparator();
            if (c.toolButton) toolBar_->addSeparator();
        }
    }

    // the filter panel
    filterPanel_ = new QWidget(this);
    filterPanel_->setObjectName(QStringLiteral("pnlFilter"));
    filterLabel_ = new QLabel(QStringLiteral("Filtro Activo:"), filterPanel_);
    filterLabel_->move(10, 6);
    filterCombo_ = new QComboBox(filterPanel_);
    filterCombo_->setObjectName(QStringLiteral("cmbFiltroActivo"));
    filterCombo_->move(metrics_.captionWidth, 4);
    filterCombo_->resize(metrics_.fieldWidth, 21);
    if (tablet) {
        QFont font = filterCombo_->font();
        font.setPointSize(16);
        filterCombo_->setFont(font);
    }
    filterLabel_->setBuddy(filterCombo_);
    // Height for the combo line alone; BuildFilterPanel sets the real one when a filter has lines.
    filterPanel_->setFixedHeight(tablet ? 52 : 30);
    filterPanel_->hide();
    layout->addWidget(filterPanel_);
    connect(filterCombo_, &QComboBox::activated, this, [this](int index) { FilterChanged(index); });

    // the grid under the loading panel
    auto* holder = new QWidget(this);
    stack_ = new QStackedLayout(holder);
    // Only the current page is visible, so showing the loading panel hides the grid and its old
    // rows completely.
    stack_->setStackingMode(QStackedLayout::StackOne);
    grid_ = new TBrowseGrid(this);
    view_ = new QTableView(holder);
    view_->setObjectName(QStringLiteral("Data"));
    view_->setModel(grid_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setShowGrid(false);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(tablet ? 34 : 18);
    if (tablet) {
        QFont font = view_->font();
        font.setPointSize(18);
        view_->setFont(font);
        view_->horizontalHeader()->setFont(font);
    }
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse and tooltip events of a scroll area arrive at its viewport, so the filters go on the
    // viewports of header and grid, not on the widgets themselves.
    view_->horizontalHeader()->viewport()->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    loadingPanel_ = new QWidget(holder);
    loadingPanel_->setObjectName(QStringLiteral("pnlEspere"));
    loadingPanel_->setAutoFillBackground(true);
    QPalette palette = loadingPanel_->palette();
    palette.setColor(QPalette::Window, SystemStyleManager().Background);
    loadingPanel_->setPalette(palette);
    auto* waitLayout = new QVBoxLayout(loadingPanel_);
    loadingText_ = new QLabel(loadingPanel_);
    loadingText_->setAlignment(Qt::AlignCenter);
    filterButton_ = new QPushButton(QStringLiteral("Filtrar Información (F6)"), loadingPanel_);
    filterButton_->setObjectName(QStringLiteral("btnFiltrar"));
    if (tablet) {
        QFont font = filterButton_->font();
        font.setPointSize(28);
        filterButton_->setFont(font);
        filterButton_->setFixedSize(470, 66);
    }
    waitLayout->addStretch();
    waitLayout->addWidget(loadingText_);
    waitLayout->addWidget(filterButton_, 0, Qt::AlignHCenter);
    waitLayout->addStretch();
    connect(filterButton_, &QPushButton::clicked, this, [this] {
        // FilterClick acts on the checked state of the command, and a push button does not change
        // it. The flip must come before the call, otherwise the filter would count as not applied.
        commands_[kFilter]->setChecked(!commands_[kFilter]->isChecked());
        FilterClick();
    });
    stack_->addWidget(view_);
    stack_->addWidget(loadingPanel_);
    stack_->setCurrentWidget(view_);
    layout->addWidget(holder, 1);

    contextMenu_ = new QMenu(this);
    connect(view_, &QTableView::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The view counts data rows from 0 and the grid counts them from 1, below its header row.
        // A click outside the rows becomes 0, which PrepareContextMenu refuses.
        const QModelIndex index = view_->indexAt(pos);
        if (PrepareContextMenu(index.isValid() ? index.row() + 1 : 0))
            contextMenu_->exec(view_->viewport()->mapToGlobal(pos));
    });
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        RowDoubleClick(index.row() + 1, QApplication::keyboardModifiers() & Qt::ControlModifier);
    });

    // Fires once, a second after construction, to put the cursor in the first filter field. Open
    // calls the tick itself when the list waits for a filter, and the tick stops the timer.
    focusTimer_ = new QTimer(this);
    focusTimer_->setSingleShot(true);
    focusTimer_->setInterval(1000);
    connect(focusTimer_, &QTimer::timeout, this, [this] { FocusTimerTick(); });
    focusTimer_->start();
    // Nothing may run before Open has set class_ and browse_, since several commands use them;
    // Open switches the commands on as its last step.
    SetCommandsEnabled(false);
    contextualBar_->hide();
}

TfrmBrowseClass::~TfrmBrowseClass() {
    // the filter controls belong to the browse object's filters
    if (browse_) SystemObjectFactory().FreeObject(browse_);
}

// The button of a command, or its menu item when it has no button; null for an unknown caption.
QAction* TfrmBrowseClass::Command(const QString& caption) const {
    const auto it = commands_.find(caption);
    return it == commands_.end() ? nullptr : it->second;
}

// Names the stored column layout. Loading, saving and deleting must all use this same text, or a
// saved layout would not be found again. Windows of one class share it whatever their tag.
QString TfrmBrowseClass::Group() const { return QStringLiteral("BROWSE:") + (class_ ? class_->name : QString()); }

// Binds the window to a class and fills it. Returns null, with the commands still disabled, when
// the browse object cannot be created. A failure while loading rows is only reported: the window
// stays open with an empty list and the object is returned.
TSystemObject* TfrmBrowseClass::Open(const TSystemObjectClass& cls, int parameter, int tag) {
    class_ = &cls;
    browse_ = SystemObjectFactory().CreateObject(cls);
    if (!browse_) return nullptr;
    tag_ = tag;
    browse_->AddState(osBrowseTemplate);
    // Runs before the permissions and filters are read below, so whatever the class changes in
    // this call is taken into account.
    browse_->BeforeBrowse(parameter);
    // Classes that fill their own grid do not get this action. It has to be added before the
    // context menu is built, because the menu is made from the browse object's actions.
    if (!browse_->OnFillGrid) browse_->AddContextualAction(ActionClass<TCaAuditarObjeto>());
    BuildContextualActions();

    const bool readOnly = false;
    TSystemObjectFilters& filters = browse_->Filters();
    commands_[kNew]->setEnabled(browse_->CanAddItems && !readOnly);
    commands_[kModify]->setEnabled(browse_->CanEditItems && !readOnly);
    commands_[kDelete]->setEnabled(browse_->CanDelItems && !readOnly);
    commands_[kSearch]->setEnabled(browse_->CanSearchItems);
    commands_[kView]->setEnabled(browse_->CanViewItems);
    commands_[kFilters]->setEnabled(filters.Count() > 0 && browse_->CanChangeFilter);
    commands_[kFilter]->setEnabled(filters.SelectedIndex() >= 0);
    commands_[kConfig]->setEnabled(browse_->CanConfigBrowseGrid);
    menuItems_[kConfig]->setEnabled(browse_->CanConfigBrowseGrid);

    const bool selected = filters.SelectedIndex() >= 0;
    // Setting the state from code does not emit triggered, so FilterPanelClick does not run and
    // the menu item and the panel are set by hand.
    commands_[kFilters]->setChecked(selected);
    menuItems_[kFilters]->setChecked(selected);
    filterPanel_->setVisible(selected);
    filterCombo_->clear();
    for (int i = 0; i < filters.Count(); ++i) filterCombo_->addItem(filters.Filter(i)->Caption);
    // The combo is connected through activated, which only the operator's choice emits.
    // FilterChanged is therefore not called here, and the panel is built directly below.
    filterCombo_->setCurrentIndex(filters.SelectedIndex());
    filterCombo_->setEnabled(filters.Count() > 0 && browse_->CanChangeFilter);
    if (selected) BuildFilterPanel();

    // The stored layout may name properties the class no longer has or lack new ones, so it is
    // reconciled before columns are made from it. BuildColumns in turn sets columnsInUse_, which
    // loading and clearing rows need.
    config_.Load(Group());
    ReconcileColumns(config_, *browse_, false);
    BuildColumns();

    if (filters.WaitForFilter) {
        // A list that waits for its filter runs no query on opening; it shows the waiting text and
        // its filter button instead.
        ShowLoading(true);
        FocusTimerTick();
    } else {
        ShowLoading(false);
        // The load below keeps the thread busy until it ends, so pending events are handled first
        // to let the loading panel be painted.
        ProcessPendingMessages();
        try {
            LoadRows();
        } catch (const std::exception& e) {
            // Rows read before the failure are dropped, so the operator never takes part of the
            // list for all of it.
            ClearRows();
            ErrorMessage(QString::fromUtf8(e.what()));
        }
        HideLoading();
        PostFocusControl(view_);
    }
    SetCommandsEnabled(true);
    return browse_.get();
}

// Adds one picture to both lists and returns its index. The lists must grow together, because a
// single index reads the small and the large picture of an action.
int TfrmBrowseClass::AddContextualPictures(const QString& image16, const QString& image32) {
    const TActionPictures pictures = ActionPictures(image16, image32);
    Contextual16.append(pictures.small);
    Contextual32.append(pictures.large);
    return Contextual16.size() - 1;
}

// QList::value gives an empty entry for an index outside the list, so an item whose pictureIndex
// is still -1 asks for an icon of empty pictures instead of failing.
QIcon TfrmBrowseClass::ContextualIcon(int index) const {
    return TActionPictures{Contextual16.value(index), Contextual32.value(index)}.Icon();
}

// Fills the context menu, the contextual tool bar and actionData_, which ties each action to its
// index and object path. The menu must come first: AddMenuItems gives the items the picture
// indexes that the buttons then reuse.
void TfrmBrowseClass::BuildContextualActions() {
    contextMenu_->clear();
    contextualBar_->clear();
    actionData_.clear();
    // the two designed pictures: 0 "Ver", 1 "Modificar"
    Contextual16.clear();
    Contextual32.clear();
    // These two have to be the first pictures added, since the items for viewing and modifying
    // refer to them by the fixed indexes 0 and 1.
    AddContextualPictures(kViewPicture, QString());
    AddContextualPictures(kModifyPicture, QString());
    std::vector<TContextMenuItem> items = BuildContextMenu(QString(), *browse_, 1, true);
    AddMenuItems(contextMenu_, items);
    int buttons = 0;
    for (const TContextMenuItem& item : items) {
        // Only top-level items are looked at, so an action inside a sub-menu gets no button. The
        // negative indexes skip viewing, modifying and the sub-menus themselves.
        if (!item.toolButton || item.data.index < 0) continue;
        auto* button = new QAction(item.shortCaption, this);
        button->setToolTip(item.caption);
        button->setIcon(ContextualIcon(item.pictureIndex));
        contextualBar_->addAction(button);
        actionData_[button] = item.data;
        connect(button, &QAction::triggered, this, [this, button] { ContextualActionClick(button); });
        ++buttons;
    }
    // each button as wide as its caption: the bar takes the room its buttons ask for
    contextualBar_->setVisible(buttons > 0);
}

// Adds the items to the menu and calls itself for sub-menus, so any depth works. The items are
// taken by reference because the picture index of each action is written back for
// BuildContextualActions.
void TfrmBrowseClass::AddMenuItems(QMenu* menu, std::vector<TContextMenuItem>& items) {
    for (TContextMenuItem& item : items) {
        if (item.IsSubMenu()) {
            QMenu* sub = menu->addMenu(item.caption);
            AddMenuItems(sub, item.children);
            continue;
        }
        // Viewing and modifying have negative indexes and keep the picture index they came with;
        // only real actions add a picture of their own.
        if (item.data.index >= 0) item.pictureIndex = AddContextualPictures(item.image16, item.image32);
        QAction* action = menu->addAction(item.caption);
        action->setToolTip(item.hint);
        action->setIcon(ContextualIcon(item.pictureIndex));
        // The click methods receive just the sender, so this entry is the only link from an action
        // back to its index and path.
        actionData_[action] = item.data;
        if (item.data.index == -1)
            connect(action, &QAction::triggered, this, [this, action] { ViewSubObjectClick(action); });
        else if (item.data.index == -2)
            connect(action, &QAction::triggered, this, [this, action] { EditSubObjectClick(action); });
        else
            connect(action, &QAction::triggered, this, [this, action] { ContextualActionClick(action); });
    }
}

void TfrmBrowseClass::BuildColumns() {
    if (!browse_) return;
    // The namespace is spelled out because the method has the same name as the free function and
    // would hide it; LoadRows does the same.
    const TColumnLayout layout = tarvelo::BuildColumns(config_, *browse_, *grid_, false);
    columnsInUse_ = layout.columnsInUse;
    grid_->Refresh();
    for (int c = 0; c < static_cast<int>(layout.widths.size()); ++c) {
        view_->setColumnHidden(c, layout.widths[c] < 0);
        // A width of 0 means that none is set and becomes 64. Widths of 120, 0 and -1 thus give a
        // column of 120, one of 64 and a hidden one.
        if (layout.widths[c] >= 0) view_->setColumnWidth(c, layout.widths[c] > 0 ? layout.widths[c] : 64);
    }
    SystemStyleManager().ApplyToGrid(view_);
    // Asked for each row when it is drawn, so the totals row keeps its colour wherever a reload
    // puts it. An empty QVariant leaves the normal background.
    grid_->RowBackground = [this](int row) -> QVariant {
        if (row == grid_->TotalsRow()) return SystemStyleManager().FixedCells;
        return {};
    };
}

void TfrmBrowseClass::ClearRows() {
    grid_->ClearRows(columnsInUse_);
    grid_->Refresh();
}

// Loads the rows and keeps the column widths and visibility as they are on screen, including
// changes the operator has not saved yet. Exceptions pass through; Open and Reload catch them and
// clear the grid.
void TfrmBrowseClass::LoadRows() {
    if (!browse_) return;
    std::vector<int> widths;
    // Taken before the grid is refilled and put back afterwards; -1 marks a hidden column, as in
    // the column layout.
    for (int c = 0; c < grid_->ColumnCount(); ++c)
        widths.push_back(view_->isColumnHidden(c) ? -1 : view_->columnWidth(c));
    tarvelo::LoadRows(*grid_, *browse_, config_, columnsInUse_);
    grid_->Refresh();
    for (int c = 0; c < static_cast<int>(widths.size()); ++c) {
        bool hidden = widths[c] < 0;
        // For a class that fills its own grid, a column is shown only if it has a visible entry in
        // the layout and its property still exists and is visible. Visibility can only be taken
        // away here: a column hidden before the load stays hidden.
        if (browse_->OnFillGrid) {
            const TGridColConfig* entry = config_.GetColumn(c);
            const TSystemProperty* p = entry ? FindProperty(*browse_, entry->PropertyName) : nullptr;
            hidden = hidden || !p || !p->Visible || !entry->IsVisible();
        }
        view_->setColumnHidden(c, hidden);
        if (!hidden && widths[c] > 0) view_->setColumnWidth(c, widths[c]);
    }
}

// Reads the rows again and returns the operator to the same place. The selected row is remembered
// by its key and not by its number, because new, deleted or re-sorted rows move the others. If the
// key is gone, nothing is selected here.
void TfrmBrowseClass::Reload() {
    ShowLoading(false);
    ProcessPendingMessages();
    // Both values must be read before ClearRows, which empties the grid they come from.
    const int top = view_->verticalScrollBar()->value();
    const QString key = SelectedKey();
    try {
        ClearRows();
        LoadRows();
        view_->verticalScrollBar()->setValue(top);
        if (!key.isEmpty()) {
            const int row = grid_->FindRow(browse_->UuidColumn, key);
            if (row > 0) SelectRow(row);
        }
    } catch (const std::exception& e) {
        // a partial list would pass for the whole one
        ClearRows();
        ErrorMessage(QString::fromUtf8(e.what()));
    }
    HideLoading();
}

// Reloads, or empties the list when the class demands a filter and none is applied. With
// WaitForFilter set, releasing the filter command therefore clears the rows and brings back the
// waiting panel instead of listing everything.
void TfrmBrowseClass::RefreshRows() {
    if (!browse_) return;
    SetCommandsEnabled(false);
    if (filterDown_ || !browse_->Filters().WaitForFilter) {
        Reload();
    } else {
        ClearRows();
        ShowLoading(true);
    }
    SetCommandsEnabled(true);
    PostFocusControl(view_);
}

void TfrmBrowseClass::TableChanged(const QString& tableName) {
    // Table names are compared without regard to case. The refresh goes through RefreshRows and
    // not Reload, so a list still waiting for its filter does not start a query because of a
    // change elsewhere.
    if (browse_ && tableName.compare(browse_->TableName, Qt::CaseInsensitive) == 0) RefreshRows();
}

// Switches the containers and not the single commands, so a command that the class forbids is
// still disabled when the containers come back on.
void TfrmBrowseClass::SetCommandsEnabled(bool enabled) {
    editMenu_->setEnabled(enabled);
    toolBar_->setEnabled(enabled);
    contextualBar_->setEnabled(enabled);
    filterPanel_->setEnabled(enabled);
    view_->setEnabled(enabled);
}

// The filter button belongs to the waiting state alone; during a load the panel shows only text.
void TfrmBrowseClass::ShowLoading(bool waiting) {
    loadingText_->setText(waiting ? kBrowseWaitingText : kBrowseLoadingText);
    filterButton_->setVisible(waiting);
    stack_->setCurrentWidget(loadingPanel_);
}

void TfrmBrowseClass::HideLoading() { stack_->setCurrentWidget(view_); }

bool TfrmBrowseClass::LoadingPanelShown() const { return stack_->currentWidget() == loadingPanel_; }
QString TfrmBrowseClass::LoadingPanelText() const { return loadingText_->text(); }
// isHidden reads the button's own flag, so the answer is the same while the window or the panel
// around it is not on screen.
bool TfrmBrowseClass::FilterButtonShown() const { return !filterButton_->isHidden(); }

// The current row in grid numbering: view row 0 is grid row 1. 0 stands for no selection, which
// cannot clash because grid row 0 is the header.
int TfrmBrowseClass::SelectedRow() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void TfrmBrowseClass::SelectRow(int gridRow) {
    // The header, numbers past the end and the totals row are ignored and leave the selection as
    // it was.
    if (gridRow < 1 || gridRow >= grid_->RowCount() || gridRow == grid_->TotalsRow()) return;
    view_->setCurrentIndex(grid_->index(gridRow - 1, 0));
    view_->selectRow(gridRow - 1);
}

// An empty text means there is no row to act on. It is also what comes back without a browse
// object, so a caller that tests the key first may then use browse_.
QString TfrmBrowseClass::SelectedKey() const {
    const int row = SelectedRow();
    return row > 0 && browse_ ? grid_->Cell(browse_->UuidColumn, row) : QString();
}

// ---- commands

// The windows the module opens take their own reference on it; one taken here as well
// would keep the module loaded after every window is gone.
void TfrmBrowseClass::NewClick() {
    if (!class_) return;
    SetCommandsEnabled(false);
    // The selected key goes along but may be empty, since a new object needs no row.
    if (TSystemModule* module = Module()) module->CreateObject(*class_, ImageIndex, SelectedKey(), false, nullptr, 0);
    SetCommandsEnabled(true);
}

void TfrmBrowseClass::ModifyClick() {
    const QString key = SelectedKey();
    // The key is tested first on purpose: it is empty when browse_ is null, so the second test is
    // not reached then. ViewClick relies on the same order.
    if (key.isEmpty() || !browse_->CanEditItems) return;
    SetCommandsEnabled(false);
    if (TSystemModule* module = Module()) module->UpdateObject(*class_, key, ImageIndex, false, 0);
    SetCommandsEnabled(true);
}

void TfrmBrowseClass::ViewClick() {
    const QString key = SelectedKey();
    if (key.isEmpty() || !browse_->CanViewItems) return;
    SetCommandsEnabled(false);
    if (TSystemModule* module = Module()) module->ViewObject(*class_, key, ImageIndex, false, 0);
    SetCommandsEnabled(true);
    PostFocusControl(view_);
}

// Deletes the selected row after the object itself and the operator agree. The object is created
// from the key so that CanDeleteObject can judge this very record; it may refuse, and may ask for
// the refusal to go without a message.
void TfrmBrowseClass::DeleteClick() {
    const QString key = SelectedKey();
    if (key.isEmpty()) return;
    SetCommandsEnabled(false);
    TSystemObjectPtr object = SystemObjectFactory().CreateObject(*class_, nullptr, key);
    bool deny = false, silent = false;
    if (object) object->CanDeleteObject(deny, silent);
    if (deny) {
        if (!silent) InfoMessage(QStringLiteral("El item selecionado no puede ser borrado."));
    } else if (ConfirmMessage(QStringLiteral("¿Está seguro de querer eliminar el registro activo?"), true)) {
        // The module does the deletion when there is one; otherwise the object deletes itself, and
        // a missing object counts as a failure.
        const bool deleted = Module() ? Module()->DeleteObject(*class_, key) : object && object->DeleteObject(nullptr);
        if (deleted) {
            // Nothing is reloaded here. TableChanged is what refreshes a list once it is told that
            // its table changed.
            tarvelo::BroadcastTableChanged(browse_->TableName);
        } else {
            const TSystemDataManager* manager = TSystemDataManager::Global();
            QString text = QStringLiteral("No se pudo eliminar el registro.");
            // The last error of the data manager is added on its own line when there is one, so
            // the operator sees the cause and not just the failure.
            if (manager && !manager->LastError().isEmpty()) text += QChar('\r') + manager->LastError();
            ErrorMessage(text);
        }
    }
    SystemObjectFactory().FreeObject(object);
    SetCommandsEnabled(true);
    PostFocusControl(view_);
}

void TfrmBrowseClass::SearchClick() {
    if (!class_) return;
    // With the cursor in a linked field of the visible filter panel, the search key looks up a
    // value for that field. In any other case it looks for a row of the list.
    if (filterPanel_->isVisible())
        if (QWidget* field = LinkedFilterFieldOf(QApplication::focusWidget());
            field && filterPanel_->isAncestorOf(field))
            return FilterLinkedSearch(field);
    SetCommandsEnabled(false);
    TSystemObjectPtr object = SystemObjectFactory().CreateObject(*class_);
    if (object && Shell().Lookup(object.get(), QString(), QString())) {
        // The lookup leaves the chosen record in the object. It is selected only if its key is
        // among the loaded rows; a record the current filter excludes leaves the selection
        // unchanged.
        const int row = grid_->FindRow(browse_->UuidColumn, object->Uuid);
        if (row > 0) SelectRow(row);
    }
    SystemObjectFactory().FreeObject(object);
    SetCommandsEnabled(true);
    PostFocusControl(view_);
}

// Only shows or hides the panel. An applied filter stays applied and the rows are not read again.
void TfrmBrowseClass::FilterPanelClick() {
    const bool down = commands_[kFilters]->isChecked();
    menuItems_[kFilters]->setChecked(down);
    filterPanel_->setVisible(down);
}

// The command has already changed its state when this runs. The state is copied to filterDown_,
// which RefreshRows consults, and to the menu item.
void TfrmBrowseClass::FilterClick() {
    filterDown_ = commands_[kFilter]->isChecked();
    menuItems_[kFilter]->setChecked(filterDown_);
    RefreshRows();
}

// Called from the filter fields. It sets the filter on instead of flipping it, so using it again
// after changing a value applies the new value; a flip would release the filter the second time.
void TfrmBrowseClass::FilterKeyPress() {
    commands_[kFilter]->setChecked(true);
    menuItems_[kFilter]->setChecked(true);
    filterDown_ = true;
    RefreshRows();
}

TBrowsePrintSource TfrmBrowseClass::PrintSource() const {
    TBrowsePrintSource source;
    source.grid = grid_;
    source.browse = browse_.get();
    source.caption = windowTitle();
    source.filter = browse_ ? browse_->Filters().GetDescription() : QString();
    // The function copies the pointer to the view and not the window. Hidden columns report 0,
    // which keeps them out of the printout. The source holds plain pointers and is only usable
    // while this window exists.
    source.columnWidth = [view = view_](int column) {
        return view->isColumnHidden(column) ? 0 : view->columnWidth(column);
    };
    return source;
}

void TfrmBrowseClass::PrintClick() {
    if (!browse_) return;
    SetCommandsEnabled(false);
    SelectDocumentPrinter();
    auto* preview = new TfrmPrintPreview();
    // The preview is the parent of the report, so the report lives as long as the preview that may
    // ask for a new layout.
    auto* report = new TBrowsePrintReport(preview);
    report->BuildLayout(PrintSource());
    // The preview outlives this window when the operator closes the list first: it then
    // lays out again the rows it took.
    QPointer<TfrmBrowseClass> self(this);
    preview->OnRebuild = [self, report](TfrmPrintPreview&) {
        if (self)
            report->BuildLayout(self->PrintSource());
        else
            report->Relayout();
    };
    // A failed preparation is reported, but the preview still opens.
    if (!report->PrepareReport()) ErrorMessage(report->LastError());
    preview->SetReport(report);
    preview->cmbZoomChange();
    preview->setWindowTitle(QStringLiteral("Impresión de ") + windowTitle());
    DockForm(preview, -1, true, false);
    SetCommandsEnabled(true);
    PostFocusControl(view_);
}

void TfrmBrowseClass::ExportClick() {
    SetCommandsEnabled(false);
    TExportChoice choice;
    // The dialog starts from the format and view-only choice last accepted in this window. They
    // are stored below only on acceptance, so a cancelled dialog changes nothing.
    choice.format = exportFormat_;
    choice.viewOnly = exportViewOnly_;
    choice.offerPdf = true;
    if (ChooseExport(choice)) {
        exportFormat_ = choice.format;
        exportViewOnly_ = choice.viewOnly;
        if (choice.format == TExportFormat::Excel)
            ExportWorkbook(choice);
        else if (choice.format == TExportFormat::Pdf)
            ExportReportPdf(choice);
        else
            ExportPlain(choice);
    }
    SetCommandsEnabled(true);
    PostFocusControl(view_);
}

void TfrmBrowseClass::ExportPlain(const TExportChoice& choice) {
    // every column of the configuration, the hidden ones too, and every row with the totals
    TExportTable table;
    table.title = windowTitle();
    // Entry c of the configuration is grid column c. The key and reference cells lie past these
    // columns and stay out of the export.
    const int columns = config_.Count();
    for (int c = 0; c < columns; ++c) {
        table.header << grid_->Cell(c, 0);
        const int alignment = config_.GetColumn(c)->Alignment;
        table.alignments.push_back(alignment == 1   ? TExportAlignment::Right
                                   : alignment == 2 ? TExportAlignment::Center
                                                    : TExportAlignment::Left);
    }
    // Starts at 1 because row 0 went into the header, and runs to the last grid row, which brings
    // the totals row along.
    for (int r = 1; r < grid_->RowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < columns; ++c) row << grid_->Cell(c, r);
        table.rows.push_back(row);
    }
    WriteChosenExport(choice, table);
}

// Writes the printout to a PDF file without a preview. On false, a text in error is for the caller
// to show, while an empty one means that the exporter has already told the operator.
bool TfrmBrowseClass::WritePdf(const QString& path, QString* error) {
    const TSystemDataManager* manager = TSystemDataManager::Global();
    TBrowsePrintReport report;
    const TBrowsePrintSource source = PrintSource();
    report.BuildLayout(source);
    if (!report.PrepareReport()) {
        if (error) *error = report.LastError();
        return false;
    }
    TExportFR exporter(ErrorMessage);
    exporter.SetReport(&report.PreparedPages());
    const QString written =
        exporter.ExportToPDF(PdfExportBaseName(path), false, source.caption + QStringLiteral(" - ") + source.filter,
                             QStringLiteral("Brisol ERP - ") + (manager ? manager->VersionText : QString()),
                             manager ? manager->OperatorName : QString());
    if (written.isEmpty()) {
        if (error) error->clear();  // the exporter told why
        return false;
    }
    // The exporter names the file ".PDF": it goes under the name the operator chose, which
    // on this system is another file. rename(2) replaces an earlier one in one step.
    if (written != path && ::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error) *error = QStringLiteral("No se pudo exportar a PDF: el archivo quedó como ") + written;
        return false;
    }
    return true;
}

void TfrmBrowseClass::ExportReportPdf(const TExportChoice& choice) {
    QString error;
    if (!WritePdf(choice.fileName, &error)) {
        // An empty error was already reported by the exporter, and a second message would be
        // blank.
        if (!error.isEmpty()) ErrorMessage(error);
        return;
    }
    if (choice.viewOnly) OpenExportedFile(choice.fileName);
}

// Writes the list as a workbook and returns false with a text in error when it cannot. The
// progress function receives percentages. Without a data manager the system, user, version and
// time titles keep their defaults.
bool TfrmBrowseClass::WriteWorkbook(const QString& path, QString* error, const std::function<void(int)>& progress) {
    const TSystemDataManager* manager = TSystemDataManager::Global();
    TBrowseWorkbookTitles titles;
    titles.caption = windowTitle();
    titles.filter = browse_->Filters().GetDescription();
    if (manager) {
        titles.systemTitle = manager->TitleText;
        titles.user = manager->OperatorName;
        titles.version = manager->VersionText;
        titles.now = manager->GetNow();
    }
    // A separate object serves the export as its row object, so browse_ with its filters and state
    // is not the one passed for that.
    TSystemObjectPtr row = SystemObjectFactory().CreateObject(*class_);
    if (!row) {
        if (error) *error = QStringLiteral("no se pudo crear el objeto de la clase");
        return false;
    }
    // The key cell lies where browse_ put it; a fresh object has to be given that column to agree
    // with the grid.
    row->UuidColumn = browse_->UuidColumn;
    const bool written = WriteBrowseWorkbook(*browse_, *row, *grid_, config_, titles, path, error, progress);
    SystemObjectFactory().FreeObject(row);
    return written;
}

void TfrmBrowseClass::ExportWorkbook(const TExportChoice& choice) {
    BeginBusy();
    ShowProgressDialog(QStringLiteral("Exportación a Excel"), QStringLiteral("Preparando..."));
    QString error;
    const bool written = WriteWorkbook(
        choice.fileName, &error, [](int percent) { UpdateProgressDialog(QStringLiteral("Exportando..."), percent); });
    // The progress dialog and the busy state end before any message is shown, after success and
    // failure alike.
    CloseProgressDialog();
    EndBusy();
    // An operator is never told of a file that was not written.
    if (!written) {
        ErrorMessage(QStringLiteral("No se pudo exportar a Excel: ") + error);
        return;
    }
    // In view-only mode the file opens at once; otherwise the operator is asked first.
    if (choice.viewOnly) {
        OpenExportedFile(choice.fileName);
    } else if (ConfirmMessage(QStringLiteral("Se completó la exportación.\r¿Desea abrir el archivo generado ahora?"),
                              true)) {
        OpenExportedFile(choice.fileName);
    }
}

void TfrmBrowseClass::ConfigureClick() {
    SetCommandsEnabled(false);
    if (config_.Configure(this)) {
        BuildColumns();
        // A cell's place in the grid follows the order of the columns, so rows loaded for the old
        // layout cannot stay under the new headers.
        Reload();
    }
    SetCommandsEnabled(true);
    PostFocusControl(view_);
}

void TfrmBrowseClass::AutoFitAll() {
    // Changes only the widths in the view, with 10 as the least. They reach the configuration when
    // SaveLayout reads the view on closing.
    for (int c = 0; c < config_.Count(); ++c)
        if (config_.GetColumn(c)->IsVisible()) view_->setColumnWidth(c, FittedWidth(*grid_, *view_, c, 10));
}

void TfrmBrowseClass::RestoreDefaultColumns() {
    if (!ConfirmMessage(
            QStringLiteral("¿Está seguro de querer volver a la configuración de columnas predeterminadas para "
                           "esta consulta?\rEn caso de confirmar se perderán los anchos, visibilidad y orden "
                           "establecidos por usted.\rA su vez esta ventana se cerrará y podrá volver a abrirla "
                           "para visualizar los cambios."),
            true))
        return;
    config_.Delete(Group());
    // Has to be set before close: closing saves the layout, and without this mark the old widths
    // would be stored again right after the deletion.
    columnsReset_ = true;
    close();
}

// Near a column border the double click fits the width and stops there. Elsewhere it changes the
// sort and reloads, but only if the class lets the operator configure the grid; fitting needs no
// such permission.
void TfrmBrowseClass::HeaderDoubleClick(int column, int x) {
    if (FitColumnAtHeaderBorder(*view_, *grid_, column, x)) return;
    if (!browse_ || !browse_->CanConfigBrowseGrid) return;
    TGridColConfig* entry = config_.GetColumn(column);
    if (!entry) return;
    SortByColumn(config_, *entry);
    Reload();
}

// Opens the row's object for viewing. With Ctrl it copies the key in single quotes to the
// clipboard instead, which also works where viewing is not allowed. Rows without a key do nothing.
void TfrmBrowseClass::RowDoubleClick(int gridRow, bool ctrl) {
    if (!browse_ || gridRow < 1) return;
    const QString key = grid_->Cell(browse_->UuidColumn, gridRow);
    if (key.isEmpty()) return;
    if (ctrl) {
        QApplication::clipboard()->setText(QChar('\'') + key + QChar('\''));
        return;
    }
    if (!browse_->CanViewItems) return;
    if (TSystemModule* module = Module()) module->ViewObject(*class_, key, ImageIndex, false, 0);
}

bool TfrmBrowseClass::PrepareContextMenu(int gridRow) {
    if (contextMenu_->actions().isEmpty() || gridRow < 1 || !browse_) return false;
    if (grid_->Cell(browse_->UuidColumn, gridRow).isEmpty()) return false;
    // The menu's actions work on the selected row and know nothing of the click position, so the
    // clicked row must be selected before the menu opens.
    SelectRow(gridRow);
    return true;
}

// An unknown sender yields default data, whose index 0 is also that of a real first action. A
// caller that is going to run an action must therefore check known and not the data.
TContextualActionData TfrmBrowseClass::DataOf(QObject* sender, bool* known) const {
    const auto it = actionData_.find(sender);
    if (known) *known = it != actionData_.end();
    return it == actionData_.end() ? TContextualActionData{} : it->second;
}

// Creates the object of a grid row from its key; null when that fails. Classes that fill their own
// grid also get their values back from the row's cells. The caller releases the object with
// FreeObject.
TSystemObjectPtr TfrmBrowseClass::RowObject(int row) {
    const QString key = grid_->Cell(browse_->UuidColumn, row);
    TSystemObjectPtr object = SystemObjectFactory().CreateObject(*class_, nullptr, key);
    if (!object) return object;
    object->UuidColumn = browse_->UuidColumn;
    if (browse_->OnFillGrid) LoadObjectFromRow(*object, *browse_, *grid_, row);
    return object;
}

// Runs the action behind a menu item or button. With a keyed row selected it gets the object that
// the item's path reaches; without one, only an action that needs no object runs, and it gets
// null. An unregistered sender is an error and throws.
void TfrmBrowseClass::ContextualActionClick(QObject* sender) {
    bool known = false;
    const TContextualActionData data = DataOf(sender, &known);
    if (!known || !qobject_cast<QAction*>(sender))
        throw std::runtime_error("Se está invocando la ejecución de una acción contextual inválida.");
    const int row = SelectedRow();
    const QString key = row > 0 ? grid_->Cell(browse_->UuidColumn, row) : QString();
    if (!key.isEmpty()) {
        TSystemObjectPtr object = RowObject(row);
        TSystemObject* target = ResolveObjectPath(object.get(), data.path);
        int result = 0;
        // A reference that is empty in this row reaches no object or one with a blank key; the
        // action is then skipped.
        if (target && !IsBlankUuid(target->Uuid)) {
            // The target's own actions come first, and browse_ covers indexes beyond them. If the
            // target has 3 actions and Open added a fourth to browse_, index 3 fails the first
            // test and is taken from browse_.
            if (data.index < target->ContextualActionCount())
                result = target->GetContextualAction(data.index)->Execute(target);
            else if (data.index < browse_->ContextualActionCount())
                result = browse_->GetContextualAction(data.index)->Execute(target);
        }
        SystemObjectFactory().FreeObject(object);
        // A result other than 0 asks for the list to be read again. The row's object is released
        // before that happens.
        if (result != 0) RefreshRows();
        return;
    }
    TSystemObjectPtr object = SystemObjectFactory().CreateObject(*class_);
    if (object && data.index < object->ContextualActionCount()) {
        TSystemObjectContextualAction* action = object->GetContextualAction(data.index);
        if (action && !action->RequiresObject) action->Execute(nullptr);
    }
    SystemObjectFactory().FreeObject(object);
}

void TfrmBrowseClass::EditSubObjectClick(QObject* sender) { OpenSubObject(sender, true); }

void TfrmBrowseClass::ViewSubObjectClick(QObject* sender) { OpenSubObject(sender, false); }

// Opens the object at the end of the item's path, to edit or to view. The path may lead to another
// class than that of the list, so the class is looked up from the target. Nothing happens without
// a keyed row, a target with a key, a module or a known class.
void TfrmBrowseClass::OpenSubObject(QObject* sender, bool edit) {
    const TContextualActionData data = DataOf(sender, nullptr);
    const int row = SelectedRow();
    if (row < 1 || grid_->Cell(browse_->UuidColumn, row).isEmpty()) return;
    TSystemObjectPtr object = RowObject(row);
    TSystemObject* target = ResolveObjectPath(object.get(), data.path);
    if (target && !IsBlankUuid(target->Uuid) && Module()) {
        if (const TSystemObjectClass* cls = FindSystemObjectClass(target->ClassName())) {
            if (edit)
                Module()->UpdateObject(*cls, target->Uuid, 0, false, 0);
            else
                Module()->ViewObject(*cls, target->Uuid, -1, false, 0);
        }
    }
    SystemObjectFactory().FreeObject(object);
}

// ---- the filter panel

void TfrmBrowseClass::FilterChanged(int index) {
    if (!browse_) return;
    TSystemObjectFilters& filters = browse_->Filters();
    // Selecting a filter only changes the fields in the panel. The rows stay as they are until the
    // filter is applied.
    filters.SetFilterIndex(index);
    BuildFilterPanel();
}

// Rebuilds the panel for the current filter: the commands follow whether there is one, its lines
// are created, and the height is fitted to them. The filter must already be selected, because that
// step frees the fields of the previous one.
void TfrmBrowseClass::BuildFilterPanel() {
    TSystemObjectFilters& filters = browse_->Filters();
    TSystemObjectFilter* filter = filters.GetCurrentFilter();
    commands_[kFilter]->setEnabled(filter != nullptr);
    menuItems_[kFilter]->setEnabled(filter != nullptr);
    const bool combo = browse_->CanChangeFilter;
    filterLabel_->setVisible(combo);
    filterCombo_->setVisible(combo);
    // The first line starts below the combo, or near the top when the operator may not change the
    // filter and the combo is hidden.
    const int firstTop = combo ? 30 : 6;
    int lines = 0;
    if (filter) {
        // fields of the previous filter were freed by the selection
        lines = BuildFilterLines(filters, *filter, filterPanel_, metrics_, TFilterFieldOptions{}, firstTop,
                                 [this] { FilterKeyPress(); });
        if (focusTimer_ && !filterPanel_->isVisible()) {
            // nothing: the panel is shown by its command
        }
    }
    if (combo || lines > 0) {
        // One line more than the filter has is reserved. Were lineHeight 24, two lines under the
        // combo would give 3 * 24 + 30 - 2 = 100.
        filterPanel_->setFixedHeight((lines + 1) * metrics_.lineHeight + firstTop - 2);
    } else {
        // With neither a combo nor any line the panel would be an empty strip.
        filterPanel_->hide();
    }
}

// Puts the cursor in the first field of a list that waits for its filter. It applies only if the
// first parameter of the first filter is always applied and has a property; otherwise the focus
// stays where it is.
void TfrmBrowseClass::FocusTimerTick() {
    focusTimer_->stop();
    if (!browse_ || !browse_->Filters().WaitForFilter) return;
    TSystemObjectFilter* first = browse_->Filters().GetFilter(0);
    TSystemObjectFilterParam* param = first ? first->GetParam(0) : nullptr;
    if (!param || !param->AlwaysApplied || param->PropertyCount() == 0) return;
    TSystemProperty* value = param->GetProperty(0);
    // The fields are direct children of the panel and are recognised by the property they edit,
    // not by their order.
    for (QWidget* w : filterPanel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (FilterFieldProperty(w) == value) {
            PostFocusControl(w);
            return;
        }
}

// ---- closing

void TfrmBrowseClass::SaveLayout() {
    if (closed_ || !browse_) return;
    // Marks the layout as handled, so a second close event does not save it again.
    closed_ = true;
    if (columnsReset_) return;
    for (int c = 0; c < config_.Count(); ++c) {
        TGridColConfig* entry = config_.GetColumn(c);
        // Only columns on screen hand over their width. A hidden one keeps the width stored in its
        // entry, ready for when it is shown again.
        if (entry->IsVisible() && !view_->isColumnHidden(c)) entry->Width = view_->columnWidth(c);
    }
    config_.Save(Group(), true);
}

void TfrmBrowseClass::closeEvent(QCloseEvent* event) {
    // The widths live in the view, so they are saved before the base class goes on with the
    // closing.
    SaveLayout();
    TfrmDB::closeEvent(event);
}

bool TfrmBrowseClass::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == view_->horizontalHeader()->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = static_cast<int>(mouse->position().x());
        const int column = view_->horizontalHeader()->logicalIndexAt(x);
        // Right of the last column logicalIndexAt gives -1 and nothing is done. The event is
        // swallowed in both cases, so the header does not handle the double click itself.
        if (column >= 0) HeaderDoubleClick(column, x);
        return true;
    }
    if (event->type() == QEvent::ToolTip && watched == view_->viewport()) {
        // a cell's text as its hint only when the column is too narrow to show it whole
        const auto* help = static_cast<QHelpEvent*>(event);
        // The position is relative to the viewport, which is what indexAt expects. The grid row is
        // one more than the view row because of the header.
        const QModelIndex index = view_->indexAt(help->pos());
        const QString text = index.isValid() ? grid_->Cell(index.column(), index.row() + 1) : QString();
        // The 6 pixels allow for space around the text: a text of 95 pixels needs 101 and gets a
        // hint in a column of 100, but not in one of 101.
        if (!text.isEmpty() && view_->fontMetrics().horizontalAdvance(text) + 6 > view_->columnWidth(index.column()))
            QToolTip::showText(help->globalPos(), text, view_);
        else
            QToolTip::hideText();
        return true;
    }
    return TfrmDB::eventFilter(watched, event);
}

// ---- the shell's opener

TfrmBrowseClass* OpenBrowseWindow(TSystemModule* module, const TSystemObjectClass& cls, int imageIndex,
                                  const QString& caption, int tag, int parameter, bool reload) {
    // A window is reused when class and tag both match; classes are compared by address. The
    // parameter is not compared, so an open window keeps the one it was opened with.
    for (QWidget* w : DockedForms()) {
        auto* open = qobject_cast<TfrmBrowseClass*>(w);
        if (open && open->Class() == &cls && open->BrowseTag() == tag) {
            ActivateForm(open);
            if (reload) open->Reload();
            // no new window holds the module the caller took
            if (module) TSystemModule::PostRelease(module);
            return open;
        }
    }
    auto* window = new TfrmBrowseClass;
    window->SetModule(module);
    // This object exists only to supply the default title. The title is needed before docking,
    // while the window's own browse object is not created until Open.
    TSystemObjectPtr probe = SystemObjectFactory().CreateObject(cls);
    window->setWindowTitle(!caption.isEmpty() ? caption : probe ? probe->Caption : cls.name);
    SystemObjectFactory().FreeObject(probe);
    // Docked before Open so that the loading panel can be on screen while the rows are read. The
    // module is set even earlier, since the commands reach it through the window.
    DockForm(window, imageIndex, true, false);
    window->Open(cls, parameter, tag);
    window->ImageIndex = imageIndex;
    return window;
}

}  // namespace tarvelo
