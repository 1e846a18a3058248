#pragma once
// The edit frame of TSiniestrado (registered as "TSiniestrado_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateSiniestradoFrame(TSystemObject* object);

}  // namespace tarvelo
