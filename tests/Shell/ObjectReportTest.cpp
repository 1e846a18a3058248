// ctest-labels: data ui
// The report window of a report class: one per class, its captions, its commands by the
// class's switches, the parameter rows of its filter, building on open or on "Filtrar",
// a report that fails to prepare, and its export.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>
#include <stdexcept>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectFilters.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/FilterFields.h"
#include "Framework/Ui/ObjectReport.h"
#include "Platform/Report/Report.h"
#include "Platform/Report/ReportPreview.h"
#include "Shell/DesktopWindows.h"
#include "support/PdfTools.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The module creates the report objects itself, so the tests cannot reach them beforehand. They
// set the number of rows and the failure here, and read back how often a report was built.
struct TReportTrace {
    int builds = 0;
    int rows = 3;
    bool fail = false;
};
TReportTrace reportTrace;

// A frame holding the report "Report": a title and one row per counted row.
class TrReportFrame : public QWidget {
public:
    TrReportFrame() {
        report = new TReport(this);
        // The header band begins at 20 and is 40 high, so the data band follows at 60. Each text
        // box starts at the top of the band it belongs to, and the data band takes its rows from
        // the set called "filas".
        report->Page.SetPaper(kPaperA4, false);
        report->Page.bands = {{"Cab", TReportBandKind::PageHeader, 20, 40, ""},
                              {"Datos", TReportBandKind::MasterData, 60, 20, "filas"}};
        report->Page.memos = {{"T", 10, 20, 400, 20, "LISTADO DE PRUEBA", "", 0, false, TReportAlign::Left},
                              {"V", 10, 60, 400, 20, "[VALOR]", "", 0, false, TReportAlign::Left}};
        // With no rows, a report shown before it was built has its header and no "Fila" line,
        // which is what the waiting case looks for.
        rows.SetRows(0);  // until the report is built
        report->SetDataSet("filas", &rows);
        // Called for the value in brackets on the data band. Row() counts from 0, so three rows
        // print "Fila 1" to "Fila 3". The exception imitates a read error in the middle of
        // preparing the report.
        report->OnGetValue = [this](const QString& name) -> QString {
            if (reportTrace.fail) throw std::runtime_error("No se pudo leer la fila.");
            return name == "VALOR" ? QString("Fila %1").arg(rows.Row() + 1) : QString();
        };
    }
    TReport* report;
    TCountDataSet rows;
};

class TrReporte : public TSystemObjectReport {
    TARVELO_SYSTEM_OBJECT(TrReporte, TSystemObjectReport)
public:
    // The inherited declaration runs first, so the caption and help number set here are the ones
    // that remain.
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObjectReport::DeclareProperties(owner);
        Caption = "Reporte de Prueba";
        HelpContext = 77;
    }
    QObject* CreateDefaultFrame() override { return new TrReportFrame(); }
    // The report lives in the frame, so it can be handed to the base class only once the frame has
    // been made.
    void AfterFrameCreated() override {
        TSystemObjectReport::AfterFrameCreated();
        if (auto* frame = dynamic_cast<TrReportFrame*>(Frame())) Report = frame->report;
    }
    // The rows must be set before the inherited method runs, as that one works with the data set
    // as it finds it. The count goes up first, so an attempt that fails is counted too.
    void BuildReport() override {
        ++reportTrace.builds;
        if (auto* frame = dynamic_cast<TrReportFrame*>(Frame())) frame->rows.SetRows(reportTrace.rows);
        TSystemObjectReport::BuildReport();
    }
};

// Three parameters, the second hidden; the operator may change the filter.
class TrFiltrado : public TrReporte {
    TARVELO_SYSTEM_OBJECT(TrFiltrado, TrReporte)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TrReporte::DeclareProperties(owner);
        Caption = "Reporte Filtrado";
        // The three properties are declared before the filters, because each parameter below
        // refers to one by name and the result is dereferenced at once.
        AddStringProperty("NOMBRE", 30);
        AddIntegerProperty("DESDE", 0);
        AddDateProperty("FECHA");
        TSystemObjectFilter* f = Filters().AddFilter("Por nombre");
        f->AddContainsParam(*PropertyByName("NOMBRE"), "Nombre:", true);
        // The parameter takes part in the filter but is not shown. Its row in the panel is still
        // counted, as the panel's height in the test below proves.
        f->AddEqualParam(*PropertyByName("DESDE"), "Oculto:", true)->Visible = false;
        f->AddRangeParam(*PropertyByName("FECHA"), "Desde:", false, "Hasta:");
        // A second filter gives the combo box two entries to choose from; the first is selected
        // again right after it.
        Filters().AddFilter("Otro")->AddEqualParam(*PropertyByName("DESDE"), "Número:", true);
        Filters().Select(0);
        Filters().WaitForFilter = wait;
        ReportAutoRun = autoRun;
        CanPrintReport = false;
    }
    // Static because the object is created inside ShowObjectReport, where no test can set a
    // member. They are read while the properties are declared, so they must be set before the
    // window is opened.
    static inline bool wait = false;
    static inline bool autoRun = true;
};

