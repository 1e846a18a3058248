#pragma once
// A script compiled once: names resolved to cells, types and calls checked. Immutable,
// so one program may be run any number of times, each run with fresh variables.
#include <QString>
#include <memory>

#include "Platform/Script/ScriptError.h"

namespace tarvelo {

struct TProgramCode;
class TScriptExec;

class TScriptProgram {
public:
    // Throws TScriptError (syntax, unknown types, wrong calls, type faults on known types).
    static std::shared_ptr<const TScriptProgram> Compile(const QString& source);
    ~TScriptProgram();

    const QString& Source() const { return source_; }

    // Runs the main block with `exec` prepared by the caller (limits and host callbacks).
    void Run(TScriptExec& exec) const;

private:
    TScriptProgram(const QString& source, std::unique_ptr<TProgramCode> code);
    QString source_;
    std::unique_ptr<TProgramCode> code_;
};

}  // namespace tarvelo
