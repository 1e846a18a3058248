// ctest-labels: ui data
// Giving a concept to many employees and taking it away, through the process window
// on a real database: the listed employees, the ticks, the three refusals, progress,
// all or nothing, more ticks than one key list holds, and the permission tasks.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "Framework/Ui/RunProcess.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "Payroll/Calculation/ConceptoPersonalMasivo.h"
#include "Payroll/Calculation/ConceptoPersonalMasivoFrame.h"
#include "Payroll/Calculation/PayrollCalculationFrames.h"
#include "Payroll/Model/PayrollModelFrames.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The tests insert their rows straight into the database, call Open to bring up a process window,
// set the company and the ticks, and then run it through Ejecutar. What happened is read back from
// three places: the messages in shell, the reports in progress and the rows given by Asignaciones.
// Open must come before Items, Tick and Ejecutar, because these follow the object and frame
// pointers without checking them.
class ConceptoMasivo : public TDatabaseTest {
protected:
    // The structure check comes before the inserts and the frames are registered before a window
    // is opened. C1 and C2 are both live, so a test can assign one and check that the other is
    // left alone.
    void SetUp() override {
        RunCalculationStructureCheck();
        RegisterPayrollModelFrames();
        RegisterPayrollCalculationFrames();
        db.Exec(
            "INSERT INTO CONCEPTOS (UUID, CODIGO, ID, DESCRIPCION, ESTADO) VALUES ('C1', '100', 'SUELDO', 'Sueldo', 'A')");
        db.Exec(
            "INSERT INTO CONCEPTOS (UUID, CODIGO, ID, DESCRIPCION, ESTADO) VALUES ('C2', '200', 'PREMIO', 'Premio', 'A')");
    }
    // An estado of D stands for a deleted company: its row is still in the table, but it must not
    // count when the process looks for the company to choose.
    void Empresa(const QString& uuid, const QString& estado = "A") {
        db.Exec(
            QString("INSERT INTO EMPRESAS (UUID, NOMBRE, ESTADO) VALUES ('%1', 'Empresa %1', '%2')").arg(uuid, estado));
    }
    // ACTIVO and ESTADO are separate conditions, so a test can make an employee inactive (F)
    // without deleting it, or delete it (D) while it is still marked active. The horario D or H is
    // what the buttons for days and hours select by.
    void Empleado(const QString& uuid, const QString& empresa, const QString& legajo, const QString& activo = "T",
                  const QString& estado = "A", const QString& horario = "D") {
        // The values are passed as uuid, legajo, empresa, which is not the order of the
        // parameters. %1 appears twice, so P1 also gets the name "Nombre P1".
        db.Exec(QString("INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, EMPRESA, ACTIVO, ESTADO, TIPO_HORARIO) VALUES "
                        "('%1', '%2', 'Nombre %1', '%3', '%4', '%5', '%6')")
                    .arg(uuid, legajo, empresa, activo, estado, horario));
    }
    // Writes the assignment without going through the process, so a test can start from states
    // such as an assignment that was removed earlier (D).
    void Asignado(const QString& uuid, const QString& personal, const QString& concepto, const QString& estado) {
        db.Exec(
            QString(
                "INSERT INTO EMPLEADOS_CONCEPTOS (UUID, PERSONAL, CONCEPTO, ESTADO) VALUES ('%1', '%2', '%3', '%4')")
                .arg(uuid, personal, concepto, estado));
    }
    // "PERSONAL CONCEPTO ESTADO" of every assignment, in that order.
    QStringList Asignaciones() {
        // TRIM keeps padding blanks out of the compared text. Sorting by ESTADO last puts a live
        // row before a removed one of the same employee and concept, so "P2 C1 A" comes before "P2
        // C1 D" whichever was written first.
        return db.Column(
            "SELECT TRIM(PERSONAL) || ' ' || TRIM(CONCEPTO) || ' ' || ESTADO FROM EMPLEADOS_CONCEPTOS "
            "ORDER BY PERSONAL, CONCEPTO, ESTADO");
    }

