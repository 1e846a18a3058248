/*
 * Shows the personal agenda in a grid, reloads it every minute and raises an alert when a task
 * falls due. Filter changes, the timer, F5 and table changes lead to ReloadKeepingSelection, which
 * remembers the selected task, calls LoadGrid and selects the task again. LoadGrid fills and sorts
 * the grid before it looks for overdue tasks, because an alert notes the row its task stands in.
 * Grid row 0 holds the headers, so data row r is row r - 1 of the view. Columns 0 and 1 have to
 * stay the task and user uuids; the others are found by key, since the operator can move them.
 */
#include "Collaboration/Agenda/AgendaPersonalWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "Collaboration/Agenda/AgendaTareaAlta.h"
#include "Collaboration/Agenda/CompletadoTareaAgendaWindow.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/Settings.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Ui/Glyphs.h"
#include "Framework/Ui/StringGrid.h"
#include "Framework/Ui/StyleManager.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

const QString TfrmAgendaPersonal::kConfigGroup = QStringLiteral("BROWSE:AgendaPersonal");

// Returns a reference, so the function can be replaced by assignment. The default makes the same
// sound for either kind of beep.
std::function<void(TAgendaBeep)>& AgendaBeepSeam() {
    static std::function<void(TAgendaBeep)> seam = [](TAgendaBeep) { QApplication::beep(); };
    return seam;
}

namespace {

constexpr int kColumns = 10;

// `sort` is the place among the sort columns, -1 for none: Fecha is 0 and Hora 1, so a fresh
// layout sorts by day and then by time. Width 0 belongs to the two uuid columns, which are not
// shown.
struct TDefaultColumn {
    const char* key;
    int width;
    int sort;
};
const TDefaultColumn kDefaults[kColumns] = {
    {"UUID", 0, -1}, {"USUARIO_UUID", 0, -1}, {"Dias", 60, -1},    {"Usuario", 60, -1},    {"Fecha", 50, 0},
    {"Hora", 40, 1}, {"Tipo", 50, -1},        {"Titulo", 100, -1}, {"Interesado", 60, -1}, {"Interaccion", 20, -1},
};

// Without a data manager the result is an empty uuid, so callers need no check of their own.
QString CurrentUser() {
    TSystemDataManager* manager = TSystemDataManager::Global();
    return manager ? manager->OperatorUuid : QString();
}

QColor Rgb(quint32 rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// Urgency colours over the scheme's row colours.
class TAgendaCellDelegate : public TSchemeRowDelegate {
public:
    TAgendaCellDelegate(TfrmAgendaPersonal* agenda)
        : TSchemeRowDelegate(SystemStyleManager(), 1, agenda), agenda_(agenda) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        // Model rows leave out the header and grid rows count it as 0, hence the + 1.
        const TAgendaCellColors c = agenda_->CellColors(index.row() + 1, selected);
        if (!c.ownBackground) {
            TSchemeRowDelegate::paint(painter, option, index);
            return;
        }
        painter->fillRect(option.rect, Rgb(c.background));
        // The selection state and the background brush are taken out so that they do not cover the
        // colour just filled in; CellColors has already shifted that colour for a selected row.
        // The call below goes straight to QStyledItemDelegate, past the scheme's row colours.
        QStyleOptionViewItem o(option);
        o.state &= ~QStyle::State_Selected;
        o.backgroundBrush = Qt::NoBrush;
        o.palette.setColor(QPalette::Text, Rgb(c.font));
        QStyledItemDelegate::paint(painter, o, index);
    }

private:
    TfrmAgendaPersonal* agenda_;
};

}  // namespace

// Built once from kDefaults, in its order. CompleteConfig uses it to tell which stored columns
// this window knows.
const QStringList& TfrmAgendaPersonal::ColumnKeys() {
    static const QStringList keys = [] {
        QStringList k;
        for (const TDefaultColumn& d : kDefaults) k << QString::fromLatin1(d.key);
        return k;
    }();
    return keys;
}

// ======================================================================= alert

