#pragma once
// The check of a pay concept's script before the concept is saved. The script runs
// once in an interpreter of its own, every name answered with a test value of the
// kind the payroll calculation hands at run time, so that a script that does not
// read, names what the system does not know or assigns anything but CANTIDAD and
// IMPORTE is refused with the interpreter's message and the position of the fault.
#include <QString>
#include <array>

#include "Platform/Script/ScriptInterpreter.h"

namespace tarvelo {

// How the calculation hands a predefined name to a script: numbers as reals, counts
// and hours as integers, dates as date-times.
enum class TIdentificadorKind : quint8 { Number, Integer, Date };

struct TIdentificadorPredefinido {
    const char* name;
    TIdentificadorKind kind;
};

// The 41 names every script may read, in the order the host tests them.
extern const std::array<TIdentificadorPredefinido, 41> IdentificadoresPredefinidos;
// Index of an upper-cased name in that table; -1 when it is none of them.
int IndexOfIdentificadorPredefinido(const QString& upperName);

// A position in the stored script (lines joined by CR LF) as the editor counts it
// (lines joined by LF): one less for every CR before it.
int EditorPosition(const QString& source, int position);

class TConceptoScriptCheck {
public:
    TConceptoScriptCheck();

    // True when the script ran to its end. Otherwise Message() is the error code in
    // decimal, ": " and the interpreter's message with its line feeds as blanks, and
    // ErrorPosition() where the fault is in `source` (-1 unknown). Anything raised that
    // is not an exception leaves with the message "error".
    bool Check(const QString& source);
    const QString& Message() const { return message_; }
    int ErrorPosition() const { return position_; }

    // The interpreter's requests: a predefined name gets its test value (0 of its kind,
    // today for the dates); an active variable or concept by its name, or a concept's
    // ID followed by _IMPORTE or _CANTIDAD, the real 0. Only CANTIDAD and IMPORTE
    // may be assigned.
    bool ResolveCheckIdentifier(const QString& identifier, TScriptValue& value);
    bool ResolveCheckAssignment(const QString& identifier) const;

private:
    void Fail(const TScriptError& error);
    TScriptInterpreter interpreter_;
    QString message_;
    int position_ = -1;
};

}  // namespace tarvelo
