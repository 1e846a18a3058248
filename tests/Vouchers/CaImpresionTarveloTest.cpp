// The print actions of a run as its windows offer them: where they are declared, what
// they run on, and the copy of the run's e-mail addresses to the clipboard.
#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "Framework/Core/ContextualActions.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Vouchers/CaImpresionTarvelo.h"
#include "Framework/Ui/ProgramFont.h"
#include "Vouchers/DocumentosSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

TEST(DireccionesEmailTexto, SplitsEveryFieldIntoItsAddressesInOrder) {
    struct TCase {
        const char* name;
        QStringList campos;
        QString texto;
    };
    const std::vector<TCase> cases = {
        {"one each", {"ana@sur.com.ar", "luis@sur.com.ar"}, "ana@sur.com.ar, luis@sur.com.ar"},
        {"two with a slash",
         {"ana@sur.com.ar", "luis@sur.com.ar / lm@gmail.com"},
         "ana@sur.com.ar, luis@sur.com.ar, lm@gmail.com"},
        {"slash without blanks", {"a@x.com/b@y.com"}, "a@x.com, b@y.com"},
        {"blanks", {"  a@x.com   b@y.com  "}, "a@x.com, b@y.com"},
        {"empty fields left out", {"", "   ", "a@x.com", QString()}, "a@x.com"},
        {"slashes at either end leave no empty address", {"/a@x.com/", " / "}, "a@x.com"},
        {"nothing", {"", " "}, ""},
        {"none", {}, ""},
    };
    // EXPECT_EQ lets the loop go on after a failure, and the trace names the row, so one run
    // reports every row that fails.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextoDireccionesEmail(c.campos), c.texto);
    }
}

// Holds a run loaded from the test's database. The run is declared last, so it is destroyed before
// the database and the shell it was used with.
class CaImpresionTarveloTest : public ::testing::Test {
protected:
    // The slips and employees of run L1 that the tests refer to (R3, P3, P7, P12) are not inserted
    // by the tests themselves, so they have to come from the fixture rows set up here.
    void SetUp() override {
        RunDocumentosStructureCheck();
        InsertDocumentosFixture(db);
        run = SystemObjectFactory().Create<TLiquidacion>();
        // A fatal failure in SetUp keeps googletest from running the test body, so no test works
        // on a run that was not loaded.
        ASSERT_TRUE(run->LoadObject("L1"));
    }
    // Writes straight to the table, past the employee object. A UUID that matches no row updates
    // nothing and raises no failure here.
    void Email(const QString& personal, const QString& email) {
        db.Exec("UPDATE EMPLEADOS SET EMAIL = " + Quoted(email) + " WHERE UUID = " + Quoted(personal));
    }
    // The run's action at `index` of its declared list.
    TSystemObjectContextualAction* Action(int index) { return run->ContextualActions().GetAction(index); }

    TRecordingShell shell;
    TTestDatabase db;
    std::unique_ptr<TLiquidacion> run;
};

// The modes are compared for equality, so a mode too many fails just as a missing one does: the
// first two actions take exactly amBrowse and amView, the copy action amBrowse alone.
TEST_F(CaImpresionTarveloTest, TheRunDeclaresItsPrintActionsInTheirPlaces) {
    struct TCase {
        int index;
        const char* caption;
        const char* shortCaption;
        int modes;
    };
    const std::vector<TCase> cases = {
        {5, "Imprimir Libro de Tarvelo y Jornales", "Imprimir Libro Tarvelo", amBrowse | amView},
        {6, "Imprimir Reporte Conceptos Liquidación", "Imprimir Reporte Conceptos", amBrowse | amView},
        {7, "Copiar Todas las Direcciones de Mail al Portapapeles de Windows", "Copiar Emails", amBrowse},
    };
    // Fatal on purpose: with fewer than eight actions, the indexes 5 to 7 read below would not all
    // exist.
    ASSERT_EQ(run->ContextualActions().Count(), 8);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.caption);
        TSystemObjectContextualAction* action = Action(c.index);
        ASSERT_NE(action, nullptr);
        // The cast must give null. An action of type TMissingContextualAction, or of one derived
        // from it, fails here even if its caption and modes are right.
        EXPECT_EQ(dynamic_cast<TMissingContextualAction*>(action), nullptr);
        EXPECT_EQ(action->Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(action->ShortCaption, QString::fromUtf8(c.shortCaption));
        EXPECT_EQ(action->Modes, c.modes);
        EXPECT_EQ(action->Number, 0);
    }
}

