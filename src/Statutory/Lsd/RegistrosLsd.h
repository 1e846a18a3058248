#pragma once
// The four registers of the agency's LSD import file, built from an LSD slip or line
// and the values read at export time. Every register has its fixed width (01: 35,
// 02: 115, 03: 51, 04: 370); a value that cannot be written as its field asks is kept
// as a fault with the field's number (see CampoLSD for its name).
#include <QString>

#include "Platform/Base/DateTime.h"
#include "Statutory/FixedWidth.h"

namespace tarvelo {

class TReciboSueldoLSD;
class TReciboSueldoDetalleLSD;

constexpr int kAnchoRegistroLSD[5] = {0, 35, 115, 51, 370};

// The payroll run's values register 01 takes (the letter already mapped to M, Q or S).
struct TCabeceraLSD {
    QString cuit;        // the company's CUIT as stored
    QString periodoAno;  // as text
    qint64 periodoMes = 0;
    QString tipo;
    qint64 numeroLsd = 0;
    qint64 recibos = 0;  // slips in the run
};

// The employee's values read at export time.
struct TEmpleadoExportLSD {
    QString legajo, nombre, sector, cbu, obraSocial;  // obraSocial: the health fund's code
    bool trabajadorCct = false, correspondeReduccion = false;
    TMoney bcdAporteOsFsr, bcdContribucionesOsFsr, bcdRiesgosTrabajo;  // as stored
    TMoney bcdContribsSegSocial, bcdAporteSegSocial;
};

// The codes of the slip's links.
struct TCodigosReciboLSD {
    QString situacion1, situacion2, situacion3, condicion, actividad, modalidad, siniestrado, zona;
};

// The name of a register's field for the operator ("CBU", "REMUNERACION7", ...).
QString CampoLSD(int registro, int field);

TFixedWidthRecord Registro01LSD(const TCabeceraLSD& c);
// The account key is written only for payment by credit to an account ('3'); it must then
// be a valid CBU. A NULL payment date is refused.
TFixedWidthRecord Registro02LSD(const TReciboSueldoLSD& slip, const TEmpleadoExportLSD& e, bool fechaPagoNula,
                                TDateTime fechaPago, const QString& formaPago);
// A negative amount is written as its absolute value with the mark turned over.
TFixedWidthRecord Registro03LSD(const TReciboSueldoLSD& slip, const TReciboSueldoDetalleLSD& line,
                                const QString& codigoConcepto);
TFixedWidthRecord Registro04LSD(const TReciboSueldoLSD& slip, const TEmpleadoExportLSD& e, const TCodigosReciboLSD& c,
                                const QString& tipoEmpleador);

// The file name offered: "LSD_AFIP_yyyy_mm_dd.txt" of the payroll run's date.
QString NombreArchivoLSD(TDateTime fechaLiquidacion);

}  // namespace tarvelo
