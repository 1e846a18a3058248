// ctest-labels: ui data
// The payment order's frame offscreen as the windows show it: the panel's controls and
// captions, the grid's headings, widths, alignment and editing, typing an amount
// through the grid's editor, and the line's empty frame.
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "Statutory/Payments/PagoHaberesFrames.h"
#include "Statutory/Payments/PagoHaberesSupport.h"
#include "support/FrameText.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

using F = TFilasPagoHaberes;

// Sets up one run, L1, with two active employees who each have an account and a slip. Their
// amounts, 1234.5 and 10, give the total of 1244.5 that the first test expects.
class PaymentsFrames : public TDatabaseTest {
protected:
    void SetUp() override {
        // Registers the payment classes and then runs the structure check, so it has to come
        // before the inserts, which need the tables.
        RunPaymentsStructureCheck();
        RegisterPayrollOnce();
        RegisterPaymentsFrames();
        InsertEmpresa(db, "E1", QString());
        InsertBancoConSucursales(db, "B1", 1);
        InsertTiposDeCuenta(db);
        InsertLiquidacionDePago(db, "L1", "E1");
        // The name is stored in mixed case with Ñ and ú. The grid is expected to show it in
        // capitals, so the conversion has to cover accented letters too.
        InsertEmpleadoDePago(db, "P1", "1", "Ñandú Ana");
        InsertCuentaDeEmpleado(db, "C1", "P1", "B1", "B1-S1", "CA", "0110599520000001234568");
        InsertReciboDePago(db, "R1", "L1", "P1", 1234.5);
        InsertEmpleadoDePago(db, "P2", "2", "Bo");
        // The account type differs from the first employee's, so both descriptions appear in the
        // grid and both count towards the width of that column.
        InsertCuentaDeEmpleado(db, "C2", "P2", "B1", "B1-S1", "CC", "0110599520000001234568");
        InsertReciboDePago(db, "R2", "L1", "P2", 10);
    }
};

TEST_F(PaymentsFrames, TheOrderShowsItsPanelAndTheRunsRowsInTheGrid) {
    auto order = SystemObjectFactory().Create<TOrdenDePagoDeHaberes>();
    order->InitNewObject();
    TPayrollEditFrame* frame = ShowFrame(*order, wmNew);
    ASSERT_NE(frame, nullptr);
    // Each entry is a control's name and its caption, compared to the last space. The & marks the
    // shortcut letter.
    EXPECT_EQ(PropertyCaptions(frame),
              QStringList({"edtFECHA_ACREDITACION &Fecha acreditación: ", "edtREFERENCIA &Referencia: ",
                           "edtLIQUIDACION &Liquidación: ", "edtPRESTACION &Prestación: ", "edtLINEAS Lineas: ",
                           "edtIMPORTE_TOTAL Importe Total:", "edtNUMERO &Número: "}));
    EXPECT_EQ(Ctl<TsoDouble>(frame, "IMPORTE_TOTAL")->DisplayFormat(), QStringLiteral(",0.00"));
    auto* grid = frame->findChild<QTableView*>("grd_pago_haberes");
    ASSERT_NE(grid, nullptr);
    QAbstractItemModel* model = grid->model();
    ASSERT_NE(model, nullptr);
    QStringList headings;
    for (int c = 0; c < model->columnCount(); ++c)
        headings << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headings,
              QStringList({"LEGAJO", "EMPLEADOS", "BANCO", "SUCURSAL", "TIPO DE CUENTA", "IMPORTE", "OBSERVACIONES"}));
    EXPECT_EQ(model->rowCount(), 1) << "a new order starts with one empty row";
    // The amount column is locked while the row is empty. The same cell becomes editable below,
    // once the run has filled it.
    EXPECT_FALSE(model->flags(model->index(0, F::cImporte)) & Qt::ItemIsEditable);

    // Linking the run is what loads the grid. Its two slips replace the empty row, so the count
    // becomes 2 and not 3.
    order->GetLiquidacion()->SetLinkedUuid("L1");
    QApplication::processEvents();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->data(model->index(0, F::cEmpleado), Qt::DisplayRole).toString(), QStringLiteral("ÑANDÚ ANA"));
    EXPECT_EQ(model->data(model->index(0, F::cImporte), Qt::DisplayRole).toString(), QStringLiteral("$ 1.234,50"));
    EXPECT_EQ(grid->columnWidth(F::cImporte), 170);
    EXPECT_EQ(grid->columnWidth(F::cObservaciones), 170);
    const QFontMetrics metrics(grid->font());
    // The legajos "1" and "2" are narrower than their heading, so the heading alone sets the
    // width: its text plus 8, but at least 20.
    EXPECT_EQ(grid->columnWidth(F::cLegajo), std::max(20, metrics.horizontalAdvance("LEGAJO") + 8));
    // Measures with the grid's own font, so the expected widths hold whatever font the machine
    // has. The heading is passed along with the cell texts because either may be the widest.
    auto widest = [&](std::initializer_list<const char*> texts) {
        int w = 0;
        for (const char* t : texts) w = std::max(w, metrics.horizontalAdvance(QString::fromUtf8(t)));
        return w + 8;
    };
    EXPECT_EQ(grid->columnWidth(F::cTipoCuenta), widest({"TIPO DE CUENTA", "Caja de Ahorro", "Cuenta Corriente"}));
    EXPECT_EQ(grid->columnWidth(F::cEmpleado), widest({"EMPLEADOS", "ÑANDÚ ANA", "BO"}));
    EXPECT_TRUE(Ctl<TsoLinkedObject>(frame, "LIQUIDACION")->GetReadOnly()) << "the run stays for the window's life";
    // Stops at the visible columns, which leaves out the hidden keys that follow in the rows.
    for (int c = 0; c < F::kColumnasVisibles; ++c) {
        SCOPED_TRACE(c);
        const bool editable = c == F::cImporte || c == F::cObservaciones;
        EXPECT_EQ(bool(model->flags(model->index(0, c)) & Qt::ItemIsEditable), editable);
        const auto align = model->data(model->index(0, c), Qt::TextAlignmentRole).value<Qt::Alignment>();
        // Right alignment goes with editing and not with numbers: OBSERVACIONES holds text and is
        // still aligned right.
        EXPECT_EQ(bool(align & Qt::AlignRight), editable);
    }
    EXPECT_DOUBLE_EQ(Ctl<TsoDouble>(frame, "IMPORTE_TOTAL")->DoubleValue(), 1244.5)
        << "the total control follows at once";
    delete frame;
}

