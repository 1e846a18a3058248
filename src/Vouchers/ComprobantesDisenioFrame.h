#pragma once
// The edit frame of the stored layout rows: an empty frame (no window shows the rows).
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateComprobantesDisenioFrame(TSystemObject* object);

// The vouchers' edit frames, registered once.
void RegisterComprobanteFrames();

}  // namespace tarvelo
