// Broken scripts end with a coded error whose position is the character at fault,
// and no text, however long or strange, hangs or crashes the run.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ScriptTestHost.h"

using namespace tarvelo;

namespace {

struct TErrorCase {
    const char* source;
    TScriptErrorCode code;
    const char* at;  // the text that starts at the error's position (first occurrence)
};

void ExpectErrors(TTestHost& host, const std::vector<TErrorCase>& cases) {
    for (const auto& c : cases) {
        const QString source = QString::fromUtf8(c.source);
        SCOPED_TRACE(c.source);
        const TScriptError e = host.ErrorOf(source);
        EXPECT_EQ(e.Code(), c.code) << e.Message().toStdString();
        const QString at = QString::fromUtf8(c.at);
        const int expected = at.isEmpty() ? static_cast<int>(source.size()) : static_cast<int>(source.indexOf(at));
        ASSERT_GE(expected, 0) << "marker not in source";
        EXPECT_EQ(e.Position(), expected) << "error at: " << source.mid(e.Position(), 12).toStdString() << " ("
                                          << e.Message().toStdString() << ")";
    }
}

}  // namespace

TEST(ScriptErrors, SyntaxErrorsPointAtTheFault) {
    TTestHost host;
    ExpectErrors(host, {
        {"begin X := 1 +; end;", TScriptErrorCode::Expected, "; end"},
        {"begin X := 1 # 2; end;", TScriptErrorCode::InvalidCharacter, "# 2"},
        {"begin X := 'abc; end;", TScriptErrorCode::UnterminatedString, "'abc"},
        {"begin X := 'abc\nY'; end;", TScriptErrorCode::UnterminatedString, "'abc"},
        {"begin { sin cerrar end;", TScriptErrorCode::UnterminatedComment, "{"},
        {"begin (* sin cerrar end;", TScriptErrorCode::UnterminatedComment, "(*"},
        {"begin X := 1.5e; end;", TScriptErrorCode::InvalidNumber, "1.5e"},
        {"begin X := 12abc; end;", TScriptErrorCode::InvalidNumber, "12abc"},
        {"begin X := 1e999; end;", TScriptErrorCode::InvalidNumber, "1e999"},
        {"begin if 1 < 2 X := 1; end;", TScriptErrorCode::Expected, "X :="},
        {"begin X := 1 Y := 2; end;", TScriptErrorCode::Expected, "Y :="},
        {"begin X := 1;", TScriptErrorCode::Expected, ""},
        {"begin X := 1; end", TScriptErrorCode::Expected, ""},
        {"begin X := 1; end; Y", TScriptErrorCode::Expected, "Y"},
        {"X := 1;", TScriptErrorCode::Expected, "X"},
        {"begin X := (1 + 2; end;", TScriptErrorCode::Expected, "; end"},
        {"begin X := 1 < 2 = True; end;", TScriptErrorCode::Expected, "= True"},
        {"begin X := ; end;", TScriptErrorCode::Expected, "; end"},
        {"begin if True then X := 1; else X := 2; end;", TScriptErrorCode::Expected, "; else"},
        {"begin for X = 1 to 2 do; end;", TScriptErrorCode::VariableRequired, "X ="},
        {"begin X := 1 end; Y", TScriptErrorCode::Expected, "Y"},
        {"procedure P; procedure Q; begin end; begin end; begin end;", TScriptErrorCode::Expected, "procedure Q"},
    });
}

