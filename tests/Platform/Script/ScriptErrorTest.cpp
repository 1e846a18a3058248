// Broken scripts end with a coded error whose position is the character at fault,
// and no text, however long or strange, hangs or crashes the run.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ScriptTestHost.h"

using namespace tarvelo;

namespace {

// One row of a table: a script that must fail, the code it must fail with and where. Rows hold
// plain UTF-8 literals so that a table stays readable; ExpectErrors turns them into QString before
// it measures anything, because positions count QString characters and not bytes.
struct TErrorCase {
    const char* source;
    TScriptErrorCode code;
    // An empty marker stands for the end of the text, one past the last character: for "begin X :=
    // 1;" that is position 13. The search is case-sensitive and stops at the first match, so a
    // marker needs enough text to skip earlier ones. In "var x, x: Integer;" the marker "x:" finds
    // the second x at 7, where "x" alone would find the first at 4.
    const char* at;  // the text that starts at the error's position (first occurrence)
};

// Runs each row on the same host and compares the code and the position separately, so a wrong
// code doesn't hide a wrong position. Values the caller put into the host beforehand are there for
// the whole table. Rows must not depend on one another, since a new one may be added anywhere.
void ExpectErrors(TTestHost& host, const std::vector<TErrorCase>& cases) {
    for (const auto& c : cases) {
        const QString source = QString::fromUtf8(c.source);
        SCOPED_TRACE(c.source);
        // ErrorOf hands the error back instead of throwing it, and a script that runs to its end
        // gives the code None. A row whose script unexpectedly succeeds therefore fails on the
        // code below; it cannot slip through.
        const TScriptError e = host.ErrorOf(source);
        EXPECT_EQ(e.Code(), c.code) << e.Message().toStdString();
        const QString at = QString::fromUtf8(c.at);
        // In "begin X := 1 +; end;" the marker "; end" gives 14, the place where the right operand
        // should have begun. The cast brings Qt's size type to the int that Position() is compared
        // with.
        const int expected = at.isEmpty() ? static_cast<int>(source.size()) : static_cast<int>(source.indexOf(at));
        // indexOf gives -1 for a marker that isn't in the text, and -1 is also the position of an
        // error without a place. Without this check a mistyped marker could match such an error.
        // ASSERT leaves the function at once, so the rows after a bad marker are not run.
        ASSERT_GE(expected, 0) << "marker not in source";
        EXPECT_EQ(e.Position(), expected)
            << "error at: " << source.mid(e.Position(), 12).toStdString() << " (" << e.Message().toStdString() << ")";
    }
}

}  // namespace

// These texts break the grammar or the spelling of a token. Something left open is reported where
// it opens: 'abc at its quote and a comment at its brace, even when the text or the line ends much
// later. A malformed number is reported at its first digit, so 12abc points at the 1 and not at
// the a.
TEST(ScriptErrors, SyntaxErrorsPointAtTheFault) {
    TTestHost host;
    // A missing token is reported at whatever stands in its place: without "then" the position is
    // that of X in "if 1 < 2 X := 1". A script needs its closing "end;" with the semicolon and
    // nothing after it. Comparisons don't chain, so "1 < 2 = True" fails at the second operator,
    // and a routine cannot be declared between another routine's heading and its body.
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
                           {"procedure P; procedure Q; begin end; begin end; begin end;", TScriptErrorCode::Expected,
                            "procedure Q"},
                       });
}

