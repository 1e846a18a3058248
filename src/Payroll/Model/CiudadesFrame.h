#pragma once
// The edit frame of TCiudades (registered as "TCiudades_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateCiudadesFrame(TSystemObject* object);

}  // namespace tarvelo
