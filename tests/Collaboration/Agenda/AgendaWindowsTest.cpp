// ctest-labels: data ui
// The personal agenda, the task view and completion window and the agenda module, on a
// real database with the widgets offscreen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

#include "AgendaFixture.h"
#include "Collaboration/Agenda/Agenda.h"
#include "Collaboration/Agenda/AgendaFrames.h"
#include "Collaboration/Agenda/AgendaPersonalWindow.h"
#include "Collaboration/Agenda/CompletadoTareaAgendaWindow.h"
#include "Framework/Ui/ObjectWindows.h"
#include "Framework/Ui/StringGrid.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Drives the agenda, the task windows and the module through their own actions, then checks the
// grid, the database and what the recording shell received. The clock stands at 10/03/2025 10:00,
// so due dates are placed around that instant, and a test that needs time to pass moves the clock
// and then forces a timer tick. Rows written straight to the database reach an open grid only
// through a later load: a broadcast, a forced reload or a tick. Grid rows are read by column key,
// with row 0 as the header.
class AgendaWindows : public TAgendaTest {
protected:
    void SetUp() override {
        RegisterAgendaFrames();
        StartWithUsers();
        // Must be set before a test opens the window, which takes its date limit and its first set
        // of overdue tasks from this time.
        TClock::SetFixed(Day(10, 3, 2025) + EncodeTime(10, 0, 0));
        // The lambda captures the fixture, so it may not outlive the test; TearDown replaces it.
        // Warning is recorded as "W" and the other kind as "I", which lets a test compare both the
        // number and the order of beeps.
        AgendaBeepSeam() = [this](TAgendaBeep kind) { beeps << (kind == TAgendaBeep::Warning ? "W" : "I"); };
    }
    void TearDown() override {
        // ForceClose is used because the agenda refuses a plain close(). Docked objects that are
        // not TfrmBase are passed over.
        for (QObject* f : shell.DockedForms())
            if (auto* form = qobject_cast<TfrmBase*>(f)) form->ForceClose();
        // Closed forms are deleted through the event queue, and no event loop runs here, so the
        // deletions are delivered by hand while the fixture still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AgendaBeepSeam() = [](TAgendaBeep) {};
    }
    // The window as the module docks it (not closable).
    TfrmAgendaPersonal* OpenAgenda() {
        // No owner is given to the window: once docked, it lives until it is force-closed, by the
        // test or by TearDown.
        auto* w = new TfrmAgendaPersonal();
        DockForm(w, -1, false, false);
        return w;
    }
    // Starts at row 1 to skip the header. An empty agenda still has one blank row, so the result
    // is then a list with one empty string, not an empty list.
    static QStringList Column(TfrmAgendaPersonal& w, const QString& key) {
        QStringList out;
        for (int r = 1; r < w.Grid()->RowCount(); ++r) out << w.CellOf(key, r);
        return out;
    }
    // Keeps the order of posting. The shell goes on holding old messages until it is cleared, so
    // counts taken from here accumulate over a test; a count that stays at 1 after another tick
    // means that no new alert was posted.
    std::vector<TPostedMessage> AlertMessages() const {
        std::vector<TPostedMessage> out;
        for (const TPostedMessage& m : shell.Messages())
            if (m.message == WM_SYSTEM_SHOW_ALERT) out.push_back(m);
        return out;
    }
    int Alerts() const { return static_cast<int>(AlertMessages().size()); }
    // One tick of the refresh timer.
    static void Tick(TfrmAgendaPersonal& w) {
        // The load counter tells when the timer has fired. The loop gives up after 100 rounds
        // without reporting anything, so the caller's own checks have to notice a load that did
        // not come.
        const int loads = w.LoadCount();
        w.RefreshTimer()->setInterval(0);
        w.RefreshTimer()->start();
        for (int i = 0; i < 100 && w.LoadCount() == loads; ++i) QCoreApplication::processEvents();
        // The interval goes back to 60000 ms so that the timer does not fire again in the middle
        // of the checks that follow.
        w.RefreshTimer()->setInterval(60000);
        w.RefreshTimer()->start();
    }
    QStringList beeps;
};

