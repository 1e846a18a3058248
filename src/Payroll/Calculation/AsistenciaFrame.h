#pragma once
// The edit frames of the attendance classes (registered as "<class>_frm"): punches and
// attendance figures are not edited by hand, so theirs are empty.
class QObject;

namespace tarvelo {

class TSystemObject;

QObject* CreateFichadaFrame(TSystemObject* object);
QObject* CreateFeriadoFrame(TSystemObject* object);
QObject* CreateEmpresaHorarioFrame(TSystemObject* object);
QObject* CreateAsistenciaPersonalFrame(TSystemObject* object);

}  // namespace tarvelo
