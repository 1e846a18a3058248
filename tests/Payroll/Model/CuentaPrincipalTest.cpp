// ctest-labels: data server
// The principal-account rule of employees and companies, one table for both owners,
// the unicity of an owner's accounts, the branches offered, and the owner's name of
// an employee's account.
#include "Payroll/Model/Banco.h"
#include "Payroll/Model/BancoSucursal.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/Concepto.h"
#include "Payroll/Model/Deduccion.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/EmpresaCuentaBancaria.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "Payroll/Model/Personal.h"
#include "Payroll/Model/PersonalConcepto.h"
#include "Payroll/Model/PersonalCuentaBancaria.h"
#include "Payroll/Model/PersonalVariable.h"
#include "Payroll/Model/PersonalFamiliar.h"
#include "Payroll/Model/Variable.h"

namespace tarvelo::test {
namespace {

// An owner of accounts seen through the rule's two properties.
struct TOwner {
    // Owns the employee or company. The two raw pointers below point to properties of that object,
    // so they are valid only while it lives.
    TSystemObjectPtr object;
    TEmbededListProperty* accounts;
    TLinkedObjectProperty* principal;
};

// Builds a new owner with no accounts. Both property pointers are taken before the move, because
// the local pointer no longer holds the object afterwards; the object itself stays where it is, so
// the pointers remain good when the struct is returned.
TOwner MakeOwner(bool employee) {
    TOwner o;
    if (employee) {
        auto p = SystemObjectFactory().Create<TPersonal>();
        o.accounts = p->GetCuentaBancaria();
        o.principal = p->GetCuentaPrincipal();
        o.object = std::move(p);
    } else {
        auto e = SystemObjectFactory().Create<TEmpresa>();
        o.accounts = e->GetCuentaBancaria();
        o.principal = e->GetCuentaPrincipal();
        o.object = std::move(e);
    }
    // Runs for both kinds of owner after the pointers are taken, so the steps start from an object
    // in its new state rather than a bare one.
    o.object->InitNewObject();
    return o;
}

// Runs steps on the owner: "+" adds an account, "-k" removes account k, "=k" chooses
// account k as principal, "=" clears the principal, "~" changes account 0 in place.
void RunSteps(TOwner& o, const QString& steps) {
    // Steps run from left to right, and an index counts the list as it stands at that step: after
    // "-0" the old account 1 is account 0. An index must exist in the list, as nothing here checks
    // it.
    for (const QString& step : steps.split(QChar(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("+")) {
            // The item class comes from the list when it names one, so the same step makes an
            // employee's or a company's account; the employee's class is the fallback. The owner
            // is passed along at creation.
            TSystemObjectPtr account = SystemObjectFactory().CreateObject(
                o.accounts->ItemClass ? *o.accounts->ItemClass : TPersonalCuentaBancaria::StaticClass(),
                o.object.get());
            account->InitNewObject();
            // The number uses the count before the add: the first account is N0, the second N1.
            account->BasicProperty(QStringLiteral("NUMERO_CUENTA"))
                ->SetAsString(QStringLiteral("N%1").arg(o.accounts->GetCount()));
            o.accounts->Add(std::move(account));
        } else if (step.startsWith(QChar('-'))) {
            o.accounts->Delete(step.mid(1).toInt());
        } else if (step == QLatin1String("=")) {
            // The bare "=" has to be tested before the prefix "=". Otherwise the empty rest of the
            // step would convert to 0 and choose account 0 instead of clearing the principal.
            o.principal->SetLinkedUuid(QString());
        } else if (step.startsWith(QChar('='))) {
            o.principal->SetLinkedUuid(o.accounts->GetItem(step.mid(1).toInt())->Uuid);
        } else if (step == QLatin1String("~")) {
            // The value is edited on the item itself and the list is then told through Changed().
            // The case "+ + = ~" depends on this: a cleared principal is chosen again only at the
            // list's next change.
            o.accounts->GetItem(0)->BasicProperty(QStringLiteral("CBU"))->SetAsString(QStringLiteral("cambiado"));
            o.accounts->Changed();
        }
    }
}

// "principal/flags": the principal's index in the list ("-" none, "?" not in the
// list) and each account's ACTIVO as 1 or 0.
QString State(const TOwner& o) {
    // The key is trimmed, so one made only of blanks counts as no principal and gives "-".
    const QString uuid = o.principal->GetLinkedUuid().trimmed();
    QString index = QStringLiteral("-");
    if (!uuid.isEmpty())
        index =
            o.accounts->IndexOfUuid(uuid) < 0 ? QStringLiteral("?") : QString::number(o.accounts->IndexOfUuid(uuid));
    // One character per account in list order, so "1/01" reads as two accounts with the second as
    // principal and the only one marked. An empty list leaves nothing after the slash.
    QString flags;
    for (int i = 0; i < o.accounts->GetCount(); ++i)
        flags +=
            o.accounts->GetItem(i)->BasicProperty(QStringLiteral("ACTIVO"))->GetAsBoolean() ? QChar('1') : QChar('0');
    return index + QChar('/') + flags;
}

// Checks that the principal link and the ACTIVO marks move together. In "+ + + =2 -0" the
// principal stays the same account but slides from index 2 to 1, giving "1/01"; in "+ + + =1 -1"
// the principal itself goes, so the first of the two left takes over, giving "0/10".
TEST(CuentaPrincipal, TheRuleForEmployeesAndCompanies) {
    RegisterPayrollOnce();
    struct Case {
        const char* what;
        const char* steps;
        const char* state;
    };
    const std::vector<Case> cases = {
        {"no accounts: no principal", "", "-/"},
        {"the first account becomes principal", "+", "0/1"},
        {"a second one keeps the first", "+ +", "0/10"},
        {"choosing the second moves the mark", "+ + =1", "1/01"},
        {"clearing the principal clears every mark", "+ + =", "-/00"},
        {"the next change of the list chooses the first again", "+ + = ~", "0/10"},
        {"removing another account keeps the principal", "+ + + =2 -0", "1/01"},
        {"removing the principal moves it to the first that remains", "+ + + =1 -1", "0/10"},
        {"removing the first when it is principal", "+ + -0", "0/1"},
        {"removing the last account clears the principal", "+ -0", "-/"},
        {"an account changed in place leaves the principal", "+ + =1 ~", "1/01"},
    };
    for (bool employee : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(employee ? "employee: " : "company: ") + c.what);
            // Each case gets a fresh owner, so no account or principal carries over from the case
            // before.
            TOwner o = MakeOwner(employee);
            RunSteps(o, QString::fromLatin1(c.steps));
            EXPECT_EQ(State(o), QString::fromLatin1(c.state));
        }
    }
}

TEST(CuentaPrincipal, TheCandidatesAreTheOwnersOwnAccounts) {
    RegisterPayrollOnce();
    for (bool employee : {true, false}) {
        SCOPED_TRACE(employee ? "employee" : "company");
        TOwner o = MakeOwner(employee);
        EXPECT_TRUE(o.principal->AutoSelect);
        // The candidates come from the owner's list in memory: none at first, two after two adds,
        // with nothing saved in between.
        EXPECT_EQ(o.principal->CandidateCount(), 0);
        RunSteps(o, QStringLiteral("+ +"));
        EXPECT_EQ(o.principal->CandidateCount(), 2);
        QStringList strings;
        // The items write their texts into this local list through the wrapper, so it must be
        // attached before LoadItems fills them.
        TQStringListRef ref(&strings);
        o.principal->Items.SetStrings(&ref);
        o.principal->LoadItems();
        // Stops the test here on a wrong count, since the lines below read items 0 and 1.
        ASSERT_EQ(o.principal->Items.Count(), 2);
        EXPECT_EQ(o.principal->Items.UuidAt(0), o.accounts->GetItem(0)->Uuid);
        EXPECT_EQ(o.principal->Items.UuidAt(1), o.accounts->GetItem(1)->Uuid);
        EXPECT_EQ(o.principal->Items.TextAt(1), o.accounts->GetItem(1)->GetDisplayText());
        // Detaches the local list. The wrapper and the list are destroyed before the owner, whose
        // property would otherwise keep a pointer to a dead object.
        o.principal->Items.SetStrings(nullptr);
    }
}

class BankAccounts : public TDatabaseTest {
protected:
    void SetUp() override {
        CreateTables(db, {&TBanco::StaticClass(), &TBancoSucursal::StaticClass(), &TBancoTipoCuenta::StaticClass(),
                          &TConceptoLSD::StaticClass(), &TConceptoF931::StaticClass(), &TConcepto::StaticClass(),
                          &TVariable::StaticClass(), &TDeduccion::StaticClass(), &TPersonal_Familiar::StaticClass(),
                          &TPersonalCuentaBancaria::StaticClass(), &TPersonalConcepto::StaticClass(),
                          &TPersonalVariable::StaticClass(), &TPersonal::StaticClass(),
                          &TEmpresaCuentaBancaria::StaticClass(), &TEmpresa::StaticClass()});
        db.Exec(
            QStringLiteral("INSERT INTO BANCO_SUCURSAL (UUID, BANCO, NUMERO, DESCRIPCION, ESTADO) VALUES "
                           "('SUC_NACION_1', 'BANK_11', 1, 'Plaza de Mayo', 'A')"));
        db.Exec(
            QStringLiteral("INSERT INTO BANCO_SUCURSAL (UUID, BANCO, NUMERO, DESCRIPCION, ESTADO) VALUES "
                           "('SUC_NACION_2', 'BANK_11', 2, 'Once', 'A')"));
        // The only branch with ESTADO 'D'. BANK_11 thus has three rows but offers two, which the
        // branch tests count on.
        db.Exec(
            QStringLiteral("INSERT INTO BANCO_SUCURSAL (UUID, BANCO, NUMERO, DESCRIPCION, ESTADO) VALUES "
                           "('SUC_NACION_3', 'BANK_11', 3, 'Cerrada', 'D')"));
        // A branch under another bank, so a filter that ignored BANCO would show up as a wrong
        // count.
        db.Exec(
            QStringLiteral("INSERT INTO BANCO_SUCURSAL (UUID, BANCO, NUMERO, DESCRIPCION, ESTADO) VALUES "
                           "('SUC_GALICIA_1', 'BANK_7', 1, 'Centro', 'A')"));
        db.Exec(
            QStringLiteral("INSERT INTO BANCO_TIPO_CUENTA (UUID, DESCRIPCION, CODIGO, ESTADO) VALUES "
                           "('CAJA_AHORRO', 'Caja de ahorro', 'CA', 'A')"));
    }
    // An account added as the list's add command adds it (numbered, then the list's
    // change), with its values set.
    template <class A>
    A* AddAccount(TEmbededListProperty* list, const char* number, const char* cbu = "0110000000000000000001") {
        // The cast is unchecked: the caller must name the class that the list really creates. The
        // returned pointer doesn't own the account.
        auto* account = static_cast<A*>(list->AddNew());
        // The bank goes in before the branch, because the branches offered depend on the bank
        // chosen.
        account->GetBanco()->SetLinkedUuid(QStringLiteral("BANK_11"));
        account->GetSucursal()->SetLinkedUuid(QStringLiteral("SUC_NACION_1"));
        account->GetTipoCuenta()->SetLinkedUuid(QStringLiteral("CAJA_AHORRO"));
        account->GetNumeroCuenta()->SetAsString(QString::fromLatin1(number));
        account->GetCBU()->SetAsString(QString::fromLatin1(cbu));
        // AddNew came before the values were set, so the list is told again once the account is
        // complete.
        list->Changed();
        return account;
    }
};

TEST_F(BankAccounts, TheMarksAreStoredWithTheOwner) {
    auto personal = SystemObjectFactory().Create<TPersonal>();
    personal->InitNewObject();
    personal->GetNombre()->SetAsString(QStringLiteral("Juan Pérez"));
    AddAccount<TPersonalCuentaBancaria>(personal->GetCuentaBancaria(), "1");
    auto* second = AddAccount<TPersonalCuentaBancaria>(personal->GetCuentaBancaria(), "2");
    // Moves the mark away from the first account, which became principal when it was added. The
    // rows below must therefore show F for account 1 and T for account 2; ORDEN counts from 1, not
    // from 0 like the list.
    personal->GetCuentaPrincipal()->SetLinkedUuid(second->Uuid);
    ASSERT_TRUE(personal->SaveObject());
    personal->AcceptChanges();  // as the edit window does after a save
    EXPECT_EQ(db.Column(QStringLiteral(
                  "SELECT NUMERO_CUENTA || ':' || ACTIVO || ':' || ORDEN FROM EMPLEADOS_CUENTAS_BANCARIAS "
                  "ORDER BY NUMERO_CUENTA")),
              QStringList({"1:F:1", "2:T:2"}));
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CUENTA_PRINCIPAL FROM EMPLEADOS")), second->Uuid);
    // the principal removed and saved: LSD never reads a deleted account's CBU
    personal->GetCuentaBancaria()->Delete(1);
    // Index 1 was the principal, so the rule has already moved the link to account 1 in memory.
    // This save has to write the new link and the new mark as well as the removal.
    ASSERT_TRUE(personal->SaveObject());
    // Follows the stored link to its row: it must lead to account 1 and that row must still be
    // active.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT C.NUMERO_CUENTA || ':' || C.ESTADO FROM EMPLEADOS E INNER JOIN "
                                       "EMPLEADOS_CUENTAS_BANCARIAS C ON (C.UUID=E.CUENTA_PRINCIPAL)")),
              QStringLiteral("1:A"));
    // Looks for a second mark among the active rows; the removed account's row is left out by its
    // ESTADO.
    EXPECT_EQ(db.Column(QStringLiteral("SELECT NUMERO_CUENTA FROM EMPLEADOS_CUENTAS_BANCARIAS WHERE ACTIVO='T' AND "
                                       "ESTADO='A'")),
              QStringList{QStringLiteral("1")});
}

