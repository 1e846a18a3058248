#pragma once
// Registration of the payroll model's business classes.

namespace tarvelo {

// Registers every class of the payroll model, in order. Called once at start.
void RegisterPayrollModelClasses();

}  // namespace tarvelo
