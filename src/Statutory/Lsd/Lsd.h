#pragma once
// Registration of the LSD classes and of their actions by name.

namespace tarvelo {

// Registers TLiquidacionLSD, TReciboSueldoLSD, TReciboSueldoDetalleLSD and the
// generation, recalculation and export actions, once.
void RegisterLsdClasses();

}  // namespace tarvelo
