// What scripts compute: every operator, precedence rule, conversion, statement and
// built-in, checked on the value the script hands to the host.
#include <gtest/gtest.h>

#include "Platform/Base/DateTime.h"
#include "ScriptTestHost.h"

using namespace tarvelo;

namespace {

// One row of an expression table: a bare expression, with no begin, end or assignment around it,
// and the value it must give. The expected kind matters as much as the amount, so a row states
// both; 6 / 3 stands in the table as a real although the quotient is whole.
struct TExprCase {
    // Read as UTF-8 by ExpectValues, so a row may hold letters such as ñ. The pointer is not
    // owned: rows use string literals, which live as long as the program does.
    const char* expression;
    TScriptValue expected;
};

// Evaluates the rows in order on the caller's host, so names put into host.values before the call
// are visible to the whole table. The catch sits inside the loop on purpose: a row that ends in a
// script error is reported and the next row still runs. With the try around the loop, the first
// error would hide the rows after it. Exceptions of other types are not caught here and end the
// test.
void ExpectValues(TTestHost& host, const std::vector<TExprCase>& cases) {
    for (const auto& c : cases) {
        // The comparison below looks the same for each row, so without the trace a failure would
        // not tell which expression gave the wrong value. The trace lasts for one turn of the
        // loop.
        SCOPED_TRACE(c.expression);
        try {
            // Decoding as UTF-8 is needed for rows such as UpperCase('año'): read as Latin-1, the
            // two bytes of ñ would become two characters and the script would work on another
            // text.
            EXPECT_EQ(host.Value(QString::fromUtf8(c.expression)), c.expected);
        } catch (const TScriptError& e) {
            // Records a failure without leaving the function, unlike a FAIL, which would return
            // and skip the remaining rows. The code number, the message and the position after the
            // @ are what a reader needs to find the spot in the expression.
            ADD_FAILURE() << "error " << e.CodeNumber() << ": " << e.Message().toStdString() << " @" << e.Position();
        }
    }
}

// One row of a table of whole programs. A program hands over its answer by assigning RESULTADO,
// and that value is what gets compared, so whatever a case wants to check must end up in it, often
// packed together, as in a * 10 + b.
struct TScriptCase {
    // Serves as a label in failure messages and has no effect on the run. The sources are long and
    // alike, so the name should state the rule the case checks.
    const char* name;
    const char* source;
    TScriptValue expected;
};

// The counterpart of ExpectValues for complete programs, with the same treatment of errors: a case
// that fails to compile or run is reported and the following ones still run. One host serves the
// whole table, so values such as HIJOS or PASO are set once, before the call, and hold for all its
// rows.
void ExpectResults(TTestHost& host, const std::vector<TScriptCase>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            EXPECT_EQ(host.Result(QString::fromUtf8(c.source)), c.expected);
        } catch (const TScriptError& e) {
            ADD_FAILURE() << "error " << e.CodeNumber() << ": " << e.Message().toStdString() << " @" << e.Position();
        }
    }
}

}  // namespace

// Operators bind as in Object Pascal: not first, then the multiplying group with and, then the
// adding group with or, and comparisons last. "True or False and False" is True because the and is
// taken first; read from left to right it would be False. Operators of one level group from the
// left: "7 div 2 * 2" is 3 * 2 = 6, while grouping from the right would give 7 div 4 = 1.
TEST(ScriptExpressions, LiteralsAndPrecedence) {
    TTestHost host;
    // Quoted pieces and # codes that touch form one string: in 'it'''#65 the doubled quote stands
    // for one quote, the next closes the piece and #65 adds an A, giving it'A. Comment marks
    // within quotes are plain text. The smallest integer needs its sign and digits taken together,
    // since 9223372036854775808 on its own is beyond the integers and becomes a real.
    ExpectValues(host,
                 {
                     {"42", I(42)},
                     {"1.5", D(1.5)},
                     {"1e3", D(1000)},
                     {"2.5E-1", D(0.25)},
                     {"3000000000", I(3000000000)},
                     {"9223372036854775807", I(INT64_MAX)},
                     {"9223372036854775808", D(9223372036854775808.0)},  // beyond 64 bits a whole number is a real
                     {"$FF", I(255)},
                     {"$7fffffffffffffff", I(INT64_MAX)},
                     {"-$10", I(-16)},
                     {"#65", S("A")},
                     {"#$41#66", S("AB")},
                     {"'a'#13#10'b'", S("a\r\nb")},
                     {"#39'x'#39", S("'x'")},
                     {"'it'''#65", S("it'A")},
                     {"'it''s'", S("it's")},
                     {"''", S("")},
                     {"'{no} (*es*) // comentario'", S("{no} (*es*) // comentario")},
                     {"True", B(true)},
                     {"fAlSe", B(false)},
                     {"2 + 3 * 4", I(14)},
                     {"(2 + 3) * 4", I(20)},
                     {"10 - 4 - 3", I(3)},
                     {"100 div 10 div 5", I(2)},
                     {"2 * 3 mod 4", I(2)},
                     {"7 div 2 * 2", I(6)},
                     {"-2 * 3", I(-6)},
                     {"5 - -3", I(8)},
                     {"+4", I(4)},
                     {"2 * -3", I(-6)},
                     {"1 + 2 = 3", B(true)},
                     {"not True or True", B(true)},
                     {"not (1 > 2)", B(true)},
                     {"True or False and False", B(true)},
                     {"(True or False) and False", B(false)},
                     {"(1 < 2) = True", B(true)},
                     {"-9223372036854775808", I(INT64_MIN)},
                     {"-9223372036854775807 - 1", I(INT64_MIN)},
                 });
}

// Integer division cuts toward zero and the remainder takes the sign of the dividend: -7 div 2 is
// -3, and -7 mod 3 is -1 because -7 = 3 * -2 - 1. The smallest integer mod -1 must give 0 and
// needs care in the interpreter, because the same % in C++ is undefined: its quotient does not fit
// in 64 bits.
TEST(ScriptExpressions, ArithmeticAndLogic) {
    TTestHost host;
    // Two rows guard exactness. The integers 9223372036854775807 and 9223372036854775806 turn into
    // the same double, so comparing them as reals would answer False. $FFFFFFFF has to be read as
    // 4294967295; taken as a 32-bit -1, the and with -1 would give -1. With dates, a date plus or
    // minus a number stays a date, the difference of two dates is a real count of days, 29 for
    // February 2024, and a product with a date is a plain real.
    ExpectValues(host, {
                           {"7 / 2", D(3.5)},
                           {"6 / 3", D(2)},  // '/' is always real
                           {"7 div 2", I(3)},
                           {"-7 div 2", I(-3)},
                           {"-7 mod 3", I(-1)},
                           {"7 mod -3", I(1)},
                           {"2147483647 + 1", I(2147483648)},  // 64-bit: what overflowed at 32 bits is a value
                           {"65536 * 65536", I(4294967296)},
                           {"-9223372036854775807 - 1", I(INT64_MIN)},
                           {"9223372036854775807 div 2", I(4611686018427387903)},
                           {"-9223372036854775807 mod 10", I(-7)},
                           {"(-9223372036854775807 - 1) mod -1", I(0)},
                           {"5000000000 * 3 div 7", I(2142857142)},
                           {"9223372036854775807 > 9223372036854775806", B(true)},  // exact, not as reals
                           {"$FFFFFFFF and -1", I(4294967295)},
                           {"1 + 0.5", D(1.5)},
                           {"2 * 1.5", D(3)},
                           {"1 - 0.25", D(0.75)},
                           {"12 and 10", I(8)},
                           {"12 or 3", I(15)},
                           {"12 xor 10", I(6)},
                           {"not 0", I(-1)},
                           {"True xor True", B(false)},
                           {"True xor False", B(true)},
                           {"'Hola ' + 'mundo'", S("Hola mundo")},
                           {"'abc' < 'abd'", B(true)},
                           {"'B' < 'a'", B(true)},  // compared by character code
                           {"'a' = 'a'", B(true)},
                           {"1 = 1.0", B(true)},
                           {"2 <> 3", B(true)},
                           {"2 <= 2", B(true)},
                           {"3 >= 4", B(false)},
                           {"2.5 > 2", B(true)},
                           {"False < True", B(true)},
                           {"EncodeDate(2024, 3, 1) - EncodeDate(2024, 2, 1)", D(29)},
                           {"EncodeDate(2024, 2, 28) + 1", DT(EncodeDate(2024, 2, 29))},
                           {"1 + EncodeDate(2024, 2, 28)", DT(EncodeDate(2024, 2, 29))},
                           {"EncodeDate(2024, 3, 1) - 1", DT(EncodeDate(2024, 2, 29))},
                           {"EncodeDate(2024, 3, 1) * 1", D(EncodeDate(2024, 3, 1))},
                           {"EncodeDate(2024, 3, 1) > EncodeDate(2024, 2, 1)", B(true)},
                       });
}

