// ctest-labels: ui data
// As an operator would: "Pagos" > "Alta de Ordenes de Pago de Haberes", choose a run,
// change an amount in the grid, save; then the order's view window and its "Exportar".
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include "Framework/Ui/ObjectWindows.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "Shell/DesktopWindows.h"
#include "Shell/PayrollModule.h"
#include "Statutory/Payments/PagoHaberesFrames.h"
#include "Statutory/Payments/PagoHaberesSupport.h"
#include "support/TestFiles.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

using F = TFilasPagoHaberes;

// No event loop runs in the test, so posted events are sent by hand. Deferred deletes have to be
// asked for by type, because a plain sendPostedEvents() leaves them waiting here. Three rounds
// cover events that are posted while others are handled.
void Flush() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The docked windows of class T, in the order DockedForms() gives them; windows of other classes
// are left out.
template <class T>
QList<T*> Docked() {
    QList<T*> list;
    for (QWidget* w : DockedForms())
        if (auto* form = qobject_cast<T*>(w)) list << form;
    return list;
}

// Starts the payroll module over a small database and drives it through its menu actions. The
// slips of 1000 and 2000 belong to run L1.
class PagosMenu : public ::testing::Test {
protected:
    void SetUp() override {
        // Points the data folder into the test's own folder before the module starts, so the
        // user's real one is not used. TearDown removes the variable again.
        qputenv("XDG_DATA_HOME", QFile::encodeName(db.Folder() + "/datos"));
        RunPaymentsStructureCheck();
        RegisterPayrollOnce();
        RegisterPaymentsFrames();
        InsertEmpresa(db, "E1", QString());
        db.Exec("UPDATE EMPRESAS SET CUIT = '30-71234567-1' WHERE UUID = 'E1'");
        InsertBancoConSucursales(db, "B1", 1);
        InsertTiposDeCuenta(db);
        InsertLiquidacionDePago(db, "L1", "E1");
        InsertEmpleadoDePago(db, "P1", "1", "UNO", "27-23456789-1");
        InsertEmpleadoDePago(db, "P2", "2", "DOS", "20123456786");
        InsertCuentaDeEmpleado(db, "C1", "P1", "B1", "B1-S1", "CA", "0140999800000123456784");
        InsertCuentaDeEmpleado(db, "C2", "P2", "B1", "B1-S1", "CC", "2850590994000000000014");
        InsertReciboDePago(db, "R1", "L1", "P1", 1000);
        InsertReciboDePago(db, "R2", "L1", "P2", 2000);
        item.className = "tdmtarvelo";
        module = std::make_unique<TdmTarvelo>(&item);
        module->RegisterActions();
    }
    // Closes the windows and flushes their deferred deletes while the database, the desktop and
    // the module still exist, as the members are destroyed after this.
    void TearDown() override {
        for (QWidget* w : DockedForms())
            if (auto* form = qobject_cast<TfrmBase*>(w)) form->ForceClose();
        Flush();
        qunsetenv("XDG_DATA_HOME");
    }
    // Looks the action up by its caption, as an operator would, and runs it by its index in the
    // list. False means that no action has that caption.
    bool Run(const char* caption) {
        for (size_t i = 0; i < item.actions.size(); ++i)
            if (item.actions[i].caption == QString::fromUtf8(caption)) {
                module->ExecuteAction(static_cast<int>(i), -1);
                return true;
            }
        return false;
    }

    TSaveDialogShell shell;
    TTestDatabase db;
    QTemporaryDir dir;
    TDesktopWindows desktop;
    TSystemModuleItem item;
    // Holds a pointer to item, so it is declared after it and destroyed before it.
    std::unique_ptr<TdmTarvelo> module;
};

TEST_F(PagosMenu, AnOrderIsCreatedFromARunSavedAndExportedFromItsViewWindow) {
    ASSERT_TRUE(Run("Alta de Ordenes de Pago de Haberes"));
    ASSERT_EQ(Docked<TfrmCreateObject>().size(), 1);
    TfrmCreateObject* create = Docked<TfrmCreateObject>().first();
    EXPECT_EQ(create->windowTitle(), QStringLiteral("Alta de Orden de Pago de Haberes"));
    auto* order = dynamic_cast<TOrdenDePagoDeHaberes*>(create->Object());
    ASSERT_NE(order, nullptr);
    auto* grid = create->pnlFrame->findChild<QTableView*>("grd_pago_haberes");
    ASSERT_NE(grid, nullptr);
    order->GetLiquidacion()->SetLinkedUuid("L1");  // the run chosen in its editor
    QApplication::processEvents();
    ASSERT_EQ(grid->model()->rowCount(), 2);
    // Row 1 is the second employee, whose 2000 becomes 1500. The value goes in as text through the
    // model, without opening an editor.
    EXPECT_TRUE(grid->model()->setData(grid->model()->index(1, F::cImporte), QStringLiteral("1500"), Qt::EditRole));
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, F::cImporte), Qt::DisplayRole).toString(),
              QStringLiteral("$ 1.500,00"));
    create->btSaveClick();
    // Lets the events that saving posted finish before the errors and the table are read.
    Flush();
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    // 1000 + 1500 = 2500, so the changed amount was saved and not the slip's 2000.
    EXPECT_EQ(db.Column("SELECT NUMERO || '|' || LINEAS || '|' || IMPORTE_TOTAL FROM ORDEN_PAGO_HABERES"),
              QStringList({"1|2|2500.0000"}));
    const QString uuid = db.Scalar("SELECT TRIM(UUID) FROM ORDEN_PAGO_HABERES");

    // Opens the order by its key in a second window, so the rows checked below come from what was
    // saved.
    module->ViewObject(TOrdenDePagoDeHaberes::StaticClass(), uuid, -1, false, 0);
    ASSERT_EQ(Docked<TfrmViewObject>().size(), 1);
    TfrmViewObject* view = Docked<TfrmViewObject>().first();
    auto* viewGrid = view->pnlFrame->findChild<QTableView*>("grd_pago_haberes");
    ASSERT_NE(viewGrid, nullptr);
    EXPECT_EQ(viewGrid->model()->rowCount(), 2);
    EXPECT_FALSE(viewGrid->model()->flags(viewGrid->model()->index(0, F::cImporte)) & Qt::ItemIsEditable);
    QToolButton* exportar = view->ContextualToolBar->findChild<QToolButton*>("btContextual0");
    ASSERT_NE(exportar, nullptr);
    EXPECT_EQ(exportar->text(), QStringLiteral("Exportar"));
    // Set before the click, because the export asks the shell for the file's name while the click
    // is being handled.
    shell.answer = dir.filePath("pago.txt");
    exportar->click();
    Flush();
    EXPECT_EQ(shell.Infos(), QStringList({"Se completó la exportación con éxito."}));
    const QList<QByteArray> records = ReadFileBytes(dir.filePath("pago_1.txt")).split('\n');
    ASSERT_EQ(records.size(), 5);
    // The trailer ends with 2500.00 written as 250000, so the amount edited in the grid reached
    // the bank file. The slips alone would give 300000.
    EXPECT_EQ(records[3].left(18), QByteArray("300000400000250000"));
}

}  // namespace
