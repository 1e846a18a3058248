#include "Platform/Script/ScriptCompiler.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

#include "Platform/Script/ScriptBuiltins.h"
#include "Platform/Script/ScriptLexer.h"

namespace tarvelo {

namespace {

using TK = TTokenKind;

struct TSymbol {
    enum class Kind { Variable, Constant, Routine, ResultAlias } kind = Kind::Variable;
    TPlace place;          // Variable, ResultAlias
    TScriptValue value;    // Constant
    TRoutine* routine = nullptr;  // Routine, ResultAlias
};

QString Key(const QString& name) { return name.toCaseFolded(); }

[[noreturn]] void Fail(TScriptErrorCode code, const QString& message, int position) {
    throw TScriptError(code, message, position);
}

TExprPtr MakeIntBinary(TOp op, TExprPtr l, TExprPtr r, int pos, int h) {
    switch (op) {
        case TOp::Add: return std::make_unique<TIntBinaryExpr<TOp::Add>>(std::move(l), std::move(r), pos, h);
        case TOp::Subtract: return std::make_unique<TIntBinaryExpr<TOp::Subtract>>(std::move(l), std::move(r), pos, h);
        case TOp::Multiply: return std::make_unique<TIntBinaryExpr<TOp::Multiply>>(std::move(l), std::move(r), pos, h);
        case TOp::IntDiv: return std::make_unique<TIntBinaryExpr<TOp::IntDiv>>(std::move(l), std::move(r), pos, h);
        case TOp::Mod: return std::make_unique<TIntBinaryExpr<TOp::Mod>>(std::move(l), std::move(r), pos, h);
        case TOp::And: return std::make_unique<TIntBinaryExpr<TOp::And>>(std::move(l), std::move(r), pos, h);
        case TOp::Or: return std::make_unique<TIntBinaryExpr<TOp::Or>>(std::move(l), std::move(r), pos, h);
        default: return std::make_unique<TIntBinaryExpr<TOp::Xor>>(std::move(l), std::move(r), pos, h);
    }
}

TExprPtr MakeNumBinary(TOp op, TKind kind, TExprPtr l, TExprPtr r, int pos, int h) {
    switch (op) {
        case TOp::Add: return std::make_unique<TNumBinaryExpr<TOp::Add>>(kind, std::move(l), std::move(r), pos, h);
        case TOp::Subtract: return std::make_unique<TNumBinaryExpr<TOp::Subtract>>(kind, std::move(l), std::move(r), pos, h);
        case TOp::Multiply: return std::make_unique<TNumBinaryExpr<TOp::Multiply>>(kind, std::move(l), std::move(r), pos, h);
        default: return std::make_unique<TNumBinaryExpr<TOp::Divide>>(kind, std::move(l), std::move(r), pos, h);
    }
}

template <TCompareMode M>
TExprPtr MakeCompare(TOp op, TExprPtr l, TExprPtr r, int pos, int h) {
    switch (op) {
        case TOp::Equal: return std::make_unique<TNumCompareExpr<TOp::Equal, M>>(std::move(l), std::move(r), pos, h);
        case TOp::NotEqual: return std::make_unique<TNumCompareExpr<TOp::NotEqual, M>>(std::move(l), std::move(r), pos, h);
        case TOp::Less: return std::make_unique<TNumCompareExpr<TOp::Less, M>>(std::move(l), std::move(r), pos, h);
        case TOp::LessEqual: return std::make_unique<TNumCompareExpr<TOp::LessEqual, M>>(std::move(l), std::move(r), pos, h);
        case TOp::Greater: return std::make_unique<TNumCompareExpr<TOp::Greater, M>>(std::move(l), std::move(r), pos, h);
        default: return std::make_unique<TNumCompareExpr<TOp::GreaterEqual, M>>(std::move(l), std::move(r), pos, h);
    }
}

template <TPlaceKind P>
TStmtPtr MakeAssignAt(const TPlace& place, TStoreMode mode, TExprPtr value, int pos) {
    switch (mode) {
        case TStoreMode::Integer: return std::make_unique<TAssignStmt<P, TStoreMode::Integer>>(place.type, place.slot, std::move(value), pos);
        case TStoreMode::Double: return std::make_unique<TAssignStmt<P, TStoreMode::Double>>(place.type, place.slot, std::move(value), pos);
        case TStoreMode::DateTime: return std::make_unique<TAssignStmt<P, TStoreMode::DateTime>>(place.type, place.slot, std::move(value), pos);
        case TStoreMode::Boolean: return std::make_unique<TAssignStmt<P, TStoreMode::Boolean>>(place.type, place.slot, std::move(value), pos);
        case TStoreMode::Checked: break;
    }
    return std::make_unique<TAssignStmt<P, TStoreMode::Checked>>(place.type, place.slot, std::move(value), pos);
}

TStmtPtr MakeAssign(const TPlace& place, TExprPtr value, int pos) {
    const TKind k = value->Kind();
    TStoreMode mode = TStoreMode::Checked;
    if (place.type == TScriptType::Integer && k == TKind::Integer) mode = TStoreMode::Integer;
    if (place.type == TScriptType::Double && IsNumericKind(k)) mode = TStoreMode::Double;
    if (place.type == TScriptType::DateTime && IsNumericKind(k)) mode = TStoreMode::DateTime;
    if (place.type == TScriptType::Boolean && k == TKind::Boolean) mode = TStoreMode::Boolean;
    switch (place.kind) {
        case TPlaceKind::Global: return MakeAssignAt<TPlaceKind::Global>(place, mode, std::move(value), pos);
        case TPlaceKind::Local: return MakeAssignAt<TPlaceKind::Local>(place, mode, std::move(value), pos);
        case TPlaceKind::Ref: break;
    }
    return MakeAssignAt<TPlaceKind::Ref>(place, mode, std::move(value), pos);
}

TExprPtr MakeRead(const TPlace& place, int pos) {
    switch (place.kind) {
        case TPlaceKind::Global: return std::make_unique<TReadExpr<TPlaceKind::Global>>(place.type, place.slot, pos);
        case TPlaceKind::Local: return std::make_unique<TReadExpr<TPlaceKind::Local>>(place.type, place.slot, pos);
        case TPlaceKind::Ref: break;
    }
    return std::make_unique<TReadExpr<TPlaceKind::Ref>>(place.type, place.slot, pos);
}


// Work spent computing constants while compiling, so texts of constants stay small.
constexpr std::int64_t kFoldSteps = 100000;

class TParser {
public:
    TParser(const std::vector<TToken>& tokens, TProgramCode& code) : t_(tokens), code_(code) {
        fold_.maxSteps = kFoldSteps;
    }