TJvDesktopAlert::TJvDesktopAlert(TfrmAgendaPersonal* agenda, const QString& header, const QString& message, int row)
    : QFrame(agenda), agenda_(agenda), row_(row) {
    setObjectName(QStringLiteral("DesktopAlert"));
    // The alert destroys itself after close(), so no other code has to delete it, and nothing may
    // rely on its members after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    header_ = new QLabel(header, this);
    QFont bold = header_->font();
    bold.setBold(true);
    header_->setFont(bold);
    // The message comes with '\r' between its lines, while a label breaks at '\n'; MessageText
    // turns it back.
    message_ = new QLabel(QString(message).replace(QChar('\r'), QChar('\n')), this);
    message_->setCursor(Qt::PointingHandCursor);
    message_->installEventFilter(this);
    layout->addWidget(header_);
    layout->addWidget(message_);
    // Starts hidden: RaiseAlert posts a message with the alert and does not show it itself.
    hide();
}

QString TJvDesktopAlert::HeaderText() const { return header_->text(); }
QString TJvDesktopAlert::MessageText() const { return message_->text().replace(QChar('\n'), QChar('\r')); }

// This sound belongs to the appearance on screen; the warning sound comes earlier, from
// RaiseAlert.
void TJvDesktopAlert::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    AgendaBeepSeam()(TAgendaBeep::Information);
}