// The tasks are added out of order, and their dates and times would sort differently as text:
// "05/02/2025" comes before "10/01/2025" and "10:00" before "9:00". Expecting ENE before FEB and
// P9 before P10 therefore proves that real dates and times are compared.
TEST_F(AgendaWindows, RowsAreColouredByUrgencyAndSortedByDateThenTime) {
    AddTask("Y", Day(9, 3, 2025), "15:00", {"U1:A"});
    AddTask("H0930", Day(10, 3, 2025), "09:30", {"U1:A"});
    AddTask("H1000", Day(10, 3, 2025), "10:00", {"U1:V"});
    AddTask("M", Day(11, 3, 2025), "09:00", {"U1:A"});
    AddTask("P10", Day(12, 3, 2025), "10:00", {"U1:A"});
    AddTask("P9", Day(12, 3, 2025), "09:00", {"U1:A"});
    AddTask("ENE", Day(10, 1, 2025), "08:00", {"U1:A"});
    AddTask("FEB", Day(5, 2, 2025), "08:00", {"U1:A"});
    TfrmAgendaPersonal* w = OpenAgenda();
    EXPECT_EQ(w->windowTitle(), "Agenda Personal");
    EXPECT_EQ(w->StyleCombo()->currentText(), "Personal");
    EXPECT_EQ(w->DateLimit()->date(), QDate(2025, 3, 10));
    // The limit is today and includes it: M, P9 and P10, due on the 11th and 12th, stay out until
    // the limit is emptied.
    EXPECT_EQ(Column(*w, "UUID"), QStringList({"ENE", "FEB", "Y", "H0930", "H1000"}));
    w->SetDateLimitEmpty();
    EXPECT_EQ(Column(*w, "UUID"), QStringList({"ENE", "FEB", "Y", "H0930", "H1000", "M", "P9", "P10"}));
    EXPECT_EQ(Column(*w, "Hora"), QStringList({"8:00", "8:00", "15:00", "9:30", "10:00", "9:00", "9:00", "10:00"}));
    // Dias is the due date minus today in whole days, whatever the hour. For ENE, 10 January to 10
    // March is 21 + 28 + 10 = 59 days, shown as -59; for FEB it is 23 + 10 = 33.
    EXPECT_EQ(Column(*w, "Dias"), QStringList({"-59", "-33", "-1", "0", "0", "1", "2", "2"}));
    EXPECT_EQ(Column(*w, "Fecha")[0], "10/01/2025");
    // Index 4 is H1000, the one task here given to U1 with V instead of A.
    EXPECT_EQ(Column(*w, "Interaccion")[4], "VISUALIZACION");
    // headers in capitals; the keys and the user hidden in style "Personal"
    EXPECT_EQ(w->Grid()->Cell(w->ColumnOf("Dias"), 0), "DIAS");
    for (const char* key : {"UUID", "USUARIO_UUID", "Usuario"})
        EXPECT_TRUE(w->View()->isColumnHidden(w->ColumnOf(key))) << key;
    struct TColour {
        int row;
        bool own;
        quint32 background, font;
    };
    // Row 3 is Y, from yesterday, in red; rows 4 and 5 are today's 09:30 and 10:00, in yellow and
    // green; row 6 is tomorrow's M, which has no background of its own. The zeros of that last
    // entry are not compared.
    for (const TColour& c : {TColour{3, true, 0xFF0000, 0xFFFFFF}, TColour{4, true, 0xFFFF00, kMaroon},
                             TColour{5, true, kMoneyGreen, kMaroon}, TColour{6, false, 0, 0}}) {
        SCOPED_TRACE(c.row);
        const TAgendaCellColors colours = w->CellColors(c.row, false);
        EXPECT_EQ(colours.ownBackground, c.own);
        if (!c.own) continue;
        EXPECT_EQ(colours.background, c.background);
        EXPECT_EQ(colours.font, c.font);
    }
    // The same row 4 gave 0xFFFF00 with the flag off, so the flag changes the shade of a row that
    // has its own colour.
    EXPECT_EQ(w->CellColors(4, true).background, 0xCDCD32u);  // (205, 205, 50)
    // already overdue at opening: recorded, no alert; 10:00 today is due at 10:00
    EXPECT_EQ(w->OverdueTasks(), QSet<QString>({"ENE", "FEB", "Y", "H0930", "H1000"}));
    EXPECT_EQ(Alerts(), 0);
    EXPECT_TRUE(beeps.isEmpty());
}

