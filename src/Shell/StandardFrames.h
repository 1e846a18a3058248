#pragma once
// The edit frames of the standard module's classes: backup settings, the backup
// process and the numbering editor.
namespace tarvelo {

void RegisterStandardFrames();

}  // namespace tarvelo
