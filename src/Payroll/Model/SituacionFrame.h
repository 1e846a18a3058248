#pragma once
// The edit frame of TSituacion (registered as "TSituacion_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateSituacionFrame(TSystemObject* object);

}  // namespace tarvelo
