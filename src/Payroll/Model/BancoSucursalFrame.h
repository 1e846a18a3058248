#pragma once
// The edit frame of TBancoSucursal (registered as "TBancoSucursal_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateBancoSucursalFrame(TSystemObject* object);

}  // namespace tarvelo
