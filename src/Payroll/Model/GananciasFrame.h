#pragma once
// The edit frame of TGanancias (registered as "TGanancias_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateGananciasFrame(TSystemObject* object);

}  // namespace tarvelo
