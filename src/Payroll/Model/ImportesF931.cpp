/*
 * Supplies the shared ordered list of F.931 amount column names.
 */
#include "Payroll/Model/ImportesF931.h"

namespace tarvelo {

const QStringList& ImportesF931() {
    // Built on the first call and then shared by reference. The order is part of the contract: the
    // header's constants index into it, 10 giving AJUSTE_APORTE_DECRETO_561 and 12
    // APORTE_ADICIONAL_OBRA_SOCIAL, so a name inserted earlier means changing them too.
    static const QStringList names = {
        QStringLiteral("SUELDO"),
        QStringLiteral("ADICIONAL_REMUNERATIVO"),
        QStringLiteral("ADICIONAL_NO_REMUNERATIVO"),
        QStringLiteral("ADICIONAL_ZONA_DESFAVORABLE"),
        QStringLiteral("PREMIO"),
        QStringLiteral("ADICIONAL_HORAS_EXTRAS"),
        QStringLiteral("SAC"),
        QStringLiteral("VACACIONES"),
        QStringLiteral("MATERNIDAD"),
        QStringLiteral("NO_REMUNERATIVO_ART"),
        QStringLiteral("AJUSTE_APORTE_DECRETO_561"),
        QStringLiteral("INCREMENTO_SALARIAL_DECRETO_14"),
        QStringLiteral("APORTE_ADICIONAL_OBRA_SOCIAL"),
        QStringLiteral("CONTRIB_ADICIONAL_OBRA_SOCIAL"),
        QStringLiteral("APORTE_ADICIONAL_SEG_SOCIAL"),
        QStringLiteral("CONTRIB_TAREA_DIF_SEG_SOCIAL"),
    };
    return names;
}

}  // namespace tarvelo
