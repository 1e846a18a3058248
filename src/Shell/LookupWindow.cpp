/*
 * Lets the operator find one row of a class and loads it into the object the caller handed over.
 * RunLookup passes that object, an extra condition and a first key to the window; Execute then
 * calls Prepare and stays in a local event loop until closeEvent quits it. Search turns the chosen
 * field and key into SQL text through LookupKeyCondition and reloads the grid. The field combo and
 * searchFields_ share one index, so LayoutColumns fills both together. Data rows count from 1 in
 * the grid and from 0 in the view's model; SelectRow and SelectedRow convert between them.
 */
#include "Shell/LookupWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "Framework/Core/ConditionText.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/ObjectQuery.h"
#include "Framework/Ui/StyleManager.h"
#include "Framework/Ui/WindowHelpers.h"
#include "Platform/Base/DateText.h"

namespace tarvelo {

namespace {

// Applies to the object's own properties alone. Fields of a referenced class pass through
// ReferencedFieldNames instead, which is why LookupKeyCondition also handles booleans, times and
// date-times.
bool IsSearchableKind(TSystemPropertyKind kind) {
    switch (kind) {
        case pkInteger:
        case pkString:
        case pkDouble:
        case pkDate:
        case pkMemo:
        case pkAutoIncremental: return true;
        default: return false;
    }
}

// The scalar properties of a class a reference can be searched by: its display
// fields, then its search properties, each once.
QStringList ReferencedFieldNames(TSystemObject& target) {
    QStringList names;
    auto add = [&](const QString& name) {
        // Trimming lets "CODE; NAME" work with its blank. Duplicates are judged by the name of the
        // property found, so a field listed both for display and for search appears once.
        TSystemProperty* p = FindProperty(target, name.trimmed());
        if (!p || !dynamic_cast<TBasicProperty*>(p) || names.contains(p->Name)) return;
        names << p->Name;
    };
    for (const QString& name : target.DisplayFields.split(QChar(';'), Qt::SkipEmptyParts)) add(name);
    for (int i = 0; i < target.SearchPropertyCount(); ++i) add(target.SearchPropertyByIndex(i)->propertyName);
    return names;
}

// A comma is the decimal sign and dots are dropped: "1.234,5" becomes "1234.5", while "12.5" is
// read as 125. When the text is no number, ok is false and the caller picks the value.
double KeyAmount(const QString& key, bool& ok) {
    QString text = key.trimmed();
    text.remove(QChar('.'));  // thousands separators
    text.replace(QChar(','), QChar('.'));
    return text.toDouble(&ok);
}

}  // namespace

// Each entry keeps the property index k, by which LookupKeyCondition finds the property again. The
// list therefore belongs to objects of the same class with the same property order.
std::vector<TSearchField> SearchFields(TSystemObject& object) {
    std::vector<TSearchField> fields;
    for (int k = 0; k < object.PropertyCount(); ++k) {
        TSystemProperty* p = object.PropertyByIndex(k);
        if (auto* link = dynamic_cast<TLinkedObjectProperty*>(p); link && p->Kind == pkLinkedObject) {
            if (!link->TargetClass) continue;
            // A temporary instance is made just to read the referenced class's field names and
            // captions. It is freed below; the entries keep the class pointer and copied texts,
            // nothing of the instance.
            TSystemObjectPtr target = SystemObjectFactory().CreateObject(*link->TargetClass);
            if (!target) continue;
            for (const QString& name : ReferencedFieldNames(*target))
                fields.push_back({p->GetCaption() + QChar('.') + FindProperty(*target, name)->GetCaption(), k,
                                  link->TargetClass, name});
            SystemObjectFactory().FreeObject(target);
        } else if (auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(p)) {
            // A bag gives fields for each entry that has an instance. The caption starts with the
            // referenced object's caption, not the bag's, so the operator can tell the classes
            // apart.
            for (int e = 0; e < bag->ItemCount(); ++e) {
                TLinkedBagItem* entry = bag->GetItem(e);
                if (!entry || !entry->Instance) continue;
                TSystemObject& target = *entry->Instance;
                for (const QString& name : ReferencedFieldNames(target))
                    fields.push_back({target.Caption + QChar('.') + FindProperty(target, name)->GetCaption(), k,
                                      &target.GetClass(), name});
            }
        } else if (p->Visible && IsSearchableKind(p->Kind)) {
            // The empty field name marks an own property; LookupKeyCondition tests it to choose
            // between SELF and the alias of a referenced object.
            fields.push_back({p->GetCaption(), k, nullptr, QString()});
        }
    }
    return fields;
}

// The first display field is compared with the captions, so a link's "Caption.Field" entry matches
// only if written that way. Without a match the first entry is taken; -1 means there are no
// fields, and Search then ignores the key.
int InitialSearchField(TSystemObject& object, const std::vector<TSearchField>& fields) {
    const QString first = object.DisplayFields.split(QChar(';')).value(0).trimmed();
    for (int i = 0; i < static_cast<int>(fields.size()); ++i)
        if (!first.isEmpty() && fields[i].caption == first) return i;
    return fields.empty() ? -1 : 0;
}

QString LookupKeyCondition(TSystemObject& object, TSystemObjectQuery& query, const TSearchField& field,
                           const QString& key) {
    if (key.trimmed().isEmpty()) return QString();
    TSystemProperty* own = object.PropertyByIndex(field.propertyIndex);
    if (!own) return QString();
    const TSystemProperty* p = own;
    QString column;
    if (field.fieldName.isEmpty()) {
        column = QStringLiteral("SELF.\"") + own->Name + QChar('"');
    } else {
        // The alias is asked for by instance, so the target must be the very object held by this
        // link or bag. In a bag the first entry of the field's class is used.
        TSystemObject* target = nullptr;
        if (auto* link = dynamic_cast<TLinkedObjectProperty*>(own); link && own->Kind == pkLinkedObject)
            target = link->GetLinkedObject();
        else if (auto* bag = dynamic_cast<TLinkedObjectBagProperty*>(own))
            for (int e = 0; e < bag->ItemCount() && !target; ++e)
                if (bag->GetItem(e)->Instance && &bag->GetItem(e)->Instance->GetClass() == field.fieldClass)
                    target = bag->GetItem(e)->Instance.get();
        if (!target) return QString();
        p = FindProperty(*target, field.fieldName);
        if (!p) return QString();
        column = query.GetAlias(target) + QStringLiteral(".\"") + p->Name + QChar('"');
    }
    // a key the database cannot hold finds nothing
    if (!IsLatin1(key)) return QStringLiteral(" AND 1=0 ");
    switch (p->Kind) {
        case pkInteger: {
            bool ok = false;
            // Text that is no whole number is compared as -1, so "abc" gives "= -1" and the
            // statement stays valid SQL.
            const qint64 v = key.trimmed().toLongLong(&ok);
            return QStringLiteral(" AND ") + column + QStringLiteral(" = ") + QString::number(ok ? v : -1) + QChar(' ');
        }
        case pkString:
        // Upper case on both sides makes the match ignore case. The key goes in untrimmed here,
        // unlike for the other kinds.
        case pkMemo:
            return QStringLiteral(" AND UPPER(") + column + QStringLiteral(") LIKE ") +
                   SqlLikePattern(key.toUpper(), true, true) + QChar(' ');
        case pkDouble:
        // Automatic numbers are read like amounts, so "1.234" looks for 1234. Unreadable text is
        // compared as 0.
        case pkAutoIncremental: {
            bool ok = false;
            const double v = KeyAmount(key, ok);
            return QStringLiteral(" AND ") + column + QStringLiteral(" = ") + SqlFloat(ok ? v : 0);
        }
        case pkBoolean: {
            // V, S and SI in either case mean true; any other text, such as "NO" or "X", searches
            // for false.
            const QString k = key.trimmed().toUpper();
            const bool yes = k == QLatin1String("V") || k == QLatin1String("S") || k == QLatin1String("SI");
            return QStringLiteral(" AND ") + column + QStringLiteral(" = ") + SqlBoolean(yes);
        }
        case pkDate: {
            TDateTime d = 0;
            // An unreadable date must give an empty result. Returning no condition instead would
            // list the rows as if no key had been typed.
            if (!TryTextToDate(key.trimmed(), d)) return QStringLiteral(" AND 1=0 ");
            return QStringLiteral(" AND ") + column + QStringLiteral(" = ") + SqlDate(d);
        }
        case pkDateTime:
        case pkTime: {
            TDateTime d = 0;
            if (!TryTextToDateTime(key.trimmed(), d)) return QStringLiteral(" AND 1=0 ");
            return QStringLiteral(" AND ") + column + QStringLiteral(" = ") + SqlDateTime(d);
        }
        default: return QString();
    }
}

// ======================================================================= window

TfrmSearchObject::TfrmSearchObject(QWidget* parent) : TfrmDB(parent) {
    // This exact title doubles as a mark: Prepare replaces it with the class caption only while it
    // is unchanged, so a caption set by the caller survives.
    setWindowTitle(QStringLiteral("Busqueda"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("Menu"));
    QMenu* edit = menu->addMenu(QStringLiteral("Edición"));
    auto* tools = new QToolBar(this);
    // Makes two actions for each command: one for the toolbar and the shortcut, and a plain one
    // for the menu. Only the first holds the key, because Qt treats one shortcut on two active
    // actions as ambiguous and triggers neither.
    auto command = [&](const QString& caption, const QString& hint, const QString& menuCaption, QKeySequence key,
                       auto slot, bool onToolbar = true) {
        auto* action = new QAction(caption, this);
        action->setToolTip(hint);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        connect(action, &QAction::triggered, this, slot);
        // The window itself must own the action for the shortcut to work anywhere inside it,
        // whether or not the toolbar shows it.
        addAction(action);
        if (onToolbar) tools->addAction(action);
        QAction* item = edit->addAction(menuCaption);
        connect(item, &QAction::triggered, this, slot);
        return action;
    };
    command(QStringLiteral("Aceptar"), QStringLiteral("Aceptar (F10)"), QStringLiteral("Aceptar"),
            QKeySequence(Qt::Key_F10), [this] { Accept(); });
    command(QStringLiteral("Refrescar"), QStringLiteral("Refrescar (F5)"), QStringLiteral("Refrescar"),
            QKeySequence(Qt::Key_F5), [this] { Search(); });
    command(QStringLiteral("Config."), QStringLiteral("Configurar Columnas"), QStringLiteral("Configurar columnas"),
            QKeySequence(), [this] { ConfigureColumns(); });
    command(
        QString(), QString(), QStringLiteral("Autoajustar todas las columnas"), QKeySequence(),
        [this] { AutoFit(false, 10); }, false);
    command(QStringLiteral("Cerrar"), QStringLiteral("Cerrar (Esc)"), QStringLiteral("Cancelar"),
            QKeySequence(Qt::Key_Escape), [this] { Cancel(); });
    layout->addWidget(menu);
    layout->addWidget(tools);

    auto* searchBar = new QHBoxLayout;
    auto* fieldLabel = new QLabel(QStringLiteral("Campo: "), this);
    fields_ = new QComboBox(this);
    fields_->setMinimumWidth(200);
    fieldLabel->setBuddy(fields_);
    auto* keyLabel = new QLabel(QStringLiteral("Clave:"), this);
    key_ = new QLineEdit(this);
    keyLabel->setBuddy(key_);
    auto* searchTools = new QToolBar(this);
    auto* search = new QAction(QStringLiteral("Buscar"), this);
    search->setToolTip(QStringLiteral("Buscar (F4)"));
    search->setShortcut(QKeySequence(Qt::Key_F4));
    search->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(search, &QAction::triggered, this, [this] { Search(); });
    addAction(search);
    searchTools->addAction(search);
    QAction* searchItem = edit->addAction(QStringLiteral("Buscar"));
    connect(searchItem, &QAction::triggered, this, [this] { Search(); });
    searchBar->addWidget(fieldLabel);
    searchBar->addWidget(fields_);
    searchBar->addWidget(keyLabel);
    searchBar->addWidget(key_, 1);
    searchBar->addWidget(searchTools);
    layout->addLayout(searchBar);

    grid_ = new TBrowseGrid(this);
    view_ = new QTableView(this);
    view_->setModel(grid_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(18);
    view_->horizontalHeader()->setSectionsClickable(true);
    // Mouse events of a header reach its viewport, not the header widget, so the filter for double
    // clicks has to sit there.
    view_->horizontalHeader()->viewport()->installEventFilter(this);
    layout->addWidget(view_, 1);
    connect(view_, &QTableView::doubleClicked, this, [this] { Accept(); });
    // With the filter on both the key box and the grid, the arrow and page keys move the selected
    // row while the operator is still typing.
    key_->installEventFilter(this);
    view_->installEventFilter(this);
}

TfrmSearchObject::~TfrmSearchObject() = default;

// The name under which the column settings are loaded and saved; Prepare and SaveLayout must use
// the same one, so each class keeps its own layout.
QString TfrmSearchObject::Group() const {
    return QStringLiteral("SEARCH:") + (object_ ? object_->ClassName() : QString());
}

void TfrmSearchObject::Prepare() {
    if (!object_) return;
    config_.Load(Group());
    // The stored columns are matched against the class before LayoutColumns builds the grid from
    // them.
    ReconcileColumns(config_, *object_, true);
    LayoutColumns();
    key_->setText(initialKey_);
    key_->setFocus();
    if (windowTitle() == QLatin1String("Busqueda")) setWindowTitle(QStringLiteral("Busqueda de ") + object_->Caption);
    // A given key starts the search straight away. Without one the rows are counted first, so that
    // a big table is not loaded before the operator has narrowed it.
    bool atOnce = !initialKey_.isEmpty();
    if (!atOnce) {
        TSystemObjectQuery query(object_);
        query.SelectClass(object_->ClassName(), 1);
        QString condition = QStringLiteral("SELF.ESTADO <> 'D' ");
        condition += ExtraConditionPart();
        condition += BrowseConditionPart(*object_);
        const int rows = query.CountRows(object_->ClassName(), condition, 1);
        // A negative count does not start a search. With the limit at 200, 199 rows are loaded at
        // once and 200 wait for the operator.
        atOnce = rows >= 0 && rows < kLookupSearchAtOnce;
    }
    if (atOnce) Search();
}

QString TfrmSearchObject::ExtraConditionPart() const {
    // in parentheses: a condition holding OR must not re-admit deleted rows
    return extraCondition_.trimmed().isEmpty() ? QString()
                                               : QStringLiteral(" AND (") + extraCondition_ + QStringLiteral(") ");
}

void TfrmSearchObject::LayoutColumns() {
    searchFields_ = SearchFields(*object_);
    fields_->clear();
    for (const TSearchField& f : searchFields_) fields_->addItem(f.caption);
    const TColumnLayout layout = BuildColumns(config_, *object_, *grid_, true);
    columnsInUse_ = layout.columnsInUse;
    grid_->Refresh();
    for (int c = 0; c < static_cast<int>(layout.widths.size()); ++c) {
        // A negative width hides the column, zero shows it at the width the view already has, and
        // a positive width is applied.
        view_->setColumnHidden(c, layout.widths[c] < 0);
        if (layout.widths[c] > 0) view_->setColumnWidth(c, layout.widths[c]);
    }
    // Runs after the combo is filled, since the index refers to the new entries. Configuring the
    // columns therefore also puts the search field back to its first choice.
    fields_->setCurrentIndex(InitialSearchField(*object_, searchFields_));
    SystemStyleManager().ApplyToGrid(view_);
}

void TfrmSearchObject::Search() {
    if (!object_) return;
    QString key;
    const int field = fields_->currentIndex();
    if (field >= 0 && field < static_cast<int>(searchFields_.size())) {
        // This query loads nothing: it selects the class so that the aliases of referenced objects
        // exist when LookupKeyCondition asks for them.
        TSystemObjectQuery query(object_);
        query.SelectClass(object_->ClassName(), 1);
        key = LookupKeyCondition(*object_, query, searchFields_[field], key_->text());
    }
    QString extra = key;
    extra += ExtraConditionPart();
    LoadRows(*grid_, *object_, config_, columnsInUse_, extra, true);
    grid_->Refresh();
    AutoFit(true, 20);
    // The row count includes grid row 0, which holds no data, so more than 1 means at least one
    // row was found.
    if (grid_->RowCount() > 1) SelectRow(1);
}

void TfrmSearchObject::AutoFit(bool everyDisplayed, int minimum) {
    for (int c = 0; c < grid_->ColumnCount(); ++c) {
        // The configuration is read by grid column number; SaveLayout and HeaderDoubleClick rely
        // on the same match. With everyDisplayed set, hidden columns are shown and fitted too.
        const TGridColConfig* entry = config_.GetColumn(c);
        if (!everyDisplayed && (!entry || !entry->IsVisible())) continue;
        if (everyDisplayed) view_->setColumnHidden(c, false);
        view_->setColumnWidth(c, FittedWidth(*grid_, *view_, c, minimum));
    }
}

bool TfrmSearchObject::ConfigureColumns() {
    if (!config_.Configure(this)) return false;
    // The layout comes first because Search loads with the columnsInUse_ that it sets.
    LayoutColumns();
    Search();
    return true;
}

void TfrmSearchObject::HeaderDoubleClick(int column, int x) {
    // A double click on a column border fits the width and ends there. Elsewhere it changes the
    // sort order in the configuration, and the new search brings the rows in that order.
    if (FitColumnAtHeaderBorder(*view_, *grid_, column, x)) return;
    TGridColConfig* entry = config_.GetColumn(column);
    if (!entry) return;
    SortByColumn(config_, *entry);
    Search();
}

void TfrmSearchObject::TableChanged(const QString& tableName) {
    // Reacts to the class's own table; a change in a referenced table does not reload the grid.
    // The reload selects the first row again.
    if (object_ && tableName.compare(object_->TableName, Qt::CaseInsensitive) == 0) Search();
}

int TfrmSearchObject::SelectedRow() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void TfrmSearchObject::SelectRow(int gridRow) {
    // Out-of-range rows are ignored, which the key handling relies on: in an empty grid Page Down
    // asks for row 0 and nothing happens.
    if (gridRow < 1 || gridRow >= grid_->RowCount()) return;
    view_->setCurrentIndex(grid_->index(gridRow - 1, 0));
    view_->selectRow(gridRow - 1);
}

void TfrmSearchObject::Accept() {
    const int row = SelectedRow();
    if (row < 1 || !object_) return;
    const QString uuid = grid_->Cell(object_->UuidColumn, row);
    if (uuid.isEmpty()) return;
    // If loading fails the window stays open and the result is unchanged, so the operator can
    // choose another row.
    if (!object_->LoadObject(uuid)) return;
    // Set before close, because closing ends the event loop and Execute then returns this value.
    result_ = 1;
    close();
}

void TfrmSearchObject::Cancel() {
    result_ = 2;
    close();
}

void TfrmSearchObject::SaveLayout() {
    // The flag lets the layout be stored once per window, even if it is closed again.
    if (saved_ || !object_) return;
    saved_ = true;
    for (int c = 0; c < config_.Count(); ++c) {
        TGridColConfig* entry = config_.GetColumn(c);
        // A hidden column keeps its stored width instead of taking the view's.
        if (entry->IsVisible() && !view_->isColumnHidden(c)) entry->Width = view_->columnWidth(c);
    }
    config_.Save(Group(), true);
}

void TfrmSearchObject::closeEvent(QCloseEvent* event) {
    SaveLayout();
    event->accept();
    // Closing by the title bar leaves the result at 0, which RunLookup reports as no choice, like
    // Cancel's 2. The pointer is empty when the window was shown without Execute.
    if (loop_) loop_->quit();
}

bool TfrmSearchObject::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == view_->horizontalHeader()->viewport()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int x = static_cast<int>(mouse->position().x());
        const int column = view_->horizontalHeader()->logicalIndexAt(x);
        // Right of the last column the index is -1: nothing is done, yet the double click is still
        // consumed.
        if (column >= 0) HeaderDoubleClick(column, x);
        return true;
    }
    if (event->type() != QEvent::KeyPress) return TfrmDB::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    // The number of the last data row. With 25 rows the count is 26 and last is 25, so Page Down
    // from row 20 stops at 25 instead of 30.
    const int last = grid_->RowCount() - 1;
    const int row = std::max(SelectedRow(), 1);
    switch (key->key()) {
        case Qt::Key_Up: SelectRow(std::max(row - 1, 1)); return true;
        case Qt::Key_Down: SelectRow(std::min(row + 1, last)); return true;
        case Qt::Key_PageUp: SelectRow(std::max(row - kLookupPageSize, 1)); return true;
        case Qt::Key_PageDown: SelectRow(std::min(row + kLookupPageSize, last)); return true;
        case Qt::Key_Home:
            // Plain Home and End go on to the watched control, where they move the text cursor in
            // the key box.
            if (!ctrl) break;
            SelectRow(1);
            return true;
        case Qt::Key_End:
            if (!ctrl) break;
            SelectRow(last);
            return true;
        default: break;
    }
    if (watched == key_) {
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Search();
            return true;
        }
        if (ctrl && key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) {
            // Ctrl+1 to Ctrl+9 select entries 0 to 8 and Ctrl+0 the tenth, entry 9. A digit beyond
            // the list changes nothing but is still consumed.
            const int position = key->key() == Qt::Key_0 ? 9 : key->key() - Qt::Key_1;
            if (position < fields_->count()) fields_->setCurrentIndex(position);
            return true;
        }
    }
    return TfrmDB::eventFilter(watched, event);
}

int TfrmSearchObject::Execute() {
    Prepare();
    setWindowModality(Qt::ApplicationModal);
    MaximizeInWorkArea(this);
    show();
    QEventLoop loop;
    loop_ = &loop;
    // If the window is already closed again at this point, nothing would be left to quit the loop,
    // so it is not entered.
    if (isVisible()) loop.exec();
    return result_;
}

bool RunLookup(TSystemObject* templateObject, const QString& condition, const QString& searchText,
               const QString& caption) {
    if (!templateObject) return false;
    TfrmSearchObject window;
    window.SetObject(templateObject);
    window.SetExtraCondition(condition);
    window.SetInitialKey(searchText);
    // Must come before Execute, since Prepare decides on the title.
    if (!caption.isEmpty()) window.setWindowTitle(caption);
    return window.Execute() == 1;
}

}  // namespace tarvelo
