#pragma once
// The edit frame of TTarea (registered as "TTarea_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateTareaFrame(TSystemObject* object);

}  // namespace tarvelo
