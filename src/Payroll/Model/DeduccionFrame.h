#pragma once
// The edit frame of TDeduccion (registered as "TDeduccion_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateDeduccionFrame(TSystemObject* object);

}  // namespace tarvelo