TEST_F(BankAccounts, AnOwnerHoldsAnAccountOnce) {
    // The message lists the columns of the unique key, with the underscores of their names shown
    // as blanks.
    const QString message = QStringLiteral(
        "Ya existe otro registro con estos valores (PERSONAL, BANCO, SUCURSAL, TIPO CUENTA, "
        "NUMERO CUENTA, CBU)");
    auto juan = SystemObjectFactory().Create<TPersonal>();
    juan->InitNewObject();
    auto* first = AddAccount<TPersonalCuentaBancaria>(juan->GetCuentaBancaria(), "123");
    // PERSONAL is part of the key compared, so it is set here on each account before validating.
    first->GetPersonal()->SetLinkedUuid(juan->Uuid);
    auto* twin = AddAccount<TPersonalCuentaBancaria>(juan->GetCuentaBancaria(), "123");
    twin->GetPersonal()->SetLinkedUuid(juan->Uuid);
    // Nothing has been saved yet, so the duplicate can only be found among the accounts in memory.
    EXPECT_FALSE(twin->Validate()) << "two equal accounts before the first save";
    for (const char* name : {"PERSONAL", "BANCO", "SUCURSAL", "TIPO_CUENTA", "NUMERO_CUENTA", "CBU"})
        EXPECT_EQ(twin->PropertyByName(QString::fromLatin1(name))->ErrorMessage(), message) << name;
    // Takes the twin out, so that the save leaves a single stored row to compare with next.
    juan->GetCuentaBancaria()->Delete(1);
    ASSERT_TRUE(juan->SaveObject());
    juan->AcceptChanges();
    // against the saved row
    auto* again = AddAccount<TPersonalCuentaBancaria>(juan->GetCuentaBancaria(), "123");
    again->GetPersonal()->SetLinkedUuid(juan->Uuid);
    EXPECT_FALSE(again->Validate());
    EXPECT_EQ(again->GetCBU()->ErrorMessage(), message);
    // One differing column is enough: only the last digit of the CBU changes, from 1 to 2.
    again->GetCBU()->SetAsString(QStringLiteral("0110000000000000000002"));
    EXPECT_TRUE(again->Validate()) << "another CBU";
    // the same values under another employee
    auto ana = SystemObjectFactory().Create<TPersonal>();
    ana->InitNewObject();
    auto* hers = AddAccount<TPersonalCuentaBancaria>(ana->GetCuentaBancaria(), "123");
    hers->GetPersonal()->SetLinkedUuid(ana->Uuid);
    // The five other values equal the saved row's; only PERSONAL differs, so the key is free.
    EXPECT_TRUE(hers->Validate());
    // a company's accounts alike
    auto empresa = SystemObjectFactory().Create<TEmpresa>();
    empresa->InitNewObject();
    auto* a = AddAccount<TEmpresaCuentaBancaria>(empresa->GetCuentaBancaria(), "9");
    a->GetEmpresa()->SetLinkedUuid(empresa->Uuid);
    auto* b = AddAccount<TEmpresaCuentaBancaria>(empresa->GetCuentaBancaria(), "9");
    b->GetEmpresa()->SetLinkedUuid(empresa->Uuid);
    EXPECT_FALSE(b->Validate());
    EXPECT_EQ(b->GetCBU()->ErrorMessage(),
              QStringLiteral("Ya existe otro registro con estos valores (EMPRESA, BANCO, SUCURSAL, "
                             "TIPO CUENTA, NUMERO CUENTA, CBU)"));
    // the required values of an account
    auto empty = SystemObjectFactory().Create<TPersonalCuentaBancaria>();
    empty->InitNewObject();
    EXPECT_FALSE(empty->Validate());
    QStringList missing;
    // Collects the names in the order of the properties, so the comparison below checks that order
    // as well as which fields are required.
    for (int i = 0; i < empty->PropertyCount(); ++i)
        if (empty->PropertyByIndex(i)->ErrorMessage() ==
            QStringLiteral("Debe completar la información del campo (obligatorio)"))
            missing << empty->PropertyByIndex(i)->Name;
    EXPECT_EQ(missing.join(QChar(' ')), QStringLiteral("PERSONAL BANCO SUCURSAL TIPO_CUENTA NUMERO_CUENTA CBU"));
}