// The position depends on who refuses. When an operator can't take its operands the operator is at
// fault, as in 1 + 'a'; when the operation is fine but its result doesn't fit the target, the
// start of the value is, so "i := 5 / 1" points at the 5. Too many arguments point at the first
// extra one, too few at the closing parenthesis, or at what follows the name when there are no
// parentheses.
TEST(ScriptErrors, CompileErrorsPointAtTheFault) {
    // Expressions made of constants are worked out while compiling, so their range errors need no
    // run: function F: Byte is never called, yet its 256 is refused. ShortInt ends at 127, so 100
    // + 28 = 128 is too much. The lowest 64-bit integer is written -9223372036854775807 - 1, and
    // negating it or dividing it by -1 overflows, since the positive side ends one lower. Currency
    // refuses 922337203685478, just above 2^63 / 10000 = 922337203685477.5808.
    TTestHost host;
    // A var parameter needs exactly its own type: a Word is refused for an Integer and an Integer
    // for a Word, though plain assignment between them can work. A running for loop's variable may
    // not be changed, be it by assignment, an inner for, Inc or DecodeDate. A bare raise must
    // stand in the text of an except part, and exit, or a break or continue of an outer loop, may
    // not leave a finally part, even from a try nested in it.
    ExpectErrors(
        host,
        {
            {"var x: Entero; begin end;", TScriptErrorCode::UnknownType, "Entero"},
            {"var x, x: Integer; begin end;", TScriptErrorCode::DuplicateIdentifier, "x:"},
            {"var x: Integer; procedure X; begin end; begin end;", TScriptErrorCode::DuplicateIdentifier, "X;"},
            {"function F(Result: Integer): Integer; begin end; begin end;", TScriptErrorCode::DuplicateIdentifier,
             "Result:"},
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
            {"function F(a, b: Integer): Integer; begin end; begin X := F(1); end;", TScriptErrorCode::ArgumentCount,
             "); end"},
            {"function F(a: Integer): Integer; begin end; begin X := F('a'); end;", TScriptErrorCode::TypeMismatch,
             "'a'"},
            {"procedure P(var x: Integer); begin end; begin P(1); end;", TScriptErrorCode::VariableRequired, "1)"},
            {"procedure P(var x: Integer); begin end; begin P(HOST); end;", TScriptErrorCode::VariableRequired,
             "HOST)"},
            {"var d: Double; procedure P(var x: Integer); begin end; begin P(d); end;", TScriptErrorCode::TypeMismatch,
             "d)"},
            {"var y: Double; m, d: Integer; begin DecodeDate(Date, y, m, d); end;", TScriptErrorCode::TypeMismatch,
             "y, m"},
            {"procedure P; begin end; begin X := P; end;", TScriptErrorCode::TypeMismatch, "P; end"},
            {"const C = 1; begin C := 2; end;", TScriptErrorCode::CannotAssign, "C :="},
            {"begin Round := 2; end;", TScriptErrorCode::CannotAssign, "Round"},
            {"begin True := False; end;", TScriptErrorCode::CannotAssign, "True"},
            {"function F: Integer; begin end; begin F := 2; end;", TScriptErrorCode::CannotAssign, "F :="},
            {"var i: Integer; begin for i := 1 to 3 do i := 5; end;", TScriptErrorCode::CannotAssign, "i := 5"},
            {"var i: Integer; begin for i := 1 to 3 do for i := 1 to 2 do; end;", TScriptErrorCode::CannotAssign,
             "i := 1 to 2"},
            {"var d: Double; begin for d := 1 to 3 do; end;", TScriptErrorCode::VariableRequired, "d :="},
            {"var i: Integer; begin for i := 1 to 2.5 do; end;", TScriptErrorCode::TypeMismatch, "2.5"},
            {"begin break; end;", TScriptErrorCode::MisplacedStatement, "break"},
            {"procedure P; begin continue; end; begin while True do P; end;", TScriptErrorCode::MisplacedStatement,
             "continue"},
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
            {"var b: Byte; begin b := 256; end;", TScriptErrorCode::IntegerOverflow, "256"},
            {"var w: Word; begin w := -1; end;", TScriptErrorCode::IntegerOverflow, "-1"},
            {"var s: ShortInt; begin s := 100 + 28; end;", TScriptErrorCode::IntegerOverflow, "100 +"},
            {"var l: LongInt; begin l := 2147483647 + 1; end;", TScriptErrorCode::IntegerOverflow, "2147483647 +"},
            {"var c: Cardinal; begin c := 4294967296; end;", TScriptErrorCode::IntegerOverflow, "4294967296"},
            {"procedure P(b: Byte); begin end; begin P(256); end;", TScriptErrorCode::IntegerOverflow, "256)"},
            {"function F: Byte; begin Result := 256; end; begin end;", TScriptErrorCode::IntegerOverflow, "256;"},
            {"var c: Char; begin c := 'AB'; end;", TScriptErrorCode::TypeMismatch, "'AB'"},
            {"var c: Char; begin c := ''; end;", TScriptErrorCode::TypeMismatch, "''"},
            {"var c: Char; begin c := 65; end;", TScriptErrorCode::TypeMismatch, "65"},
            {"var s: Single; begin s := 1e39; end;", TScriptErrorCode::InvalidFloat, "1e39"},
            {"var i: Integer; c: Currency; begin i := c; end;", TScriptErrorCode::TypeMismatch, "c;"},
            {"var c: Currency; begin X := c div 2; end;", TScriptErrorCode::TypeMismatch, "div"},
            {"var c: Currency; begin X := c mod 2; end;", TScriptErrorCode::TypeMismatch, "mod"},
            {"var c: Currency; begin X := not c; end;", TScriptErrorCode::TypeMismatch, "not"},
            {"var c: Currency; begin X := IntToStr(c); end;", TScriptErrorCode::TypeMismatch, "c)"},
            {"var c: Currency; begin c := 922337203685478; end;", TScriptErrorCode::IntegerOverflow, "922337203685478"},
            {"var c: Currency; begin c := 1e15; end;", TScriptErrorCode::IntegerOverflow, "1e15"},
            {"var w: Word; procedure P(var x: Integer); begin end; begin P(w); end;", TScriptErrorCode::TypeMismatch,
             "w)"},
            {"var i: Integer; procedure P(var x: Word); begin end; begin P(i); end;", TScriptErrorCode::TypeMismatch,
             "i)"},
            {"var c: Currency; procedure P(var x: Double); begin end; begin P(c); end;", TScriptErrorCode::TypeMismatch,
             "c)"},
            {"var c: Char; begin for c := 1 to 2 do; end;", TScriptErrorCode::VariableRequired, "c :="},
            {"var y, m: Integer; d: Currency; begin DecodeDate(Date, y, m, d); end;", TScriptErrorCode::TypeMismatch,
             "d)"},
            {"var x: Int8; begin end;", TScriptErrorCode::UnknownType, "Int8"},
            {"begin Inc(5); end;", TScriptErrorCode::VariableRequired, "5)"},
            {"begin Inc(HOST); end;", TScriptErrorCode::VariableRequired, "HOST)"},
            {"var d: Double; begin Inc(d); end;", TScriptErrorCode::TypeMismatch, "d)"},
            {"var c: Currency; begin Dec(c); end;", TScriptErrorCode::TypeMismatch, "c)"},
            {"var i: Integer; begin for i := 1 to 2 do Inc(i); end;", TScriptErrorCode::CannotAssign, "i); end"},
            {"var i, m, d: Integer; begin for i := 1 to 2 do DecodeDate(Date, i, m, d); end;",
             TScriptErrorCode::CannotAssign, "i, m, d);"},
            {"var i: Integer; begin Inc(i, 1.5); end;", TScriptErrorCode::TypeMismatch, "1.5"},
            {"var i: Integer; begin Inc(i, 1, 2); end;", TScriptErrorCode::ArgumentCount, "2)"},
            {"var i: Integer; begin Inc(); end;", TScriptErrorCode::VariableRequired, "); end"},
            {"var i: Integer; begin X := Inc(i); end;", TScriptErrorCode::TypeMismatch, "Inc"},
            {"var i: Integer; begin Inc := 1; end;", TScriptErrorCode::CannotAssign, "Inc"},
            {"var h, m, s: Integer; begin DecodeTime(Now, h, m, s); end;", TScriptErrorCode::Expected, "); end"},
            {"var h, m, s, ms, x: Integer; begin DecodeTime(Now, h, m, s, ms, x); end;",
             TScriptErrorCode::ArgumentCount, "x)"},
            {"var h, m, s, ms: Integer; begin DecodeTime('12:00', h, m, s, ms); end;", TScriptErrorCode::TypeMismatch,
             "'12:00'"},
            {"begin X := Ord(1.5); end;", TScriptErrorCode::TypeMismatch, "1.5"},
            {"begin X := Ord('ab'); end;", TScriptErrorCode::TypeMismatch, "'ab'"},
            {"begin X := Succ(Date); end;", TScriptErrorCode::TypeMismatch, "Date)"},
            {"begin X := Chr('a'); end;", TScriptErrorCode::TypeMismatch, "'a'"},
            {"begin X := Odd(1.5); end;", TScriptErrorCode::TypeMismatch, "1.5"},
            {"begin X := EncodeTime(1, 2, 3); end;", TScriptErrorCode::ArgumentCount, "); end"},
            {"begin case True of 1: ; end; end;", TScriptErrorCode::TypeMismatch, "1:"},
            {"begin case 1 of True: ; end; end;", TScriptErrorCode::TypeMismatch, "True:"},
            {"begin case 1 < 2 of True: ; False, True: ; end; end;", TScriptErrorCode::DuplicateCaseLabel,
             "True: ; end"},
            {"begin case 1 < 2 of True..False: ; end; end;", TScriptErrorCode::DuplicateCaseLabel, "True..False"},
            {"begin case 'a' of 'a': ; end; end;", TScriptErrorCode::TypeMismatch, "'a' of"},
            {"begin case HOST of 'a': ; end; end;", TScriptErrorCode::TypeMismatch, "'a':"},
            {"begin raise; end;", TScriptErrorCode::MisplacedStatement, "raise"},
            {"procedure P; begin raise; end; begin try P; except end; end;", TScriptErrorCode::MisplacedStatement,
             "raise"},
            {"begin try except end; raise; end;", TScriptErrorCode::MisplacedStatement, "raise;"},
            {"begin raise 5; end;", TScriptErrorCode::NotSupported, "5;"},
            {"begin raise EConvertError.Create('x'); end;", TScriptErrorCode::NotSupported, "EConvertError"},
            {"begin raise Exception.Crear('x'); end;", TScriptErrorCode::NotSupported, "Crear"},
            {"begin raise Exception.Create(5); end;", TScriptErrorCode::TypeMismatch, "5)"},
            {"begin raise Exception.Create('x'; end;", TScriptErrorCode::Expected, "; end"},
            {"begin try X := 1; end; end;", TScriptErrorCode::Expected, "end; end;"},
            {"begin try X := 1 except X := 2; finally X := 3; end; end;", TScriptErrorCode::Expected, "finally"},
            {"begin repeat X := 1 end; end;", TScriptErrorCode::Expected, "end; end;"},
            {"begin try X := 1; except on E: Exception do X := 2; end; end;", TScriptErrorCode::NotSupported, "on E"},
            {"begin with X do Y := 1; end;", TScriptErrorCode::NotSupported, "with"},
            {"begin try finally exit; end; end;", TScriptErrorCode::MisplacedStatement, "exit"},
            {"var i: Integer; begin for i := 1 to 2 do try finally break; end; end;",
             TScriptErrorCode::MisplacedStatement, "break"},
            {"begin while True do try finally continue; end; end;", TScriptErrorCode::MisplacedStatement, "continue"},
            {"begin try finally try except exit; end; end; end;", TScriptErrorCode::MisplacedStatement, "exit"},
        });
}

