/*
 * Ties compiled code to an execution state: Run resets that state, copies the initial values of
 * the globals into the lowest cells and then executes the main block, if there is one.
 */
#include "Platform/Script/ScriptProgram.h"

#include "Platform/Script/ScriptCompiler.h"

namespace tarvelo {

TScriptProgram::TScriptProgram(const QString& source, std::unique_ptr<TProgramCode> code)
    : source_(source), code_(std::move(code)) {}

TScriptProgram::~TScriptProgram() = default;

std::shared_ptr<const TScriptProgram> TScriptProgram::Compile(const QString& source) {
    auto code = TScriptCompiler::Compile(source);
    return std::shared_ptr<const TScriptProgram>(new TScriptProgram(source, std::move(code)));
}

void TScriptProgram::Run(TScriptExec& x) const {
    const std::size_t globals = code_->globals.size();
    x.top = 0;
    x.frameBase = 0;
    x.depth = 0;
    x.steps = 0;
    // Must come before the copy, because std::copy writes into cells without growing them.
    x.Reserve(globals, 0);
    std::copy(code_->globals.begin(), code_->globals.end(), x.cells.begin());
    x.top = globals;
    if (code_->main) RunStmt(*code_->main, x);
}

}  // namespace tarvelo
