#pragma once
// The edit frame of a family member.
#include <QObject>

namespace tarvelo {

class TSystemObject;

// Builds the frame "Personal_Familiar" (registered as "TPersonal_Familiar_frm").
QObject* CreatePersonalFamiliarFrame(TSystemObject* object);

}  // namespace tarvelo
