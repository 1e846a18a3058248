// ctest-labels: data server ui
// Employer companies: the required values, the CUIT as typed and as stored, the
// frame's pages, and the principal account chosen in the frame's combo.
#include <QLineEdit>
#include <functional>

#include "Framework/Ui/ObjectList.h"
#include "Framework/Ui/SoControls.h"
#include "Framework/Ui/SoLinkedObject.h"
#include "Framework/Ui/UiTestSupport.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/EmpresaCuentaBancaria.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "Payroll/Model/ReferenceTablesSupport.h"

namespace tarvelo::test {
namespace {

// Gives each test a new company that is not saved yet, in a database whose tables are already
// made. Tests that need rows of other tables insert them themselves.
class EmpresaTest : public TDatabaseTest {
protected:
    // Classes and frames are registered before the structure check, and the company is made last,
    // when its class and its table both exist. InitNewObject then gives it its defaults, such as
    // ESTADO=A.
    void SetUp() override {
        RegisterPayrollOnce();
        RunStructureCheck();
        empresa = SystemObjectFactory().Create<TEmpresa>();
        empresa->InitNewObject();
    }
    // Frees the company while the rest of the fixture still exists.
    void TearDown() override { empresa.reset(); }
    // Lists the properties whose current message is exactly the one for a required value, in
    // property order. It does not validate by itself, so Validate has to be called first;
    // properties with some other error are left out.
    QStringList Missing() {
        QStringList names;
        for (int i = 0; i < empresa->PropertyCount(); ++i)
            if (empresa->PropertyByIndex(i)->ErrorMessage() ==
                QStringLiteral("Debe completar la información del campo (obligatorio)"))
                names << empresa->PropertyByIndex(i)->Name;
        return names;
    }
    std::unique_ptr<TEmpresa> empresa;
};

TEST_F(EmpresaTest, TheFiveRequiredValues) {
    EXPECT_FALSE(empresa->Validate());
    EXPECT_EQ(Missing(), QStringList({"NOMBRE", "DIRECCION", "CIUDAD", "POSTAL", "CUIT"}));
    // The city has to exist before the link is set to its UUID below.
    db.Exec(QStringLiteral(
        "INSERT INTO CIUDADES (UUID, CODIGO, NOMBRE, ESTADO) VALUES ('MDP', '7600', 'Mar del Plata', 'A')"));
    empresa->GetNombre()->SetAsString(QStringLiteral("Tarvelo S.A."));
    empresa->GetDireccion()->SetAsString(QStringLiteral("Av. Colón 1234"));
    empresa->GetCiudad()->SetLinkedUuid(QStringLiteral("MDP"));
    empresa->GetPostal()->SetAsString(QStringLiteral("7600"));
    // Validated again to renew the messages: the four values now filled drop out and CUIT is left.
    EXPECT_FALSE(empresa->Validate());
    EXPECT_EQ(Missing(), QStringList({"CUIT"}));
    // A right check digit, so a save has nothing to ask: the weighted sum is 142, 142 mod 11 is
    // 10, and 11 minus 10 is 1.
    empresa->GetCUIT()->SetAsString(QStringLiteral("30-71234567-1"));
    EXPECT_TRUE(empresa->Validate());
    ASSERT_TRUE(empresa->SaveObject());
    // The hyphens are stored with the digits.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CUIT FROM EMPRESAS")), QStringLiteral("30-71234567-1"));
}

TEST_F(EmpresaTest, TheCuitAsTypedAndAsStored) {
    TPayrollEditFrame* frame = ShowFrame(*empresa, wmNew);
    EXPECT_EQ(frame->objectName(), QStringLiteral("Empresa"));
    QStringList pages;
    for (int i = 0; i < frame->Pages()->count(); ++i)
        pages << frame->Pages()->widget(i)->objectName() + QChar(':') +
                     frame->Pages()->widget(i)->property("imageIndex").toString();
    EXPECT_EQ(pages, QStringList({"pgEmpresa:0", "pgCuentaBancaria:10", "pgAFIP:2"}));
    auto* cuit = Ctl<TsoString>(frame, QStringLiteral("CUIT"));
    // The handler is called directly below, so the test has to stop here if none is set.
    ASSERT_TRUE(cuit->OnKeyPress);
    // The handler changes the key it is given: letters become capitals, digits and the hyphen
    // stay. It does not reject letters; that is left to the mask, tested next.
    for (const auto& [typed, received] :
         {std::pair{'a', 'A'}, std::pair{'z', 'Z'}, std::pair{'7', '7'}, std::pair{'-', '-'}}) {
        QChar key = QChar::fromLatin1(typed);
        cuit->OnKeyPress(cuit, key);
        EXPECT_EQ(key, QChar::fromLatin1(received)) << typed;
    }
    auto* edit = cuit->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);  // the operator starts at the mask's first place
    // The a and the x are dropped and the hyphens come from the mask, so the eleven digits end as
    // thirteen characters.
    QTest::keyClicks(edit, QStringLiteral("30a71234567x1"));
    EXPECT_EQ(empresa->GetCUIT()->GetAsString(), QStringLiteral("30-71234567-1")) << "the mask admits digits only";
    EXPECT_EQ(empresa->GetCUIT()->GetAsString().size(), 13);
    // nothing typed: an empty value, which the required check sees
    edit->selectAll();
    // The separators belong to the mask and not to what was typed, so a cleared editor must give a
    // null value and not a text of hyphens, which would pass as filled.
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_TRUE(empresa->GetCUIT()->IsNull()) << empresa->GetCUIT()->GetAsString().toStdString();
    EXPECT_FALSE(empresa->Validate());
    EXPECT_TRUE(Missing().contains(QStringLiteral("CUIT")));
    SavePicture(frame, QStringLiteral("empresa"));
}

TEST_F(EmpresaTest, TheStoredCuitShowsInTheEditor) {
    // The right digit for 20-12345678 is 6. Setting and showing a code does not check it; that
    // question belongs to the save.
    empresa->GetCUIT()->SetAsString(QStringLiteral("20-12345678-3"));
    TPayrollEditFrame* frame = ShowFrame(*empresa, wmEdit);
    EXPECT_EQ(Ctl<TsoString>(frame, QStringLiteral("CUIT"))->Text(), QStringLiteral("20-12345678-3"));
}

// The accounts are added while the frame is shown, so the combo has to follow the list of the
// company.
TEST_F(EmpresaTest, TheFramesComboOffersTheCompanysAccounts) {
    TPayrollEditFrame* frame = ShowFrame(*empresa, wmNew);
    auto* combo = Ctl<TsoLinkedObject>(frame, QStringLiteral("CUENTA_PRINCIPAL"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(empresa->GetCuentaPrincipal()->Items.Count(), 0) << "no accounts, nothing offered";
    EXPECT_TRUE(empresa->GetCuentaPrincipal()->GetLinkedUuid().isEmpty());
    for (const char* number : {"100", "200"}) {
        auto a = SystemObjectFactory().Create<TEmpresaCuentaBancaria>(empresa.get());
        a->InitNewObject();
        a->GetNumeroCuenta()->SetAsString(QString::fromLatin1(number));
        // The list takes over the account, so from here on it is reached through GetItem.
        empresa->GetCuentaBancaria()->Add(std::move(a));
    }
    EXPECT_EQ(empresa->GetCuentaPrincipal()->Items.Count(), 2);
    // The first account becomes the principal one without being chosen, and adding the second does
    // not change that.
    EXPECT_EQ(empresa->GetCuentaPrincipal()->GetLinkedUuid(), empresa->GetCuentaBancaria()->GetItem(0)->Uuid);
    EXPECT_EQ(combo->Text(), empresa->GetCuentaBancaria()->GetItem(0)->GetDisplayText());
    EXPECT_TRUE(empresa->GetCuentaBancaria()->GetItem(0)->BasicProperty(QStringLiteral("ACTIVO"))->GetAsBoolean());
    // the operator chooses the second account in the combo
    ASSERT_TRUE(combo->IsListMode());
    combo->List()->setCurrentIndex(1);
    // Qt emits activated when a user chooses, not when code sets the index, so the signal is sent
    // by hand to act as the operator.
    emit combo->List()->activated(1);
    EXPECT_EQ(empresa->GetCuentaPrincipal()->GetLinkedUuid(), empresa->GetCuentaBancaria()->GetItem(1)->Uuid);
    // ACTIVO moves with the choice: the old principal account loses it when the new one gets it.
    EXPECT_FALSE(empresa->GetCuentaBancaria()->GetItem(0)->BasicProperty(QStringLiteral("ACTIVO"))->GetAsBoolean());
    EXPECT_TRUE(empresa->GetCuentaBancaria()->GetItem(1)->BasicProperty(QStringLiteral("ACTIVO"))->GetAsBoolean());
    // a third account leaves the choice and shows it still
    auto c = SystemObjectFactory().Create<TEmpresaCuentaBancaria>(empresa.get());
    c->GetNumeroCuenta()->SetAsString(QStringLiteral("300"));
    empresa->GetCuentaBancaria()->Add(std::move(c));
    EXPECT_EQ(combo->Text(), empresa->GetCuentaBancaria()->GetItem(1)->GetDisplayText());
    EXPECT_EQ(combo->Items().size(), 3);
}

// New runs (payroll, F.931, LSD) preset the only active company; each step changes the
// companies of the step before.
TEST_F(EmpresaTest, TheOnlyActiveCompanyIsFoundWhenThereIsExactlyOne) {
    // Writes the row directly, without the checks of the object. The UUID fills both places of %1,
    // so E1 is named "Empresa E1".
    const auto insert = [&](const char* uuid, const char* estado) {
        db.Exec(QStringLiteral("INSERT INTO EMPRESAS (UUID, NOMBRE, DIRECCION, POSTAL, CUIT, ESTADO) VALUES ('%1', "
                               "'Empresa %1', 'Calle 1', '1000', '20-12345678-9', '%2')")
                    .arg(QString::fromLatin1(uuid), QString::fromLatin1(estado)));
    };
    struct Step {
        const char* what;
        std::function<void()> arrange;
        const char* expected;
    };
    // The order is fixed, since each step builds on the rows before it. The active companies
    // number 0, 0, 1, 2 and 1; with E0 and E1 deleted, E2 is the one left.
    const std::vector<Step> steps = {
        {"none", [] {}, ""},
        {"one deleted", [&] { insert("E0", "D"); }, ""},
        {"one active beside it", [&] { insert("E1", "A"); }, "E1"},
        {"two active", [&] { insert("E2", "A"); }, ""},
        {"the first deleted too",
         [&] { db.Exec(QStringLiteral("UPDATE EMPRESAS SET ESTADO = 'D' WHERE UUID = 'E1'")); }, "E2"},
        {"the table cannot be read",
         [&] {
             // With the column renamed, a query that names ESTADO fails, and the new connection
             // meets the table in its changed form.
             db.Exec(QStringLiteral("ALTER TABLE EMPRESAS ALTER COLUMN ESTADO TO ESTADO_ANTERIOR"));
             db.Reconnect();
         },
         ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.arrange();
        // No active company, several of them and a failed read all give an empty text, so a caller
        // cannot tell them apart by the result.
        EXPECT_EQ(EmpresaActivaUnica(), QString::fromLatin1(s.expected));
    }
    // One error for the six steps together: finding none or two active companies is an ordinary
    // result and not reported.
    EXPECT_EQ(shell.Errors().size(), 1) << "the data layer tells why it could not read";
}

}  // namespace
}  // namespace tarvelo::test