bool TJvDesktopAlert::eventFilter(QObject* watched, QEvent* event) {
    if (watched == message_ && event->type() == QEvent::MouseButtonRelease) {
        // The click closes the alert, so the filter returns at once and touches no member
        // afterwards.
        ClickMessage();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TJvDesktopAlert::ClickMessage() {
    // Both members are copied before close(), which leads to the alert's deletion. The QPointer
    // turns null if the agenda is destroyed, for which ProcessPendingMessages below gives an
    // opportunity, so it is tested again after that call.
    QPointer<TfrmAgendaPersonal> agenda = agenda_;
    const int row = row_;
    close();
    if (!agenda) return;
    // the agenda's tab comes forward when the operator is in another docked window
    QWidget* active = QApplication::activeWindow();
    if (!active || DockedForms().contains(active) || agenda->window() == active) ActivateForm(agenda);
    // The number dates from when the alert was raised and the grid may have shrunk since, so it is
    // checked against the present size. A task that was not found has no row from 1 up, and the
    // selection stays as it is.
    if (row >= 1 && row < agenda->Grid()->RowCount()) agenda->SelectRow(row);
    ProcessPendingMessages();
    if (agenda && agenda->isActiveWindow()) agenda->View()->setFocus();
}

// ======================================================================= window

TfrmAgendaPersonal::TfrmAgendaPersonal(QWidget* parent) : TfrmDB(parent) {
    setObjectName(QStringLiteral("frmAgendaPersonal"));
    setWindowTitle(QStringLiteral("Agenda Personal"));
    setProperty("HelpContext", 1010);
    // Painting stays off until the first load is done, so the half-built window is not drawn.
    setUpdatesEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* menu = new QMenuBar(this);
    menu->setObjectName(QStringLiteral("Menu"));
    QMenu* edit = menu->addMenu(QString::fromUtf8("Edición"));
    layout->setMenuBar(menu);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(bar);
    // One line for each command. Key 0 means no shortcut, and an empty hint means the command is
    // in the menu but gets no toolbar button, as for the column fitting.
    struct TCommand {
        const char* caption;
        int key;
        const char* hint;
        const char* glyph;
        void (TfrmAgendaPersonal::*run)();
    };
    const TCommand commands[] = {
        {"Alta de Tarea Nueva", Qt::Key_F3, "Crear tarea nueva (F3)", "NEW", &TfrmAgendaPersonal::NewTask},
        {"Ver Tarea", Qt::Key_F7, "Ver detalle de la tarea (F7)", "VIEW", &TfrmAgendaPersonal::ViewTask},
        {"Completar Tarea", Qt::Key_F2, "Completar Tarea (F2)", "EDIT", &TfrmAgendaPersonal::CompleteTask},
        {"Refrescar", Qt::Key_F5, "Refrescar (F5)", "REFRESH", &TfrmAgendaPersonal::ForcedReload},
        {"Autoajustar todas las columnas", 0, "", "", &TfrmAgendaPersonal::AutoFitColumns},
    };
    for (const TCommand& c : commands) {
        auto* action = new QAction(QString::fromUtf8(c.caption), this);
        if (c.key) {
            action->setShortcut(QKeySequence(c.key));
            // The key works while the focus is inside this window, so it does not take F2 or F5
            // from other docked windows. This context needs the action added to the window itself,
            // which the next line does.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        // Copied out of the local table because the lambda outlives the constructor.
        auto run = c.run;
        connect(action, &QAction::triggered, this, [this, run] { (this->*run)(); });
        edit->addAction(action);
        if (*c.hint) {
            QAction* button = bar->addAction(Glyph(QString::fromLatin1(c.glyph)), QString::fromUtf8(c.caption));
            button->setToolTip(QString::fromUtf8(c.hint));
            // The button fires the menu's action, so both ways run the same single connection.
            connect(button, &QAction::triggered, action, &QAction::trigger);
        }
    }
    QAction* configure = bar->addAction(Glyph(QStringLiteral("CONFIG")), QString());
    configure->setObjectName(QStringLiteral("actConfigurarGrilla"));
    connect(configure, &QAction::triggered, this, [this] { ConfigureGrid(); });

    auto* filters = new QWidget(this);
    filters->setObjectName(QStringLiteral("pnlFiltro"));
    auto* row = new QHBoxLayout(filters);
    auto* styleLabel = new QLabel(QStringLiteral("&Estilo:"), filters);
    edtEstilo_ = new QComboBox(filters);
    edtEstilo_->setObjectName(QStringLiteral("edtEstilo"));
    edtEstilo_->addItems({QStringLiteral("Personal"), QStringLiteral("Grupos de Trabajo")});
    styleLabel->setBuddy(edtEstilo_);
    auto* dateLabel = new QLabel(QStringLiteral("&Fecha tope:"), filters);
    edtFechaTope_ = new QDateEdit(filters);
    edtFechaTope_->setObjectName(QStringLiteral("edtFechaTope"));
    edtFechaTope_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edtFechaTope_->setCalendarPopup(true);
    // the earliest day stands for no limit
    edtFechaTope_->setMinimumDate(QDate(1900, 1, 1));
    edtFechaTope_->setSpecialValueText(QStringLiteral(" "));
    dateLabel->setBuddy(edtFechaTope_);
    row->addWidget(styleLabel);
    row->addWidget(edtEstilo_);
    row->addWidget(dateLabel);
    row->addWidget(edtFechaTope_);
    row->addStretch(1);
    layout->addWidget(filters);

    grid_ = new TBrowseGrid(this);
    grid_->SetColumnCount(kColumns);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("Data"));
    view_->setModel(grid_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(18);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    layout->addWidget(view_, 1);
    connect(view_, &QTableView::doubleClicked, this, [this] { ViewTask(); });

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("TimerRefresco"));
    timer_->setInterval(60000);
    connect(timer_, &QTimer::timeout, this, [this] { ForcedReload(); });

    // The filters get their first values before the signals are connected; otherwise setting them
    // would start a load while the column layout is still missing.
    edtEstilo_->setCurrentIndex(0);
    edtFechaTope_->setDate(ToQDate(TClock::Today()));
    connect(edtEstilo_, &QComboBox::currentIndexChanged, this, [this] { ReloadKeepingSelection(false); });
    connect(edtFechaTope_, &QDateEdit::dateChanged, this, [this] {
        // Has to be set before the reload, since LoadGrid reads the limit through DateLimitValue,
        // which tests this flag.
        dateEmpty_ = edtFechaTope_->date() == edtFechaTope_->minimumDate();
        ReloadKeepingSelection(false);
    });
    // No index of the style box is -1 once it has a selection, so the first LoadGrid below is not
    // skipped as unchanged.
    lastStyle_ = -1;
    lastDate_ = 0;
    // The order matters: the stored layout is loaded, completed and applied before LoadGrid,
    // because FillGrid finds its columns through config_.
    config_.Load(kConfigGroup);
    CompleteConfig();
    grid_->SetCell(0, 0, QStringLiteral("UUID"));
    ApplyLayout();
    view_->setItemDelegate(new TAgendaCellDelegate(this));
    LoadGrid();
    setUpdatesEnabled(true);
}

TfrmAgendaPersonal::~TfrmAgendaPersonal() = default;

// Makes a stored layout fit this window whatever it held: missing columns are added with their
// defaults, unknown ones removed and the uuid columns put first. The rest keep the stored order
// and width.
void TfrmAgendaPersonal::CompleteConfig() {
    for (const TDefaultColumn& d : kDefaults) {
        const QString key = QString::fromLatin1(d.key);
        if (config_.FindColumn(key)) continue;
        TGridColConfig* c = config_.AddColumn();
        c->PropertyName = key;
        // a shown column no narrower than its header ("INTERACCION")
        c->Width = d.width > 0 ? std::max(d.width, ListCellWidth(key.toUpper())) : 0;
        c->SortPosition = d.sort;
        c->Visible = true;
    }
    // keys a stored layout holds but this window does not know go
    for (int k = config_.Count() - 1; k >= 0; --k)
        if (!ColumnKeys().contains(config_.GetColumn(k)->PropertyName)) config_.RemoveColumn(config_.GetColumn(k));
    // FillGrid writes the uuids to columns 0 and 1 by number, and FindRow searches column 0 for a
    // task, so these places are fixed.
    config_.MoveColumn(QStringLiteral("UUID"), 0);
    config_.MoveColumn(QStringLiteral("USUARIO_UUID"), 1);
    for (int k = 0; k < config_.Count(); ++k) {
        TGridColConfig* c = config_.GetColumn(k);
        c->Caption = c->PropertyName;
        c->Excluded = k < 2;
    }
}

void TfrmAgendaPersonal::ApplyLayout() {
    SystemStyleManager().ApplyToGrid(view_);
    // Repeated here because the configuration dialog may have moved columns or changed their flags
    // since CompleteConfig ran.
    config_.MoveColumn(QStringLiteral("UUID"), 0);
    config_.MoveColumn(QStringLiteral("USUARIO_UUID"), 1);
    config_.GetColumn(0)->Excluded = config_.GetColumn(1)->Excluded = true;
    for (int k = 0; k < kColumns && k < config_.Count(); ++k) {
        TGridColConfig* c = config_.GetColumn(k);
        grid_->SetCell(k, 0, c->Caption.toUpper());
        const bool shown = c->IsVisible() && !c->Excluded;
        // Hidden columns still exist in the grid and hold their cells, so the uuids can be read
        // though nobody sees them.
        view_->setColumnHidden(k, !shown);
        if (shown) view_->setColumnWidth(k, c->Width);
        const QString header = c->Caption.toUpper();
        grid_->SetAlignment(
            k, header == QLatin1String("DIAS") || header == QLatin1String("HORA") ? Qt::AlignRight : Qt::AlignLeft);
    }
    grid_->Refresh();
}

// The index in config_ is also the column number in the grid, which holds as long as ApplyLayout
// follows each change of order. A key that is not there gives -1.
int TfrmAgendaPersonal::ColumnOf(const QString& key) const {
    const TGridColConfig* c = config_.FindColumn(key);
    return c ? config_.IndexOf(c) : -1;
}

QString TfrmAgendaPersonal::CellOf(const QString& key, int row) const { return grid_->Cell(ColumnOf(key), row); }

TAgendaStyle TfrmAgendaPersonal::Style() const {
    return edtEstilo_->currentIndex() == 1 ? TAgendaStyle::GruposDeTrabajo : TAgendaStyle::Personal;
}

// 0 means no limit, and LoadAgendaRows turns it into the last day of the year 9999.
TDateTime TfrmAgendaPersonal::DateLimitValue() const { return dateEmpty_ ? 0 : FromQDate(edtFechaTope_->date()); }

// Goes through the date box, so its change signal sets dateEmpty_ and reloads; if the box already
// stands at the minimum, nothing happens.
void TfrmAgendaPersonal::SetDateLimitEmpty() { edtFechaTope_->setDate(edtFechaTope_->minimumDate()); }

void TfrmAgendaPersonal::LoadGrid() {
    const int style = edtEstilo_->currentIndex();
    const TDateTime limit = DateLimitValue();
    // The same filters as in the last load mean there is nothing to do. A forced reload gets past
    // this test by setting lastStyle_ to -1 first.
    if (style == lastStyle_ && limit == lastDate_) return;
    // Stopped during the load and started again on both ways out, so no tick arrives while the
    // error box is open and the next one comes a full minute after the load ended.
    timer_->stop();
    lastStyle_ = style;
    lastDate_ = limit;
    QString error;
    if (!FillGrid(error)) {
        // the grid keeps what it showed; one box until a load succeeds again
        DebugLog(QStringLiteral("Error al cargar la agenda personal: ") + error, true);
        if (!errorShown_) {
            errorShown_ = true;
            ErrorMessage(error);
        }
        // Forgets the failed attempt, so the next call tries again even with the same filters.
        lastStyle_ = -1;
        timer_->start();
        return;
    }
    errorShown_ = false;
    ++loads_;
    // Sorting comes before CheckOverdue, because an alert keeps the row number its task has at
    // that moment.
    SortGrid();
    grid_->Refresh();
    CheckOverdue();
    // Cleared after the check: tasks already overdue when the agenda opens are noted without an
    // alert, and those that fall due later raise one.
    firstLoad_ = false;
    timer_->start();
}

bool TfrmAgendaPersonal::FillGrid(QString& error) {
    std::vector<TAgendaRow> rows;
    {
        TReadScope data(nullptr, 0);
        if (!data) {
            error = QStringLiteral("No hay conexión con la base de datos.");
            return false;
        }
        if (!LoadAgendaRows(*data, Style(), TAgendaColleagues::WorkGroups, CurrentUser(), DateLimitValue(), rows,
                            error))
            return false;
    }
    // Reached after a successful read; on the earlier returns the grid still holds its old rows.
    grid_->ClearRows(kColumns);
    const TDateTime today = TClock::Today();
    const int dias = ColumnOf(QStringLiteral("Dias")), usuario = ColumnOf(QStringLiteral("Usuario")),
              fecha = ColumnOf(QStringLiteral("Fecha")), hora = ColumnOf(QStringLiteral("Hora")),
              tipo = ColumnOf(QStringLiteral("Tipo")), titulo = ColumnOf(QStringLiteral("Titulo")),
              interesado = ColumnOf(QStringLiteral("Interesado")),
              interaccion = ColumnOf(QStringLiteral("Interaccion"));
    int r = 1;
    for (const TAgendaRow& row : rows) {
        grid_->SetRowCount(r + 1);
        grid_->SetCell(0, r, row.taskUuid);
        grid_->SetCell(1, r, row.userUuid);
        // Whole days from today: -1 for yesterday, 0 for today, 1 for tomorrow. CellColors reads
        // this text back to find the urgency.
        grid_->SetCell(dias, r, QString::number(static_cast<qint64>(DateOf(row.fecha) - today)));
        grid_->SetCell(usuario, r, row.userName);
        grid_->SetCell(fecha, r, FormatDateTime(QStringLiteral("dd/mm/yyyy"), row.fecha));
        grid_->SetCell(hora, r, row.horaNull ? QString() : FormatDateTime(QStringLiteral("h:nn"), row.hora));
        grid_->SetCell(tipo, r, row.tipo);
        grid_->SetCell(titulo, r, row.titulo);
        grid_->SetCell(interesado, r, row.interesado);
        grid_->SetCell(interaccion, r, row.interaccion);
        ++r;
    }
    // The style decides here whether the user column is shown, over what ApplyLayout set: with the
    // personal style the rows belong to one user. The width follows the longest name, with at
    // least 20 pixels and 8 more as a margin.
    if (usuario >= 0) {
        if (Style() == TAgendaStyle::GruposDeTrabajo) {
            const QFontMetrics metrics(view_->font());
            int width = 20;
            for (int k = 1; k < grid_->RowCount(); ++k)
                width = std::max(width, metrics.horizontalAdvance(grid_->Cell(usuario, k)));
            view_->setColumnHidden(usuario, false);
            view_->setColumnWidth(usuario, width + 8);
        } else {
            view_->setColumnHidden(usuario, true);
        }
    }
    return true;
}

// Sorts by up to three configured columns, leaving out those that are hidden or excluded. The next
// column decides where the one before is equal.
void TfrmAgendaPersonal::SortGrid() {
    struct TCriterion {
        int column;
        QString key;
        bool descending;
    };
    std::vector<TCriterion> criteria;
    for (int position = 0; position < 3; ++position) {
        TGridColConfig* c = config_.SortColumn(position);
        if (!c || !c->IsVisible() || c->Excluded) continue;
        criteria.push_back({config_.IndexOf(c), c->PropertyName, c->Direction == 1});
    }
    const int last = grid_->RowCount() - 1;
    // Row 0 is the header, so `last` is the number of data rows and fewer than two need no
    // sorting.
    if (criteria.empty() || last < 2) return;
    std::vector<int> order;
    for (int r = 1; r <= last; ++r) order.push_back(r);
    // A stable sort leaves rows that are equal in all criteria in the order of the query, by date
    // and time. Equal cells never count as smaller in either direction, which std::stable_sort
    // requires of its comparison.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const TCriterion& c : criteria) {
            const int cmp = CompareAgendaCells(c.key, grid_->Cell(c.column, a), grid_->Cell(c.column, b));
            if (cmp != 0) return c.descending ? cmp > 0 : cmp < 0;
        }
        return false;
    });
    grid_->Reorder(order);
}

