#pragma once
// What the pay-slip vouchers print of a slip, read as the calculation stored it and
// formatted as the slip shows it: the header values by variable, the remarks, and the
// concept lines of the band "CONCEPTOS" by column. The voucher classes only place them.
#include <QString>
#include <utility>
#include <vector>

namespace tarvelo {

// One printable concept line: its cells by column.
struct TLineaReciboTarvelo {
    QString codigo;       // COL_CODIGO
    QString concepto;     // COL_CONCEPTOS
    QString cantidad;     // COL_CANTIDAD
    QString haberes;      // COL_HABERES: HABERES of an 'R' line, else ASIGNACIONES
    QString deducciones;  // COL_DEDUCCIONES
};

struct TReciboTarveloDatos {
    QString uuid;    // empty for a slip that was not found
    QString legajo;  // the employee number, as stored
    QString nombre;  // the employee's name, trimmed
    int periodoMes = 0;
    int periodoAno = 0;
    // The header variables and their texts, in the order they are written.
    std::vector<std::pair<QString, QString>> variables;
    QString observaciones;  // OBSERVACIONES, a memo
    // The printable lines, by concept code: no 'C' or 'Q' concept, no zero quantity or amount.
    std::vector<TLineaReciboTarvelo> lineas;
};

// The band of the concept lines and its columns.
extern const QString kBandaConceptos;  // "CONCEPTOS"

// Amounts ",0.00" and dates "dd/mm/yyyy" with the workstation's separators; an empty
// date gives an empty text; periods as "03 2024".
QString MontoRecibo(double amount);
QString FechaRecibo(double dayNumber, bool isNull);
QString PeriodoRecibo(int mes, int ano);

// The slip `recibo` when it is active; one with empty texts, zero amounts and no line
// when it is not (`uuid` then empty). With `conLineas` false no line is read. False when
// a read failed (the data layer told the operator).
bool LeerReciboTarvelo(const QString& recibo, bool conLineas, TReciboTarveloDatos& datos);

// Every active slip of the run `liquidacion`, in employee-number order (OrdenLegajo.h),
// each with its lines unless `conLineas` is false. False when a read failed.
bool LeerRecibosLiquidacion(const QString& liquidacion, bool conLineas, std::vector<TReciboTarveloDatos>& recibos);

}  // namespace tarvelo
