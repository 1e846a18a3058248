#pragma once
// What the desktop asks about the logged-in operator: whether he holds a profile, and
// the end of his session row. The users-and-sessions unit answers these; the shell's
// callers go through here so that they do not change when it does.
#include <QString>

namespace tarvelo {

class TSystemDataManager;

// The program's operator holds the profile through an active link, and the profile is active.
bool OperatorHoldsProfile(const QString& profileUuid);
// The program's operator holds 'ADMINS'.
bool OperatorHoldsAdministrators();
// Closes the manager's session row (FIN, 'F') and commits. False when there is no
// session or the row could not be closed.
bool EndOperatorSession(TSystemDataManager* manager);

}  // namespace tarvelo