// Here the fault depends on values that the compiler cannot know, so the scripts must compile
// first and fail while running. The same two rules place the error: an operator or a called
// function that fails is marked itself, while a value refused by its variable, parameter or Result
// is marked at its start.
TEST(ScriptErrors, RunTimeErrorsPointAtTheFault) {
    // Integer arithmetic is checked at 64 bits and arguments are not cut down to 32 first.
    // EncodeDate(4294969320, 1, 1) proves it: 4294969320 - 2^32 = 2024, so a cut value would pass
    // as a good year. The month 4294967298 would likewise turn into 2.
    TTestHost host;
    // The neutral values put off work to the run: HIJOS is 0 and UNO is 1, so Chr(256 + HIJOS) is
    // still Chr(256) and 1e19 * UNO still 1e19, but neither is a constant any more. MAXI is the
    // highest 64-bit integer, which makes MAXI + 1 overflow and -MAXI - 1 the lowest one. Changing
    // one of these numbers changes what many rows test.
    host.values = {{QStringLiteral("HIJOS"), I(0)},     {QStringLiteral("CERO"), D(0)},
                   {QStringLiteral("BASICO"), D(1000)}, {QStringLiteral("MAXI"), I(INT64_MAX)},
                   {QStringLiteral("UNO"), D(1)},       {QStringLiteral("DIEZ"), D(10)},
                   {QStringLiteral("NOMBRE"), S("Ana")}};
    // A Double from the host passes as an integer if it is whole, so -UNO reaches the range check
    // of Cardinal and overflows, while BASICO / 3 = 333.33 is a type mismatch. Doubling 'x' twenty
    // times would give 2^20 = 1048576 characters, past the text limit. A bare raise brings back
    // the first error with its first position, even after an inner try handled another one; an
    // error raised in a finally part replaces the one under way.
    ExpectErrors(
        host,
        {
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
            {"begin X := StrToFloat('1.5'); end;", TScriptErrorCode::ConversionError,
             "StrToFloat"},  // es_AR wants a comma
            {"begin X := Sqrt(-UNO); end;", TScriptErrorCode::InvalidArgument, "Sqrt"},
            {"begin X := Power(-8, 1 / 3); end;", TScriptErrorCode::InvalidArgument, "Power"},
            {"begin X := EncodeDate(2023, 2, 29); end;", TScriptErrorCode::InvalidArgument, "EncodeDate"},
            {"begin X := YearOf(1e9 * UNO); end;", TScriptErrorCode::InvalidArgument, "YearOf"},
            {"begin X := IncMonth(Date, 200000); end;", TScriptErrorCode::InvalidArgument, "IncMonth"},
            {"begin X := 1e308 * DIEZ; end;", TScriptErrorCode::InvalidFloat, "* DIEZ"},
            {"var s: String; i: Integer; begin s := 'x'; for i := 1 to 20 do s := s + s; end;",
             TScriptErrorCode::StringTooLong, "+ s"},
            {"begin X := HIJOS + 'a'; end;", TScriptErrorCode::TypeMismatch, "+ 'a'"},
            {"begin if HIJOS then X := 1; end;", TScriptErrorCode::TypeMismatch, "HIJOS then"},
            {"var s: String; begin s := BASICO; end;", TScriptErrorCode::TypeMismatch, "BASICO;"},
            {"var i: Integer; begin for i := 1 to BASICO / 3 do; end;", TScriptErrorCode::TypeMismatch, "BASICO / 3"},
            {"begin X := IntToStr(BASICO / 3); end;", TScriptErrorCode::TypeMismatch, "BASICO / 3"},
            {"var b: Byte; begin b := 255; b := b + 1; end;", TScriptErrorCode::IntegerOverflow, "b + 1"},
            {"var b: Byte; begin b := HIJOS - 1; end;", TScriptErrorCode::IntegerOverflow, "HIJOS - 1"},
            {"var l: LongInt; begin l := MAXI; end;", TScriptErrorCode::IntegerOverflow, "MAXI;"},
            {"var c: Cardinal; begin c := -UNO; end;", TScriptErrorCode::IntegerOverflow, "-UNO"},
            {"procedure P(a: Integer; b: Byte); begin end; begin P(1, HIJOS - 1); end;",
             TScriptErrorCode::IntegerOverflow, "HIJOS - 1)"},
            {"function F: Word; begin Result := HIJOS - 1; end; begin X := F; end;", TScriptErrorCode::IntegerOverflow,
             "HIJOS - 1;"},
            {"var y, m, d: Byte; begin DecodeDate(Date, y, m, d); end;", TScriptErrorCode::IntegerOverflow, "y, m, d)"},
            {"var b: Byte; begin for b := 250 to HIJOS + 256 do; end;", TScriptErrorCode::IntegerOverflow,
             "HIJOS + 256"},
            {"var b: Byte; s: Integer; begin for b := HIJOS - 1 to 3 do s := 1; end;",
             TScriptErrorCode::IntegerOverflow, "HIJOS - 1"},
            {"var c: Char; begin c := NOMBRE; end;", TScriptErrorCode::TypeMismatch, "NOMBRE;"},
            {"var s: Single; begin s := DIEZ * 1e38; end;", TScriptErrorCode::InvalidFloat, "DIEZ * 1e38"},
            {"var c: Currency; begin c := 922337203685477; c := c * 2; end;", TScriptErrorCode::IntegerOverflow, "* 2"},
            {"var c: Currency; begin c := 922337203685477; c := c + 1; end;", TScriptErrorCode::IntegerOverflow, "+ 1"},
            {"var c: Currency; begin c := -922337203685477; c := c - 1; end;", TScriptErrorCode::IntegerOverflow,
             "- 1"},
            {"var a, b: Currency; begin a := 922337203685; b := 10000.0001; X := a * b; end;",
             TScriptErrorCode::IntegerOverflow, "* b"},
            {"var c: Currency; begin c := BASICO * 1e12; end;", TScriptErrorCode::IntegerOverflow, "BASICO * 1e12"},
            {"var c: Currency; begin c := MAXI; end;", TScriptErrorCode::IntegerOverflow, "MAXI;"},
            {"var c: Currency; begin c := 1; X := c / (c - 1); end;", TScriptErrorCode::DivisionByZero, "/ (c"},
            {"var c: Currency; begin c := BASICO; X := Round(c) + (c div 2); end;", TScriptErrorCode::TypeMismatch,
             "div"},
            {"var b: Byte; begin b := 255; Inc(b); end;", TScriptErrorCode::IntegerOverflow, "Inc"},
            {"var w: Word; begin Dec(w); end;", TScriptErrorCode::IntegerOverflow, "Dec"},
            {"var i: Integer; begin i := MAXI; Inc(i); end;", TScriptErrorCode::IntegerOverflow, "Inc"},
            {"var i: Integer; begin i := -MAXI; Dec(i, 2); end;", TScriptErrorCode::IntegerOverflow, "Dec"},
            {"var i: Integer; begin Inc(i, BASICO / 3); end;", TScriptErrorCode::TypeMismatch, "BASICO / 3"},
            {"var i: Integer; begin Inc(i, NOMBRE); end;", TScriptErrorCode::TypeMismatch, "NOMBRE)"},
            {"begin X := Chr(256 + HIJOS); end;", TScriptErrorCode::IntegerOverflow, "Chr"},
            {"begin X := Chr(HIJOS - 1); end;", TScriptErrorCode::IntegerOverflow, "Chr"},
            {"begin X := Succ(HIJOS = 0); end;", TScriptErrorCode::IntegerOverflow, "Succ"},
            {"begin X := Pred(HIJOS > 0); end;", TScriptErrorCode::IntegerOverflow, "Pred"},
            {"begin X := Pred(Chr(HIJOS)); end;", TScriptErrorCode::IntegerOverflow, "Pred"},
            {"begin X := Succ(Chr(255 + HIJOS)); end;", TScriptErrorCode::IntegerOverflow, "Succ"},
            {"begin X := Succ(MAXI); end;", TScriptErrorCode::IntegerOverflow, "Succ"},
            {"begin X := Ord(NOMBRE); end;", TScriptErrorCode::TypeMismatch, "NOMBRE)"},
            {"begin X := Ord(BASICO / 3); end;", TScriptErrorCode::TypeMismatch, "BASICO / 3"},
            {"begin X := Odd(UNO / 2); end;", TScriptErrorCode::TypeMismatch, "UNO / 2"},
            {"begin X := EncodeTime(24 + HIJOS, 0, 0, 0); end;", TScriptErrorCode::InvalidArgument, "EncodeTime"},
            {"begin X := EncodeTime(1, 60 + HIJOS, 0, 0); end;", TScriptErrorCode::InvalidArgument, "EncodeTime"},
            {"begin X := EncodeTime(1, 0, 60 + HIJOS, 0); end;", TScriptErrorCode::InvalidArgument, "EncodeTime"},
            {"begin X := EncodeTime(1, 0, 0, 1000 + HIJOS); end;", TScriptErrorCode::InvalidArgument, "EncodeTime"},
            {"begin X := EncodeTime(HIJOS - 1, 0, 0, 0); end;", TScriptErrorCode::InvalidArgument, "EncodeTime"},
            {"var h, m, s, ms: Byte; begin DecodeTime(EncodeTime(1, 2, 3, 999), h, m, s, ms); end;",
             TScriptErrorCode::IntegerOverflow, "ms)"},
            {"var h, m, s, ms: Integer; begin DecodeTime(NOMBRE, h, m, s, ms); end;", TScriptErrorCode::TypeMismatch,
             "NOMBRE,"},
            {"var h, m, s, ms: Integer; begin DecodeTime(1e300 * UNO, h, m, s, ms); end;",
             TScriptErrorCode::InvalidArgument, "DecodeTime"},
            {"begin case NOMBRE = 'Ana' of 1: ; end; end;", TScriptErrorCode::TypeMismatch, "1:"},
            {"begin case HIJOS of False: ; end; end;", TScriptErrorCode::TypeMismatch, "HIJOS of"},
            {"begin IMPORTE := 1; raise Exception.Create('Falta el básico'); end;", TScriptErrorCode::Raised, "raise"},
            {"begin raise Exception.Create(BASICO); end;", TScriptErrorCode::TypeMismatch, "BASICO)"},
            {"begin try X := 10 div HIJOS; except raise; end; end;", TScriptErrorCode::DivisionByZero, "div"},
            {"begin try raise Exception.Create('uno'); except try raise Exception.Create('dos'); except end; raise; end; end;",
             TScriptErrorCode::Raised, "raise Exception.Create('uno')"},
            {"var s: String; begin try s := 'a'; finally s := s + IntToStr(1 div HIJOS); end; end;",
             TScriptErrorCode::DivisionByZero, "div"},
            {"begin try X := 1 div HIJOS; finally raise Exception.Create('otra'); end; end;", TScriptErrorCode::Raised,
             "raise"},
        });
}

