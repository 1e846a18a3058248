/*
 * Runs the script nodes whose work is too long for the header: host names, routine calls,
 * built-ins, Inc, date decoding, try and raise. They share one TScriptExec, whose cells form a
 * stack of frames: frameBase marks the running frame, top the first free cell and depth the
 * nesting of calls. A call moves all three and puts them back when it ends normally. An error
 * skips that step, so the try statements save the three on entry and restore them before running
 * handler or final statements.
 */
#include "Platform/Script/ScriptNodes.h"

#include <optional>

#include "Platform/Script/ScriptBuiltins.h"

namespace tarvelo {

TScriptValue THostReadExpr::Eval(TScriptExec& x) const {
    TScriptValue value;
    // False when no host reader is set or when the reader returns false; both end as an unknown
    // identifier.
    const bool done = x.getValue && *x.getValue && CallHost(x, Position(), [&] { return (*x.getValue)(name_, value); });
    if (!done)
        ThrowScriptError(TScriptErrorCode::UnknownIdentifier,
                         QStringLiteral("Identificador desconocido: %1").arg(name_), Position());
    // NaN and infinity from the host stop here, at the name that brought them in, before any
    // operator sees them.
    if (value.IsNumeric() && !std::isfinite(value.AsDouble()))
        ThrowScriptError(TScriptErrorCode::InvalidFloat, QStringLiteral("Valor no válido: %1").arg(name_), Position());
    return value;
}

TFlow THostAssignStmt::Exec(TScriptExec& x) const {
    TScriptValue value = value_->Eval(x);
    // Hosts take numbers as integers or doubles: a Currency amount goes as the double nearest to it.
    if (value.Type() == TScriptType::Currency) value = TScriptValue::FromDouble(value.AsDouble());
    const bool done = x.setValue && *x.setValue && CallHost(x, Position(), [&] { return (*x.setValue)(name_, value); });
    if (!done)
        ThrowScriptError(TScriptErrorCode::AssignmentRefused, QStringLiteral("No se puede asignar: %1").arg(name_),
                         Position());
    return TFlow::Normal;
}

TScriptValue TCallExpr::Eval(TScriptExec& x) const {
    const TRoutine& r = *routine_;
    // Checked before any cell is taken: with maxDepth 2, two nested calls run and the third
    // throws.
    if (x.depth >= x.maxDepth)
        ThrowScriptError(TScriptErrorCode::CallDepth,
                         QStringLiteral("Se superó la profundidad de llamadas (%1): %2").arg(x.maxDepth).arg(r.name),
                         Position());
    x.CheckMachineStack(Position());
    // With top at 10 and a frameSize of 4, the new frame takes cells 10 to 13 and top becomes 14.
    // A call inside an argument then starts its own frame at 14 and leaves the parameters already
    // stored untouched.
    const std::size_t base = x.top;
    x.Reserve(static_cast<std::size_t>(r.frameSize), Position());
    x.top = base + static_cast<std::size_t>(r.frameSize);
    // Arguments are evaluated in the caller's frame; calls among them stack above the new one.
    for (std::size_t i = 0; i < args_.size(); ++i) {
        const TParam& p = r.params[i];
        const TArg& a = args_[i];
        const std::size_t slot = base + kFirstParamSlot + i;
        if (p.byRef) {
            // The parameter's cell keeps an absolute index, not a pointer, because cells may move.
            // A var parameter passed on resolves to the original variable's index, so references
            // never chain.
            const std::size_t index = PlaceIndex(x, a.place);
            x.cells[slot].SetInteger(static_cast<std::int64_t>(index));
        } else if (p.type == TScriptType::Integer && p.narrow == TNarrow::None && a.value->Kind() == TKind::Integer) {
            // The value goes into a local before the cell is looked up, since evaluating it may
            // move the cells. A full-range Integer needs no check.
            const std::int64_t v = a.value->EvalInt(x);
            x.cells[slot].SetInteger(v);
        } else {
            const TScriptValue v = a.value->Eval(x);
            StoreValue(x.cells[slot], p.type, v, a.at, p.narrow);
        }
    }
    // Calls reuse the cells above top, so Result and locals need their starting values each time.
    for (const auto& [slot, value] : r.fresh) x.cells[base + static_cast<std::size_t>(slot)] = value;
    const std::size_t savedBase = x.frameBase;
    // Switched only after the arguments, whose Local and Ref places are resolved against the
    // caller's frameBase.
    x.frameBase = base;
    ++x.depth;
    // The flow result is dropped: an exit in the body ends this call only, and the caller goes on
    // normally.
    RunStmt(*r.body, x);
    TScriptValue result;
    if (r.isFunction) result = std::move(x.cells[base + kResultSlot]);
    --x.depth;
    x.frameBase = savedBase;
    x.top = base;
    return result;
}

// Checks each argument against its letter in signature_, then passes them on as a plain array. The
// signature needs a letter per argument, and there may be at most kMaxBuiltinArgs.
TScriptValue TBuiltinExpr::Eval(TScriptExec& x) const {
    TScriptValue values[kMaxBuiltinArgs];
    const int count = static_cast<int>(args_.size());
    for (int i = 0; i < count; ++i) {
        const TExpr& a = *args_[static_cast<std::size_t>(i)];
        TScriptValue v = a.Eval(x);
        switch (signature_[i]) {
            case 'I': values[i].SetInteger(RequireInteger(v, a.Position())); break;
            case 'S':
                if (v.Type() != TScriptType::String) ThrowTypeMismatch(TKind::String, KindOf(v.Type()), a.Position());
                values[i] = std::move(v);
                break;
            // Takes an ordinal: a whole number is passed as an Integer, while a Boolean or a text
            // of exactly one character keeps its type.
            case 'O': {
                std::int64_t n = 0;
                if (WholeInteger(v, n)) {
                    values[i].SetInteger(n);
                } else if (v.Type() == TScriptType::Boolean ||
                           (v.Type() == TScriptType::String && v.AsString().size() == 1)) {
                    values[i] = std::move(v);
                } else {
                    ThrowOrdinalRequired(KindOf(v.Type()), a.Position());
                }
                break;
            }
            // The remaining letters ask only for a number of some kind.
            default:
                if (!v.IsNumeric()) ThrowTypeMismatch(TKind::Double, KindOf(v.Type()), a.Position());
                values[i] = std::move(v);
                break;
        }
    }
    return function_(x, values, count, Position());
}

TFlow TDecodeStmt::Exec(TScriptExec& x) const {
    const TScriptValue v = value_->Eval(x);
    if (!v.IsNumeric()) ThrowTypeMismatch(TKind::DateTime, KindOf(v.Type()), value_->Position());
    const double value = CheckedDate(v.AsDouble(), Position());
    int parts[4] = {};
    if (time_)
        DecodeTime(value, parts[0], parts[1], parts[2], parts[3]);
    else
        DecodeDate(value, parts[0], parts[1], parts[2]);
    // DecodeDate fills three entries and DecodeTime four, in the order of the script's var
    // arguments.
    for (std::size_t i = 0; i < parts_.size(); ++i) StoreInteger(x, parts_[i], parts[i]);
    return TFlow::Normal;
}

TFlow TIncStmt::Exec(TScriptExec& x) const {
    // The step comes first because a call inside it may change the target or move the cells.
    const std::int64_t step = step_ ? step_->IntegerValue(x) : 1;
    const std::int64_t value = x.cells[PlaceIndex(x, target_.place)].AsInteger();
    std::int64_t result = 0;
    // Catches 64-bit overflow, such as 9223372036854775807 plus 1; StoreInteger then checks the
    // narrower range of the variable's own type.
    if (down_ ? __builtin_sub_overflow(value, step, &result) : __builtin_add_overflow(value, step, &result))
        ThrowIntegerOverflow(target_.position);
    StoreInteger(x, target_, result);
    return TFlow::Normal;
}

namespace {

// Where a run stands between statements: what an error thrown from inside calls leaves behind.
struct TFrameState {
    explicit TFrameState(const TScriptExec& x) : frameBase(x.frameBase), top(x.top), depth(x.depth) {}
    void Restore(TScriptExec& x) const {
        x.frameBase = frameBase;
        x.top = top;
        x.depth = depth;
    }
    std::size_t frameBase, top;
    int depth;
};

// Makes an error the one a bare raise throws again, for as long as a handler runs. The destructor
// puts the previous one back even when the handler throws, so nested handlers each see their own
// error.
class THandlingScope {
public:
    THandlingScope(TScriptExec& x, const TScriptError* error) : x_(x), saved_(x.handling) { x.handling = error; }
    ~THandlingScope() { x_.handling = saved_; }
    THandlingScope(const THandlingScope&) = delete;
    THandlingScope& operator=(const THandlingScope&) = delete;

private:
    TScriptExec& x_;
    const TScriptError* saved_;
};

}  // namespace

TFlow TTryExceptStmt::Exec(TScriptExec& x) const {
    const TFrameState state(x);
    // Declared before the scope below, so it outlives the pointer kept in x.handling.
    TScriptError caught;
    try {
        return RunList(body_, x);
    } catch (const TScriptError& e) {
        if (!Catchable(e)) throw;
        caught = e;
    }
    // An error thrown two calls down leaves depth 2 too high and frameBase on a dead frame; the
    // handler's locals would resolve to the wrong cells.
    state.Restore(x);
    THandlingScope scope(x, &caught);
    // Outside the try block, so an error raised by the handler goes to an enclosing try statement.
    return RunList(handler_, x);
}

TFlow TTryFinallyStmt::Exec(TScriptExec& x) const {
    const TFrameState state(x);
    TFlow flow = TFlow::Normal;
    std::optional<TScriptError> pending;
    try {
        flow = RunList(body_, x);
    } catch (const TScriptError& e) {
        if (!Catchable(e)) throw;
        pending = e;
    }
    // Without an error, each call in the body has already put the frame back.
    if (pending) state.Restore(x);
    RunList(final_, x);  // ends normally or by an error of its own: no break, continue or exit leaves it
    // Reached only if the final statements ended normally; an error of theirs replaces the pending
    // one. With none pending, a break, continue or exit from the body goes on through flow.
    if (pending) throw *pending;
    return flow;
}

TFlow TRaiseStmt::Exec(TScriptExec& x) const {
    if (!message_) {
        if (x.handling) throw *x.handling;
        ThrowScriptError(TScriptErrorCode::MisplacedStatement, QStringLiteral("raise sin excepción que relanzar"),
                         Position());
    }
    const TScriptValue message = message_->Eval(x);
    if (message.Type() != TScriptType::String)
        ThrowTypeMismatch(TKind::String, KindOf(message.Type()), message_->Position());
    ThrowScriptError(TScriptErrorCode::Raised, message.AsString(), Position());
}

void StoreInteger(TScriptExec& x, const TOutPlace& out, std::int64_t value) {
    TScriptValue& cell = x.cells[PlaceIndex(x, out.place)];
    // A variable without a narrower range holds any 64-bit value, so the check is skipped.
    if (out.place.narrow == TNarrow::None)
        cell.SetInteger(value);
    else
        StoreValue(cell, TScriptType::Integer, TScriptValue::FromInteger(value), out.position, out.place.narrow);
}

}  // namespace tarvelo