TEST(ScriptErrors, CompileErrorsPointAtTheFault) {
    TTestHost host;
    ExpectErrors(host, {
        {"var x: Entero; begin end;", TScriptErrorCode::UnknownType, "Entero"},
        {"var x, x: Integer; begin end;", TScriptErrorCode::DuplicateIdentifier, "x:"},
        {"var x: Integer; procedure X; begin end; begin end;", TScriptErrorCode::DuplicateIdentifier, "X;"},
        {"function F(Result: Integer): Integer; begin end; begin end;", TScriptErrorCode::DuplicateIdentifier, "Result:"},
        {"var i: Integer; begin i := 'a'; end;", TScriptErrorCode::TypeMismatch, "'a'"},
        {"var i: Integer; begin i := 1.5; end;", TScriptErrorCode::TypeMismatch, "1.5"},
        {"var i: Integer; begin i := 5 / 1; end;", TScriptErrorCode::TypeMismatch, "5 /"},
        {"var s: String; begin s := 1 + 'a'; end;", TScriptErrorCode::TypeMismatch, "+ 'a'"},
        {"var b: Boolean; begin if 1 then b := True; end;", TScriptErrorCode::TypeMismatch, "1 then"},
        {"var d: Double; begin X := d div 2; end;", TScriptErrorCode::TypeMismatch, "div"},
        {"begin X := not 'a'; end;", TScriptErrorCode::TypeMismatch, "not"},
        {"begin X := Copy('a', 1); end;", TScriptErrorCode::ArgumentCount, "); end"},
        {"begin X := Abs(1, 2); end;", TScriptErrorCode::ArgumentCount, "2)"},
        {"begin X := Abs; end;", TScriptErrorCode::ArgumentCount, "; end"},
        {"begin X := Length(5); end;", TScriptErrorCode::TypeMismatch, "5)"},
        {"begin X := IntToStr(1.5); end;", TScriptErrorCode::TypeMismatch, "1.5"},
        {"function F: Integer; begin end; begin X := F(1); end;", TScriptErrorCode::ArgumentCount, "1)"},
        {"function F(a, b: Integer): Integer; begin end; begin X := F(1); end;", TScriptErrorCode::ArgumentCount, "); end"},
        {"function F(a: Integer): Integer; begin end; begin X := F('a'); end;", TScriptErrorCode::TypeMismatch, "'a'"},
        {"procedure P(var x: Integer); begin end; begin P(1); end;", TScriptErrorCode::VariableRequired, "1)"},
        {"procedure P(var x: Integer); begin end; begin P(HOST); end;", TScriptErrorCode::VariableRequired, "HOST)"},
        {"var d: Double; procedure P(var x: Integer); begin end; begin P(d); end;", TScriptErrorCode::TypeMismatch, "d)"},
        {"var y: Double; m, d: Integer; begin DecodeDate(Date, y, m, d); end;", TScriptErrorCode::TypeMismatch, "y, m"},
        {"procedure P; begin end; begin X := P; end;", TScriptErrorCode::TypeMismatch, "P; end"},
        {"const C = 1; begin C := 2; end;", TScriptErrorCode::CannotAssign, "C :="},
        {"begin Round := 2; end;", TScriptErrorCode::CannotAssign, "Round"},
        {"begin True := False; end;", TScriptErrorCode::CannotAssign, "True"},
        {"function F: Integer; begin end; begin F := 2; end;", TScriptErrorCode::CannotAssign, "F :="},
        {"var i: Integer; begin for i := 1 to 3 do i := 5; end;", TScriptErrorCode::CannotAssign, "i := 5"},
        {"var i: Integer; begin for i := 1 to 3 do for i := 1 to 2 do; end;", TScriptErrorCode::CannotAssign, "i := 1 to 2"},
        {"var d: Double; begin for d := 1 to 3 do; end;", TScriptErrorCode::VariableRequired, "d :="},
        {"var i: Integer; begin for i := 1 to 2.5 do; end;", TScriptErrorCode::TypeMismatch, "2.5"},
        {"begin break; end;", TScriptErrorCode::MisplacedStatement, "break"},
        {"procedure P; begin continue; end; begin while True do P; end;", TScriptErrorCode::MisplacedStatement, "continue"},
        {"const C = X; begin end;", TScriptErrorCode::ConstantRequired, "X;"},
        {"const C = Abs(1); begin end;", TScriptErrorCode::ConstantRequired, "Abs"},
        {"begin case 1 of 1: ; 1: ; end; end;", TScriptErrorCode::DuplicateCaseLabel, "1: ; end"},
        {"begin case 5 of 1..9: ; 4: ; end; end;", TScriptErrorCode::DuplicateCaseLabel, "4:"},
        {"begin case 5 of 9..1: ; end; end;", TScriptErrorCode::DuplicateCaseLabel, "9..1"},
        {"begin case 1.5 of 1: ; end; end;", TScriptErrorCode::TypeMismatch, "1.5"},
        {"begin case 1 of 'a': ; end; end;", TScriptErrorCode::TypeMismatch, "'a'"},
        {"begin FOO(1); end;", TScriptErrorCode::UnknownIdentifier, "FOO"},
        {"begin X := FOO(1); end;", TScriptErrorCode::UnknownIdentifier, "FOO"},
        {"begin HOST; end;", TScriptErrorCode::Expected, "; end"},
        {"begin X := 9223372036854775807 + 1; end;", TScriptErrorCode::IntegerOverflow, "+ 1"},
        {"begin X := (-9223372036854775807 - 1) div -1; end;", TScriptErrorCode::IntegerOverflow, "div"},
        {"begin X := -(-9223372036854775807 - 1); end;", TScriptErrorCode::IntegerOverflow, "-("},
        {"begin X := $8000000000000000; end;", TScriptErrorCode::InvalidNumber, "$8"},
        {"begin X := $; end;", TScriptErrorCode::InvalidNumber, "$;"},
        {"begin X := $1G; end;", TScriptErrorCode::InvalidNumber, "$1G"},
        {"begin X := 'a'#256; end;", TScriptErrorCode::InvalidNumber, "#256"},
        {"begin X := #$; end;", TScriptErrorCode::InvalidNumber, "#$"},
        {"begin X := #65x; end;", TScriptErrorCode::InvalidNumber, "#65x"},
        {"begin X := 'a'#; end;", TScriptErrorCode::InvalidCharacter, "#;"},
        {"begin X := 'a'#13'b; end;", TScriptErrorCode::UnterminatedString, "'b;"},
        {"begin X := 1 div 0; end;", TScriptErrorCode::DivisionByZero, "div"},
    });
}

