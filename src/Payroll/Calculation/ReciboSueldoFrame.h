#pragma once
// The edit frames of TReciboSueldo, TReciboSueldoDetalle and TReciboSueldoDeduccion
// (registered as "<class>_frm").
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateReciboSueldoFrame(TSystemObject* object);
QObject* CreateReciboSueldoDetalleFrame(TSystemObject* object);
QObject* CreateReciboSueldoDeduccionFrame(TSystemObject* object);

}  // namespace tarvelo
