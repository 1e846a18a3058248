#pragma once
// The edit frame of an employee's value of a variable.
#include <QObject>

namespace tarvelo {

class TSystemObject;

// The frame "EmpleadoVariable" (registered as "TPersonalVariable_frm").
QObject* CreatePersonalVariableFrame(TSystemObject* object);

}  // namespace tarvelo