// Reads the tasks a second time, because the alerts differ from the grid: colleagues come from the
// user groups instead of the work groups, and the limit is today whatever the date box says. A
// failure here is logged without a box.
void TfrmAgendaPersonal::CheckOverdue() {
    std::vector<TAgendaRow> rows;
    QString error;
    {
        TReadScope data(nullptr, 0);
        if (!data) return;
        if (!LoadAgendaRows(*data, Style(), TAgendaColleagues::UserGroups, CurrentUser(), TClock::Today(), rows,
                            error)) {
            DebugLog(QStringLiteral("Error al buscar tareas vencidas: ") + error, true);
            return;
        }
    }
    const TDateTime now = TClock::Now();
    for (const TAgendaRow& row : rows) {
        // overdue_ keeps the tasks already seen, so the reload each minute does not repeat an
        // alert. It goes by task, so one shared by several recipients raises a single alert.
        if (!AgendaRowOverdue(row.fecha, row.hora, now) || overdue_.contains(row.taskUuid)) continue;
        overdue_.insert(row.taskUuid);
        if (!firstLoad_) RaiseAlert(row);
    }
}

void TfrmAgendaPersonal::RaiseAlert(const TAgendaRow& row) {
    // The row may not be found, since the alerts can include a colleague's task that the grid does
    // not list; ClickMessage then leaves the selection alone.
    auto* alert =
        new TJvDesktopAlert(this, AgendaAlertHeader(row), AgendaAlertMessage(row), grid_->FindRow(0, row.taskUuid));
    AgendaBeepSeam()(TAgendaBeep::Warning);
    Shell().PostObjectMessage(WM_SYSTEM_SHOW_ALERT, 0, alert);
}