    void ParseProgram() {
        if (Is(TK::EndOfText)) return;
        while (true) {
            if (Accept(TK::Var)) {
                ParseVarSection();
            } else if (Accept(TK::Const)) {
                ParseConstSection();
            } else if (Is(TK::Procedure) || Is(TK::Function)) {
                ParseRoutine();
            } else {
                break;
            }
        }
        const int pos = Cur().position;
        Expect(TK::Begin);
        auto list = ParseStatementList(TK::End);
        Expect(TK::End);
        if (!Accept(TK::Semicolon) && !Accept(TK::Dot)) Expect(TK::Semicolon);
        Expect(TK::EndOfText);
        code_.main = std::make_unique<TCompoundStmt>(std::move(list), pos);
    }

private:
    // ------------------------------------------------------------ tokens
    const TToken& Cur() const { return t_[p_]; }
    const TToken& Next() const { return t_[std::min(p_ + 1, t_.size() - 1)]; }
    bool Is(TK k) const { return Cur().kind == k; }
    void Advance() {
        if (p_ + 1 < t_.size()) ++p_;
    }
    bool Accept(TK k) {
        if (!Is(k)) return false;
        Advance();
        return true;
    }
    const TToken& Expect(TK k) {
        if (!Is(k)) Fail(TScriptErrorCode::Expected, QStringLiteral("Se esperaba %1").arg(TokenKindText(k)), Cur().position);
        const TToken& t = Cur();
        Advance();
        return t;
    }

    struct TNest {
        TNest(TParser& p, int position) : p_(p) {
            if (++p_.nesting_ > kMaxNesting)
                Fail(TScriptErrorCode::NestingTooDeep, QStringLiteral("Anidamiento demasiado profundo"), position);
        }
        ~TNest() { --p_.nesting_; }
        TParser& p_;
    };

    // ------------------------------------------------------------ names
    std::unordered_map<QString, TSymbol>& Scope() { return routine_ ? locals_ : globals_; }

    const TSymbol* Lookup(const QString& name) const {
        const QString k = Key(name);
        if (routine_) {
            auto it = locals_.find(k);
            if (it != locals_.end()) return &it->second;
        }
        auto it = globals_.find(k);
        return it != globals_.end() ? &it->second : nullptr;
    }

    void Declare(const TToken& name, TSymbol symbol) {
        if (!Scope().emplace(Key(name.text), std::move(symbol)).second)
            Fail(TScriptErrorCode::DuplicateIdentifier, QStringLiteral("Identificador duplicado: %1").arg(name.text),
                 name.position);
    }

    TPlace NewVariable(TScriptType type) {
        TPlace place;
        place.type = type;
        if (routine_) {
            place.kind = TPlaceKind::Local;
            place.slot = routine_->frameSize++;
            routine_->fresh.emplace_back(place.slot, DefaultValue(type));
        } else {
            place.kind = TPlaceKind::Global;
            place.slot = static_cast<int>(code_.globals.size());
            code_.globals.push_back(DefaultValue(type));
        }
        return place;
    }

