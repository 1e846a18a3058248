/*
 * Implements the functions a script can call by name and the lookups that find them. FindBuiltin
 * turns a name into a row of kBuiltins, BuiltinResultKind works out the kind of its result from
 * the kinds of the arguments, and the row's function computes the value from an argument array.
 * Integer and Currency values are kept in exact arithmetic where the result allows it, and other
 * numbers go through double. Failures are thrown as script errors carrying the caller's position,
 * and much of the text work is charged to the execution context. Procedures are only recognised
 * here, by a code.
 */
#include "Platform/Script/ScriptBuiltins.h"

#include <cmath>
#include <limits>

#include "Platform/Base/Clock.h"
#include "Platform/Base/FloatText.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/Rounding.h"

namespace tarvelo {

namespace {

constexpr double kMinDate = -693593;  // 0001-01-01
constexpr double kMaxDate = 2958466;  // the day after 9999-12-31

using V = TScriptValue;

[[noreturn]] void BadArgument(const char* function, int position) {
    ThrowScriptError(TScriptErrorCode::InvalidArgument,
                     QStringLiteral("Argumento no válido: %1").arg(QLatin1String(function)), position);
}

// Common exit for most functions that build a text. The length is checked first, so an overlong
// text ends in its own error before anything is charged.
V Text(TScriptExec& x, const QString& s, int position) {
    if (s.size() > kMaxStringLength)
        ThrowScriptError(TScriptErrorCode::StringTooLong, QStringLiteral("Cadena demasiado larga"), position);
    x.ChargeText(s.size(), position);
    return V::FromString(s);
}


// A whole double as an Integer, or an overflow when it lies outside 64 bits.
V WholeResult(double value, int position) {
    // The negated test also catches NaN, for which both comparisons are false. The upper bound is
    // exclusive because 2^63 itself does not fit, and the cast below would be undefined.
    if (!(value >= -kTwoTo63 && value < kTwoTo63)) ThrowIntegerOverflow(position);
    return V::FromInteger(static_cast<std::int64_t>(value));
}

V Abs(TScriptExec&, const V* a, int, int p) {
    if (a[0].Type() == TScriptType::Integer || a[0].Type() == TScriptType::Currency) {
        // Integer and Currency values never pass through double here, which would lose digits
        // above 2^53. The negation uses the script's own operator and hands it the position for
        // its errors.
        if (a[0].AsInteger() >= 0) return a[0];
        return UnaryOp(TOp::Negate, a[0], p);
    }
    return V::FromDouble(std::fabs(a[0].AsDouble()));
}

V Round(TScriptExec&, const V* a, int, int p) {
    // Each exact kind has its own path; sending a large Integer through double could change its
    // last digits.
    if (a[0].Type() == TScriptType::Integer) return a[0];
    if (a[0].Type() == TScriptType::Currency) return V::FromInteger(RoundCurrencyUnits(a[0].AsCurrencyUnits()));
    std::int64_t r = 0;
    if (!RoundToInteger(a[0].AsDouble(), r)) ThrowIntegerOverflow(p);
    return V::FromInteger(r);
}

V Trunc(TScriptExec&, const V* a, int, int p) {
    if (a[0].Type() == TScriptType::Integer) return a[0];
    // Integer division drops the fraction towards zero, matching std::trunc below: -2.5 is -25000
    // units and gives -2.
    if (a[0].Type() == TScriptType::Currency) return V::FromInteger(a[0].AsCurrencyUnits() / kCurrencyScale);
    return WholeResult(std::trunc(a[0].AsDouble()), p);
}

// A Currency amount splits exactly into its whole part and its ten-thousandths.
V Int(TScriptExec&, const V* a, int, int) {
    if (a[0].Type() == TScriptType::Currency)
        return V::FromDouble(static_cast<double>(a[0].AsCurrencyUnits() / kCurrencyScale));
    return V::FromDouble(std::trunc(a[0].AsDouble()));
}

V Frac(TScriptExec&, const V* a, int, int) {
    // The remainder keeps the sign of the amount: -25000 units leave -5000, which gives -0.5. Int
    // gives -2 for the same amount, so the two add up to the original.
    if (a[0].Type() == TScriptType::Currency)
        return V::FromDouble(static_cast<double>(a[0].AsCurrencyUnits() % kCurrencyScale) / kCurrencyScale);
    const double d = a[0].AsDouble();
    return V::FromDouble(d - std::trunc(d));
}

V Sqr(TScriptExec&, const V* a, int, int p) {
    // Exact kinds are multiplied by the script's operator and keep their kind, in step with the
    // Dynamic result declared in the table; the rest are squared as doubles and checked.
    if (a[0].Type() == TScriptType::Integer || a[0].Type() == TScriptType::Currency)
        return BinaryOp(TOp::Multiply, a[0], a[0], p);
    const double d = a[0].AsDouble();
    return V::FromDouble(CheckedDouble(d * d, p));
}

V Sqrt(TScriptExec&, const V* a, int, int p) {
    const double d = a[0].AsDouble();
    if (d < 0) BadArgument("Sqrt", p);
    return V::FromDouble(std::sqrt(d));
}

// Integers give an Integer; Currency amounts (with or without Integers) a Currency
// amount; anything else a Double. Of two equal values, the first.
V MinMax(const V* a, int p, bool max) {
    const TKind kind = NumericResultKind(KindOf(a[0].Type()), KindOf(a[1].Type()));
    // The comparison is strict, so a tie leaves second false and the first argument is returned.
    const bool second = BinaryOp(max ? TOp::Less : TOp::Greater, a[0], a[1], p).AsBoolean();
    const V& r = second ? a[1] : a[0];
    if (kind == TKind::Double) return V::FromDouble(r.AsDouble());
    // The chosen value may be an Integer although the pair's kind is Currency. Multiplying it by
    // an amount of 1 (kCurrencyScale units) turns it into Currency, so the result's kind does not
    // depend on which argument won.
    if (kind == TKind::Currency && r.Type() == TScriptType::Integer)
        return BinaryOp(TOp::Multiply, r, V::FromCurrencyUnits(kCurrencyScale), p);
    return r;
}
V Min(TScriptExec&, const V* a, int, int p) { return MinMax(a, p, false); }
V Max(TScriptExec&, const V* a, int, int p) { return MinMax(a, p, true); }

V Power(TScriptExec&, const V* a, int, int p) {
    const double r = std::pow(a[0].AsDouble(), a[1].AsDouble());
    // pow gives NaN for a negative base with a fractional exponent, such as -8 to the power 0.5.
    // That is reported as a bad argument; other results go on to CheckedDouble.
    if (std::isnan(r)) BadArgument("Power", p);
    return V::FromDouble(CheckedDouble(r, p));
}

V IntToStr(TScriptExec& x, const V* a, int, int p) { return Text(x, QString::number(a[0].AsInteger()), p); }
V FloatToStrF(TScriptExec& x, const V* a, int, int p) { return Text(x, FloatToStr(a[0].AsDouble()), p); }

V StrToIntF(TScriptExec& x, const V* a, int, int p) {
    // Charged before parsing, so a text that fails to convert costs as much as one that succeeds.
    x.ChargeText(a[0].AsString().size(), p);
    std::int64_t r = 0;
    // The message quotes at most 40 characters, which keeps it short however long the text is.
    if (!TryStrToInt(a[0].AsString(), r))
        ThrowScriptError(TScriptErrorCode::ConversionError,
                         QStringLiteral("'%1' no es un entero válido").arg(a[0].AsString().left(40)), p);
    return V::FromInteger(r);
}

V StrToIntDef(TScriptExec& x, const V* a, int, int p) {
    x.ChargeText(a[0].AsString().size(), p);
    std::int64_t r = 0;
    // Malformed and out-of-range texts both give the default: "12a" with default 7 returns 7.
    return V::FromInteger(TryStrToInt(a[0].AsString(), r) ? r : a[1].AsInteger());
}

V StrToFloatF(TScriptExec& x, const V* a, int, int p) {
    x.ChargeText(a[0].AsString().size(), p);
    double r = 0;
    if (!TryStrToFloat(a[0].AsString(), r))
        ThrowScriptError(TScriptErrorCode::ConversionError,
                         QStringLiteral("'%1' no es un número válido").arg(a[0].AsString().left(40)), p);
    return V::FromDouble(r);
}

V Length(TScriptExec&, const V* a, int, int) { return V::FromInteger(a[0].AsString().size()); }

V Copy(TScriptExec& x, const V* a, int, int p) {
    const QString& s = a[0].AsString();
    // Script positions count from 1. Raising the start to 1 before subtracting avoids overflow for
    // the smallest Integer, and a start below 1 does not shorten the count: Copy('ABCDE', -1, 2)
    // gives 'AB'.
    const std::int64_t start = std::max<std::int64_t>(a[1].AsInteger(), 1) - 1;
    const std::int64_t count = std::max<std::int64_t>(a[2].AsInteger(), 0);
    if (start >= s.size()) return V::FromString(QString());
    // The count is cut to what remains instead of adding start and count, which could overflow.
    // Copy('ABCDE', 4, 10) has start 3 and two characters left, so it gives 'DE'.
    return Text(
        x,
        s.mid(static_cast<qsizetype>(start), static_cast<qsizetype>(std::min<std::int64_t>(count, s.size() - start))),
        p);
}

V Pos(TScriptExec& x, const V* a, int, int p) {
    x.ChargeText(a[1].AsString().size(), p);
    // indexOf would find an empty text at index 0 and the result would be 1; here it counts as not
    // found.
    if (a[0].AsString().isEmpty()) return V::FromInteger(0);
    // indexOf counts from 0 and gives -1 for no match, so adding 1 yields both the script position
    // and the 0 for not found.
    return V::FromInteger(a[1].AsString().indexOf(a[0].AsString()) + 1);
}

// Only a-z and A-Z change, as the platform's UpperCase and LowerCase do.
V ChangeCase(TScriptExec& x, const V* a, int p, bool upper) {
    // A copy, so the caller's argument stays as it was while the letters are changed in place.
    QString s = a[0].AsString();
    for (QChar& c : s) {
        const char16_t u = c.unicode();
        if (upper && u >= 'a' && u <= 'z') c = QChar(static_cast<char16_t>(u - 32));
        if (!upper && u >= 'A' && u <= 'Z') c = QChar(static_cast<char16_t>(u + 32));
    }
    return Text(x, s, p);
}
V UpperCaseF(TScriptExec& x, const V* a, int, int p) { return ChangeCase(x, a, p, true); }
V LowerCaseF(TScriptExec& x, const V* a, int, int p) { return ChangeCase(x, a, p, false); }

V TrimF(TScriptExec& x, const V* a, int, int p) {
    const QString& s = a[0].AsString();
    // Strips every character up to code 32, so tabs and line breaks go as well as spaces. In an
    // all-blank text b runs up to e, the second loop does not start, and the result is empty.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ') ++b;
    while (e > b && s[e - 1].unicode() <= ' ') --e;
    return Text(x, s.mid(b, e - b), p);
}

double ClockNow(TScriptExec& x, int p) {
    // A clock set in the execution context takes the place of the system one, for Date and Now
    // alike. Both readings pass the range check, so a host clock cannot bring in a date the other
    // functions would refuse.
    const double now = (x.clock && *x.clock) ? CallHost(x, p, [&] { return (*x.clock)(); }) : TClock::Now();
    return CheckedDate(now, p);
}
V DateF(TScriptExec& x, const V*, int, int p) { return V::FromDateTime(DateOf(ClockNow(x, p))); }
V NowF(TScriptExec& x, const V*, int, int p) { return V::FromDateTime(ClockNow(x, p)); }

// Year, month and day checked as 64-bit values first, so no large number narrows into a valid one.
bool PartsFit(const V* a, int count, std::int64_t limit) {
    for (int i = 0; i < count; ++i)
        if (a[i].AsInteger() < 0 || a[i].AsInteger() > limit) return false;
    return true;
}

V EncodeDateF(TScriptExec&, const V* a, int, int p) {
    TDateTime r = 0;
    // The order of the two tests matters: the casts run only once PartsFit has accepted the
    // values. Otherwise 4294967298 would narrow to 2 and pass as February. A month of 13 does get
    // through PartsFit and is left to TryEncodeDate.
    if (!PartsFit(a, 3, 9999) || !TryEncodeDate(static_cast<int>(a[0].AsInteger()), static_cast<int>(a[1].AsInteger()),
                                                static_cast<int>(a[2].AsInteger()), r))
        ThrowScriptError(TScriptErrorCode::InvalidArgument,
                         QStringLiteral("Fecha no válida: %1-%2-%3")
                             .arg(a[0].AsInteger())
                             .arg(a[1].AsInteger())
                             .arg(a[2].AsInteger()),
                         p);
    return V::FromDateTime(r);
}

int DatePart(const V& v, int p, int part) {
    int y = 0, m = 0, d = 0;
    DecodeDate(CheckedDate(v.AsDouble(), p), y, m, d);
    return part == 0 ? y : part == 1 ? m : d;
}
V YearOf(TScriptExec&, const V* a, int, int p) { return V::FromInteger(DatePart(a[0], p, 0)); }
V MonthOf(TScriptExec&, const V* a, int, int p) { return V::FromInteger(DatePart(a[0], p, 1)); }
V DayOf(TScriptExec&, const V* a, int, int p) { return V::FromInteger(DatePart(a[0], p, 2)); }

V IncMonthF(TScriptExec&, const V* a, int count, int p) {
    const double d = CheckedDate(a[0].AsDouble(), p);
    // The number of months is optional; with one argument the date moves on by one month.
    const std::int64_t months = count > 1 ? a[1].AsInteger() : 1;
    // Bounding the months first keeps the sum below from overflowing and the later cast to int
    // exact.
    if (months < -120000 || months > 120000) BadArgument("IncMonth", p);
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    // Months counted from year 0: January of year 1 is 12 and December 9999 is 119999. One month
    // after the latter is 120000, which the next test refuses, so the result stays within years 1
    // to 9999.
    const std::int64_t total = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
    if (total < 12 || total >= 12 * 10000) BadArgument("IncMonth", p);
    return V::FromDateTime(IncMonth(d, static_cast<int>(months)));
}

// Days since 1899-12-30 on one line: before it the fraction still counts forward.
double LinearDays(double v) {
    const double whole = std::trunc(v);
    // For -1.25 the whole part is -1 and the fraction 0.25 is added, giving -0.75: six in the
    // morning of 1899-12-29, a quarter day after -1. Without this, differences across negative
    // dates would be wrong.
    return v < 0 ? whole + std::fabs(v - whole) : v;
}

V DaysBetween(TScriptExec&, const V* a, int, int p) {
    // Both moments are rounded to whole milliseconds before subtracting, so a tiny floating-point
    // error cannot cost a day.
    const std::int64_t x = std::llround(LinearDays(CheckedDate(a[0].AsDouble(), p)) * kMsPerDay);
    const std::int64_t y = std::llround(LinearDays(CheckedDate(a[1].AsDouble(), p)) * kMsPerDay);
    // Only complete days count, and the order of the dates does not matter: 10.25 and 12.0 are
    // 1.75 days apart and give 1.
    return V::FromInteger(std::llabs(x - y) / static_cast<std::int64_t>(kMsPerDay));
}

V DayOfWeekF(TScriptExec&, const V* a, int, int p) {
    return V::FromInteger(DayOfWeek(CheckedDate(a[0].AsDouble(), p)));
}

V EncodeTimeF(TScriptExec&, const V* a, int, int p) {
    const std::int64_t h = a[0].AsInteger(), m = a[1].AsInteger(), s = a[2].AsInteger(), ms = a[3].AsInteger();
    // Checked as 64-bit values before the casts below narrow them. 24:00 and a second of 60 are
    // refused.
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
        ThrowScriptError(TScriptErrorCode::InvalidArgument,
                         QStringLiteral("Hora no válida: %1:%2:%3.%4").arg(h).arg(m).arg(s).arg(ms), p);
    return V::FromDateTime(
        EncodeTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s), static_cast<int>(ms)));
}

