#pragma once
// The edit frames of the printer roles ("<Class>_frm").

namespace tarvelo {

void RegisterPrinterRoleFrames();

}  // namespace tarvelo
