#include "Platform/Script/ScriptBuiltins.h"

#include <cmath>
#include <limits>

#include "Platform/Base/Clock.h"
#include "Platform/Base/FloatText.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/Rounding.h"

namespace tarvelo {

namespace {

constexpr double kMinDate = -693593;   // 0001-01-01
constexpr double kMaxDate = 2958466;   // the day after 9999-12-31

using V = TScriptValue;

[[noreturn]] void BadArgument(const char* function, int position) {
    ThrowScriptError(TScriptErrorCode::InvalidArgument,
                     QStringLiteral("Argumento no válido: %1").arg(QLatin1String(function)), position);
}

V Text(TScriptExec& x, const QString& s, int position) {
    if (s.size() > kMaxStringLength)
        ThrowScriptError(TScriptErrorCode::StringTooLong, QStringLiteral("Cadena demasiado larga"), position);
    x.ChargeText(s.size(), position);
    return V::FromString(s);
}

constexpr double kTwoTo63 = 9223372036854775808.0;
constexpr double kTwoTo52 = 4503599627370496.0;  // from here on every double is whole

// A whole double as an Integer, or an overflow when it lies outside 64 bits.
V WholeResult(double value, int position) {
    if (!(value >= -kTwoTo63 && value < kTwoTo63)) ThrowIntegerOverflow(position);
    return V::FromInteger(static_cast<std::int64_t>(value));
}

V Abs(TScriptExec&, const V* a, int, int p) {
    if (a[0].Type() == TScriptType::Integer) {
        if (a[0].AsInteger() == std::numeric_limits<std::int64_t>::min()) ThrowIntegerOverflow(p);
        return V::FromInteger(std::abs(a[0].AsInteger()));
    }
    return V::FromDouble(std::fabs(a[0].AsDouble()));
}

V Round(TScriptExec&, const V* a, int, int p) {
    if (a[0].Type() == TScriptType::Integer) return a[0];
    const double d = a[0].AsDouble();
    if (!(std::fabs(d) < kTwoTo52)) return WholeResult(d, p);
    return V::FromInteger(RoundHalfEven(d));
}

V Trunc(TScriptExec&, const V* a, int, int p) {
    if (a[0].Type() == TScriptType::Integer) return a[0];
    return WholeResult(std::trunc(a[0].AsDouble()), p);
}

V Int(TScriptExec&, const V* a, int, int) { return V::FromDouble(std::trunc(a[0].AsDouble())); }

V Frac(TScriptExec&, const V* a, int, int) {
    const double d = a[0].AsDouble();
    return V::FromDouble(d - std::trunc(d));
}

V Sqr(TScriptExec&, const V* a, int, int p) {
    if (a[0].Type() == TScriptType::Integer) {
        std::int64_t r = 0;
        if (__builtin_mul_overflow(a[0].AsInteger(), a[0].AsInteger(), &r)) ThrowIntegerOverflow(p);
        return V::FromInteger(r);
    }
    const double d = a[0].AsDouble();
    return V::FromDouble(CheckedDouble(d * d, p));
}

V Sqrt(TScriptExec&, const V* a, int, int p) {
    const double d = a[0].AsDouble();
    if (d < 0) BadArgument("Sqrt", p);
    return V::FromDouble(std::sqrt(d));
}

V MinMax(const V* a, int p, bool max) {
    (void)p;
    if (a[0].Type() == TScriptType::Integer && a[1].Type() == TScriptType::Integer)
        return V::FromInteger(max ? std::max(a[0].AsInteger(), a[1].AsInteger()) : std::min(a[0].AsInteger(), a[1].AsInteger()));
    const double x = a[0].AsDouble(), y = a[1].AsDouble();
    return V::FromDouble(max ? (x < y ? y : x) : (y < x ? y : x));
}
V Min(TScriptExec&, const V* a, int, int p) { return MinMax(a, p, false); }
V Max(TScriptExec&, const V* a, int, int p) { return MinMax(a, p, true); }

V Power(TScriptExec&, const V* a, int, int p) {
    const double r = std::pow(a[0].AsDouble(), a[1].AsDouble());
    if (std::isnan(r)) BadArgument("Power", p);
    return V::FromDouble(CheckedDouble(r, p));
}

V IntToStr(TScriptExec& x, const V* a, int, int p) { return Text(x, QString::number(a[0].AsInteger()), p); }
V FloatToStrF(TScriptExec& x, const V* a, int, int p) { return Text(x, FloatToStr(a[0].AsDouble()), p); }

V StrToIntF(TScriptExec& x, const V* a, int, int p) {
    x.ChargeText(a[0].AsString().size(), p);
    std::int64_t r = 0;
    if (!TryStrToInt(a[0].AsString(), r))
        ThrowScriptError(TScriptErrorCode::ConversionError,
                         QStringLiteral("'%1' no es un entero válido").arg(a[0].AsString().left(40)), p);
    return V::FromInteger(r);
}

V StrToIntDef(TScriptExec& x, const V* a, int, int p) {
    x.ChargeText(a[0].AsString().size(), p);
    std::int64_t r = 0;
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
    const std::int64_t start = std::max<std::int64_t>(a[1].AsInteger(), 1) - 1;
    const std::int64_t count = std::max<std::int64_t>(a[2].AsInteger(), 0);
    if (start >= s.size()) return V::FromString(QString());
    return Text(x, s.mid(static_cast<qsizetype>(start), static_cast<qsizetype>(std::min<std::int64_t>(count, s.size() - start))), p);
}

V Pos(TScriptExec& x, const V* a, int, int p) {
    x.ChargeText(a[1].AsString().size(), p);
    if (a[0].AsString().isEmpty()) return V::FromInteger(0);
    return V::FromInteger(a[1].AsString().indexOf(a[0].AsString()) + 1);
}

// Only a-z and A-Z change, as the platform's UpperCase and LowerCase do.
V ChangeCase(TScriptExec& x, const V* a, int p, bool upper) {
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
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ') ++b;
    while (e > b && s[e - 1].unicode() <= ' ') --e;
    return Text(x, s.mid(b, e - b), p);
}

double ClockNow(TScriptExec& x, int p) {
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
    if (!PartsFit(a, 3, 9999) ||
        !TryEncodeDate(static_cast<int>(a[0].AsInteger()), static_cast<int>(a[1].AsInteger()), static_cast<int>(a[2].AsInteger()), r))
        ThrowScriptError(TScriptErrorCode::InvalidArgument,
                         QStringLiteral("Fecha no válida: %1-%2-%3").arg(a[0].AsInteger()).arg(a[1].AsInteger()).arg(a[2].AsInteger()),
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
    const std::int64_t months = count > 1 ? a[1].AsInteger() : 1;
    if (months < -120000 || months > 120000) BadArgument("IncMonth", p);
    int y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    const std::int64_t total = static_cast<std::int64_t>(y) * 12 + (m - 1) + months;
    if (total < 12 || total >= 12 * 10000) BadArgument("IncMonth", p);
    return V::FromDateTime(IncMonth(d, static_cast<int>(months)));
}

// Days since 1899-12-30 on one line: before it the fraction still counts forward.
double LinearDays(double v) {
    const double whole = std::trunc(v);
    return v < 0 ? whole + std::fabs(v - whole) : v;
}

V DaysBetween(TScriptExec&, const V* a, int, int p) {
    const std::int64_t x = std::llround(LinearDays(CheckedDate(a[0].AsDouble(), p)) * kMsPerDay);
    const std::int64_t y = std::llround(LinearDays(CheckedDate(a[1].AsDouble(), p)) * kMsPerDay);
    return V::FromInteger(std::llabs(x - y) / static_cast<std::int64_t>(kMsPerDay));
}

V DayOfWeekF(TScriptExec&, const V* a, int, int p) { return V::FromInteger(DayOfWeek(CheckedDate(a[0].AsDouble(), p))); }

V FormatFloatF(TScriptExec& x, const V* a, int, int p) {
    x.ChargeText(a[0].AsString().size(), p);
    return Text(x, FormatFloat(a[0].AsString(), a[1].AsDouble()), p);
}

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
};

}  // namespace

const TBuiltinInfo* FindBuiltin(const QString& name) {
    for (const auto& b : kBuiltins)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0) return &b;
    return nullptr;
}

