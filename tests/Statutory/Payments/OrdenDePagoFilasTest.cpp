// ctest-labels: data server
// A payment order filled from a run as the creation window fills it: which slips give
// a row, in which order and with which texts; the grid's editing rules, the amounts as
// typed, the totals, and what the save makes of the rows (new, again, and after a
// line's account or employee stopped being payable).
#include <gtest/gtest.h>

#include "Statutory/Payments/PagoHaberesSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

using F = TFilasPagoHaberes;

class PaymentRows : public TDatabaseTest {
protected:
    void SetUp() override {
        RunPaymentsStructureCheck();
        InsertEmpresa(db, "E1", QString());
        InsertBancoConSucursales(db, "B1", 3);
        InsertTiposDeCuenta(db);
        InsertLiquidacionDePago(db, "L1", "E1");
        InsertLiquidacionDePago(db, "L2", "E1");
        InsertLiquidacionDePago(db, "L3", "E1");  // no payable slip
    }
    // An employee of run L1 with a principal account in branch 2 of bank B1.
    void Payable(const QString& p, const QString& legajo, const QString& nombre, double neto) {
        InsertEmpleadoDePago(db, p, legajo, nombre);
        InsertCuentaDeEmpleado(db, "C" + p, p, "B1", "B1-S2", "CA", "0110599520000001234568");
        InsertReciboDePago(db, "R" + p, "L1", p, neto);
    }
    // A new order in its creation window, the run chosen.
    std::unique_ptr<TOrdenDePagoDeHaberes> NewOrder(const QString& run = QStringLiteral("L1")) {
        auto order = SystemObjectFactory().Create<TOrdenDePagoDeHaberes>();
        order->InitNewObject();
        order->WindowMode = wmNew;
        order->AfterShowData();
        if (!run.isEmpty()) order->GetLiquidacion()->SetLinkedUuid(run);
        return order;
    }
    // A stored order opened as a window of that mode opens it.
    std::unique_ptr<TOrdenDePagoDeHaberes> Open(const QString& uuid, quint8 mode) {
        auto order = SystemObjectFactory().Create<TOrdenDePagoDeHaberes>();
        EXPECT_TRUE(order->LoadObject(uuid));
        order->WindowMode = mode;
        order->AfterShowData();
        return order;
    }
    // The window's save: validation, the rows become lines, the rows written.
    static bool Save(TOrdenDePagoDeHaberes& order) {
        if (!order.Validate()) return false;
        bool cancel = false;
        order.BeforeSave(cancel);
        if (cancel || !order.SaveObject()) return false;
        order.AcceptChanges();
        return true;
    }
    QStringList ActiveLines(const QString& order) {
        return db.Column(
            QStringLiteral("SELECT TRIM(CUENTA_BANCARIA) || '|' || TRIM(PERSONAL) || '|' || IMPORTE || '|' || "
                           "COALESCE(OBSERVACIONES, '') FROM ORDEN_PAGO_HABERES_DETALLE WHERE ORDEN_PAGO = '") +
            order + QStringLiteral("' AND ESTADO = 'A' ORDER BY 1"));
    }
};

