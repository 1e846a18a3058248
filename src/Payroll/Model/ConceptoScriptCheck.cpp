/*
 * Tries out a concept's script by running it and turns a failure into a message and a position.
 * Check hands the source to the interpreter, which calls back for each name it has to read or
 * assign. Reads are answered first from the table of predefined names and then from counts in the
 * database; assignments are decided by name alone. The message and position belong to the latest
 * Check, so they have to be read before the next one.
 */
#include "Payroll/Model/ConceptoScriptCheck.h"

#include <QStringList>
#include <algorithm>

#include "Framework/Core/ConditionText.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Core/TextHelpers.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/Clock.h"

namespace tarvelo {

using K = TIdentificadorKind;

// Names must be in upper case, since the lookup compares them exactly with an upper-cased name.
// Another row also needs a larger array size, here and in the header.
const std::array<TIdentificadorPredefinido, 41> IdentificadoresPredefinidos = {{
    {"CANTIDAD", K::Number},
    {"IMPORTE", K::Number},
    {"BASICO", K::Number},
    {"BRUTO", K::Number},
    {"BASE1", K::Number},
    {"BASE2", K::Number},
    {"BASE3", K::Number},
    {"BASE4", K::Number},
    {"BASE5", K::Number},
    {"BASE6", K::Number},
    {"BASE7", K::Number},
    {"BASE8", K::Number},
    {"BASE9", K::Number},
    {"BASE10", K::Number},
    {"GRUPO1", K::Number},
    {"GRUPO2", K::Number},
    {"GRUPO3", K::Number},
    {"GRUPO4", K::Number},
    {"ANTIGUEDAD", K::Integer},
    {"HIJOS", K::Integer},
    {"CONYUGE", K::Integer},
    {"A_CARGO", K::Integer},
    {"ESCOLARIZADOS", K::Integer},
    {"DISCAPACITADOS", K::Integer},
    {"ADHERENTES", K::Integer},
    {"TOTAL_PORCENTAJE_ADICIONAL_OBRA_SOCIAL", K::Number},
    {"FECHA_NACIMIENTO", K::Date},
    {"FECHA_INGRESO", K::Date},
    {"FECHA_BAJA", K::Date},
    {"DIAS_VACACIONES", K::Number},
    {"SAC", K::Number},
    {"GANANCIAS", K::Number},
    {"REDONDEO", K::Number},
    {"HORAS_NORMALES", K::Integer},
    {"PRE_ENT_HORAS", K::Integer},
    {"POS_SAL_HORAS", K::Integer},
    {"POS_ENT_HORAS", K::Integer},
    {"PRE_SAL_HORAS", K::Integer},
    {"AUSENCIAS", K::Integer},
    {"PRESENCIAS", K::Integer},
    {"HORAS_TOTALES", K::Integer},
}};

int IndexOfIdentificadorPredefinido(const QString& upperName) {
    for (int i = 0; i < static_cast<int>(IdentificadoresPredefinidos.size()); ++i)
        if (upperName == QLatin1String(IdentificadoresPredefinidos[i].name)) return i;
    return -1;
}

// In "a", CR, LF, "b" the letter b is at 3; one CR precedes it, so the result is 2, its place once
// lines are joined by LF alone. Zero and negative positions, such as -1 for unknown, come back
// unchanged, and a position past the end loses only the CRs that exist.
int EditorPosition(const QString& source, int position) {
    if (position <= 0) return position;
    const int end = std::min(position, static_cast<int>(source.size()));
    int crs = 0;
    for (int i = 0; i < end; ++i)
        if (source[i] == QChar('\r')) ++crs;
    return position - crs;
}

namespace {

// Ends at the equals sign so that the quoted name can follow. Callers pass the name in upper case
// to match UPPER(ID).
const QString kConceptoQuery = QStringLiteral("SELECT COUNT(*) FROM CONCEPTOS WHERE UPPER(ID)=");
const QString kActivo = QStringLiteral(" AND ESTADO='A'");

// Runs a count on data set `n` and closes it; a failed query counts nothing (the data
// layer has shown its box).
qint64 Count(TSystemData& data, int n, const QString& sql) {
    qint64 count = 0;
    if (data.OpenDts(n, sql)) count = data.FieldAsInteger(n, 0);
    // The data set is closed after a failed opening too, so its number can be used again by the
    // next count.
    data.CloseDataSet(n);
    return count;
}

}  // namespace

TConceptoScriptCheck::TConceptoScriptCheck() {
    // Both callbacks hold the address of this object, so they are valid only while it stays where
    // it was constructed.
    interpreter_.SetGetValue(
        [this](const QString& name, TScriptValue& value) { return ResolveCheckIdentifier(name, value); });
    interpreter_.SetSetValue([this](const QString& name, const TScriptValue&) { return ResolveCheckAssignment(name); });
}

void TConceptoScriptCheck::Fail(const TScriptError& error) {
    QString text = error.Message();
    text.replace(QChar('\n'), QChar(' '));
    message_ = QString::number(error.CodeNumber()) + QStringLiteral(": ") + text;
    position_ = error.Position();
}

bool TConceptoScriptCheck::Check(const QString& source) {
    // Clears the previous result first, so that a script that runs through leaves an empty message
    // and position -1.
    message_.clear();
    position_ = -1;
    interpreter_.SetSource(source);
    try {
        interpreter_.Run();
        return true;
    } catch (const TScriptError& e) {
        Fail(e);
    } catch (const std::exception&) {
        // The exception caught here is not a script error and brings no code or position, so both
        // are taken from the interpreter's last error.
        Fail(interpreter_.LastError());
    } catch (...) {
        message_ = QStringLiteral("error");
        // Goes on to the caller, who gets no return value in this case; the position stays -1.
        throw;
    }
    return false;
}

// Returning false tells the interpreter that the name is unknown, and value is then left
// untouched. Predefined names are settled before the database is opened, so they win over a
// variable or concept of the same name.
bool TConceptoScriptCheck::ResolveCheckIdentifier(const QString& identifier, TScriptValue& value) {
    const QString name = identifier.toUpper();
    const int predefined = IndexOfIdentificadorPredefinido(name);
    if (predefined >= 0) {
        switch (IdentificadoresPredefinidos[predefined].kind) {
            case K::Number: value = TScriptValue::FromDouble(0); break;
            case K::Integer: value = TScriptValue::FromInteger(0); break;
            case K::Date: value = TScriptValue::FromDateTime(TClock::Today()); break;
        }
        return true;
    }
    // The database holds ISO8859_1 only: a name outside it names nothing stored.
    if (!IsLatin1(name)) return false;
    TDataScope scope(nullptr);
    // Without a data connection no stored name can be confirmed, so the name counts as unknown.
    if (!scope) return false;
    TSystemData& data = *scope;
    bool done = false;
    // Both lookups run even when the first one matched, as the calculation's do.
    if (Count(data, 0,
              QStringLiteral("SELECT COUNT(*) FROM CONCEPTOS_VARIABLES WHERE NOMBRE=") + SqlQuoted(name) + kActivo) >=
        1)
        done = true;
    if (Count(data, 0, kConceptoQuery + SqlQuoted(name) + kActivo) >= 1) done = true;
    QStringList parts;
    SepararTexto(QChar('_'), name, parts);
    // BONO_IMPORTE splits into BONO and IMPORTE and passes if an active concept has the ID BONO. A
    // name with two underscores between words gives three parts and can match only as a whole, in
    // the lookups above.
    if (parts.size() == 2) {
        const QString suffix = parts[1].toUpper();
        if (Count(data, 1, kConceptoQuery + SqlQuoted(parts[0].toUpper()) + kActivo) >= 1 &&
            (suffix == QLatin1String("IMPORTE") || suffix == QLatin1String("CANTIDAD")))
            done = true;
    }
    if (done) value = TScriptValue::FromDouble(0);
    return done;
}

// Being readable does not make a name assignable: BASICO is in the table of predefined names, yet
// assigning to it gives false here.
bool TConceptoScriptCheck::ResolveCheckAssignment(const QString& identifier) const {
    const QString name = identifier.toUpper();
    return name == QLatin1String("CANTIDAD") || name == QLatin1String("IMPORTE");
}

}  // namespace tarvelo
