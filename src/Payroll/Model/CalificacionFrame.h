#pragma once
// The edit frame of TCalificacion (registered as "TCalificacion_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateCalificacionFrame(TSystemObject* object);

}  // namespace tarvelo
