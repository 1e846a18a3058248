#include "Payroll/Model/PayrollModel.h"

#include "Framework/Core/ObjectFactory.h"

namespace tarvelo {

void RegisterPayrollModelClasses() {
}

}  // namespace tarvelo