TEST_F(BankAccounts, AnEmployeesAccountRefusesACbuWithABlockOfZeros) {
    struct Case {
        const char* cbu;
        bool valid;
    };
    // The 22 digits are judged as a block of 8 and a block of 14. The second value has only its
    // first block in zeros, the third only its last, and both are refused. The final value passes
    // because each block has a digit other than zero.
    const Case cases[] = {{"0000000000000000000000", false},
                          {"0000000040090418135201", false},
                          {"2850590900000000000000", false},
                          {"2850590940090418135201", true},
                          {"0110000000000000000001", true}};
    auto juan = SystemObjectFactory().Create<TPersonal>();
    juan->InitNewObject();
    juan->GetNombre()->SetAsString(QStringLiteral("Juan Pérez"));
    auto* account = AddAccount<TPersonalCuentaBancaria>(juan->GetCuentaBancaria(), "1");
    account->GetPersonal()->SetLinkedUuid(juan->Uuid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cbu);
        // The same account takes every value in turn, so the accepted ones also show that the
        // message of an earlier refusal is cleared.
        account->GetCBU()->SetAsString(QString::fromLatin1(c.cbu));
        EXPECT_EQ(account->Validate(), c.valid);
        EXPECT_EQ(account->GetCBU()->ErrorMessage(),
                  c.valid ? QString()
                          : QStringLiteral("La CBU no puede tener el bloque del banco o el de la cuenta en ceros"));
    }
    // the account window validates before it accepts: what it accepts is saved with the employee
    account->GetCBU()->SetAsString(QStringLiteral("2850590940090418135201"));
    ASSERT_TRUE(account->Validate());
    EXPECT_TRUE(juan->SaveObject());
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT CBU FROM EMPLEADOS_CUENTAS_BANCARIAS")),
              QStringLiteral("2850590940090418135201"));
}