    // ------------------------------------------------------------ declarations
    TScriptType ParseType() {
        if (Accept(TK::String)) return TScriptType::String;
        if (!Is(TK::Identifier)) Fail(TScriptErrorCode::Expected, QStringLiteral("Se esperaba un tipo"), Cur().position);
        const TToken& t = Cur();
        const QString k = Key(t.text);
        TScriptType type;
        if (k == u"integer") {
            type = TScriptType::Integer;
        } else if (k == u"double" || k == u"real" || k == u"extended" || k == u"currency") {
            type = TScriptType::Double;
        } else if (k == u"boolean") {
            type = TScriptType::Boolean;
        } else if (k == u"tdatetime") {
            type = TScriptType::DateTime;
        } else {
            Fail(TScriptErrorCode::UnknownType, QStringLiteral("Tipo desconocido: %1").arg(t.text), t.position);
        }
        Advance();
        return type;
    }

    std::vector<const TToken*> ParseNameList() {
        std::vector<const TToken*> names{&Expect(TK::Identifier)};
        while (Accept(TK::Comma)) names.push_back(&Expect(TK::Identifier));
        return names;
    }

    void ParseVarSection() {
        do {
            const auto names = ParseNameList();
            Expect(TK::Colon);
            const TScriptType type = ParseType();
            Expect(TK::Semicolon);
            for (const TToken* n : names) {
                TSymbol s;
                s.place = NewVariable(type);
                Declare(*n, std::move(s));
            }
        } while (Is(TK::Identifier));
    }

    TScriptValue ParseConstantValue() {
        const int at = Cur().position;
        constOnly_ = true;
        TExprPtr e = ParseExpression();
        constOnly_ = false;
        if (!e->IsConstant()) ConstantRequired(at);
        return static_cast<const TConstExpr&>(*e).Value();
    }

    void ParseConstSection() {
        do {
            const TToken& name = Expect(TK::Identifier);
            Expect(TK::Equal);
            TSymbol s;
            s.kind = TSymbol::Kind::Constant;
            s.value = ParseConstantValue();
            Expect(TK::Semicolon);
            Declare(name, std::move(s));
        } while (Is(TK::Identifier));
    }

    void ParseRoutine() {
        const bool isFunction = Is(TK::Function);
        Advance();
        const TToken& name = Expect(TK::Identifier);
        auto owned = std::make_unique<TRoutine>();
        TRoutine* r = owned.get();
        code_.routines.push_back(std::move(owned));
        r->name = name.text;
        r->position = name.position;
        r->isFunction = isFunction;
        TSymbol self;
        self.kind = TSymbol::Kind::Routine;
        self.routine = r;
        Declare(name, self);

        routine_ = r;
        locals_.clear();
        // The function's name and Result name its result; the type comes after the parameters.
        if (isFunction) {
            TSymbol alias;
            alias.kind = TSymbol::Kind::ResultAlias;
            alias.routine = r;
            alias.place = TPlace{TPlaceKind::Local, static_cast<int>(kResultSlot), TScriptType::Integer};
            locals_.emplace(Key(name.text), alias);
            TSymbol result;
            result.place = alias.place;
            locals_.emplace(QStringLiteral("result"), result);
        }
        std::vector<std::pair<const TToken*, TParam>> params;
        if (Accept(TK::LeftParen) && !Accept(TK::RightParen)) {
            do {
                const bool byRef = Accept(TK::Var);
                const auto names = ParseNameList();
                Expect(TK::Colon);
                const TScriptType type = ParseType();
                for (const TToken* n : names) params.push_back({n, TParam{type, byRef}});
            } while (Accept(TK::Semicolon));
            Expect(TK::RightParen);
        }
        r->frameSize = static_cast<int>(kFirstParamSlot + params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            r->params.push_back(params[i].second);
            TSymbol s;
            s.place = TPlace{params[i].second.byRef ? TPlaceKind::Ref : TPlaceKind::Local,
                             static_cast<int>(kFirstParamSlot + i), params[i].second.type};
            Declare(*params[i].first, s);
        }
        if (isFunction) {
            Expect(TK::Colon);
            r->resultType = ParseType();
            locals_[Key(name.text)].place.type = r->resultType;
            locals_[QStringLiteral("result")].place.type = r->resultType;
            r->fresh.emplace_back(static_cast<int>(kResultSlot), DefaultValue(r->resultType));
        }
        Expect(TK::Semicolon);
        while (true) {
            if (Accept(TK::Var))
                ParseVarSection();
            else if (Accept(TK::Const))
                ParseConstSection();
            else
                break;
        }
        const int pos = Cur().position;
        Expect(TK::Begin);
        auto list = ParseStatementList(TK::End);
        Expect(TK::End);
        Expect(TK::Semicolon);
        r->body = std::make_unique<TCompoundStmt>(std::move(list), pos);
        routine_ = nullptr;
        locals_.clear();
    }

