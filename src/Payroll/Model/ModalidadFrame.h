#pragma once
// The edit frame of TModalidad (registered as "TModalidad_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateModalidadFrame(TSystemObject* object);

}  // namespace tarvelo