// Ordinal values: an Integer is itself, a Boolean 0 or 1, a Char its code.
constexpr std::int64_t kLastCharCode = 255;  // texts are Latin-1

[[noreturn]] void OutOfRange(const char* type, std::int64_t value, int position) {
    ThrowScriptError(TScriptErrorCode::IntegerOverflow,
                     QStringLiteral("Valor fuera del rango de %1: %2").arg(QLatin1String(type)).arg(value), position);
}

// A Char is held as a String, of which the first character counts; the text must therefore have at
// least one.
std::int64_t OrdinalOf(const V& v) {
    switch (v.Type()) {
        case TScriptType::Boolean: return v.AsBoolean() ? 1 : 0;
        case TScriptType::String: return v.AsString().at(0).unicode();
        default: return v.AsInteger();
    }
}

V OrdF(TScriptExec&, const V* a, int, int) { return V::FromInteger(OrdinalOf(a[0])); }

V ChrF(TScriptExec&, const V* a, int, int p) {
    const std::int64_t code = a[0].AsInteger();
    // Refused instead of cut to 16 bits, which would turn 65601 into the code of 'A'.
    if (code < 0 || code > kLastCharCode) OutOfRange("Char", code, p);
    return V::FromString(QString(QChar(static_cast<char16_t>(code))));
}