// Calls each routine through an expression, including the ends of the 64-bit range.
// Round(4503599627370497.0) rules out rounding by adding 0.5 and cutting: at that size a double
// has no room for the half, the sum goes to the even neighbour and the result would end in 498.
// Round(21474836.48 * 100) gives 2147483648, one more than 32 bits can hold.
TEST(ScriptExpressions, BuiltInFunctions) {
    TTestHost host;
    // Has to match the day at which the host's clock stands, because Date and Now read that clock;
    // Now is expected at 14:30 of this day. DaysBetween counts whole days in either order of its
    // arguments: Now and Date are about 0.6 of a day apart, which is 0, while Date and Now + 1 are
    // about 1.6 apart, which is 1.
    const TDateTime today = EncodeDate(2024, 3, 31);
    // Copy moves a start below 1 up to 1 and leaves the count as it is, so Copy('abc', 0, 2) is
    // 'ab' and not 'a'; a count running past the end is cut, and a negative one gives no text.
    // IncMonth keeps the day where the target month has it and otherwise takes that month's last
    // day: 31 January 2024 plus 1 month is 29 February, plus 13 months is 28 February 2025.
    // DayOfWeek counts from Sunday as 1 to Saturday as 7.
    ExpectValues(host, {
                           {"Abs(-5)", I(5)},
                           {"Abs(-2.5)", D(2.5)},
                           {"Round(2.5)", I(2)},  // halves to even
                           {"Round(3.5)", I(4)},
                           {"Round(-2.5)", I(-2)},
                           {"Round(2.6)", I(3)},
                           {"Round(7)", I(7)},
                           {"Round(1234567.5)", I(1234568)},
                           {"Round(21474836.48 * 100)", I(2147483648)},
                           {"Round(123456789012.345 * 100) / 100", D(123456789012.34)},
                           {"Round(2.675 * 100)", I(268)},  // 2.675 * 100 is 267.5 as a real: halves to even
                           {"Round(-9.2233720368547758e18)", I(INT64_MIN)},
                           {"Round(4503599627370497.0)", I(4503599627370497)},
                           {"Trunc(1e18 + 0.5)", I(1000000000000000000)},
                           {"Sqr(3037000499)", I(9223372030926249001)},
                           {"Abs(-9223372036854775807)", I(INT64_MAX)},
                           {"IntToStr(-9223372036854775807 - 1)", S("-9223372036854775808")},
                           {"StrToInt('-9223372036854775808')", I(INT64_MIN)},
                           {"StrToInt('9223372036854775807')", I(INT64_MAX)},
                           {"StrToIntDef('9223372036854775808', -1)", I(-1)},
                           {"Length('abc') + 9223372036854775804", I(INT64_MAX)},
                           {"Copy('abc', -9223372036854775807, 9223372036854775807)", S("abc")},
                           {"Trunc(2.7)", I(2)},
                           {"Trunc(-2.7)", I(-2)},
                           {"Int(-2.7)", D(-2)},
                           {"Frac(2.75)", D(0.75)},
                           {"Frac(-2.75)", D(-0.75)},
                           {"Sqr(3)", I(9)},
                           {"Sqr(1.5)", D(2.25)},
                           {"Sqrt(16)", D(4)},
                           {"Min(3, 2)", I(2)},
                           {"Max(3, 2.5)", D(3)},
                           {"Min(1.5, 2)", D(1.5)},
                           {"Power(2, 10)", D(1024)},
                           {"Power(9, 0.5)", D(3)},
                           {"IntToStr(-42)", S("-42")},
                           {"FloatToStr(1.5)", S("1,5")},  // the regional settings (es_AR in tests)
                           {"FloatToStr(0.1 + 0.2)", S("0,3")},
                           {"FloatToStr(1e20)", S("1E20")},
                           {"StrToInt(' 42')", I(42)},
                           {"StrToInt('-7')", I(-7)},
                           {"StrToFloat('1,5')", D(1.5)},
                           {"StrToIntDef('x', 9)", I(9)},
                           {"StrToIntDef('12', 9)", I(12)},
                           {"Length('hola')", I(4)},
                           {"Length('')", I(0)},
                           {"Copy('Tarvelo', 2, 3)", S("arv")},
                           {"Copy('abc', 0, 2)", S("ab")},
                           {"Copy('abc', 3, 10)", S("c")},
                           {"Copy('abc', 5, 1)", S("")},
                           {"Copy('abc', 2, -1)", S("")},
                           {"Pos('lo', 'Tarvelo')", I(6)},
                           {"Pos('x', 'abc')", I(0)},
                           {"Pos('', 'abc')", I(0)},
                           {"UpperCase('año')", S("AñO")},  // letters a-z only, as the platform's UpperCase
                           {"LowerCase('ABC')", S("abc")},
                           {"Trim('  a b  ')", S("a b")},
                           {"Date", DT(today)},
                           {"Date()", DT(today)},
                           {"Now", DT(today + EncodeTime(14, 30, 0))},
                           {"EncodeDate(2024, 2, 29)", DT(EncodeDate(2024, 2, 29))},
                           {"YearOf(EncodeDate(2024, 2, 29))", I(2024)},
                           {"MonthOf(EncodeDate(2024, 2, 29))", I(2)},
                           {"DayOf(EncodeDate(2024, 2, 29))", I(29)},
                           {"IncMonth(EncodeDate(2024, 1, 31))", DT(EncodeDate(2024, 2, 29))},
                           {"IncMonth(EncodeDate(2024, 1, 31), 13)", DT(EncodeDate(2025, 2, 28))},
                           {"IncMonth(EncodeDate(2024, 3, 31), -1)", DT(EncodeDate(2024, 2, 29))},
                           {"DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1))", I(29)},
                           {"DaysBetween(Now, Date)", I(0)},
                           {"DaysBetween(Date, Now + 1)", I(1)},
                           {"DayOfWeek(EncodeDate(2024, 3, 31))", I(1)},  // Sunday
                           {"DayOfWeek(EncodeDate(2024, 3, 30))", I(7)},
                           {"FormatFloat(',0.00', 1234.5)", S("1.234,50")},
                           {"abs(-1) + ROUND(1.4)", I(2)},  // built-in names in any case
                       });
}