// Uses real key presses instead of setData(), so the path from the open editor to the order is
// covered, both during typing and after leaving the cell.
TEST_F(PaymentsFrames, TypingInTheGridUpdatesTheTotalsAtOnceAndLeavingShowsTheMoneyFormat) {
    auto order = SystemObjectFactory().Create<TOrdenDePagoDeHaberes>();
    order->InitNewObject();
    TPayrollEditFrame* frame = ShowFrame(*order, wmNew);
    ASSERT_NE(frame, nullptr);
    order->GetLiquidacion()->SetLinkedUuid("L1");
    auto* grid = frame->findChild<QTableView*>("grd_pago_haberes");
    // The frame gets a size and is shown so that the grid is laid out before an editor is opened
    // on a cell.
    frame->resize(900, 500);
    frame->show();
    QApplication::processEvents();
    // Model row 1 is the second employee, whose slip is 10.
    const QModelIndex cell = grid->model()->index(1, F::cImporte);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    QApplication::processEvents();
    auto* editor = grid->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // With the old amount selected, the first key replaces it; otherwise the digits would be added
    // to the text already there.
    editor->selectAll();
    QTest::keyClicks(editor, "1500");
    // 1234.5 + 1500 = 2734.5 with the editor still open, so the order takes the amount as it is
    // typed and does not wait for the commit.
    EXPECT_EQ(order->GetImporteTotal()->GetAsFloat(), 2734.5) << "before leaving the cell";
    EXPECT_EQ(order->GetLineas()->GetAsInteger(), 2);
    QTest::keyClick(editor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(grid->model()->data(cell, Qt::DisplayRole).toString(), QStringLiteral("$ 1.500,00"));
    // The same cell seen from the order. Filas() keeps its headings in row 0, so model row 1 is
    // row 2 here.
    EXPECT_EQ(order->Filas().Cell(F::cImporte, 2), QStringLiteral("$ 1.500,00"));
    EXPECT_TRUE(order->IsModified());
    delete frame;

    // the view window's grid edits nothing
    auto view = SystemObjectFactory().Create<TOrdenDePagoDeHaberes>();
    view->InitNewObject();
    TPayrollEditFrame* viewFrame = ShowFrame(*view, wmView);
    auto* viewGrid = viewFrame->findChild<QTableView*>("grd_pago_haberes");
    for (int c = 0; c < F::kColumnasVisibles; ++c)
        EXPECT_FALSE(viewGrid->model()->flags(viewGrid->model()->index(0, c)) & Qt::ItemIsEditable);
    delete viewFrame;
}

// The line still gets a frame of its own, not a null one, but that frame has no captioned
// controls.
TEST_F(PaymentsFrames, TheLineHasAnEmptyFrame) {
    auto line = SystemObjectFactory().Create<TOrdenDePagoDeHaberesDetalle>();
    line->InitNewObject();
    TPayrollEditFrame* frame = ShowFrame(*line, wmEdit);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(PropertyCaptions(frame).isEmpty());
    delete frame;
}

}  // namespace