TEST(ScriptErrors, RunTimeErrorsPointAtTheFault) {
    TTestHost host;
    host.values = {{QStringLiteral("HIJOS"), I(0)},     {QStringLiteral("CERO"), D(0)},
                   {QStringLiteral("BASICO"), D(1000)}, {QStringLiteral("MAXI"), I(INT64_MAX)},
                   {QStringLiteral("UNO"), D(1)},       {QStringLiteral("DIEZ"), D(10)}};
    ExpectErrors(host, {
        {"begin X := 10 div HIJOS; end;", TScriptErrorCode::DivisionByZero, "div"},
        {"begin X := BASICO / CERO; end;", TScriptErrorCode::DivisionByZero, "/ CERO"},
        {"var d: Double; begin X := d / HIJOS; end;", TScriptErrorCode::DivisionByZero, "/ HIJOS"},
        {"begin IMPORTE := PREMIO * 2; end;", TScriptErrorCode::UnknownIdentifier, "PREMIO"},
        {"begin BRUTO := 1; end;", TScriptErrorCode::AssignmentRefused, "BRUTO"},
        {"var i: Integer; begin i := MAXI + 1; end;", TScriptErrorCode::IntegerOverflow, "+ 1"},
        {"var i: Integer; begin i := MAXI; i := i * 2; end;", TScriptErrorCode::IntegerOverflow, "* 2"},
        {"var i: Integer; begin i := -MAXI - 1; i := -i; end;", TScriptErrorCode::IntegerOverflow, "-i"},
        {"var i: Integer; begin i := -MAXI - 1; i := Abs(i); end;", TScriptErrorCode::IntegerOverflow, "Abs"},
        {"begin X := Round(1e19 * UNO); end;", TScriptErrorCode::IntegerOverflow, "Round"},
        {"begin X := Round(-9.3e18 * UNO); end;", TScriptErrorCode::IntegerOverflow, "Round"},
        {"begin X := Trunc(-1e19 * UNO); end;", TScriptErrorCode::IntegerOverflow, "Trunc"},
        {"begin X := Trunc(9223372036854775808.0 * UNO); end;", TScriptErrorCode::IntegerOverflow, "Trunc"},
        {"begin X := Sqr(MAXI div 3037000499 + 3037000499); end;", TScriptErrorCode::IntegerOverflow, "Sqr"},
        {"begin X := (-MAXI - 1) div -HIJOS - 1; end;", TScriptErrorCode::DivisionByZero, "div"},
        {"var i: Integer; begin i := -MAXI - 1; X := i div -1; end;", TScriptErrorCode::IntegerOverflow, "div"},
        {"begin X := EncodeDate(4294969320, 1, 1); end;", TScriptErrorCode::InvalidArgument, "EncodeDate"},
        {"begin X := EncodeDate(2024, 4294967298, 1); end;", TScriptErrorCode::InvalidArgument, "EncodeDate"},
        {"begin X := IncMonth(Date, MAXI); end;", TScriptErrorCode::InvalidArgument, "IncMonth"},
        {"begin X := StrToInt('abc'); end;", TScriptErrorCode::ConversionError, "StrToInt"},
        {"begin X := StrToInt('9223372036854775808'); end;", TScriptErrorCode::ConversionError, "StrToInt"},
        {"begin X := StrToInt('99999999999999999999'); end;", TScriptErrorCode::ConversionError, "StrToInt"},
        {"begin X := StrToFloat('1.5'); end;", TScriptErrorCode::ConversionError, "StrToFloat"},  // es_AR wants a comma
        {"begin X := Sqrt(-UNO); end;", TScriptErrorCode::InvalidArgument, "Sqrt"},
        {"begin X := Power(-8, 1 / 3); end;", TScriptErrorCode::InvalidArgument, "Power"},
        {"begin X := EncodeDate(2023, 2, 29); end;", TScriptErrorCode::InvalidArgument, "EncodeDate"},
        {"begin X := YearOf(1e9 * UNO); end;", TScriptErrorCode::InvalidArgument, "YearOf"},
        {"begin X := IncMonth(Date, 200000); end;", TScriptErrorCode::InvalidArgument, "IncMonth"},
        {"begin X := 1e308 * DIEZ; end;", TScriptErrorCode::InvalidFloat, "* DIEZ"},
        {"var s: String; i: Integer; begin s := 'x'; for i := 1 to 20 do s := s + s; end;", TScriptErrorCode::StringTooLong, "+ s"},
        {"begin X := HIJOS + 'a'; end;", TScriptErrorCode::TypeMismatch, "+ 'a'"},
        {"begin if HIJOS then X := 1; end;", TScriptErrorCode::TypeMismatch, "HIJOS then"},
        {"var s: String; begin s := BASICO; end;", TScriptErrorCode::TypeMismatch, "BASICO;"},
        {"var i: Integer; begin for i := 1 to BASICO / 3 do; end;", TScriptErrorCode::TypeMismatch, "BASICO / 3"},
        {"begin X := IntToStr(BASICO / 3); end;", TScriptErrorCode::TypeMismatch, "BASICO / 3"},
    });
}

