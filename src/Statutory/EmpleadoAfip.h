#pragma once
// What both AFIP declarations (F.931 and the LSD) read of an employee to fill a slip,
// and the readers of the rows they read it from.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "Framework/Data/RowReading.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

struct TFamiliarAfip {
    QString parentezco;  // 'H' child, 'C' spouse, 'O' other
    bool aCargo = false;
    bool adherente = false;
};

// Links as UUIDs; the MNI as stored (NULL as 0).
struct TEmpleadoAfip {
    QString uuid, legajo, nombre, cuil, estadoCivil, tipoHorario;
    QString condicion, actividad, modalidad, siniestrado, situacion, obraSocial;
    bool seguroVida = false, convencionado = false;
    TMoney mni;
    std::vector<TFamiliarAfip> familia;
};

// The spouse flag (married, or a spouse among the family), children in charge, adherents.
struct TFamiliaAfip {
    bool conyugue = false;
    qint64 hijos = 0, adherentes = 0;
};
TFamiliaAfip ContarFamilia(const TEmpleadoAfip& empleado);

// The columns of EMPLEADOS P that LeerEmpleadoAfip takes, in its order.
const QString& ColumnasEmpleadoAfip();
constexpr int kCantidadColumnasEmpleadoAfip = 15;

// The employee of data set n's current row, its columns from `first` on (family not read).
void LeerEmpleadoAfip(TSystemData& data, int n, int first, TEmpleadoAfip& empleado);

// A row of an AFIP code table.
struct TCodigoAfip {
    QString codigo, descripcion;
};
// Every row of a code table (a few hundred at most), by UUID, whatever its state: a slip
// keeps the code it was filled with.
bool LeerCodigosAfip(TSystemData& data, const QString& table, QHash<QString, TCodigoAfip>& codes);

// Adds the family members (not deleted) of each employee: by lists of keys, or, when
// `personalSql` is given (a SELECT of PERSONAL keys), by one join over it.
bool LeerFamiliasAfip(TSystemData& data, const std::vector<TEmpleadoAfip*>& empleados,
                      const QString& personalSql = QString());

}  // namespace tarvelo
