#pragma once
// Registration of the payroll model's edit frames ("<Class>_frm").

namespace tarvelo {

void RegisterPayrollModelFrames();

}  // namespace tarvelo