// At 10:00 three tasks are already due and H1030 is not. Moving the clock to 10:31 makes it the
// only newcomer to the overdue set, so exactly one alert is expected.
TEST_F(AgendaWindows, ATaskThatBecomesOverdueRaisesOneAlertWithTwoBeeps) {
    AddTask("Y", Day(9, 3, 2025), "15:00", {"U1:A"});
    AddTask("H0930", Day(10, 3, 2025), "09:30", {"U1:A"});
    AddTask("H1000", Day(10, 3, 2025), "10:00", {"U1:A"});
    AddTask("H1030", Day(10, 3, 2025), "10:30", {"U1:A"}, "SISTEMAS", "", "A", "Backup mensual");
    TfrmAgendaPersonal* w = OpenAgenda();
    EXPECT_EQ(w->OverdueTasks().size(), 3);
    EXPECT_EQ(Alerts(), 0);
    TClock::SetFixed(Day(10, 3, 2025) + EncodeTime(10, 31, 0));
    Tick(*w);
    ASSERT_EQ(Alerts(), 1);
    // The message carries the alert as a pointer in lParam; the cast through QObject checks that
    // it really is one before it is used.
    auto* alert = qobject_cast<TJvDesktopAlert*>(reinterpret_cast<QObject*>(AlertMessages()[0].lParam));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->HeaderText(), "Tarea Vencida: 10/03/2025 10:30");
    EXPECT_EQ(alert->MessageText(), "Responsable: Ana\rTipo: Solicitud a Sistemas\rAsunto: Backup mensual");
    // The alert knows the grid row of its task, which is what the click below relies on.
    EXPECT_EQ(w->Grid()->Cell(0, alert->Row()), "H1030");
    alert->setParent(nullptr);  // as the main window's alert stack takes and shows it
    alert->show();
    EXPECT_EQ(beeps, QStringList({"W", "I"}));
    // a click on the message closes it and selects the task's row
    w->SelectRow(1);
    // Row 1, task Y, was selected just before, so the selection has to move for the next check to
    // pass.
    alert->ClickMessage();
    EXPECT_EQ(w->Grid()->Cell(0, w->SelectedRow()), "H1030");
    // The clock has not moved since the first tick, so H1030 is still overdue but already
    // recorded, and a further load must not announce it again.
    Tick(*w);
    EXPECT_EQ(Alerts(), 1);
}

// U1 and U2 share two work groups, which would list their tasks twice if groups were joined
// without removing duplicates. U3 shares only a user group with U1.
TEST_F(AgendaWindows, TheStyleReloadsOnlyWhenItOrTheDateChanges) {
    AddGroup("GRUPOS_DE_TRABAJO", "W1", {"U1", "U2"});
    AddGroup("GRUPOS_DE_TRABAJO", "W2", {"U1", "U2"});
    AddGroup("USUARIOS_GRUPOS", "G1", {"U1", "U3"});
    AddTask("A1", Day(10, 3, 2025), "11:00", {"U1:A"});
    AddTask("B1", Day(10, 3, 2025), "09:00", {"U2:A"});
    AddTask("B2", Day(10, 3, 2025), "09:00", {"U2:V"});
    AddTask("C1", Day(9, 3, 2025), "09:00", {"U3:A"});
    TfrmAgendaPersonal* w = OpenAgenda();
    db.ForgetStatements();
    // Style and date are as they were at the last load, so this call must return without a single
    // statement.
    w->LoadGrid();
    EXPECT_TRUE(db.Statements().empty());
    w->StyleCombo()->setCurrentIndex(1);
    EXPECT_FALSE(db.Statements().empty());
    // B2 is missing because U2 only views it; the group style lists tasks the colleagues have to
    // act on.
    EXPECT_EQ(Column(*w, "UUID"), QStringList({"B1", "A1"}));
    EXPECT_EQ(Column(*w, "Usuario"), QStringList({"Beto", "Ana"}));
    EXPECT_FALSE(w->View()->isColumnHidden(w->ColumnOf("Usuario")));
    // alerts look at the user groups' colleagues
    EXPECT_TRUE(w->OverdueTasks().contains("C1"));
    // B1 was due at 09:00 today and is on the grid, yet it is not watched: U2 is a colleague
    // through work groups only. C1 is the reverse, watched but not listed.
    EXPECT_FALSE(w->OverdueTasks().contains("B1"));
    const int loads = w->LoadCount();
    w->StyleCombo()->setCurrentIndex(0);
    EXPECT_EQ(w->LoadCount(), loads + 1);
    EXPECT_EQ(Column(*w, "UUID"), QStringList({"A1"}));
}

