#pragma once
// The edit frame of TBancoTipoCuenta (registered as "TBancoTipoCuenta_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateBancoTipoCuentaFrame(TSystemObject* object);

}  // namespace tarvelo
