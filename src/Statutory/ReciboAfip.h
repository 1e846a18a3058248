#pragma once
// The declarations both AFIP slips (F.931 and LSD) share, each block in the columns'
// order of its table.
#include "Framework/Core/SystemObject.h"

namespace tarvelo {

// CONYUGUE, HIJOS, the company's codes (TIPO_EMPLEADOR, ZONA), the employee's
// (CONDICION, ACTIVIDAD, MODALIDAD, SINIESTRADO), SEGURO_VIDA, CONVENCIONADO, and the
// three situations, each with its day.
void DeclararCodigosReciboAfip(TSystemObject& slip);

// OBRA_SOCIAL, ADHERENTES and the four additional contributions.
void DeclararObraSocialReciboAfip(TSystemObject& slip);

// ESTADO last; the run's link (its index) hidden, PERSONAL captioned "EMPLEADO"; the
// actions: the slip's recalculation (by name), then the e-mail.
void CerrarReciboAfip(TSystemObject& slip, int runLink, int personal, const QString& recalcular);

}  // namespace tarvelo
