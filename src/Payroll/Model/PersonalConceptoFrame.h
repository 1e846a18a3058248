#pragma once
// The edit frame of a concept assigned to an employee.
#include <QObject>

namespace tarvelo {

class TSystemObject;

// The frame "EmpleadoConcepto" (registered as "TPersonalConcepto_frm").
QObject* CreatePersonalConceptoFrame(TSystemObject* object);

}  // namespace tarvelo