class ObjectReport : public TDatabaseTest {
protected:
    // The trace and the switches are shared by the whole process, so each test starts by putting
    // them back to their defaults.
    void SetUp() override {
        reportTrace = TReportTrace();
        TrFiltrado::wait = false;
        TrFiltrado::autoRun = true;
        item.className = "tmoduloreporte";
        module = std::make_unique<TSystemModule>(&item);
    }
    // Closing leaves the windows to be deleted later, so the deferred deletions are sent by hand.
    // The export dialog is cleared because the function set by a test refers to that fixture.
    void TearDown() override {
        for (QWidget* w : DockedForms())
            if (auto* form = qobject_cast<TfrmBase*>(w)) form->ForceClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetReportExportDialog(nullptr);
    }
    QList<TfrmReport*> Windows() {
        QList<TfrmReport*> list;
        for (QWidget* w : DockedForms())
            if (auto* form = qobject_cast<TfrmReport*>(w)) list << form;
        return list;
    }
    // Returns the last report window docked, or null if there is none. For a class whose window is
    // already open it is that same window.
    TfrmReport* Open(const TSystemObjectClass& cls) {
        module->ShowObjectReport(cls, -1, 0);
        return Windows().isEmpty() ? nullptr : Windows().last();
    }
    TDesktopWindows desktop;
    // Declared before the module, which is built on its address, so that it outlives the module.
    TSystemModuleItem item;
    std::unique_ptr<TSystemModule> module;
    QTemporaryDir exportDir;
};

TEST_F(ObjectReport, OneWindowPerClassWithItsCaptionsAndCommands) {
    TfrmReport* window = Open(TrReporte::StaticClass());
    ASSERT_NE(window, nullptr);
    // The second request for the same class must open nothing: one window remains, and the shell
    // has recorded one activation.
    module->ShowObjectReport(TrReporte::StaticClass(), -1, 0);
    EXPECT_EQ(Windows().size(), 1);
    EXPECT_EQ(shell.FormCalls().filter("Activate").size(), 1);
    EXPECT_EQ(window->windowTitle(), "Impresion de Reporte de Prueba");
    EXPECT_EQ(window->Report()->Title, "Impresion de Reporte de Prueba");
    EXPECT_EQ(window->property("HelpContext").toInt(), 77);
    // no filters: no panel, "Filtros" and "Filtrar" off; "Refrescar" never on
    EXPECT_FALSE(window->pnlFilter->isVisibleTo(window));
    EXPECT_FALSE(window->btFiltros->isEnabled());
    EXPECT_FALSE(window->btFiltrar->isEnabled());
    EXPECT_FALSE(window->btRefrescar->isEnabled());
    EXPECT_TRUE(window->btPrint->isEnabled());
    EXPECT_TRUE(window->btExport->isEnabled());
    // after "Buscar": a separator, "Filtros", "Filtrar", "Refrescar"
    const QList<QAction*> bar = window->DefaultToolbar->actions();
    // The position of "Buscar" is the base for the four that follow, so the test stops if it is
    // not in the bar.
    const qsizetype find = bar.indexOf(window->btFind);
    ASSERT_GE(find, 0);
    EXPECT_TRUE(bar[find + 1]->isSeparator());
    EXPECT_EQ(bar[find + 2], window->btFiltros);
    EXPECT_EQ(bar[find + 3], window->btFiltrar);
    EXPECT_EQ(bar[find + 4], window->btRefrescar);
    // built once when it opened (run), prepared and shown
    EXPECT_EQ(reportTrace.builds, 1);
    EXPECT_EQ(window->frPreview->PageCount(), 1);
    // The answer is the page the text was found on, counted from 0. Finding "Fila 3" means that
    // the third and last row was printed.
    EXPECT_EQ(window->Report()->PreparedPages().FindText("Fila 3"), 0);
}

