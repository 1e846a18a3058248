// ctest-labels: data server
// Attendance records: the repeated-punch rule against punches already stored, the
// weekday letters of company hours, one holiday per date.
#include <gtest/gtest.h>

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/Validation.h"
#include "Payroll/Calculation/CalculationSupport.h"
#include "Payroll/Calculation/EmpresaHorario.h"
#include "Payroll/Calculation/Feriado.h"
#include "Payroll/Calculation/Fichada.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Creates attendance objects through the object factory, saves them to the fixture's database and
// checks what the rules or the stored rows say afterwards. Punches reach FICHADAS in two ways:
// Stored inserts a row by SQL with a chosen state, while Punch builds a TFichada, lets
// MarkIfRepeated set its state from the rows already there, and then saves it. The rule therefore
// sees just what was stored before the call, and the order of punches within a test matters.
// TDateTime values count days, which makes this constant one minute.
constexpr double kMinute = 1.0 / 1440;

class AsistenciaTest : public TDatabaseTest {
protected:
    void SetUp() override { RunCalculationStructureCheck(); }
    // A punch as the import makes it: marked by the rule, then saved.
    QString Punch(TDateTime at, const QString& empresa = QStringLiteral("E1"),
                  const QString& personal = QStringLiteral("P1")) {
        auto f = SystemObjectFactory().Create<TFichada>();
        f->InitNewObject();
        f->GetPersonal()->SetLinkedUuid(personal);
        f->GetEmpresa()->SetLinkedUuid(empresa);
        f->GetFechaHora()->SetAsDateTime(at);
        // Marking has to come before saving: a new punch starts in state A and the rule's query
        // does not leave out the punch itself, so one already saved would count as its own
        // witness.
        f->MarkIfRepeated();
        EXPECT_TRUE(f->SaveObject());
        return f->GetEstado()->GetAsString();
    }
    void Stored(TDateTime at, const QString& estado, const QString& empresa = QStringLiteral("E1")) {
        // The counter is static so that the UUIDs S1, S2 and so on stay distinct across calls,
        // even after a test has emptied the table.
        static int n = 0;
        db.Exec(
            QStringLiteral("INSERT INTO FICHADAS (UUID, PERSONAL, EMPRESA, FECHA_HORA, ESTADO) VALUES ('S%1', 'P1', "
                           "'%2', %3, '%4')")
                .arg(++n)
                .arg(empresa, SqlDateTime(at), estado));
    }
};

const TDateTime kT = EncodeDate(2025, 3, 14) + EncodeTime(8, 0, 0);