// Shared by Succ and Pred, with a step of 1 or -1. The result keeps the argument's type, as the
// flag in their table rows promises.
V Step(const V& v, int step, int p) {
    switch (v.Type()) {
        case TScriptType::Boolean: {
            const std::int64_t r = OrdinalOf(v) + step;
            // There is no wrapping round: Succ(True) reaches 2 and Pred(False) reaches -1, and
            // both are errors.
            if (r < 0 || r > 1) OutOfRange("Boolean", r, p);
            return V::FromBoolean(r == 1);
        }
        case TScriptType::String: {
            const std::int64_t r = OrdinalOf(v) + step;
            if (r < 0 || r > kLastCharCode) OutOfRange("Char", r, p);
            return V::FromString(QString(QChar(static_cast<char16_t>(r))));
        }
        // Integers go through the script's addition, which gets the position, instead of a plain
        // C++ sum that would be undefined on overflow.
        default: return BinaryOp(TOp::Add, v, V::FromInteger(step), p);
    }
}
V SuccF(TScriptExec&, const V* a, int, int p) { return Step(a[0], 1, p); }
V PredF(TScriptExec&, const V* a, int, int p) { return Step(a[0], -1, p); }

// Testing the lowest bit also works for negative numbers; -3 % 2 is -1 in C++, so a comparison
// with 1 would miss it.
V OddF(TScriptExec&, const V* a, int, int) { return V::FromBoolean((a[0].AsInteger() & 1) != 0); }

