#pragma once
// The compiled form of a script: a tree of expression and statement nodes whose
// names are already resolved to cells. Nodes are immutable, so one compiled
// program serves any number of runs; a run's state lives in TScriptExec.
#include <cmath>
#include <exception>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "Platform/Script/ScriptRuntime.h"

namespace tarvelo {

// ---------------------------------------------------------------- expressions

class TExpr {
public:
    TExpr(TKind kind, int position, int height = 1) : kind_(kind), position_(position), height_(height) {}
    virtual ~TExpr() = default;
    TExpr(const TExpr&) = delete;
    TExpr& operator=(const TExpr&) = delete;

    TKind Kind() const { return kind_; }
    int Position() const { return position_; }
    int Height() const { return height_; }
    void SetKind(TKind kind, int height) {
        kind_ = kind;
        height_ = height;
    }
    virtual bool IsConstant() const { return false; }

    virtual TScriptValue Eval(TScriptExec& x) const = 0;
    // Typed shortcuts; each is called only when Kind() says the value has that type
    // (EvalDouble for any numeric kind).
    virtual std::int64_t EvalInt(TScriptExec& x) const { return Eval(x).AsInteger(); }
    virtual double EvalDouble(TScriptExec& x) const { return Eval(x).AsDouble(); }
    virtual bool EvalBool(TScriptExec& x) const { return Eval(x).AsBoolean(); }

