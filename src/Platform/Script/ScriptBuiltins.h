#pragma once
// The functions every script may call without declaring them.
#include <QString>

#include "Platform/Script/ScriptNodes.h"

namespace tarvelo {

constexpr int kMaxBuiltinArgs = 4;

struct TBuiltinInfo {
    const char* name;
    // Argument letters: N number, I integer, S text, D date, O ordinal (an integer, a
    // Boolean or a Char).
    const char* signature;
    int requiredArgs;  // the rest of the signature is optional
    TKind result;      // Dynamic: computed by BuiltinResultKind from the arguments
    TBuiltinFunction function;
    bool resultOfArgumentKind = false;  // Succ, Pred: the first argument's kind
};

// Looks a name up case-insensitively; nullptr when it is not a built-in function.
const TBuiltinInfo* FindBuiltin(const QString& name);

// The built-in procedures with var parameters, compiled as statements of their own.
enum class TBuiltinProcedure : std::uint8_t { None, DecodeDate, DecodeTime, Inc, Dec };
TBuiltinProcedure FindBuiltinProcedure(const QString& name);
TKind BuiltinResultKind(const TBuiltinInfo& info, const TKind* args, int count);
// Min and Max of two numbers: Integer for Integers, Currency for Currency amounts
// with or without Integers, Double otherwise.
TKind NumericResultKind(TKind a, TKind b);

// A date within 0001-01-01 .. 9999-12-31, or an error at `position`.
double CheckedDate(double value, int position);

// Whole decimal number within 64 bits, blanks allowed before it.
bool TryStrToInt(const QString& text, std::int64_t& result);

}  // namespace tarvelo