// Pins the exact wording, which the tables leave out because they compare codes and positions.
// Changing a text that users see has to be done here too.
TEST(ScriptErrors, MessagesNameTheThing) {
    TTestHost host;
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin IMPORTE := PREMIO; end;")).Message(),
              QStringLiteral("Identificador desconocido: PREMIO"));
    // The name is quoted as the script spells it, here Bruto, and the host refuses it just as it
    // refuses BRUTO in the run-time table.
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin Bruto := 1; end;")).Message(),
              QStringLiteral("No se puede asignar: Bruto"));
    // The type that was needed comes first and the type that was found second: if needs a Boolean
    // and 1 is an Integer. The empty statement between "then" and "end" is valid, so nothing else
    // is wrong in this text.
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin if 1 then end;")).Message(),
              QStringLiteral("Tipos incompatibles: Boolean y Integer"));
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin X := 1 end; Y")).Message(),
              QStringLiteral("Se esperaba fin del texto"));
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin if True X := 1; end;")).Message(),
              QStringLiteral("Se esperaba 'then'"));
    EXPECT_EQ(host.ErrorOf(QStringLiteral("var 1: Integer; begin end;")).Message(),
              QStringLiteral("Se esperaba un identificador"));
    // The code is the ordinary Expected, as the syntax table shows for the same mistake, but the
    // message names the mistake itself, because "expected end" would tell the writer little about
    // a semicolon before else.
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin if True then X := 1; else X := 2; end;")).Message(),
              QStringLiteral("No se permite ';' antes de 'else'"));
}

