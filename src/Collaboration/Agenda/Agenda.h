#pragma once
// The agenda module: the menu "Agenda" and two buttons of the toolbar "Main", and the
// personal agenda opened at the start of every session.
#include "Framework/Modules/SystemModule.h"

namespace tarvelo {

class TfrmAgendaPersonal;

class TModuleAgenda : public TSystemModule {
    Q_OBJECT
public:
    explicit TModuleAgenda(TSystemModuleItem* item);
    void RegisterActions() override;  // only with the database connected
    void SessionStart() override;
    // Brings the docked personal agenda forward, or opens it.
    void DoOnAgendaPersonal();
    TfrmAgendaPersonal* CreateAgendaPersonal();
};

}  // namespace tarvelo
