/*
 * Compares employee numbers in one mode for a whole list. LegajosNumericos picks the mode and
 * LegajoAntes takes it as given: passing true for texts that are not digits would read them as 0.
 */
#include "Vouchers/OrdenLegajo.h"

namespace tarvelo {

namespace {

// 18 digits always fit in a qint64.
constexpr int kMaxDigitosLegajo = 18;

bool LegajoSoloDigitos(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > kMaxDigitosLegajo) return false;
    for (QChar c : t)
        if (c < QChar('0') || c > QChar('9')) return false;
    return true;
}

}  // namespace

bool LegajosNumericos(const std::vector<QString>& legajos) {
    return std::all_of(legajos.begin(), legajos.end(), LegajoSoloDigitos);
}

bool LegajoAntes(const QString& a, const QString& b, bool numericos) {
    if (numericos) {
        const qint64 na = a.trimmed().toLongLong();
        const qint64 nb = b.trimmed().toLongLong();
        if (na != nb) return na < nb;
    }
    // In numeric mode only equal numbers get here: "007" goes before "7".
    return a < b;
}

}  // namespace tarvelo
