// ctest-labels: data server
// The script check of pay concepts against a fresh database: the names a script may
// read and assign, the message and the position of a fault, the kinds of the test
// values, and the lookups it runs.
#include "Payroll/Model/Concepto.h"
#include "Payroll/Model/CodeTables.h"
#include "Payroll/Model/ConceptoScriptCheck.h"
#include "Payroll/Model/EmployeesSupport.h"
#include "Payroll/Model/Variable.h"
#include "Platform/Base/Clock.h"

namespace tarvelo::test {
namespace {

// Puts scripts and single names through TConceptoScriptCheck, with concepts and variables inserted
// by plain SQL in a fresh database. Check returns whether a script passes and leaves the outcome
// in Message and ErrorPosition, which the next call replaces, so one check object serves a whole
// loop. ResolveCheckIdentifier and ResolveCheckAssignment are also called directly, to see the
// kind of a value or to pass names that no script could contain. The statements sent are recorded
// by db, which lets a test count the lookups behind a name.
class ScriptCheck : public TDatabaseTest {
protected:
    void SetUp() override {
        CreateTables(db, {&TConceptoLSD::StaticClass(), &TConceptoF931::StaticClass(), &TVariable::StaticClass(),
                          &TConcepto::StaticClass()});
    }
    // Plain SQL keeps the ID exactly as typed. The lookup compares UPPER(ID), so the lower-case
    // premio is found from PREMIO.
    void Concept(const QString& uuid, const QString& id, const char* estado = "A") {
        db.Exec(QStringLiteral("INSERT INTO CONCEPTOS (UUID, ID, ESTADO) VALUES ('%1', '%2', '%3')")
                    .arg(uuid, id, QLatin1String(estado)));
    }
    // The lookup compares NOMBRE itself with the upper-cased name. A variable stored as Tope is
    // therefore not found, while MAXIMO is found from maximo.
    void Variable(const QString& uuid, const QString& name, const char* estado = "A") {
        db.Exec(QStringLiteral("INSERT INTO CONCEPTOS_VARIABLES (UUID, NOMBRE, ESTADO) VALUES ('%1', '%2', '%3')")
                    .arg(uuid, name, QLatin1String(estado)));
    }
    TConceptoScriptCheck check;
};

// The body starts at offset 6, after "begin" and one LF.
QString Script(const QString& body) { return QStringLiteral("begin\n") + body + QStringLiteral("\nend;"); }

// A name may be a predefined one, a stored variable, a concept's whole ID, or an ID followed by
// _IMPORTE or _CANTIDAD. The suffix form must split into exactly two parts at the underscore.
// HORAS_EXTRA passes as a whole ID, but HORAS_EXTRA_IMPORTE gives three parts and is unknown.
TEST_F(ScriptCheck, TheNamesAScriptMayReadAndAssign) {
    Concept(QStringLiteral("C1"), QStringLiteral("premio"));
    Concept(QStringLiteral("C2"), QStringLiteral("HORAS_EXTRA"));
    Concept(QStringLiteral("C3"), QStringLiteral("X"));
    Concept(QStringLiteral("C4"), QStringLiteral("BORRADO"), "D");
    Variable(QStringLiteral("V1"), QStringLiteral("Tope"));
    Variable(QStringLiteral("V2"), QStringLiteral("MAXIMO"));
    Variable(QStringLiteral("V3"), QStringLiteral("VIEJA"), "D");
    struct Case {
        const char* what;
        QString source;
        bool passes;
        // The number before the colon in the message; 0 goes with a script that passes.
        int code;
    };
    // 105 is a script that does not parse, 301 an unknown name, 302 a name that may not be
    // assigned and 303 a fault met while running. The check does run the script on its test
    // values, which is how "1 div HIJOS" is caught although its syntax and names are right.
    const std::vector<Case> cases = {
        {"the default script", QStringLiteral("begin\nend;"), true, 0},
        {"names in lower case", Script(QStringLiteral("importe := basico * cantidad;")), true, 0},
        {"a concept by ID, its amount and quantity",
         Script(QStringLiteral("IMPORTE := PREMIO + Premio_Importe + premio_cantidad;")), true, 0},
        {"a deleted concept", Script(QStringLiteral("IMPORTE := BORRADO;")), false, 301},
        {"a concept whose ID has an underscore, by its ID", Script(QStringLiteral("IMPORTE := HORAS_EXTRA;")), true, 0},
        {"the same with a suffix: three parts", Script(QStringLiteral("IMPORTE := HORAS_EXTRA_IMPORTE;")), false, 301},
        {"a second part other than IMPORTE or CANTIDAD", Script(QStringLiteral("IMPORTE := X_TOTAL;")), false, 301},
        {"a trailing underscore", Script(QStringLiteral("IMPORTE := X_;")), false, 301},
        {"a variable stored in upper case", Script(QStringLiteral("IMPORTE := maximo;")), true, 0},
        {"a variable stored as typed, Tope", Script(QStringLiteral("IMPORTE := TOPE;")), false, 301},
        {"a deleted variable", Script(QStringLiteral("IMPORTE := VIEJA;")), false, 301},
        {"an unknown name", Script(QStringLiteral("IMPORTE := NADIE;")), false, 301},
        {"assigning BRUTO", Script(QStringLiteral("BRUTO := 1;")), false, 302},
        {"assigning a concept", Script(QStringLiteral("PREMIO := 1;")), false, 302},
        {"a script that does not read", Script(QStringLiteral("IMPORTE := ;")), false, 105},
        {"a name outside the database's letters", Script(QStringLiteral("IMPORTE := ДЕНЬГИ;")), false, 301},
        {"integers as integers, dates as dates",
         Script(QStringLiteral("CANTIDAD := HIJOS div 2 + HORAS_TOTALES mod 3 + YearOf(FECHA_BAJA);")), true, 0},
        {"a run-time fault", Script(QStringLiteral("IMPORTE := 1 div HIJOS;")), false, 303},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(check.Check(c.source), c.passes) << check.Message().toStdString();
        if (c.passes) {
            // A pass must also wipe the message of the failing case before it.
            EXPECT_TRUE(check.Message().isEmpty());
        } else {
            EXPECT_TRUE(check.Message().startsWith(QString::number(c.code) + QStringLiteral(": ")))
                << check.Message().toStdString();
            // A negative position would leave the editor with no place for the caret.
            EXPECT_GE(check.ErrorPosition(), 0);
        }
    }
    // The Cyrillic name has to end as an unknown identifier, not as a database error shown to the
    // operator.
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
}

TEST_F(ScriptCheck, TheMessageAndThePositionOfTheFault) {
    Concept(QStringLiteral("C1"), QStringLiteral("HORAS_EXTRA"));
    struct Case {
        const char* what;
        QString source;
        int position;  // in the stored text
        int editor;    // in an editor that holds LF line ends
    };
    // With LF the fault is at 6 for the first line, 2 blanks and 11 for "IMPORTE := ", which makes
    // 19. A CR before it shifts the stored position to 20, two line ends to 22. The editor
    // position takes off one per CR in front of the fault, 22 - 2 = 20; the CR LF after it does
    // not count.
    const std::vector<Case> cases = {
        {"LF line ends", QStringLiteral("begin\n  IMPORTE := HORAS_EXTRA_IMPORTE;\nend;"), 19, 19},
        {"CR LF line ends", QStringLiteral("begin\r\n  IMPORTE := HORAS_EXTRA_IMPORTE;\r\nend;"), 20, 19},
        {"two CR LF before the fault", QStringLiteral("begin\r\n\r\n  IMPORTE := HORAS_EXTRA_IMPORTE;\r\nend;"), 22,
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(check.Check(c.source));
        EXPECT_EQ(check.Message(), QStringLiteral("301: Identificador desconocido: HORAS_EXTRA_IMPORTE"));
        EXPECT_EQ(check.ErrorPosition(), c.position);
        // 19 is here the length of the name, which shows that the position is the first character
        // of the name in the text as stored.
        EXPECT_EQ(c.source.mid(c.position, 19), QStringLiteral("HORAS_EXTRA_IMPORTE"));
        EXPECT_EQ(EditorPosition(c.source, check.ErrorPosition()), c.editor);
    }
    // -1 means no position and passes through unchanged.
    EXPECT_EQ(EditorPosition(QStringLiteral("a\r\nb"), -1), -1);
}

TEST_F(ScriptCheck, TheTestValuesHaveTheirRunTimeKinds) {
    // Six in the evening, so a test value that kept the time of day would differ from the bare
    // date checked below.
    TClock::SetFixed(EncodeDate(2010, 3, 31) + 0.75);
    TScriptValue v;
    ASSERT_TRUE(check.ResolveCheckIdentifier(QStringLiteral("fecha_ingreso"), v));
    EXPECT_EQ(v.Type(), TScriptType::DateTime);
    EXPECT_EQ(v.AsDouble(), EncodeDate(2010, 3, 31)) << "the date alone, no time of day";
    // ResolveCheckIdentifier takes a name in any case, unlike IndexOfIdentificadorPredefinido
    // further down.
    ASSERT_TRUE(check.ResolveCheckIdentifier(QStringLiteral("Hijos"), v));
    EXPECT_EQ(v.Type(), TScriptType::Integer);
    ASSERT_TRUE(check.ResolveCheckIdentifier(QStringLiteral("DIAS_VACACIONES"), v));
    EXPECT_EQ(v.Type(), TScriptType::Double);
    EXPECT_EQ(v.AsDouble(), 0.0);
    TClock::Reset();
    int dates = 0, integers = 0;
    for (const TIdentificadorPredefinido& p : IdentificadoresPredefinidos) {
        // A comparison adds 1 when true and 0 when false, so this counts the entries of one kind.
        dates += p.kind == TIdentificadorKind::Date;
        integers += p.kind == TIdentificadorKind::Integer;
    }
    EXPECT_EQ(dates, 3);
    EXPECT_EQ(integers, 15);  // ANTIGUEDAD, six family counts, eight attendance columns
    // The index is the place in the table counted from 0, so a name inserted before this one
    // changes the number.
    EXPECT_EQ(IndexOfIdentificadorPredefinido(QStringLiteral("HORAS_TOTALES")), 40);
    EXPECT_EQ(IndexOfIdentificadorPredefinido(QStringLiteral("horas_totales")), -1) << "callers upper-case first";
    EXPECT_TRUE(check.ResolveCheckAssignment(QStringLiteral("Cantidad")));
    // BASICO can be read by a script but not assigned.
    EXPECT_FALSE(check.ResolveCheckAssignment(QStringLiteral("BASICO")));
}

TEST_F(ScriptCheck, BothLookupsRunEvenWhenTheVariableMatched) {
    Variable(QStringLiteral("V1"), QStringLiteral("TOPE"));
    // Drops the statements sent by the setup and the insert, so that the counts cover the check
    // alone.
    db.ForgetStatements();
    ASSERT_TRUE(check.Check(Script(QStringLiteral("IMPORTE := tope;"))));
    const QStringList sent = db.StatementsStartingWith(QString());
    // The script says tope and the query says TOPE: the name is upper-cased before it reaches the
    // SQL. A count of 1 also shows that the lookup is not repeated within a check.
    EXPECT_EQ(sent.filter(QStringLiteral("SELECT COUNT(*) FROM CONCEPTOS_VARIABLES WHERE NOMBRE='TOPE' AND ESTADO='A'"))
                  .size(),
              1);
    EXPECT_EQ(
        sent.filter(QStringLiteral("SELECT COUNT(*) FROM CONCEPTOS WHERE UPPER(ID)='TOPE' AND ESTADO='A'")).size(), 1);
    // a predefined name asks the database nothing
    db.ForgetStatements();
    ASSERT_TRUE(check.Check(Script(QStringLiteral("IMPORTE := BASICO;"))));
    EXPECT_TRUE(db.Statements().empty());
    EXPECT_EQ(db.Manager().LiveDataCount(), 0) << "each lookup releases its unit of work";
}

TEST_F(ScriptCheck, QuotesInANameStayInsideTheLiteral) {
    // The lexer never gives a quote inside a name, but the lookup is the host's: a
    // name reaches SQL only as a quoted literal.
    Concept(QStringLiteral("C1"), QStringLiteral("A"));
    TScriptValue v;
    // Concept A exists, so if the quote ended the literal early the condition would hold for it
    // and the name would pass as known.
    EXPECT_FALSE(check.ResolveCheckIdentifier(QStringLiteral("A' OR 'X'='X"), v));
    // The suffix form looks up the part before the underscore separately, so that part needs the
    // same quoting.
    EXPECT_FALSE(check.ResolveCheckIdentifier(QStringLiteral("A'_IMPORTE"), v));
    // An unescaped quote would break the statement and show up here as a database error.
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
}

}  // namespace
}  // namespace tarvelo::test
