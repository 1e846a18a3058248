/*
 * Turns the text of a Pascal-like script into a tree of expression and statement nodes, in one
 * pass over its tokens. Compile tokenizes the source and hands the tokens to TParser, whose
 * methods call each other down the grammar: declarations fill symbol tables and hand out variable
 * slots, and statements and expressions look those names up. Because it is one pass, a name must
 * be declared above its first use. Types are checked as nodes are built, and the Make functions
 * pick a node class specialised by operand kinds, storage place and constant operands. Operators
 * on constants are computed at once, and the first error is thrown, ending the compilation.
 */
#include "Platform/Script/ScriptCompiler.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>

#include "Platform/Script/ScriptBuiltins.h"
#include "Platform/Script/ScriptLexer.h"

namespace tarvelo {

namespace {

using TK = TTokenKind;

// What a declared name stands for; kind tells which of the other fields count. ResultAlias is a
// function's own name inside that function and needs two of them: place when the name is assigned
// to, routine when it is called.
struct TSymbol {
    enum class Kind { Variable, Constant, Routine, ResultAlias } kind = Kind::Variable;
    TPlace place;                 // Variable, ResultAlias
    TScriptValue value;           // Constant
    TRoutine* routine = nullptr;  // Routine, ResultAlias
};

// Names are declared and looked up through this key, so Total and TOTAL are one name. Literals
// compared with a key must be written case-folded, as u"exit" is.
QString Key(const QString& name) { return name.toCaseFolded(); }

// The typed operator nodes; with a constant right operand (K) its value is kept in the node.
template <bool K>
TExprPtr MakeIntBinaryK(TOp op, TExprPtr l, TExprPtr r, int pos, int h) {
    // Xor sits in the default, so an operator without a case here would be built as Xor.
    // MakeBinary comes here when two Integers give an Integer, which means BinaryKind must not
    // report Integer for Divide.
    switch (op) {
        case TOp::Add: return std::make_unique<TIntBinaryExpr<TOp::Add, K>>(std::move(l), std::move(r), pos, h);
        case TOp::Subtract:
            return std::make_unique<TIntBinaryExpr<TOp::Subtract, K>>(std::move(l), std::move(r), pos, h);
        case TOp::Multiply:
            return std::make_unique<TIntBinaryExpr<TOp::Multiply, K>>(std::move(l), std::move(r), pos, h);
        case TOp::IntDiv: return std::make_unique<TIntBinaryExpr<TOp::IntDiv, K>>(std::move(l), std::move(r), pos, h);
        case TOp::Mod: return std::make_unique<TIntBinaryExpr<TOp::Mod, K>>(std::move(l), std::move(r), pos, h);
        case TOp::And: return std::make_unique<TIntBinaryExpr<TOp::And, K>>(std::move(l), std::move(r), pos, h);
        case TOp::Or: return std::make_unique<TIntBinaryExpr<TOp::Or, K>>(std::move(l), std::move(r), pos, h);
        default: return std::make_unique<TIntBinaryExpr<TOp::Xor, K>>(std::move(l), std::move(r), pos, h);
    }
}

// A constant is looked for on the right side alone: x + 1 gets the K form, 1 + x the plain one.
// The condition is evaluated before either branch moves r, so r can still be asked.
TExprPtr MakeIntBinary(TOp op, TExprPtr l, TExprPtr r, int pos, int h) {
    return r->IsConstant() ? MakeIntBinaryK<true>(op, std::move(l), std::move(r), pos, h)
                           : MakeIntBinaryK<false>(op, std::move(l), std::move(r), pos, h);
}

template <bool K>
TExprPtr MakeNumBinaryK(TOp op, TKind kind, TExprPtr l, TExprPtr r, int pos, int h) {
    // As in the integer version the last operator is the default: only Add, Subtract, Multiply and
    // Divide may be passed, and anything else would become a division.
    switch (op) {
        case TOp::Add: return std::make_unique<TNumBinaryExpr<TOp::Add, K>>(kind, std::move(l), std::move(r), pos, h);
        case TOp::Subtract:
            return std::make_unique<TNumBinaryExpr<TOp::Subtract, K>>(kind, std::move(l), std::move(r), pos, h);
        case TOp::Multiply:
            return std::make_unique<TNumBinaryExpr<TOp::Multiply, K>>(kind, std::move(l), std::move(r), pos, h);
        default: return std::make_unique<TNumBinaryExpr<TOp::Divide, K>>(kind, std::move(l), std::move(r), pos, h);
    }
}

// kind is the kind of the result, which MakeBinary passes as Double or DateTime; the operands may
// be of other numeric kinds, such as an Integer on one side.
TExprPtr MakeNumBinary(TOp op, TKind kind, TExprPtr l, TExprPtr r, int pos, int h) {
    // A Currency constant is no literal a script writes, but an amount keeps to the general path.
    return r->IsConstant() && r->Kind() != TKind::Currency
               ? MakeNumBinaryK<true>(op, kind, std::move(l), std::move(r), pos, h)
               : MakeNumBinaryK<false>(op, kind, std::move(l), std::move(r), pos, h);
}

template <TCompareMode M, bool K>
TExprPtr MakeCompareK(TOp op, TExprPtr l, TExprPtr r, int pos, int h) {
    // Takes the six comparisons only; GreaterEqual is the default, and MakeBinary tests
    // IsComparison before it comes here.
    switch (op) {
        case TOp::Equal: return std::make_unique<TNumCompareExpr<TOp::Equal, M, K>>(std::move(l), std::move(r), pos, h);
        case TOp::NotEqual:
            return std::make_unique<TNumCompareExpr<TOp::NotEqual, M, K>>(std::move(l), std::move(r), pos, h);
        case TOp::Less: return std::make_unique<TNumCompareExpr<TOp::Less, M, K>>(std::move(l), std::move(r), pos, h);
        case TOp::LessEqual:
            return std::make_unique<TNumCompareExpr<TOp::LessEqual, M, K>>(std::move(l), std::move(r), pos, h);
        case TOp::Greater:
            return std::make_unique<TNumCompareExpr<TOp::Greater, M, K>>(std::move(l), std::move(r), pos, h);
        default: return std::make_unique<TNumCompareExpr<TOp::GreaterEqual, M, K>>(std::move(l), std::move(r), pos, h);
    }
}

template <TCompareMode M>
TExprPtr MakeCompare(TOp op, TExprPtr l, TExprPtr r, int pos, int h) {
    // A Mixed comparison has an Integer on one side and a real on the other, and has no constant
    // form. The compile-time test also keeps the Mixed node with K set from being instantiated at
    // all.
    if constexpr (M != TCompareMode::Mixed) {
        if (r->IsConstant()) return MakeCompareK<M, true>(op, std::move(l), std::move(r), pos, h);
    }
    return MakeCompareK<M, false>(op, std::move(l), std::move(r), pos, h);
}

// Turns the run-time mode into a template argument, as MakeAssign does with the place kind, so the
// node's class already says where and how to store. Checked leaves the switch and is built at the
// end.
template <TPlaceKind P>
TStmtPtr MakeAssignAt(const TPlace& place, TStoreMode mode, TExprPtr value, int valueAt, int pos) {
    switch (mode) {
        case TStoreMode::Integer:
            return std::make_unique<TAssignStmt<P, TStoreMode::Integer>>(place, std::move(value), valueAt, pos);
        case TStoreMode::Double:
            return std::make_unique<TAssignStmt<P, TStoreMode::Double>>(place, std::move(value), valueAt, pos);
        case TStoreMode::DateTime:
            return std::make_unique<TAssignStmt<P, TStoreMode::DateTime>>(place, std::move(value), valueAt, pos);
        case TStoreMode::Boolean:
            return std::make_unique<TAssignStmt<P, TStoreMode::Boolean>>(place, std::move(value), valueAt, pos);
        case TStoreMode::Checked: break;
    }
    return std::make_unique<TAssignStmt<P, TStoreMode::Checked>>(place, std::move(value), valueAt, pos);
}

// Chooses the cheapest store that is still right for the target. The value's kind is read first
// because the pointer is moved into the node later.
TStmtPtr MakeAssign(const TPlace& place, TExprPtr value, int valueAt, int pos) {
    const TKind k = value->Kind();
    TStoreMode mode = TStoreMode::Checked;
    // The shortcuts store values the type takes as they are; the rest is converted and checked.
    const bool asIs = place.narrow == TNarrow::None && k != TKind::Currency;
    // With an Integer value, an Integer variable gets the Integer mode, while a Byte has a narrow
    // range and stays Checked. A Double variable takes an Integer value in Double mode, but a
    // Currency value clears asIs and stays Checked. A Dynamic value matches none of these tests,
    // so its store is Checked too.
    if (place.type == TScriptType::Integer && k == TKind::Integer && asIs) mode = TStoreMode::Integer;
    if (place.type == TScriptType::Double && IsNumericKind(k) && asIs) mode = TStoreMode::Double;
    if (place.type == TScriptType::DateTime && IsNumericKind(k) && asIs) mode = TStoreMode::DateTime;
    if (place.type == TScriptType::Boolean && k == TKind::Boolean) mode = TStoreMode::Boolean;
    switch (place.kind) {
        case TPlaceKind::Global: return MakeAssignAt<TPlaceKind::Global>(place, mode, std::move(value), valueAt, pos);
        case TPlaceKind::Local: return MakeAssignAt<TPlaceKind::Local>(place, mode, std::move(value), valueAt, pos);
        case TPlaceKind::Ref: break;
    }
    return MakeAssignAt<TPlaceKind::Ref>(place, mode, std::move(value), valueAt, pos);
}

// A constant the target's type refuses (300 for a Byte) fails when compiling.
void CheckConstantStore(const TExpr& value, const TDeclType& type, int valueAt) {
    // Values not known yet pass here without a test; their store is checked when the script runs,
    // through the Checked mode that MakeAssign picks for narrow targets.
    if (!value.IsConstant()) return;
    // The probe exists only so that StoreValue can throw at the value's position. What it stores
    // is dropped, and the expression itself stays unchanged.
    TScriptValue probe;
    StoreValue(probe, type.type, static_cast<const TConstExpr&>(value).Value(), valueAt, type.narrow);
}

// One type name of the language, paired with the storage type and the narrower range it stands
// for. ParseType compares the name with a folded key, so a capital letter here would make the
// entry unreachable.
struct TTypeName {
    const char16_t* name;  // case-folded
    TDeclType type;
};

// Several names share one pair and are therefore the same type, also for var parameters: integer
// and int64, or cardinal and longword. The name string is missing because the lexer gives it a
// token of its own, which ParseType handles first.
const TTypeName kTypeNames[] = {
    {u"integer", {TScriptType::Integer, TNarrow::None}},      {u"int64", {TScriptType::Integer, TNarrow::None}},
    {u"longint", {TScriptType::Integer, TNarrow::LongInt}},   {u"cardinal", {TScriptType::Integer, TNarrow::Cardinal}},
    {u"longword", {TScriptType::Integer, TNarrow::Cardinal}}, {u"smallint", {TScriptType::Integer, TNarrow::SmallInt}},
    {u"word", {TScriptType::Integer, TNarrow::Word}},         {u"shortint", {TScriptType::Integer, TNarrow::ShortInt}},
    {u"byte", {TScriptType::Integer, TNarrow::Byte}},         {u"double", {TScriptType::Double, TNarrow::None}},
    {u"real", {TScriptType::Double, TNarrow::None}},          {u"extended", {TScriptType::Double, TNarrow::None}},
    {u"single", {TScriptType::Double, TNarrow::Single}},      {u"currency", {TScriptType::Currency, TNarrow::None}},
    {u"boolean", {TScriptType::Boolean, TNarrow::None}},      {u"ansistring", {TScriptType::String, TNarrow::None}},
    {u"char", {TScriptType::String, TNarrow::Char}},          {u"tdatetime", {TScriptType::DateTime, TNarrow::None}},
    {u"tdate", {TScriptType::DateTime, TNarrow::None}},       {u"ttime", {TScriptType::DateTime, TNarrow::None}},
};

template <TReadForm F>
TExprPtr MakeReadAs(const TPlace& place, int pos) {
    switch (place.kind) {
        case TPlaceKind::Global: return std::make_unique<TReadExpr<TPlaceKind::Global, F>>(place.type, place.slot, pos);
        case TPlaceKind::Local: return std::make_unique<TReadExpr<TPlaceKind::Local, F>>(place.type, place.slot, pos);
        case TPlaceKind::Ref: break;
    }
    return std::make_unique<TReadExpr<TPlaceKind::Ref, F>>(place.type, place.slot, pos);
}

// Double and DateTime are read in the same form; place.type still goes to the node, so the two
// kinds stay apart when operators are chosen.
TExprPtr MakeRead(const TPlace& place, int pos) {
    switch (place.type) {
        case TScriptType::Integer: return MakeReadAs<TReadForm::Integer>(place, pos);
        case TScriptType::Double:
        case TScriptType::DateTime: return MakeReadAs<TReadForm::Real>(place, pos);
        default: return MakeReadAs<TReadForm::Any>(place, pos);
    }
}


// Work spent computing constants while compiling, so texts of constants stay small.
constexpr std::int64_t kFoldSteps = 100000;

// Recursive-descent parser that emits nodes as it reads and keeps no syntax tree of its own. An
// error leaves by exception without restoring the counters and flags below, so one parser serves
// one source and is then discarded.
class TParser {
public:
    TParser(const std::vector<TToken>& tokens, TProgramCode& code) : t_(tokens), code_(code) {
        fold_.maxSteps = kFoldSteps;
    }

