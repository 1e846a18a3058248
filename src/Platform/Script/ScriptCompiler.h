#pragma once
// Turns a script's text into its compiled form, checking names, types and calls.
#include <QString>
#include <memory>
#include <vector>

#include "Platform/Script/ScriptNodes.h"

namespace tarvelo {

struct TProgramCode {
    std::vector<TScriptValue> globals;  // starting values of the program's variables
    std::vector<std::unique_ptr<TRoutine>> routines;
    TStmtPtr main;  // null for a text with no program at all
};

constexpr int kMaxNesting = 200;           // statements, parentheses and signs inside each other
constexpr int kMaxExpressionHeight = 256;  // operators chained in one expression

class TScriptCompiler {
public:
    // Throws TScriptError at the first fault.
    static std::unique_ptr<TProgramCode> Compile(const QString& source);
};

}  // namespace tarvelo
