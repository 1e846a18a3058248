#pragma once
// The printer roles as the program registers them at start.

namespace tarvelo {

// Registers TImpresoraDelSistema, TImpresorasDelEquipo and TImpresoraDelEquipo, and lets
// the document-printer look-up create this computer's printer rows. Once.
void RegisterPrinterRoleClasses();

}  // namespace tarvelo