bool IsDecodeDate(const QString& name) { return name.compare(QLatin1String("DecodeDate"), Qt::CaseInsensitive) == 0; }

TKind BuiltinResultKind(const TBuiltinInfo& info, const TKind* args, int count) {
    if (info.result != TKind::Dynamic) return info.result;
    for (int i = 0; i < count; ++i)
        if (args[i] == TKind::Dynamic) return TKind::Dynamic;
    bool allInteger = true;
    for (int i = 0; i < count; ++i) allInteger = allInteger && args[i] == TKind::Integer;
    return allInteger ? TKind::Integer : TKind::Double;
}

double CheckedDate(double value, int position) {
    if (!(value >= kMinDate && value < kMaxDate))
        ThrowScriptError(TScriptErrorCode::InvalidArgument, QStringLiteral("Fecha fuera de rango"), position);
    return value;
}

bool TryStrToInt(const QString& text, std::int64_t& result) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i].unicode() <= ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == QChar('+') || text[i] == QChar('-'))) negative = text[i++] == QChar('-');
    if (i >= n) return false;
    // Accumulated as a magnitude; the smallest Integer has no positive counterpart.
    constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
    std::uint64_t v = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < '0' || c > '9') return false;
        const std::uint64_t digit = c - '0';
        if (v > (kLimit - digit) / 10) return false;
        v = v * 10 + digit;
    }
    if (!negative && v == kLimit) return false;
    result = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    return true;
}

}  // namespace tarvelo