// The loops at the edge of the integers fix how a for must step: it has to see that the last value
// was reached before it adds 1, since stepping past 9223372036854775807 would overflow. Counting
// the turns beforehand is no way out either: the whole range has 2^64 of them, which does not fit
// in 64 bits. That case breaks out on its third turn, where i is the smallest integer plus 2.
TEST(ScriptStatements, ControlFlow) {
    TTestHost host;
    // Sums are chosen so that a wrong path shows in the digits. In the first case statement, 1
    // adds 1, the values 2 and 3 add 10 each, 4 to 6 add 100 each, and 7 to 9 match nothing: 321.
    // In the repeat, continue jumps to the until test, not past it: i = 1 adds 1, 2 is skipped, 3
    // adds 3 and 4 breaks, giving 4. The text after "end." holds an open quote and an open brace,
    // so reading on would fail.
    ExpectResults(
        host,
        {
            {"if then", "begin if 1 < 2 then RESULTADO := 1 else RESULTADO := 2; end;", I(1)},
            {"if else", "begin if 1 > 2 then RESULTADO := 1 else RESULTADO := 2; end;", I(2)},
            {"dangling else binds to the nearest if",
             "begin RESULTADO := 0; if True then if False then RESULTADO := 1 else RESULTADO := 2; end;", I(2)},
            {"empty branches", "begin RESULTADO := 5; if True then else RESULTADO := 6; ; ; end;", I(5)},
            {"case single, list and range",
             "var s, i: Integer; begin s := 0; for i := 1 to 9 do case i of 1: s := s + 1; 2, 3: s := s + 10; 4..6: s := s + 100; end; RESULTADO := s; end;",
             I(321)},
            {"case else with several statements",
             "var s: Integer; begin case 7 of 1: s := 1; else s := 2; s := s * 10 end; RESULTADO := s; end;", I(20)},
            {"case else without semicolon", "begin case 1 of 1: RESULTADO := 'uno' else RESULTADO := 'otro' end; end;",
             S("uno")},
            {"case labels from constants",
             "const TOPE = 3; begin case 4 of -1..TOPE: RESULTADO := 1; TOPE + 1: RESULTADO := 2; end; end;", I(2)},
            {"case without match leaves values", "begin RESULTADO := 0; case 9 of 1: RESULTADO := 1; end; end;", I(0)},
            {"for to", "var i, s: Integer; begin s := 0; for i := 1 to 10 do s := s + i; RESULTADO := s; end;", I(55)},
            {"for downto keeps order",
             "var i: Integer; s: String; begin for i := 3 downto 1 do s := s + IntToStr(i); RESULTADO := s; end;",
             S("321")},
            {"for with no turns", "var i, s: Integer; begin s := 7; for i := 5 to 4 do s := 0; RESULTADO := s; end;",
             I(7)},
            {"for bounds read once",
             "var i, n, s: Integer; begin n := 3; s := 0; for i := 1 to n do begin n := 10; s := s + 1; end; RESULTADO := s; end;",
             I(3)},
            {"for up to the largest integer",
             "var i, s: Integer; begin s := 0; for i := 9223372036854775806 to 9223372036854775807 do s := s + 1; RESULTADO := s; end;",
             I(2)},
            {"for down to the smallest integer",
             "var i, s: Integer; begin s := 0; for i := -9223372036854775807 downto -9223372036854775807 - 1 do s := s + 1; RESULTADO := s; end;",
             I(2)},
            {"for over the whole 64-bit range breaks out",
             "var i, s: Integer; begin s := 0; for i := -9223372036854775807 - 1 to 9223372036854775807 do begin s := s + 1; if s = 3 then break; end; RESULTADO := i; end;",
             I(INT64_MIN + 2)},
            {"for with one turn at the largest integer",
             "var i, s: Integer; begin for i := 9223372036854775807 to 9223372036854775807 do s := s + 1; RESULTADO := s; end;",
             I(1)},
            {"case with 64-bit labels",
             "begin case 5000000000 of 1..4999999999: RESULTADO := 1; 5000000000: RESULTADO := 2; end; end;", I(2)},
            {"text after end. is not read", "begin RESULTADO := 3; end. 'sin cerrar { ni esto # $ \x01", I(3)},
            {"end. after a routine ends the program", "procedure P; begin RESULTADO := 4; end; begin P; end.\nbasura",
             I(4)},
            {"while", "var n: Integer; begin n := 1; while n < 100 do n := n * 2; RESULTADO := n; end;", I(128)},
            {"repeat runs at least once",
             "var n: Integer; begin n := 5; repeat n := n + 1 until True; RESULTADO := n; end;", I(6)},
            {"break and continue in for",
             "var i, s: Integer; begin s := 0; for i := 1 to 10 do begin if i mod 2 = 0 then continue; if i > 7 then break; s := s + i; end; RESULTADO := s; end;",
             I(16)},
            {"break and continue in while",
             "var i, s: Integer; begin i := 0; s := 0; while True do begin i := i + 1; if i = 3 then continue; if i > 5 then break; s := s + i; end; RESULTADO := s; end;",
             I(12)},
            {"break and continue in repeat",
             "var i, s: Integer; begin i := 0; s := 0; repeat i := i + 1; if i = 2 then continue; if i = 4 then break; s := s + i; until i >= 10; RESULTADO := s; end;",
             I(4)},
            {"break leaves the inner loop only",
             "var i, j, s: Integer; begin s := 0; for i := 1 to 3 do for j := 1 to 3 do begin if j = 2 then break; s := s + 1; end; RESULTADO := s; end;",
             I(3)},
            {"exit ends the main block", "begin RESULTADO := 1; exit; RESULTADO := 2; end;", I(1)},
            {"exit inside a loop inside a function",
             "function F: Integer; var i: Integer; begin Result := 0; for i := 1 to 10 do begin Result := i; if i = 4 then Exit; end; end; begin RESULTADO := F; end;",
             I(4)},
            {"comments of three kinds",
             "begin { uno } (* dos *) // tres\n RESULTADO := 1 {+ 1} (* + 1 *); // + 1\nend;", I(1)},
            {"end with a point", "begin RESULTADO := 3; end.", I(3)},
            {"keywords in any case", "BEGIN If True THEN resultado := 1 ELSE resultado := 2 END;", I(1)},
            {"compound statements", "begin begin RESULTADO := 1; begin RESULTADO := RESULTADO + 1 end end end;", I(2)},
        });
}

// Each call gets its own frame, with locals and Result starting empty. Cuenta + Cuenta + Cuenta is
// 1 + 1 + 1 = 3; a c that kept its value would give 1 + 2 + 3 = 6. F(5) + F(0) is 5, because F(0)
// assigns nothing; a Result left over from the first call would give 10. Inside a function its own
// name on the left of := sets the result, while with arguments on the right it is a recursive
// call, as in Fib.
TEST(ScriptStatements, DeclarationsAndRoutines) {
    TTestHost host;
    // A variable's declared type decides the kind of value it holds: 3 stored in a Double comes
    // back as a real and 45000 stored in a TDateTime as a date. A var parameter works on the
    // caller's variable, also through a second call: Inc4 passes its own y on to Inc2 twice, so n
    // goes 1, 3, 5. After Swap, a is 2 and b is 1, giving 21; working on copies would leave 12.
    ExpectResults(
        host,
        {
            {"typed variables start empty",
             "var i: Integer; d: Double; b: Boolean; s: String; t: TDateTime; begin RESULTADO := (i = 0) and (d = 0) and not b and (s = '') and (t = 0); end;",
             B(true)},
            {"real type names",
             "var a: Real; b: Extended; c: Currency; begin a := 1; b := 2; c := 3; RESULTADO := a + b + c; end;", D(6)},
            {"integer stored in a double", "var d: Double; begin d := 3; RESULTADO := d; end;", D(3)},
            {"number stored in a date", "var t: TDateTime; begin t := 45000; RESULTADO := t; end;", DT(45000)},
            {"constants",
             "const TOPE = 1000; TASA = 0.5; NOMBRE = 'x'; DOBLE = TOPE * 2; begin RESULTADO := DOBLE * TASA; end;",
             D(1000)},
            {"negative constant", "const MENOS = -3; begin RESULTADO := MENOS; end;", I(-3)},
            {"function result by name",
             "function Doble(x: Integer): Integer; begin Doble := x * 2; end; begin RESULTADO := Doble(21); end;",
             I(42)},
            {"function Result",
             "function Mitad(x: Double): Double; begin Result := x / 2; end; begin RESULTADO := Mitad(3); end;",
             D(1.5)},
            {"recursion",
             "function Fact(n: Integer): Integer; begin if n <= 1 then Result := 1 else Result := n * Fact(n - 1); end; begin RESULTADO := Fact(10); end;",
             I(3628800)},
            {"recursion through the function's name",
             "function Fib(n: Integer): Integer; begin if n < 2 then Fib := n else Fib := Fib(n - 1) + Fib(n - 2); end; begin RESULTADO := Fib(15); end;",
             I(610)},
            {"var parameters",
             "var a, b: Integer; procedure Swap(var x, y: Integer); var t: Integer; begin t := x; x := y; y := t; end; begin a := 1; b := 2; Swap(a, b); RESULTADO := a * 10 + b; end;",
             I(21)},
            {"var parameter passed on",
             "var n: Integer; procedure Inc2(var x: Integer); begin x := x + 2; end; procedure Inc4(var y: Integer); begin Inc2(y); Inc2(y); end; begin n := 1; Inc4(n); RESULTADO := n; end;",
             I(5)},
            {"value parameters are copies",
             "var n: Integer; procedure P(x: Integer); begin x := 99; end; begin n := 1; P(n); RESULTADO := n; end;",
             I(1)},
            {"locals are fresh on every call",
             "function Cuenta: Integer; var c: Integer; begin c := c + 1; Result := c; end; begin RESULTADO := Cuenta + Cuenta + Cuenta; end;",
             I(3)},
            {"Result starts empty on every call",
             "function F(x: Integer): Integer; begin if x > 0 then Result := x; end; begin RESULTADO := F(5) + F(0); end;",
             I(5)},
            {"a routine calls an earlier one",
             "function A(x: Integer): Integer; begin Result := x + 1; end; function B(x: Integer): Integer; begin Result := A(x) * 2; end; begin RESULTADO := B(4); end;",
             I(10)},
            {"globals are seen in routines",
             "var g: Integer; procedure P; begin g := g + 5; end; begin g := 1; P; P(); RESULTADO := g; end;", I(11)},
            {"locals hide globals",
             "var x: Integer; procedure P; var x: Integer; begin x := 100; end; begin x := 1; P; RESULTADO := x; end;",
             I(1)},
            {"function called as a statement",
             "var g: Integer; function F: Integer; begin g := 7; Result := 0; end; begin F; RESULTADO := g; end;",
             I(7)},
            {"procedure with several parameter groups",
             "var r: Double; procedure P(a, b: Integer; c: Double; var d: Double); begin d := a + b + c; end; begin P(1, 2, 0.5, r); RESULTADO := r; end;",
             D(3.5)},
            {"DecodeDate",
             "var y, m, d: Integer; begin DecodeDate(EncodeDate(2024, 2, 29), y, m, d); RESULTADO := y * 10000 + m * 100 + d; end;",
             I(20240229)},
            {"script names hide built-ins",
             "function Round(x: Double): Integer; begin Result := 99; end; begin RESULTADO := Round(1.5); end;", I(99)},
            {"loop control variable of a routine",
             "function Suma(n: Integer): Integer; var i: Integer; begin Result := 0; for i := 1 to n do Result := Result + i; end; begin RESULTADO := Suma(4); end;",
             I(10)},
        });
}

