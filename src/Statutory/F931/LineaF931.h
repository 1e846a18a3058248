#pragma once
// One line of the F.931 file the agency's declaration program imports: 60 fields,
// 499 characters, built from a slip and the texts its links point to, without a database.
#include <QString>
#include <array>
#include <optional>

#include "Statutory/F931/ReciboSueldoF931.h"
#include "Statutory/FixedWidth.h"

namespace tarvelo {

class TSystemData;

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

// A slip's values as a line reads them, by the slip's property index: the links' keys
// (trimmed), numbers as the columns store them, in 1/10000 (flags 1 or 0; no value for
// NULL), and the CUIL. Taken from a slip in memory or from its stored row alike.
struct TValoresReciboF931 {
    QString uuid, cuil;
    std::array<QString, TReciboSueldoF931::kPropertyCount> claves;
    std::array<std::optional<qint64>, TReciboSueldoF931::kPropertyCount> numeros;
};

TValoresReciboF931 ValoresReciboF931(const TReciboSueldoF931& slip);

// The columns of LIQ_RECIBOS_F931 R ValoresReciboF931DeFila reads, in its order.
QString ColumnasReciboF931();
// The values of data set n's current row, its columns from `first` on.
TValoresReciboF931 ValoresReciboF931DeFila(TSystemData& data, int n, int first);

// The line and the faults that refuse it (field numbers from 1).
TFixedWidthRecord LineaF931(const TValoresReciboF931& valores, const TTextosF931& textos);
TFixedWidthRecord LineaF931(const TReciboSueldoF931& slip, const TTextosF931& textos);

// The properties a field is made of, as the refusal names them ("SUELDO + ADICIONAL_REMUNERATIVO").
QString FuenteCampoF931(int field);

// "CUIL inválido", the fault of field 1.
extern const QString kCuilInvalido;
extern const QString kCuilRepetido;

}  // namespace tarvelo