    // Values for places that require a type, checked when only the run knows it.
    std::int64_t IntegerValue(TScriptExec& x) const {
        return kind_ == TKind::Integer ? EvalInt(x) : RequireInteger(Eval(x), position_);
    }
    bool BooleanValue(TScriptExec& x) const {
        return kind_ == TKind::Boolean ? EvalBool(x) : RequireBoolean(Eval(x), position_);
    }

private:
    TKind kind_;
    int position_;
    int height_;
};
using TExprPtr = std::unique_ptr<TExpr>;

class TConstExpr final : public TExpr {
public:
    TConstExpr(const TScriptValue& value, int position) : TExpr(KindOf(value.Type()), position), value_(value) {}
    bool IsConstant() const override { return true; }
    const TScriptValue& Value() const { return value_; }
    TScriptValue Eval(TScriptExec&) const override { return value_; }
    std::int64_t EvalInt(TScriptExec&) const override { return value_.AsInteger(); }
    double EvalDouble(TScriptExec&) const override { return value_.AsDouble(); }
    bool EvalBool(TScriptExec&) const override { return value_.AsBoolean(); }

private:
    TScriptValue value_;
};

// Where a variable lives: a slot of the program's variables, of the running frame,
// or the slot a var parameter of the running frame refers to.
enum class TPlaceKind : std::uint8_t { Global, Local, Ref };

struct TPlace {
    TPlaceKind kind = TPlaceKind::Global;
    int slot = 0;
    TScriptType type = TScriptType::Integer;
    TNarrow narrow = TNarrow::None;
    TDeclType Decl() const { return {type, narrow}; }
};

template <TPlaceKind P>
inline std::size_t SlotIndex(TScriptExec& x, int slot) {
    if constexpr (P == TPlaceKind::Global)
        return static_cast<std::size_t>(slot);
    else if constexpr (P == TPlaceKind::Local)
        return x.frameBase + static_cast<std::size_t>(slot);
    else
        return static_cast<std::size_t>(x.cells[x.frameBase + static_cast<std::size_t>(slot)].AsInteger());
}

inline std::size_t PlaceIndex(TScriptExec& x, const TPlace& p) {
    switch (p.kind) {
        case TPlaceKind::Global: return SlotIndex<TPlaceKind::Global>(x, p.slot);
        case TPlaceKind::Local: return SlotIndex<TPlaceKind::Local>(x, p.slot);
        case TPlaceKind::Ref: break;
    }
    return SlotIndex<TPlaceKind::Ref>(x, p.slot);
}

// A variable's cell always holds a value of the variable's type, so a read of an
// Integer or a real variable (Double, TDateTime) takes the number as it lies.
enum class TReadForm : std::uint8_t { Integer, Real, Any };

template <TPlaceKind P, TReadForm F>
class TReadExpr final : public TExpr {
public:
    TReadExpr(TScriptType type, int slot, int position) : TExpr(KindOf(type), position), slot_(slot) {}
    TScriptValue Eval(TScriptExec& x) const override { return x.cells[SlotIndex<P>(x, slot_)]; }
    std::int64_t EvalInt(TScriptExec& x) const override { return x.cells[SlotIndex<P>(x, slot_)].AsInteger(); }
    double EvalDouble(TScriptExec& x) const override {
        const TScriptValue& v = x.cells[SlotIndex<P>(x, slot_)];
        if constexpr (F == TReadForm::Integer)
            return static_cast<double>(v.AsInteger());
        else if constexpr (F == TReadForm::Real)
            return v.RealBits();
        else
            return v.AsDouble();
    }
    bool EvalBool(TScriptExec& x) const override { return x.cells[SlotIndex<P>(x, slot_)].AsBoolean(); }

private:
    int slot_;
};

// Calls into the host turn its failures into script errors at the name's position.
template <typename F>
auto CallHost(TScriptExec& x, int position, F&& call) {
    x.hostPosition = position;
    try {
        return call();
    } catch (TScriptError& e) {
        if (e.Position() < 0) e.SetPosition(position);
        throw;
    } catch (const std::exception& e) {
        ThrowScriptError(TScriptErrorCode::HostFailure, QString::fromUtf8(e.what()), position);
    }
}

// A name that is neither the script's nor built in: its value comes from the host.
class THostReadExpr final : public TExpr {
public:
    THostReadExpr(const QString& name, int position) : TExpr(TKind::Dynamic, position), name_(name) {}
    TScriptValue Eval(TScriptExec& x) const override;

private:
    QString name_;  // as written in the script
};

// The right operand of a typed operator: evaluated, or, when it is a constant (K),
// its value kept in the node, which spares a call per use (i + 1, n * 7, x / 2).
template <typename T, bool K>
struct TRightOperand {
    explicit TRightOperand(TExprPtr r) : expr(std::move(r)) {}
    T Get(TScriptExec& x) const {
        if constexpr (std::is_same_v<T, std::int64_t>)
            return expr->EvalInt(x);
        else
            return expr->EvalDouble(x);
    }
    TExprPtr expr;
};

template <typename T>
struct TRightOperand<T, true> {
    explicit TRightOperand(TExprPtr r) {
        const TScriptValue& v = static_cast<const TConstExpr&>(*r).Value();
        if constexpr (std::is_same_v<T, std::int64_t>)
            value = v.AsInteger();
        else
            value = v.AsDouble();
    }
    T Get(TScriptExec&) const { return value; }
    T value;
};

template <TOp Op, bool K>
class TIntBinaryExpr final : public TExpr {
public:
    TIntBinaryExpr(TExprPtr l, TExprPtr r, int position, int height)
        : TExpr(TKind::Integer, position, height), l_(std::move(l)), r_(std::move(r)) {}
    std::int64_t EvalInt(TScriptExec& x) const override {
        const std::int64_t a = l_->EvalInt(x);
        const std::int64_t b = r_.Get(x);
        std::int64_t r = 0;
        if constexpr (Op == TOp::Add) {
            if (__builtin_add_overflow(a, b, &r)) ThrowIntegerOverflow(Position());
        } else if constexpr (Op == TOp::Subtract) {
            if (__builtin_sub_overflow(a, b, &r)) ThrowIntegerOverflow(Position());
        } else if constexpr (Op == TOp::Multiply) {
            if (__builtin_mul_overflow(a, b, &r)) ThrowIntegerOverflow(Position());
        } else if constexpr (Op == TOp::IntDiv || Op == TOp::Mod) {
            if (b == 0)
                ThrowScriptError(TScriptErrorCode::DivisionByZero, QStringLiteral("División por cero"), Position());
            if (b == -1) {
                if constexpr (Op == TOp::Mod) return 0;
                if (a == std::numeric_limits<std::int64_t>::min()) ThrowIntegerOverflow(Position());
            }
            r = Op == TOp::IntDiv ? a / b : a % b;
        } else if constexpr (Op == TOp::And) {
            r = a & b;
        } else if constexpr (Op == TOp::Or) {
            r = a | b;
        } else {
            static_assert(Op == TOp::Xor);
            r = a ^ b;
        }
        return r;
    }
    double EvalDouble(TScriptExec& x) const override { return static_cast<double>(EvalInt(x)); }
    TScriptValue Eval(TScriptExec& x) const override { return TScriptValue::FromInteger(EvalInt(x)); }

private:
    TExprPtr l_;
    TRightOperand<std::int64_t, K> r_;
};

// + - * / on numbers of known kinds; the result is a Double or a TDateTime.
template <TOp Op, bool K>
class TNumBinaryExpr final : public TExpr {
public:
    TNumBinaryExpr(TKind kind, TExprPtr l, TExprPtr r, int position, int height)
        : TExpr(kind, position, height), l_(std::move(l)), r_(std::move(r)) {}
    double EvalDouble(TScriptExec& x) const override {
        const double a = l_->EvalDouble(x);
        const double b = r_.Get(x);
        if constexpr (Op == TOp::Add) {
            return CheckedDouble(a + b, Position());
        } else if constexpr (Op == TOp::Subtract) {
            return CheckedDouble(a - b, Position());
        } else if constexpr (Op == TOp::Multiply) {
            return CheckedDouble(a * b, Position());
        } else {
            static_assert(Op == TOp::Divide);
            if (b == 0)
                ThrowScriptError(TScriptErrorCode::DivisionByZero, QStringLiteral("División por cero"), Position());
            return CheckedDouble(a / b, Position());
        }
    }
    TScriptValue Eval(TScriptExec& x) const override {
        const double v = EvalDouble(x);
        return Kind() == TKind::DateTime ? TScriptValue::FromDateTime(v) : TScriptValue::FromDouble(v);
    }

private:
    TExprPtr l_;
    TRightOperand<double, K> r_;
};

template <typename T>
inline bool CompareWith(TOp op, T a, T b) {
    switch (op) {
        case TOp::Equal: return a == b;
        case TOp::NotEqual: return a != b;
        case TOp::Less: return a < b;
        case TOp::LessEqual: return a <= b;
        case TOp::Greater: return a > b;
        default: return a >= b;
    }
}

// Integers with integers, reals with reals, or an integer with a real, compared
// exactly (a 64-bit integer may not fit a double).
enum class TCompareMode : std::uint8_t { Integers, Reals, Mixed };

template <TCompareMode M>
using TCompareOperand = std::conditional_t<M == TCompareMode::Reals, double, std::int64_t>;

template <TOp Op, TCompareMode M, bool K>
class TNumCompareExpr final : public TExpr {
public:
    TNumCompareExpr(TExprPtr l, TExprPtr r, int position, int height)
        : TExpr(TKind::Boolean, position, height), l_(std::move(l)), r_(std::move(r)) {}
    bool EvalBool(TScriptExec& x) const override {
        if constexpr (M == TCompareMode::Mixed) {
            static_assert(!K);
            const long double a = Exact(*l_, x);
            return CompareWith(Op, a, Exact(*r_.expr, x));
        } else if constexpr (M == TCompareMode::Integers) {
            const std::int64_t a = l_->EvalInt(x);
            return CompareWith(Op, a, r_.Get(x));
        } else {
            const double a = l_->EvalDouble(x);
            return CompareWith(Op, a, r_.Get(x));
        }
    }
    TScriptValue Eval(TScriptExec& x) const override { return TScriptValue::FromBoolean(EvalBool(x)); }

private:
    static long double Exact(const TExpr& e, TScriptExec& x) {
        return e.Kind() == TKind::Integer ? static_cast<long double>(e.EvalInt(x))
                                          : static_cast<long double>(e.EvalDouble(x));
    }
    TExprPtr l_;
    TRightOperand<TCompareOperand<M>, K> r_;
};

// Boolean and/or stop at the left operand when it decides the result.
template <bool IsAnd>
class TBoolLogicExpr final : public TExpr {
public:
    TBoolLogicExpr(TExprPtr l, TExprPtr r, int position, int height)
        : TExpr(TKind::Boolean, position, height), l_(std::move(l)), r_(std::move(r)) {}
    bool EvalBool(TScriptExec& x) const override {
        if (l_->EvalBool(x) != IsAnd) return !IsAnd;
        return r_->EvalBool(x);
    }
    TScriptValue Eval(TScriptExec& x) const override { return TScriptValue::FromBoolean(EvalBool(x)); }

private:
    TExprPtr l_, r_;
};

// Every other operator use, with the types checked on the values.
class TGenericBinaryExpr final : public TExpr {
public:
    TGenericBinaryExpr(TOp op, TKind kind, TExprPtr l, TExprPtr r, int position, int height)
        : TExpr(kind, position, height), op_(op), l_(std::move(l)), r_(std::move(r)) {}
    TScriptValue Eval(TScriptExec& x) const override {
        const TScriptValue a = l_->Eval(x);
        if ((op_ == TOp::And || op_ == TOp::Or) && a.Type() == TScriptType::Boolean &&
            a.AsBoolean() == (op_ == TOp::Or))
            return a;
        const TScriptValue b = r_->Eval(x);
        TScriptValue result = BinaryOp(op_, a, b, Position());
        if (result.Type() == TScriptType::String) x.ChargeText(result.AsString().size(), Position());
        return result;
    }

private:
    TOp op_;
    TExprPtr l_, r_;
};

// The value computed so far by a chain of operators, as the left operand of its next link.
class TAccExpr final : public TExpr {
public:
    TAccExpr(TKind kind, int position) : TExpr(kind, position) {}
    TScriptValue Eval(TScriptExec& x) const override { return *x.acc; }
    std::int64_t EvalInt(TScriptExec& x) const override { return x.acc->AsInteger(); }
    double EvalDouble(TScriptExec& x) const override { return x.acc->AsDouble(); }
    bool EvalBool(TScriptExec& x) const override { return x.acc->AsBoolean(); }
};

// Operators of one precedence chained left to right (a + b - c + ...): the first
// operand, then links that each apply one operator to the value so far (a TAccExpr)
// and the next operand. Held side by side, so a long chain neither deepens the
// compiler's nor the run's recursion. Every link reads the value so far before it
// evaluates its own operand, so chains inside operands may use x.acc freely.
class TChainExpr final : public TExpr {
public:
    explicit TChainExpr(TExprPtr first)
        : TExpr(first->Kind(), first->Position(), first->Height() + 1), first_(std::move(first)) {}
    void Append(TExprPtr link) {
        SetKind(link->Kind(), std::max(Height(), link->Height() + 1));
        links_.push_back(std::move(link));
    }
    TScriptValue Eval(TScriptExec& x) const override { return Run(x); }
    std::int64_t EvalInt(TScriptExec& x) const override { return Run(x).AsInteger(); }
    double EvalDouble(TScriptExec& x) const override { return Run(x).AsDouble(); }
    bool EvalBool(TScriptExec& x) const override { return Run(x).AsBoolean(); }

private:
    // A node's value through its typed shortcut, so numbers need no copying of texts.
    static void Take(TScriptValue& acc, const TExpr& e, TScriptExec& x) {
        switch (e.Kind()) {
            case TKind::Integer: acc.SetInteger(e.EvalInt(x)); break;
            case TKind::Double: acc.SetDouble(e.EvalDouble(x)); break;
            case TKind::DateTime: acc.SetDateTime(e.EvalDouble(x)); break;
            case TKind::Boolean: acc.SetBoolean(e.EvalBool(x)); break;
            default: acc = e.Eval(x); break;
        }
    }
    TScriptValue Run(TScriptExec& x) const {
        TScriptValue acc;
        Take(acc, *first_, x);
        for (const auto& link : links_) {
            x.acc = &acc;
            Take(acc, *link, x);
        }
        return acc;
    }
    TExprPtr first_;
    std::vector<TExprPtr> links_;
};

class TUnaryExpr final : public TExpr {
public:
    TUnaryExpr(TOp op, TKind kind, TExprPtr operand, int position)
        : TExpr(kind, position, operand->Height() + 1), op_(op), operand_(std::move(operand)) {}
    TScriptValue Eval(TScriptExec& x) const override { return UnaryOp(op_, operand_->Eval(x), Position()); }
    bool EvalBool(TScriptExec& x) const override {
        if (op_ == TOp::Not && operand_->Kind() == TKind::Boolean) return !operand_->EvalBool(x);
        return Eval(x).AsBoolean();
    }

private:
    TOp op_;
    TExprPtr operand_;
};

// ---------------------------------------------------------------- statements

enum class TFlow : std::uint8_t { Normal, Break, Continue, Exit };

class TStmt {
public:
    explicit TStmt(int position) : position_(position) {}
    virtual ~TStmt() = default;
    TStmt(const TStmt&) = delete;
    TStmt& operator=(const TStmt&) = delete;
    int Position() const { return position_; }
    virtual TFlow Exec(TScriptExec& x) const = 0;

private:
    int position_;
};
using TStmtPtr = std::unique_ptr<TStmt>;

// Every statement run is one step, so no text runs longer than its step budget.
inline TFlow RunStmt(const TStmt& s, TScriptExec& x) {
    x.Tick(s.Position());
    return s.Exec(x);
}

class TEmptyStmt final : public TStmt {
public:
    using TStmt::TStmt;
    TFlow Exec(TScriptExec&) const override { return TFlow::Normal; }
};

class TCompoundStmt final : public TStmt {
public:
    TCompoundStmt(std::vector<TStmtPtr> list, int position) : TStmt(position), list_(std::move(list)) {}
    TFlow Exec(TScriptExec& x) const override {
        for (const auto& s : list_) {
            const TFlow f = RunStmt(*s, x);
            if (f != TFlow::Normal) return f;
        }
        return TFlow::Normal;
    }

private:
    std::vector<TStmtPtr> list_;
};

// How an assignment stores: straight from a typed shortcut, or checked on the value.
enum class TStoreMode : std::uint8_t { Integer, Double, DateTime, Boolean, Checked };

template <TPlaceKind P, TStoreMode M>
class TAssignStmt final : public TStmt {
public:
    // `valueAt`: where the value's text starts, for values the variable's type refuses.
    TAssignStmt(const TPlace& place, TExprPtr value, int valueAt, int position)
        : TStmt(position),
          type_(place.type),
          narrow_(place.narrow),
          slot_(place.slot),
          valueAt_(valueAt),
          value_(std::move(value)) {}
    TFlow Exec(TScriptExec& x) const override {
        // The value first: a call inside it may move the cells.
        if constexpr (M == TStoreMode::Integer) {
            const std::int64_t v = value_->EvalInt(x);
            x.cells[SlotIndex<P>(x, slot_)].SetInteger(v);
        } else if constexpr (M == TStoreMode::Double) {
            const double v = value_->EvalDouble(x);
            x.cells[SlotIndex<P>(x, slot_)].SetDouble(v);
        } else if constexpr (M == TStoreMode::DateTime) {
            const double v = value_->EvalDouble(x);
            x.cells[SlotIndex<P>(x, slot_)].SetDateTime(v);
        } else if constexpr (M == TStoreMode::Boolean) {
            const bool v = value_->EvalBool(x);
            x.cells[SlotIndex<P>(x, slot_)].SetBoolean(v);
        } else {
            const TScriptValue v = value_->Eval(x);
            StoreValue(x.cells[SlotIndex<P>(x, slot_)], type_, v, valueAt_, narrow_);
        }
        return TFlow::Normal;
    }

private:
    TScriptType type_;
    TNarrow narrow_;
    int slot_;
    int valueAt_;
    TExprPtr value_;
};

class THostAssignStmt final : public TStmt {
public:
    THostAssignStmt(const QString& name, TExprPtr value, int position)
        : TStmt(position), name_(name), value_(std::move(value)) {}
    TFlow Exec(TScriptExec& x) const override;

private:
    QString name_;
    TExprPtr value_;
};

// A function or procedure called for its effects; a function's result is dropped.
class TCallStmt final : public TStmt {
public:
    TCallStmt(TExprPtr call, int position) : TStmt(position), call_(std::move(call)) {}
    TFlow Exec(TScriptExec& x) const override {
        call_->Eval(x);
        return TFlow::Normal;
    }

private:
    TExprPtr call_;
};

// if ... then ... else if ... then ... else ...: a chain of branches held side by
// side, so a long else-if chain neither deepens the compiler's nor the run's recursion.
class TIfStmt final : public TStmt {
public:
    struct TBranch {
        TExprPtr condition;
        TStmtPtr then;
    };
    TIfStmt(std::vector<TBranch> branches, TStmtPtr otherwise, int position)
        : TStmt(position), branches_(std::move(branches)), else_(std::move(otherwise)) {}
    TFlow Exec(TScriptExec& x) const override {
        for (const TBranch& b : branches_)
            if (b.condition->BooleanValue(x)) return RunStmt(*b.then, x);
        return else_ ? RunStmt(*else_, x) : TFlow::Normal;
    }

private:
    std::vector<TBranch> branches_;
    TStmtPtr else_;
};

class TWhileStmt final : public TStmt {
public:
    TWhileStmt(TExprPtr condition, TStmtPtr body, int position)
        : TStmt(position), condition_(std::move(condition)), body_(std::move(body)) {}
    TFlow Exec(TScriptExec& x) const override {
        while (condition_->BooleanValue(x)) {
            x.Tick(Position());
            const TFlow f = RunStmt(*body_, x);
            if (f == TFlow::Break) break;
            if (f == TFlow::Exit) return f;
        }
        return TFlow::Normal;
    }

private:
    TExprPtr condition_;
    TStmtPtr body_;
};

class TRepeatStmt final : public TStmt {
public:
    TRepeatStmt(std::vector<TStmtPtr> body, TExprPtr condition, int position)
        : TStmt(position), body_(std::move(body)), condition_(std::move(condition)) {}
    TFlow Exec(TScriptExec& x) const override {
        do {
            x.Tick(Position());
            for (const auto& s : body_) {
                const TFlow f = RunStmt(*s, x);
                if (f == TFlow::Break) return TFlow::Normal;
                if (f == TFlow::Exit) return f;
                if (f == TFlow::Continue) break;
            }
        } while (!condition_->BooleanValue(x));
        return TFlow::Normal;
    }

private:
    std::vector<TStmtPtr> body_;
    TExprPtr condition_;
};

template <TPlaceKind P>
class TForStmt final : public TStmt {
public:
    // `fromAt`, `toAt`: where the bounds' texts start.
    TForStmt(const TPlace& control, TExprPtr from, int fromAt, TExprPtr to, int toAt, bool down, TStmtPtr body,
             int position)
        : TStmt(position),
          slot_(control.slot),
          narrow_(control.narrow),
          fromAt_(fromAt),
          toAt_(toAt),
          from_(std::move(from)),
          to_(std::move(to)),
          down_(down),
          body_(std::move(body)) {}
    TFlow Exec(TScriptExec& x) const override {
        // Bounds are read once; the counter stops at the last value before it could
        // step past it, so a loop up to the largest integer ends.
        const std::int64_t first = from_->IntegerValue(x);
        const std::int64_t last = to_->IntegerValue(x);
        if (down_ ? first < last : first > last) return TFlow::Normal;
        if (narrow_ != TNarrow::None) {
            // Every value between two bounds within the control variable's range is within it too.
            TScriptValue probe;
            StoreValue(probe, TScriptType::Integer, TScriptValue::FromInteger(first), fromAt_, narrow_);
            StoreValue(probe, TScriptType::Integer, TScriptValue::FromInteger(last), toAt_, narrow_);
        }
        for (std::int64_t v = first;; v += down_ ? -1 : 1) {
            x.Tick(Position());
            x.cells[SlotIndex<P>(x, slot_)].SetInteger(v);
            const TFlow f = RunStmt(*body_, x);
            if (f == TFlow::Break) break;
            if (f == TFlow::Exit) return f;
            if (v == last) break;
        }
        return TFlow::Normal;
    }

private:
    int slot_;
    TNarrow narrow_;
    int fromAt_, toAt_;
    TExprPtr from_, to_;
    bool down_;
    TStmtPtr body_;
};

class TCaseStmt final : public TStmt {
public:
    struct TLabel {
        std::int64_t low, high;
        std::size_t branch;
    };
    // `booleans`: the selector is a Boolean and the labels are 0 (False) and 1 (True).
    TCaseStmt(TExprPtr selector, bool booleans, std::vector<TLabel> labels, std::vector<TStmtPtr> branches,
              std::vector<TStmtPtr> otherwise, int position)
        : TStmt(position),
          selector_(std::move(selector)),
          booleans_(booleans),
          labels_(std::move(labels)),
          branches_(std::move(branches)),
          else_(std::move(otherwise)) {}
    TFlow Exec(TScriptExec& x) const override {
        const std::int64_t v =
            booleans_ ? static_cast<std::int64_t>(selector_->BooleanValue(x)) : selector_->IntegerValue(x);
        for (const TLabel& l : labels_)
            if (v >= l.low && v <= l.high) return RunStmt(*branches_[l.branch], x);
        for (const auto& s : else_) {
            const TFlow f = RunStmt(*s, x);
            if (f != TFlow::Normal) return f;
        }
        return TFlow::Normal;
    }

private:
    TExprPtr selector_;
    bool booleans_;
    std::vector<TLabel> labels_;
    std::vector<TStmtPtr> branches_;
    std::vector<TStmtPtr> else_;
};

// Runs statements in order until one leaves the list (break, continue, exit).
inline TFlow RunList(const std::vector<TStmtPtr>& list, TScriptExec& x) {
    for (const auto& s : list) {
        const TFlow f = RunStmt(*s, x);
        if (f != TFlow::Normal) return f;
    }
    return TFlow::Normal;
}

// Errors a script may catch: all but the runaway limits, so a runaway script still stops.
inline bool Catchable(const TScriptError& e) {
    return e.Code() != TScriptErrorCode::StepLimit && e.Code() != TScriptErrorCode::CallDepth;
}

// try ... except ... end: an error in the body runs the handler, which may raise it again.
class TTryExceptStmt final : public TStmt {
public:
    TTryExceptStmt(std::vector<TStmtPtr> body, std::vector<TStmtPtr> handler, int position)
        : TStmt(position), body_(std::move(body)), handler_(std::move(handler)) {}
    TFlow Exec(TScriptExec& x) const override;

private:
    std::vector<TStmtPtr> body_, handler_;
};

// try ... finally ... end: the final part runs however the body ends, and an error
// of the body goes on after it.
class TTryFinallyStmt final : public TStmt {
public:
    TTryFinallyStmt(std::vector<TStmtPtr> body, std::vector<TStmtPtr> final, int position)
        : TStmt(position), body_(std::move(body)), final_(std::move(final)) {}
    TFlow Exec(TScriptExec& x) const override;

private:
    std::vector<TStmtPtr> body_, final_;
};

// raise Exception.Create(message), or raise alone inside an except block.
class TRaiseStmt final : public TStmt {
public:
    TRaiseStmt(TExprPtr message, int position) : TStmt(position), message_(std::move(message)) {}
    TFlow Exec(TScriptExec& x) const override;

private:
    TExprPtr message_;  // null: raise again what the except block caught
};

class TFlowStmt final : public TStmt {
public:
    TFlowStmt(TFlow flow, int position) : TStmt(position), flow_(flow) {}
    TFlow Exec(TScriptExec&) const override { return flow_; }

private:
    TFlow flow_;
};

// ---------------------------------------------------------------- routines and calls

struct TParam {
    TScriptType type = TScriptType::Integer;
    TNarrow narrow = TNarrow::None;
    bool byRef = false;
};

// A frame: slot 0 holds a function's Result, then the parameters, then the locals.
constexpr std::size_t kResultSlot = 0;
constexpr std::size_t kFirstParamSlot = 1;

struct TRoutine {
    QString name;
    int position = 0;
    bool isFunction = false;
    TScriptType resultType = TScriptType::Integer;
    std::vector<TParam> params;
    int frameSize = 1;
    std::vector<std::pair<int, TScriptValue>> fresh;  // Result and locals with their starting values
    TStmtPtr body;                                    // set once the body is compiled
};

class TCallExpr final : public TExpr {
public:
    struct TArg {
        TExprPtr value;  // value parameters
        int at = 0;      // where the value's text starts
        TPlace place;    // var parameters
    };
    TCallExpr(const TRoutine* routine, std::vector<TArg> args, int position, int height)
        : TExpr(routine->isFunction ? KindOf(routine->resultType) : TKind::Dynamic, position, height),
          routine_(routine),
          args_(std::move(args)) {}
    TScriptValue Eval(TScriptExec& x) const override;

private:
    const TRoutine* routine_;
    std::vector<TArg> args_;
};

// ---------------------------------------------------------------- built-ins

// A built-in function receives its arguments already checked against its signature.
using TBuiltinFunction = TScriptValue (*)(TScriptExec& x, const TScriptValue* args, int count, int position);

class TBuiltinExpr final : public TExpr {
public:
    TBuiltinExpr(TBuiltinFunction function, const char* signature, TKind kind, std::vector<TExprPtr> args, int position,
                 int height)
        : TExpr(kind, position, height), function_(function), signature_(signature), args_(std::move(args)) {}
    TScriptValue Eval(TScriptExec& x) const override;

private:
    TBuiltinFunction function_;
    const char* signature_;  // one letter per argument: N number, I integer, S text, D date
    std::vector<TExprPtr> args_;
};

// A variable a built-in procedure writes, and where the script names it.
struct TOutPlace {
    TPlace place;
    int position = 0;
};

// DecodeDate(date, var year, var month, var day) and
// DecodeTime(time, var hour, var minute, var second, var millisecond).
class TDecodeStmt final : public TStmt {
public:
    TDecodeStmt(bool time, TExprPtr value, std::vector<TOutPlace> parts, int position)
        : TStmt(position), time_(time), value_(std::move(value)), parts_(std::move(parts)) {}
    TFlow Exec(TScriptExec& x) const override;

private:
    bool time_;
    TExprPtr value_;
    std::vector<TOutPlace> parts_;
};

// Inc(var x[, n]) and Dec(var x[, n]) on a variable of an integer type.
class TIncStmt final : public TStmt {
public:
    TIncStmt(bool down, TOutPlace target, TExprPtr step, int position)
        : TStmt(position), down_(down), target_(target), step_(std::move(step)) {}
    TFlow Exec(TScriptExec& x) const override;

private:
    bool down_;
    TOutPlace target_;  // its position is the call's: where an overflow is reported
    TExprPtr step_;     // null: 1
};

// Stores an Integer into a variable of an integer type, checking its range.
void StoreInteger(TScriptExec& x, const TOutPlace& out, std::int64_t value);

}  // namespace tarvelo
