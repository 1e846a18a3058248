// ctest-labels: data
// The payroll module's design entries: "Recibo de Sueldo" docks one designer on the pay
// slip with its caption; any design entry while a designer is open only brings that one
// to the front.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "Shell/PayrollModule.h"
#include "Vouchers/ComprobanteSupport.h"
#include "Vouchers/Designer/EditorComprobanteForm.h"
#include "Vouchers/ReciboTarvelo.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

class VoucherDesignerMenu : public TComprobanteDatabaseTest {
protected:
    void SetUp() override {
        TComprobanteDatabaseTest::SetUp();
        item.className = "tdmtarvelo";
        item.loaded = true;
        module = std::make_unique<TdmTarvelo>(&item);
        item.instance = module.get();
    }
    void TearDown() override {
        for (QObject* form : shell.DockedForms())
            if (auto* designer = qobject_cast<TfrmEditorComprobante*>(form)) designer->ForceClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TComprobanteDatabaseTest::TearDown();
    }
    TSystemModuleItem item;
    std::unique_ptr<TdmTarvelo> module;
};

TEST_F(VoucherDesignerMenu, RecibosDeSueldoDocksOneDesignerOnThePaySlip) {
    module->RegisterActions();
    int entry = -1;
    for (size_t i = 0; i < item.actions.size(); ++i)
        if (item.actions[i].key == "DisenioReciboTarvelo") entry = int(i);
    ASSERT_GE(entry, 0);
    EXPECT_EQ(item.actions[size_t(entry)].caption, "Recibo de Sueldo");
    module->ExecuteAction(entry, -1);
    const QList<QObject*> docked = shell.DockedForms();
    ASSERT_EQ(docked.size(), 1);
    auto* designer = qobject_cast<TfrmEditorComprobante*>(docked.front());
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(designer->windowTitle(), "Diseño del Comprobante Recibo de Sueldo");
    EXPECT_EQ(designer->Module(), module.get());
    ASSERT_NE(designer->Comprobante(), nullptr);
    EXPECT_NE(dynamic_cast<TReciboTarvelo*>(designer->Comprobante()), nullptr);
    EXPECT_EQ(designer->Comprobante()->DbIndex, 1);
    EXPECT_TRUE(designer->Comprobante()->Loaded);
    EXPECT_EQ(shell.FormCalls().filter("Dock").size(), 1);
    EXPECT_EQ(item.referenceCount, 1);

    // a second entry, of another voucher even, brings the open one to the front
    EXPECT_EQ(module->OpenVoucherDesigner("TOrdenDePago", "Orden de Pago"), designer);
    EXPECT_EQ(shell.DockedForms().size(), 1);
    EXPECT_EQ(shell.FormCalls().filter("Activate").size(), 1);
    EXPECT_EQ(item.referenceCount, 1);
    EXPECT_EQ(shell.Errors(), QStringList());
}

}  // namespace
