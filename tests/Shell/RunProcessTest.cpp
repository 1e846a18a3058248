// ctest-labels: data ui
// The process window: one per class, its switches, the running state, background
// processes, closing by itself, and the filter panel's rows.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <stdexcept>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectFilters.h"
#include "Framework/Modules/SystemModule.h"
#include "Framework/Ui/FilterFields.h"
#include "Framework/Ui/RunProcess.h"
#include "Shell/DesktopWindows.h"
#include "support/TestDatabase.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The state shared by the process classes and the tests. TpProceso::Execute and Stop write the
// counters; a test sets raise and during to steer the next run, then reads what came of it. The
// window is given only a class and not an object, so a test reaches the process through this
// record.
struct TRunTrace {
    int executed = 0;
    int stops = 0;
    bool raise = false;
    bool runningDuringExecute = false;
    std::function<void(TSystemObject*)> during;
};
TRunTrace runs;

// The base of the other process classes here. Each override calls TSystemObject first and then
// leaves its mark in runs, so the derived classes differ only in what they declare.
class TpProceso : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TpProceso, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = "Proceso de Prueba";
        AddStringProperty("NOMBRE", 30);
        AddIntegerProperty("DESDE", 0);
        AddDateProperty("FECHA");
    }
    QObject* CreateDefaultFrame() override {
        auto* frame = new QWidget();
        frame->resize(200, 40);
        return frame;
    }
    int Execute() override {
        TSystemObject::Execute();
        // Counted before during and raise are looked at, so a run that throws counts as well.
        ++runs.executed;
        // The hook runs in the middle of Execute, while the window is still in its running state.
        if (runs.during) runs.during(this);
        if (runs.raise) throw std::runtime_error("No hay empleados para procesar.");
        return 0;
    }
    void Stop() override {
        TSystemObject::Stop();
        ++runs.stops;
    }
};

// Filters: rows for visible parameters only; an optional parameter gets a tick box,
// an always-applied one a caption; a fixed condition takes a row without a field.
class TpFiltrado : public TpProceso {
    TARVELO_SYSTEM_OBJECT(TpFiltrado, TpProceso)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TpProceso::DeclareProperties(owner);
        Caption = "Proceso Filtrado";
        TSystemObjectFilter* f = Filters().AddFilter("Por nombre");
        f->AddContainsParam(*PropertyByName("NOMBRE"), "Nombre:", true);
        TSystemObjectFilterParam* hidden = f->AddEqualParam(*PropertyByName("DESDE"), "Oculto:", true);
        // The hidden parameter sits between the name and the dates. FilterPanelRows finds the
        // dates on row 1, which shows that it takes no row.
        hidden->Visible = false;
        // One range parameter gives two tick boxes on the same row, at x 10 and x 310.
        f->AddRangeParam(*PropertyByName("FECHA"), "Desde:", false, "Hasta:");
        f->AddSqlCondition("1=1", "Fijo", true);
        TSystemObjectFilter* g = Filters().AddFilter("Por número");
        g->AddEqualParam(*PropertyByName("DESDE"), "Número:", false);
        Filters().Select(0);
        // Read while the object declares itself, so a test must set changeFilter before it opens
        // the window.
        CanChangeFilter = changeFilter;
    }
    static inline bool changeFilter = true;
};

// One value of every kind a process filter shows.
class TpCampos : public TpProceso {
    TARVELO_SYSTEM_OBJECT(TpCampos, TpProceso)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TpProceso::DeclareProperties(owner);
        AddBooleanProperty("ACTIVO");
        AddStringCodeProperty("TIPO", "MQ", {"Mensual", "Quincenal"});
        AddDoubleProperty("SUELDO", 0);
        TSystemObjectFilter* f = Filters().AddFilter("Campos");
        f->AddEqualParam(*PropertyByName("NOMBRE"), "Nombre:", true);
        f->AddEqualParam(*PropertyByName("DESDE"), "Desde:", true);
        // FieldsByKind expects a plain date field on this row in spite of the month operator.
        f->AddParam(*PropertyByName("FECHA"), foWithinMonth, "Mes:", true);
        f->AddEqualParam(*PropertyByName("ACTIVO"), "Activo:", true);
        f->AddEqualParam(*PropertyByName("TIPO"), "Tipo:", true);
        // The only parameter here added with false: it gets a tick box, and its field starts
        // disabled until the box is ticked.
        f->AddEqualParam(*PropertyByName("SUELDO"), "Sueldo:", false);
        Filters().Select(0);
    }
};