// A text without a block counts as a program that does nothing, so a script holding just a comment
// runs like one with an empty begin and end.
TEST(ScriptStatements, DefaultAndEmptyScriptsRun) {
    TTestHost host;
    for (const char* source : {"begin\nend;", "", "  { nada }  ", "begin end."}) {
        SCOPED_TRACE(source);
        EXPECT_NO_THROW(host.Run(QString::fromUtf8(source)));
        // The check holds over all turns because the host is new and none of these sources assigns
        // a name. A source that assigned something, added to this list, would break it.
        EXPECT_TRUE(host.assigned.empty());
    }
}

namespace {
// Tells comparisons from the other operators by their spelling: = exactly, or anything starting
// with < or >, which takes in <=, >= and <>. The caller uses it to leave comparisons out of the
// chains, since A < B < B would compare the Boolean of the first link with a number instead of
// carrying a running value.
bool IsComparisonText(const QString& op) {
    return op == QLatin1String("=") || op == QLatin1String("<>") || op.startsWith(QChar('<')) ||
           op.startsWith(QChar('>'));
}
}  // namespace

// Each operator gives the same value whether its operands are known when compiling
// (constants, typed variables) or only when running (host names), so the checked and
// the fast paths agree.
TEST(ScriptExpressions, KnownAndHostOperandsAgree) {
    // The rows hold operands and an operator but no expected value, because the test compares
    // several ways of writing the same operation with each other. What the value should be is
    // checked by the tables of the other tests, so a new operator needs a row there too. Rows
    // meant to fail, such as 5 div 0 or a text plus a number, belong here as well: the forms must
    // then agree on the error code.
    struct TCase {
        TScriptValue a;
        // Put into the script text as it stands, with spaces around it, so word operators such as
        // div and symbols such as + can share the same templates.
        const char* op;
        TScriptValue b;
    } cases[] = {
        {I(7), "+", I(5)},
        {I(7), "-", I(5)},
        {I(7), "*", I(5)},
        {I(7), "/", I(2)},
        {I(-7), "div", I(2)},
        {I(-7), "mod", I(2)},
        {I(12), "and", I(10)},
        {I(12), "or", I(10)},
        {I(12), "xor", I(10)},
        {I(INT64_MAX), "+", I(1)},
        {I(INT64_MIN), "-", I(1)},
        {I(4294967296), "*", I(4294967296)},
        {I(3037000500), "*", I(-3037000500)},
        {I(2147483647), "+", I(1)},
        {I(65536), "*", I(65536)},
        {I(5), "div", I(0)},
        {I(5), "mod", I(0)},
        {I(5), "/", I(0)},
        {I(INT64_MIN), "div", I(-1)},
        {I(INT64_MIN), "mod", I(-1)},
        {I(INT64_MIN), "*", I(-1)},
        {I(INT64_MAX), "=", D(9223372036854775807.0)},
        {I(INT64_MAX), "<", I(INT64_MIN)},
        {D(1.5), "+", I(2)},
        {D(1.5), "-", D(0.25)},
        {D(1.5), "*", D(4)},
        {D(1.0), "/", D(4)},
        {D(1e308), "*", D(10)},
        {D(1.5), "/", D(0)},
        {DT(45000), "+", I(1)},
        {DT(45000), "-", DT(44000)},
        {DT(45000), "-", D(0.5)},
        {I(1), "+", DT(45000)},
        {S("ab"), "+", S("cd")},
        {S("ab"), "+", I(1)},
        {S("ab"), "-", S("a")},
        {B(true), "and", B(false)},
        {B(true), "or", B(false)},
        {B(true), "xor", B(true)},
        {B(true), "and", I(1)},
        {I(3), "<", I(5)},
        {D(3.5), ">=", I(3)},
        {DT(45000), "=", I(45000)},
        {S("b"), ">", S("a")},
        {B(false), "<", B(true)},
        {S("1"), "=", I(1)},
        {B(true), "=", I(1)},
        {D(2.5), "div", I(2)},
        {I(1), "+", B(true)},
        {C(1.5), "+", I(2)},
        {I(2), "-", C(0.0001)},
        {C(1.5), "*", C(0.0003)},
        {C(-0.0005), "*", C(0.5)},
        {C(10), "/", I(3)},
        {C(10), "/", C(0)},
        {C(1.5), "-", D(0.25)},
        {D(0.5), "*", C(3)},
        {C(0.1), "=", D(0.1)},
        {C(2), "=", I(2)},
        {C(1.5), "<", I(2)},
        {C(1.5), ">=", C(1.5)},
        {C(1.5), "<>", D(1.5)},
        {C(922337203685477), "+", I(1)},
        {C(922337203685477), "*", I(2)},
        {C(922337203685), "*", C(10000.0001)},
        {C(-922337203685477), "-", C(0.5808)},
        {C(1.5), "div", I(2)},
        {C(1), "and", I(1)},
        {C(1), "+", S("a")},
        {DT(45000), "+", C(0.5)},
        {C(0.5), "+", DT(45000)},
    };
    // Writes an operand as script text that reads back as the same value. Strings are put between
    // quotes without doubling the quotes inside, so a row's string must not contain one. Integers
    // go out in decimal with their sign, which for the smallest integer relies on the sign and
    // digits being read together. Currency and date-times have no literal form and go out as
    // reals; the variable they are assigned to gives them their type back.
    auto literal = [](const TScriptValue& v) -> QString {
        switch (v.Type()) {
            case TScriptType::String: return QStringLiteral("'%1'").arg(v.AsString());
            case TScriptType::Boolean: return v.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
            case TScriptType::Integer: return QString::number(v.AsInteger());
            default: {
                // 64 bytes are ample for the shortest scientific form of a double, which takes at
                // most 24 characters: sign, 17 digits, point and an exponent such as e-308. For
                // that reason the result's error code is not looked at.
                char buf[64];
                // Without a precision, to_chars gives the shortest digits that read back as
                // exactly the same double. The scientific form keeps the literal a real: 4.0 is
                // written 4e+00, while a plain 4 would be an Integer in the script and the
                // constants form below would test other operand types than the row names.
                auto r = std::to_chars(buf, buf + sizeof buf, v.AsDouble(), std::chars_format::scientific);
                // to_chars writes no closing zero, so the length has to come from the pointer it
                // returns.
                return QString::fromLatin1(buf, static_cast<int>(r.ptr - buf));
            }
        }
    };
    // One host runs the whole table. HA and HB are overwritten at the start of each row, before
    // any of its scripts runs.
    TTestHost host;
    for (const auto& c : cases) {
        const QString op = QString::fromLatin1(c.op);
        SCOPED_TRACE((c.a.DebugText() + " " + op + " " + c.b.DebugText()).toStdString());
        // The host names differ from the script's variables A and B because a script's own name
        // hides the host's. If both were called A, the mixed form would be unable to bring in a
        // value known only at run time.
        host.values[QStringLiteral("HA")] = c.a;
        host.values[QStringLiteral("HB")] = c.b;
        // Declared types let the compiler know both operand types beforehand. The operands are
        // assigned in statements of their own, so the last line is the bare operation, and a
        // negative value does not put a sign next to the operator under test.
        const QString typedVars =
            QStringLiteral("var A: %1; B: %2;\nbegin\n  A := %3;\n  B := %4;\n  RESULTADO := A %5 B;\nend;")
                .arg(ScriptTypeName(c.a.Type()), ScriptTypeName(c.b.Type()), literal(c.a), literal(c.b), op);
        // The reference form: neither type is known until the host answers, so the choice of
        // operation is left entirely to the run. The other forms of the row are compared with its
        // outcome.
        const QString hostNames = QStringLiteral("begin RESULTADO := HA %1 HB; end;").arg(op);
        // Covers the case between the two: the left operand has a known type, while the right one
        // is known only once the host has been asked.
        const QString mixed = QStringLiteral("var A: %1; begin A := %2; RESULTADO := A %3 HB; end;")
                                  .arg(ScriptTypeName(c.a.Type()), literal(c.a), op);
        // Makes a success and a failure comparable: a value comes back with code 0, an error as
        // its number with an empty value. Two forms agree when both give the same value or both
        // fail with the same code. This needs error numbers other than 0. Positions are left out,
        // since the same operator stands at a different place in each text.
        auto outcome = [&](const QString& source) -> std::pair<int, TScriptValue> {
            try {
                return {0, host.Result(source)};
            } catch (const TScriptError& e) {
                return {e.CodeNumber(), TScriptValue()};
            }
        };
        // Run once and kept, because the typed, the mixed and the constant forms of this row are
        // all compared with it.
        const auto viaHost = outcome(hostNames);
        EXPECT_EQ(outcome(typedVars), viaHost) << "typed variables";
        EXPECT_EQ(outcome(mixed), viaHost) << "typed and host";
        // The same operator twice makes a chain, whose links take the value so far.
        if (!IsComparisonText(op)) {
            // In A op B op B the second link works on the result of the first, whose type may
            // differ from that of A. With 7 / 2 / 2 the first link turns two Integers into the
            // real 3.5 and the second divides that real by an Integer, giving 1.75. A typed path
            // that went on with the type of A would go wrong just there.
            const QString typedChain =
                QStringLiteral("var A: %1; B: %2;\nbegin\n  A := %3;\n  B := %4;\n  RESULTADO := A %5 B %5 B;\nend;")
                    .arg(ScriptTypeName(c.a.Type()), ScriptTypeName(c.b.Type()), literal(c.a), literal(c.b), op);
            // The chain needs a reference of its own: it applies the operator twice, so its value
            // is in general not that of viaHost, as 7 - 5 is 2 and 7 - 5 - 5 is -3.
            const QString hostChain = QStringLiteral("begin RESULTADO := HA %1 HB %1 HB; end;").arg(op);
            EXPECT_EQ(outcome(typedChain), outcome(hostChain)) << "chains";
        }
        // Constants have no Currency or date-time literals.
        const auto literalType = [](TScriptType t) { return t != TScriptType::DateTime && t != TScriptType::Currency; };
        // Both operands must have a literal of their own type. A Currency of 1.5 would be written
        // 1.5e+00 and become a real constant, so the row would compare real arithmetic with the
        // exact arithmetic of amounts.
        if (literalType(c.a.Type()) && literalType(c.b.Type())) {
            const QString constants = QStringLiteral("const A = %1; B = %2; begin RESULTADO := A %3 B; end;")
                                          .arg(literal(c.a), literal(c.b), op);
            // With two constants the operation can be worked out before the run. The outcome
            // covers the whole call, so it does not matter whether an error such as 5 div 0 shows
            // up while compiling or while running; its code has to be the same.
            EXPECT_EQ(outcome(constants), viaHost) << "constants";
        }
    }
}

