#pragma once
// The edit frame of TZona (registered as "TZona_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateZonaFrame(TSystemObject* object);

}  // namespace tarvelo