V FormatFloatF(TScriptExec& x, const V* a, int, int p) {
    // The format is charged here and the finished text again in Text, so a long format costs
    // something even when its result is short.
    x.ChargeText(a[0].AsString().size(), p);
    return Text(x, FormatFloat(a[0].AsString(), a[1].AsDouble()), p);
}

// The signature and the required count are a contract with the functions: except for IncMonth,
// which looks at the count, they read their arguments without checking how many there are. Where
// the signature is longer than the required count, as for IncMonth, the rest is optional. A
// trailing true makes the result take the first argument's kind.
const TBuiltinInfo kBuiltins[] = {
    {"Abs", "N", 1, TKind::Dynamic, Abs},
    {"Round", "N", 1, TKind::Integer, Round},
    {"Trunc", "N", 1, TKind::Integer, Trunc},
    {"Int", "N", 1, TKind::Double, Int},
    {"Frac", "N", 1, TKind::Double, Frac},
    {"Sqr", "N", 1, TKind::Dynamic, Sqr},
    {"Sqrt", "N", 1, TKind::Double, Sqrt},
    {"Min", "NN", 2, TKind::Dynamic, Min},
    {"Max", "NN", 2, TKind::Dynamic, Max},
    {"Power", "NN", 2, TKind::Double, Power},
    {"IntToStr", "I", 1, TKind::String, IntToStr},
    {"FloatToStr", "N", 1, TKind::String, FloatToStrF},
    {"StrToInt", "S", 1, TKind::Integer, StrToIntF},
    {"StrToFloat", "S", 1, TKind::Double, StrToFloatF},
    {"StrToIntDef", "SI", 2, TKind::Integer, StrToIntDef},
    {"Length", "S", 1, TKind::Integer, Length},
    {"Copy", "SII", 3, TKind::String, Copy},
    {"Pos", "SS", 2, TKind::Integer, Pos},
    {"UpperCase", "S", 1, TKind::String, UpperCaseF},
    {"LowerCase", "S", 1, TKind::String, LowerCaseF},
    {"Trim", "S", 1, TKind::String, TrimF},
    {"Date", "", 0, TKind::DateTime, DateF},
    {"Now", "", 0, TKind::DateTime, NowF},
    {"EncodeDate", "III", 3, TKind::DateTime, EncodeDateF},
    {"YearOf", "D", 1, TKind::Integer, YearOf},
    {"MonthOf", "D", 1, TKind::Integer, MonthOf},
    {"DayOf", "D", 1, TKind::Integer, DayOf},
    {"IncMonth", "DI", 1, TKind::DateTime, IncMonthF},
    {"DaysBetween", "DD", 2, TKind::Integer, DaysBetween},
    {"DayOfWeek", "D", 1, TKind::Integer, DayOfWeekF},
    {"FormatFloat", "SN", 2, TKind::String, FormatFloatF},
    {"EncodeTime", "IIII", 4, TKind::DateTime, EncodeTimeF},
    {"Ord", "O", 1, TKind::Integer, OrdF},
    {"Chr", "I", 1, TKind::String, ChrF},
    {"Succ", "O", 1, TKind::Dynamic, SuccF, true},
    {"Pred", "O", 1, TKind::Dynamic, PredF, true},
    {"Odd", "I", 1, TKind::Boolean, OddF},
};

