#include "Platform/Script/ScriptRuntime.h"

#include <cmath>
#include <limits>

namespace tarvelo {

namespace {

// + and - keep a date when exactly one side is a date; otherwise a double.
TKind DateArithKind(TOp op, TKind left, TKind right) {
    const bool l = left == TKind::DateTime, r = right == TKind::DateTime;
    if (op == TOp::Add && l != r) return TKind::DateTime;
    if (op == TOp::Subtract && l && !r) return TKind::DateTime;
    return TKind::Double;
}

bool OperandAllowed(TOp op, TKind k) {
    if (k == TKind::Dynamic || IsComparison(op)) return true;
    switch (op) {
        case TOp::Add: return IsNumericKind(k) || k == TKind::String;
        case TOp::Subtract:
        case TOp::Multiply:
        case TOp::Divide: return IsNumericKind(k);
        case TOp::IntDiv:
        case TOp::Mod: return k == TKind::Integer;
        case TOp::And:
        case TOp::Or:
        case TOp::Xor: return k == TKind::Integer || k == TKind::Boolean;
        default: return false;
    }
}

int CompareValues(TOp op, const TScriptValue& a, const TScriptValue& b, int position) {
    const TScriptType ta = a.Type(), tb = b.Type();
    if (ta == TScriptType::Integer && tb == TScriptType::Integer)
        return a.AsInteger() < b.AsInteger() ? -1 : (a.AsInteger() > b.AsInteger() ? 1 : 0);
    if (a.IsNumeric() && b.IsNumeric()) {
        // Exactly: a 64-bit integer may not fit a double.
        const long double x = ta == TScriptType::Integer ? static_cast<long double>(a.AsInteger()) : a.AsDouble();
        const long double y = tb == TScriptType::Integer ? static_cast<long double>(b.AsInteger()) : b.AsDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ta == TScriptType::String && tb == TScriptType::String) {
        const int c = a.AsString().compare(b.AsString());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (ta == TScriptType::Boolean && tb == TScriptType::Boolean)
        return static_cast<int>(a.AsBoolean()) - static_cast<int>(b.AsBoolean());
    ThrowOperandMismatch(op, KindOf(ta), KindOf(tb), position);
}

}  // namespace

QString KindName(TKind kind) {
    return kind == TKind::Dynamic ? QStringLiteral("Variant") : ScriptTypeName(static_cast<TScriptType>(kind));
}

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
    ThrowScriptError(TScriptErrorCode::StepLimit, QStringLiteral("Se superó el límite de %1 pasos").arg(maxSteps), position);
}

void TScriptExec::Reserve(std::size_t count, int position) {
    const std::size_t need = top + count;
    if (need > kMaxSlots)
        ThrowScriptError(TScriptErrorCode::CallDepth, QStringLiteral("Demasiadas llamadas anidadas"), position);
    if (need > cells.size()) cells.resize(std::max(need, cells.size() * 2));
}

void TScriptExec::CheckMachineStack(int position) const {
    const char* here = static_cast<const char*>(__builtin_frame_address(0));
    if (machineStackOrigin && machineStackOrigin - here > kMachineStackBudget)
        ThrowScriptError(TScriptErrorCode::CallDepth, QStringLiteral("Demasiadas llamadas anidadas"), position);
}

void ThrowScriptError(TScriptErrorCode code, const QString& message, int position) {
    throw TScriptError(code, message, position);
}

void ThrowTypeMismatch(TKind expected, TKind found, int position) {
    ThrowScriptError(TScriptErrorCode::TypeMismatch,
                     QStringLiteral("Tipos incompatibles: %1 y %2").arg(KindName(expected), KindName(found)), position);
}

void ThrowOperandMismatch(TOp op, TKind left, TKind right, int position) {
    ThrowScriptError(TScriptErrorCode::TypeMismatch,
                     QStringLiteral("Tipos incompatibles para '%1': %2 y %3").arg(OpText(op), KindName(left), KindName(right)),
                     position);
}

void ThrowIntegerOverflow(int position) {
    ThrowScriptError(TScriptErrorCode::IntegerOverflow, QStringLiteral("Desbordamiento de entero"), position);
}

bool BinaryKind(TOp op, TKind left, TKind right, TKind& result) {
    if (!OperandAllowed(op, left) || !OperandAllowed(op, right)) return false;
    if (IsComparison(op)) {
        result = TKind::Boolean;
        if (left == TKind::Dynamic || right == TKind::Dynamic) return true;
        return (IsNumericKind(left) && IsNumericKind(right)) || left == right;
    }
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
            if (left == TKind::String || right == TKind::String) {
                result = TKind::String;
                return left == right;
            }
            [[fallthrough]];
        case TOp::Subtract:
        case TOp::Multiply:
            if (left == TKind::Integer && right == TKind::Integer)
                result = TKind::Integer;
            else
                result = op == TOp::Multiply ? TKind::Double : DateArithKind(op, left, right);
            return true;
        case TOp::And:
        case TOp::Or:
        case TOp::Xor:
            result = left;
            return left == right;
        default: return false;
    }
}

