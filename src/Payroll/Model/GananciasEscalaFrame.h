#pragma once
// The edit frame of TGananciasEscala (registered as "TGananciasEscala_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateGananciasEscalaFrame(TSystemObject* object);

}  // namespace tarvelo