    // ------------------------------------------------------------ statements
    std::vector<TStmtPtr> ParseStatementList(TK terminator) {
        std::vector<TStmtPtr> list;
        do {
            TStmtPtr s = ParseStatement();
            if (!dynamic_cast<TEmptyStmt*>(s.get())) list.push_back(std::move(s));
        } while (Accept(TK::Semicolon));
        if (Is(TK::Else) && p_ > 0 && t_[p_ - 1].kind == TK::Semicolon)
            Fail(TScriptErrorCode::Expected, QStringLiteral("No se permite ';' antes de 'else'"), t_[p_ - 1].position);
        if (!Is(terminator)) Expect(Is(TK::EndOfText) ? terminator : TK::Semicolon);
        return list;
    }

    TStmtPtr ParseStatement() {
        const TToken& tok = Cur();
        TNest nest(*this, tok.position);
        switch (tok.kind) {
            case TK::Begin: {
                Advance();
                auto list = ParseStatementList(TK::End);
                Expect(TK::End);
                return std::make_unique<TCompoundStmt>(std::move(list), tok.position);
            }
            case TK::If: {
                Advance();
                TExprPtr cond = ParseCondition();
                Expect(TK::Then);
                TStmtPtr then = ParseStatement();
                TStmtPtr otherwise = Accept(TK::Else) ? ParseStatement() : nullptr;
                return std::make_unique<TIfStmt>(std::move(cond), std::move(then), std::move(otherwise), tok.position);
            }
            case TK::While: {
                Advance();
                TExprPtr cond = ParseCondition();
                Expect(TK::Do);
                TStmtPtr body = ParseLoopBody();
                return std::make_unique<TWhileStmt>(std::move(cond), std::move(body), tok.position);
            }
            case TK::Repeat: {
                Advance();
                ++loopDepth_;
                auto body = ParseStatementList(TK::Until);
                --loopDepth_;
                Expect(TK::Until);
                TExprPtr cond = ParseCondition();
                return std::make_unique<TRepeatStmt>(std::move(body), std::move(cond), tok.position);
            }
            case TK::For: return ParseFor();
            case TK::Case: return ParseCase();
            case TK::Identifier: return ParseNameStatement();
            case TK::Semicolon:
            case TK::End:
            case TK::Else:
            case TK::Until: return std::make_unique<TEmptyStmt>(tok.position);
            default: break;
        }
        Fail(TScriptErrorCode::Expected, QStringLiteral("Se esperaba una instrucción"), tok.position);
    }

    TStmtPtr ParseLoopBody() {
        ++loopDepth_;
        TStmtPtr body = ParseStatement();
        --loopDepth_;
        return body;
    }

    TExprPtr ParseCondition() {
        const int pos = Cur().position;
        TExprPtr e = ParseExpression();
        RequireKind(*e, TKind::Boolean, pos);
        return e;
    }

    static void RequireKind(const TExpr& e, TKind kind, int position) {
        if (e.Kind() != kind && e.Kind() != TKind::Dynamic) ThrowTypeMismatch(kind, e.Kind(), position);
    }

    bool IsForControl(const TPlace& p) const {
        return std::any_of(forControls_.begin(), forControls_.end(),
                           [&](const TPlace& c) { return c.kind == p.kind && c.slot == p.slot; });
    }

    TStmtPtr ParseAssignTo(const TToken& name, const TPlace& place) {
        if (IsForControl(place))
            Fail(TScriptErrorCode::CannotAssign, QStringLiteral("No se puede asignar a la variable de control: %1").arg(name.text),
                 name.position);
        Expect(TK::Assign);
        const int pos = Cur().position;
        TExprPtr value = ParseExpression();
        if (!CanStore(place.type, value->Kind())) ThrowTypeMismatch(KindOf(place.type), value->Kind(), pos);
        return MakeAssign(place, std::move(value), name.position);
    }

    [[noreturn]] void CannotAssign(const TToken& name) {
        Fail(TScriptErrorCode::CannotAssign, QStringLiteral("No se puede asignar: %1").arg(name.text), name.position);
    }