bool UnaryKind(TOp op, TKind operand, TKind& result) {
    if (operand == TKind::Dynamic) {
        result = TKind::Dynamic;
        return true;
    }
    switch (op) {
        case TOp::Negate:
            result = operand == TKind::DateTime ? TKind::Double : operand;
            return IsNumericKind(operand);
        case TOp::Identity:
            result = operand;
            return IsNumericKind(operand);
        case TOp::Not:
            result = operand;
            return operand == TKind::Boolean || operand == TKind::Integer;
        default: return false;
    }
}

bool CanStore(TScriptType target, TKind source) {
    if (source == TKind::Dynamic) return true;
    switch (target) {
        case TScriptType::Integer: return source == TKind::Integer;
        case TScriptType::Double:
        case TScriptType::DateTime: return IsNumericKind(source);
        case TScriptType::Boolean: return source == TKind::Boolean;
        case TScriptType::String: return source == TKind::String;
    }
    return false;
}

double CheckedDouble(double value, int position) {
    if (!std::isfinite(value))
        ThrowScriptError(TScriptErrorCode::InvalidFloat, QStringLiteral("Desbordamiento de punto flotante"), position);
    return value;
}

bool WholeInteger(const TScriptValue& value, std::int64_t& result) {
    if (value.Type() == TScriptType::Integer) {
        result = value.AsInteger();
        return true;
    }
    if (value.Type() != TScriptType::Double) return false;
    const double d = value.AsDouble();
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || std::trunc(d) != d) return false;
    result = static_cast<std::int64_t>(d);
    return true;
}

std::int64_t RequireInteger(const TScriptValue& value, int position) {
    std::int64_t r = 0;
    if (!WholeInteger(value, r)) ThrowTypeMismatch(TKind::Integer, KindOf(value.Type()), position);
    return r;
}

bool RequireBoolean(const TScriptValue& value, int position) {
    if (value.Type() != TScriptType::Boolean) ThrowTypeMismatch(TKind::Boolean, KindOf(value.Type()), position);
    return value.AsBoolean();
}

TScriptValue DefaultValue(TScriptType type) {
    switch (type) {
        case TScriptType::Integer: return TScriptValue::FromInteger(0);
        case TScriptType::Double: return TScriptValue::FromDouble(0);
        case TScriptType::Boolean: return TScriptValue::FromBoolean(false);
        case TScriptType::String: return TScriptValue::FromString(QString());
        case TScriptType::DateTime: return TScriptValue::FromDateTime(0);
    }
    return TScriptValue();
}