// Host values are numbers of the host's choosing: a whole double serves where an
// Integer is required, a fractional one is a type error, never silently rounded.
TEST(ScriptExpressions, HostWholeNumbersServeAsIntegers) {
    // Goes through the places that require an Integer: div, assignment to an Integer variable, a
    // for bound, a case selector and an argument of IntToStr. The double 3.0 passes in each of
    // them and from there on counts as the integer 3, which is why n comes back as an Integer and
    // IntToStr gives "3" without decimals.
    TTestHost host;
    host.values[QStringLiteral("HIJOS")] = D(3);
    host.values[QStringLiteral("TASA")] = D(2.5);
    EXPECT_EQ(host.Value(QStringLiteral("HIJOS div 2")), I(1));
    EXPECT_EQ(host.Result(QStringLiteral("var n: Integer; begin n := HIJOS; RESULTADO := n; end;")), I(3));
    // The bound arrives as 3.0 and the loop runs for 1, 2 and 3, so s becomes 6; s needs no
    // assignment before, since variables start at 0.
    EXPECT_EQ(
        host.Result(QStringLiteral("var i, s: Integer; begin for i := 1 to HIJOS do s := s + i; RESULTADO := s; end;")),
        I(6));
    EXPECT_EQ(host.Result(QStringLiteral("begin case HIJOS of 3: RESULTADO := 'tres'; end; end;")), S("tres"));
    EXPECT_EQ(host.Value(QStringLiteral("IntToStr(HIJOS)")), S("3"));
    // 2.5 has no Integer of the same value, so the assignment fails instead of storing 2 or 3. The
    // type can be judged only when the value arrives, because TASA has none while compiling.
    EXPECT_EQ(host.ErrorOf(QStringLiteral("var n: Integer; begin n := TASA; end;")).Code(),
              TScriptErrorCode::TypeMismatch);
    // The same rule for an operator: mod takes integers on both sides, and one fractional operand
    // is enough to refuse it.
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin RESULTADO := TASA mod 2; end;")).Code(),
              TScriptErrorCode::TypeMismatch);
}

// (HIJOS > 0) and (X / HIJOS > 1) must pass the save-time check where every name is 0.
TEST(ScriptExpressions, BooleanAndOrShortCircuit) {
    // With HIJOS at 0, X / HIJOS is a division by zero, so the first expressions can give a value
    // only if the right side is not evaluated at all. The steps depend on their order: HIJOS stays
    // 0 up to the check with NO and becomes 2 after it.
    TTestHost host;
    host.values[QStringLiteral("HIJOS")] = I(0);
    host.values[QStringLiteral("X")] = D(10);
    EXPECT_EQ(host.Value(QStringLiteral("(HIJOS > 0) and (X / HIJOS > 1)")), B(false));
    EXPECT_EQ(host.Value(QStringLiteral("(HIJOS = 0) or (X / HIJOS > 1)")), B(true));
    // The same with a Boolean the host hands over, decided only at run time.
    host.values[QStringLiteral("NO")] = B(false);
    // Here the compiler cannot know that the and is a logical one: on integers the same word
    // combines bits, as 12 and 10 gives 8, and evaluates both sides. The run must look at the left
    // value first and skip the division once that is the Boolean False.
    EXPECT_EQ(host.Value(QStringLiteral("NO and (X / HIJOS > 1)")), B(false));
    host.values[QStringLiteral("HIJOS")] = I(2);
    // The opposite case: the left side is now True and decides nothing, so the right side has to
    // be evaluated, 10 / 2 = 5, which is greater than 1.
    EXPECT_EQ(host.Value(QStringLiteral("(HIJOS > 0) and (X / HIJOS > 1)")), B(true));
    // Skipping must not swallow errors. HIJOS is still 2, so the left side is True, the division
    // by 0 is reached and its error comes out.
    EXPECT_EQ(host.ErrorOf(QStringLiteral("begin RESULTADO := (HIJOS > 0) and (X / 0 > 1); end;")).Code(),
              TScriptErrorCode::DivisionByZero);
}