TEST(ScriptErrors, MessagesNameTheThing) {
    TTestHost host;
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin IMPORTE := PREMIO; end;")).Message(), QStringLiteral("Identificador desconocido: PREMIO"));
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin Bruto := 1; end;")).Message(), QStringLiteral("No se puede asignar: Bruto"));
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin if 1 then end;")).Message(), QStringLiteral("Tipos incompatibles: Boolean y Integer"));
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin X := 1 end; Y")).Message(), QStringLiteral("Se esperaba fin del texto"));
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin if True X := 1; end;")).Message(), QStringLiteral("Se esperaba 'then'"));
    EXPECT_EQ(host.ErrorOf(QStringLiteral("var 1: Integer; begin end;")).Message(), QStringLiteral("Se esperaba un identificador"));
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin if True then X := 1; else X := 2; end;")).Message(),
              QStringLiteral("No se permite ';' antes de 'else'"));
}

TEST(ScriptErrors, NestingAndLengthLimitsAreErrorsNotCrashes) {
    TTestHost host;
    const QString parens = QStringLiteral("begin X := ") + QString(5000, QChar('(')) + QStringLiteral("1") +
                           QString(5000, QChar(')')) + QStringLiteral("; end;");
    TScriptError e = host.ErrorOf(parens);
    EXPECT_EQ(e.Code(), TScriptErrorCode::NestingTooDeep);
    EXPECT_EQ(parens.at(e.Position()), QChar('('));

    QString ifs = QStringLiteral("begin ");
    for (int i = 0; i < 5000; ++i) ifs += QStringLiteral("if True then ");
    ifs += QStringLiteral("X := 1; end;");
    EXPECT_EQ(host.ErrorOf(ifs).Code(), TScriptErrorCode::NestingTooDeep);

    // A long chain of operators on host values (constants would fold away).
    QString chain = QStringLiteral("begin X := A");
    for (int i = 0; i < 5000; ++i) chain += QStringLiteral(" + A");
    chain += QStringLiteral("; end;");
    e = host.ErrorOf(chain);
    EXPECT_EQ(e.Code(), TScriptErrorCode::NestingTooDeep);
    EXPECT_EQ(chain.at(e.Position()), QChar('+'));

    QString signs = QStringLiteral("begin X := ") + QString(5000, QChar('-')) + QStringLiteral("A; end;");
    EXPECT_EQ(host.ErrorOf(signs).Code(), TScriptErrorCode::NestingTooDeep);

    // Texts built from constants cost work when compiling too, so a text of constants
    // cannot make the compiler build megabytes.
    QString consts = QStringLiteral("const C0 = '%1';").arg(QString(30000, QChar('x')));
    for (int i = 1; i < 400; ++i) consts += QStringLiteral(" C%1 = C0 + C0;").arg(i);
    EXPECT_EQ(host.ErrorOf(consts + QStringLiteral(" begin end;")).Code(), TScriptErrorCode::StepLimit);
    QString few = QStringLiteral("const C0 = '%1';").arg(QString(30000, QChar('x')));
    for (int i = 1; i < 10; ++i) few += QStringLiteral(" C%1 = C0 + C0;").arg(i);
    EXPECT_EQ(host.ErrorOf(few + QStringLiteral(" begin end;")).Code(), TScriptErrorCode::None);
}