    // May be called several times in one test: each call replaces the window and sets object and
    // frame again, so pointers copied from an earlier window must not be used afterwards.
    void Open(const TSystemObjectClass& cls) {
        window = std::make_unique<TfrmRunProcess>();
        window->Open(cls, 0);
        object = dynamic_cast<TConceptoPersonalMasivo*>(window->Object());
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on with a null pointer.
        ASSERT_NE(object, nullptr);
        frame = dynamic_cast<TConceptoPersonalMasivoFrame*>(object->Frame());
        ASSERT_NE(frame, nullptr);
        // Keeps each report as "text percent". A report with an empty text and 0 is therefore
        // stored as " 0", with the blank in front.
        object->OnProgress = [this](const QString& text, int percent) {
            progress << QString("%1 %2").arg(text).arg(percent);
        };
    }
    // Shows each row as the operator sees it, with the tick in front. The character at position 1
    // is x or a blank, which TheTickButtons relies on.
    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < frame->lstPersonal->count(); ++i) {
            QListWidgetItem* item = frame->lstPersonal->item(i);
            items << (item->checkState() == Qt::Checked ? "[x] " : "[ ] ") + item->text();
        }
        return items;
    }
    // Sets the tick and does not toggle it, so ticking a row twice leaves it ticked. The row must
    // exist, since QListWidget gives a null item for one that does not.
    void Tick(int row) { frame->lstPersonal->item(row)->setCheckState(Qt::Checked); }
    // Messages and progress are cleared after the concept is set and just before the run, so what
    // the test reads afterwards comes from this run alone.
    void Ejecutar(const QString& concepto) {
        object->GetConcepto()->SetLinkedUuid(concepto);
        shell.Clear();
        progress.clear();
        window->mnuProcesarClick();
    }

    std::unique_ptr<TfrmRunProcess> window;
    TConceptoPersonalMasivo* object = nullptr;
    TConceptoPersonalMasivoFrame* frame = nullptr;
    QStringList progress;
};

// File numbers are compared as text, so 10 comes before 2. P4, P5 and P6 are each kept out by a
// condition of their own: inactive, deleted, and belonging to another company.
TEST_F(ConceptoMasivo, TheOnlyActiveCompanyIsChosenAndItsActiveEmployeesListedByFileNumberAsText) {
    Empresa("E1");
    Empresa("EX", "D");
    Empleado("P1", "E1", "2");
    Empleado("P2", "E1", "10");
    Empleado("P3", "E1", "1");
    Empleado("P4", "E1", "3", "F");       // not active
    Empleado("P5", "E1", "4", "T", "D");  // deleted
    Empleado("P6", "EX", "5");            // another company
    // Adding and removing must list the same employees. The removal class comes last, so the
    // checks of title, name and size after the loop look at its window.
    for (const TSystemObjectClass* cls :
         {&TAgregadoDeConceptoPersonal::StaticClass(), &TBorradoDeConceptoPersonal::StaticClass()}) {
        SCOPED_TRACE(cls->name.toStdString());
        Open(*cls);
        // EX is deleted, which leaves E1 as the single candidate, and the process chooses it
        // without the operator.
        EXPECT_EQ(object->GetEmpresa()->GetLinkedUuid(), "E1");
        EXPECT_EQ(Items(), QStringList({"[ ] 1 - Nombre P3", "[ ] 10 - Nombre P2", "[ ] 2 - Nombre P1"}));
        EXPECT_EQ(int(object->Listado().size()), 3);
        EXPECT_FALSE(object->GetEmpresa()->ReadOnly);
    }
    EXPECT_EQ(frame->pnlTitle->text(), "Selección de Empleados a borrar Concepto");
    EXPECT_EQ(frame->objectName(), "BorradoDeConceptoPersonal");
    EXPECT_EQ(frame->size(), QSize(427, 270));
    Open(TAgregadoDeConceptoPersonal::StaticClass());
    EXPECT_EQ(frame->pnlTitle->text(), "Selección de Empleados a agregar Concepto");
    EXPECT_EQ(window->windowTitle(), "Agregado de Concepto Personal");
}

