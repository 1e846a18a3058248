// ctest-labels: ui
// The save's validation speaks of a field by the caption the operator reads in the
// window, not by its column's name.
#include <QLineEdit>

#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/UiTestSupport.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/ReferenceTablesSupport.h"

namespace tarvelo::test {
namespace {

class ValidationCaption : public TDatabaseTest {
protected:
    void SetUp() override {
        RegisterPayrollOnce();
        RunStructureCheck();
    }
};

TEST_F(ValidationCaption, TheBoxNamesTheFieldAsItsWindowCaptionsIt) {
    auto empresa = SystemObjectFactory().Create<TEmpresa>();
    empresa->InitNewObject();
    TPayrollEditFrame* frame = ShowFrame(*empresa, wmNew);
    db.Exec(QStringLiteral(
        "INSERT INTO CIUDADES (UUID, CODIGO, NOMBRE, ESTADO) VALUES ('MDP', '7600', 'Mar del Plata', 'A')"));
    empresa->GetNombre()->SetAsString(QStringLiteral("Tarvelo S.A."));
    empresa->GetCiudad()->SetLinkedUuid(QStringLiteral("MDP"));
    empresa->GetPostal()->SetAsString(QStringLiteral("7600"));
    empresa->GetCUIT()->SetAsString(QStringLiteral("30-71234567-1"));
    EXPECT_FALSE(empresa->Validate());
    ASSERT_FALSE(shell.Errors().isEmpty());
    // DIRECCION is captioned "Domicilio:" in the company's window
    EXPECT_EQ(
        shell.Errors().last(),
        QStringLiteral("Error de validación de Domicilio: Debe completar la información del campo (obligatorio)"));
    EXPECT_FALSE(empresa->GetDireccion()->ErrorMessage().isEmpty());

    // corrected, the field is normal at once, before any new save
    auto* edit = Ctl<TsoString>(frame, QStringLiteral("DIRECCION"))->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("Av. Colon 1234"));
    EXPECT_EQ(empresa->GetDireccion()->GetAsString(), QStringLiteral("Av. Colon 1234"));
    EXPECT_TRUE(empresa->GetDireccion()->ErrorMessage().isEmpty());
    EXPECT_TRUE(empresa->Validate());
}

}  // namespace
}  // namespace tarvelo::test