    TStmtPtr ParseNameStatement() {
        const TToken& tok = Cur();
        if (const TSymbol* s = Lookup(tok.text)) {
            switch (s->kind) {
                case TSymbol::Kind::Variable:
                    Advance();
                    return ParseAssignTo(tok, s->place);
                case TSymbol::Kind::ResultAlias:
                    if (Next().kind == TK::Assign) {
                        Advance();
                        return ParseAssignTo(tok, s->place);
                    }
                    [[fallthrough]];
                case TSymbol::Kind::Routine: {
                    if (Next().kind == TK::Assign) CannotAssign(tok);
                    TExprPtr call = ParseRoutineCall(*s->routine);
                    if (Is(TK::Assign)) CannotAssign(tok);
                    return std::make_unique<TCallStmt>(std::move(call), tok.position);
                }
                case TSymbol::Kind::Constant: CannotAssign(tok);
            }
        }
        const QString k = Key(tok.text);
        if (Next().kind == TK::Assign && (FindBuiltin(tok.text) || IsDecodeDate(tok.text))) CannotAssign(tok);
        if (const TBuiltinInfo* b = FindBuiltin(tok.text)) {
            TExprPtr call = ParseBuiltinCall(*b);
            if (Is(TK::Assign)) CannotAssign(tok);
            return std::make_unique<TCallStmt>(std::move(call), tok.position);
        }
        if (IsDecodeDate(tok.text)) return ParseDecodeDate();
        if (k == u"exit" || k == u"break" || k == u"continue") {
            Advance();
            if (k == u"exit") return std::make_unique<TFlowStmt>(TFlow::Exit, tok.position);
            if (loopDepth_ == 0)
                Fail(TScriptErrorCode::MisplacedStatement, QStringLiteral("%1 fuera de un ciclo").arg(tok.text), tok.position);
            return std::make_unique<TFlowStmt>(k == u"break" ? TFlow::Break : TFlow::Continue, tok.position);
        }
        if (k == u"true" || k == u"false") CannotAssign(tok);
        // A host name: only an assignment can start a statement with it.
        Advance();
        if (Is(TK::LeftParen))
            Fail(TScriptErrorCode::UnknownIdentifier, QStringLiteral("Identificador desconocido: %1").arg(tok.text), tok.position);
        Expect(TK::Assign);
        TExprPtr value = ParseExpression();
        return std::make_unique<THostAssignStmt>(tok.text, std::move(value), tok.position);
    }

    TStmtPtr ParseFor() {
        const int pos = Cur().position;
        Advance();
        const TToken& name = Expect(TK::Identifier);
        const TSymbol* s = Lookup(name.text);
        const TPlaceKind scopeKind = routine_ ? TPlaceKind::Local : TPlaceKind::Global;
        if (!s || s->kind != TSymbol::Kind::Variable || s->place.kind != scopeKind || s->place.type != TScriptType::Integer)
            Fail(TScriptErrorCode::VariableRequired, QStringLiteral("Variable de control no válida: %1").arg(name.text),
                 name.position);
        const TPlace place = s->place;
        if (IsForControl(place))
            Fail(TScriptErrorCode::CannotAssign, QStringLiteral("No se puede asignar a la variable de control: %1").arg(name.text),
                 name.position);
        Expect(TK::Assign);
        int at = Cur().position;
        TExprPtr from = ParseExpression();
        RequireKind(*from, TKind::Integer, at);
        const bool down = Is(TK::Downto);
        if (!Accept(TK::Downto)) Expect(TK::To);
        at = Cur().position;
        TExprPtr to = ParseExpression();
        RequireKind(*to, TKind::Integer, at);
        Expect(TK::Do);
        forControls_.push_back(place);
        TStmtPtr body = ParseLoopBody();
        forControls_.pop_back();
        if (place.kind == TPlaceKind::Global)
            return std::make_unique<TForStmt<TPlaceKind::Global>>(place.slot, std::move(from), std::move(to), down,
                                                                  std::move(body), pos);
        return std::make_unique<TForStmt<TPlaceKind::Local>>(place.slot, std::move(from), std::move(to), down,
                                                             std::move(body), pos);
    }

    std::int64_t ParseCaseLabel() {
        const int at = Cur().position;
        const TScriptValue v = ParseConstantValue();
        if (v.Type() != TScriptType::Integer) ThrowTypeMismatch(TKind::Integer, KindOf(v.Type()), at);
        return v.AsInteger();
    }

    TStmtPtr ParseCase() {
        const int pos = Cur().position;
        Advance();
        const int at = Cur().position;
        TExprPtr selector = ParseExpression();
        RequireKind(*selector, TKind::Integer, at);
        Expect(TK::Of);
        std::vector<TCaseStmt::TLabel> labels;
        std::vector<TStmtPtr> branches;
        while (!Is(TK::Else) && !Is(TK::End)) {
            do {
                const int labelAt = Cur().position;
                const std::int64_t low = ParseCaseLabel();
                const std::int64_t high = Accept(TK::DotDot) ? ParseCaseLabel() : low;
                if (high < low)
                    Fail(TScriptErrorCode::DuplicateCaseLabel, QStringLiteral("Rango vacío: %1..%2").arg(low).arg(high), labelAt);
                for (const auto& l : labels)
                    if (low <= l.high && l.low <= high)
                        Fail(TScriptErrorCode::DuplicateCaseLabel, QStringLiteral("Etiqueta duplicada: %1").arg(std::max(low, l.low)),
                             labelAt);
                labels.push_back({low, high, branches.size()});
            } while (Accept(TK::Comma));
            Expect(TK::Colon);
            branches.push_back(ParseStatement());
            if (!Accept(TK::Semicolon)) break;
        }
        std::vector<TStmtPtr> otherwise;
        if (Accept(TK::Else)) otherwise = ParseStatementList(TK::End);
        Expect(TK::End);
        return std::make_unique<TCaseStmt>(std::move(selector), std::move(labels), std::move(branches), std::move(otherwise), pos);
    }