TEST(ScriptErrors, RunawayScriptsStop) {
    struct TCase {
        const char* source;
        TScriptErrorCode code;
        const char* at;
    } cases[] = {
        {"begin while True do ; end;", TScriptErrorCode::StepLimit, nullptr},
        {"begin repeat until False; end;", TScriptErrorCode::StepLimit, nullptr},
        {"var i: Integer; begin while True do i := 1; end;", TScriptErrorCode::StepLimit, nullptr},
        {"var i: Integer; begin for i := 1 to 2147483647 do ; end;", TScriptErrorCode::StepLimit, nullptr},
        {"procedure P; begin P; end; begin P; end;", TScriptErrorCode::CallDepth, "P; end; begin"},
        {"function F(n: Integer): Integer; begin Result := F(n + 1) + 1; end; begin X := F(0); end;", TScriptErrorCode::CallDepth,
         "F(n + 1)"},
        {"var s: String; begin s := 'abcdefgh'; while True do s := Copy(s + s, 1, 30000); end;", TScriptErrorCode::StepLimit, nullptr},
    };
    TTestHost host;
    host.values[QStringLiteral("A")] = I(1);
    host.interp.SetMaxSteps(200000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const QString source = QString::fromUtf8(c.source);
        const TScriptError e = host.ErrorOf(source);
        EXPECT_EQ(e.Code(), c.code) << e.Message().toStdString();
        if (c.at) {
            EXPECT_EQ(e.Position(), source.indexOf(QString::fromUtf8(c.at)));
        }
        EXPECT_GE(e.Position(), 0);
    }
}