    void ParseProgram() {
        // A source without tokens is accepted and leaves code_.main unset, so whoever runs the
        // program has to expect that.
        if (Is(TK::EndOfText)) return;
        while (true) {
            // The sections may come in any order and be repeated; the first token that opens none
            // of them has to be the begin of the main block.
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
        // The program may end in "end;" or "end.". With neither, the Expect fails and names the
        // semicolon as what was missing.
        if (!Accept(TK::Semicolon) && !Accept(TK::Dot)) Expect(TK::Semicolon);
        Expect(TK::EndOfText);
        code_.main = std::make_unique<TCompoundStmt>(std::move(list), pos);
    }

private:
    // ------------------------------------------------------------ tokens
    const TToken& Cur() const { return t_[p_]; }
    // At the last token this gives that same token again, so looking ahead stays inside the
    // vector. t_ must not be empty, or size() - 1 would wrap around.
    const TToken& Next() const { return t_[std::min(p_ + 1, t_.size() - 1)]; }
    bool Is(TK k) const { return Cur().kind == k; }
    // Stops on the last token instead of running past it, so Cur() stays valid however often a
    // caller advances.
    void Advance() {
        if (p_ + 1 < t_.size()) ++p_;
    }
    bool Accept(TK k) {
        if (!Is(k)) return false;
        Advance();
        return true;
    }
    // Returns the token it consumed, not the one that follows. The reference points into t_, so
    // callers can keep it while parsing goes on.
    const TToken& Expect(TK k) {
        if (!Is(k))
            ThrowScriptError(TScriptErrorCode::Expected, QStringLiteral("Se esperaba %1").arg(TokenKindText(k)),
                             Cur().position);
        const TToken& t = Cur();
        Advance();
        return t;
    }

    // Counts one level for as long as it lives, on whichever path the method returns.
    // ParseStatement and ParseFactor share the counter, so blocks and parentheses together are
    // held to kMaxNesting and deep input ends in an error instead of exhausting the stack.
    struct TNest {
        TNest(TParser& p, int position) : p_(p) {
            if (++p_.nesting_ > kMaxNesting)
                ThrowScriptError(TScriptErrorCode::NestingTooDeep, QStringLiteral("Anidamiento demasiado profundo"),
                                 position);
        }
        ~TNest() { --p_.nesting_; }
        TParser& p_;
    };

    // ------------------------------------------------------------ names
    std::unordered_map<QString, TSymbol>& Scope() { return routine_ ? locals_ : globals_; }

    // Inside a routine its own names hide globals of the same name. Null means the script declares
    // no such name above this point; callers then try built-ins and at last the host.
    const TSymbol* Lookup(const QString& name) const {
        const QString k = Key(name);
        if (routine_) {
            auto it = locals_.find(k);
            if (it != locals_.end()) return &it->second;
        }
        auto it = globals_.find(k);
        return it != globals_.end() ? &it->second : nullptr;
    }

    // emplace refuses a key that is already there, which is how duplicates are found. Just the
    // current scope is tested, so a local may reuse a global's name.
    void Declare(const TToken& name, TSymbol symbol) {
        if (!Scope().emplace(Key(name.text), std::move(symbol)).second)
            ThrowScriptError(TScriptErrorCode::DuplicateIdentifier,
                             QStringLiteral("Identificador duplicado: %1").arg(name.text), name.position);
    }

    // Reserves the next slot in the frame of the routine being parsed, or in the program's globals
    // outside one. The slot is taken before Declare has accepted the name, which does no harm
    // since a duplicate ends the compilation.
    TPlace NewVariable(const TDeclType& type) {
        TPlace place;
        place.type = type.type;
        place.narrow = type.narrow;
        if (routine_) {
            place.kind = TPlaceKind::Local;
            place.slot = routine_->frameSize++;
            // Pairs the slot with the default value of its type. Parameters are not entered here,
            // because the call supplies them.
            routine_->fresh.emplace_back(place.slot, DefaultValue(type.type, type.narrow));
        } else {
            place.kind = TPlaceKind::Global;
            place.slot = static_cast<int>(code_.globals.size());
            code_.globals.push_back(DefaultValue(type.type, type.narrow));
        }
        return place;
    }

    // ------------------------------------------------------------ declarations
    TDeclType ParseType() {
        // string is a keyword token, not an identifier, so the table search below would not find
        // it.
        if (Accept(TK::String)) return {TScriptType::String, TNarrow::None};
        if (!Is(TK::Identifier))
            ThrowScriptError(TScriptErrorCode::Expected, QStringLiteral("Se esperaba un tipo"), Cur().position);
        const TToken& t = Cur();
        const QString k = Key(t.text);
        for (const TTypeName& n : kTypeNames) {
            if (k == n.name) {
                Advance();
                return n.type;
            }
        }
        ThrowScriptError(TScriptErrorCode::UnknownType, QStringLiteral("Tipo desconocido: %1").arg(t.text), t.position);
    }

    // At least one name is required. The pointers go into t_, which does not change during
    // parsing, and so stay usable after the type has been read.
    std::vector<const TToken*> ParseNameList() {
        std::vector<const TToken*> names{&Expect(TK::Identifier)};
        while (Accept(TK::Comma)) names.push_back(&Expect(TK::Identifier));
        return names;
    }

    // One var keyword covers several lines: after each semicolon another identifier opens the next
    // line, and any other token ends the section.
    void ParseVarSection() {
        do {
            const auto names = ParseNameList();
            Expect(TK::Colon);
            const TDeclType type = ParseType();
            Expect(TK::Semicolon);
            for (const TToken* n : names) {
                TSymbol s;
                // Each name gets a slot of its own: "a, b: Byte" makes two variables, not one
                // shared.
                s.place = NewVariable(type);
                Declare(*n, std::move(s));
            }
        } while (Is(TK::Identifier));
    }

    // Parses a whole expression but leaves no node in the program, only its value. Used for const
    // sections and case labels.
    TScriptValue ParseConstantValue() {
        const int at = Cur().position;
        // While this is set, ParseName and the call parsers refuse variables, routines, built-ins
        // and host names at the position of the offending name. It has to be cleared again because
        // case labels are followed by ordinary statements.
        constOnly_ = true;
        TExprPtr e = ParseExpression();
        constOnly_ = false;
        // The cast below is valid only for a TConstExpr, and this test is what guarantees one.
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
            // Declared after its value is parsed, so a constant can use earlier ones but not
            // itself. With a global A = 2, a routine may write const A = A + 1: the right-hand A
            // is still the global, and the local A becomes 3.
            Declare(name, std::move(s));
        } while (Is(TK::Identifier));
    }

