#pragma once
// Registration of the salary payment order classes and of their action by name.

namespace tarvelo {

// Registers TOrdenDePagoDeHaberes, its line class and the bank file action, once.
void RegisterPaymentsClasses();

}  // namespace tarvelo
