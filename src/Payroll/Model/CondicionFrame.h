#pragma once
// The edit frame of TCondicion (registered as "TCondicion_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateCondicionFrame(TSystemObject* object);

}  // namespace tarvelo
