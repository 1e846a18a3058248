// ctest-labels: data
// The entry "Impresoras del Equipo": this computer's row opened in the edit window, made
// first when missing, for the administrators and the holders of task 22 only.
#include <gtest/gtest.h>

#include "BrowseModel.h"
#include "Shell/PayrollModule.h"
#include "Vouchers/PrinterRolesFixture.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

class ImpresorasDelEquipoMenu : public TPrinterRolesTest {
protected:
    void SetUp() override {
        StartAndLogIn();
        item.className = "tdmtarvelo";
        module = std::make_unique<TdmTarvelo>(&item);
    }
    TRecordingWindows windows;
    TSystemModuleItem item;
    std::unique_ptr<TdmTarvelo> module;
};

TEST_F(ImpresorasDelEquipoMenu, OpensThisComputersRowMadeOnFirstUse) {
    module->ImpresorasDelEquipo();
    const QString eqp = Workstation(PrinterWorkstationName());
    ASSERT_FALSE(eqp.isEmpty());
    EXPECT_EQ(windows.calls, QStringList{"Update TImpresorasDelEquipo " + eqp});
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_CMP"), 17);
    module->ImpresorasDelEquipo();  // the same row again
    EXPECT_EQ(windows.calls.value(1), "Update TImpresorasDelEquipo " + eqp);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_EQP"), 1);
    EXPECT_EQ(shell.Errors(), QStringList());
}

TEST_F(ImpresorasDelEquipoMenu, WithoutTask22NothingOpensAndNothingIsMade) {
    AddUser("U1", "Ana", "ana", "a");
    LoginAs("ana", "a");
    module->ImpresorasDelEquipo();
    EXPECT_EQ(shell.Errors(), QStringList{"No tiene permiso para configurar las impresoras de este equipo."});
    EXPECT_EQ(windows.calls, QStringList());
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM CONFIGURACION_PRN_EQP"), 0);
}

}  // namespace
