#include "Shell/SessionServices.h"

#include "Framework/Data/SystemData.h"
#include "Framework/Security/SesionDeUsuario.h"
#include "Framework/Security/Usuarios.h"

namespace tarvelo {

bool OperatorHoldsProfile(const QString& profileUuid) {
    TSystemDataManager* manager = TSystemDataManager::Global();
    return manager && UserHoldsProfile(manager->OperatorUuid, profileUuid, manager);
}

bool OperatorHoldsAdministrators() { return OperatorHoldsProfile(kAdminProfile); }

bool EndOperatorSession(TSystemDataManager* manager) { return EndUserSession(manager); }

}  // namespace tarvelo
