/*
 * Small helpers for payroll runs: deciding whether a concept belongs to a run, finding the
 * previous month, and formatting codes. They keep no state; the two month functions depend on the
 * current date, the others on their arguments alone.
 */
#include "Payroll/Calculation/RutinasLiquidacion.h"

#include "Platform/Base/Clock.h"

namespace tarvelo {

bool ConceptoAplicaALiquidacion(QChar incluirEn, QChar tipo) {
    switch (incluirEn.unicode()) {
        case 'T': return true;
        case 'Z':
        case 'Q':
        case 'M':
        case 'S':
        case 'V':
        case 'O': return tipo == incluirEn;
        // The remaining letters stand for groups of run types; 'K', for instance, accepts 'M', 'Q'
        // and 'V'.
        case 'H': return tipo == QChar('Q') || tipo == QChar('M');
        case 'E': return tipo == QChar('M') || tipo == QChar('S');
        case 'W': return tipo == QChar('M') || tipo == QChar('V');
        case 'K': return tipo == QChar('M') || tipo == QChar('Q') || tipo == QChar('V');
        default: return false;
    }
}

bool ConceptoAplicaALiquidacion(const QString& incluirEn, const QString& tipo) {
    // one letter each; an empty or longer text is no known letter
    if (incluirEn.size() != 1 || tipo.size() > 1) return false;
    // An empty run type becomes a null character, which 'T' alone accepts.
    return ConceptoAplicaALiquidacion(incluirEn.at(0), tipo.isEmpty() ? QChar() : tipo.at(0));
}

int MesAnterior() {
    int year = 0, month = 0, day = 0;
    DecodeDate(TClock::Today(), year, month, day);
    return month == 1 ? 12 : month - 1;
}

// Pairs with MesAnterior: in January that gives 12 and this the year before.
int AnoDelMesAnterior() {
    int year = 0, month = 0, day = 0;
    DecodeDate(TClock::Today(), year, month, day);
    return month == 1 ? year - 1 : year;
}

// "42" at width 5 becomes "00042"; longer text is returned uncut.
QString CompletarConCeros(const QString& text, int width) {
    if (text.size() >= width) return text;
    return QString(width - text.size(), QChar('0')) + text;
}

int MaximoEntero(int a, int b) { return b < a ? a : b; }

QString NombrePeriodoLiquidacion(const QString& code) {
    if (code == QLatin1String("1")) return QStringLiteral("Primera quincena");
    if (code == QLatin1String("2")) return QStringLiteral("Segunda quincena/Mes");
    if (code == QLatin1String("S")) return QStringLiteral("SAC/Vacaciones");
    if (code == QLatin1String("O")) return QStringLiteral("Otras Liquidaciones");
    return QString();
}

QString BooleanoAUnoCero(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace tarvelo
