#pragma once
// The edit frame of TActividad (registered as "TActividad_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateActividadFrame(TSystemObject* object);

}  // namespace tarvelo