// Execute returns 0 whether or not a report appears, so the return value proves nothing by itself;
// the pages captured tell the two outcomes apart.
TEST_F(CaImpresionTarveloTest, TheReportActionsShowTheirReportOnARunAndDoNothingOnAnythingElse) {
    auto slip = SystemObjectFactory().Create<TReciboSueldo>();
    for (int index : {5, 6}) {
        SCOPED_TRACE(index);
        // A new capture for each action starts the count at zero, so the 1 expected below belongs
        // to this action alone.
        TPaginasCapturadas captured;
        EXPECT_EQ(Action(index)->Execute(slip.get()), 0);
        EXPECT_EQ(Action(index)->Execute(nullptr), 0);
        // Checked before the run is passed, while any preview could only come from the slip or the
        // null pointer.
        EXPECT_EQ(captured.shown, 0);
        EXPECT_EQ(Action(index)->Execute(run.get()), 0);
        EXPECT_EQ(captured.shown, 1);
        EXPECT_EQ(captured.title, index == 5 ? "LIBRO TARVELO Y JORNALES Ley Nro. 20.744" : "RESUMEN POR CONCEPTO");
    }
    EXPECT_TRUE(shell.Errors().isEmpty());
}

// A number wider than its column: the action shows why in its box and draws no preview.
TEST_F(CaImpresionTarveloTest, TheReportActionsShowTheRefusalOfANumberWiderThanItsColumn) {
    ASSERT_TRUE(UseProgramFont());  // measured in the program's face, whatever the machine has
    InsertConcepto(db, "C1", "1", "R", {{"DESCRIPCION", "'Sueldo básico'"}});
    InsertDetalle(db, "D1", "R3", "C1", {{"CANTIDAD", "1"}, {"IMPORTE", "1"}, {"HABERES", "123456789012.34"}});
    const std::vector<std::pair<int, QString>> cases = {
        {5,
         "El valor de Importe del concepto 1 Sueldo básico de Acosta Ana ($123.456.789.012,34) no cabe en su columna "
         "del libro; no se imprimió nada."},
        {6,
         "El valor de H. Remunerativos del concepto 1 Sueldo básico ($123.456.789.012,34) no cabe en su columna del "
         "resumen; no se imprimió nada."},
    };
    for (const auto& [index, refusal] : cases) {
        SCOPED_TRACE(index);
        // Errors() is compared as a whole list, so the first action's refusal has to go before the
        // second one runs.
        shell.Clear();
        TPaginasCapturadas captured;
        EXPECT_EQ(Action(index)->Execute(run.get()), 0);
        EXPECT_EQ(captured.shown, 0);
        EXPECT_EQ(shell.Errors(), QStringList{refusal});
    }
}

// P12 gets its address before P3, yet P3's two addresses are expected first, so the order of
// writing does not decide. P7's empty field leaves no gap or extra comma.
TEST_F(CaImpresionTarveloTest, TheAddressesOfTheRunsActiveEmployeesGoToTheClipboardInEmployeeNumberOrder) {
    Email("P12", "zapata@sur.com.ar");
    Email("P3", "acosta@sur.com.ar / ana.acosta@gmail.com");
    Email("P7", "");
    // a deleted slip and an inactive employee of the run give nothing
    InsertEmpleado(db, "P9", "9", "Baja Pedro", {{"EMAIL", "'baja@sur.com.ar'"}, {"ESTADO", "'D'"}});
    InsertRecibo(db, "R9", "L1", "P9");
    // Here the 'D' is on the slip and not on the employee, the reverse of P9, so each of the two
    // states is tested on its own.
    InsertEmpleado(db, "P8", "8", "Borrado Recibo", {{"EMAIL", "'borrado@sur.com.ar'"}});
    InsertRecibo(db, "R8", "L1", "P8", {{"ESTADO", "'D'"}});
    // another run's employee neither
    InsertLiquidacion(db, "L2", "E1", {{"NUMERO", "2"}});
    InsertEmpleado(db, "P5", "5", "Otra Liquidación", {{"EMAIL", "'otra@sur.com.ar'"}});
    InsertRecibo(db, "R5", "L2", "P5");

    // A known text beforehand shows that the action replaces the clipboard and does not add to it.
    QGuiApplication::clipboard()->setText("antes");
    EXPECT_EQ(Action(7)->Execute(run.get()), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "acosta@sur.com.ar, ana.acosta@gmail.com, zapata@sur.com.ar");
    EXPECT_EQ(shell.Infos(), QStringList({"Se copiaron las direcciones de email al portapapeles."}));
    EXPECT_TRUE(shell.Errors().isEmpty());
}

TEST_F(CaImpresionTarveloTest, ARunWithoutAddressesLeavesTheClipboardAsItWas) {
    // A field that is not empty but holds only separators still yields no address, so the action
    // takes its error path and never reaches the clipboard.
    Email("P12", " / ");
    QGuiApplication::clipboard()->setText("lo que había");
    EXPECT_EQ(Action(7)->Execute(run.get()), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "lo que había");
    EXPECT_EQ(shell.Errors(), QStringList({"No se copiaron las direcciones de email al portapapeles."}));
    EXPECT_TRUE(shell.Infos().isEmpty());
    // on anything but a run it does nothing
    auto slip = SystemObjectFactory().Create<TReciboSueldo>();
    EXPECT_EQ(Action(7)->Execute(slip.get()), 0);
    // The shell was not cleared, so a size of 1 is the earlier error alone: the slip added no
    // message.
    EXPECT_EQ(shell.Errors().size(), 1);
}

}  // namespace
