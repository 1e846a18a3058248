#pragma once
// The edit frame of TObraSocial (registered as "TObraSocial_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateObraSocialFrame(TSystemObject* object);

}  // namespace tarvelo