TEST_F(AsistenciaTest, APunchNearAValidPunchOfTheSameEmployeeAndCompanyIsRepeated) {
    struct Case {
        const char* name;
        TDateTime stored;
        const char* storedEstado;
        const char* storedEmpresa;
        TDateTime punch;
        const char* expected;
    };
    const TDateTime midnight = EncodeDate(2025, 3, 15);
    // The window runs from 10 minutes before the punch to 5 minutes after it, both ends included.
    // A punch at 8:10 looks from 8:00 and finds the stored one; 1 ms later the window starts at
    // 8:00:00.001 and misses it. A punch at 7:55 looks up to 8:00, one at 7:54 just to 7:59. The
    // midnight cases show that the window crosses the date: 00:04 looks back to 23:54 and finds
    // 23:55, while 00:06 looks back to 23:56.
    const Case cases[] = {
        {"la misma hora", kT, "A", "E1", kT, "R"},
        {"10 minutos despues", kT, "A", "E1", kT + 10 * kMinute, "R"},
        {"10 minutos y 1 ms despues", kT, "A", "E1", kT + 10 * kMinute + EncodeTime(0, 0, 0, 1), "A"},
        {"5 minutos antes", kT, "A", "E1", kT - 5 * kMinute, "R"},
        {"6 minutos antes", kT, "A", "E1", kT - 6 * kMinute, "A"},
        {"otra empresa", kT, "A", "E2", kT, "A"},
        {"una repetida no es testigo", kT, "R", "E1", kT, "A"},
        {"una borrada no es testigo", kT, "D", "E1", kT, "A"},
        {"pasada la medianoche", midnight - 5 * kMinute, "A", "E1", midnight + 4 * kMinute, "R"},
        {"pasada la medianoche, fuera", midnight - 5 * kMinute, "A", "E1", midnight + 6 * kMinute, "A"},
        {"antes de la medianoche", midnight + 4 * kMinute, "A", "E1", midnight - kMinute, "R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the stored row and the punch of the case before, since either could serve as a
        // witness in this one.
        db.Exec(QStringLiteral("DELETE FROM FICHADAS"));
        Stored(c.stored, QString::fromLatin1(c.storedEstado), QString::fromLatin1(c.storedEmpresa));
        EXPECT_EQ(Punch(c.punch), QString::fromLatin1(c.expected));
    }
}

TEST_F(AsistenciaTest, PunchesFourMinutesApartFindTheFirstOnlyWhileItIsInTheirWindow) {
    EXPECT_EQ(Punch(kT), QStringLiteral("A"));
    EXPECT_EQ(Punch(kT + 4 * kMinute), QStringLiteral("R"));
    EXPECT_EQ(Punch(kT + 8 * kMinute), QStringLiteral("R"));
    // The window is 8:02 to 8:17 and holds the punches of 8:04 and 8:08, both in state R, so the
    // count of valid ones is zero.
    EXPECT_EQ(Punch(kT + 12 * kMinute), QStringLiteral("A")) << "the repeated ones are no witnesses";
    // importing the same punches again: every copy finds its valid original
    EXPECT_EQ(Punch(kT), QStringLiteral("R"));
    EXPECT_EQ(Punch(kT + 12 * kMinute), QStringLiteral("R"));
    // In time order: A and R at 8:00, R at 8:04, R at 8:08, A and R at 8:12. The state is the
    // second sort key because the original and its copy share the same time.
    EXPECT_EQ(db.Column(QStringLiteral("SELECT ESTADO FROM FICHADAS ORDER BY FECHA_HORA, ESTADO")),
              QStringList({"A", "R", "R", "R", "A", "R"}));
}

TEST_F(AsistenciaTest, TheRuleAsksTheDatabaseOnceWithItsWindow) {
    // Forgetting comes before the object is created, so the single SELECT expected below also
    // shows that creating and initialising a punch reads nothing.
    db.ForgetStatements();
    auto f = SystemObjectFactory().Create<TFichada>();
    f->InitNewObject();
    f->GetPersonal()->SetLinkedUuid(QStringLiteral("P1"));
    f->GetEmpresa()->SetLinkedUuid(QStringLiteral("E1"));
    f->GetFechaHora()->SetAsDateTime(EncodeDate(2025, 3, 15) + EncodeTime(0, 2, 3, 4));
    db.EnableSqlLog();
    f->MarkIfRepeated();
    // The punch at 00:02:03.004 gives 23:52:03.004 of the day before and 00:07:03.004. The
    // comparison is exact, down to the milliseconds and the trailing space.
    const QString expected = QStringLiteral(
        "SELECT COUNT(*) FROM FICHADAS WHERE PERSONAL='P1' AND EMPRESA='E1' AND FECHA_HORA BETWEEN "
        "'03/14/2025 23:52:03.004' AND '03/15/2025 00:07:03.004' AND ESTADO='A' ");
    EXPECT_EQ(db.StatementsStartingWith(QStringLiteral("SELECT")), QStringList({expected}));
    EXPECT_TRUE(db.SqlLogLines().join(QChar('\n')).contains(expected))
        << db.SqlLogLines().join(QChar('\n')).toStdString();
    EXPECT_TRUE(db.Writes().isEmpty());
    // a quote in a key stays inside its literal
    f->GetPersonal()->SetLinkedUuid(QStringLiteral("P'1"));
    EXPECT_TRUE(f->RepeatedQuery().contains(QStringLiteral("PERSONAL='P''1' ")));
}

TEST_F(AsistenciaTest, WeekdayLettersKeepTheirCase) {
    struct Case {
        const char* code;
        const char* caption;
    };
    // M and m differ in case alone, so any folding on the way to the database and back would turn
    // Miercoles into Martes.
    for (const Case& c : {Case{"M", "Martes"}, Case{"m", "Miercoles"}, Case{"D", "Domingo"}, Case{"S", "Sabado"}}) {
        SCOPED_TRACE(c.code);
        auto h = SystemObjectFactory().Create<TEmpresaHorario>();
        h->InitNewObject();
        h->GetDia()->SetAsString(QString::fromLatin1(c.code));
        h->GetInicio()->SetAsTime(EncodeTime(8, 0, 0));
        h->GetFin()->SetAsTime(EncodeTime(17, 0, 0));
        EXPECT_EQ(h->GetDia()->GetDisplayText(), QString::fromLatin1(c.caption));
        ASSERT_TRUE(h->SaveObject());
        auto back = SystemObjectFactory().Create<TEmpresaHorario>();
        ASSERT_TRUE(back->LoadObject(h->Uuid));
        EXPECT_EQ(back->GetDia()->GetAsString(), QString::fromLatin1(c.code));
        EXPECT_EQ(back->GetDia()->GetDisplayText(), QString::fromLatin1(c.caption));
    }
    // One row per letter also proves that the database compares DIA with case; otherwise both
    // counts would be 2.
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM EMPRESAS_HORARIOS WHERE DIA='m'")), 1);
    EXPECT_EQ(db.Count(QStringLiteral("SELECT COUNT(*) FROM EMPRESAS_HORARIOS WHERE DIA='M'")), 1);
}

TEST_F(AsistenciaTest, ASecondHolidayOnADateIsRefusedUntilTheFirstIsDeleted) {
    auto feriado = [](const char* nombre) {
        auto f = SystemObjectFactory().Create<TFeriado>();
        f->InitNewObject();
        f->GetNombre()->SetAsString(QString::fromLatin1(nombre));
        f->GetFecha()->SetAsDate(EncodeDate(2025, 5, 25));
        return f;
    };
    auto primero = feriado("Revolución de Mayo");
    ASSERT_TRUE(ValidateObject(*primero));
    ASSERT_TRUE(primero->SaveObject());
    auto segundo = feriado("Otro");
    EXPECT_FALSE(ValidateObject(*segundo));
    // The names differ and the date is the same, so the error has to sit on the date property.
    EXPECT_TRUE(segundo->GetFecha()->ErrorMessage().startsWith(kDuplicateMessageStart))
        << segundo->GetFecha()->ErrorMessage().toStdString();
    ASSERT_TRUE(primero->DeleteObject());
    // Deleting keeps the row and sets its state to D. The query needs no WHERE because the second
    // holiday has not been saved yet, and validation must then ignore the deleted row.
    EXPECT_EQ(db.Scalar(QStringLiteral("SELECT ESTADO FROM FERIADOS")), QStringLiteral("D"));
    EXPECT_TRUE(ValidateObject(*segundo)) << segundo->GetFecha()->ErrorMessage().toStdString();
    EXPECT_TRUE(segundo->SaveObject());
}

}  // namespace