// A grid row, counted from 1 below the header, or -1 without a current cell.
int TfrmAgendaPersonal::SelectedRow() const {
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.row() + 1 : -1;
}

void TfrmAgendaPersonal::SelectRow(int row) {
    if (row < 1 || row >= grid_->RowCount()) return;
    view_->selectRow(row - 1);
    // The current cell is put in the leftmost column on screen, so it does not land in a hidden
    // one. If no column is there, 2 is used, the first after the uuids.
    view_->setCurrentIndex(grid_->index(
        row - 1, view_->horizontalHeader()->logicalIndexAt(0) >= 0 ? view_->horizontalHeader()->logicalIndexAt(0) : 2));
}

void TfrmAgendaPersonal::ReloadKeepingSelection(bool forced) {
    setUpdatesEnabled(false);
    const int selected = SelectedRow();
    const QString task = selected > 0 ? grid_->Cell(0, selected) : QString();
    QString neighbour;
    // A completed task leaves the list, so the row next to it is remembered as a substitute: with
    // five rows, row 3 gives row 4 and row 5 also gives row 4. A single row gives the header,
    // which the test `row > 0` below turns away.
    if (selected > 0) neighbour = grid_->Cell(0, selected + 1 < grid_->RowCount() ? selected + 1 : selected - 1);
    if (forced) lastStyle_ = -1;
    LoadGrid();
    int row = task.isEmpty() ? -1 : grid_->FindRow(0, task);
    if (row < 0 && !neighbour.isEmpty()) row = grid_->FindRow(0, neighbour);
    if (row > 0) SelectRow(row);
    setUpdatesEnabled(true);
}

