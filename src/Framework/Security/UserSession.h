#pragma once
// Login sessions: one row of SESIONES_DE_USUARIOS per successful login, whose UUID
// stamps every change made during the run, closed when the program ends.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

class TSystemData;
class TSystemDataManager;

class TSesionDeUsuario : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TSesionDeUsuario, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
};

// Opens the session the manager's user and session fields name, inside `data`'s
// transaction (the caller commits): the connection's session context for the
// change triggers, then the session row with this workstation, its domain, the
// operating-system user and the program version. A failing statement is logged by
// the data layer; false when one failed.
bool OpenUserSession(TSystemData& data);

// Closes the manager's session row (FIN, 'F') and commits. False when there is no
// session or the row could not be closed.
bool EndUserSession(TSystemDataManager* manager = nullptr);

}  // namespace tarvelo