    // Compiles one procedure or function. The order matters: the name goes into the global scope,
    // then result, parameters and local variables take their slots, and the body comes last, when
    // its own calls to the routine can already be checked against the parameters.
    void ParseRoutine() {
        const bool isFunction = Is(TK::Function);
        Advance();
        const TToken& name = Expect(TK::Identifier);
        auto owned = std::make_unique<TRoutine>();
        TRoutine* r = owned.get();
        // The program owns the routine, and the vector holds pointers, so r stays valid in symbols
        // and call nodes when later routines make the vector grow.
        code_.routines.push_back(std::move(owned));
        r->name = name.text;
        r->position = name.position;
        r->isFunction = isFunction;
        TSymbol self;
        self.kind = TSymbol::Kind::Routine;
        self.routine = r;
        // Must come before routine_ is set, or the name would land in locals_ and vanish at the
        // end of the routine. Being declared before the body is also what lets a routine call
        // itself.
        Declare(name, self);

        routine_ = r;
        locals_.clear();
        // The function's name and Result name its result; the type comes after the parameters.
        if (isFunction) {
            TSymbol alias;
            alias.kind = TSymbol::Kind::ResultAlias;
            alias.routine = r;
            // Integer is a placeholder here; the real type replaces it once it has been read.
            // Entering both names before the parameters makes a parameter called Result, or called
            // like the function, a duplicate.
            alias.place = TPlace{TPlaceKind::Local, static_cast<int>(kResultSlot), TScriptType::Integer, TNarrow::None};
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
                const TDeclType type = ParseType();
                for (const TToken* n : names) params.push_back({n, TParam{type.type, type.narrow, byRef}});
            } while (Accept(TK::Semicolon));
            Expect(TK::RightParen);
        }
        // The frame starts with the parameters, and local variables follow. With two parameters
        // they use kFirstParamSlot and the slot after it, and NewVariable gives the first local
        // kFirstParamSlot + 2.
        r->frameSize = static_cast<int>(kFirstParamSlot + params.size());
        for (std::size_t i = 0; i < params.size(); ++i) {
            r->params.push_back(params[i].second);
            TSymbol s;
            // A var parameter becomes a Ref place, so reads and assignments in the body get the
            // node classes for references; a value parameter behaves like a local.
            s.place = TPlace{params[i].second.byRef ? TPlaceKind::Ref : TPlaceKind::Local,
                             static_cast<int>(kFirstParamSlot + i), params[i].second.type, params[i].second.narrow};
            Declare(*params[i].first, s);
        }
        if (isFunction) {
            Expect(TK::Colon);
            const TDeclType result = ParseType();
            r->resultType = result.type;
            // Both entries exist already, so operator[] finds them and inserts nothing. The
            // function name and Result share one slot, and their types must be corrected together.
            for (TSymbol* s : {&locals_[Key(name.text)], &locals_[QStringLiteral("result")]}) {
                s->place.type = result.type;
                s->place.narrow = result.narrow;
            }
            r->fresh.emplace_back(static_cast<int>(kResultSlot), DefaultValue(result.type, result.narrow));
        }
        Expect(TK::Semicolon);
        // A routine may hold variables and constants but no routines, so one routine_ pointer and
        // one locals_ map are enough.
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
        // From here on declarations go to the global scope again, and the names of this routine
        // are forgotten.
        routine_ = nullptr;
        locals_.clear();
    }