    TPlace ParseVariableArgument(TScriptType type) {
        const TToken& tok = Cur();
        const TSymbol* s = Is(TK::Identifier) ? Lookup(tok.text) : nullptr;
        const TK after = Next().kind;
        if (!s || (s->kind != TSymbol::Kind::Variable) || (after != TK::Comma && after != TK::RightParen))
            Fail(TScriptErrorCode::VariableRequired, QStringLiteral("Se requiere una variable"), tok.position);
        if (s->place.type != type) ThrowTypeMismatch(KindOf(type), KindOf(s->place.type), tok.position);
        Advance();
        return s->place;
    }

    TStmtPtr ParseDecodeDate() {
        const TToken& tok = Cur();
        Advance();
        Expect(TK::LeftParen);
        const int at = Cur().position;
        TExprPtr date = ParseExpression();
        if (!IsNumericKind(date->Kind()) && date->Kind() != TKind::Dynamic) ThrowTypeMismatch(TKind::DateTime, date->Kind(), at);
        TPlace parts[3];
        for (TPlace& p : parts) {
            Expect(TK::Comma);
            p = ParseVariableArgument(TScriptType::Integer);
        }
        Expect(TK::RightParen);
        return std::make_unique<TDecodeDateStmt>(std::move(date), parts[0], parts[1], parts[2], tok.position);
    }

    // ------------------------------------------------------------ calls
    [[noreturn]] void ArgumentCount(bool tooMany, const QString& name, int position) {
        Fail(TScriptErrorCode::ArgumentCount,
             (tooMany ? QStringLiteral("Demasiados argumentos: %1") : QStringLiteral("Faltan argumentos: %1")).arg(name), position);
    }

    TExprPtr ParseRoutineCall(const TRoutine& r) {
        const TToken& tok = Cur();
        if (constOnly_) ConstantRequired(tok.position);
        Advance();
        std::vector<TCallExpr::TArg> args;
        int height = 1;
        const bool parens = Accept(TK::LeftParen);
        if (parens && !Is(TK::RightParen)) {
            do {
                const int at = Cur().position;
                if (args.size() >= r.params.size()) ArgumentCount(true, r.name, at);
                const TParam& p = r.params[args.size()];
                TCallExpr::TArg arg;
                if (p.byRef) {
                    arg.place = ParseVariableArgument(p.type);
                } else {
                    arg.value = ParseExpression();
                    if (!CanStore(p.type, arg.value->Kind())) ThrowTypeMismatch(KindOf(p.type), arg.value->Kind(), at);
                    height = std::max(height, arg.value->Height() + 1);
                }
                args.push_back(std::move(arg));
            } while (Accept(TK::Comma));
        }
        if (args.size() < r.params.size()) ArgumentCount(false, r.name, Cur().position);
        if (parens) Expect(TK::RightParen);
        CheckHeight(height, tok.position);
        return std::make_unique<TCallExpr>(&r, std::move(args), tok.position, height);
    }

    TExprPtr ParseBuiltinCall(const TBuiltinInfo& b) {
        const TToken& tok = Cur();
        if (constOnly_) ConstantRequired(tok.position);
        Advance();
        const int maxArgs = static_cast<int>(std::strlen(b.signature));
        std::vector<TExprPtr> args;
        TKind kinds[kMaxBuiltinArgs] = {};
        int height = 1;
        const bool parens = Accept(TK::LeftParen);
        if (parens && !Is(TK::RightParen)) {
            do {
                const int at = Cur().position;
                const int i = static_cast<int>(args.size());
                if (i >= maxArgs) ArgumentCount(true, tok.text, at);
                TExprPtr e = ParseExpression();
                const TKind k = e->Kind();
                const char want = b.signature[i];
                if (k != TKind::Dynamic) {
                    if (want == 'I' && k != TKind::Integer) ThrowTypeMismatch(TKind::Integer, k, at);
                    if (want == 'S' && k != TKind::String) ThrowTypeMismatch(TKind::String, k, at);
                    if ((want == 'N' || want == 'D') && !IsNumericKind(k))
                        ThrowTypeMismatch(want == 'D' ? TKind::DateTime : TKind::Double, k, at);
                }
                kinds[i] = k;
                height = std::max(height, e->Height() + 1);
                args.push_back(std::move(e));
            } while (Accept(TK::Comma));
        }
        if (static_cast<int>(args.size()) < b.requiredArgs) ArgumentCount(false, tok.text, Cur().position);
        if (parens) Expect(TK::RightParen);
        CheckHeight(height, tok.position);
        const TKind result = BuiltinResultKind(b, kinds, static_cast<int>(args.size()));
        return std::make_unique<TBuiltinExpr>(b.function, b.signature, result, std::move(args), tok.position, height);
    }

