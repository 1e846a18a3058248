#pragma once
// Registration of the F.931 classes and of their actions by name.

namespace tarvelo {

// Registers TLiquidacionF931, TReciboSueldoF931 and the generation, recalculation and
// export actions, once.
void RegisterF931Classes();

}  // namespace tarvelo