    // ------------------------------------------------------------ statements
    // Statements up to `terminator` (or `alternative`), which is left for the caller.
    std::vector<TStmtPtr> ParseStatementList(TK terminator, std::optional<TK> alternative = std::nullopt) {
        std::vector<TStmtPtr> list;
        do {
            TStmtPtr s = ParseStatement();
            // Empty statements, as in "a;;b" or between begin and end, are dropped, so an empty
            // block gives an empty list.
            if (!dynamic_cast<TEmptyStmt*>(s.get())) list.push_back(std::move(s));
        } while (Accept(TK::Semicolon));
        // Without this test the else would be reported as a missing semicolon, although the
        // semicolon before it is the mistake. A case branch is not read by this method, so "1: a;
        // else b" stays legal there.
        if (Is(TK::Else) && p_ > 0 && t_[p_ - 1].kind == TK::Semicolon)
            ThrowScriptError(TScriptErrorCode::Expected, QStringLiteral("No se permite ';' antes de 'else'"),
                             t_[p_ - 1].position);
        if (!Is(terminator) && !(alternative && Is(*alternative))) {
            // At another block's closing word the list is missing its own; elsewhere a ';'.
            const bool closer = Is(TK::EndOfText) || Is(TK::End) || Is(TK::Until) || Is(TK::Except) || Is(TK::Finally);
            // Throws in either case, since neither token is the current one. "repeat a end"
            // reports the missing until, while "a b" reports the missing semicolon.
            Expect(closer ? terminator : TK::Semicolon);
        }
        return list;
    }

    // The first list may stop at except or at finally, and the word found there decides which
    // statement is built. One try cannot have both.
    TStmtPtr ParseTry(const TToken& tok) {
        Advance();
        auto body = ParseStatementList(TK::Except, TK::Finally);
        if (Accept(TK::Except)) {
            ++exceptDepth_;
            // Without this test "on E: ..." would be read as a statement starting with the name
            // on, and the error would be confusing. Requiring an identifier next keeps on usable
            // as an ordinary name, as in "on := 1".
            if (Is(TK::Identifier) && Key(Cur().text) == u"on" && Next().kind == TK::Identifier)
                ThrowScriptError(TScriptErrorCode::NotSupported,
                                 QStringLiteral("No se admite 'on ... do': el bloque except atiende cualquier error"),
                                 Cur().position);
            auto handler = ParseStatementList(TK::End);
            --exceptDepth_;
            Expect(TK::End);
            return std::make_unique<TTryExceptStmt>(std::move(body), std::move(handler), tok.position);
        }
        Expect(TK::Finally);
        // Nothing leaves a finally block but an error: break and continue only for its own loops.
        const int savedLoopBase = finallyLoopBase_;
        // Records how many loops surround the finally block, so that ParseNameStatement can tell
        // loops opened inside it from those outside. The old value is put back afterwards because
        // finally blocks can be nested.
        finallyLoopBase_ = loopDepth_;
        auto final = ParseStatementList(TK::End);
        finallyLoopBase_ = savedLoopBase;
        Expect(TK::End);
        return std::make_unique<TTryFinallyStmt>(std::move(body), std::move(final), tok.position);
    }

    TStmtPtr ParseRaise(const TToken& tok) {
        Advance();
        // These tokens can follow a complete statement, so a raise in front of them has no
        // argument. It raises the current error again, which is why it is accepted only while
        // exceptDepth_ shows an enclosing except block; the node then has a null message.
        if (Is(TK::Semicolon) || Is(TK::End) || Is(TK::Else) || Is(TK::Until) || Is(TK::Except) || Is(TK::Finally) ||
            Is(TK::EndOfText)) {
            if (exceptDepth_ == 0)
                ThrowScriptError(TScriptErrorCode::MisplacedStatement,
                                 QStringLiteral("'raise' sin excepción fuera de un bloque except"), tok.position);
            return std::make_unique<TRaiseStmt>(nullptr, tok.position);
        }
        // raise Exception.Create(message): the one exception class scripts have.
        const TToken& cls = Cur();
        // There is no real member access here: the exact words Exception, dot and Create are
        // matched by hand, in any letter case, and anything else is refused.
        if (!Is(TK::Identifier) || Key(cls.text) != u"exception" || Next().kind != TK::Dot)
            ThrowScriptError(TScriptErrorCode::NotSupported, QStringLiteral("Se esperaba Exception.Create(mensaje)"),
                             cls.position);
        Advance();
        Advance();
        if (!Is(TK::Identifier) || Key(Cur().text) != u"create")
            ThrowScriptError(TScriptErrorCode::NotSupported, QStringLiteral("Se esperaba Exception.Create(mensaje)"),
                             Cur().position);
        Advance();
        Expect(TK::LeftParen);
        const int at = Cur().position;
        TExprPtr message = ParseExpression();
        RequireKind(*message, TKind::String, at);
        CheckHeight(message->Height() + 1, at);
        Expect(TK::RightParen);
        return std::make_unique<TRaiseStmt>(std::move(message), tok.position);
    }

