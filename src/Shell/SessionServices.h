#pragma once
// What the desktop asks about the logged-in operator: whether he holds a profile, and
// the end of his session row.
#include <QString>

namespace tarvelo {

class TSystemDataManager;

// A user holds a profile through an active link, and the profile is active.
bool UserHoldsProfile(const QString& userUuid, const QString& profileUuid, TSystemDataManager* manager = nullptr);
// The logged-in user of the program's data manager holds 'ADMINS'.
bool OperatorIsAdministrator();
// Closes the manager's session row (FIN, 'F') and commits. False when there is no
// session or the row could not be closed.
bool EndUserSession(TSystemDataManager* manager = nullptr);

}  // namespace tarvelo
