#pragma once
// One line of the F.931 file the agency's declaration program imports: 60 fields,
// 499 characters, built from a slip and the texts its links point to, without a database.
#include <QString>

#include "Statutory/FixedWidth.h"

namespace tarvelo {

class TReciboSueldoF931;

// What a line needs besides the slip's own values: the employee's, the codes and the
// zone's description the slip's links point to, and the employer type of the run's
// company (never the slip's own). An unset link is an empty text.
struct TTextosF931 {
    QString legajo, nombre;
    bool correspondeReduccion = false;
    QString situacion1, situacion2, situacion3;
    QString condicion, actividad, zona, zonaDescripcion, modalidad, obraSocial, siniestrado;
    QString tipoEmpleadorEmpresa;
};

constexpr int kLineaF931Ancho = 499;
constexpr int kCamposF931 = 60;

// The line and the faults that refuse it (field numbers from 1).
TFixedWidthRecord LineaF931(const TReciboSueldoF931& slip, const TTextosF931& textos);

// The properties a field is made of, as the refusal names them ("SUELDO + ADICIONAL_REMUNERATIVO").
QString FuenteCampoF931(int field);

// "CUIL inválido", the fault of field 1.
extern const QString kCuilInvalido;
extern const QString kCuilRepetido;

}  // namespace tarvelo