    // ------------------------------------------------------------ expressions
    [[noreturn]] void ConstantRequired(int position) {
        Fail(TScriptErrorCode::ConstantRequired, QStringLiteral("Se esperaba una expresión constante"), position);
    }

    static void CheckHeight(int height, int position) {
        if (height > kMaxExpressionHeight)
            Fail(TScriptErrorCode::NestingTooDeep, QStringLiteral("Expresión demasiado compleja"), position);
    }

    static bool RelationalOp(TK k, TOp& op) {
        switch (k) {
            case TK::Equal: op = TOp::Equal; return true;
            case TK::NotEqual: op = TOp::NotEqual; return true;
            case TK::Less: op = TOp::Less; return true;
            case TK::LessEqual: op = TOp::LessEqual; return true;
            case TK::Greater: op = TOp::Greater; return true;
            case TK::GreaterEqual: op = TOp::GreaterEqual; return true;
            default: return false;
        }
    }
    static bool AddingOp(TK k, TOp& op) {
        switch (k) {
            case TK::Plus: op = TOp::Add; return true;
            case TK::Minus: op = TOp::Subtract; return true;
            case TK::Or: op = TOp::Or; return true;
            case TK::Xor: op = TOp::Xor; return true;
            default: return false;
        }
    }
    static bool MultiplyingOp(TK k, TOp& op) {
        switch (k) {
            case TK::Star: op = TOp::Multiply; return true;
            case TK::Slash: op = TOp::Divide; return true;
            case TK::Div: op = TOp::IntDiv; return true;
            case TK::Mod: op = TOp::Mod; return true;
            case TK::And: op = TOp::And; return true;
            default: return false;
        }
    }

    TExprPtr ParseExpression() {
        TExprPtr l = ParseSimple();
        TOp op;
        if (RelationalOp(Cur().kind, op)) {
            const int pos = Cur().position;
            Advance();
            l = MakeBinary(op, std::move(l), ParseSimple(), pos);
        }
        return l;
    }

    TExprPtr ParseSimple() {
        TExprPtr l = ParseTerm();
        TOp op;
        while (AddingOp(Cur().kind, op)) {
            const int pos = Cur().position;
            Advance();
            l = MakeBinary(op, std::move(l), ParseTerm(), pos);
        }
        return l;
    }

    TExprPtr ParseTerm() {
        TExprPtr l = ParseFactor();
        TOp op;
        while (MultiplyingOp(Cur().kind, op)) {
            const int pos = Cur().position;
            Advance();
            l = MakeBinary(op, std::move(l), ParseFactor(), pos);
        }
        return l;
    }

    TExprPtr ParseFactor() {
        const TToken& tok = Cur();
        TNest nest(*this, tok.position);
        switch (tok.kind) {
            case TK::IntegerLiteral:
                Advance();
                return std::make_unique<TConstExpr>(TScriptValue::FromInteger(tok.integer), tok.position);
            case TK::RealLiteral:
                Advance();
                return std::make_unique<TConstExpr>(TScriptValue::FromDouble(tok.real), tok.position);
            case TK::StringLiteral:
                Advance();
                return std::make_unique<TConstExpr>(TScriptValue::FromString(tok.text), tok.position);
            case TK::LeftParen: {
                Advance();
                TExprPtr e = ParseExpression();
                Expect(TK::RightParen);
                return e;
            }
            case TK::Not:
                Advance();
                return MakeUnary(TOp::Not, ParseFactor(), tok.position);
            case TK::Minus:
                Advance();
                // The smallest Integer is written as a sign before a number one past the largest.
                if (Cur().kind == TK::RealLiteral && Cur().minMagnitude) {
                    Advance();
                    return std::make_unique<TConstExpr>(TScriptValue::FromInteger(std::numeric_limits<std::int64_t>::min()),
                                                        tok.position);
                }
                return MakeUnary(TOp::Negate, ParseFactor(), tok.position);
            case TK::Plus:
                Advance();
                return MakeUnary(TOp::Identity, ParseFactor(), tok.position);
            case TK::Identifier: return ParseName();
            default: break;
        }
        Fail(TScriptErrorCode::Expected, QStringLiteral("Se esperaba una expresión"), tok.position);
    }

