#pragma once
// A host for script tests: answers names from a table (upper-cased, as the payroll
// does), accepts assignments to a chosen set of names and records what it saw.
#include <QString>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <map>
#include <ostream>

#include "Platform/Base/DateTime.h"
#include "Platform/Script/ScriptInterpreter.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& s, std::ostream* os) {
    *os << '[' << s.join(QLatin1Char('|')).toStdString() << ']';
}

namespace tarvelo {

inline void PrintTo(const TScriptValue& v, std::ostream* os) {
    *os << ScriptTypeName(v.Type()).toStdString() << "(" << v.DebugText().toStdString() << ")";
}

struct TTestHost {
    std::map<QString, TScriptValue> values;  // readable names, upper case
    QStringList assignable{QStringLiteral("RESULTADO"), QStringLiteral("CANTIDAD"), QStringLiteral("IMPORTE")};
    std::map<QString, TScriptValue> assigned;  // upper case
    QStringList reads, writes;                 // names as the script wrote them
    TDateTime now = EncodeDate(2024, 3, 31) + EncodeTime(14, 30, 0);
    TScriptInterpreter interp;

    TTestHost() {
        interp.SetGetValue([this](const QString& name, TScriptValue& v) {
            reads << name;
            const QString key = name.toUpper();
            auto a = assigned.find(key);
            if (a != assigned.end()) {
                v = a->second;
                return true;
            }
            auto it = values.find(key);
            if (it == values.end()) return false;
            v = it->second;
            return true;
        });
        interp.SetSetValue([this](const QString& name, const TScriptValue& v) {
            writes << name;
            if (!assignable.contains(name.toUpper())) return false;
            assigned[name.toUpper()] = v;
            return true;
        });
        interp.SetClock([this] { return now; });
    }

    // Runs a script; throws TScriptError.
    void Run(const QString& source) {
        assigned.clear();
        interp.SetSource(source);
        interp.Run();
    }

    // The value the script left in RESULTADO.
    TScriptValue Result(const QString& source) {
        Run(source);
        auto it = assigned.find(QStringLiteral("RESULTADO"));
        if (it == assigned.end()) throw std::runtime_error("RESULTADO was not assigned");
        return it->second;
    }

    // The value of one expression.
    TScriptValue Value(const QString& expression) {
        return Result(QStringLiteral("begin\n  RESULTADO := %1;\nend;").arg(expression));
    }

    // The error a script ends with (code None when it ends normally).
    TScriptError ErrorOf(const QString& source) {
        try {
            Run(source);
        } catch (const TScriptError& e) {
            return e;
        }
        return TScriptError();
    }
};

inline TScriptValue I(std::int64_t v) { return TScriptValue::FromInteger(v); }
inline TScriptValue D(double v) { return TScriptValue::FromDouble(v); }
inline TScriptValue B(bool v) { return TScriptValue::FromBoolean(v); }
inline TScriptValue S(const char* v) { return TScriptValue::FromString(QString::fromUtf8(v)); }
inline TScriptValue DT(double v) { return TScriptValue::FromDateTime(v); }
// A Currency amount written with up to four decimals: C(12.5).
inline TScriptValue C(double v) { return TScriptValue::FromCurrencyUnits(std::llround(v * kCurrencyScale)); }

}  // namespace tarvelo
