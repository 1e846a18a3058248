// Script interpreter figures: a typical concept script run many times, and recursion
// and loop speed against the same programs in Lua 5.4 measured in this run.
// --smoke: a short run that checks the results and exits 0.
#include <lua.hpp>

#include <QString>
#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

#include "Platform/Base/HeapPages.h"
#include "Platform/Script/ScriptInterpreter.h"
#include "BenchSmoke.h"

using namespace tarvelo;

namespace {

// Keeps the shortest of the repeats, since interruptions can only lengthen a run. The starting
// value is larger than any real time and is what comes back if repeats is zero.
double BestSeconds(int repeats, const std::function<void()>& work) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Ours and the floor timed in turns, so a busy machine weighs on both alike; best of each.
std::pair<double, double> BestPair(int repeats, const std::function<void()>& ours, const std::function<void()>& floor) {
    // The first member holds our time and the second the floor's, the order in which main unpacks
    // them.
    std::pair<double, double> best{1e30, 1e30};
    for (int i = 0; i < repeats; ++i) {
        best.first = std::min(best.first, BestSeconds(1, ours));
        best.second = std::min(best.second, BestSeconds(1, floor));
    }
    return best;
}

// Throws instead of asserting, so the checks also work in release builds; main turns the exception
// into exit code 1.
void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// With THost's values: 850000 * 0.05 * 2 = 85000, plus 910000 * 0.01 = 9100 for the seniority
// branch, gives 94100. That is under the 95000 of BASE1, so the cap does not apply.
const char* kTypical = R"(begin
  if HIJOS > 0 then
    IMPORTE := BASICO * 0.05 * HIJOS
  else
    IMPORTE := BASICO * 0.02;
  if ANTIGUEDAD >= 10 then
    IMPORTE := IMPORTE + BRUTO * 0.01;
  if IMPORTE > BASE1 then
    IMPORTE := BASE1;
  CANTIDAD := 1;
end;)";

// The result goes out through CANTIDAD, which the host stores, so main can compare it with Lua's.
QString FibScript(int n) {
    return QStringLiteral(R"(function Fib(N: Integer): Integer;
begin
  if N < 2 then Result := N else Result := Fib(N - 1) + Fib(N - 2);
end;
begin
  CANTIDAD := Fib(%1);
end;)")
        .arg(n);
}

QString LoopScript(int n) {
    return QStringLiteral(R"(var I, S: Integer; X: Double;
begin
  S := 0;
  X := 0;
  for I := 1 to %1 do
  begin
    S := (S + I * 7) mod 1000003;
    X := X + I / 2;
  end;
  CANTIDAD := S;
  IMPORTE := X;
end;)")
        .arg(n);
}

// The same double recursion as FibScript. The local function form lets the body call itself
// without a global lookup.
std::string LuaFib(int n) {
    return "local function fib(n) if n < 2 then return n else return fib(n - 1) + fib(n - 2) end end\n"
           "return fib(" +
           std::to_string(n) + ")";
}

// Starts x as a float and s as an integer, matching the types in LoopScript. Keep both loops
// alike, or the ratio compares different work.
std::string LuaLoop(int n) {
    return "local s, x = 0, 0.0\n"
           "for i = 1, " +
           std::to_string(n) +
           " do\n"
           "  s = (s + i * 7) % 1000003\n"
           "  x = x + i / 2\n"
           "end\n"
           "return s, x";
}

// Runs a compiled Lua chunk and returns its first result as a number.
double RunLua(lua_State* L, int chunkRef) {
    // Pushes the stored chunk; the call consumes it and leaves one result, and the pop below
    // removes that. The stack ends as it began, so repeated runs do not grow it. Asking for one
    // result drops the loop's second value, x.
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunkRef);
    if (lua_pcall(L, 0, 1, 0) != LUA_OK) throw std::runtime_error(lua_tostring(L, -1));
    const double r = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return r;
}

// Compiles once and keeps the function in the registry under the returned key, so the timed runs
// leave compiling out.
int LoadLua(lua_State* L, const std::string& code) {
    if (luaL_loadstring(L, code.c_str()) != LUA_OK) throw std::runtime_error(lua_tostring(L, -1));
    return luaL_ref(L, LUA_REGISTRYINDEX);
}

// Supplies the variables the scripts use. CANTIDAD and IMPORTE can be read and written; the five
// in names can only be read, as the setter returns false for them.
struct THost {
    double cantidad = 0, importe = 0;
    struct TName {
        const char* name;
        double value;
    } names[5] = {{"BASICO", 850000}, {"HIJOS", 2}, {"ANTIGUEDAD", 12}, {"BRUTO", 910000}, {"BASE1", 95000}};