    TExprPtr ParseName() {
        const TToken& tok = Cur();
        if (const TSymbol* s = Lookup(tok.text)) {
            switch (s->kind) {
                case TSymbol::Kind::Variable:
                    if (constOnly_) ConstantRequired(tok.position);
                    Advance();
                    return MakeRead(s->place, tok.position);
                case TSymbol::Kind::Constant:
                    Advance();
                    return std::make_unique<TConstExpr>(s->value, tok.position);
                case TSymbol::Kind::ResultAlias:
                case TSymbol::Kind::Routine:
                    if (!s->routine->isFunction)
                        Fail(TScriptErrorCode::TypeMismatch, QStringLiteral("%1 no devuelve un valor").arg(tok.text), tok.position);
                    return ParseRoutineCall(*s->routine);
            }
        }
        const QString k = Key(tok.text);
        if (k == u"true" || k == u"false") {
            Advance();
            return std::make_unique<TConstExpr>(TScriptValue::FromBoolean(k == u"true"), tok.position);
        }
        if (const TBuiltinInfo* b = FindBuiltin(tok.text)) return ParseBuiltinCall(*b);
        if (IsDecodeDate(tok.text))
            Fail(TScriptErrorCode::TypeMismatch, QStringLiteral("%1 no devuelve un valor").arg(tok.text), tok.position);
        if (constOnly_) ConstantRequired(tok.position);
        Advance();
        if (Is(TK::LeftParen))
            Fail(TScriptErrorCode::UnknownIdentifier, QStringLiteral("Identificador desconocido: %1").arg(tok.text), tok.position);
        return std::make_unique<THostReadExpr>(tok.text, tok.position);
    }

    // Operators on constants are computed once, here; their faults are compile errors.
    TExprPtr Fold(TExprPtr node) {
        return std::make_unique<TConstExpr>(node->Eval(fold_), node->Position());
    }

    TExprPtr MakeBinary(TOp op, TExprPtr l, TExprPtr r, int pos) {
        const TKind lk = l->Kind(), rk = r->Kind();
        TKind kind;
        if (!BinaryKind(op, lk, rk, kind)) ThrowOperandMismatch(op, lk, rk, pos);
        const int height = std::max(l->Height(), r->Height()) + 1;
        CheckHeight(height, pos);
        const bool constant = l->IsConstant() && r->IsConstant();
        TExprPtr node;
        if (lk == TKind::Integer && rk == TKind::Integer && kind == TKind::Integer) {
            node = MakeIntBinary(op, std::move(l), std::move(r), pos, height);
        } else if ((kind == TKind::Double || kind == TKind::DateTime) && IsNumericKind(lk) && IsNumericKind(rk)) {
            node = MakeNumBinary(op, kind, std::move(l), std::move(r), pos, height);
        } else if (IsComparison(op) && lk == TKind::Integer && rk == TKind::Integer) {
            node = MakeCompare<TCompareMode::Integers>(op, std::move(l), std::move(r), pos, height);
        } else if (IsComparison(op) && IsNumericKind(lk) && IsNumericKind(rk)) {
            if (lk == TKind::Integer || rk == TKind::Integer)
                node = MakeCompare<TCompareMode::Mixed>(op, std::move(l), std::move(r), pos, height);
            else
                node = MakeCompare<TCompareMode::Reals>(op, std::move(l), std::move(r), pos, height);
        } else if (op == TOp::And && lk == TKind::Boolean && rk == TKind::Boolean) {
            node = std::make_unique<TBoolLogicExpr<true>>(std::move(l), std::move(r), pos, height);
        } else if (op == TOp::Or && lk == TKind::Boolean && rk == TKind::Boolean) {
            node = std::make_unique<TBoolLogicExpr<false>>(std::move(l), std::move(r), pos, height);
        } else {
            node = std::make_unique<TGenericBinaryExpr>(op, kind, std::move(l), std::move(r), pos, height);
        }
        return constant ? Fold(std::move(node)) : std::move(node);
    }

    TExprPtr MakeUnary(TOp op, TExprPtr e, int pos) {
        TKind kind;
        if (!UnaryKind(op, e->Kind(), kind))
            Fail(TScriptErrorCode::TypeMismatch,
                 QStringLiteral("Tipo incompatible para '%1': %2").arg(OpText(op), KindName(e->Kind())), pos);
        CheckHeight(e->Height() + 1, pos);
        const bool constant = e->IsConstant();
        TExprPtr node = std::make_unique<TUnaryExpr>(op, kind, std::move(e), pos);
        return constant ? Fold(std::move(node)) : std::move(node);
    }

    const std::vector<TToken>& t_;
    std::size_t p_ = 0;
    TProgramCode& code_;
    std::unordered_map<QString, TSymbol> globals_, locals_;
    TRoutine* routine_ = nullptr;
    int nesting_ = 0;
    int loopDepth_ = 0;
    bool constOnly_ = false;
    std::vector<TPlace> forControls_;
    TScriptExec fold_;
};

}  // namespace

std::unique_ptr<TProgramCode> TScriptCompiler::Compile(const QString& source) {
    const std::vector<TToken> tokens = TScriptLexer::Tokenize(source);
    auto code = std::make_unique<TProgramCode>();
    TParser parser(tokens, *code);
    parser.ParseProgram();
    return code;
}

}  // namespace tarvelo
