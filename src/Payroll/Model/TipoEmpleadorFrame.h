#pragma once
// The edit frame of TTipoEmpleador (registered as "TTipoEmpleador_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateTipoEmpleadorFrame(TSystemObject* object);

}  // namespace tarvelo
