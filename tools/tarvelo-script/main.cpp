// tarvelo-script FILE [NAME=VALUE ...]: runs a concept script as the payroll would,
// with the given names answered by the host (numbers as doubles, d:YYYY-MM-DD as a
// date) and CANTIDAD and IMPORTE as the only names a script may assign.
#include <QDate>
#include <QString>
#include <cstdio>
#include <map>

#include "Platform/Base/BoundedRead.h"
#include "Platform/Base/FloatText.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/HeapPages.h"
#include "Platform/Script/ScriptInterpreter.h"

using namespace tarvelo;

namespace {

// Returns 2, which keeps a bad call or an unreadable file distinct from a script error, which ends
// with 1.
int Usage(const char* message) {
    std::fprintf(stderr, "%s\nUso: tarvelo-script ARCHIVO [NOMBRE=VALOR ...]\n", message);
    return 2;
}

// Numbers are read with the C settings, so "1.5" keeps its point whatever locale main has set. A
// date needs its prefix: "d:2024-03-01" is a date, while "2024-03-01" is refused as a number.
bool ParseValue(const QString& text, TScriptValue& value) {
    if (text.startsWith(QLatin1String("d:"))) {
        const QDate d = QDate::fromString(text.mid(2), Qt::ISODate);
        if (!d.isValid()) return false;
        value = TScriptValue::FromDateTime(FromQDate(d));
        return true;
    }
    double number = 0;
    if (!TryStrToFloat(text, number, TFormatSettings::C())) return false;
    value = TScriptValue::FromDouble(number);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    UseArgentineLocale();
    if (argc < 2) return Usage("Falta el archivo del script.");
    QByteArray bytes;
    QString error;
    if (!ReadBoundedFile(QString::fromLocal8Bit(argv[1]), kLimiteDeEntrada, bytes, error))
        return Usage(error.toUtf8().constData());
    const QString source = QString::fromUtf8(bytes);

    // The host upper-cases names before comparing them, as the payroll does.
    std::map<QString, TScriptValue> names;
    // Both results start at 0, so a script that never assigns them still prints a value. Seeding
    // before the loop lets an argument such as CANTIDAD=5 replace the start value.
    names[QStringLiteral("CANTIDAD")] = TScriptValue::FromDouble(0);
    names[QStringLiteral("IMPORTE")] = TScriptValue::FromDouble(0);
    for (int i = 2; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const int eq = arg.indexOf(QChar('='));
        TScriptValue value;
        // `eq` is -1 without "=" and 0 with an empty name; both are refused. Only the first "="
        // splits, so "A=B=1" fails on the value "B=1".
        if (eq <= 0 || !ParseValue(arg.mid(eq + 1), value)) return Usage("Argumento no válido: use NOMBRE=VALOR.");
        // Names differing only in case are one entry, and the last one given wins.
        names[arg.left(eq).toUpper()] = value;
    }

    TScriptInterpreter interpreter;
    // Both callbacks hold `names` by reference, so a value assigned by the script is what its next
    // read gets.
    interpreter.SetGetValue([&](const QString& name, TScriptValue& value) {
        auto it = names.find(name.toUpper());
        if (it == names.end()) return false;
        value = it->second;
        return true;
    });
    // Names given as arguments can be read but not assigned: false is returned for them.
    interpreter.SetSetValue([&](const QString& name, const TScriptValue& value) {
        const QString key = name.toUpper();
        if (key != QLatin1String("CANTIDAD") && key != QLatin1String("IMPORTE")) return false;
        // Thrown while Run is executing and caught below, so it is reported like any other script
        // error.
        if (!value.IsNumeric())
            throw TScriptError(TScriptErrorCode::TypeMismatch, QStringLiteral("Se esperaba un número: %1").arg(name),
                               -1);
        names[key] = TScriptValue::FromDouble(value.AsDouble() + 0.0);  // no "-0" in the output
        return true;
    });
    interpreter.SetSource(source);
    try {
        interpreter.Run();
    } catch (const TScriptError& e) {
        // Values assigned before the error are not printed; the error line replaces the result on
        // the standard output.
        std::printf("ERROR %d: %s @%d\n", e.CodeNumber(), e.Message().toUtf8().constData(), e.Position());
        return 1;
    }
    std::printf("CANTIDAD=%s IMPORTE=%s\n",
                ShortestDecimal(names[QStringLiteral("CANTIDAD")].AsDouble()).toUtf8().constData(),
                ShortestDecimal(names[QStringLiteral("IMPORTE")].AsDouble()).toUtf8().constData());
    return 0;
}