// A process that may not be run. The flags are set after the inherited declaration, so they have
// the last word; the window must then hide its toolbar and ignore the run command.
class TpSinEjecutar : public TpProceso {
    TARVELO_SYSTEM_OBJECT(TpSinEjecutar, TpProceso)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TpProceso::DeclareProperties(owner);
        CanRunProcess = false;
        HideToolbar = true;
    }
};

class TpFondo : public TpProceso {
    TARVELO_SYSTEM_OBJECT(TpFondo, TpProceso)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TpProceso::DeclareProperties(owner);
        // Execute still returns at once, but the window stays in the running state until
        // OnRunFinished is called.
        RunOnBackground = true;
        AutoCloseAfterRunSeconds = autoClose;
    }
    static inline int autoClose = 0;
};

class RunProcess : public TDatabaseTest {
protected:
    void SetUp() override {
        runs = TRunTrace();
        item.className = "tmoduloproceso";
        module = std::make_unique<TSystemModule>(&item);
    }
    // Closes every docked window, of whatever kind, so that the next test starts with none. The
    // trace is reset last because during may hold a pointer to one of these windows.
    void TearDown() override {
        for (QWidget* w : DockedForms())
            if (auto* form = qobject_cast<TfrmBase*>(w)) form->ForceClose();
        // Deferred deletions wait for an event loop, and none runs here, so they are delivered by
        // hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runs = TRunTrace();
    }
    QList<TfrmRunProcess*> Windows() {
        QList<TfrmRunProcess*> list;
        for (QWidget* w : DockedForms())
            if (auto* form = qobject_cast<TfrmRunProcess*>(w)) list << form;
        return list;
    }
    TDesktopWindows desktop;
    TSystemModuleItem item;
    // Declared after item, whose address it is given, so it is destroyed first and the pointer
    // never outlives the item.
    std::unique_ptr<TSystemModule> module;
};

// One window per class, brought forward; its switches; the commands while running;
// an exception told in a box with the commands back.
TEST_F(RunProcess, OneWindowPerClassAndTheRunningState) {
    module->RunProcessObject(TpProceso::StaticClass(), -1, 0);
    module->RunProcessObject(TpProceso::StaticClass(), -1, 0);
    ASSERT_EQ(Windows().size(), 1);
    // The second call made no window of its own: it activated the first.
    EXPECT_EQ(shell.FormCalls().filter("Activate").size(), 1);
    TfrmRunProcess* window = Windows().first();
    EXPECT_EQ(window->windowTitle(), "Proceso de Prueba");
    EXPECT_EQ(window->Object()->WindowMode, 2);
    // isVisibleTo asks whether the control would show if the window did, so these checks don't
    // depend on the window being on the screen.
    EXPECT_FALSE(window->pnlFilter->isVisibleTo(window));
    EXPECT_FALSE(window->tbDetener->isVisibleTo(window));
    EXPECT_FALSE(window->mnuDetener->isEnabled());
    EXPECT_FALSE(window->lbStatus->isVisibleTo(window));
    EXPECT_FALSE(window->pbStatus->isVisibleTo(window));

    // Called from inside Execute, so the clicks arrive during the run. Were the second run command
    // obeyed, Execute would call this hook again and executed would pass 1.
    runs.during = [window](TSystemObject*) {
        runs.runningDuringExecute = window->tbDetener->isVisibleTo(window) && !window->btEjecutar->isEnabled() &&
                                    !window->btCancelar->isEnabled() && window->mnuDetener->isEnabled();
        window->mnuDetenerClick();
        window->mnuProcesarClick();  // not again while running
        window->mnuCancelarClick();  // nor closed
    };
    window->mnuProcesarClick();
    EXPECT_EQ(runs.executed, 1);
    EXPECT_EQ(runs.stops, 1);
    EXPECT_TRUE(runs.runningDuringExecute);
    EXPECT_FALSE(window->tbDetener->isVisibleTo(window));
    EXPECT_TRUE(window->btEjecutar->isEnabled());
    // The cancel click during the run left the window docked.
    EXPECT_TRUE(Windows().contains(window));

    // The hook is dropped so that the next run only throws and presses no commands.
    runs.during = nullptr;
    runs.raise = true;
    window->mnuProcesarClick();
    // The whole list is compared, so the first run must have shown no box.
    EXPECT_EQ(shell.Errors(), QStringList({"No hay empleados para procesar."}));
    EXPECT_TRUE(window->btEjecutar->isEnabled());
    EXPECT_FALSE(window->Running());

    module->RunProcessObject(TpSinEjecutar::StaticClass(), -1, 0);
    TfrmRunProcess* noRun = Windows().last();
    EXPECT_FALSE(noRun->btEjecutar->isVisible() || noRun->btEjecutar->isEnabled());
    EXPECT_FALSE(noRun->ToolBar->isVisibleTo(noRun));
    noRun->mnuProcesarClick();
    // Still the two runs of TpProceso, the normal one and the one that threw: this click added
    // none.
    EXPECT_EQ(runs.executed, 2);
}

