// ctest-labels: ui
// The one check of a CUIT or CUIL, shared by the exports and the edit windows, and the
// question a wrong check digit asks when an employee or a company is saved.
#include "Payroll/Model/Cuit.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "Payroll/Model/Empresa.h"
#include "Payroll/Model/Personal.h"

namespace tarvelo::test {
namespace {

TEST(CuitCheck, ElevenDigitsWithTheRightCheckDigit) {
    struct Digit {
        const char* ten;
        int check;
    };
    // weights 5,4,3,2,7,6,5,4,3,2; 11 minus the sum mod 11; 11 gives 0; 10 is never issued
    const Digit digits[] = {
        {"2012345678", 6},   // 148 mod 11 = 5
        {"3000000000", 7},   // 15 mod 11 = 4
        {"2300000000", 0},   // 22 mod 11 = 0: 11 gives 0
        {"2000000001", -1},  // 12 mod 11 = 1: 10
        {"20000000A0", -1}, {"201234567", -1},
    };
    for (const Digit& d : digits) EXPECT_EQ(CuitCheckDigit(QString::fromLatin1(d.ten)), d.check) << d.ten;
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"20-12345678-6", true},  {"20123456786", true},  {"23-00000000-0", true},
        {"20123456785", false},   {"20-12345678", false}, {"201234567860", false},
        {"20 12345678 6", false}, {"2O123456786", false}, {"", false},
        {"20-00000001-0", false}, {"--", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CuitValido(QString::fromLatin1(c.text)), c.valid) << c.text;
    EXPECT_EQ(CuitDigits(QStringLiteral("20-12345678-6")), QStringLiteral("20123456786"));
}

// The employee's CUIL and the company's CUIT: a wrong check digit asks, No by default,
// and only a Yes lets the save go on; a right or empty code asks nothing.
TEST(CuitCheck, AWrongCheckDigitAsksBeforeTheSave) {
    RegisterPayrollOnce();
    struct Case {
        const char* what;
        const char* code;
        bool answer;
        bool asked;
        bool cancelled;
    };
    const Case cases[] = {
        {"CUIL", "20-12345678-3", false, true, true},   {"CUIL", "20-12345678-3", true, true, false},
        {"CUIL", "20-12345678-6", false, false, false}, {"CUIL", "", false, false, false},
        {"CUIL", "  -        - ", false, false, false}, {"CUIL", "20-1234", false, true, true},
        {"CUIT", "30-71234567-2", false, true, true},   {"CUIT", "30-71234567-2", true, true, false},
        {"CUIT", "30-71234567-1", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.code + (c.answer ? " Sí" : " No"));
        TRecordingShell shell;
        shell.confirmAnswer = c.answer;
        std::unique_ptr<TSystemObject> object;
        if (QLatin1String(c.what) == QLatin1String("CUIL")) {
            auto personal = SystemObjectFactory().Create<TPersonal>();
            personal->GetCUIL()->SetAsString(QString::fromLatin1(c.code));
            object = std::move(personal);
        } else {
            auto empresa = SystemObjectFactory().Create<TEmpresa>();
            empresa->GetCUIT()->SetAsString(QString::fromLatin1(c.code));
            object = std::move(empresa);
        }
        bool cancel = false;
        object->BeforeSave(cancel);
        EXPECT_EQ(cancel, c.cancelled);
        if (c.asked) {
            ASSERT_EQ(shell.Confirms().size(), 1);
            EXPECT_EQ(
                shell.Confirms()[0],
                QStringLiteral("El %1 ingresado no es válido. ¿Guardar de todos modos?").arg(QLatin1String(c.what)));
            EXPECT_TRUE(shell.ConfirmDefaultsNo()[0]);
        } else {
            EXPECT_TRUE(shell.Confirms().isEmpty());
        }
    }
}

}  // namespace
}  // namespace tarvelo::test