// Compiling nested text takes recursion, so without a limit a deep enough script would exhaust the
// stack and end the whole process. Each form that can nest is tried 5000 levels deep: parentheses,
// if statements and signs. The last part does the same for the amount of text that constants
// build.
TEST(ScriptErrors, NestingAndLengthLimitsAreErrorsNotCrashes) {
    TTestHost host;
    const QString parens = QStringLiteral("begin X := ") + QString(5000, QChar('(')) + QStringLiteral("1") +
                           QString(5000, QChar(')')) + QStringLiteral("; end;");
    TScriptError e = host.ErrorOf(parens);
    EXPECT_EQ(e.Code(), TScriptErrorCode::NestingTooDeep);
    // Checks that the error sits on one of the opening parentheses and not which one, so the limit
    // can be changed without touching this test.
    EXPECT_EQ(parens.at(e.Position()), QChar('('));

    QString ifs = QStringLiteral("begin ");
    // Each if is the statement of the one before it, so this nests 5000 deep. It differs from an
    // else-if chain, which the next test expects to run at the same length.
    for (int i = 0; i < 5000; ++i) ifs += QStringLiteral("if True then ");
    ifs += QStringLiteral("X := 1; end;");
    EXPECT_EQ(host.ErrorOf(ifs).Code(), TScriptErrorCode::NestingTooDeep);

    // A long chain of one operator does not nest: it runs (see CompilerLimitsNoValidScriptMeets);
    // the same operators nested by parentheses meet the limit at the parenthesis.
    host.values[QStringLiteral("A")] = I(1);
    QString chain = QStringLiteral("begin RESULTADO := A");
    for (int i = 0; i < 5000; ++i) chain += QStringLiteral(" + A");
    chain += QStringLiteral("; end;");
    // One A and 5000 additions of A, with A = 1, give 5001. Getting the sum, and not just the
    // absence of an error, shows that no link of the chain was dropped.
    EXPECT_EQ(host.Result(chain), I(5001));
    QString nestedChain = QStringLiteral("begin X := A");
    // Each " + (A" opens a parenthesis inside the one before, so the right operand grows 5000
    // levels deep although the operators are the same as in the flat chain.
    for (int i = 0; i < 5000; ++i) nestedChain += QStringLiteral(" + (A");
    nestedChain += QString(5000, QChar(')')) + QStringLiteral("; end;");
    e = host.ErrorOf(nestedChain);
    EXPECT_EQ(e.Code(), TScriptErrorCode::NestingTooDeep);
    // The error must come after the first parenthesis, which shows that the limit is met on the
    // way down and that a single level is allowed.
    EXPECT_GT(e.Position(), nestedChain.indexOf(QChar('(')));

    // Each minus takes the rest of the expression as its operand, so a run of signs nests as well,
    // without any parenthesis.
    QString signs = QStringLiteral("begin X := ") + QString(5000, QChar('-')) + QStringLiteral("A; end;");
    EXPECT_EQ(host.ErrorOf(signs).Code(), TScriptErrorCode::NestingTooDeep);

    // Texts built from constants cost work when compiling too, so a text of constants
    // cannot make the compiler build megabytes.
    QString consts = QStringLiteral("const C0 = '%1';").arg(QString(30000, QChar('x')));
    // C0 has 30000 characters and each of the 399 constants after it joins two copies, 60000
    // characters, for about 24 million in total. The work counts against the step limit although
    // no statement ever runs, so the error is StepLimit and not a limit on length: each single
    // text is still of an allowed size.
    for (int i = 1; i < 400; ++i) consts += QStringLiteral(" C%1 = C0 + C0;").arg(i);
    EXPECT_EQ(host.ErrorOf(consts + QStringLiteral(" begin end;")).Code(), TScriptErrorCode::StepLimit);
    QString few = QStringLiteral("const C0 = '%1';").arg(QString(30000, QChar('x')));
    // The counterpart with 9 joined constants, about 540000 characters, must compile. It keeps the
    // charge for constant texts from being set so high that ordinary scripts fail.
    for (int i = 1; i < 10; ++i) few += QStringLiteral(" C%1 = C0 + C0;").arg(i);
    EXPECT_EQ(host.ErrorOf(few + QStringLiteral(" begin end;")).Code(), TScriptErrorCode::None);
}