TEST(ScriptErrors, DefaultStepLimitIsTenMillion) {
    TTestHost host;
    EXPECT_EQ(host.interp.MaxSteps(), 10000000);
    // A million turns of a loop is ordinary work, well inside the limit.
    EXPECT_EQ(host.Result(QStringLiteral("var i, s: Integer; begin for i := 1 to 1000000 do s := (s + i) mod 7; RESULTADO := s; end;")), I(1));
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin while True do ; end;")).Code(), TScriptErrorCode::StepLimit);
}

// However high the call depth is set, the evaluator's own stack stays bounded.
TEST(ScriptErrors, DeepRecursionWithHeavyFramesIsStopped) {
    TTestHost host;
    host.values[QStringLiteral("A")] = I(1);
    host.interp.SetMaxCallDepth(1000000);
    QString nested = QString(150, QChar('(')) + QStringLiteral("F(n + 1)") + QString(150, QChar(')'));
    const QString source = QStringLiteral("function F(n: Integer): Integer; begin Result := A + %1; end; begin X := F(0); end;").arg(nested);
    EXPECT_EQ(host.ErrorOf(source).Code(), TScriptErrorCode::CallDepth);
}

TEST(ScriptErrors, LastErrorRecordFollowsEveryRun) {
    TTestHost host;
    EXPECT_THROW(host.Run(QStringLiteral("begin IMPORTE := PREMIO; end;")), TScriptError);
    EXPECT_EQ(host.interp.LastError().Code(), TScriptErrorCode::UnknownIdentifier);
    EXPECT_EQ(host.interp.LastError().Message(), QStringLiteral("Identificador desconocido: PREMIO"));
    EXPECT_EQ(host.interp.LastError().Position(), 17);

    host.Run(QStringLiteral("begin end;"));
    EXPECT_EQ(host.interp.LastError().Code(), TScriptErrorCode::None);
    EXPECT_EQ(host.interp.LastError().Position(), -1);

    host.interp.SetSource(QStringLiteral("begin X := ; end;"));
    EXPECT_THROW(host.interp.Compile(), TScriptError);
    EXPECT_EQ(host.interp.LastError().Code(), TScriptErrorCode::Expected);
    EXPECT_EQ(host.interp.LastError().Position(), 11);
}

TEST(ScriptErrors, HostFailuresEndTheRun) {
    TTestHost host;
    int failure = 0;
    host.interp.SetGetValue([&](const QString& name, TScriptValue& v) -> bool {
        if (name == QLatin1String("FALLA")) {
            if (failure == 0) throw std::runtime_error("'' no es un valor numérico");
            if (failure == 1) throw TScriptError(TScriptErrorCode::ConversionError, QStringLiteral("Sin valor"), -1);
            throw 42;  // not an exception object
        }
        v = I(1);
        return true;
    });
    const QString source = QStringLiteral("begin IMPORTE := 1 + FALLA; end;");
    const int at = source.indexOf(QLatin1String("FALLA"));

    TScriptError e = host.ErrorOf(source);
    EXPECT_EQ(e.Code(), TScriptErrorCode::HostFailure);
    EXPECT_EQ(e.Message(), QStringLiteral("'' no es un valor numérico"));
    EXPECT_EQ(e.Position(), at);

    failure = 1;
    e = host.ErrorOf(source);
    EXPECT_EQ(e.Code(), TScriptErrorCode::ConversionError);
    EXPECT_EQ(e.Position(), at);

    // Anything else goes on to the caller, and the last-error record still says where.
    failure = 2;
    host.interp.SetSource(source);
    EXPECT_THROW(host.interp.Run(), int);
    EXPECT_EQ(host.interp.LastError().Code(), TScriptErrorCode::HostFailure);
    EXPECT_EQ(host.interp.LastError().Position(), at);

    host.interp.SetSetValue([](const QString&, const TScriptValue&) -> bool { throw std::runtime_error("rechazado"); });
    e = host.ErrorOf(QStringLiteral("begin CANTIDAD := 1; end;"));
    EXPECT_EQ(e.Code(), TScriptErrorCode::HostFailure);
    EXPECT_EQ(e.Position(), 6);
}
