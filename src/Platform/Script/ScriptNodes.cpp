#include "Platform/Script/ScriptNodes.h"

#include "Platform/Script/ScriptBuiltins.h"

namespace tarvelo {

TScriptValue THostReadExpr::Eval(TScriptExec& x) const {
    TScriptValue value;
    const bool done = x.getValue && *x.getValue && CallHost(x, Position(), [&] { return (*x.getValue)(name_, value); });
    if (!done)
        ThrowScriptError(TScriptErrorCode::UnknownIdentifier, QStringLiteral("Identificador desconocido: %1").arg(name_),
                         Position());
    if (value.IsNumeric() && !std::isfinite(value.AsDouble()))
        ThrowScriptError(TScriptErrorCode::InvalidFloat, QStringLiteral("Valor no válido: %1").arg(name_), Position());
    return value;
}

TFlow THostAssignStmt::Exec(TScriptExec& x) const {
    const TScriptValue value = value_->Eval(x);
    const bool done = x.setValue && *x.setValue && CallHost(x, Position(), [&] { return (*x.setValue)(name_, value); });
    if (!done)
        ThrowScriptError(TScriptErrorCode::AssignmentRefused, QStringLiteral("No se puede asignar: %1").arg(name_),
                         Position());
    return TFlow::Normal;
}

TScriptValue TCallExpr::Eval(TScriptExec& x) const {
    const TRoutine& r = *routine_;
    if (x.depth >= x.maxDepth)
        ThrowScriptError(TScriptErrorCode::CallDepth,
                         QStringLiteral("Se superó la profundidad de llamadas (%1): %2").arg(x.maxDepth).arg(r.name),
                         Position());
    x.CheckMachineStack(Position());
    const std::size_t base = x.top;
    x.Reserve(static_cast<std::size_t>(r.frameSize), Position());
    x.top = base + static_cast<std::size_t>(r.frameSize);
    // Arguments are evaluated in the caller's frame; calls among them stack above the new one.
    for (std::size_t i = 0; i < args_.size(); ++i) {
        const TParam& p = r.params[i];
        const TArg& a = args_[i];
        const std::size_t slot = base + kFirstParamSlot + i;
        if (p.byRef) {
            const std::size_t index = PlaceIndex(x, a.place);
            x.cells[slot].SetInteger(static_cast<std::int64_t>(index));
        } else if (p.type == TScriptType::Integer && a.value->Kind() == TKind::Integer) {
            const std::int64_t v = a.value->EvalInt(x);
            x.cells[slot].SetInteger(v);
        } else {
            const TScriptValue v = a.value->Eval(x);
            StoreValue(x.cells[slot], p.type, v, a.value->Position());
        }
    }
    for (const auto& [slot, value] : r.fresh) x.cells[base + static_cast<std::size_t>(slot)] = value;
    const std::size_t savedBase = x.frameBase;
    x.frameBase = base;
    ++x.depth;
    RunStmt(*r.body, x);
    TScriptValue result;
    if (r.isFunction) result = std::move(x.cells[base + kResultSlot]);
    --x.depth;
    x.frameBase = savedBase;
    x.top = base;
    return result;
}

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
            default:
                if (!v.IsNumeric()) ThrowTypeMismatch(TKind::Double, KindOf(v.Type()), a.Position());
                values[i] = std::move(v);
                break;
        }
    }
    return function_(x, values, count, Position());
}

TFlow TDecodeDateStmt::Exec(TScriptExec& x) const {
    const TScriptValue v = date_->Eval(x);
    if (!v.IsNumeric()) ThrowTypeMismatch(TKind::DateTime, KindOf(v.Type()), date_->Position());
    int year = 0, month = 0, day = 0;
    DecodeDate(CheckedDate(v.AsDouble(), Position()), year, month, day);
    x.cells[PlaceIndex(x, year_)].SetInteger(year);
    x.cells[PlaceIndex(x, month_)].SetInteger(month);
    x.cells[PlaceIndex(x, day_)].SetInteger(day);
    return TFlow::Normal;
}

}  // namespace tarvelo