TEST_F(PaymentRows, ChoosingARunGivesARowPerPayableSlipOrderedByLegajo) {
    struct Employee {
        const char* what;
        const char* uuid;
        const char* legajo;
        std::function<void(TTestDatabase&, const QString&)> setup;  // after the payable defaults
        bool row;
    };
    const Employee employees[] = {
        {"payable, legajo 9", "P9", "9", nullptr, true},
        {"payable, legajo 10 (listed before 9)", "P10", "10", nullptr, true},
        {"no principal account", "PNP", "20",
         [](TTestDatabase& d, const QString& p) {
             d.Exec("UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET ACTIVO = 'F' WHERE PERSONAL = '" + p + "'");
         },
         false},
        {"principal account deleted", "PCD", "21",
         [](TTestDatabase& d, const QString& p) {
             d.Exec("UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET ESTADO = 'D' WHERE PERSONAL = '" + p + "'");
         },
         false},
        {"account without branch", "PSS", "22",
         [](TTestDatabase& d, const QString& p) {
             d.Exec("UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET SUCURSAL = NULL WHERE PERSONAL = '" + p + "'");
         },
         false},
        {"account without bank", "PSB", "23",
         [](TTestDatabase& d, const QString& p) {
             d.Exec("UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET BANCO = 'NADA' WHERE PERSONAL = '" + p + "'");
         },
         false},
        {"account without type", "PST", "24",
         [](TTestDatabase& d, const QString& p) {
             d.Exec("UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET TIPO_CUENTA = NULL WHERE PERSONAL = '" + p + "'");
         },
         false},
        {"slip deleted", "PRD", "25",
         [](TTestDatabase& d, const QString& p) {
             d.Exec("UPDATE LIQ_RECIBOS SET ESTADO = 'D' WHERE PERSONAL = '" + p + "'");
         },
         false},
        {"employee deleted", "PED", "26",
         [](TTestDatabase& d, const QString& p) {
             d.Exec("UPDATE EMPLEADOS SET ESTADO = 'D' WHERE UUID = '" + p + "'");
         },
         false},
        {"slip of another run", "POR", "27",
         [](TTestDatabase& d, const QString& p) {
             d.Exec("UPDATE LIQ_RECIBOS SET LIQUIDACION = 'L2' WHERE PERSONAL = '" + p + "'");
         },
         false},
    };
    for (const Employee& e : employees) {
        const QString p = QString::fromLatin1(e.uuid);
        Payable(p, QString::fromLatin1(e.legajo), QStringLiteral("Peña ") + p, 1234.5);
        if (e.setup) e.setup(db, p);
    }
    // a second, non-principal account of a payable employee gives no second row
    InsertCuentaDeEmpleado(db, "CP9b", "P9", "B1", "B1-S3", "CC", "0110599520000009999999", false);

    auto order = NewOrder();
    QStringList expected;
    for (const char* p : {"P10", "P9"})
        expected << QStringLiteral("%1|PEÑA %2|Banco B1|Sucursal 2|Caja de Ahorro|$ 1.234,50||C%2|%2")
                        .arg(QString::fromLatin1(p).mid(1), QString::fromLatin1(p));
    EXPECT_EQ(RowsText(order->Filas()), expected);
    for (int c = 0; c < F::kColumnasVisibles; ++c) EXPECT_EQ(order->Filas().Cell(c, 0), F::Heading(c));
    EXPECT_EQ(F::Heading(F::cTipoCuenta), QStringLiteral("TIPO DE CUENTA"));
    EXPECT_TRUE(order->GetLiquidacion()->ReadOnly);
    EXPECT_EQ(order->GetImporteTotal()->GetAsFloat(), 2469.0);
    EXPECT_EQ(order->GetLineas()->GetAsInteger(), 2);
    EXPECT_EQ(order->GetDetalle()->GetCount(), 0) << "lines are made at the save";
}

// A net pay of half a cent is rounded as the bank file rounds it, on the stored digits:
// 2,675 and 1,005 are stored exactly, while their doubles (2,67499... and 1,00499...)
// showed "$ 2,67" and "$ 1,00" and the order paid a cent less than the slip.
TEST_F(PaymentRows, AHalfCentOfTheStoredNetPayIsRoundedUpAsTheBankFileRoundsIt) {
    Payable("P1", "1", "UNO", 2.675);
    Payable("P2", "2", "DOS", 1.005);
    Payable("P3", "3", "TRES", 1234.565);
    auto order = NewOrder();
    EXPECT_EQ(order->Filas().Cell(F::cImporte, 1), QStringLiteral("$ 2,68"));
    EXPECT_EQ(order->Filas().Cell(F::cImporte, 2), QStringLiteral("$ 1,01"));
    EXPECT_EQ(order->Filas().Cell(F::cImporte, 3), QStringLiteral("$ 1.234,57"));
    EXPECT_DOUBLE_EQ(order->GetImporteTotal()->GetAsFloat(), 1238.26);
    ASSERT_TRUE(Save(*order));
    EXPECT_EQ(ActiveLines(order->Uuid), QStringList({"CP1|P1|2.6800|", "CP2|P2|1.0100|", "CP3|P3|1234.5700|"}));

    // a stored line of half a cent is shown as the bank file pays it
    db.Exec("UPDATE ORDEN_PAGO_HABERES_DETALLE SET IMPORTE = 2.675 WHERE PERSONAL = 'P1'");
    auto view = Open(order->Uuid, wmView);
    EXPECT_EQ(view->Filas().Cell(F::cImporte, 1), QStringLiteral("$ 2,68"));
}

