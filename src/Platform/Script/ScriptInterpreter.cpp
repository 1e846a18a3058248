/*
 * Runs a script through its compiled program, taken from a cache keyed by source text or compiled
 * at first need. Compile, Program and Run all go through Prepare, which sets the current program;
 * a changed source empties it again. Compile and Run clear the last error first, and record a
 * script error before rethrowing it.
 */
#include "Platform/Script/ScriptInterpreter.h"

namespace tarvelo {

namespace {
// Scripts differ per concept; a payroll has far fewer. Past this the cache starts over.
constexpr std::size_t kCacheLimit = 1000;
}  // namespace

void TScriptInterpreter::SetSource(const QString& source) {
    if (program_ && source == source_) return;
    source_ = source;
    program_.reset();
}

std::shared_ptr<const TScriptProgram> TScriptInterpreter::Prepare() {
    if (program_) return program_;
    auto it = cache_.find(source_);
    if (it != cache_.end()) {
        program_ = it->second;
    } else {
        // A source that fails throws here, so it is never cached and compiles anew at each try.
        auto program = TScriptProgram::Compile(source_);
        if (cache_.size() >= kCacheLimit) cache_.clear();
        cache_.emplace(source_, program);
        program_ = program;
    }
    return program_;
}

std::shared_ptr<const TScriptProgram> TScriptInterpreter::Program() {
    Compile();
    return program_;
}

void TScriptInterpreter::Compile() {
    lastError_ = TScriptError();
    try {
        Prepare();
    } catch (const TScriptError& e) {
        lastError_ = e;
        throw;
    }
}

void TScriptInterpreter::Run() {
    lastError_ = TScriptError();
    TScriptExec x;
    x.cells = std::move(spareCells_);
    x.maxSteps = maxSteps_;
    x.maxDepth = maxCallDepth_;
    x.getValue = &getValue_;
    x.setValue = &setValue_;
    x.clock = &clock_;
    x.machineStackOrigin = static_cast<const char*>(__builtin_frame_address(0));
    try {
        // A callback may change the source; the program in hand stays alive to the end.
        const std::shared_ptr<const TScriptProgram> program = Prepare();
        program->Run(x);
    } catch (const TScriptError& e) {
        lastError_ = e;
        throw;
    } catch (const std::exception& e) {
        lastError_ = TScriptError(TScriptErrorCode::HostFailure, QString::fromUtf8(e.what()), x.hostPosition);
        throw;
    } catch (...) {
        lastError_ =
            TScriptError(TScriptErrorCode::HostFailure, QStringLiteral("Error en el anfitrión"), x.hostPosition);
        throw;
    }
    // Reached only when the run succeeds; after a failure the cells go away with x and the next
    // run allocates its own.
    spareCells_ = std::move(x.cells);
}

}  // namespace tarvelo