TEST_F(BankAccounts, TheBranchesOfferedAreThoseOfTheChosenBank) {
    for (bool employee : {true, false}) {
        SCOPED_TRACE(employee ? "employee" : "company");
        TSystemObjectPtr account = SystemObjectFactory().CreateObject(employee ? TPersonalCuentaBancaria::StaticClass()
                                                                               : TEmpresaCuentaBancaria::StaticClass());
        account->InitNewObject();
        auto* banco = static_cast<TLinkedObjectProperty*>(account->PropertyByName(QStringLiteral("BANCO")));
        auto* sucursal = static_cast<TLinkedObjectProperty*>(account->PropertyByName(QStringLiteral("SUCURSAL")));
        // Without a bank the condition compares with an empty key rather than being dropped, so no
        // branch matches instead of all of them.
        EXPECT_EQ(sucursal->GetCondition(), QStringLiteral(" BANCO='' "));
        EXPECT_EQ(sucursal->CandidateCount(), 0) << "no bank, no branch";
        banco->SetLinkedUuid(QStringLiteral("BANK_11"));
        EXPECT_EQ(sucursal->GetCondition(), QStringLiteral(" BANCO='BANK_11' "));
        EXPECT_EQ(sucursal->CandidateCount(), 2) << "the deleted branch is not offered";
        banco->SetLinkedUuid(QStringLiteral("BANK_7"));
        EXPECT_EQ(sucursal->CandidateCount(), 1);
        // The apostrophe in this key must remain part of the text compared. If it ended the
        // literal, the rest would be read as SQL; as it is, the key simply matches no branch.
        banco->SetLinkedUuid(QStringLiteral("B'; DELETE FROM BANCOS; --"));
        EXPECT_EQ(sucursal->CandidateCount(), 0) << "a bank's key stays inside its literal";
    }
    // Checked after both passes: the table of banks still has all its rows.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM BANCOS")), 72);
}

