#pragma once
// The backups the standard module runs at session start and end. The backup itself
// is installed by the program's backup unit; with none installed the hooks do nothing.
#include <QString>

namespace tarvelo {

// The "DEFAULT" row of the backup settings.
struct TBackupSettings {
    bool atSessionStart = true;
    bool atSessionEnd = false;
    QString profileUuid;  // the profile whose members back up; empty: nobody
};

class IBackupService {
public:
    virtual ~IBackupService() = default;
    // Raise (a std::exception with a Spanish message) when the settings cannot be read.
    virtual TBackupSettings ReadSettings() = 0;
    // One backup of the database; raises with a message when it fails.
    virtual void RunBackup() = 0;
};

IBackupService* BackupService();  // none until a backup unit installs one
void SetBackupService(IBackupService* service);

}  // namespace tarvelo
