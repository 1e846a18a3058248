#pragma once
// The sixteen F.931 amounts as pay slips store them: one list for the slips that sum
// them and the declarations that read them.
#include <QStringList>

namespace tarvelo {

// The amount columns of slips and their lines, in the order of the F.931 codes "1" to
// "16": ten earnings (SUELDO to NO_REMUNERATIVO_ART), the two decree adjustments, then
// the four additional contributions (APORTE_ADICIONAL_OBRA_SOCIAL to
// CONTRIB_TAREA_DIF_SEG_SOCIAL).
const QStringList& ImportesF931();
constexpr int kPrimerAjusteF931 = 10;           // AJUSTE_APORTE_DECRETO_561
constexpr int kPrimerAporteAdicionalF931 = 12;  // APORTE_ADICIONAL_OBRA_SOCIAL

}  // namespace tarvelo
