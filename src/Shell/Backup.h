#pragma once
// Database backups: the settings row "DEFAULT" and the process that copies the
// database into numbered zip files, keeping the configured number of older copies.
// A copy counts only once its zip was read back whole; until then every older copy
// stays as it was.
#include <QString>
#include <functional>

#include "Framework/Core/SystemObject.h"
#include "Shell/BackupService.h"

namespace tarvelo {

extern const QString kBackupConfigKey;  // "DEFAULT"

class TBackupConfig : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TBackupConfig, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    void AfterShowData() override;
    void BeforeSave(bool& cancel) override;
    // The settings row; a new object with the defaults when it was never saved.
    static std::unique_ptr<TBackupConfig> Load();
};

// Where a backup file stands in its run (for tests that spoil a step).
enum class TBackupStep { BackupWritten, ZipWritten };

class TBackupExecute : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TBackupExecute, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
    // One backup with the settings of "DEFAULT"; raises (std::exception, Spanish text)
    // when a step fails, after putting the folder back as it was.
    int Execute() override;

    // Called with the temporary file after each step has written it.
    std::function<void(TBackupStep, const QString& path)> OnStepWritten;
};

// ---- the steps, reachable one by one
// The folder a DESTINO names: '\' read as '/', a relative one under the default
// database's folder.
QString BackupFolder(const QString& destino);
// "base_" + the number as "00" + extension (".zip" or ".fbk").
QString BackupFileName(qint64 number, const QString& extension);
// Makes room for a new copy 01 keeping `keep` copies: drops copy `keep`, moves every
// other copy one number up and drops the copies numbered above `keep`; walks the files
// present. A move onto an existing file leaves both files.
void RotateBackupCopies(const QString& folder, qint64 keep);
// Zips `backupFile` as the one entry `entryName` into `zipFile` (deflate, level 9).
// Raises on failure.
void ZipBackupFile(const QString& backupFile, const QString& entryName, const QString& zipFile);
// Reads the zip back: one entry named `entryName`, read to its end (its CRC checked),
// as long as `expectedSize`. Raises when not.
void CheckBackupZip(const QString& zipFile, const QString& entryName, qint64 expectedSize);

// The backup the standard module runs at session start and end.
class TBackupRunner : public IBackupService {
public:
    TBackupSettings ReadSettings() override;
    void RunBackup() override;
};

void RegisterBackupClasses();  // the classes, their frames and the session backups

}  // namespace tarvelo