// With two live companies neither may be guessed, so the list starts empty and is filled when a
// company is set.
TEST_F(ConceptoMasivo, WithSeveralCompaniesTheListWaitsForAChoiceAndShowsOneCompanyAtATime) {
    Empresa("E1");
    Empresa("E2");
    Empleado("P1", "E1", "1");
    Empleado("P2", "E2", "2");
    Empleado("P3", "E2", "3");
    Open(TAgregadoDeConceptoPersonal::StaticClass());
    EXPECT_TRUE(object->GetEmpresa()->GetLinkedUuid().isEmpty());
    EXPECT_TRUE(Items().isEmpty());
    object->GetEmpresa()->SetLinkedUuid("E2");
    Tick(0);
    EXPECT_EQ(Items(), QStringList({"[x] 2 - Nombre P2", "[ ] 3 - Nombre P3"}));
    // Changing the company builds the list again and drops the tick on P2. Were it kept, a run
    // could reach an employee who is no longer on the screen.
    object->GetEmpresa()->SetLinkedUuid("E1");
    EXPECT_EQ(Items(), QStringList({"[ ] 1 - Nombre P1"}));
    EXPECT_EQ(object->Marcados(), 0);
    // no company chosen again keeps what is shown
    object->GetEmpresa()->SetLinkedUuid("");
    EXPECT_EQ(Items(), QStringList({"[ ] 1 - Nombre P1"}));
}

// The employees work by days, hours and days, so the buttons for days and hours give different
// patterns: "x x" and " x ".
TEST_F(ConceptoMasivo, TheTickButtons) {
    Empresa("E1");
    Empleado("P1", "E1", "1", "T", "A", "D");
    Empleado("P2", "E1", "2", "T", "A", "H");
    Empleado("P3", "E1", "3", "T", "A", "D");
    Open(TAgregadoDeConceptoPersonal::StaticClass());
    // The steps go on in the same window, so each expected pattern depends on the one before.
    // btnDias followed by btnHoras gives "xxx", which shows that these two add ticks without
    // clearing those already set.
    const struct {
        QPushButton* button;
        QString ticks;
    } steps[] = {
        {frame->btnTodos, "xxx"},   {frame->btnNinguno, "   "}, {frame->btnHoras, " x "}, {frame->btnInvertir, "x x"},
        {frame->btnNinguno, "   "}, {frame->btnDias, "x x"},    {frame->btnHoras, "xxx"}, {frame->btnInvertir, "   "},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button->text().toStdString());
        step.button->click();
        QString ticks;
        for (const QString& item : Items()) ticks += item[1];
        EXPECT_EQ(ticks, step.ticks);
        // The count kept by the object must follow the ticks in the widget after every button,
        // because both are read from different places.
        EXPECT_EQ(object->Marcados(), step.ticks.count('x'));
    }
    EXPECT_EQ(frame->btnTodos->geometry(), QRect(7, 0, 75, 20));
    EXPECT_EQ(frame->btnHoras->geometry(), QRect(315, 0, 75, 20));
    EXPECT_EQ(frame->btnDias->text(), "&Dias");
}

