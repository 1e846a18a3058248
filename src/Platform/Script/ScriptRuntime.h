#pragma once
// What a run needs at hand: the cells of the script's variables, the limits, the host's
// callbacks; and the operators' rules, shared by compile-time checks and the run.
#include <QString>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/Base/DateTime.h"
#include "Platform/Script/ScriptError.h"
#include "Platform/Script/ScriptValue.h"

namespace tarvelo {

using TScriptGetValue = std::function<bool(const QString& name, TScriptValue& value)>;
using TScriptSetValue = std::function<bool(const QString& name, const TScriptValue& value)>;
using TScriptClock = std::function<TDateTime()>;

// The static type of an expression: a script type, or Dynamic for what only the
// run knows (values of host names and what is computed from them).
enum class TKind : std::uint8_t { Integer, Double, Boolean, String, DateTime, Currency, Dynamic };

inline TKind KindOf(TScriptType type) { return static_cast<TKind>(type); }
inline bool IsNumericKind(TKind k) {
    return k == TKind::Integer || k == TKind::Double || k == TKind::DateTime || k == TKind::Currency;
}
QString KindName(TKind kind);

// What a declared type keeps beyond its value type: the range of the narrower
// integer types, a text of one character, or a real of single precision.
enum class TNarrow : std::uint8_t { None, Byte, ShortInt, SmallInt, Word, LongInt, Cardinal, Char, Single };

// A variable's, parameter's or result's declared type.
struct TDeclType {
    TScriptType type = TScriptType::Integer;
    TNarrow narrow = TNarrow::None;
    bool operator==(const TDeclType&) const = default;
};

// "Byte", "Char", "Single"... or the value type's name.
QString DeclTypeName(const TDeclType& type);

enum class TOp : std::uint8_t {
    Add,
    Subtract,
    Multiply,
    Divide,
    IntDiv,
    Mod,
    And,
    Or,
    Xor,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Negate,
    Identity,
    Not,
};

inline bool IsComparison(TOp op) { return op >= TOp::Equal && op <= TOp::GreaterEqual; }
QString OpText(TOp op);

constexpr int kMaxStringLength = 65536;
constexpr std::int64_t kDefaultMaxSteps = 10000000;
constexpr int kDefaultMaxCallDepth = 256;
// Stack the evaluator may use below the run's entry, whatever the limits above allow.
constexpr std::ptrdiff_t kMachineStackBudget = 1 << 20;
// Slots of all frames together.
constexpr std::size_t kMaxSlots = 1 << 20;

class TScriptExec {
public:
    std::vector<TScriptValue> cells;  // the program's variables, then one frame per call
    std::size_t frameBase = 0;        // first slot of the running routine's frame
    std::size_t top = 0;              // first free slot
    std::int64_t steps = 0;
    std::int64_t maxSteps = kDefaultMaxSteps;
    int depth = 0;
    int maxDepth = kDefaultMaxCallDepth;
    const char* machineStackOrigin = nullptr;
    const TScriptGetValue* getValue = nullptr;
    const TScriptSetValue* setValue = nullptr;
    const TScriptClock* clock = nullptr;
    int hostPosition = -1;                   // where the host was last called, for failures that are not ours
    const TScriptError* handling = nullptr;  // what the running except block caught, for "raise;"
    const TScriptValue* acc = nullptr;       // the value so far of the running chain of operators

    void Tick(int position) {
        if (++steps > maxSteps) StepLimit(position);
    }
    // Work on texts costs steps by length, so a run's time stays bounded by its steps.
    void ChargeText(qsizetype length, int position) {
        steps += length / 16;
        if (steps > maxSteps) StepLimit(position);
    }
    [[noreturn]] void StepLimit(int position) const;
    // Makes room for `count` more cells above top; may move the cells.
    void Reserve(std::size_t count, int position) {
        if (top + count > cells.size()) Grow(count, position);
    }
    void CheckMachineStack(int position) const {
        const char* here = static_cast<const char*>(__builtin_frame_address(0));
        if (machineStackOrigin && machineStackOrigin - here > kMachineStackBudget) MachineStackExceeded(position);
    }

private:
    void Grow(std::size_t count, int position);
    [[noreturn]] static void MachineStackExceeded(int position);
};

[[noreturn]] void ThrowTypeMismatch(TKind expected, TKind found, int position);
[[noreturn]] void ThrowOperandMismatch(TOp op, TKind left, TKind right, int position);
// 2^63: a double at or past it (or below its negative) does not fit an integer.
inline constexpr double kTwoTo63 = 9223372036854775808.0;
[[noreturn]] void ThrowIntegerOverflow(int position);
[[noreturn]] void ThrowCurrencyOverflow(int position);
// Where an integer, a Boolean or a Char is needed.
[[noreturn]] void ThrowOrdinalRequired(TKind found, int position);

// The result kind of an operator for operand kinds (Dynamic allowed); false when no
// value of these kinds can take the operator.
bool BinaryKind(TOp op, TKind left, TKind right, TKind& result);
bool UnaryKind(TOp op, TKind operand, TKind& result);
// Whether a value of kind `source` may be stored in a variable of type `target`.
bool CanStore(TScriptType target, TKind source);

// Round to the nearest integer, halves to even; false when the result leaves 64 bits.
bool RoundToInteger(double value, std::int64_t& result);
// A real as a Currency amount: the real times 10000 rounded, halves to even, as
// Object Pascal does; false when it leaves the Currency range.
bool RealToCurrencyUnits(double value, std::int64_t& units);
// A Currency amount rounded to whole units, halves to even.
std::int64_t RoundCurrencyUnits(std::int64_t units);

// The operators on run-time values; throw TScriptError at `position`.
TScriptValue BinaryOp(TOp op, const TScriptValue& left, const TScriptValue& right, int position);
TScriptValue UnaryOp(TOp op, const TScriptValue& operand, int position);
// Converts a value for a variable of `type`; whole doubles from host names count as Integer.
// A narrowed type also checks its range (error 304) or its form.
void StoreValue(TScriptValue& target, TScriptType type, const TScriptValue& value, int position,
                TNarrow narrow = TNarrow::None);
TScriptValue DefaultValue(TScriptType type, TNarrow narrow = TNarrow::None);
// A value where an Integer is required: an Integer, or a whole double within 64 bits.
bool WholeInteger(const TScriptValue& value, std::int64_t& result);
std::int64_t RequireInteger(const TScriptValue& value, int position);
bool RequireBoolean(const TScriptValue& value, int position);
[[noreturn]] void ThrowFloatOverflow(int position);
// A finite result, or an error.
inline double CheckedDouble(double value, int position) {
    if (!std::isfinite(value)) ThrowFloatOverflow(position);
    return value;
}

}  // namespace tarvelo