TEST_F(PaymentRows, ARunIsReadOnlyInViewWindowsAndARunWithoutPayableSlipsEmptiesTheGrid) {
    Payable("P1", "1", "UNO", 100);
    Payable("P2", "2", "DOS", 200);
    // outside a new or edit window the run's change fills nothing
    auto view = NewOrder(QString());
    view->WindowMode = wmView;
    view->GetLiquidacion()->SetLinkedUuid("L1");
    EXPECT_EQ(view->Filas().LineRowCount(), 0);
    EXPECT_FALSE(view->GetLiquidacion()->ReadOnly);

    // a new order on a run without payable slips: one empty row, totals 0
    auto empty = NewOrder("L3");
    EXPECT_EQ(empty->Filas().RowCount(), 2);
    EXPECT_EQ(RowsText(empty->Filas()), QStringList({"||||||||"}));
    EXPECT_EQ(empty->GetImporteTotal()->GetAsString(), QStringLiteral("0"));
    EXPECT_EQ(empty->GetLineas()->GetAsString(), QStringLiteral("0"));
    // an order of nobody is not saved: the box says the run has no slips
    EXPECT_FALSE(Save(*empty));
    EXPECT_EQ(shell.Errors(), QStringList{kLiquidacionSinRecibosParaPagar});
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM ORDEN_PAGO_HABERES"), 0);
    shell.Clear();

    // a stored order whose run is changed in its edit window to one without slips:
    // the old run's rows do not stay under the new run
    auto order = NewOrder();
    ASSERT_TRUE(Save(*order));
    auto edit = Open(order->Uuid, wmEdit);
    EXPECT_EQ(edit->Filas().LineRowCount(), 2);
    EXPECT_FALSE(edit->GetLiquidacion()->ReadOnly);
    edit->GetLiquidacion()->SetLinkedUuid("L3");
    EXPECT_EQ(edit->Filas().LineRowCount(), 0);
    EXPECT_EQ(edit->GetImporteTotal()->GetAsFloat(), 0.0);
    // saved so, it would pay nobody: refused, the stored lines kept
    EXPECT_FALSE(Save(*edit));
    EXPECT_EQ(shell.Errors(), QStringList{kLiquidacionSinRecibosParaPagar});
    EXPECT_EQ(ActiveLines(order->Uuid).size(), 2);
}

TEST_F(PaymentRows, OnlyAmountsAndRemarksOfLineRowsAreEditableAndOnlyInNewAndEditWindows) {
    Payable("P1", "1", "UNO", 100);
    auto order = NewOrder();
    ASSERT_EQ(order->Filas().RowCount(), 2);
    struct Case {
        quint8 mode;
        int column, row;
        bool editable;
    };
    const Case cases[] = {
        {wmNew, F::cImporte, 1, true},        {wmNew, F::cObservaciones, 1, true},
        {wmEdit, F::cImporte, 1, true},       {wmEdit, F::cObservaciones, 1, true},
        {wmView, F::cImporte, 1, false},      {wmView, F::cObservaciones, 1, false},
        {wmDelete, F::cImporte, 1, false},    {wmNew, F::cImporte, 0, false},
        {wmNew, F::cObservaciones, 0, false}, {wmNew, F::cLegajo, 1, false},
        {wmNew, F::cEmpleado, 1, false},      {wmNew, F::cBanco, 1, false},
        {wmNew, F::cSucursal, 1, false},      {wmNew, F::cTipoCuenta, 1, false},
        {wmNew, F::cCuenta, 1, false},        {wmNew, F::cImporte, 2, false},  // past the last row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("mode %1 column %2 row %3").arg(c.mode).arg(c.column).arg(c.row).toStdString());
        order->WindowMode = c.mode;
        EXPECT_EQ(order->CellEditable(c.column, c.row), c.editable);
    }
    // the empty row of a new order pays no one: nothing to type there
    auto empty = NewOrder("L3");
    EXPECT_FALSE(empty->CellEditable(F::cImporte, 1));
    EXPECT_TRUE(order->CellRightAligned(F::cImporte, 1));
    EXPECT_TRUE(order->CellRightAligned(F::cObservaciones, 1));
    EXPECT_FALSE(order->CellRightAligned(F::cEmpleado, 1));
    EXPECT_FALSE(order->CellRightAligned(F::cImporte, 0));
}

