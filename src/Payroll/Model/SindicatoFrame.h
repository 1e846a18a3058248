#pragma once
// The edit frame of TSindicato (registered as "TSindicato_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateSindicatoFrame(TSystemObject* object);

}  // namespace tarvelo