// Each type name holds the values of its Object Pascal type; a value outside a
// narrower type's range is an error (see ScriptErrorTest), never a wrap.
TEST(ScriptTypes, TypeNamesHoldTheirValues) {
    // The range of a narrow type applies where a value is stored, not while it is computed. With b
    // = 200 in a Byte, b * b is 40000, and b := b * 2 - 300 passes through 400 and stores 100.
    // Checking or wrapping after each operation would break both cases.
    TTestHost host;
    // The Byte loops run to the ends of the type: from 250 up to 255 the sum is 1515, and from 3
    // down to 0 the digits give 3210. Stepping the control variable once more after the last turn
    // would leave the Byte's range. A Single keeps the nearest single-precision number, so 0.1
    // comes back as 0.10000000149011612 once it is a double again.
    ExpectResults(
        host,
        {
            {"Byte bounds", "var a, b: Byte; begin a := 0; b := 255; RESULTADO := a + b; end;", I(255)},
            {"ShortInt bounds", "var a, b: ShortInt; begin a := -128; b := 127; RESULTADO := a * 1000 + b; end;",
             I(-127873)},
            {"SmallInt bounds", "var a, b: SmallInt; begin a := -32768; b := 32767; RESULTADO := a - b; end;",
             I(-65535)},
            {"Word bounds", "var w: Word; begin w := 65535; RESULTADO := w; end;", I(65535)},
            {"LongInt bounds", "var a, b: LongInt; begin a := -2147483648; b := 2147483647; RESULTADO := a - b; end;",
             I(-4294967295)},
            {"Cardinal and LongWord",
             "var a: Cardinal; b: LongWord; begin a := 4294967295; b := a; RESULTADO := b; end;", I(4294967295)},
            {"Int64 and Integer are 64-bit",
             "var a: Int64; b: Integer; begin a := 9223372036854775807; b := a; RESULTADO := b; end;", I(INT64_MAX)},
            {"arithmetic on narrow types is 64-bit", "var b: Byte; begin b := 200; RESULTADO := b * b; end;", I(40000)},
            {"a Byte takes a result back in range",
             "var b: Byte; begin b := 200; b := b * 2 - 300; RESULTADO := b; end;", I(100)},
            {"Single rounds to single precision", "var s: Single; begin s := 0.1; RESULTADO := s; end;",
             D(0.10000000149011612)},
            {"Single of a division", "var s: Single; begin s := 1 / 3; RESULTADO := s; end;", D(0.3333333432674408)},
            {"Real, Extended and Double are doubles",
             "var a: Real; b: Extended; c: Double; begin a := 0.1; b := 0.2; c := a + b; RESULTADO := c; end;",
             D(0.30000000000000004)},
            {"Char holds one character", "var c: Char; begin c := 'A'; RESULTADO := c + #66 + c; end;", S("ABA")},
            {"Char from a character code", "var c: Char; begin c := #$F1; RESULTADO := c; end;", S("ñ")},
            {"a Char starts as #0", "var c: Char; begin RESULTADO := c = #0; end;", B(true)},
            {"Char in a String", "var c: Char; s: String; begin c := 'x'; s := c; s := s + c; RESULTADO := s; end;",
             S("xx")},
            {"AnsiString is a String", "var s: AnsiString; begin s := 'año'; RESULTADO := s + '!'; end;", S("año!")},
            {"TDate and TTime are date-times",
             "var d: TDate; t: TTime; begin d := EncodeDate(2024, 5, 2); t := 0.5; RESULTADO := d + t; end;",
             D(EncodeDate(2024, 5, 2) + 0.5)},  // two date-times add up to a real, as elsewhere
            {"type names in any case",
             "var b: BYTE; w: word; c: cUrReNcY; begin b := 1; w := 2; c := 3; RESULTADO := b + w + c; end;", D(6)},
            {"narrow parameters",
             "function Suma(a: Byte; b: Word): Integer; begin Result := a + b; end; begin RESULTADO := Suma(255, 65535); end;",
             I(65790)},
            {"narrow result", "function F: Word; begin Result := 65535; end; begin RESULTADO := F + 1; end;", I(65536)},
            {"narrow var parameter",
             "var w: Word; procedure P(var x: Word); begin x := x + 1; end; begin w := 9; P(w); RESULTADO := w; end;",
             I(10)},
            {"Byte loop control",
             "var b: Byte; s: Integer; begin for b := 250 to 255 do s := s + b; RESULTADO := s; end;", I(1515)},
            {"Byte loop down to 0",
             "var b: Byte; s: Integer; begin for b := 3 downto 0 do s := s * 10 + b; RESULTADO := s; end;", I(3210)},
            {"DecodeDate into Word variables",
             "var y, m, d: Word; begin DecodeDate(EncodeDate(2024, 2, 29), y, m, d); RESULTADO := y * 10000 + m * 100 + d; end;",
             I(20240229)},
            {"DecodeDate into mixed integer variables",
             "var y: Integer; m: Byte; d: LongInt; begin DecodeDate(EncodeDate(1999, 12, 31), y, m, d); RESULTADO := y + m + d; end;",
             I(2042)},
        });
}

