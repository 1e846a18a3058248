#pragma once
// The edit frame of TSector (registered as "TSector_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateSectorFrame(TSystemObject* object);

}  // namespace tarvelo
