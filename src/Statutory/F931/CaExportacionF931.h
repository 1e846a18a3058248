#pragma once
// The F.931 file of a run: one 499-character line per slip, ISO 8859-1, CR LF after
// every line. Every slip is checked before the save dialog opens; a run with any slip
// the agency would reject is not exported, and the operator is told which to correct.
#include <QString>
#include <QStringList>
#include <vector>

#include "Framework/Core/ContextualActions.h"
#include "Statutory/F931/LineaF931.h"

namespace tarvelo {

class TLiquidacionF931;
class TReciboSueldoF931;

extern const QString kExportacionF931Rechazada;  // "No se exportó el archivo F931. Corrija estos recibos:"
extern const QString kDeclaracionF931Vacia;      // "La declaración no tiene recibos para exportar."

// A run's lines in file order (LEGAJO, then slip UUID) and the faults of all its slips.
struct TArchivoF931 {
    QStringList lines;
    std::vector<QString> nombres;  // the employee of each line, for the progress texts
    QStringList faults;            // "Empleado: 12 - PEREZ JUAN, campo 13 (TOTAL): valor negativo"
};

// Reads what the lines need of the employees, codes and company (a few statements
// for the whole run) and builds them. False when a read failed (the data layer has
// shown it).
bool ArmarArchivoF931(TLiquidacionF931& run, TArchivoF931& archivo);

// "F931_AFIP_yyyy_mm_dd.txt" of the run's FECHA_HASTA.
QString NombreArchivoF931(const TLiquidacionF931& run);

class TCaExportacionF931 : public TSystemObjectContextualAction {
public:
    TCaExportacionF931();
    int Execute(TSystemObject* object) override;
};

}  // namespace tarvelo