// A background process keeps the running state until it says it finished; the window
// then closes by itself after the class's seconds, but only when it is not the tab in
// view, and never with 0 seconds.
TEST_F(RunProcess, BackgroundRunsAndClosingByItself) {
    struct Case {
        int seconds;
        bool visible;
        bool closes;
    };
    // No seconds: stays though hidden. Five seconds and in view: stays. Five seconds and hidden:
    // closes.
    for (const Case& c : {Case{0, false, false}, Case{5, true, false}, Case{5, false, true}}) {
        // The trace tells the cases apart as 0, 51 and 50.
        SCOPED_TRACE(c.seconds * 10 + c.visible);
        TpFondo::autoClose = c.seconds;
        auto* window = new TfrmRunProcess();
        window->Open(TpFondo::StaticClass(), 0);
        DockForm(window, -1, true, false);
        // Becomes null when the window is deleted, which is how the test learns that it closed.
        QPointer<TfrmRunProcess> alive(window);
        window->mnuProcesarClick();
        EXPECT_TRUE(window->Running());
        EXPECT_TRUE(window->tbDetener->isVisibleTo(window));
        ASSERT_TRUE(window->Object()->OnRunFinished);
        // The test plays the background process here and reports the end through the callback the
        // window put on its object.
        window->Object()->OnRunFinished(window->Object());
        EXPECT_FALSE(window->Running());
        EXPECT_EQ(window->AutoClose()->isActive(), c.seconds > 0);
        if (c.seconds > 0) {
            EXPECT_EQ(window->AutoClose()->interval(), c.seconds * 1000);
        }
        window->setVisible(c.visible);
        // The timer's handler is called directly instead of waiting the five seconds.
        window->AutoCloseTimer();
        // The closed window is really deleted only here; before this, alive could still point to
        // it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(alive.isNull(), c.closes);
        // A window that rightly stayed open is closed by force, so that the next case starts
        // without it.
        if (alive) alive->ForceClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TpFondo::autoClose = 0;
}

// The filter panel: the combo of filters, the rows of the visible parameters, the
// captions and tick boxes, the height, and another filter chosen.
TEST_F(RunProcess, FilterPanelRows) {
    struct Case {
        bool changeFilter;
        int firstTop;
    };
    // With the combo of filters shown the first row starts at 30; with it hidden the rows move up
    // to 6.
    for (const Case& c : {Case{true, 30}, Case{false, 6}}) {
        SCOPED_TRACE(c.changeFilter);
        TpFiltrado::changeFilter = c.changeFilter;
        TfrmRunProcess window;
        window.Open(TpFiltrado::StaticClass(), 0);
        EXPECT_TRUE(window.pnlFilter->isVisibleTo(&window));
        ASSERT_EQ(window.cmbFiltroActivo->count(), 2);
        EXPECT_EQ(window.cmbFiltroActivo->currentText(), "Por nombre");
        EXPECT_EQ(window.cmbFiltroActivo->placeholderText(), kSelectFilterText);
        EXPECT_EQ(window.cmbFiltroActivo->isEnabled(), c.changeFilter);
        EXPECT_EQ(window.cmbFiltroActivo->isVisibleTo(&window), c.changeFilter);
        // rows: Nombre 0, (hidden), Desde/Hasta 1, the fixed condition 2 (no controls)
        QStringList captions;
        for (QLabel* l : window.pnlFilter->findChildren<QLabel*>())
            if (l != window.lblFiltroActivo && l->isVisibleTo(&window))
                captions << l->text() + "@" + QString::number(l->x()) + "," + QString::number(l->y());
        // Sorted so that the order in which the children are found doesn't matter.
        captions.sort();
        EXPECT_EQ(captions, QStringList({"Nombre:@20," + QString::number(c.firstTop)}));
        QStringList boxes;
        for (QCheckBox* b : window.pnlFilter->findChildren<QCheckBox*>())
            boxes << b->text() + "@" + QString::number(b->x()) + "," + QString::number(b->y());
        boxes.sort();
        // Row 1 lies 22 pixels below the first: y 52 with the combo, 28 without it.
        EXPECT_EQ(boxes, QStringList({"Desde:@10," + QString::number(22 + c.firstTop),
                                      "Hasta:@310," + QString::number(22 + c.firstTop)}));
        // The last row is 2, the fixed condition, which counts though it has no controls: 44 + 30
        // + 20 = 94, or 70 without the combo.
        EXPECT_EQ(window.pnlFilter->height(), 2 * 22 + c.firstTop + 20);

        window.cmbFiltroActivo->setCurrentIndex(1);
        EXPECT_EQ(window.Object()->Filters().SelectedIndex(), 1);
        // The rows of the former filter must be gone as soon as the index changes, since hidden
        // boxes would be found too.
        boxes.clear();
        for (QCheckBox* b : window.pnlFilter->findChildren<QCheckBox*>()) boxes << b->text();
        EXPECT_EQ(boxes, QStringList({"Número:"}));
        // A single row, number 0, leaves 50 or 26.
        EXPECT_EQ(window.pnlFilter->height(), 0 * 22 + c.firstTop + 20);
    }
    // The flag is static and outlives the test, so its default is put back.
    TpFiltrado::changeFilter = true;
}

// Each value gets the field of its kind, 180 by 19 pixels at its designed place; a date is
// a date here, whatever its operator; an optional value's field follows its tick box.
TEST_F(RunProcess, FieldsByKind) {
    TfrmRunProcess window;
    window.Open(TpCampos::StaticClass(), 0);
    struct Case {
        const char* name;
        TFilterFieldKind kind;
        int row;
    };
    const std::vector<Case> cases = {
        {"NOMBRE", TFilterFieldKind::Text, 0}, {"DESDE", TFilterFieldKind::Integer, 1},
        {"FECHA", TFilterFieldKind::Date, 2},  {"ACTIVO", TFilterFieldKind::Boolean, 3},
        {"TIPO", TFilterFieldKind::Code, 4},   {"SUELDO", TFilterFieldKind::Decimal, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* field = nullptr;
        // The field is found by the property it is bound to; widgets bound to none are passed
        // over.
        for (QWidget* w : window.pnlFilter->findChildren<QWidget*>())
            if (TSystemProperty* p = FilterFieldProperty(w); p && p->Name == c.name) field = w;
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(FilterFieldKindOf(field), c.kind);
        // A field sits 2 pixels above its row's top: y 28 for row 0 and 138 for row 5.
        EXPECT_EQ(field->geometry(), QRect(120, c.row * 22 + 30 - 2, 180, 19));
        EXPECT_EQ(field->isEnabled(), c.row != 5);
    }
    // Six rows, the last numbered 5: 110 + 30 + 20 = 160.
    EXPECT_EQ(window.pnlFilter->height(), 5 * 22 + 30 + 20);
}

}  // namespace