// The compiler's limits bound its recursion; chains of one operator and else-if
// chains do not nest, so scripts a person writes never meet them.
TEST(ScriptErrors, CompilerLimitsNoValidScriptMeets) {
    TTestHost host;
    host.values[QStringLiteral("A")] = I(1);
    host.values[QStringLiteral("D")] = D(0.5);
    host.values[QStringLiteral("N")] = I(250);

    QString sum = QStringLiteral("begin RESULTADO := A");
    for (int i = 1; i < 300; ++i) sum += QStringLiteral(" + A");
    EXPECT_EQ(host.Result(sum + QStringLiteral("; end;")), I(300));

    // Mixed operators of one precedence and mixed kinds along the chain: left to right.
    QString mixed = QStringLiteral("begin RESULTADO := A");
    // For i from 1 to 299 there are 100 additions of A, 100 of D and 99 subtractions of A. With A
    // = 1 and D = 0.5 that is 1 + 100 - 99 + 50 = 52, and the result is a Double because D is one.
    for (int i = 1; i < 300; ++i)
        mixed += i % 3 == 0 ? QStringLiteral(" - A") : i % 3 == 1 ? QStringLiteral(" + A") : QStringLiteral(" + D");
    EXPECT_EQ(host.Result(mixed + QStringLiteral("; end;")), D(1 + 100 - 99 + 100 * 0.5));
    QString typed = QStringLiteral("var i: Integer; begin i := 1; RESULTADO := i");
    // The chain starts with a declared Integer and meets 0.5 in the middle, at k = 150, so the
    // kind of the running total changes on the way. The first i, 298 more and 0.5 make 299.5.
    for (int k = 1; k < 300; ++k) typed += k == 150 ? QStringLiteral(" + 0.5") : QStringLiteral(" + i");
    EXPECT_EQ(host.Result(typed + QStringLiteral("; end;")), D(299.5));
    QString product = QStringLiteral("var i: Integer; begin i := 2; RESULTADO := i");
    // The 61 multiplications take 2 up to 2^62, the highest power of two that fits in a signed
    // 64-bit integer; one more would overflow. The 238 divisions that follow bring it down to 0,
    // where it stays.
    for (int k = 1; k < 300; ++k) product += k < 62 ? QStringLiteral(" * i") : QStringLiteral(" div i");
    EXPECT_EQ(host.Result(product + QStringLiteral("; end;")), I(0));

    // A chain of and stops at the first False, however long.
    QString conditions = QStringLiteral("begin RESULTADO := (A = 1)");
    // With A = 1 the first condition is true, so the next one is evaluated and divides by A - 1 =
    // 0. The False at i = 200 stands too far right to prevent that, which is why this text must
    // end with DivisionByZero.
    for (int i = 1; i < 300; ++i)
        conditions += i == 200 ? QStringLiteral(" and (A = 2)") : QStringLiteral(" and (A / (A - 1) > 0)");
    EXPECT_EQ(host.ErrorOf(conditions + QStringLiteral("; end;")).Code(), TScriptErrorCode::DivisionByZero);
    // Now the False comes second, before the divisions, and the same 299 conditions are never
    // evaluated. Together the two texts show that evaluation goes from left to right and stops
    // where the result is settled.
    conditions = QStringLiteral("begin RESULTADO := (A = 1) and (A = 2)");
    for (int i = 1; i < 300; ++i) conditions += QStringLiteral(" and (A / (A - 1) > 0)");
    EXPECT_EQ(host.Result(conditions + QStringLiteral("; end;")), B(false));

    QString branches = QStringLiteral("begin\n  if N = 1 then RESULTADO := 1");
    // Both %1 in the piece are replaced by the same i, so branch i answers its own number. The
    // three runs below pick the last branch (250), the else (999) and the first branch (1) from
    // one unchanged text by changing N in the host.
    for (int i = 2; i <= 250; ++i) branches += QStringLiteral("\n  else if N = %1 then RESULTADO := %1").arg(i);
    branches += QStringLiteral("\n  else RESULTADO := 0;\nend;");
    EXPECT_EQ(host.Result(branches), I(250));
    host.values[QStringLiteral("N")] = I(999);
    EXPECT_EQ(host.Result(branches), I(0));
    host.values[QStringLiteral("N")] = I(1);
    EXPECT_EQ(host.Result(branches), I(1));

    // An else-if chain inside a routine, a loop and a try, and 5000 branches for good measure.
    QString deep = QStringLiteral("function F(n: Integer): Integer; begin if n = 0 then Result := 0");
    // With the branch for 0 this makes 5000 branches, and F(n) returns 2n for n up to 4999 and -1
    // beyond.
    for (int i = 1; i < 5000; ++i) deep += QStringLiteral(" else if n = %1 then Result := %1 * 2").arg(i);
    deep += QStringLiteral(
        " else Result := -1; end; var i, s: Integer; begin try for i := 4990 to 5000 do s := s + F(i); except end; RESULTADO := s; end;");
    // The loop adds F(4990) to F(4999), which is 2 * (4990 + 4999) * 10 / 2 = 99890, and then
    // F(5000) = -1, giving 99889. Since s is never set before the loop, the result also relies on
    // a declared Integer starting at 0. An error inside the try would be swallowed by the empty
    // except and show as a wrong sum.
    EXPECT_EQ(host.Result(deep), I(2 * (4990 + 4999) * 10 / 2 - 1));
}