void TfrmAgendaPersonal::ForcedReload() { ReloadKeepingSelection(true); }

void TfrmAgendaPersonal::TableChanged(const QString& tableName) {
    TfrmDB::TableChanged(tableName);
    const QString name = tableName.toUpper();
    // The two tables whose changes add, remove or close agenda entries. The reload has to be
    // forced, since the filters are the same as before.
    if (name == QLatin1String("AGENDA") || name == QLatin1String("AGENDA_DESTINATARIOS")) ForcedReload();
}

void TfrmAgendaPersonal::NewTask() {
    // The module creates the task where the window has one; otherwise the shell opens the creation
    // by class name.
    if (Module())
        Module()->CreateObject(TAgendaTareaAlta::StaticClass(), -1, QString(), false, {}, 0);
    else
        Shell().OpenCreate(QStringLiteral("TAgendaTareaAlta"), 0);
}

void TfrmAgendaPersonal::ViewTask() {
    const int row = SelectedRow();
    if (row < 1 || grid_->Cell(0, row).trimmed().isEmpty()) return;
    TfrmCompletadoTareaAgenda::OpenTaskView(grid_->Cell(0, row), grid_->Cell(1, row));
}

void TfrmAgendaPersonal::CompleteTask() {
    const int row = SelectedRow();
    if (row < 1 || grid_->Cell(0, row).trimmed().isEmpty()) return;
    // An actor gets the completion window and a viewer the one for tasks he has just to see. The
    // text compared is the one the query makes from INTERACCION.
    if (CellOf(QStringLiteral("Interaccion"), row).trimmed() == QLatin1String("ACCION"))
        TfrmCompletadoTareaAgenda::OpenTaskCompletion(grid_->Cell(0, row), grid_->Cell(1, row));
    else
        TfrmCompletadoTareaAgenda::OpenTaskSeenView(grid_->Cell(0, row), grid_->Cell(1, row));
}

