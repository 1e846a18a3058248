#pragma once
// What a run needs at hand: the cells of the script's variables, the limits, the host's
// callbacks; and the operators' rules, shared by compile-time checks and the run.
#include <QString>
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
enum class TKind : std::uint8_t { Integer, Double, Boolean, String, DateTime, Dynamic };

inline TKind KindOf(TScriptType type) { return static_cast<TKind>(type); }
inline bool IsNumericKind(TKind k) { return k == TKind::Integer || k == TKind::Double || k == TKind::DateTime; }
QString KindName(TKind kind);

enum class TOp : std::uint8_t {
    Add, Subtract, Multiply, Divide, IntDiv, Mod, And, Or, Xor,
    Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,
    Negate, Identity, Not,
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
    int hostPosition = -1;  // where the host was last called, for failures that are not ours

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
    void Reserve(std::size_t count, int position);
    void CheckMachineStack(int position) const;
};

[[noreturn]] void ThrowScriptError(TScriptErrorCode code, const QString& message, int position);
[[noreturn]] void ThrowTypeMismatch(TKind expected, TKind found, int position);
[[noreturn]] void ThrowOperandMismatch(TOp op, TKind left, TKind right, int position);
[[noreturn]] void ThrowIntegerOverflow(int position);

// The result kind of an operator for operand kinds (Dynamic allowed); false when no
// value of these kinds can take the operator.
bool BinaryKind(TOp op, TKind left, TKind right, TKind& result);
bool UnaryKind(TOp op, TKind operand, TKind& result);
// Whether a value of kind `source` may be stored in a variable of type `target`.
bool CanStore(TScriptType target, TKind source);

// The operators on run-time values; throw TScriptError at `position`.
TScriptValue BinaryOp(TOp op, const TScriptValue& left, const TScriptValue& right, int position);
TScriptValue UnaryOp(TOp op, const TScriptValue& operand, int position);
// Converts a value for a variable of `type`; whole doubles from host names count as Integer.
void StoreValue(TScriptValue& target, TScriptType type, const TScriptValue& value, int position);
TScriptValue DefaultValue(TScriptType type);
// A value where an Integer is required: an Integer, or a whole double within 64 bits.
bool WholeInteger(const TScriptValue& value, std::int64_t& result);
std::int64_t RequireInteger(const TScriptValue& value, int position);
bool RequireBoolean(const TScriptValue& value, int position);
double CheckedDouble(double value, int position);  // a finite result, or an error

}  // namespace tarvelo