TEST_F(PaymentRows, AmountsAreReadAsTypedAndLeavingACellShowsTheMoneyFormat) {
    Payable("P1", "1", "UNO", 100);
    Payable("P2", "2", "DOS", 200);
    auto order = NewOrder();
    struct Case {
        const char* typed;
        double amount;
        const char* shown;  // after leaving the cell
        double total;
        qint64 lineas;
    };
    const Case cases[] = {
        {"$ 1.234,56", 1234.56, "$ 1.234,56", 1434.56, 2},
        {"1500", 1500, "$ 1.500,00", 1700, 2},
        {"1500,5", 1500.5, "$ 1.500,50", 1700.5, 2},
        {"", 0, "$ 0,00", 200, 1},
        {"abc", 0, "$ 0,00", 200, 1},
        {"0", 0, "$ 0,00", 200, 1},
        {"0,00001", 0.00001, "$ 0,00", 200, 1},  // counted only above 0.00001
        {"0,00002", 0.00002, "$ 0,00", 200.00002, 2},
        {"-50", -50, "-$ 50,00", 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        order->CellTextChanged(F::cImporte, 1, QString::fromUtf8(c.typed));
        EXPECT_DOUBLE_EQ(order->Filas().Amount(1), c.amount);
        EXPECT_DOUBLE_EQ(order->GetImporteTotal()->GetAsFloat(), c.total) << "at once, before leaving";
        EXPECT_EQ(order->GetLineas()->GetAsInteger(), c.lineas);
        order->CellLeft(F::cImporte, 1);
        if (std::string(c.typed) != "-50") {
            EXPECT_EQ(order->Filas().Cell(F::cImporte, 1), QString::fromUtf8(c.shown));
        }
    }
    // a remark is kept as typed; another column cannot be changed through the grid
    order->CellTextChanged(F::cObservaciones, 2, QStringLiteral("adelanto"));
    order->CellLeft(F::cObservaciones, 2);
    EXPECT_EQ(order->Filas().Cell(F::cObservaciones, 2), QStringLiteral("adelanto"));
    order->CellTextChanged(F::cEmpleado, 2, QStringLiteral("OTRO"));
    EXPECT_EQ(order->Filas().Cell(F::cEmpleado, 2), QStringLiteral("DOS"));
    order->WindowMode = wmView;
    order->CellTextChanged(F::cImporte, 2, QStringLiteral("9"));
    EXPECT_EQ(order->Filas().Cell(F::cImporte, 2), QStringLiteral("$ 200,00"));
}

TEST_F(PaymentRows, TheSaveMakesALinePerAmountFromOneHundredThousandthAndKeepsTheCountWhenSavedAgain) {
    Payable("P1", "1", "UNO", 100);
    Payable("P2", "2", "DOS", 200);
    Payable("P3", "3", "TRES", 300);
    auto order = NewOrder();
    order->CellTextChanged(F::cImporte, 1, QStringLiteral("0"));        // typing 0 drops the line
    order->CellTextChanged(F::cImporte, 2, QStringLiteral("0,00001"));  // saved, not counted
    order->CellTextChanged(F::cObservaciones, 3, QStringLiteral("con aguinaldo"));
    order->GetPrestacion()->SetAsString("SUELDOS");
    ASSERT_TRUE(Save(*order));
    EXPECT_EQ(order->GetNumero()->GetAsInteger(), 1);
    EXPECT_EQ(ActiveLines(order->Uuid), QStringList({"CP2|P2|0.0000|", "CP3|P3|300.0000|con aguinaldo"}));
    EXPECT_EQ(db.Scalar("SELECT IMPORTE_TOTAL || '|' || LINEAS FROM ORDEN_PAGO_HABERES"), QStringLiteral("300.0000|1"));

    // reopened for editing: the stored lines, the totals as stored
    auto edit = Open(order->Uuid, wmEdit);
    EXPECT_EQ(RowsText(edit->Filas()),
              QStringList({"2|DOS|Banco B1|Sucursal 2|Caja de Ahorro|$ 0,00||CP2|P2",
                           "3|TRES|Banco B1|Sucursal 2|Caja de Ahorro|$ 300,00|con aguinaldo|CP3|P3"}));
    EXPECT_TRUE(edit->GetLiquidacion()->GetLinkedUuid() == QStringLiteral("L1"));
    EXPECT_EQ(edit->GetImporteTotal()->GetAsFloat(), 300.0);
    EXPECT_EQ(edit->GetLineas()->GetAsInteger(), 1);
    EXPECT_FALSE(edit->IsModified()) << "nothing changed yet";
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(Save(*edit));
        EXPECT_EQ(db.Count("SELECT COUNT(*) FROM ORDEN_PAGO_HABERES_DETALLE WHERE ORDEN_PAGO = '" + order->Uuid +
                           "' AND ESTADO = 'A'"),
                  1)
            << "the 0.00001 line stored as 0 is read back as 0 and dropped";
    }
    // the view window shows the same rows and edits nothing
    auto view = Open(order->Uuid, wmView);
    EXPECT_EQ(RowsText(view->Filas()),
              QStringList({"3|TRES|Banco B1|Sucursal 2|Caja de Ahorro|$ 300,00|con aguinaldo|CP3|P3"}));
    EXPECT_FALSE(view->CellEditable(F::cImporte, 1));
}

