/*
 * Holds the value rules that scripts run under: which operand kinds an operator takes, what kind
 * it yields, and how values are computed, converted and stored. BinaryKind, UnaryKind and CanStore
 * decide from kinds alone; BinaryOp, UnaryOp and StoreValue work on real values and check them
 * again, because a Dynamic kind is settled only at run time. The two groups must agree, so a
 * change to one usually needs the matching change in the other. Sums, differences and products of
 * Integer and Currency values avoid double and report overflow instead of wrapping.
 */
#include "Platform/Script/ScriptRuntime.h"

#include <cmath>
#include <limits>

#include "Platform/Base/Rounding.h"

namespace tarvelo {

namespace {

constexpr double kTwoTo52 = 4503599627370496.0;  // from here on every double is whole

// Both kinds are held as 64-bit integers, so a pair of them can be added, multiplied and compared
// without passing through double.
bool IntegerOrCurrency(TKind k) { return k == TKind::Integer || k == TKind::Currency; }

// The inclusive range of a narrowed integer type; false for the other narrowings.
bool NarrowRange(TNarrow narrow, std::int64_t& low, std::int64_t& high) {
    // On false, low and high are left untouched, so the caller must test the result before it
    // reads them.
    switch (narrow) {
        case TNarrow::Byte: low = 0, high = 255; return true;
        case TNarrow::ShortInt: low = -128, high = 127; return true;
        case TNarrow::SmallInt: low = -32768, high = 32767; return true;
        case TNarrow::Word: low = 0, high = 65535; return true;
        case TNarrow::LongInt: low = -2147483648LL, high = 2147483647; return true;
        case TNarrow::Cardinal: low = 0, high = 4294967295LL; return true;
        default: return false;
    }
}

// Currency units of an Integer, or of a Currency value as it is.
bool CurrencyUnitsOf(const TScriptValue& v, std::int64_t& units) {
    // Anything that is not Currency is read as an Integer here, so the caller must have ruled out
    // the other types.
    if (v.Type() == TScriptType::Currency) {
        units = v.AsCurrencyUnits();
        return true;
    }
    // The builtin returns true on overflow, hence the negation. With a scale of 10000, the Integer
    // 3 becomes 30000 units.
    return !__builtin_mul_overflow(v.AsInteger(), kCurrencyScale, &units);
}

// + - * where one side is Currency and the other Currency or Integer: exact, the
// product of two amounts rounded to ten-thousandths with halves to even.
TScriptValue CurrencyArith(TOp op, const TScriptValue& a, const TScriptValue& b, int position) {
    std::int64_t r = 0;
    if (op == TOp::Multiply) {
        // An Integer factor is a plain count, so the product is already in units and needs no
        // division or rounding: 1.5 times 3 is 15000 * 3 = 45000 units.
        if (a.Type() == TScriptType::Integer || b.Type() == TScriptType::Integer) {
            const std::int64_t x = a.Type() == TScriptType::Integer ? a.AsInteger() : a.AsCurrencyUnits();
            const std::int64_t y = b.Type() == TScriptType::Integer ? b.AsInteger() : b.AsCurrencyUnits();
            if (__builtin_mul_overflow(x, y, &r)) ThrowCurrencyOverflow(position);
            return TScriptValue::FromCurrencyUnits(r);
        }
        // Units times units carry the scale twice, so one division takes it out again. The raw
        // product needs 128 bits, since it can pass 64 bits even when the final amount fits.
        const __int128 p = static_cast<__int128>(a.AsCurrencyUnits()) * b.AsCurrencyUnits();
        __int128 q = p / kCurrencyScale;
        const __int128 rest = p % kCurrencyScale;
        const __int128 half = kCurrencyScale / 2;
        // Division truncates toward zero and the rest has the sign of the product, so each sign
        // has its own test. 5 by 1000 units is 5000: q is 0 and even, so the half is dropped. 15
        // by 1000 units is 15000: q is 1 and odd, so it goes up to 2.
        if (rest > half || (rest == half && (q & 1))) ++q;
        if (rest < -half || (rest == -half && (q & 1))) --q;
        // Tested after rounding, which may move q by one, and before the cast, which would
        // silently drop the high bits.
        if (q > std::numeric_limits<std::int64_t>::max() || q < std::numeric_limits<std::int64_t>::min())
            ThrowCurrencyOverflow(position);
        return TScriptValue::FromCurrencyUnits(static_cast<std::int64_t>(q));
    }
    // Both sides must be in units first: 2 + 1.5 becomes 20000 + 15000 = 35000. An Integer too
    // large to scale is reported as overflow, even where the final result would have fitted.
    std::int64_t x = 0, y = 0;
    if (!CurrencyUnitsOf(a, x) || !CurrencyUnitsOf(b, y)) ThrowCurrencyOverflow(position);
    if (op == TOp::Add ? __builtin_add_overflow(x, y, &r) : __builtin_sub_overflow(x, y, &r))
        ThrowCurrencyOverflow(position);
    return TScriptValue::FromCurrencyUnits(r);
}

// The 128-bit parameters take plain 64-bit integers as well as scaled amounts without loss.
int Sign(__int128 x, __int128 y) { return x < y ? -1 : (x > y ? 1 : 0); }

int CompareNumbers(const TScriptValue& a, const TScriptValue& b) {
    const TScriptType ta = a.Type(), tb = b.Type();
    if (ta == TScriptType::Integer && tb == TScriptType::Integer) return Sign(a.AsInteger(), b.AsInteger());
    // Scaling is done in 128 bits here, so a very large Integer still compares correctly with an
    // amount, where CurrencyUnitsOf would have to fail.
    if (IntegerOrCurrency(KindOf(ta)) && IntegerOrCurrency(KindOf(tb))) {
        auto units = [](const TScriptValue& v) {
            return v.Type() == TScriptType::Currency ? static_cast<__int128>(v.AsCurrencyUnits())
                                                     : static_cast<__int128>(v.AsInteger()) * kCurrencyScale;
        };
        return Sign(units(a), units(b));
    }
    // An Integer exactly (a 64-bit integer may not fit a double); a Currency amount as its nearest real.
    auto exact = [](const TScriptValue& v) {
        return v.Type() == TScriptType::Integer ? static_cast<long double>(v.AsInteger())
                                                : static_cast<long double>(v.AsDouble());
    };
    const long double x = exact(a), y = exact(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// + and - keep a date when exactly one side is a date; otherwise a double.
TKind DateArithKind(TOp op, TKind left, TKind right) {
    // Date + 1 and date - 1 are dates; date - date, date + date and 1 - date are doubles.
    // BinaryKind and BinaryOp both ask here, which keeps the predicted kind and the computed one
    // the same.
    const bool l = left == TKind::DateTime, r = right == TKind::DateTime;
    if (op == TOp::Add && l != r) return TKind::DateTime;
    if (op == TOp::Subtract && l && !r) return TKind::DateTime;
    return TKind::Double;
}

// Looks at one side only; BinaryKind checks how the two sides fit together. Dynamic passes because
// its real type is not known yet, and comparisons pass because they are judged as a pair.
bool OperandAllowed(TOp op, TKind k) {
    if (k == TKind::Dynamic || IsComparison(op)) return true;
    switch (op) {
        case TOp::Add: return IsNumericKind(k) || k == TKind::String;
        case TOp::Subtract:
        case TOp::Multiply:
        case TOp::Divide: return IsNumericKind(k);
        case TOp::IntDiv:
        // Stricter than BinaryOp, which also takes a whole Double such as 4.0: that can reach it
        // through an operand whose kind was Dynamic.
        case TOp::Mod: return k == TKind::Integer;
        case TOp::And:
        case TOp::Or:
        case TOp::Xor: return k == TKind::Integer || k == TKind::Boolean;
        default: return false;
    }
}

// Returns a negative number, zero or a positive number, which BinaryOp turns into a Boolean by
// testing it against 0. Numbers of different types can be compared; strings and Booleans only with
// their own type, with false before true. The operator serves only the error message.
int CompareValues(TOp op, const TScriptValue& a, const TScriptValue& b, int position) {
    const TScriptType ta = a.Type(), tb = b.Type();
    if (ta == TScriptType::Integer && tb == TScriptType::Integer)
        return a.AsInteger() < b.AsInteger() ? -1 : (a.AsInteger() > b.AsInteger() ? 1 : 0);
    if (a.IsNumeric() && b.IsNumeric()) return CompareNumbers(a, b);
    if (ta == TScriptType::String && tb == TScriptType::String) {
        const int c = a.AsString().compare(b.AsString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (ta == TScriptType::Boolean && tb == TScriptType::Boolean)
        return static_cast<int>(a.AsBoolean()) - static_cast<int>(b.AsBoolean());
    ThrowOperandMismatch(op, KindOf(ta), KindOf(tb), position);
}

}  // namespace

// Every kind but Dynamic is cast straight to TScriptType, so the two enums must keep the same
// values for the types they share.
QString KindName(TKind kind) {
    return kind == TKind::Dynamic ? QStringLiteral("Variant") : ScriptTypeName(static_cast<TScriptType>(kind));
}

// A narrowed type is shown under its declared name, so a message can say Byte where the underlying
// type is Integer. Without narrowing the name of the base type is used.
QString DeclTypeName(const TDeclType& type) {
    switch (type.narrow) {
        case TNarrow::None: break;
        case TNarrow::Byte: return QStringLiteral("Byte");
        case TNarrow::ShortInt: return QStringLiteral("ShortInt");
        case TNarrow::SmallInt: return QStringLiteral("SmallInt");
        case TNarrow::Word: return QStringLiteral("Word");
        case TNarrow::LongInt: return QStringLiteral("LongInt");
        case TNarrow::Cardinal: return QStringLiteral("Cardinal");
        case TNarrow::Char: return QStringLiteral("Char");
        case TNarrow::Single: return QStringLiteral("Single");
    }
    return ScriptTypeName(type.type);
}

// Negate shares its text with Subtract, and Identity with Add, so the text does not identify the
// operator.
QString OpText(TOp op) {
    switch (op) {
        case TOp::Add: return QStringLiteral("+");
        case TOp::Subtract: return QStringLiteral("-");
        case TOp::Multiply: return QStringLiteral("*");
        case TOp::Divide: return QStringLiteral("/");
        case TOp::IntDiv: return QStringLiteral("div");
        case TOp::Mod: return QStringLiteral("mod");
        case TOp::And: return QStringLiteral("and");
        case TOp::Or: return QStringLiteral("or");
        case TOp::Xor: return QStringLiteral("xor");
        case TOp::Equal: return QStringLiteral("=");
        case TOp::NotEqual: return QStringLiteral("<>");
        case TOp::Less: return QStringLiteral("<");
        case TOp::LessEqual: return QStringLiteral("<=");
        case TOp::Greater: return QStringLiteral(">");
        case TOp::GreaterEqual: return QStringLiteral(">=");
        case TOp::Negate: return QStringLiteral("-");
        case TOp::Identity: return QStringLiteral("+");
        case TOp::Not: return QStringLiteral("not");
    }
    return QString();
}

void TScriptExec::StepLimit(int position) const {
    ThrowScriptError(TScriptErrorCode::StepLimit, QStringLiteral("Se superó el límite de %1 pasos").arg(maxSteps),
                     position);
}

// Makes room for count cells above top or throws when that would pass kMaxSlots. The size at least
// doubles while the limit allows, so steadily deeper calls do not resize each time: with 1000
// cells and a need of 1001 it goes to 2000. Iterators into cells taken before a resize must not be
// used after it.
void TScriptExec::Grow(std::size_t count, int position) {
    const std::size_t need = top + count;
    if (need > kMaxSlots)
        ThrowScriptError(TScriptErrorCode::CallDepth, QStringLiteral("Demasiadas llamadas anidadas"), position);
    // Never past the limit, so the fast check in Reserve also keeps it.
    if (need > cells.size()) cells.resize(std::min(kMaxSlots, std::max(need, cells.size() * 2)));
}

// Uses the same code and message as Grow, so the two limits look like one nesting error to whoever
// handles it.
void TScriptExec::MachineStackExceeded(int position) {
    ThrowScriptError(TScriptErrorCode::CallDepth, QStringLiteral("Demasiadas llamadas anidadas"), position);
}

// The one throw statement behind the errors raised here, so they all leave as TScriptError with a
// code, a finished message and a position.
void ThrowScriptError(TScriptErrorCode code, const QString& message, int position) {
    throw TScriptError(code, message, position);
}

// The message names the expected kind first and the found kind second, so callers must keep that
// order.
void ThrowTypeMismatch(TKind expected, TKind found, int position) {
    ThrowScriptError(TScriptErrorCode::TypeMismatch,
                     QStringLiteral("Tipos incompatibles: %1 y %2").arg(KindName(expected), KindName(found)), position);
}

void ThrowOperandMismatch(TOp op, TKind left, TKind right, int position) {
    ThrowScriptError(
        TScriptErrorCode::TypeMismatch,
        QStringLiteral("Tipos incompatibles para '%1': %2 y %3").arg(OpText(op), KindName(left), KindName(right)),
        position);
}

void ThrowIntegerOverflow(int position) {
    ThrowScriptError(TScriptErrorCode::IntegerOverflow, QStringLiteral("Desbordamiento de entero"), position);
}

void ThrowOrdinalRequired(TKind found, int position) {
    ThrowScriptError(TScriptErrorCode::TypeMismatch,
                     QStringLiteral("Se esperaba un valor ordinal: %1").arg(KindName(found)), position);
}

// Shares the IntegerOverflow code, as amounts are 64-bit integers too; only the message tells the
// two cases apart.
void ThrowCurrencyOverflow(int position) {
    ThrowScriptError(TScriptErrorCode::IntegerOverflow, QStringLiteral("Desbordamiento de Currency"), position);
}

// Predicts the result kind of a binary operator without any values. False means the pair cannot be
// combined; result may already have been written by then, so it counts only when the answer is
// true.
bool BinaryKind(TOp op, TKind left, TKind right, TKind& result) {
    if (!OperandAllowed(op, left) || !OperandAllowed(op, right)) return false;
    if (IsComparison(op)) {
        result = TKind::Boolean;
        // With a Dynamic side the decision is put off until CompareValues sees the real values.
        if (left == TKind::Dynamic || right == TKind::Dynamic) return true;
        return (IsNumericKind(left) && IsNumericKind(right)) || left == right;
    }
    // This operator, like div and mod below, has one result kind whatever the operands are. They
    // are settled before the Dynamic test, so Dynamic div Integer is still known to be an Integer.
    if (op == TOp::Divide) {
        result = TKind::Double;
        return true;
    }
    if (op == TOp::IntDiv || op == TOp::Mod) {
        result = TKind::Integer;
        return true;
    }
    if (left == TKind::Dynamic || right == TKind::Dynamic) {
        result = TKind::Dynamic;
        return true;
    }
    switch (op) {
        case TOp::Add:
            // A string can be added only to another string; there is no automatic conversion of
            // numbers to text.
            if (left == TKind::String || right == TKind::String) {
                result = TKind::String;
                return left == right;
            }
            [[fallthrough]];
        case TOp::Subtract:
        case TOp::Multiply:
            // Integers stay Integer, and a Currency with a Currency or an Integer stays Currency.
            // Once a real or a date takes part, the result is a Double or, for sums and
            // differences, whatever DateArithKind says. BinaryOp tests in a matching order.
            if (left == TKind::Integer && right == TKind::Integer)
                result = TKind::Integer;
            else if (IntegerOrCurrency(left) && IntegerOrCurrency(right))
                result = TKind::Currency;
            else
                result = op == TOp::Multiply ? TKind::Double : DateArithKind(op, left, right);
            return true;
        case TOp::And:
        case TOp::Or:
        // Two Booleans give a logical result and two Integers a bitwise one; a mixed pair is
        // refused.
        case TOp::Xor: result = left; return left == right;
        default: return false;
    }
}

// Counterpart of UnaryOp for kinds. Negating a date gives a Double, while Identity keeps the date.
// As in BinaryKind, result is meaningful only when true is returned.
bool UnaryKind(TOp op, TKind operand, TKind& result) {
    if (operand == TKind::Dynamic) {
        result = TKind::Dynamic;
        return true;
    }
    switch (op) {
        case TOp::Negate: result = operand == TKind::DateTime ? TKind::Double : operand; return IsNumericKind(operand);
        case TOp::Identity: result = operand; return IsNumericKind(operand);
        case TOp::Not: result = operand; return operand == TKind::Boolean || operand == TKind::Integer;
        default: return false;
    }
}

// Says whether a store is possible, not that it will succeed: StoreValue still checks ranges,
// narrowing and the real type behind Dynamic. A known Double is refused for an Integer target, yet
// a Dynamic value that holds 4.0 gets through at run time.
bool CanStore(TScriptType target, TKind source) {
    if (source == TKind::Dynamic) return true;
    switch (target) {
        case TScriptType::Integer: return source == TKind::Integer;
        case TScriptType::Double:
        case TScriptType::DateTime:
        case TScriptType::Currency: return IsNumericKind(source);
        case TScriptType::Boolean: return source == TKind::Boolean;
        case TScriptType::String: return source == TKind::String;
    }
    return false;
}

bool RoundToInteger(double value, std::int64_t& result) {
    // Written as a negated test so that NaN, for which both comparisons are false, is rejected
    // too. The cast below needs a value in range, as converting one outside it is undefined.
    if (!(value >= -kTwoTo63 && value < kTwoTo63)) return false;
    // From 2^52 on a double has no fraction left, so the plain cast is exact and no rounding is
    // needed.
    result = std::fabs(value) < kTwoTo52 ? RoundHalfEven(value) : static_cast<std::int64_t>(value);
    return true;
}

// Scales first and rounds after: 1.25 becomes 12500 units. False means that the scaled value is
// NaN or does not fit 64 bits.
bool RealToCurrencyUnits(double value, std::int64_t& units) {
    return RoundToInteger(value * static_cast<double>(kCurrencyScale), units);
}

// Rounds an amount to a whole number, with halves to even: 25000 units (2.5) give 2, 35000 give 4
// and -35000 give -4. The last step cannot overflow, since the division has already made the
// number far smaller than the 64-bit limit.
std::int64_t RoundCurrencyUnits(std::int64_t units) {
    std::int64_t q = units / kCurrencyScale;
    const std::int64_t rest = units % kCurrencyScale;
    const std::int64_t half = kCurrencyScale / 2;
    if (rest > half || (rest == half && (q & 1))) ++q;
    if (rest < -half || (rest == -half && (q & 1))) --q;
    return q;
}

void ThrowFloatOverflow(int position) {
    ThrowScriptError(TScriptErrorCode::InvalidFloat, QStringLiteral("Desbordamiento de punto flotante"), position);
}

bool WholeInteger(const TScriptValue& value, std::int64_t& result) {
    if (value.Type() == TScriptType::Integer) {
        result = value.AsInteger();
        return true;
    }
    if (value.Type() != TScriptType::Double) return false;
    const double d = value.AsDouble();
    // The bounds are -2^63, which fits the target, and 2^63, which does not and is therefore
    // excluded. The range test comes first and also stops NaN, so the cast below is well defined.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || std::trunc(d) != d) return false;
    result = static_cast<std::int64_t>(d);
    return true;
}

// A value such as 2.5 is a type mismatch; it is not rounded.
std::int64_t RequireInteger(const TScriptValue& value, int position) {
    std::int64_t r = 0;
    if (!WholeInteger(value, r)) ThrowTypeMismatch(TKind::Integer, KindOf(value.Type()), position);
    return r;
}

// There is no conversion from numbers: an Integer 1 does not count as true.
bool RequireBoolean(const TScriptValue& value, int position) {
    if (value.Type() != TScriptType::Boolean) ThrowTypeMismatch(TKind::Boolean, KindOf(value.Type()), position);
    return value.AsBoolean();
}

TScriptValue DefaultValue(TScriptType type, TNarrow narrow) {
    switch (type) {
        case TScriptType::Integer: return TScriptValue::FromInteger(0);
        case TScriptType::Double: return TScriptValue::FromDouble(0);
        case TScriptType::Boolean: return TScriptValue::FromBoolean(false);
        case TScriptType::String:
            // A Char holds exactly one character, a rule that StoreValue enforces, so its default
            // is a single null character and not an empty string.
            return TScriptValue::FromString(narrow == TNarrow::Char ? QString(QChar(u'\0')) : QString());
        case TScriptType::DateTime: return TScriptValue::FromDateTime(0);
        case TScriptType::Currency: return TScriptValue::FromCurrencyUnits(0);
    }
    return TScriptValue();
}

// Converts value to the declared type and writes it to target. Each check runs before the Set
// call, so a failed store leaves target as it was. A break means that the types do not fit and
// leads to the shared error at the end, which names the declared type with its narrowing.
void StoreValue(TScriptValue& target, TScriptType type, const TScriptValue& value, int position, TNarrow narrow) {
    switch (type) {
        case TScriptType::Integer: {
            const std::int64_t v = RequireInteger(value, position);
            std::int64_t low = 0, high = 0;
            // Out of range is an error, not a wrap: 256 does not become 0 in a Byte. Without an
            // integer narrowing the full 64-bit range is allowed.
            if (NarrowRange(narrow, low, high) && (v < low || v > high))
                ThrowScriptError(
                    TScriptErrorCode::IntegerOverflow,
                    QStringLiteral("Valor fuera del rango de %1: %2").arg(DeclTypeName({type, narrow})).arg(v),
                    position);
            target.SetInteger(v);
            return;
        }
        case TScriptType::Double: {
            if (!value.IsNumeric()) break;
            double v = value.AsDouble();
            // The trip through float makes the variable keep only Single precision: 0.1 is stored
            // as about 0.1000000015. The range is tested first, because converting a double beyond
            // the range of float is undefined.
            if (narrow == TNarrow::Single) {
                if (std::fabs(v) > std::numeric_limits<float>::max())
                    ThrowScriptError(TScriptErrorCode::InvalidFloat, QStringLiteral("Desbordamiento de punto flotante"),
                                     position);
                v = static_cast<float>(v);
            }
            target.SetDouble(v);
            return;
        }
        case TScriptType::DateTime:
            if (!value.IsNumeric()) break;
            target.SetDateTime(value.AsDouble());
            return;
        case TScriptType::Currency: {
            if (!value.IsNumeric()) break;
            std::int64_t units = 0;
            // An amount is copied unit for unit, an Integer is scaled exactly and a real is
            // rounded to units. The builtin returns true on failure but RealToCurrencyUnits
            // returns true on success, so only the latter is negated.
            if (value.Type() == TScriptType::Currency)
                units = value.AsCurrencyUnits();
            else if (value.Type() == TScriptType::Integer
                         ? __builtin_mul_overflow(value.AsInteger(), kCurrencyScale, &units)
                         : !RealToCurrencyUnits(value.AsDouble(), units))
                ThrowCurrencyOverflow(position);
            target.SetCurrencyUnits(units);
            return;
        }
        case TScriptType::Boolean:
            if (value.Type() != TScriptType::Boolean) break;
            target.SetBoolean(value.AsBoolean());
            return;
        case TScriptType::String:
            if (value.Type() != TScriptType::String) break;
            // The size counts UTF-16 units, so a character that needs a surrogate pair does not
            // fit, and neither does an empty string.
            if (narrow == TNarrow::Char && value.AsString().size() != 1)
                ThrowScriptError(TScriptErrorCode::TypeMismatch, QStringLiteral("Tipos incompatibles: Char y String"),
                                 position);
            target.SetString(value.AsString());
            return;
    }
    ThrowScriptError(TScriptErrorCode::TypeMismatch,
                     QStringLiteral("Tipos incompatibles: %1 y %2")
                         .arg(DeclTypeName({type, narrow}), KindName(KindOf(value.Type()))),
                     position);
}

// Picks the calculation from the real types of the operands. Each case returns, throws, or breaks
// to the shared mismatch error at the end.
TScriptValue BinaryOp(TOp op, const TScriptValue& a, const TScriptValue& b, int position) {
    // Host values are mostly doubles: the common case first, with the same results as below.
    if (a.Type() == TScriptType::Double && b.Type() == TScriptType::Double) {
        const double x = a.AsDouble(), y = b.AsDouble();
        switch (op) {
            case TOp::Add: return TScriptValue::FromDouble(CheckedDouble(x + y, position));
            case TOp::Subtract: return TScriptValue::FromDouble(CheckedDouble(x - y, position));
            case TOp::Multiply: return TScriptValue::FromDouble(CheckedDouble(x * y, position));
            case TOp::Equal: return TScriptValue::FromBoolean(x == y);
            case TOp::NotEqual: return TScriptValue::FromBoolean(x != y);
            case TOp::Less: return TScriptValue::FromBoolean(x < y);
            case TOp::LessEqual: return TScriptValue::FromBoolean(x <= y);
            case TOp::Greater: return TScriptValue::FromBoolean(x > y);
            case TOp::GreaterEqual: return TScriptValue::FromBoolean(x >= y);
            // The other operators need checks for zero or for whole numbers, so they go on to the
            // general path.
            default: break;
        }
    }
    const TKind ka = KindOf(a.Type()), kb = KindOf(b.Type());
    switch (op) {
        case TOp::Equal: return TScriptValue::FromBoolean(CompareValues(op, a, b, position) == 0);
        case TOp::NotEqual: return TScriptValue::FromBoolean(CompareValues(op, a, b, position) != 0);
        case TOp::Less: return TScriptValue::FromBoolean(CompareValues(op, a, b, position) < 0);
        case TOp::LessEqual: return TScriptValue::FromBoolean(CompareValues(op, a, b, position) <= 0);
        case TOp::Greater: return TScriptValue::FromBoolean(CompareValues(op, a, b, position) > 0);
        case TOp::GreaterEqual: return TScriptValue::FromBoolean(CompareValues(op, a, b, position) >= 0);
        case TOp::Add:
        case TOp::Subtract:
        case TOp::Multiply: {
            // Tested before the general numeric branch, which would turn amounts into doubles and
            // lose exactness. Currency with a Double or a date does not match here and is computed
            // as a real.
            if ((ka == TKind::Currency || kb == TKind::Currency) && IntegerOrCurrency(ka) && IntegerOrCurrency(kb))
                return CurrencyArith(op, a, b, position);
            if (ka == TKind::Integer && kb == TKind::Integer) {
                std::int64_t r = 0;
                // Each builtin returns true when the exact result does not fit 64 bits; the
                // wrapped value in r is then never used.
                const bool overflow = op == TOp::Add        ? __builtin_add_overflow(a.AsInteger(), b.AsInteger(), &r)
                                      : op == TOp::Subtract ? __builtin_sub_overflow(a.AsInteger(), b.AsInteger(), &r)
                                                            : __builtin_mul_overflow(a.AsInteger(), b.AsInteger(), &r);
                if (overflow) ThrowIntegerOverflow(position);
                return TScriptValue::FromInteger(r);
            }
            if (a.IsNumeric() && b.IsNumeric()) {
                const double x = a.AsDouble(), y = b.AsDouble();
                const double r = CheckedDouble(op == TOp::Add ? x + y : op == TOp::Subtract ? x - y : x * y, position);
                // Only the kind is decided here, not the number: a date of 100 plus 1 is the date
                // 101, while the date 101 minus the date 100 is the Double 1.
                const TKind k = op == TOp::Multiply ? TKind::Double : DateArithKind(op, ka, kb);
                return k == TKind::DateTime ? TScriptValue::FromDateTime(r) : TScriptValue::FromDouble(r);
            }
            if (op == TOp::Add && ka == TKind::String && kb == TKind::String) {
                const qsizetype length = a.AsString().size() + b.AsString().size();
                // Checked on the sum of the lengths, before the joined string is built, so a
                // string over the limit never takes up memory.
                if (length > kMaxStringLength)
                    ThrowScriptError(TScriptErrorCode::StringTooLong, QStringLiteral("Cadena demasiado larga"),
                                     position);
                return TScriptValue::FromString(a.AsString() + b.AsString());
            }
            break;
        }
        case TOp::Divide:
            if (a.IsNumeric() && b.IsNumeric()) {
                // Also catches negative zero, which compares equal to 0. The quotient is a Double
                // even for two Integers: 6 / 3 gives 2.0.
                if (b.AsDouble() == 0)
                    ThrowScriptError(TScriptErrorCode::DivisionByZero, QStringLiteral("División por cero"), position);
                return TScriptValue::FromDouble(CheckedDouble(a.AsDouble() / b.AsDouble(), position));
            }
            break;
        case TOp::IntDiv:
        case TOp::Mod: {
            std::int64_t x = 0, y = 0;
            if (!WholeInteger(a, x) || !WholeInteger(b, y)) break;
            if (y == 0)
                ThrowScriptError(TScriptErrorCode::DivisionByZero, QStringLiteral("División por cero"), position);
            // The lowest 64-bit integer divided by -1 has no 64-bit result, and in C++ both / and
            // % are undefined for it. Any remainder by -1 is 0, so mod answers without dividing;
            // div has to refuse just that one value.
            if (y == -1) {
                if (op == TOp::Mod) return TScriptValue::FromInteger(0);
                if (x == std::numeric_limits<std::int64_t>::min()) ThrowIntegerOverflow(position);
            }
            // C++ truncates toward zero and the remainder takes the sign of x: -7 div 2 is -3 and
            // -7 mod 2 is -1.
            return TScriptValue::FromInteger(op == TOp::IntDiv ? x / y : x % y);
        }
        case TOp::And:
        case TOp::Or:
        case TOp::Xor: {
            // Two Booleans are combined logically; otherwise both sides must be whole numbers and
            // are combined bit by bit, so 6 and 3 is 2 and 6 xor 3 is 5. A Boolean with a number
            // fails in WholeInteger.
            if (ka == TKind::Boolean && kb == TKind::Boolean) {
                const bool x = a.AsBoolean(), y = b.AsBoolean();
                return TScriptValue::FromBoolean(op == TOp::And ? x && y : op == TOp::Or ? x || y : x != y);
            }
            std::int64_t x = 0, y = 0;
            if (!WholeInteger(a, x) || !WholeInteger(b, y)) break;
            return TScriptValue::FromInteger(op == TOp::And ? x & y : op == TOp::Or ? x | y : x ^ y);
        }
        default: break;
    }
    ThrowOperandMismatch(op, ka, kb, position);
}

TScriptValue UnaryOp(TOp op, const TScriptValue& v, int position) {
    switch (op) {
        case TOp::Negate:
            if (v.Type() == TScriptType::Integer) {
                // The lowest 64-bit value has no positive counterpart, so it is refused before the
                // negation could overflow. The same holds for Currency units below.
                if (v.AsInteger() == std::numeric_limits<std::int64_t>::min()) ThrowIntegerOverflow(position);
                return TScriptValue::FromInteger(-v.AsInteger());
            }
            if (v.Type() == TScriptType::Currency) {
                if (v.AsCurrencyUnits() == std::numeric_limits<std::int64_t>::min()) ThrowCurrencyOverflow(position);
                return TScriptValue::FromCurrencyUnits(-v.AsCurrencyUnits());
            }
            // A date comes here as well and turns into a Double, as UnaryKind predicts.
            if (v.IsNumeric()) return TScriptValue::FromDouble(-v.AsDouble());
            break;
        case TOp::Identity:
            if (v.IsNumeric()) return v;
            break;
        case TOp::Not: {
            if (v.Type() == TScriptType::Boolean) return TScriptValue::FromBoolean(!v.AsBoolean());
            std::int64_t x = 0;
            // Flips all the bits, so not 5 is -6. A whole Double is accepted and yields an
            // Integer.
            if (WholeInteger(v, x)) return TScriptValue::FromInteger(~x);
            break;
        }
        default: break;
    }
    ThrowScriptError(TScriptErrorCode::TypeMismatch,
                     QStringLiteral("Tipo incompatible para '%1': %2").arg(OpText(op), KindName(KindOf(v.Type()))),
                     position);
}

}  // namespace tarvelo
