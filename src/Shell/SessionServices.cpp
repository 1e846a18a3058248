/*
 * Answers questions about the logged-in operator by passing them to the user and session
 * functions, with the operator taken from the global data manager.
 */
#include "Shell/SessionServices.h"

#include "Framework/Data/SystemData.h"
#include "Framework/Security/UserSession.h"
#include "Framework/Security/Users.h"

namespace tarvelo {

bool OperatorHoldsProfile(const QString& profileUuid) {
    TSystemDataManager* manager = TSystemDataManager::Global();
    // Without a data manager the answer is false, so callers deny by default.
    return manager && UserHoldsProfile(manager->OperatorUuid, profileUuid, manager);
}

bool OperatorHoldsAdministrators() { return OperatorHoldsProfile(kAdminProfile); }

bool EndOperatorSession(TSystemDataManager* manager) { return EndUserSession(manager); }

}  // namespace tarvelo