// Scripts without an end are stopped by a count of steps, and recursion without an end by the call
// depth. Empty loop bodies count as well. The last row keeps its text at 30000 characters, so the
// length limit never applies and the steps have to stop it.
TEST(ScriptErrors, RunawayScriptsStop) {
    struct TCase {
        const char* source;
        TScriptErrorCode code;
        // Null where the place can't be foretold: the steps may run out at any point of the loop.
        // For recursion it is the call inside the routine, not the first one in the main block,
        // hence the long marker "P; end; begin".
        const char* at;
    } cases[] = {
        {"begin while True do ; end;", TScriptErrorCode::StepLimit, nullptr},
        {"begin repeat until False; end;", TScriptErrorCode::StepLimit, nullptr},
        {"var i: Integer; begin while True do i := 1; end;", TScriptErrorCode::StepLimit, nullptr},
        {"var i: Integer; begin for i := 1 to 2147483647 do ; end;", TScriptErrorCode::StepLimit, nullptr},
        {"procedure P; begin P; end; begin P; end;", TScriptErrorCode::CallDepth, "P; end; begin"},
        {"function F(n: Integer): Integer; begin Result := F(n + 1) + 1; end; begin X := F(0); end;",
         TScriptErrorCode::CallDepth, "F(n + 1)"},
        {"var s: String; begin s := 'abcdefgh'; while True do s := Copy(s + s, 1, 30000); end;",
         TScriptErrorCode::StepLimit, nullptr},
    };
    TTestHost host;
    host.values[QStringLiteral("A")] = I(1);
    // Far below the default so that the endless loops end quickly, yet high enough for the
    // recursive rows to reach the call depth before their steps run out.
    host.interp.SetMaxSteps(200000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const QString source = QString::fromUtf8(c.source);
        const TScriptError e = host.ErrorOf(source);
        EXPECT_EQ(e.Code(), c.code) << e.Message().toStdString();
        if (c.at) {
            EXPECT_EQ(e.Position(), source.indexOf(QString::fromUtf8(c.at)));
        }
        // Even when the exact place is left open the error must have one, since -1 means no
        // position.
        EXPECT_GE(e.Position(), 0);
    }
}

// A runaway script is not stopped by its own except or finally: the limits end the run.
TEST(ScriptErrors, RunawayScriptsCannotCatchTheLimits) {
    // In the second row a caught limit would let the outer loop start again without end. In the
    // last two each level of the recursion has its own handler, so the error must pass through
    // them all on its way out, not just through the innermost.
    struct TCase {
        const char* source;
        TScriptErrorCode code;
    } cases[] = {
        {"begin try while True do ; except IMPORTE := 1; end; end;", TScriptErrorCode::StepLimit},
        {"begin while True do try while True do ; except end; end;", TScriptErrorCode::StepLimit},
        {"begin try while True do ; finally IMPORTE := 1; end; end;", TScriptErrorCode::StepLimit},
        {"procedure P; begin P; end; begin try P; except IMPORTE := 1; end; end;", TScriptErrorCode::CallDepth},
        {"procedure P; begin try P; except IMPORTE := 1; end; end; begin P; end;", TScriptErrorCode::CallDepth},
        {"procedure P; begin try P; finally IMPORTE := 1; end; end; begin P; end;", TScriptErrorCode::CallDepth},
    };
    TTestHost host;
    host.interp.SetMaxSteps(100000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(host.ErrorOf(QString::fromUtf8(c.source)).Code(), c.code);
        // The one assignment in these scripts stands in the except or finally part, so an empty
        // record shows that the handler did not run at all. Checking the code alone would miss a
        // finally that ran and then let the error go on.
        EXPECT_TRUE(host.assigned.empty());
    }
}

// The text given to Exception.Create is an expression evaluated at the raise, and it reaches the
// host as it is, with nothing put before or after it.
TEST(ScriptErrors, RaisedMessagesReachTheHost) {
    TTestHost host;
    host.values[QStringLiteral("TOPE")] = I(5);
    const QString source = QStringLiteral("begin\n  raise Exception.Create('Tope superado: ' + IntToStr(TOPE));\nend;");
    const TScriptError e = host.ErrorOf(source);
    EXPECT_EQ(e.Code(), TScriptErrorCode::Raised);
    EXPECT_EQ(e.Message(), QStringLiteral("Tope superado: 5"));
    // The line break counts as one character: "begin" takes 0 to 4, the break is 5, two spaces are
    // 6 and 7, and raise starts at 8.
    EXPECT_EQ(e.Position(), 8);
    EXPECT_EQ(host.interp.LastError().Message(), QStringLiteral("Tope superado: 5"));
}

