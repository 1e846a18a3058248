#pragma once
// The edit-frame binding: every property of a business object is joined to the
// frame's control named "edt" followed by the property's name. The control shows the
// value in the form that suits the pair (property kind, control class), writes edits
// back into the property, and is coloured by the property's required and read-only
// state. References and lists are bound by LinkedFields.h and ListItemEditing.h; the
// plain controls' events and the control classes are in ControlEvents.h.
#include "Framework/Ui/ControlEvents.h"
#include "Platform/Base/DateText.h"

namespace tarvelo {

class TSystemObject;
class TSystemProperty;

// TSystemObject.ShowData: the showing-data state and BeforeShowData, every property
// bound to its control in declaration order, AfterShowData, and the frame shown.
void ShowData(TSystemObject& object);
// Binds one property to one control (the common steps and the kind's row).
void BindControl(TSystemObject& object, TSystemProperty& property, QObject* control);
// Writes the property's value into its control by the same rows, without settings
// (what RefreshControl does for the plain controls).
void RefreshBoundControl(TSystemProperty& property, QWidget& control);

}  // namespace tarvelo