// Unlike a row of kBuiltins, this holds no function to call; the lookup hands back a code and the
// caller has to act on it.
struct TProcedureName {
    const char* name;
    TBuiltinProcedure procedure;
};

const TProcedureName kProcedures[] = {
    {"DecodeDate", TBuiltinProcedure::DecodeDate},
    {"DecodeTime", TBuiltinProcedure::DecodeTime},
    {"Inc", TBuiltinProcedure::Inc},
    {"Dec", TBuiltinProcedure::Dec},
};

}  // namespace

// Scans the table in order. The result points into static storage, so it stays valid and must not
// be freed.
const TBuiltinInfo* FindBuiltin(const QString& name) {
    for (const auto& b : kBuiltins)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

TBuiltinProcedure FindBuiltinProcedure(const QString& name) {
    for (const auto& p : kProcedures)
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) return p.procedure;
    return TBuiltinProcedure::None;
}

TKind NumericResultKind(TKind a, TKind b) {
    // Tested first because an unknown kind on either side leaves the result open until run time.
    if (a == TKind::Dynamic || b == TKind::Dynamic) return TKind::Dynamic;
    if (a == TKind::Integer && b == TKind::Integer) return TKind::Integer;
    // Integer and Currency mixed stay exact and give Currency; a single argument of another kind
    // makes the result Double. MinMax applies the same rule to the actual values, so the kind
    // worked out beforehand matches the one returned.
    const bool exact = (a == TKind::Integer || a == TKind::Currency) && (b == TKind::Integer || b == TKind::Currency);
    return exact ? TKind::Currency : TKind::Double;
}

