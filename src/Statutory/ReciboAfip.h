#pragma once
// The declarations both AFIP slips (F.931 and LSD) share, each block in the columns'
// order of its table.
#include <QHash>
#include <QString>
#include <functional>

#include "Framework/Core/SystemObject.h"
#include "Statutory/EmpleadoAfip.h"

namespace tarvelo {

// The properties of the codes block, by their offset from its first (CONYUGUE).
enum TCodigoReciboAfip : int {
    kAfipConyugue = 0,
    kAfipHijos,
    kAfipTipoEmpleador,
    kAfipZona,
    kAfipCondicion,
    kAfipActividad,
    kAfipModalidad,
    kAfipSiniestrado,
    kAfipSeguroVida,
    kAfipConvencionado,
    kAfipSituacion1,
    kAfipDia1,
    kAfipSituacion2,
    kAfipDia2,
    kAfipSituacion3,
    kAfipDia3,
    kCodigosReciboAfip
};

// CONYUGUE, HIJOS, the company's codes (TIPO_EMPLEADOR, ZONA), the employee's
// (CONDICION, ACTIVIDAD, MODALIDAD, SINIESTRADO), SEGURO_VIDA, CONVENCIONADO, and the
// three situations, each with its day.
void DeclararCodigosReciboAfip(TSystemObject& slip);

// Fills the codes block whose first property is at `first`: the family counts, the
// company's codes, the employee's codes and flags, SITUACION1 and DIA1 = 1. The other
// situations and days stay as they are.
void LlenarCodigosReciboAfip(TSystemObject& slip, int first, const TEmpleadoAfip& empleado, const TFamiliaAfip& familia,
                             const QString& tipoEmpleador, const QString& zona);

// The codes a slip's codes block links to, as the files write them.
struct TCodigosBloqueAfip {
    QString situacion1, situacion2, situacion3, condicion, actividad, zona, zonaDescripcion, modalidad, siniestrado;
};

// The code tables of the codes block's links, each read whole.
struct TTablasCodigosAfip {
    QHash<QString, TCodigoAfip> situaciones, condiciones, actividades, zonas, modalidades, siniestrados;
    // False when a read failed (the data layer has shown it).
    bool Leer(TSystemData& data);
    // The codes of a block whose links' keys `clave` gives, by their offset in the block.
    TCodigosBloqueAfip Codigos(const std::function<QString(int offset)>& clave) const;
};

// OBRA_SOCIAL, ADHERENTES and the four additional contributions.
void DeclararObraSocialReciboAfip(TSystemObject& slip);

// ESTADO last; the run's link (its index) hidden, PERSONAL captioned "EMPLEADO"; the
// actions: the slip's recalculation (by name), then the e-mail.
void CerrarReciboAfip(TSystemObject& slip, int runLink, int personal, const QString& recalcular);

}  // namespace tarvelo