// Currency is a 64-bit count of ten-thousandths: sums, differences and products with
// integers are exact; a real rounds to ten-thousandths when assigned (halves to even
// on the real times 10000); a division goes through reals. The host receives the
// double nearest to an amount.
TEST(ScriptTypes, CurrencyIsExactToTenThousandths) {
    // Products show the rounding in units of a ten-thousandth: 0.0005 * 0.5 is 5 * 5000 / 10000 =
    // 2.5 units, which goes to the even 2, while 0.0015 * 0.5 is 7.5 units and goes to 8. The
    // large product needs more than 64 bits on the way: 1234567891234 units times 10000000 units
    // is about 1.2e19, although the result, once divided by 10000, fits easily.
    TTestHost host;
    // The largest amount is 9223372036854775807 units, or 922337203685477.5807. It is returned as
    // text in two parts because doubles of that size lie 0.125 apart and could not show its four
    // decimals. It is built from two amounts, since an amount plus a real is a real. In the Round
    // case, 2.5, 3.5 and -2.5 round to 2, 4 and -2, so the result is 200 + 40 - 2 = 238.
    ExpectResults(
        host,
        {
            {"a third rounds to ten-thousandths", "var c: Currency; begin c := 100000 / 3; RESULTADO := c; end;",
             D(33333.3333)},
            {"and three thirds stay short of the whole",
             "var c: Currency; begin c := 100000 / 3; RESULTADO := c * 3; end;", D(99999.9999)},
            {"tenths add up exactly", "var c, t: Currency; begin c := 0.1; t := c + c + c; RESULTADO := t = 0.3; end;",
             B(true)},
            {"where reals do not", "var d: Double; begin d := 0.1; RESULTADO := d + d + d = 0.3; end;", B(false)},
            {"an integer times an amount", "var c: Currency; begin c := 0.0001; RESULTADO := 3 * c; end;", D(0.0003)},
            {"an amount plus an integer", "var c: Currency; begin c := 0.5; c := c + 1; RESULTADO := c - 2; end;",
             D(-0.5)},
            {"product of two amounts, halves to even down",
             "var a, b: Currency; begin a := 0.0005; b := 0.5; RESULTADO := a * b; end;", D(0.0002)},
            {"product of two amounts, halves to even up",
             "var a, b: Currency; begin a := 0.0015; b := 0.5; RESULTADO := a * b; end;", D(0.0008)},
            {"negative product", "var a, b: Currency; begin a := -0.0005; b := 0.5; RESULTADO := a * b; end;",
             D(-0.0002)},
            {"product below half a ten-thousandth",
             "var a, b: Currency; begin a := 0.0001; b := 0.3; RESULTADO := a * b; end;", D(0)},
            {"large exact product",
             "var a, b: Currency; begin a := 123456789.1234; b := 1000; RESULTADO := a * b; end;", D(123456789123.4)},
            {"division goes through reals", "var a, b: Currency; begin a := 10; b := 3; RESULTADO := a / b; end;",
             D(10.0 / 3)},
            {"and rounds back on assignment",
             "var a: Currency; begin a := 10; a := a / 3; a := a * 3; RESULTADO := a; end;", D(9.9999)},
            {"an amount with a real is a real", "var c: Currency; begin c := 1.5; RESULTADO := c + 0.25; end;",
             D(1.75)},
            {"an amount with a real multiplies as reals", "var c: Currency; begin c := 0.1; RESULTADO := c * 0.1; end;",
             D(0.1 * 0.1)},
            {"comparisons",
             "var a, b: Currency; begin a := 0.1; b := 0.1000; RESULTADO := (a = b) and (a < 1) and (a > 0.09) and (a <> 0); end;",
             B(true)},
            {"negation and Abs", "var c: Currency; begin c := -12.5; RESULTADO := Abs(c) + -c; end;", D(25)},
            {"Round halves to even",
             "var c: Currency; begin c := 2.5; RESULTADO := Round(c) * 100 + Round(c + 1) * 10 + Round(-c); end;",
             I(238)},
            {"Round of a fraction", "var c: Currency; begin c := 2.5001; RESULTADO := Round(c); end;", I(3)},
            {"Trunc toward zero", "var c: Currency; begin c := -2.7; RESULTADO := Trunc(c); end;", I(-2)},
            {"Int and Frac are exact",
             "var c: Currency; begin c := 1.1; RESULTADO := FloatToStr(Int(c)) + ' ' + FloatToStr(Frac(c)); end;",
             S("1 0,1")},
            {"Sqr", "var c: Currency; begin c := 1.5; RESULTADO := Sqr(c); end;", D(2.25)},
            {"Min and Max", "var a, b: Currency; begin a := 1.25; b := 2; RESULTADO := Min(a, b) + Max(a, 3); end;",
             D(4.25)},
            {"the largest amount",
             "var c, u: Currency; begin c := 922337203685477; u := 0.5807; c := c + u; RESULTADO := IntToStr(Trunc(c)) + ' ' + FloatToStr(Frac(c)); end;",
             S("922337203685477 0,5807")},
            {"the largest amount plus a real is a real",
             "var c: Currency; begin c := 922337203685477; RESULTADO := c + 0.5807; end;", D(922337203685477.5807)},
            {"parameters and results",
             "function Doble(x: Currency): Currency; begin Result := x * 2; end; begin RESULTADO := Doble(100000 / 3); end;",
             D(66666.6666)},
            {"FloatToStr and FormatFloat",
             "var c: Currency; begin c := 1234.5; RESULTADO := FloatToStr(c) + ' ' + FormatFloat(',0.00', c); end;",
             S("1234,5 1.234,50")},
            {"into a real", "var c: Currency; d: Double; begin c := 0.0001; d := c; RESULTADO := d; end;", D(0.0001)},
        });
}

// Many of these values look like exact halves in decimal, but the double times 10000 decides.
// 0.12345 gives 1234.5, which goes to the even 1234. For 1.00005 the expected 10001 shows that the
// product lies above 10000.5, as an exact half would go to 10000. Rounding by the decimal digits
// would therefore give other results.
TEST(ScriptTypes, RealsRoundIntoCurrency) {
    // Each value arrives from the host as a double and is assigned to a Currency
    // variable: the real times 10000, rounded with halves to even.
    struct TCase {
        double value;
        // The amount expected in the Currency variable, as a count of ten-thousandths: 10150
        // stands for 1.0150.
        std::int64_t units;
    } cases[] = {
        {0.00015, 1},           {0.12345, 1234}, {1.00005, 10001},         {2.00005, 20000}, {0.00005, 0},
        {1.23455, 12346},       {-0.00015, -1},  {33333.33335, 333333334}, {0.00035, 4},     {-2.00005, -20000},
        {1234.56785, 12345678}, {0.29, 2900},    {1.015, 10150},           {1e-5, 0},        {0.00025, 2},
    };
    TTestHost host;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        host.values[QStringLiteral("X")] = D(c.value);
        // The amount is checked inside the script, because an amount times an integer is exact:
        // for 1.00005, c is 1.0001 and c * 10000 equals 10001. Handing c to the host would turn it
        // into a double first. On a failure the result is just False, so the trace with the value
        // is what identifies the row.
        EXPECT_EQ(host.Result(
                      QStringLiteral("var c: Currency; begin c := X; RESULTADO := c * 10000 = %1; end;").arg(c.units)),
                  B(true));
    }
}

// Ord, Chr, Succ and Pred work on integers, Booleans and single characters, and Succ and Pred keep
// the type they were given. Odd(-3) must be True although -3 mod 2 is -1, so a test for a
// remainder of exactly 1 would miss negative numbers.
TEST(ScriptExpressions, OrdinalAndTimeRoutines) {
    TTestHost host;
    // A string of one character from the host serves where a character is needed: Ord gives 98 and
    // Pred gives 'a'.
    host.values[QStringLiteral("LETRA")] = S("b");
    host.values[QStringLiteral("SI")] = B(true);
    host.values[QStringLiteral("TRES")] = D(3);
    // Times are fractions of a day, so the rows multiply by the 86400000 milliseconds of a day and
    // round, because most such fractions are not exact in a double. 13:45:30.500 is 46800000 +
    // 2700000 + 30500 = 49530500. In the last row 18:00 is 0.75, and the sum of a date and a time
    // comes out as a real, not as a date-time.
    ExpectValues(host, {
                           {"Ord('A')", I(65)},
                           {"Ord(#$F1)", I(241)},
                           {"Ord(True) + Ord(False)", I(1)},
                           {"Ord(-5)", I(-5)},
                           {"Ord(LETRA)", I(98)},
                           {"Ord(TRES)", I(3)},  // a whole host number is an Integer
                           {"Chr(65) + Chr(241)", S("Añ")},
                           {"Chr(Ord('a') + 1)", S("b")},
                           {"Succ(9)", I(10)},
                           {"Pred(-9223372036854775807)", I(INT64_MIN)},
                           {"Succ(False)", B(true)},
                           {"Pred(True)", B(false)},
                           {"Succ('a')", S("b")},
                           {"Pred(LETRA)", S("a")},
                           {"Succ(SI = False)", B(true)},
                           {"Odd(3)", B(true)},
                           {"Odd(-3)", B(true)},
                           {"Odd(0)", B(false)},
                           {"Odd(-9223372036854775807 - 1)", B(false)},
                           {"EncodeTime(12, 0, 0, 0)", DT(0.5)},
                           {"EncodeTime(0, 0, 0, 0)", DT(0)},
                           {"Round(EncodeTime(13, 45, 30, 500) * 86400000)", I(49530500)},
                           {"Round(EncodeTime(23, 59, 59, 999) * 86400000)", I(86399999)},
                           {"EncodeDate(2024, 3, 31) + EncodeTime(18, 0, 0, 0)", D(45382.75)},
                       });
}

