#pragma once
// The edit frame of TVariable (registered as "TVariable_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateVariableFrame(TSystemObject* object);

}  // namespace tarvelo
