#pragma once
// Registration of the edit frames of runs, slips and attendance.

namespace tarvelo {

// Registers each frame under its class name followed by "_frm". Called once at start.
void RegisterPayrollCalculationFrames();

}  // namespace tarvelo