// Inc and Dec change the variable itself, so they have to work on globals, locals, var parameters
// and narrow types alike, and the limits apply to the stored result: a Byte may go from 254 to
// 255. A negative step reverses the direction: starting at 0, Inc(i, -2) and Dec(i, -7) leave 5.
TEST(ScriptStatements, IncDecAndDecodeTime) {
    TTestHost host;
    // Given as a double on purpose: the step is known only at run time and must be accepted
    // because it is a whole number.
    host.values[QStringLiteral("PASO")] = D(4);
    // The first case goes 5, 6, 16, 13, 12. DecodeTime must give back 999 milliseconds although
    // the date plus the fraction of a day is not exact in a double; cutting instead of rounding
    // could lose one. Its Byte variables suffice in the case of a date alone, where the four parts
    // are 0, but 999 would not fit in one. For a Boolean case False comes before True, so the
    // range False..True takes in both.
    ExpectResults(
        host,
        {
            {"Inc and Dec with and without a step",
             "var i: Integer; begin i := 5; Inc(i); Inc(i, 10); Dec(i, 3); Dec(i); RESULTADO := i; end;", I(12)},
            {"a negative step", "var i: Integer; begin Inc(i, -2); Dec(i, -7); RESULTADO := i; end;", I(5)},
            {"a step only the run knows", "var i: Integer; begin Inc(i, PASO); RESULTADO := i; end;", I(4)},
            {"narrow variables",
             "var b: Byte; w: Word; begin b := 254; Inc(b); w := 1; Dec(w); RESULTADO := b * 1000 + w; end;",
             I(255000)},
            {"up to the largest integer", "var i: Int64; begin i := 9223372036854775806; Inc(i); RESULTADO := i; end;",
             I(INT64_MAX)},
            {"a var parameter",
             "var n: Integer; procedure Mas(var x: Integer); begin Inc(x, 2); end; begin n := 1; Mas(n); Mas(n); RESULTADO := n; end;",
             I(5)},
            {"a local of a routine",
             "function F: Integer; var k: Integer; begin k := 1; Inc(k, 41); Result := k; end; begin RESULTADO := F; end;",
             I(42)},
            {"in a loop", "var i, s: Integer; begin s := 0; for i := 1 to 10 do Inc(s, i); RESULTADO := s; end;",
             I(55)},
            {"names in any case", "var i: Integer; begin INC(i); inc(i); RESULTADO := i; end;", I(2)},
            {"DecodeTime",
             "var h, m, s, ms: Word; begin DecodeTime(EncodeDate(2024, 3, 31) + EncodeTime(23, 59, 59, 999), h, m, s, ms); "
             "RESULTADO := IntToStr(h) + ':' + IntToStr(m) + ':' + IntToStr(s) + '.' + IntToStr(ms); end;",
             S("23:59:59.999")},
            {"DecodeTime of the clock into Integers",
             "var h, m, s, ms: Integer; begin DecodeTime(Now, h, m, s, ms); RESULTADO := h * 100 + m; end;", I(1430)},
            {"DecodeTime of a date alone",
             "var h, m, s, ms: Byte; begin DecodeTime(Date, h, m, s, ms); RESULTADO := h + m + s + ms; end;", I(0)},
            {"Boolean case",
             "var b: Boolean; begin b := 3 > 2; case b of True: RESULTADO := 'si'; False: RESULTADO := 'no'; end; end;",
             S("si")},
            {"Boolean case with else", "begin case 1 > 2 of True: RESULTADO := 'si' else RESULTADO := 'no' end; end;",
             S("no")},
            {"Boolean case with a range", "begin case 1 > 2 of False..True: RESULTADO := 'siempre'; end; end;",
             S("siempre")},
            {"Boolean case on a host value",
             "begin case PASO > 3 of False: RESULTADO := 1; True: RESULTADO := 2; end; end;", I(2)},
        });
}

// A run-time error inside try reaches except; finally runs however the body ends.
TEST(ScriptStatements, TryExceptFinallyAndRaise) {
    // The order of events is read from the letters or sums that the blocks leave behind. In the
    // loop with break and continue, i = 1 adds "1f", the continue at 2 and the break at 3 each
    // still add an f, and 4 is not reached: "1fff". With an outer except the finally comes first:
    // "a", then "f", then "e".
    TTestHost host;
    // A host value of 0 makes the divisions fail while running; a literal 0 could be noticed
    // before the run, and then the except block would have nothing to catch.
    host.values[QStringLiteral("HIJOS")] = I(0);
    // Assignments made before an error stay: r is 1 when the division fails, and the handler makes
    // it 11. An error raised several calls deep must drop the frames of those calls before the
    // handler runs, or later calls would work on wrong locals. After Hondo fails at the bottom,
    // Suma(20, 22) must still give 42, and F(10) + F(20) must find its own a each time, 21 + 41 =
    // 62. In the loop, n goes -5, -15, 85, 95, 100.
    ExpectResults(
        host,
        {
            {"division by zero reaches except",
             "var r: Integer; begin try r := 10 div HIJOS; except r := -1; end; RESULTADO := r; end;", I(-1)},
            {"without an error the handler does not run",
             "var r: Integer; begin try r := 1; except r := 2; end; RESULTADO := r; end;", I(1)},
            {"statements after the error are skipped",
             "var r: Integer; begin try r := 1; r := r div HIJOS; r := 5; except r := r + 10; end; RESULTADO := r; end;",
             I(11)},
            {"an unknown host name reaches except",
             "begin try IMPORTE := PREMIO; except IMPORTE := 0; end; RESULTADO := 'sigue'; end;", S("sigue")},
            {"a conversion reaches except",
             "var n: Integer; begin try n := StrToInt('x'); except n := 7; end; RESULTADO := n; end;", I(7)},
            {"an overflow reaches except",
             "var b: Byte; begin try b := 255; Inc(b); except b := 0; end; RESULTADO := b; end;", I(0)},
            {"a raised message reaches except",
             "begin try raise Exception.Create('tope'); RESULTADO := 'no'; except RESULTADO := 'atrapado'; end; end;",
             S("atrapado")},
            {"finally after a normal end",
             "var s: String; begin try s := 'a'; finally s := s + 'f'; end; RESULTADO := s; end;", S("af")},
            {"finally after an error, which goes on to the outer except",
             "var s: String; begin try try s := 'a'; s := s + IntToStr(1 div HIJOS); finally s := s + 'f'; end; except s := s + 'e'; end; RESULTADO := s; end;",
             S("afe")},
            {"finally after exit",
             "function F: String; begin Result := 'a'; try exit; Result := 'no'; finally Result := Result + 'f'; end; end; begin RESULTADO := F; end;",
             S("af")},
            {"finally after break and continue",
             "var i: Integer; s: String; begin for i := 1 to 4 do try if i = 2 then continue; if i = 3 then break; s := s + IntToStr(i); "
             "finally s := s + 'f'; end; RESULTADO := s; end;",
             S("1fff")},
            {"loops of their own inside finally",
             "var i: Integer; s: String; begin try s := 'a'; finally for i := 1 to 5 do begin if i = 3 then break; s := s + 'f'; end; end; RESULTADO := s; end;",
             S("aff")},
            {"exit inside except",
             "function F: Integer; begin try Result := 1 div HIJOS; except Result := 9; exit; end; Result := 0; end; begin RESULTADO := F; end;",
             I(9)},
            {"raise again from the handler",
             "var s: String; begin try try s := IntToStr(1 div HIJOS); except s := 'a'; raise; end; except s := s + 'b'; end; RESULTADO := s; end;",
             S("ab")},
            {"an error in the handler goes to the outer handler",
             "var s: String; begin try try raise Exception.Create('uno'); except s := 'a'; raise Exception.Create('dos'); end; except s := s + 'b'; end; RESULTADO := s; end;",
             S("ab")},
            {"an error deep in calls leaves the frames as they were",
             "function Hondo(n: Integer): Integer; var t: Integer; begin t := n; if n = 0 then raise Exception.Create('fondo'); Result := Hondo(n - 1) + t; end; "
             "function Suma(a, b: Integer): Integer; var c: Integer; begin c := a + b; Result := c; end; "
             "var r: Integer; begin try r := Hondo(5); except r := Suma(20, 22); end; RESULTADO := r; end;",
             I(42)},
            {"a routine's own try keeps its locals",
             "function Hondo(n: Integer): Integer; begin if n = 0 then Result := 1 div n else Result := Hondo(n - 1); end; "
             "function F(x: Integer): Integer; var a: Integer; begin a := x * 2; try Result := Hondo(3); except Result := a + 1; end; end; "
             "begin RESULTADO := F(10) + F(20); end;",
             I(62)},
            {"try in a loop",
             "var i, n: Integer; begin for i := -2 to 2 do try n := n + 10 div i; except n := n + 100; end; RESULTADO := n; end;",
             I(100)},
            {"try inside repeat and case",
             "var i: Integer; s: String; begin i := 0; repeat Inc(i); case i of 1: try s := s + 'x'; finally s := s + 'y' end; 2: try raise Exception.Create('z') except s := s + 'z' end; end; until i = 2; RESULTADO := s; end;",
             S("xyz")},
            {"empty blocks", "begin try except end; try finally end; RESULTADO := 1; end;", I(1)},
        });
}
