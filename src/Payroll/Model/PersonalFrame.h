#pragma once
// The edit frame of an employee: file number, name and the active mark above seven
// pages (personal data, family, bank accounts, work, concepts, variables, income tax).
#include <QObject>

namespace tarvelo {

class TSystemObject;

// Builds the frame "Personal" (registered as "TPersonal_frm").
QObject* CreatePersonalFrame(TSystemObject* object);

// A CUIT or CUIL editor: the mask "00-00000000-0" (13 characters with the dashes),
// every typed character upper-cased before the editor sees it.
class TsoString;
void MakeCuitEditor(TsoString* editor);

}  // namespace tarvelo