TEST_F(ObjectReport, TheFilterPanelsRowsAndFiltrar) {
    TfrmReport* window = Open(TrFiltrado::StaticClass());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->pnlFilter->isVisibleTo(window));
    EXPECT_TRUE(window->btFiltros->isEnabled());
    EXPECT_TRUE(window->btFiltros->isChecked());
    EXPECT_TRUE(window->mnuFiltros->isChecked());
    EXPECT_TRUE(window->btFiltrar->isEnabled());
    // This class switches printing off, which has to reach both the button and the menu entry.
    EXPECT_FALSE(window->btPrint->isEnabled());
    EXPECT_FALSE(window->mnuPrint->isEnabled());
    EXPECT_EQ(window->cmbFiltroActivo->count(), 2);
    EXPECT_EQ(window->cmbFiltroActivo->currentText(), "Por nombre");
    // three parameters on rows 0, 1 and 2 from 30: the panel is 3 x 22 + 30 - 2 high
    EXPECT_EQ(window->pnlFilter->height(), 3 * 22 + 30 - 2);
    QWidget* date = nullptr;
    // The range has a field for each end; the first date field found is the one compared. It
    // stands on row 2, at 30 + 44 - 2 = 72, below the row of the hidden parameter.
    for (QWidget* w : window->pnlFilter->findChildren<QWidget*>())
        if (FilterFieldKindOf(w) == TFilterFieldKind::Date && !date) date = w;
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->y(), 30 + 2 * 22 - 2);
    // the focus asked for on the first parameter's field
    int focus = 0;
    for (const TPostedMessage& m : shell.Messages()) focus += m.message == WM_SYSTEM_FOCUS_CONTROL;
    EXPECT_GE(focus, 1);

    // "Filtros" hides and shows the panel
    window->btFiltros->trigger();
    EXPECT_FALSE(window->pnlFilter->isVisibleTo(window));
    EXPECT_FALSE(window->mnuFiltros->isChecked());
    window->mnuFiltros->trigger();
    EXPECT_TRUE(window->pnlFilter->isVisibleTo(window));
    EXPECT_TRUE(window->btFiltros->isChecked());

    // Changed after the window has opened with three rows, so "Fila 5" can only come from the
    // second build that "Filtrar" starts.
    reportTrace.rows = 5;
    window->mnuFiltrar->trigger();
    EXPECT_EQ(reportTrace.builds, 2);
    EXPECT_EQ(window->Report()->PreparedPages().FindText("Fila 5"), 0);
}

// With waiting on, nothing is built and one page with only the header is shown. Without auto run
// the report is built once but no page is shown. With neither it is built and shown. "Filtrar"
// then leads to one page in the three cases.
TEST_F(ObjectReport, WaitingForTheFilterAndWithoutAutoRun) {
    struct Case {
        const char* name;
        bool wait, autoRun;
        int builds, pages;
    };
    // waiting, the report is shown as it stands: its headers and no row
    for (const Case& c :
         {Case{"waits: nothing until Filtrar", true, true, 0, 1},
          Case{"no auto run: built, not shown", false, false, 1, 0}, Case{"neither", false, true, 1, 1}}) {
        SCOPED_TRACE(c.name);
        reportTrace = TReportTrace();
        TrFiltrado::wait = c.wait;
        TrFiltrado::autoRun = c.autoRun;
        TfrmReport* window = Open(TrFiltrado::StaticClass());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(reportTrace.builds, c.builds);
        EXPECT_EQ(window->frPreview->PageCount(), c.pages);
        if (c.wait) {
            EXPECT_LT(window->Report()->PreparedPages().FindText("Fila"), 0);
        }
        window->mnuFiltrarClick();
        EXPECT_EQ(window->frPreview->PageCount(), 1);
        // The window has to be gone before the next case, since a class has a single window and
        // opening it again would bring back this one, made with the old switches.
        window->ForceClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ObjectReport, AReportThatFailsShowsTheErrorAndNoPages) {
    // Set before opening, because this report is built as its window opens. The exception must end
    // as one error box with its own text, and the window stays, without pages.
    reportTrace.fail = true;
    TfrmReport* window = Open(TrReporte::StaticClass());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(shell.Errors(), QStringList{"No se pudo leer la fila."});
    EXPECT_EQ(window->frPreview->PageCount(), 0);
}

TEST_F(ObjectReport, ExportWritesJpegPagesAndSaysSo) {
    TfrmReport* window = Open(TrReporte::StaticClass());
    ASSERT_NE(window, nullptr);
    const int before = reportTrace.builds;
    // Stands in for the file dialog: it fills in the name, and returning true accepts the choice.
    SetReportExportDialog([&](TReportExportChoice& choice) {
        choice.fileName = exportDir.filePath("reporte.pdf");
        return true;
    });
    window->btExport->trigger();
    // Exporting prepares the report once more and does not reuse the pages on the screen.
    EXPECT_EQ(reportTrace.builds, before + 1);
    const QString written = exportDir.filePath("reporte.pdf");  // the name as typed
    ASSERT_TRUE(PdfReadsClean(written));
    const QList<QStringList> images = PdfImageList(written);
    // The report has one page and the file one picture, so the page was written as an image and
    // not as text.
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].value(2), "image");
    EXPECT_EQ(images[0].value(8), "jpeg");
    EXPECT_EQ(shell.Infos(), QStringList{"Se completó la exportación."});

    // an export that fails: its error, no completion box
    shell.Clear();
    SetReportExportDialog([&](TReportExportChoice& choice) {
        // The folders in this name do not exist, so the file cannot be created and the export has
        // to fail.
        choice.fileName = exportDir.filePath("no/existe/reporte.pdf");
        return true;
    });
    window->mnuExportar->trigger();
    EXPECT_FALSE(shell.Errors().isEmpty());
    EXPECT_TRUE(shell.Infos().isEmpty());
}

}  // namespace