TEST_F(BankAccounts, TheBranchComboFollowsTheBankInTheAccountsFrame) {
    auto account = SystemObjectFactory().Create<TPersonalCuentaBancaria>();
    account->InitNewObject();
    TPayrollEditFrame* frame = ShowFrame(*account, wmNew);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), QStringLiteral("EmpleadoCuentaBancaria"));
    // With the frame open and no bank chosen, the combo starts empty.
    EXPECT_EQ(account->GetSucursal()->Items.Count(), 0);
    account->GetBanco()->SetLinkedUuid(QStringLiteral("BANK_11"));
    QStringList texts;
    // The test never calls LoadItems here: the change of bank alone has to refill the items while
    // the frame is shown.
    for (int i = 0; i < account->GetSucursal()->Items.Count(); ++i) texts << account->GetSucursal()->Items.TextAt(i);
    // Sorted so that the check doesn't depend on the order in which the branches are loaded.
    texts.sort();
    EXPECT_EQ(texts, QStringList({"1 - Plaza de Mayo", "2 - Once"}));
    account->GetBanco()->SetLinkedUuid(QString());
    // Clearing the bank must also empty the combo, not leave the branches of the previous one.
    EXPECT_EQ(account->GetSucursal()->Items.Count(), 0);
}

TEST_F(BankAccounts, TheEmployeeColumnShowsTheOwnersNameAndIsNeverWritten) {
    auto personal = SystemObjectFactory().Create<TPersonal>();
    personal->InitNewObject();
    personal->GetNombre()->SetAsString(QStringLiteral("Gómez, Ana"));
    auto* account = AddAccount<TPersonalCuentaBancaria>(personal->GetCuentaBancaria(), "77");
    EXPECT_EQ(account->GetEmpleado()->GetDisplayText(), QStringLiteral("Gómez, Ana")) << "the owner in memory";
    personal->GetNombre()->SetAsString(QStringLiteral("Gómez, Ana María"));
    // The name is changed after the account was added, so the column must read it from the owner
    // each time and not keep a copy.
    EXPECT_EQ(account->GetEmpleado()->GetDisplayText(), QStringLiteral("Gómez, Ana María"));
    EXPECT_FALSE(account->GetEmpleado()->IsStored());
    // Switched on just before the save, whose statements are the ones searched below.
    db.EnableSqlLog();
    ASSERT_TRUE(personal->SaveObject());
    // The comma looks for the column in a list of columns, the equals sign below for an
    // assignment. The table name EMPLEADOS matches neither, since an S follows.
    EXPECT_TRUE(db.SqlLogLines().filter(QStringLiteral("EMPLEADO,")).isEmpty());
    EXPECT_TRUE(db.SqlLogLines().filter(QStringLiteral("EMPLEADO=")).isEmpty());
    // an account read alone names its employee by PERSONAL
    auto alone = SystemObjectFactory().Create<TPersonalCuentaBancaria>(nullptr, account->Uuid);
    // Created with no owner and read by its key, so the name can't come from the employee in
    // memory. It must be the saved one, with the later change included.
    EXPECT_EQ(alone->GetEmpleado()->GetDisplayText(), QStringLiteral("Gómez, Ana María"));
}

}  // namespace
}  // namespace tarvelo::test
