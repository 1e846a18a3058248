#pragma once
// The edit frame of TProvincias (registered as "TProvincias_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateProvinciasFrame(TSystemObject* object);

}  // namespace tarvelo
