#pragma once
// The edit frame of a pay concept: code, ID and description above three pages
// (General, Calculo with the script editor, Bases with the grid of flags).
#include <QObject>

namespace tarvelo {

class TSystemObject;

// Builds the frame "Concepto" for a concept (registered as "TConcepto_frm").
QObject* CreateConceptoFrame(TSystemObject* object);

}  // namespace tarvelo
