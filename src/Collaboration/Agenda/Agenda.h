#pragma once
// The agenda module: the menu "Agenda" and two buttons of the toolbar group "Main".
// Until the agenda's windows exist its entries say they are not available and no
// personal agenda opens at session start.
#include "Framework/Modules/SystemModule.h"

namespace tarvelo {

class TModuleAgenda : public TSystemModule {
    Q_OBJECT
public:
    explicit TModuleAgenda(TSystemModuleItem* item);
    void RegisterActions() override;  // only with the database connected
    void SessionStart() override;
    void DoOnAgendaPersonal();
};

}  // namespace tarvelo
