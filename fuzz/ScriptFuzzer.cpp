// Feeds arbitrary text to the compiler and, when it compiles, runs it twice against a
// host that answers names of every kind, refuses some, and fails on others.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "Platform/Base/DateTime.h"
#include "Platform/Script/ScriptInterpreter.h"

using namespace tarvelo;

namespace {

bool Answer(const QString& name, TScriptValue& v) {
    const QString n = name.toUpper();
    if (n.startsWith(QLatin1String("FALLA"))) throw std::runtime_error("falla del anfitrión");
    if (n.isEmpty() || n[0] > QChar('M')) return false;
    switch (n.size() % 6) {
        case 0: v = TScriptValue::FromInteger(static_cast<std::int32_t>(n.size()) - 3); break;
        case 1: v = TScriptValue::FromDouble(n.size() * 0.5 - 2); break;
        case 2: v = TScriptValue::FromString(n); break;
        case 3: v = TScriptValue::FromBoolean(n.size() % 4 == 3); break;
        case 4: v = TScriptValue::FromDateTime(45000.25); break;
        default: v = TScriptValue::FromInteger(n.size() % 4 ? 9223372036854775807 : 2147483647); break;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TScriptInterpreter interp;
    interp.SetMaxSteps(20000);
    interp.SetMaxCallDepth(64);
    interp.SetClock([] { return EncodeDate(2024, 3, 31) + 0.5; });
    interp.SetGetValue(Answer);
    interp.SetSetValue([](const QString& name, const TScriptValue&) {
        const QString n = name.toUpper();
        if (n.startsWith(QLatin1String("FALLA"))) throw std::runtime_error("falla del anfitrión");
        return n == QLatin1String("CANTIDAD") || n == QLatin1String("IMPORTE") || n.startsWith(QChar('X'));
    });
    interp.SetSource(source);
    for (int run = 0; run < 2; ++run) {
        try {
            interp.Run();
        } catch (const TScriptError& e) {
            // Every error carries a code and a position inside the text (or -1).
            if (e.CodeNumber() <= 0 || e.Position() < -1 || e.Position() > source.size()) __builtin_trap();
        }
    }
    return 0;
}
