#pragma once
// The edit frame of TPaises (registered as "TPaises_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreatePaisesFrame(TSystemObject* object);

}  // namespace tarvelo