    // Parses one statement and leaves the separator after it to the caller. The result is not
    // null, even for an empty statement.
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
                // "else if" continues the same statement: a long chain does not nest.
                std::vector<TIfStmt::TBranch> branches;
                TStmtPtr otherwise;
                // For "if a then x else if b then y else z" the first round stores (a, x), sees
                // the second if and goes round again; the second stores (b, y) and sets otherwise
                // to z. A non-null otherwise ends the loop, so an if that might follow is not
                // taken for another branch.
                do {
                    Advance();
                    TExprPtr cond = ParseCondition();
                    Expect(TK::Then);
                    TStmtPtr then = ParseStatement();
                    branches.push_back({std::move(cond), std::move(then)});
                    if (!Accept(TK::Else)) break;
                    if (!Is(TK::If)) otherwise = ParseStatement();
                } while (!otherwise && Is(TK::If));
                return std::make_unique<TIfStmt>(std::move(branches), std::move(otherwise), tok.position);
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
                // The body of repeat is a list without begin and end, so it cannot go through
                // ParseLoopBody and has to count the loop itself.
                ++loopDepth_;
                auto body = ParseStatementList(TK::Until);
                --loopDepth_;
                Expect(TK::Until);
                TExprPtr cond = ParseCondition();
                return std::make_unique<TRepeatStmt>(std::move(body), std::move(cond), tok.position);
            }
            case TK::For: return ParseFor();
            case TK::Case: return ParseCase();
            case TK::Try: return ParseTry(tok);
            case TK::Raise: return ParseRaise(tok);
            case TK::With:
                ThrowScriptError(TScriptErrorCode::NotSupported,
                                 QStringLiteral("No se admite 'with': los scripts no tienen registros"), tok.position);
            case TK::Identifier: return ParseNameStatement();
            // None of these tokens starts a statement. They are left unread, because the caller
            // needs them to separate or close its list; this is also how "if a then else b" gets
            // an empty branch.
            case TK::Semicolon:
            case TK::End:
            case TK::Else:
            case TK::Until:
            case TK::Except:
            case TK::Finally: return std::make_unique<TEmptyStmt>(tok.position);
            default: break;
        }
        ThrowScriptError(TScriptErrorCode::Expected, QStringLiteral("Se esperaba una instrucción"), tok.position);
    }

    // Counts the loop while its body is parsed; break and continue are accepted only while that
    // count allows it.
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

    // Dynamic means the kind is not known before the run, so it passes here.
    static void RequireKind(const TExpr& e, TKind kind, int position) {
        if (e.Kind() != kind && e.Kind() != TKind::Dynamic) ThrowTypeMismatch(kind, e.Kind(), position);
    }

    // Compares kind as well as slot, because global slot 0 and local slot 0 are different
    // variables.
    bool IsForControl(const TPlace& p) const {
        return std::any_of(forControls_.begin(), forControls_.end(),
                           [&](const TPlace& c) { return c.kind == p.kind && c.slot == p.slot; });
    }

    // Stores to a named place after three tests: the target is not the control variable of an
    // enclosing for, the kinds fit, and a constant is within range. For a Byte b, "b := 300"
    // passes the kind test and fails the constant one, while "b := n" compiles to a checked store.
    TStmtPtr ParseAssignTo(const TToken& name, const TPlace& place) {
        if (IsForControl(place))
            ThrowScriptError(TScriptErrorCode::CannotAssign,
                             QStringLiteral("No se puede asignar a la variable de control: %1").arg(name.text),
                             name.position);
        Expect(TK::Assign);
        const int pos = Cur().position;
        TExprPtr value = ParseExpression();
        if (!CanStore(place.type, value->Kind())) ThrowTypeMismatch(KindOf(place.type), value->Kind(), pos);
        CheckConstantStore(*value, place.Decl(), pos);
        return MakeAssign(place, std::move(value), pos, name.position);
    }

    [[noreturn]] void CannotAssign(const TToken& name) {
        ThrowScriptError(TScriptErrorCode::CannotAssign, QStringLiteral("No se puede asignar: %1").arg(name.text),
                         name.position);
    }

    // Names are tried in a fixed order: the script's own symbols, built-in functions, built-in
    // procedures, exit, break and continue, and at last the host. A script's declaration therefore
    // hides a built-in of the same name.
    TStmtPtr ParseNameStatement() {
        const TToken& tok = Cur();
        if (const TSymbol* s = Lookup(tok.text)) {
            switch (s->kind) {
                case TSymbol::Kind::Variable: Advance(); return ParseAssignTo(tok, s->place);
                case TSymbol::Kind::ResultAlias:
                    // Inside function F, "F := 1" sets the result, while F or F(2) standing alone
                    // is a recursive call. One token of lookahead tells the two apart.
                    if (Next().kind == TK::Assign) {
                        Advance();
                        return ParseAssignTo(tok, s->place);
                    }
                    [[fallthrough]];
                case TSymbol::Kind::Routine: {
                    if (Next().kind == TK::Assign) CannotAssign(tok);
                    TExprPtr call = ParseRoutineCall(*s->routine);
                    // Catches an assignment to a call with arguments, such as "f(1) := 2", which
                    // the lookahead above cannot see because a parenthesis comes first.
                    if (Is(TK::Assign)) CannotAssign(tok);
                    return std::make_unique<TCallStmt>(std::move(call), tok.position);
                }
                case TSymbol::Kind::Constant: CannotAssign(tok);
            }
        }
        const QString k = Key(tok.text);
        const TBuiltinProcedure procedure = FindBuiltinProcedure(tok.text);
        // Without this test, assigning to the name of a built-in would be read as a call and
        // reported as a missing parenthesis or argument.
        if (Next().kind == TK::Assign && (FindBuiltin(tok.text) || procedure != TBuiltinProcedure::None))
            CannotAssign(tok);
        if (const TBuiltinInfo* b = FindBuiltin(tok.text)) {
            TExprPtr call = ParseBuiltinCall(*b);
            if (Is(TK::Assign)) CannotAssign(tok);
            return std::make_unique<TCallStmt>(std::move(call), tok.position);
        }
        if (procedure != TBuiltinProcedure::None) return ParseBuiltinProcedure(procedure);
        if (k == u"exit" || k == u"break" || k == u"continue") {
            Advance();
            // Suppose a finally block sits inside one loop, so the base is 1. A break directly in
            // the block has loopDepth_ 1 and is refused; inside a loop of the block it has 2 and
            // is accepted. exit is refused at either depth, since it would leave the block in both
            // cases.
            if (finallyLoopBase_ >= 0 && (k == u"exit" || loopDepth_ <= finallyLoopBase_))
                ThrowScriptError(TScriptErrorCode::MisplacedStatement,
                                 QStringLiteral("%1 no puede salir de un bloque finally").arg(tok.text), tok.position);
            if (k == u"exit") return std::make_unique<TFlowStmt>(TFlow::Exit, tok.position);
            if (loopDepth_ == 0)
                ThrowScriptError(TScriptErrorCode::MisplacedStatement,
                                 QStringLiteral("%1 fuera de un ciclo").arg(tok.text), tok.position);
            return std::make_unique<TFlowStmt>(k == u"break" ? TFlow::Break : TFlow::Continue, tok.position);
        }
        if (k == u"true" || k == u"false") CannotAssign(tok);
        // A host name: only an assignment can start a statement with it.
        Advance();
        // The script cannot call host names, so a parenthesis here means a misspelled or
        // undeclared routine, and that is what gets reported.
        if (Is(TK::LeftParen))
            ThrowScriptError(TScriptErrorCode::UnknownIdentifier,
                             QStringLiteral("Identificador desconocido: %1").arg(tok.text), tok.position);
        Expect(TK::Assign);
        TExprPtr value = ParseExpression();
        // No kind is checked: the compiler knows no declared type for a host name.
        return std::make_unique<THostAssignStmt>(tok.text, std::move(value), tok.position);
    }

    TStmtPtr ParseFor() {
        const int pos = Cur().position;
        Advance();
        const TToken& name = Expect(TK::Identifier);
        const TSymbol* s = Lookup(name.text);
        // The control variable must belong to the scope the loop is in: inside a routine, globals
        // and var parameters are refused, while locals and value parameters are accepted. Any
        // integer type will do, Byte included.
        const TPlaceKind scopeKind = routine_ ? TPlaceKind::Local : TPlaceKind::Global;
        if (!s || s->kind != TSymbol::Kind::Variable || s->place.kind != scopeKind ||
            s->place.type != TScriptType::Integer)
            ThrowScriptError(TScriptErrorCode::VariableRequired,
                             QStringLiteral("Variable de control no válida: %1").arg(name.text), name.position);
        const TPlace place = s->place;
        // An inner loop may not reuse the variable of a loop around it.
        if (IsForControl(place))
            ThrowScriptError(TScriptErrorCode::CannotAssign,
                             QStringLiteral("No se puede asignar a la variable de control: %1").arg(name.text),
                             name.position);
        Expect(TK::Assign);
        const int fromAt = Cur().position;
        TExprPtr from = ParseExpression();
        RequireKind(*from, TKind::Integer, fromAt);
        const bool down = Is(TK::Downto);
        // With neither word present, the error names to.
        if (!Accept(TK::Downto)) Expect(TK::To);
        const int toAt = Cur().position;
        TExprPtr to = ParseExpression();
        RequireKind(*to, TKind::Integer, toAt);
        Expect(TK::Do);
        // Protects the variable while the body is parsed and no longer, so it can be assigned
        // again after the loop. The bounds are parsed before this, and they may read it.
        forControls_.push_back(place);
        TStmtPtr body = ParseLoopBody();
        forControls_.pop_back();
        // Two classes are enough, because the scope test above has already ruled out Ref.
        if (place.kind == TPlaceKind::Global)
            return std::make_unique<TForStmt<TPlaceKind::Global>>(place, std::move(from), fromAt, std::move(to), toAt,
                                                                  down, std::move(body), pos);
        return std::make_unique<TForStmt<TPlaceKind::Local>>(place, std::move(from), fromAt, std::move(to), toAt, down,
                                                             std::move(body), pos);
    }

    // A label of an Integer or a Boolean selector, as its ordinal value. A selector
    // only the run knows takes the kind of its first label.
    std::int64_t ParseCaseLabel(TKind& selector) {
        const int at = Cur().position;
        const TScriptValue v = ParseConstantValue();
        // Changes the caller's variable, so the first label fixes the kind for the rest. After
        // True a label 1 is a mismatch; after 1 it is the other way round.
        if (selector == TKind::Dynamic && (v.Type() == TScriptType::Integer || v.Type() == TScriptType::Boolean))
            selector = KindOf(v.Type());
        const TKind want = selector == TKind::Dynamic ? TKind::Integer : selector;
        if (KindOf(v.Type()) != want) ThrowTypeMismatch(want, KindOf(v.Type()), at);
        // False counts as 0 and True as 1, so the range and overlap tests in ParseCase work on
        // plain integers for both kinds.
        return selector == TKind::Boolean ? static_cast<std::int64_t>(v.AsBoolean()) : v.AsInteger();
    }

    TStmtPtr ParseCase() {
        const int pos = Cur().position;
        Advance();
        const int at = Cur().position;
        TExprPtr selector = ParseExpression();
        TKind kind = selector->Kind();
        // Integer and Boolean selectors are accepted, and so is Dynamic, whose kind ParseCaseLabel
        // settles. Other kinds are reported as not being Integer.
        if (kind != TKind::Boolean) RequireKind(*selector, TKind::Integer, at);
        Expect(TK::Of);
        std::vector<TCaseStmt::TLabel> labels;
        std::vector<TStmtPtr> branches;
        // Captures kind by reference, because the first label can still change it from Dynamic to
        // Boolean.
        auto text = [&](std::int64_t v) {
            if (kind == TKind::Boolean) return v ? QStringLiteral("True") : QStringLiteral("False");
            return QString::number(v);
        };
        while (!Is(TK::Else) && !Is(TK::End)) {
            do {
                const int labelAt = Cur().position;
                const std::int64_t low = ParseCaseLabel(kind);
                // A single label is kept as a range whose two ends are equal, so one
                // representation covers both forms. Both ends belong to the range.
                const std::int64_t high = Accept(TK::DotDot) ? ParseCaseLabel(kind) : low;
                if (high < low)
                    ThrowScriptError(TScriptErrorCode::DuplicateCaseLabel,
                                     QStringLiteral("Rango vacío: %1..%2").arg(text(low), text(high)), labelAt);
                // Two ranges overlap when each begins no later than the other ends. After 1..5,
                // the label 4..8 gives 4 <= 5 and 1 <= 8, and the error names max(4, 1) = 4, the
                // first value they share.
                for (const auto& l : labels)
                    if (low <= l.high && l.low <= high)
                        ThrowScriptError(TScriptErrorCode::DuplicateCaseLabel,
                                         QStringLiteral("Etiqueta duplicada: %1").arg(text(std::max(low, l.low))),
                                         labelAt);
                // branches.size() is the index that the branch parsed below will get, so labels
                // joined by commas point to the same one.
                labels.push_back({low, high, branches.size()});
            } while (Accept(TK::Comma));
            Expect(TK::Colon);
            branches.push_back(ParseStatement());
            // The semicolon after the last branch is optional. Without it the branches are over,
            // and else or end must follow.
            if (!Accept(TK::Semicolon)) break;
        }
        std::vector<TStmtPtr> otherwise;
        if (Accept(TK::Else)) otherwise = ParseStatementList(TK::End);
        Expect(TK::End);
        return std::make_unique<TCaseStmt>(std::move(selector), kind == TKind::Boolean, std::move(labels),
                                           std::move(branches), std::move(otherwise), pos);
    }

    // A variable passed to a var parameter: of exactly the parameter's type, as Pascal
    // requires; `anyInteger` takes a variable of any integer type instead.
    TOutPlace ParseVariableArgument(const TDeclType& type, bool anyInteger = false) {
        const TToken& tok = Cur();
        const TSymbol* s = Is(TK::Identifier) ? Lookup(tok.text) : nullptr;
        // The argument has to be a bare name: in "x + 1" the token after x is neither a comma nor
        // a closing parenthesis, so it is refused.
        const TK after = Next().kind;
        if (!s || (s->kind != TSymbol::Kind::Variable) || (after != TK::Comma && after != TK::RightParen))
            ThrowScriptError(TScriptErrorCode::VariableRequired, QStringLiteral("Se requiere una variable"),
                             tok.position);
        // The body of a routine is compiled against the parameter's type. If a Byte could be
        // passed for an Integer parameter, an assignment in the body would use the unchecked
        // Integer store and could put 300 into the Byte.
        const bool fits = anyInteger ? s->place.type == TScriptType::Integer : s->place.Decl() == type;
        if (!fits)
            ThrowScriptError(
                TScriptErrorCode::TypeMismatch,
                QStringLiteral("Tipos incompatibles: %1 y %2").arg(DeclTypeName(type), DeclTypeName(s->place.Decl())),
                tok.position);
        Advance();
        return {s->place, tok.position};
    }

    // A variable of any integer type that a built-in procedure writes.
    TOutPlace ParseIntegerOutArgument() {
        const TToken& tok = Cur();
        const TOutPlace out = ParseVariableArgument({TScriptType::Integer, TNarrow::None}, true);
        // A built-in that writes its argument counts as an assignment, so the control variable of
        // a running for is refused here too.
        if (IsForControl(out.place))
            ThrowScriptError(TScriptErrorCode::CannotAssign,
                             QStringLiteral("No se puede asignar a la variable de control: %1").arg(tok.text),
                             tok.position);
        return out;
    }

    // Inc and Dec take a variable and an optional step. Whatever else arrives here is read as a
    // decode: a date value followed by the variables that receive its parts.
    TStmtPtr ParseBuiltinProcedure(TBuiltinProcedure procedure) {
        const TToken& tok = Cur();
        Advance();
        Expect(TK::LeftParen);
        if (procedure == TBuiltinProcedure::Inc || procedure == TBuiltinProcedure::Dec) {
            TOutPlace target = ParseIntegerOutArgument();
            target.position = tok.position;  // an overflow is the call's
            // Stays null when the script gives no step; the node has to handle that.
            TExprPtr step;
            if (Accept(TK::Comma)) {
                const int at = Cur().position;
                step = ParseExpression();
                RequireKind(*step, TKind::Integer, at);
                CheckHeight(step->Height() + 1, at);
            }
            // The current token is the comma, so the next one is where the surplus argument
            // starts.
            if (Is(TK::Comma)) ArgumentCount(true, tok.text, Next().position);
            Expect(TK::RightParen);
            return std::make_unique<TIncStmt>(procedure == TBuiltinProcedure::Dec, target, std::move(step),
                                              tok.position);
        }
        const int at = Cur().position;
        TExprPtr value = ParseExpression();
        if (!IsNumericKind(value->Kind()) && value->Kind() != TKind::Dynamic)
            ThrowTypeMismatch(TKind::DateTime, value->Kind(), at);
        CheckHeight(value->Height() + 1, at);
        const bool time = procedure == TBuiltinProcedure::DecodeTime;
        std::vector<TOutPlace> parts;
        // Four variables for DecodeTime and three otherwise. A missing one is reported as a
        // missing comma, not as a wrong argument count.
        for (int i = 0; i < (time ? 4 : 3); ++i) {
            Expect(TK::Comma);
            parts.push_back(ParseIntegerOutArgument());
        }
        if (Is(TK::Comma)) ArgumentCount(true, tok.text, Next().position);
        Expect(TK::RightParen);
        return std::make_unique<TDecodeStmt>(time, std::move(value), std::move(parts), tok.position);
    }

    // ------------------------------------------------------------ calls
    [[noreturn]] void ArgumentCount(bool tooMany, const QString& name, int position) {
        ThrowScriptError(
            TScriptErrorCode::ArgumentCount,
            (tooMany ? QStringLiteral("Demasiados argumentos: %1") : QStringLiteral("Faltan argumentos: %1")).arg(name),
            position);
    }

    // Parses a call to a script routine, used as a statement or inside an expression. Parentheses
    // may be left out when there are no parameters. The node's height is one more than that of its
    // highest value argument: heights 2 and 4 give 5, and no arguments give 1.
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
                // Has to come before the line below, which would otherwise index past the end of
                // the parameters.
                if (args.size() >= r.params.size()) ArgumentCount(true, r.name, at);
                const TParam& p = r.params[args.size()];
                TCallExpr::TArg arg;
                arg.at = at;
                if (p.byRef) {
                    arg.place = ParseVariableArgument({p.type, p.narrow}).place;
                } else {
                    arg.value = ParseExpression();
                    if (!CanStore(p.type, arg.value->Kind())) ThrowTypeMismatch(KindOf(p.type), arg.value->Kind(), at);
                    // Value arguments follow the same rules as an assignment to a variable of the
                    // parameter's type, so a constant that does not fit is refused while
                    // compiling.
                    CheckConstantStore(*arg.value, {p.type, p.narrow}, at);
                    height = std::max(height, arg.value->Height() + 1);
                }
                args.push_back(std::move(arg));
            } while (Accept(TK::Comma));
        }
        if (args.size() < r.params.size()) ArgumentCount(false, r.name, Cur().position);
        if (parens) Expect(TK::RightParen);
        CheckHeight(height, tok.position);
        // The node keeps a pointer to the routine, not a copy. A recursive call is built before
        // the routine has its body, so the body must be looked up at run time.
        return std::make_unique<TCallExpr>(&r, std::move(args), tok.position, height);
    }

    // Checks the arguments against the signature, a string with one letter for each parameter.
    // Calls are refused in constant expressions, even when the arguments are constants.
    TExprPtr ParseBuiltinCall(const TBuiltinInfo& b) {
        const TToken& tok = Cur();
        if (constOnly_) ConstantRequired(tok.position);
        Advance();
        const int maxArgs = static_cast<int>(std::strlen(b.signature));
        std::vector<TExprPtr> args;
        // Indexed by argument, so a signature must not be longer than kMaxBuiltinArgs.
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
                    if (want == 'O' && k != TKind::Integer && k != TKind::Boolean && k != TKind::String)
                        ThrowOrdinalRequired(k, at);
                    // A constant's length is known now, so 'ab' fails while compiling. For other
                    // strings it is known only when the script runs.
                    if (want == 'O' && e->IsConstant() && k == TKind::String &&
                        static_cast<const TConstExpr&>(*e).Value().AsString().size() != 1)
                        ThrowOrdinalRequired(k, at);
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
        // The result can depend on the arguments given, so their kinds are passed along with their
        // count.
        const TKind result = BuiltinResultKind(b, kinds, static_cast<int>(args.size()));
        return std::make_unique<TBuiltinExpr>(b.function, b.signature, result, std::move(args), tok.position, height);
    }

    // ------------------------------------------------------------ expressions
    [[noreturn]] void ConstantRequired(int position) {
        ThrowScriptError(TScriptErrorCode::ConstantRequired, QStringLiteral("Se esperaba una expresión constante"),
                         position);
    }

    // TNest limits how deep the parser calls itself; this limits how high the finished tree gets,
    // which can grow without deep nesting because a node sits one above its highest operand.
    static void CheckHeight(int height, int position) {
        if (height > kMaxExpressionHeight)
            ThrowScriptError(TScriptErrorCode::NestingTooDeep, QStringLiteral("Expresión demasiado compleja"),
                             position);
    }

    // op is set only when the result is true, so callers may leave it uninitialised and must not
    // read it after false.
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
    // As in Pascal, or and xor rank with plus and minus, and and ranks with the multiplying
    // operators. So "a > 0 and b > 0" is read as a > (0 and b) with a second > left over;
    // comparisons joined by and need parentheses.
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

    // Comparisons bind loosest, and one at most is taken. In "a < b < c" the second < is left to
    // the caller, which does not expect it and reports an error.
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

    // Operands joined by operators of one precedence, left to right. Past the first
    // operator whose result is not a constant, the rest become links of one chain.
    template <typename Operand, typename IsOperator>
    TExprPtr ParseChain(Operand operand, IsOperator isOperator) {
        TExprPtr l = (this->*operand)();
        std::unique_ptr<TChainExpr> chain;
        bool joined = false;
        TOp op;
        while (isOperator(Cur().kind, op)) {
            const int pos = Cur().position;
            Advance();
            TExprPtr r = (this->*operand)();
            // With "1 + 2 + x + y" the constants fold to 3 first, and 3 + x is an ordinary node.
            // At y the left side is joined and no longer constant, so a chain starts from it. An
            // expression with a single operator gets no chain.
            if (!chain && joined && !l->IsConstant()) chain = std::make_unique<TChainExpr>(std::move(l));
            if (chain) {
                // The TAccExpr takes the place of the left operand and has the chain's kind so
                // far, so MakeBinary checks and specialises a link like any other operator. Links
                // do not contain one another, which keeps a long sum from becoming a tall tree.
                chain->Append(MakeBinary(op, std::make_unique<TAccExpr>(chain->Kind(), pos), std::move(r), pos));
                CheckHeight(chain->Height(), pos);
            } else {
                l = MakeBinary(op, std::move(l), std::move(r), pos);
                joined = true;
            }
        }
        return chain ? std::move(chain) : std::move(l);
    }

    // Terms are parsed below sums, which gives the precedence: in "1 + 2 * 3" ParseTerm returns 6,
    // and the sum is 7.
    TExprPtr ParseSimple() { return ParseChain(&TParser::ParseTerm, AddingOp); }
    TExprPtr ParseTerm() { return ParseChain(&TParser::ParseFactor, MultiplyingOp); }

    // Signs and not take one factor, so they bind tighter than any binary operator: "not a = b"
    // means (not a) = b. The recursion for them and for parentheses is counted by the TNest.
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
            case TK::Not: Advance(); return MakeUnary(TOp::Not, ParseFactor(), tok.position);
            case TK::Minus:
                Advance();
                // The smallest Integer is written as a sign before a number one past the largest.
                if (Cur().kind == TK::RealLiteral && Cur().minMagnitude) {
                    Advance();
                    return std::make_unique<TConstExpr>(
                        TScriptValue::FromInteger(std::numeric_limits<std::int64_t>::min()), tok.position);
                }
                return MakeUnary(TOp::Negate, ParseFactor(), tok.position);
            case TK::Plus: Advance(); return MakeUnary(TOp::Identity, ParseFactor(), tok.position);
            case TK::Identifier: return ParseName();
            default: break;
        }
        ThrowScriptError(TScriptErrorCode::Expected, QStringLiteral("Se esperaba una expresión"), tok.position);
    }

    // Resolves a name used as a value, in the same order as ParseNameStatement. Here a function's
    // own name is a call, so inside F the expression F + 1 recurses; the result so far is read
    // through Result.
    TExprPtr ParseName() {
        const TToken& tok = Cur();
        if (const TSymbol* s = Lookup(tok.text)) {
            switch (s->kind) {
                case TSymbol::Kind::Variable:
                    if (constOnly_) ConstantRequired(tok.position);
                    Advance();
                    return MakeRead(s->place, tok.position);
                // The value goes into a constant node of its own, so an expression over declared
                // constants folds like one over literals.
                case TSymbol::Kind::Constant: Advance(); return std::make_unique<TConstExpr>(s->value, tok.position);
                case TSymbol::Kind::ResultAlias:
                case TSymbol::Kind::Routine:
                    if (!s->routine->isFunction)
                        ThrowScriptError(TScriptErrorCode::TypeMismatch,
                                         QStringLiteral("%1 no devuelve un valor").arg(tok.text), tok.position);
                    return ParseRoutineCall(*s->routine);
            }
        }
        const QString k = Key(tok.text);
        if (k == u"true" || k == u"false") {
            Advance();
            return std::make_unique<TConstExpr>(TScriptValue::FromBoolean(k == u"true"), tok.position);
        }
        if (const TBuiltinInfo* b = FindBuiltin(tok.text)) return ParseBuiltinCall(*b);
        if (FindBuiltinProcedure(tok.text) != TBuiltinProcedure::None)
            ThrowScriptError(TScriptErrorCode::TypeMismatch, QStringLiteral("%1 no devuelve un valor").arg(tok.text),
                             tok.position);
        if (constOnly_) ConstantRequired(tok.position);
        Advance();
        if (Is(TK::LeftParen))
            ThrowScriptError(TScriptErrorCode::UnknownIdentifier,
                             QStringLiteral("Identificador desconocido: %1").arg(tok.text), tok.position);
        // An undeclared name is not an error here but is left for the host to supply at run time,
        // so a misspelled variable also ends up as such a node.
        return std::make_unique<THostReadExpr>(tok.text, tok.position);
    }

    // Operators on constants are computed once, here; their faults are compile errors.
    TExprPtr Fold(TExprPtr node) { return std::make_unique<TConstExpr>(node->Eval(fold_), node->Position()); }

    // Builds the node for a binary operator. Kinds, height and constness are taken first, since
    // both operands are moved into the node afterwards. The branches go from the most specialised
    // class to the generic one.
    TExprPtr MakeBinary(TOp op, TExprPtr l, TExprPtr r, int pos) {
        const TKind lk = l->Kind(), rk = r->Kind();
        TKind kind;
        if (!BinaryKind(op, lk, rk, kind)) ThrowOperandMismatch(op, lk, rk, pos);
        const int height = std::max(l->Height(), r->Height()) + 1;
        CheckHeight(height, pos);
        const bool constant = l->IsConstant() && r->IsConstant();
        TExprPtr node;
        // The result kind is tested too, because a comparison of two Integers does not give an
        // Integer and belongs to a branch below.
        if (lk == TKind::Integer && rk == TKind::Integer && kind == TKind::Integer) {
            node = MakeIntBinary(op, std::move(l), std::move(r), pos, height);
        } else if ((kind == TKind::Double || kind == TKind::DateTime) && IsNumericKind(lk) && IsNumericKind(rk)) {
            node = MakeNumBinary(op, kind, std::move(l), std::move(r), pos, height);
        } else if (IsComparison(op) && lk == TKind::Integer && rk == TKind::Integer) {
            node = MakeCompare<TCompareMode::Integers>(op, std::move(l), std::move(r), pos, height);
        } else if (IsComparison(op) && IsNumericKind(lk) && IsNumericKind(rk) && lk != TKind::Currency &&
                   rk != TKind::Currency) {
            // Two Integers were handled above, so here at most one side is an Integer. Currency
            // was excluded by the condition and falls to the generic node.
            if (lk == TKind::Integer || rk == TKind::Integer)
                node = MakeCompare<TCompareMode::Mixed>(op, std::move(l), std::move(r), pos, height);
            else
                node = MakeCompare<TCompareMode::Reals>(op, std::move(l), std::move(r), pos, height);
        } else if (op == TOp::And && lk == TKind::Boolean && rk == TKind::Boolean) {
            node = std::make_unique<TBoolLogicExpr<true>>(std::move(l), std::move(r), pos, height);
        } else if (op == TOp::Or && lk == TKind::Boolean && rk == TKind::Boolean) {
            node = std::make_unique<TBoolLogicExpr<false>>(std::move(l), std::move(r), pos, height);
        } else {
            // Takes what is left, such as Dynamic operands, strings, comparisons with Currency and
            // xor on Booleans.
            node = std::make_unique<TGenericBinaryExpr>(op, kind, std::move(l), std::move(r), pos, height);
        }
        // Folding evaluates the very node that would have run, so a constant expression follows
        // the same arithmetic as one computed at run time.
        return constant ? Fold(std::move(node)) : std::move(node);
    }

    // Like MakeBinary for a single operand: kind and height are checked, and an operator on a
    // constant is folded, so "-5" ends up as a plain constant.
    TExprPtr MakeUnary(TOp op, TExprPtr e, int pos) {
        TKind kind;
        if (!UnaryKind(op, e->Kind(), kind))
            ThrowScriptError(TScriptErrorCode::TypeMismatch,
                             QStringLiteral("Tipo incompatible para '%1': %2").arg(OpText(op), KindName(e->Kind())),
                             pos);
        CheckHeight(e->Height() + 1, pos);
        const bool constant = e->IsConstant();
        TExprPtr node = std::make_unique<TUnaryExpr>(op, kind, std::move(e), pos);
        return constant ? Fold(std::move(node)) : std::move(node);
    }

    // A reference: the tokens must outlive the parser.
    const std::vector<TToken>& t_;
    std::size_t p_ = 0;
    TProgramCode& code_;
    // Keyed by Key(name). locals_ is emptied at the start and the end of each routine.
    std::unordered_map<QString, TSymbol> globals_, locals_;
    // Routine being compiled, or null outside one. It decides where names are declared, where
    // slots come from and which variables a for may use.
    TRoutine* routine_ = nullptr;
    int nesting_ = 0;
    // Loops around the statement being compiled; break and continue need at least one.
    int loopDepth_ = 0;
    int exceptDepth_ = 0;       // except blocks around the statement being compiled
    int finallyLoopBase_ = -1;  // loops around the innermost finally block; -1 outside one
    bool constOnly_ = false;
    // Control variables of the enclosing for loops, the innermost last.
    std::vector<TPlace> forControls_;
    // Evaluates constant expressions while compiling; the constructor limits its steps.
    TScriptExec fold_;
};

}  // namespace

// Returns the finished program, or throws on the first error, in which case the partly built
// program is freed and the caller gets nothing.
std::unique_ptr<TProgramCode> TScriptCompiler::Compile(const QString& source) {
    // The tokens are gone when this function returns, so nodes must hold their own copies of names
    // and texts taken from them.
    const std::vector<TToken> tokens = TScriptLexer::Tokenize(source);
    auto code = std::make_unique<TProgramCode>();
    TParser parser(tokens, *code);
    parser.ParseProgram();
    return code;
}

}  // namespace tarvelo