TEST_F(PaymentRows, AChangedRemarkMakesTheOrderModifiedSoTheEditWindowSavesIt) {
    Payable("P1", "1", "UNO", 100);
    auto order = NewOrder();
    ASSERT_TRUE(Save(*order));
    auto edit = Open(order->Uuid, wmEdit);
    EXPECT_FALSE(edit->IsModified());
    edit->CellTextChanged(F::cObservaciones, 1, QStringLiteral("transferir hoy"));
    EXPECT_TRUE(edit->IsModified());
    ASSERT_TRUE(Save(*edit));
    EXPECT_FALSE(edit->IsModified());
    EXPECT_EQ(ActiveLines(order->Uuid), QStringList({"CP1|P1|100.0000|transferir hoy"}));
}

TEST_F(PaymentRows, ALineNoLongerPayableIsHiddenAndSoftDeletedAtTheNextSave) {
    Payable("P1", "1", "UNO", 100);
    Payable("P2", "2", "DOS", 200);
    Payable("P3", "3", "TRES", 300);
    auto order = NewOrder();
    ASSERT_TRUE(Save(*order));
    ASSERT_EQ(ActiveLines(order->Uuid).size(), 3);
    db.Exec("UPDATE EMPLEADOS_CUENTAS_BANCARIAS SET ACTIVO = 'F' WHERE UUID = 'CP1'");  // no longer principal
    db.Exec("UPDATE EMPLEADOS SET ESTADO = 'D' WHERE UUID = 'P3'");                     // employee deleted
    auto edit = Open(order->Uuid, wmEdit);
    EXPECT_EQ(RowsText(edit->Filas()), QStringList({"2|DOS|Banco B1|Sucursal 2|Caja de Ahorro|$ 200,00||CP2|P2"}));
    EXPECT_TRUE(edit->IsModified()) << "the window must save what it no longer shows";
    ASSERT_TRUE(Save(*edit));
    EXPECT_EQ(ActiveLines(order->Uuid), QStringList({"CP2|P2|200.0000|"}));
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM ORDEN_PAGO_HABERES_DETALLE WHERE ORDEN_PAGO = '" + order->Uuid +
                       "' AND ESTADO = 'D'"),
              3)
        << "the two hidden lines and the one replaced";
}

}  // namespace
