/*
 * Shows a report object in a preview window with a filter panel above the pages. Open creates the
 * object, sets the commands from what the object allows, builds the filter fields and gives the
 * preview the report found in the object's frame. Filtering and exporting later both call
 * RebuildReport first, so pages follow the filter as it stands. That report lives in the object's
 * frame, so the preview must let go of it before the object dies; closeEvent and the destructor
 * both see to that. A set of live windows lets FindReportWindow reuse one already open for a
 * class.
 */
#include "Framework/Ui/ObjectReport.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <set>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectFilters.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Ui/ControlEvents.h"
#include "Framework/Ui/FilterFields.h"
#include "Framework/Ui/Glyphs.h"
#include "Framework/Ui/RunProcess.h"
#include "Platform/Report/Report.h"
#include "Platform/Report/ReportPreview.h"

namespace tarvelo {

namespace {
// The constructor inserts and the destructor erases, so the set holds live windows. Being a local
// static, it is built at the first call and does not depend on the order in which other files'
// globals are built.
std::set<TfrmReport*>& OpenReportWindows() {
    static std::set<TfrmReport*> windows;
    return windows;
}

const QString kReportTitle = QStringLiteral("Impresion de ");

// A dynamic_cast of a null pointer gives null, so one test of the result covers both a missing
// object and an object of another kind.
TSystemObjectReport* AsReport(const std::unique_ptr<TSystemObject>& object) {
    return dynamic_cast<TSystemObjectReport*>(object.get());
}
}  // namespace

// Classes are compared by address, and against the class passed to Open, which stays in requested_
// even when no object could be created.
TfrmReport* FindReportWindow(const TSystemObjectClass& cls) {
    for (QWidget* form : DockedForms()) {
        auto* window = qobject_cast<TfrmReport*>(form);
        if (window && OpenReportWindows().count(window) && window->RequestedClass() == &cls) return window;
    }
    return nullptr;
}

TfrmReport::TfrmReport(QWidget* parent) : TfrmPrintPreview(parent) {
    OpenReportWindows().insert(this);
    setObjectName(QStringLiteral("frmReport"));
    btFiltros = AddCommand(QStringLiteral("Filtros"), QStringLiteral("Mostrar panel de Filtros"),
                           QStringLiteral("VIEW"), QStringLiteral("btFiltros"));
    btFiltros->setCheckable(true);
    btFiltrar = AddCommand(QStringLiteral("Filtrar"), QStringLiteral("Filtrar Información (F6)"),
                           QStringLiteral("SAVE"), QStringLiteral("btFiltrar"));
    btRefrescar = AddCommand(QStringLiteral("Refrescar"), QStringLiteral("Refrescar (F5)"), QStringLiteral("MOVEFIRST"),
                             QStringLiteral("btRefrescar"));
    for (QAction* a : {btFiltros, btFiltrar, btRefrescar}) a->setEnabled(false);
    // right after "Buscar", behind a separator
    QAction* after = btExport;
    QAction* separator = DefaultToolbar->insertSeparator(after);
    (void)separator;
    // insertAction places each action directly before btExport, so the order of these calls is the
    // order on the bar: Filtros, Filtrar, Refrescar.
    DefaultToolbar->insertAction(after, btFiltros);
    DefaultToolbar->insertAction(after, btFiltrar);
    DefaultToolbar->insertAction(after, btRefrescar);

    QMenu* edit = Menu->findChild<QMenu*>();
    mnuExportar = AddCommand(QStringLiteral("Exportar"), QStringLiteral("Exportar"),
                             QStringLiteral("JVOBJECTLISTEXPORT"), QStringLiteral("mnuExportar"));
    mnuFiltros = AddCommand(QStringLiteral("Mostrar Panel Filtros"), QStringLiteral("Mostrar panel de Filtros"),
                            QStringLiteral("VIEW"), QStringLiteral("mnuFiltros"));
    mnuFiltros->setCheckable(true);
    mnuFiltrar = AddCommand(QStringLiteral("Filtrar Información"), QStringLiteral("Filtrar Información (F6)"),
                            QStringLiteral("SAVE"), QStringLiteral("mnuFiltrar"));
    // Only the menu action carries F6. The same key on btFiltrar too would be ambiguous to Qt,
    // which then triggers neither action. Adding the action to the window itself lets the key work
    // wherever the focus is inside it.
    mnuFiltrar->setShortcut(QKeySequence(Qt::Key_F6));
    mnuFiltrar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(mnuFiltrar);
    for (QAction* a : {mnuFiltros, mnuFiltrar}) a->setEnabled(false);
    if (edit) {
        edit->insertAction(mnuClose, mnuExportar);
        edit->insertAction(mnuClose, mnuFiltros);
        edit->insertAction(mnuClose, mnuFiltrar);
    }

    pnlFilter = new QWidget(this);
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    lblFiltroActivo = new QLabel(QStringLiteral("Filtro Activo:"), pnlFilter);
    lblFiltroActivo->setObjectName(QStringLiteral("lblFiltroActivo"));
    lblFiltroActivo->setGeometry(10, 6, 100, 19);
    cmbFiltroActivo = new QComboBox(pnlFilter);
    cmbFiltroActivo->setObjectName(QStringLiteral("cmbFiltroActivo"));
    cmbFiltroActivo->setPlaceholderText(kSelectFilterText);
    cmbFiltroActivo->setGeometry(120, 4, 300, 21);
    lblFiltroActivo->setBuddy(cmbFiltroActivo);
    pnlFilter->hide();
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->insertWidget(1, pnlFilter);

    // Wraps a handler so that it runs inside RunGuarded. The inner lambda copies the member
    // pointer, because the signal fires long after this constructor has returned.
    auto guarded = [this](void (TfrmReport::*handler)()) {
        return [this, handler] { RunGuarded([this, handler] { (this->*handler)(); }); };
    };
    for (QAction* a : {btFiltrar, mnuFiltrar})
        connect(a, &QAction::triggered, this, guarded(&TfrmReport::mnuFiltrarClick));
    // No undoing is needed here: the button has toggled itself, but the handler reads mnuFiltros,
    // which still holds the old state. With the panel hidden, mnuFiltros is unchecked, so the
    // handler shows the panel and checks both.
    connect(btFiltros, &QAction::triggered, this, guarded(&TfrmReport::mnuFiltrosClick));
    connect(mnuFiltros, &QAction::triggered, this, [this] {
        // the menu item toggled itself: the handler reads the state it had
        mnuFiltros->setChecked(!mnuFiltros->isChecked());
        RunGuarded([this] { mnuFiltrosClick(); });
    });
    connect(mnuExportar, &QAction::triggered, this, [this] { RunGuarded([this] { btExportPreviewClick(); }); });
    connect(cmbFiltroActivo, &QComboBox::activated, this, guarded(&TfrmReport::cmbFiltroActivoChange));
}

// The members, object_ among them, are destroyed once this body ends, so this is the last moment
// to detach the report.
TfrmReport::~TfrmReport() {
    OpenReportWindows().erase(this);
    // the report belongs to the object's frame, which goes before the preview does
    frPreview->SetReport(nullptr);
    report_ = nullptr;
}

// The returned pointer stays owned by the window and is valid until the next Open or the close.
// Null means that the object could not be created, and the commands are then left as they were.
TSystemObject* TfrmReport::Open(const TSystemObjectClass& cls) {
    requested_ = &cls;
    object_.reset(SystemObjectFactory().CreateObject(cls).release());
    if (!object_) return nullptr;
    TSystemObject& object = *object_;
    TSystemObjectFilters& filters = object.Filters();
    const bool hasFilters = filters.Count() > 0;
    const bool selected = filters.SelectedIndex() >= 0;
    btPrint->setEnabled(object.CanPrintReport);
    mnuPrint->setEnabled(object.CanPrintReport);
    btExport->setEnabled(object.CanExportReport);
    mnuExportar->setEnabled(object.CanExportReport);
    btFiltros->setEnabled(hasFilters && object.CanChangeFilter);
    mnuFiltros->setEnabled(hasFilters && object.CanChangeFilter);
    btFiltrar->setEnabled(selected);
    mnuFiltrar->setEnabled(selected);

    // The panel starts open only when a filter is already chosen. With filters but no choice it
    // stays hidden, and the user can open it with Filtros if the object lets the filter change.
    const bool showPanel = hasFilters && selected;
    pnlFilter->setVisible(showPanel);
    btFiltros->setChecked(showPanel);
    mnuFiltros->setChecked(showPanel);
    // While this flag is up cmbFiltroActivoChange returns at once, so refilling the list cannot
    // write a passing index back into the object's filters.
    filling_ = true;
    cmbFiltroActivo->clear();
    for (int i = 0; i < filters.Count(); ++i) cmbFiltroActivo->addItem(filters.Filter(i)->Caption);
    cmbFiltroActivo->setCurrentIndex(filters.SelectedIndex());
    filling_ = false;
    cmbFiltroActivo->setEnabled(hasFilters && object.CanChangeFilter);
    // Must follow the filling of the list: the handler takes its index from the combo box. It also
    // sets firstField_, which is read right after.
    if (selected) {
        cmbFiltroActivoChange();
        if (firstField_) PostFocusControl(firstField_);
    }

    // the component named "Report" of the object's frame
    TReport* report = nullptr;
    // The frame may itself be the report; otherwise its children are searched at every depth. With
    // no frame or no match, report stays null and the preview gets none.
    if (QObject* frame = object.GetFrame()) {
        report = qobject_cast<TReport*>(frame);
        if (!report || report->objectName() != QLatin1String("Report"))
            report = frame->findChild<TReport*>(QStringLiteral("Report"));
    }
    SetReport(report);
    OnRebuild = [this](TfrmPrintPreview&) { RebuildReport(); };
    if (report) report->Title = kReportTitle + object.Caption;
    // WaitForFilter holds back RunReport only. ReportAutoRun is tested on its own, so an object
    // with both set still has its pages prepared here.
    if (!filters.WaitForFilter)
        if (TSystemObjectReport* r = AsReport(object_)) r->RunReport();
    if (object.ReportAutoRun) PrepareAndShow();
    cmbZoomChange();
    setWindowTitle(kReportTitle + object.Caption);
    if (object.ReportAutoRun) focusNextChild();
    return object_.get();
}

void TfrmReport::RebuildReport() {
    if (TSystemObjectReport* r = AsReport(object_)) r->BuildReport();
}

// Build, prepare, zoom: the pages are prepared from the rebuilt report, and the zoom is applied to
// the new pages.
void TfrmReport::mnuFiltrarClick() {
    if (!object_) return;
    RebuildReport();
    PrepareAndShow();
    cmbZoomChange();
}

// Disables the containers, not the single commands. A command that Open left disabled therefore
// stays disabled when its container is enabled again.
void TfrmReport::SetCommandsEnabled(bool enabled) {
    if (QWidget* main = Menu) main->setEnabled(enabled);
    ControlBar->setEnabled(enabled);
    pnlFilter->setEnabled(enabled);
}

void TfrmReport::mnuFiltrosClick() {
    SetCommandsEnabled(false);
    // The new state comes from mnuFiltros alone, so both callers must arrive with it still showing
    // the old one. setChecked does not emit triggered, so setting both actions does not come back
    // here.
    const bool down = !mnuFiltros->isChecked();
    btFiltros->setChecked(down);
    mnuFiltros->setChecked(down);
    pnlFilter->setVisible(down);
    SetCommandsEnabled(true);
}

// Rebuilds only after the dialog is accepted, so cancelling costs nothing and leaves the report as
// it was. The closing message is left out when the user asked to view the file.
void TfrmReport::btExportPreviewClick() {
    if (!object_) return;
    TReportExportChoice choice;
    if (!RunReportExportDialog(choice, this)) return;
    RebuildReport();
    // the export reports its own failure; then there is nothing to announce
    const QString written = ExportPdf(choice, false);
    if (written.isEmpty()) return;
    if (!choice.view) InfoMessage(QStringLiteral("Se completó la exportación."));
}

void TfrmReport::cmbFiltroActivoChange() {
    if (filling_ || !object_) return;
    TSystemObjectFilters& filters = object_->Filters();
    filters.SetFilterIndex(cmbFiltroActivo->currentIndex());
    const bool canChange = object_->CanChangeFilter;
    lblFiltroActivo->setVisible(canChange);
    cmbFiltroActivo->setVisible(canChange);
    // With the filter selector shown, the first field line starts below it at 30; when the
    // selector is hidden the lines move up to 6.
    const int firstTop = canChange ? 30 : 6;
    int rows = 0;
    firstField_ = nullptr;
    if (TSystemObjectFilter* filter = filters.GetCurrentFilter()) {
        TFilterMetrics metrics;
        metrics.lineHeight = kRowHeight;
        metrics.fieldWidth = kFieldWidth;
        // The caption gets what the field leaves of the column: 300 - 180 = 120.
        metrics.captionWidth = kColumnWidth - kFieldWidth;
        metrics.fieldHeight = kFieldHeight;
        TFilterFieldOptions options;
        options.monthAndDays = false;
        options.colour = true;
        options.conditionControls = false;
        options.placeHiddenParams = true;
        options.everyParamTakesRow = true;
        options.linkedWidth = kLinkedWidth;
        options.listWithoutSearch = true;
        BuildFilterLines(filters, *filter, pnlFilter, metrics, options, firstTop, nullptr);
        // One row is counted for each parameter, hidden ones included. This has to agree with the
        // two row options set above, or the panel height would not fit its lines.
        rows = filter->ParamCount();
        if (TSystemObjectFilterParam* first = filter->GetParam(0))
            if (TSystemProperty* value = first->GetProperty(0))
                for (QWidget* w : pnlFilter->findChildren<QWidget*>())
                    if (FilterFieldProperty(w) == value) {
                        firstField_ = w;
                        break;
                    }
    }
    const bool selected = filters.SelectedIndex() >= 0;
    btFiltrar->setEnabled(selected);
    mnuFiltrar->setEnabled(selected);
    // Three parameters under a visible selector give 3 * 22 + 30 - 2 = 94; with the selector
    // hidden, 70. With no filter only the selector's 28 remain.
    pnlFilter->setFixedHeight(rows * kRowHeight + firstTop - 2);
}

// The preview drops the report before the object, and the frame holding it, is destroyed.
// Afterwards object_ is null, which the filter and export handlers test for.
void TfrmReport::closeEvent(QCloseEvent* event) {
    SetReport(nullptr);
    object_.reset();
    TfrmPrintPreview::closeEvent(event);
}

}  // namespace tarvelo
