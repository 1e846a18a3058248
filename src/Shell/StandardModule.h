#pragma once
// The standard module: the configuration entries under "Archivo" (quick access,
// backup and e-mail settings, numbering, the manual backup, the grid colour scheme);
// at session start the user's colour scheme, and at start and end the automatic
// backup when the settings ask for it and the user holds the backup profile.
#include "Framework/Modules/SystemModule.h"

namespace tarvelo {

extern const QString kAutoBackupFailedText;

class TdmEstandar : public TSystemModule {
    Q_OBJECT
public:
    explicit TdmEstandar(TSystemModuleItem* item);

    void RegisterActions() override;
    void SessionStart() override;
    void SessionEnd() override;

    // Stores the user's scheme (read at the next session start) and says so.
    void StoreColourScheme(int number, const QString& name);
    void ConfigurarAccesosRapidos();
    void BloquearSistema();

private:
    void AutoBackup(bool atStart);
};

}  // namespace tarvelo
