#pragma once
// Registration of the payroll runs, pay slips and attendance classes.

namespace tarvelo {

// Registers every class of the calculation, in order. Called once at start.
void RegisterPayrollCalculationClasses();

}  // namespace tarvelo
