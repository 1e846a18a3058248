#include "Payroll/Model/PayrollModelFrames.h"

#include "Framework/Core/SystemObject.h"

namespace tarvelo {

void RegisterPayrollModelFrames() {
}

}  // namespace tarvelo