void StoreValue(TScriptValue& target, TScriptType type, const TScriptValue& value, int position) {
    switch (type) {
        case TScriptType::Integer: target.SetInteger(RequireInteger(value, position)); return;
        case TScriptType::Double:
            if (!value.IsNumeric()) break;
            target.SetDouble(value.AsDouble());
            return;
        case TScriptType::DateTime:
            if (!value.IsNumeric()) break;
            target.SetDateTime(value.AsDouble());
            return;
        case TScriptType::Boolean:
            if (value.Type() != TScriptType::Boolean) break;
            target.SetBoolean(value.AsBoolean());
            return;
        case TScriptType::String:
            if (value.Type() != TScriptType::String) break;
            target.SetString(value.AsString());
            return;
    }
    ThrowTypeMismatch(KindOf(type), KindOf(value.Type()), position);
}

TScriptValue BinaryOp(TOp op, const TScriptValue& a, const TScriptValue& b, int position) {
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
            if (ka == TKind::Integer && kb == TKind::Integer) {
                std::int64_t r = 0;
                const bool overflow = op == TOp::Add        ? __builtin_add_overflow(a.AsInteger(), b.AsInteger(), &r)
                                      : op == TOp::Subtract ? __builtin_sub_overflow(a.AsInteger(), b.AsInteger(), &r)
                                                            : __builtin_mul_overflow(a.AsInteger(), b.AsInteger(), &r);
                if (overflow) ThrowIntegerOverflow(position);
                return TScriptValue::FromInteger(r);
            }
            if (a.IsNumeric() && b.IsNumeric()) {
                const double x = a.AsDouble(), y = b.AsDouble();
                const double r = CheckedDouble(op == TOp::Add ? x + y : op == TOp::Subtract ? x - y : x * y, position);
                const TKind k = op == TOp::Multiply ? TKind::Double : DateArithKind(op, ka, kb);
                return k == TKind::DateTime ? TScriptValue::FromDateTime(r) : TScriptValue::FromDouble(r);
            }
            if (op == TOp::Add && ka == TKind::String && kb == TKind::String) {
                const qsizetype length = a.AsString().size() + b.AsString().size();
                if (length > kMaxStringLength)
                    ThrowScriptError(TScriptErrorCode::StringTooLong, QStringLiteral("Cadena demasiado larga"), position);
                return TScriptValue::FromString(a.AsString() + b.AsString());
            }
            break;
        }
        case TOp::Divide:
            if (a.IsNumeric() && b.IsNumeric()) {
                if (b.AsDouble() == 0)
                    ThrowScriptError(TScriptErrorCode::DivisionByZero, QStringLiteral("División por cero"), position);
                return TScriptValue::FromDouble(CheckedDouble(a.AsDouble() / b.AsDouble(), position));
            }
            break;
        case TOp::IntDiv:
        case TOp::Mod: {
            std::int64_t x = 0, y = 0;
            if (!WholeInteger(a, x) || !WholeInteger(b, y)) break;
            if (y == 0) ThrowScriptError(TScriptErrorCode::DivisionByZero, QStringLiteral("División por cero"), position);
            if (y == -1) {
                if (op == TOp::Mod) return TScriptValue::FromInteger(0);
                if (x == std::numeric_limits<std::int64_t>::min()) ThrowIntegerOverflow(position);
            }
            return TScriptValue::FromInteger(op == TOp::IntDiv ? x / y : x % y);
        }
        case TOp::And:
        case TOp::Or:
        case TOp::Xor: {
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
                if (v.AsInteger() == std::numeric_limits<std::int64_t>::min()) ThrowIntegerOverflow(position);
                return TScriptValue::FromInteger(-v.AsInteger());
            }
            if (v.IsNumeric()) return TScriptValue::FromDouble(-v.AsDouble());
            break;
        case TOp::Identity:
            if (v.IsNumeric()) return v;
            break;
        case TOp::Not: {
            if (v.Type() == TScriptType::Boolean) return TScriptValue::FromBoolean(!v.AsBoolean());
            std::int64_t x = 0;
            if (WholeInteger(v, x)) return TScriptValue::FromInteger(~x);
            break;
        }
        default: break;
    }
    ThrowScriptError(TScriptErrorCode::TypeMismatch,
                     QStringLiteral("Tipo incompatible para '%1': %2").arg(OpText(op), KindName(KindOf(v.Type()))), position);
}

}  // namespace tarvelo
