#pragma once
// The script interpreter a host embeds: set a source, run it, answer the names the
// script does not know itself through callbacks. Compiled programs are kept by their
// text, so running the same script for every employee compiles it once.
//
//   TScriptInterpreter interp;
//   interp.SetGetValue([&](const QString& name, TScriptValue& v) { ...; return found; });
//   interp.SetSetValue([&](const QString& name, const TScriptValue& v) { ...; return accepted; });
//   interp.SetSource(text);
//   interp.Run();  // throws TScriptError; LastError() keeps code, message and position
//
// A run uses at most about 1 MB of the calling thread's stack, whatever the script.
// Scripts have no access to files, processes, the network or the environment; what
// they compute leaves only through the set-value callback.
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <unordered_map>
#include <vector>

#include "Platform/Script/ScriptError.h"
#include "Platform/Script/ScriptProgram.h"
#include "Platform/Script/ScriptRuntime.h"
#include "Platform/Script/ScriptValue.h"

namespace tarvelo {

class TScriptInterpreter {
public:
    // Get-value: called with the name as the script wrote it for every name that is
    // neither the script's own nor built in; returns true ("done") when it set the value.
    using TGetValue = TScriptGetValue;
    // Set-value: called for every assignment to such a name; true when accepted. Numbers
    // arrive as Integer or Double values (a Currency amount as the double nearest to it).
    using TSetValue = TScriptSetValue;
    // What Date and Now read; TClock::Now when not set.
    using TClockFunction = TScriptClock;

    TScriptInterpreter() = default;
    TScriptInterpreter(const TScriptInterpreter&) = delete;
    TScriptInterpreter& operator=(const TScriptInterpreter&) = delete;

    void SetSource(const QString& source);
    const QString& Source() const { return source_; }

    void SetGetValue(TGetValue callback) { getValue_ = std::move(callback); }
    void SetSetValue(TSetValue callback) { setValue_ = std::move(callback); }
    void SetClock(TClockFunction clock) { clock_ = std::move(clock); }

    // A run stops with an error after this many steps (statements and loop turns)...
    void SetMaxSteps(std::int64_t steps) { maxSteps_ = steps; }
    std::int64_t MaxSteps() const { return maxSteps_; }
    // ...or when calls nest deeper than this.
    void SetMaxCallDepth(int depth) { maxCallDepth_ = depth; }
    int MaxCallDepth() const { return maxCallDepth_; }

    // Checks the source without running it. Throws TScriptError.
    void Compile();
    // The compiled form of the source: one object per text, compiled once. Throws TScriptError.
    std::shared_ptr<const TScriptProgram> Program();
    // Runs the whole source once from the start, with fresh variables. Throws TScriptError;
    // any other exception from a callback also ends the run and is recorded in LastError.
    void Run();

    // The error that ended the last Compile or Run; code None after one that succeeded.
    const TScriptError& LastError() const { return lastError_; }

private:
    std::shared_ptr<const TScriptProgram> Prepare();

    QString source_;
    std::shared_ptr<const TScriptProgram> program_;  // of source_, once compiled
    std::unordered_map<QString, std::shared_ptr<const TScriptProgram>> cache_;
    TGetValue getValue_;
    TSetValue setValue_;
    TClockFunction clock_;
    std::int64_t maxSteps_ = kDefaultMaxSteps;
    int maxCallDepth_ = kDefaultMaxCallDepth;
    TScriptError lastError_;
    std::vector<TScriptValue> spareCells_;  // kept between runs to spare allocations
};

}  // namespace tarvelo
