#pragma once
// The edit frame of TBanco (registered as "TBanco_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateBancoFrame(TSystemObject* object);

}  // namespace tarvelo