void TfrmAgendaPersonal::AutoFitColumns() {
    const QFontMetrics metrics(view_->font());
    for (int c = 0; c < kColumns; ++c) {
        if (view_->isColumnHidden(c)) continue;
        int width = 10;
        // Starts at row 0, so the header text counts towards the width as well. closeEvent stores
        // the resulting widths.
        for (int r = 0; r < grid_->RowCount(); ++r)
            width = std::max(width, metrics.horizontalAdvance(grid_->Cell(c, r)));
        view_->setColumnWidth(c, width + 8);
    }
}

void TfrmAgendaPersonal::ConfigureGrid() {
    // A cancelled dialog leaves layout and rows untouched.
    if (!config_.Configure(this)) return;
    ApplyLayout();
    // The columns may have changed places while the cells have not, so the rows are filled in
    // again, and sorted by the new criteria.
    ForcedReload();
}

// The delegate asks at each painting and the clock is read then, so a task for today can turn from
// green to yellow without a reload.
TAgendaCellColors TfrmAgendaPersonal::CellColors(int row, bool selected) const {
    return AgendaCellColors(CellOf(QStringLiteral("Dias"), row), CellOf(QStringLiteral("Hora"), row), TClock::Now(),
                            selected);
}

void TfrmAgendaPersonal::closeEvent(QCloseEvent* event) {
    // lives for the whole session: only a closable docking or the program's end close it
    if (Tag() != 1) {
        event->ignore();
        return;
    }
    // Hidden columns are left out because the view reports width 0 for them, which would overwrite
    // the stored width.
    for (int k = 0; k < kColumns && k < config_.Count(); ++k)
        if (!view_->isColumnHidden(k)) config_.GetColumn(k)->Width = view_->columnWidth(k);
    config_.Save(kConfigGroup, true);
    timer_->stop();
    TfrmDB::closeEvent(event);
}

}  // namespace tarvelo