// Scripts of users run under this default, so changing it changes which of them finish. The loop
// also fixes the price of work: a million turns with an addition, a mod and an assignment must
// cost less than ten steps each on average.
TEST(ScriptErrors, DefaultStepLimitIsTenMillion) {
    TTestHost host;
    EXPECT_EQ(host.interp.MaxSteps(), 10000000);
    // A million turns of a loop is ordinary work, well inside the limit.
    EXPECT_EQ(host.Result(QStringLiteral(
                  "var i, s: Integer; begin for i := 1 to 1000000 do s := (s + i) mod 7; RESULTADO := s; end;")),
              I(1));
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin while True do ; end;")).Code(), TScriptErrorCode::StepLimit);
}

// However high the call depth is set, the evaluator's own stack stays bounded.
TEST(ScriptErrors, DeepRecursionWithHeavyFramesIsStopped) {
    TTestHost host;
    host.values[QStringLiteral("A")] = I(1);
    host.interp.SetMaxCallDepth(1000000);
    // 150 pairs of parentheses are within the nesting limit, so the script compiles, and each call
    // of F has to go through them before it makes the next call.
    QString nested = QString(150, QChar('(')) + QStringLiteral("F(n + 1)") + QString(150, QChar(')'));
    const QString source =
        QStringLiteral("function F(n: Integer): Integer; begin Result := A + %1; end; begin X := F(0); end;")
            .arg(nested);
    EXPECT_EQ(host.ErrorOf(source).Code(), TScriptErrorCode::CallDepth);
}

// LastError holds the outcome of the latest run or compilation, for a host that looks at it after
// the exception is gone. One interpreter goes through a failure, a success and a failure in
// compiling, to show that nothing is left over from one to the next.
TEST(ScriptErrors, LastErrorRecordFollowsEveryRun) {
    TTestHost host;
    EXPECT_THROW(host.Run(QStringLiteral("begin IMPORTE := PREMIO; end;")), TScriptError);
    EXPECT_EQ(host.interp.LastError().Code(), TScriptErrorCode::UnknownIdentifier);
    EXPECT_EQ(host.interp.LastError().Message(), QStringLiteral("Identificador desconocido: PREMIO"));
    // "begin " takes 6 characters and "IMPORTE := " another 11, so PREMIO starts at 17.
    EXPECT_EQ(host.interp.LastError().Position(), 17);

    host.Run(QStringLiteral("begin end;"));
    // A run that succeeds must wipe the earlier error: the code goes back to None and the position
    // to -1. Otherwise a host would report the old failure again.
    EXPECT_EQ(host.interp.LastError().Code(), TScriptErrorCode::None);
    EXPECT_EQ(host.interp.LastError().Position(), -1);

    host.interp.SetSource(QStringLiteral("begin X := ; end;"));
    // Compile is called without Run, so the record has to be written by the compilation itself.
    // Position 11 is the semicolon where the value of X should have been.
    EXPECT_THROW(host.interp.Compile(), TScriptError);
    EXPECT_EQ(host.interp.LastError().Code(), TScriptErrorCode::Expected);
    EXPECT_EQ(host.interp.LastError().Position(), 11);
}

// Covers what the host's own callbacks may throw while a script runs. There are three kinds: a
// standard exception becomes HostFailure with its text, a TScriptError keeps its own code, and
// anything else leaves Run unchanged.
TEST(ScriptErrors, HostFailuresEndTheRun) {
    TTestHost host;
    int failure = 0;
    // This replaces the host's reading of values for the rest of the test. It holds failure by
    // reference, so setting that variable later changes what FALLA throws without installing the
    // callback again; for the same reason failure must outlive the runs.
    host.interp.SetGetValue([&](const QString& name, TScriptValue& v) -> bool {
        if (name == QLatin1String("FALLA")) {
            if (failure == 0) throw std::runtime_error("'' no es un valor numérico");
            // A callback doesn't know where in the script its name stands, so it gives -1. The
            // interpreter must fill in the place of the name being read, which is checked below.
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
    // The accented letter has to survive the way from the exception's narrow text to QString, so
    // what() is read as UTF-8.
    EXPECT_EQ(e.Message(), QStringLiteral("'' no es un valor numérico"));
    EXPECT_EQ(e.Position(), at);

    failure = 1;
    e = host.ErrorOf(source);
    EXPECT_EQ(e.Code(), TScriptErrorCode::ConversionError);
    EXPECT_EQ(e.Position(), at);

    // Anything else goes on to the caller, and the last-error record still says where.
    failure = 2;
    // The source is set and run directly because ErrorOf returns a TScriptError, and the thing
    // thrown here is an int.
    host.interp.SetSource(source);
    EXPECT_THROW(host.interp.Run(), int);
    EXPECT_EQ(host.interp.LastError().Code(), TScriptErrorCode::HostFailure);
    // The record has to be written before the foreign exception goes on, since no TScriptError
    // ever reaches the caller to carry the position.
    EXPECT_EQ(host.interp.LastError().Position(), at);

    // A host failure inside try reaches except; anything else than an exception does not.
    failure = 0;
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin try IMPORTE := FALLA; except IMPORTE := 2; end; end;")).Code(),
              TScriptErrorCode::None);
    // Reading FALLA fails before the first assignment can happen, so the 2 can only come from the
    // except part.
    EXPECT_EQ(host.assigned[QStringLiteral("IMPORTE")], I(2));
    failure = 2;
    host.interp.SetSource(QStringLiteral("begin try IMPORTE := FALLA; except IMPORTE := 2; end; end;"));
    EXPECT_THROW(host.interp.Run(), int);

    // Writing goes through a callback too, and its failures are treated like those of reading.
    // From here on assigned is no longer filled. Position 6 is the name CANTIDAD, the target of
    // the assignment, and not the value 1.
    host.interp.SetSetValue([](const QString&, const TScriptValue&) -> bool { throw std::runtime_error("rechazado"); });
    e = host.ErrorOf(QStringLiteral("begin CANTIDAD := 1; end;"));
    EXPECT_EQ(e.Code(), TScriptErrorCode::HostFailure);
    EXPECT_EQ(e.Position(), 6);
}