// Each case leaves out a single input and fills in the others, so the expected text can come from
// one check only and the cases do not depend on the order of the checks.
TEST_F(ConceptoMasivo, EachRefusalShowsItsTextAndChangesNothing) {
    Empresa("E1");
    Empresa("E2");
    Empleado("P1", "E1", "1");
    Asignado("A1", "P1", "C1", "A");
    // The concept of two blanks in the second case must be refused like a missing one.
    const struct {
        const TSystemObjectClass* cls;
        const char* concepto;
        const char* empresa;
        bool tick;
        const char* error;
    } cases[] = {
        {&TAgregadoDeConceptoPersonal::StaticClass(), "", "E1", true, "Debe indicar el concepto a agregar."},
        {&TBorradoDeConceptoPersonal::StaticClass(), "  ", "E1", true, "Debe indicar el concepto a borrar."},
        {&TAgregadoDeConceptoPersonal::StaticClass(), "C2", "", true, "Debe indicar la empresa de los empleados."},
        {&TBorradoDeConceptoPersonal::StaticClass(), "C1", "", true, "Debe indicar la empresa de los empleados."},
        {&TAgregadoDeConceptoPersonal::StaticClass(), "C2", "E1", false,
         "Debe seleccionar los empleados a agregar el concepto."},
        {&TBorradoDeConceptoPersonal::StaticClass(), "C1", "E1", false,
         "Debe seleccionar los empleados a borrar el concepto."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Open(*c.cls);
        object->GetEmpresa()->SetLinkedUuid("E1");
        if (c.tick) Tick(0);
        object->GetEmpresa()->SetReadOnly(false);
        if (QString(c.empresa).isEmpty()) {
            // the list stays from the company chosen before
            object->GetEmpresa()->SetLinkedUuid("");
        }
        // Forgets the statements of opening the window and choosing the company, so that Writes
        // reports just what the refused run wrote.
        db.ForgetStatements();
        Ejecutar(c.concepto);
        EXPECT_EQ(shell.Errors(), QStringList({c.error}));
        EXPECT_TRUE(shell.Infos().isEmpty());
        EXPECT_TRUE(db.Writes().isEmpty()) << db.Writes().join('\n').toStdString();
        EXPECT_EQ(Asignaciones(), QStringList({"P1 C1 A"}));
        // No progress at all means that the refusal came before the first employee was handled.
        EXPECT_TRUE(progress.isEmpty());
        // A refused run keeps the concept the operator entered, even the two blanks, whereas a
        // completed run clears it.
        EXPECT_EQ(object->GetConcepto()->GetLinkedUuid(), c.concepto);
    }
}

TEST_F(ConceptoMasivo, AddingSkipsLiveAssignmentsAndRemovingTouchesOnlyTheConcept) {
    Empresa("E1");
    Empleado("P1", "E1", "1");
    Empleado("P2", "E1", "2");
    Empleado("P3", "E1", "3");
    Empleado("P4", "E1", "4");
    Asignado("A1", "P1", "C1", "A");  // already holds it
    Asignado("A2", "P2", "C1", "D");  // removed before
    Asignado("A3", "P2", "C2", "A");  // another concept
    Asignado("A4", "P4", "C1", "A");  // not ticked

    Open(TAgregadoDeConceptoPersonal::StaticClass());
    Tick(0);
    Tick(1);
    Tick(2);
    Ejecutar("C1");
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    EXPECT_EQ(shell.Infos(), QStringList({"Se completó el agregado con éxito"}));
    // P1 keeps its single live row. P2 gets a new live row beside the removed one, which is not
    // brought back to life, and P3 gets its first.
    EXPECT_EQ(Asignaciones(), QStringList({"P1 C1 A", "P2 C1 A", "P2 C1 D", "P2 C2 A", "P3 C1 A", "P4 C1 A"}));
    // The percentage is the employee's place among the ticked ones, rounded: 1 of 3 is 33 and 2 of
    // 3 is 67. P1 is reported although nothing is added for it, and the last report empties the
    // text and the bar.
    EXPECT_EQ(progress, QStringList({"Procesando 1 - Nombre P1 33", "Procesando 2 - Nombre P2 67",
                                     "Procesando 3 - Nombre P3 100", " 0"}));
    // after the run: no concept, the list and its ticks shown, everything editable again
    EXPECT_TRUE(object->GetConcepto()->GetLinkedUuid().isEmpty());
    EXPECT_EQ(Items(),
              QStringList({"[x] 1 - Nombre P1", "[x] 2 - Nombre P2", "[x] 3 - Nombre P3", "[ ] 4 - Nombre P4"}));
    EXPECT_TRUE(frame->lstPersonal->isEnabled());
    EXPECT_FALSE(object->GetConcepto()->ReadOnly);
    EXPECT_FALSE(object->GetEmpresa()->ReadOnly);
    EXPECT_TRUE(window->btEjecutar->isEnabled());

    Open(TBorradoDeConceptoPersonal::StaticClass());
    Tick(0);
    Tick(1);
    Tick(2);
    Ejecutar("C1");
    EXPECT_EQ(shell.Infos(), QStringList({"Se completó el borrado con éxito"}));
    // Removing marks the live rows as D and deletes none, so P2 now has two removed rows of C1.
    // Its C2 and the unticked P4 stay live.
    EXPECT_EQ(Asignaciones(), QStringList({"P1 C1 D", "P2 C1 D", "P2 C1 D", "P2 C2 A", "P3 C1 D", "P4 C1 A"}));
}

TEST_F(ConceptoMasivo, ASecondRunInTheSameWindowWorksOnTheListAsShown) {
    Empresa("E1");
    Empleado("P1", "E1", "1");
    Empleado("P2", "E1", "2");
    Open(TAgregadoDeConceptoPersonal::StaticClass());
    Tick(1);
    Ejecutar("C1");
    EXPECT_EQ(Asignaciones(), QStringList({"P2 C1 A"}));
    // The tick on P2 is still there from the first run, so the second run gives C2 to both
    // employees although only P1 is ticked here.
    Tick(0);
    Ejecutar("C2");
    EXPECT_EQ(shell.Infos(), QStringList({"Se completó el agregado con éxito"}));
    EXPECT_EQ(Asignaciones(), QStringList({"P1 C2 A", "P2 C1 A", "P2 C2 A"}));
}

TEST_F(ConceptoMasivo, AFailedStepChangesNothingAndShowsNoDoneText) {
    Empresa("E1");
    // P1 and P5 hold the concept already, so adding inserts rows for P2, P3 and P4. The refusal at
    // P4 then finds two new rows that have to be undone.
    for (int i = 1; i <= 5; ++i) Empleado(QString("P%1").arg(i), "E1", QString::number(i));
    Asignado("A1", "P1", "C1", "A");
    Asignado("A5", "P5", "C1", "A");
    // the engine refuses the third new assignment and a removal of P5's
    db.Exec("CREATE EXCEPTION NO_ASIGNAR 'Rechazada por la base'");
    db.Exec(
        "CREATE TRIGGER NO_ASIGNAR_P4 FOR EMPLEADOS_CONCEPTOS BEFORE INSERT AS BEGIN IF (NEW.PERSONAL = 'P4') "
        "THEN EXCEPTION NO_ASIGNAR; END");
    // Removing changes the rows of P1 and P5. The refusal at P5 must leave P1's assignment live as
    // well.
    db.Exec(
        "CREATE TRIGGER NO_BORRAR_P5 FOR EMPLEADOS_CONCEPTOS BEFORE UPDATE AS BEGIN IF (OLD.PERSONAL = 'P5') "
        "THEN EXCEPTION NO_ASIGNAR; END");
    const QStringList before = Asignaciones();
    for (const TSystemObjectClass* cls :
         {&TAgregadoDeConceptoPersonal::StaticClass(), &TBorradoDeConceptoPersonal::StaticClass()}) {
        SCOPED_TRACE(cls->name.toStdString());
        Open(*cls);
        object->btnTodosClick();
        Ejecutar("C1");
        ASSERT_EQ(shell.Errors().size(), 1);
        EXPECT_TRUE(shell.Errors()[0].contains("Rechazada por la base")) << shell.Errors()[0].toStdString();
        EXPECT_TRUE(shell.Infos().isEmpty());
        EXPECT_EQ(Asignaciones(), before);
        EXPECT_TRUE(frame->lstPersonal->isEnabled());
        // The ticks survive the failure, so the operator can run the process again without
        // choosing the employees anew.
        EXPECT_EQ(object->Marcados(), 5);
    }
}

TEST_F(ConceptoMasivo, TwoThousandTicksAreAddedRemovedAndAddedAgain) {
    Empresa("E1");
    // One block executed by the server inserts the 2000 employees. The number becomes part of the
    // key and of the name and is also the file number, so employee 1000 is "1000 - N1000".
    db.Exec(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 2000) DO BEGIN "
        "INSERT INTO EMPLEADOS (UUID, LEGAJO, NOMBRE, EMPRESA, ACTIVO, ESTADO) VALUES ('P' || :I, :I, 'N' || :I, "
        "'E1', 'T', 'A'); I = I + 1; END END");
    Open(TAgregadoDeConceptoPersonal::StaticClass());
    ASSERT_EQ(frame->lstPersonal->count(), 2000);
    // listed by LEGAJO as text: "1", "10", "100", "1000", "1001", ...
    QStringList legajos;
    for (int i = 1; i <= 2000; ++i) legajos << QString::number(i);
    // Sorts the numbers as text like the list does, which lets the checks below work out the
    // employee expected at a given place.
    std::sort(legajos.begin(), legajos.end());
    EXPECT_EQ(frame->lstPersonal->item(3)->text(), "1000 - N1000");
    // The steps build on each other. The third one adds 2000 new live rows beside the 2000 removed
    // ones, and the fourth finds everybody holding the concept and adds nothing.
    const struct {
        const TSystemObjectClass* cls;
        const char* done;
        qint64 live, deleted;
    } steps[] = {
        {&TAgregadoDeConceptoPersonal::StaticClass(), "Se completó el agregado con éxito", 2000, 0},
        {&TBorradoDeConceptoPersonal::StaticClass(), "Se completó el borrado con éxito", 0, 2000},
        {&TAgregadoDeConceptoPersonal::StaticClass(), "Se completó el agregado con éxito", 2000, 2000},
        {&TAgregadoDeConceptoPersonal::StaticClass(), "Se completó el agregado con éxito", 2000, 2000},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.done);
        Open(*step.cls);
        frame->btnTodos->click();
        Ejecutar("C1");
        EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
        EXPECT_EQ(shell.Infos(), QStringList({step.done}));
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM EMPLEADOS_CONCEPTOS WHERE ESTADO='A'"), step.live);
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM EMPLEADOS_CONCEPTOS WHERE ESTADO='D'"), step.deleted);
        // As many different employees as live rows means that nobody holds the concept twice.
        EXPECT_EQ(db.Count("SELECT COUNT(DISTINCT PERSONAL) FROM EMPLEADOS_CONCEPTOS WHERE ESTADO='A'"), step.live);
        // One report for each of the 2000 employees plus the closing one. Index 999 is the 1000th
        // employee, hence 50 percent.
        EXPECT_EQ(progress.size(), 2001);
        EXPECT_EQ(progress.value(999), QString("Procesando %1 - N%1 50").arg(legajos[999]));
        EXPECT_EQ(progress.value(1999), QString("Procesando %1 - N%1 100").arg(legajos[1999]));
    }
}

// SetUp made the first start. The two tasks must then be found once, with their fixed keys and
// numbers, and not doubled by the second start.
TEST_F(ConceptoMasivo, ThePermissionTasksAreRegisteredOnceAfterTwoStarts) {
    RunCalculationStructureCheck();  // a second start
    EXPECT_EQ(db.Column("SELECT TRIM(UUID) || '|' || NOMBRE || '|' || ORDEN || '|' || IDENTIFICADOR || '|' || ESTADO "
                        "FROM TAREAS WHERE ORDEN IN (881, 882) ORDER BY ORDEN"),
              QStringList({"AGREGADO_CONCEPTO|Agregado de Concepto Personal|881|881|A",
                           "BORRADO_CONCEPTO|Borrado de Concepto Personal|882|882|A"}));
}

}  // namespace