TKind BuiltinResultKind(const TBuiltinInfo& info, const TKind* args, int count) {
    // Reads the first argument without looking at count, so such a function needs at least one
    // argument.
    if (info.resultOfArgumentKind) return args[0];
    if (info.result != TKind::Dynamic) return info.result;
    TKind kind = count > 0 ? args[0] : TKind::Integer;
    // Arithmetic on a date gives a plain number, so Abs of a date is a Double. Later arguments
    // need no such step, since NumericResultKind already turns a date into Double unless the other
    // kind is Dynamic.
    if (kind == TKind::DateTime) kind = TKind::Double;
    for (int i = 1; i < count; ++i) kind = NumericResultKind(kind, args[i]);
    return kind;
}

double CheckedDate(double value, int position) {
    // Written as a negated range so that NaN, which fails every comparison, is refused too. The
    // exclusive upper end lets through any time of day on the last date.
    if (!(value >= kMinDate && value < kMaxDate))
        ThrowScriptError(TScriptErrorCode::InvalidArgument, QStringLiteral("Fecha fuera de rango"), position);
    return value;
}

// On failure result is left untouched. Blanks are skipped only in front, so "12 " fails at the
// trailing space.
bool TryStrToInt(const QString& text, std::int64_t& result) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].unicode() <= ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == QChar('+') || text[i] == QChar('-'))) negative = text[i++] == QChar('-');
    // An empty or blank text, or a sign with nothing after it, is not a number.
    if (i >= n) return false;
    // Accumulated as a magnitude; the smallest Integer has no positive counterpart.
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
    std::uint64_t v = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < '0' || c > '9') return false;
        const std::uint64_t digit = c - '0';
        // Tests before multiplying that v * 10 + digit stays within 2^63. With v at
        // 922337203685477580 a digit of 8 just reaches the limit, while a 9 lowers the quotient to
        // 922337203685477579 and is refused.
        if (v > (kLimit - digit) / 10) return false;
        v = v * 10 + digit;
    }
    // A magnitude of exactly 2^63 is valid only with a minus sign.
    if (!negative && v == kLimit) return false;
    // Negating while still unsigned is well defined even for 2^63, where negating a signed value
    // would overflow.
    result = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    return true;
}

}  // namespace tarvelo