// T2 is selected in the middle so that both outcomes can be told apart: it keeps the selection
// while it is listed, and when it goes, T3 moves up into row 2 and takes it.
TEST_F(AgendaWindows, AgendaTableChangesReloadKeepingTheTaskOrItsNeighbour) {
    AddTask("T1", Day(10, 3, 2025), "08:00", {"U1:A"});
    AddTask("T2", Day(10, 3, 2025), "08:30", {"U1:A"});
    AddTask("T3", Day(10, 3, 2025), "09:00", {"U1:A"});
    TfrmAgendaPersonal* w = OpenAgenda();
    w->SelectRow(2);
    int loads = w->LoadCount();
    BroadcastTableChanged("EMPLEADOS");
    EXPECT_EQ(w->LoadCount(), loads);
    // The name is sent in lower case on purpose; table names are matched without regard to case.
    BroadcastTableChanged("agenda_destinatarios");
    EXPECT_EQ(w->LoadCount(), loads + 1);
    EXPECT_EQ(w->Grid()->Cell(0, w->SelectedRow()), "T2");
    db.Exec("UPDATE AGENDA SET ESTADO='C' WHERE UUID='T2'");
    BroadcastTableChanged("AGENDA");
    EXPECT_EQ(w->Grid()->Cell(0, w->SelectedRow()), "T3");
}

TEST_F(AgendaWindows, OnlyForceCloseClosesItAndTheWidthsAreKept) {
    // The QPointer turns null when the window is destroyed, which tells a refused close from a
    // real one.
    QPointer<TfrmAgendaPersonal> w = OpenAgenda();
    w->View()->setColumnWidth(w->ColumnOf("Titulo"), 140);
    EXPECT_FALSE(w->close());
    ASSERT_TRUE(w);
    w->ForceClose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    TGridConfig stored;
    stored.Load(TfrmAgendaPersonal::kConfigGroup);
    ASSERT_NE(stored.FindColumn("Titulo"), nullptr);
    EXPECT_EQ(stored.FindColumn("Titulo")->Width, 140);
    // One width was changed, but the layout is stored for all ten columns.
    EXPECT_EQ(stored.Count(), 10);
}