    // The callbacks capture this, so the host must outlive the interpreter's runs and must not be
    // moved. Names are compared without regard to case, as Pascal does.
    void Attach(TScriptInterpreter& interp) {
        interp.SetGetValue([this](const QString& name, TScriptValue& v) {
            if (name.compare(QLatin1String("CANTIDAD"), Qt::CaseInsensitive) == 0) {
                v = TScriptValue::FromDouble(cantidad);
                return true;
            }
            if (name.compare(QLatin1String("IMPORTE"), Qt::CaseInsensitive) == 0) {
                v = TScriptValue::FromDouble(importe);
                return true;
            }
            for (const auto& n : names) {
                if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
                    v = TScriptValue::FromDouble(n.value);
                    return true;
                }
            }
            return false;
        });
        interp.SetSetValue([this](const QString& name, const TScriptValue& v) {
            if (name.compare(QLatin1String("CANTIDAD"), Qt::CaseInsensitive) == 0) {
                cantidad = v.AsDouble();
                return true;
            }
            if (name.compare(QLatin1String("IMPORTE"), Qt::CaseInsensitive) == 0) {
                importe = v.AsDouble();
                return true;
            }
            return false;
        });
    }
};

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int typicalRuns = smoke ? 2000 : 1000000;
    // The expected result in the fib check below is tied to these two values: fib(25) = 75025 and
    // fib(15) = 610. Another value needs its own result there.
    const int fibN = smoke ? 15 : 25;
    const int loopN = smoke ? 10000 : 1000000;
    const int repeats = smoke ? 1 : 9;
    try {
        THost host;
        TScriptInterpreter interp;
        host.Attach(interp);

        // A typical concept script, set and run once per employee as the payroll does.
        const QString typical = QString::fromUtf8(kTypical);
        const double typicalSeconds = BestSeconds(smoke ? 1 : 5, [&] {
            for (int i = 0; i < typicalRuns; ++i) {
                // Setting the source is inside the timed loop, so the figure per run includes it.
                interp.SetSource(typical);
                interp.Run();
            }
        });
        // The script assigns IMPORTE before adding to it, so the result is the same after any
        // number of runs. The tolerance allows for rounding in the floating-point products.
        Check(std::abs(host.importe - 94100) < 1e-6 && host.cantidad == 1, "typical script result");

        lua_State* L = luaL_newstate();
        luaL_openlibs(L);

        // Here the source is set once, outside the timing, just as the Lua chunk is loaded
        // beforehand.
        interp.SetSource(FibScript(fibN));
        const int luaFib = LoadLua(L, LuaFib(fibN));
        double luaFibResult = 0;
        const auto [fibSeconds, luaFibSeconds] = BestPair(
            repeats, [&] { interp.Run(); }, [&] { luaFibResult = RunLua(L, luaFib); });
        Check(host.cantidad == (fibN == 25 ? 75025 : 610), "fib result");
        Check(luaFibResult == host.cantidad, "lua fib result");

        interp.SetSource(LoopScript(loopN));
        const int luaLoop = LoadLua(L, LuaLoop(loopN));
        double luaLoopResult = 0;
        const auto [loopSeconds, luaLoopSeconds] = BestPair(
            repeats, [&] { interp.Run(); }, [&] { luaLoopResult = RunLua(L, luaLoop); });
        // Both sides hold a whole number below 1000003, which a double stores exactly, so plain
        // equality is enough.
        Check(luaLoopResult == host.cantidad, "lua loop result");
        // Also frees the compiled chunks in the registry, so it comes after the last RunLua.
        lua_close(L);

        std::printf("typical script ns per run: %.0f\n", typicalSeconds / typicalRuns * 1e9);
        std::printf("fib(%d) ms: %.2f\n", fibN, fibSeconds * 1e3);
        std::printf("fib(%d) lua ms: %.2f\n", fibN, luaFibSeconds * 1e3);
        // Above 1 means our interpreter took longer than Lua.
        std::printf("fib vs lua ratio: %.2f\n", fibSeconds / luaFibSeconds);
        std::printf("loop %d ms: %.2f\n", loopN, loopSeconds * 1e3);
        std::printf("loop %d lua ms: %.2f\n", loopN, luaLoopSeconds * 1e3);
        std::printf("loop vs lua ratio: %.2f\n", loopSeconds / luaLoopSeconds);
    } catch (const TScriptError& e) {
        // Script errors are reported with their code and position; failed checks and Lua errors
        // reach the handler below.
        std::fprintf(stderr, "script error %d: %s @%d\n", e.CodeNumber(), e.Message().toUtf8().constData(),
                     e.Position());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
