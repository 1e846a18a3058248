#pragma once
// The functions every script may call without declaring them.
#include <QString>

#include "Platform/Script/ScriptNodes.h"

namespace tarvelo {

constexpr int kMaxBuiltinArgs = 3;

struct TBuiltinInfo {
    const char* name;
    const char* signature;  // argument letters: N number, I integer, S text, D date
    int requiredArgs;       // the rest of the signature is optional
    TKind result;           // Dynamic: computed by BuiltinResultKind from the arguments
    TBuiltinFunction function;
};

// Looks a name up case-insensitively; nullptr when it is not a built-in function.
const TBuiltinInfo* FindBuiltin(const QString& name);
bool IsDecodeDate(const QString& name);
TKind BuiltinResultKind(const TBuiltinInfo& info, const TKind* args, int count);

// A date within 0001-01-01 .. 9999-12-31, or an error at `position`.
double CheckedDate(double value, int position);

// Whole decimal number within 64 bits, blanks allowed before it.
bool TryStrToInt(const QString& text, std::int64_t& result);

}  // namespace tarvelo