TEST_F(AgendaWindows, F2CompletesAnActorsTaskAndOpensAViewersTaskToMarkItSeen) {
    AddTask("T1", Day(10, 3, 2025), "08:00", {"U1:A"});
    AddTask("T2", Day(10, 3, 2025), "08:30", {"U1:V", "U2:V"});
    TfrmAgendaPersonal* w = OpenAgenda();
    QAction* f2 = nullptr;
    // The action is looked up by its shortcut and triggered directly, so the test does not depend
    // on keyboard focus offscreen.
    for (QAction* a : w->actions())
        if (a->shortcut() == QKeySequence(Qt::Key_F2)) f2 = a;
    ASSERT_NE(f2, nullptr);
    w->SelectRow(1);
    f2->trigger();
    auto* completion = FindDockedForm<TfrmCompletadoTareaAgenda>();
    ASSERT_NE(completion, nullptr);
    // "Completado de Tarea" is the window's prefix and "Tarea T1" the task's own title.
    EXPECT_EQ(completion->windowTitle(), "Completado de Tarea Tarea T1");
    // isVisibleTo asks whether the panel would show if its window did, so the answer holds even
    // when the window itself is not on screen.
    EXPECT_TRUE(completion->DoTaskPanel()->isVisibleTo(completion));
    EXPECT_FALSE(completion->ViewTaskPanel()->isVisibleTo(completion));
    completion->ForceClose();
    // The first completion window must be gone before the next F2, or FindDockedForm could return
    // it instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w->SelectRow(2);
    f2->trigger();
    completion = FindDockedForm<TfrmCompletadoTareaAgenda>();
    ASSERT_NE(completion, nullptr);
    EXPECT_EQ(completion->windowTitle(), "Visualización de Tarea Tarea T2");
    EXPECT_TRUE(completion->ViewTaskPanel()->isVisibleTo(completion));
    // marking seen: only this user's mark, one broadcast, the agenda drops the task
    completion->ViewTaskGroup()->button(1)->setChecked(true);
    const int loads = w->LoadCount();
    shell.Clear();
    completion->BtSaveClick();
    EXPECT_EQ(shell.Broadcasts(), QStringList({"AGENDA_DESTINATARIOS"}));
    // Joins user and pending flag: U1F means that U1 has seen the task, U2T that it is still
    // pending for U2.
    EXPECT_EQ(db.Column("SELECT TRIM(USUARIO_UUID) || PENDIENTE FROM AGENDA_DESTINATARIOS WHERE AGENDA_UUID='T2' "
                        "ORDER BY 1"),
              QStringList({"U1F", "U2T"}));
    EXPECT_EQ(w->LoadCount(), loads + 1);
    EXPECT_EQ(Column(*w, "UUID"), QStringList({"T1"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // the empty row does nothing
    db.Exec("UPDATE AGENDA SET ESTADO='C'");
    // The direct UPDATE above tells nobody, so the reload is asked for; it leaves only the blank
    // row, which has no task to open.
    w->ForcedReload();
    w->SelectRow(1);
    const int docked = shell.DockedForms().size();
    f2->trigger();
    w->ViewTask();
    EXPECT_EQ(shell.DockedForms().size(), docked);
}

// T2 names T1 as its parent, so the two form a chain. It is first opened for viewing, where
// nothing can be saved, and then twice for completion: once cancelled, once saved.
TEST_F(AgendaWindows, TheCompletionWindowShowsTheChainAndSavesTheFollowUp) {
    AddTask("T1", Day(1, 3, 2025), "09:00", {"U1:A"}, "SISTEMAS", "", "C", "Primera");
    AddTask("T2", Day(5, 3, 2025), "11:00", {"U1:A"}, "SISTEMAS", "T1", "A", "Segunda");
    auto* view = TfrmCompletadoTareaAgenda::OpenTaskView("T2", "U1");
    EXPECT_EQ(view->windowTitle(), "Visualización de Tarea Segunda");
    EXPECT_FALSE(view->SaveAction()->isEnabled());
    EXPECT_FALSE(view->DoTaskPanel()->isVisibleTo(view) || view->ViewTaskPanel()->isVisibleTo(view));
    EXPECT_EQ(view->HeaderField("edTipo")->text(), "Solicitud a Sistemas");
    QList<QWidget*> entries;
    for (QWidget* child : view->HistoryBox()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(view->HistoryBox())) entries << child;
    ASSERT_EQ(entries.size(), 2);
    // Children come in the order they were created, not as laid out. Sorting by y gives the order
    // on screen, newest first, where the last entry has no separator.
    std::sort(entries.begin(), entries.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    EXPECT_EQ(entries[0]->findChild<QWidget*>("edtTITULO")->findChild<QLineEdit*>()->text(), "Segunda");
    EXPECT_TRUE(entries[0]->findChild<QWidget*>("Separador")->isVisibleTo(entries[0]));
    EXPECT_FALSE(entries[1]->findChild<QWidget*>("Separador")->isVisibleTo(entries[1]));
    view->ForceClose();

    auto* w = TfrmCompletadoTareaAgenda::OpenTaskCompletion("T2", "U2");
    EXPECT_EQ(w->UsuarioCombo()->currentText(), "Beto");
    EXPECT_EQ(w->TituloEdit()->text(), "Segunda");
    // The follow-up starts from T2's title but with today's date, not T2's 05/03.
    EXPECT_EQ(w->FechaEdit()->date(), QDate(2025, 3, 10));
    // cancelling writes nothing, and tells nobody
    shell.Clear();
    w->BtCancelClick();
    EXPECT_TRUE(shell.Broadcasts().isEmpty());
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM AGENDA WHERE ESTADO='A'"), 1);
    w = TfrmCompletadoTareaAgenda::OpenTaskCompletion("T2", "U2");
    w->DoTaskGroup()->button(1)->setChecked(true);
    // Button 1 closes the matter without a follow-up, so the follow-up's fields hide; button 0
    // brings them back.
    EXPECT_FALSE(w->DoTaskLeftPanel()->isVisibleTo(w));
    w->DoTaskGroup()->button(0)->setChecked(true);
    EXPECT_TRUE(w->DoTaskLeftPanel()->isVisibleTo(w));
    w->NotaEdit()->setPlainText("Sigue Beto");
    w->BtSaveClick();
    EXPECT_EQ(shell.Broadcasts(), QStringList({"AGENDA_DESTINATARIOS"}));
    // A single task is left in state A, the follow-up, so T2 was closed by the same save. Its
    // parent is T1, the one T2 also has, and not T2 itself.
    EXPECT_EQ(db.Scalar("SELECT TITULO || '|' || NOTA || '|' || TRIM(AGENDA_PADRE_UUID) FROM AGENDA WHERE ESTADO='A'"),
              "Segunda|Sigue Beto|T1");
    EXPECT_EQ(db.Scalar("SELECT TRIM(D.USUARIO_UUID) FROM AGENDA A JOIN AGENDA_DESTINATARIOS D ON "
                        "D.AGENDA_UUID=A.UUID WHERE A.ESTADO='A'"),
              "U2");
}

TEST_F(AgendaWindows, TheModuleRegistersItsEntriesAndDocksTheAgendaOnce) {
    // Stands in for the main menu and toolbar and notes what is registered, as path or toolbar,
    // caption and image index.
    struct TRecordingActions : IActionsManager {
        QStringList entries;
        void AddAction(const QString& caption, const QString& path, TSystemModule*, int imageIndex, int, int) override {
            entries << path + QChar('|') + caption + QChar('|') + QString::number(imageIndex);
        }
        void AddToolbarItem(const QString& caption, const QString&, const QString&, int, TSystemModule*, int imageIndex,
                            const QString& toolbar) override {
            entries << toolbar + QChar('|') + caption + QChar('|') + QString::number(imageIndex);
        }
        // Adding 100 makes a translated index recognisable: the agenda registers with image 6 and
        // is docked with img=106.
        int GetImageIndex(TSystemModule*, int index) override { return 100 + index; }
    } actions;
    SetActionsManager(&actions);
    TSystemModuleItem item;
    item.className = QStringLiteral("tmoduleagenda");
    auto* module = new TModuleAgenda(&item);
    module->RegisterActions();
    EXPECT_EQ(actions.entries,
              QStringList({"Agenda|Grupos de Usuarios|1", "Agenda|Grupos de Trabajo|3", "Agenda|Registros de Agenda|2",
                           "Agenda|Tareas de Agenda|4", "Agenda|Alta de Tarea de Agenda|5", "Main|Alta de Tarea|5",
                           "Agenda|Agenda Personal|6", "Main|Agenda Personal|6", "Agenda|Emails|7"}));
    // Nine entries were recorded but there are seven actions, because the two on the "Main"
    // toolbar reuse actions of the menu.
    ASSERT_EQ(item.actions.size(), 7u);  // the buttons run the menu's actions
    EXPECT_EQ(item.actions[6].key, "@BrowseClass:TEmail");
    EXPECT_EQ(item.actions[3].key, "@BrowseClass:TAgendaTarea");
    module->SessionStart();
    EXPECT_EQ(shell.FormCalls(), QStringList({"Dock frmAgendaPersonal img=106 closable=0 background=0"}));
    module->DoOnAgendaPersonal();
    module->DoOnAgendaPersonal();
    // One docking at session start plus two activations: asking for the agenda again brings the
    // docked window forward instead of making a second.
    EXPECT_EQ(shell.FormCalls().size(), 3);
    EXPECT_EQ(shell.FormCalls().last(), "Activate frmAgendaPersonal");
    EXPECT_EQ(FindDockedForm<TfrmAgendaPersonal>()->Module(), module);
    // without a connection nothing is registered nor opened
    db.Manager().Connect(false);
    actions.entries.clear();
    item.actions.clear();
    shell.Clear();
    TSystemModuleItem other;
    auto* unconnected = new TModuleAgenda(&other);
    unconnected->RegisterActions();
    unconnected->SessionStart();
    EXPECT_TRUE(actions.entries.isEmpty());
    EXPECT_TRUE(shell.FormCalls().isEmpty());
    db.Manager().Connect(true);
    // The recorder is a local variable, so the global pointer to it is cleared before the test
    // returns.
    SetActionsManager(nullptr);
    delete unconnected;
}

// As a user meets it: a task for himself, due an hour ago, through the creation window,
// appears at once in yellow; completing it with "close the matter" takes it away.
TEST_F(AgendaWindows, ATaskCreatedInItsWindowAppearsAtOnceAndLeavesWhenClosed) {
    TfrmAgendaPersonal* agenda = OpenAgenda();
    EXPECT_EQ(agenda->Grid()->Cell(0, 1), "");
    auto* create = new TfrmCreateObject();
    ASSERT_NE(create->Open(TAgendaTareaAlta::StaticClass(), false, nullptr, -1, nullptr, 0), nullptr);
    TSystemObject* alta = create->Object();
    alta->BasicProperty("TITULO")->SetAsString(QStringLiteral("Llamar al contador"));
    alta->BasicProperty("HORA")->SetAsTime(EncodeTime(9, 0, 0));
    EXPECT_FALSE(create->findChild<QWidget*>("edtINTERVALO")->isEnabled());
    EXPECT_FALSE(create->findChild<QWidget*>("edtFECHA_FINAL")->isEnabled());
    create->btSaveClick();
    // Saving refreshes the agenda through posted events, which have to be delivered before the
    // grid is read.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(agenda->Grid()->Cell(agenda->ColumnOf("Titulo"), 1), "Llamar al contador");
    EXPECT_EQ(agenda->CellColors(1, false).background, 0xFFFF00u);
    agenda->SelectRow(1);
    agenda->CompleteTask();
    auto* completion = FindDockedForm<TfrmCompletadoTareaAgenda>();
    ASSERT_NE(completion, nullptr);
    completion->DoTaskGroup()->button(1)->setChecked(true);
    completion->BtSaveClick();
    EXPECT_EQ(agenda->Grid()->Cell(0, 1), "");
    // The header and one blank row: this is how an empty agenda looks.
    EXPECT_EQ(agenda->Grid()->RowCount(), 2);
    // One task was created, yet two rows end in state C, so closing a matter also writes a record
    // of its own.
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM AGENDA WHERE ESTADO='C'"), 2);
}

// A load the database refuses keeps what the grid showed, tells once until a load
// succeeds, and the timer keeps running.
TEST_F(AgendaWindows, AFailedLoadKeepsTheGridAndTellsOnce) {
    AddTask("T1", Day(10, 3, 2025), "08:00", {"U1:A"});
    TfrmAgendaPersonal* w = OpenAgenda();
    // Renaming a column that the load reads makes its query fail while the connection stays good.
    db.Exec("ALTER TABLE AGENDA_TIPOS ALTER COLUMN DESCRIPCION TO DESCRIPCION_VIEJA");
    w->ForcedReload();
    w->ForcedReload();
    // The second failure in a row is silent.
    EXPECT_EQ(shell.Errors().size(), 1);
    EXPECT_EQ(Column(*w, "UUID"), QStringList({"T1"}));
    EXPECT_TRUE(w->RefreshTimer()->isActive());
    db.Exec("ALTER TABLE AGENDA_TIPOS ALTER COLUMN DESCRIPCION_VIEJA TO DESCRIPCION");
    AddTask("T2", Day(10, 3, 2025), "08:30", {"U1:A"});
    w->ForcedReload();
    EXPECT_EQ(Column(*w, "UUID"), QStringList({"T1", "T2"}));
    db.Exec("ALTER TABLE AGENDA_TIPOS ALTER COLUMN DESCRIPCION TO DESCRIPCION_VIEJA");
    // The successful load in between has armed the message again, so this failure is reported and
    // the count goes to 2.
    w->ForcedReload();
    EXPECT_EQ(shell.Errors().size(), 2);
    db.Exec("ALTER TABLE AGENDA_TIPOS ALTER COLUMN DESCRIPCION_VIEJA TO DESCRIPCION");
}

}  // namespace
