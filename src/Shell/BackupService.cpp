/*
 * Holds the process-wide backup service as a plain pointer, null until one is set.
 */
#include "Shell/BackupService.h"

namespace tarvelo {

namespace {
IBackupService* g_backup = nullptr;
}

IBackupService* BackupService() { return g_backup; }
void SetBackupService(IBackupService* service) { g_backup = service; }

}  // namespace tarvelo
