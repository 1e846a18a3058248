#pragma once
// The fill of one LSD slip from plain inputs (the employee and family, the company's
// codes, the employee's pay-slip row and line rows), shared by the generation and the
// recalculation, and the reads that gather those inputs once per run.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "Platform/Base/Money.h"
#include "Statutory/EmpleadoAfip.h"

namespace tarvelo {

class TReciboSueldoLSD;
class TSystemData;

using TFamiliarLSD = TFamiliarAfip;

// What the fill reads of an employee: the values both declarations read, the principal
// account's CBU and the modality's code.
struct TEmpleadoLSD : TEmpleadoAfip {
    QString cbu, modalidadCodigo;
};

struct TEmpresaLSD {
    QString tipoEmpleador, zona;  // UUIDs
};

// One pay-slip row of the payroll run (NULL columns as 0, amounts as stored).
struct TReciboOrigenLSD {
    bool encontrado = false;
    TMoney haberes, asignaciones;
    std::array<TMoney, 9> bases{};
    TMoney aporteAdicionalObraSocial, contribAdicionalObraSocial;
    TMoney aporteAdicionalSegSocial, contribTareaDifSegSocial, maternidadAnses;
    qint64 presencias = 0, horasTotales = 0;
};

// One pay-slip line of a concept the LSD takes (the quantity read as exactly as the amounts).
struct TLineaOrigenLSD {
    QString concepto, tipo;
    TMoney cantidad, haberes, asignaciones, descuentos;
};

// Employment modalities without contributions to the pension system: their slips
// deduct no minimum (base 10 and the amount to deduct are 0).
bool ModalidadSinAportesSipa(const QString& codigo);

// The family counts of an employee (ContarFamilia): the spouse flag, children in charge, adherents.
using TFamiliaLSD = TFamiliaAfip;

// Sets the slip from the inputs: its lines are replaced by new ones; SITUACION2/3,
// DIA2/3, PERSONAL and the run link stay; the days of an employee paid by the day
// ('D') are the presences, else the hours are the total hours, the other one stays.
void LlenarReciboLSD(TReciboSueldoLSD& slip, const TEmpleadoLSD& empleado, const TEmpresaLSD& empresa,
                     const TReciboOrigenLSD& recibo, const std::vector<TLineaOrigenLSD>& lineas);

// A row of the generation's selection: the employee with its pay slip.
struct TFilaLSD {
    TEmpleadoLSD empleado;
    TReciboOrigenLSD recibo;
};

// The reads behind the fill for one payroll run, each one statement (or one per 500
// keys) for the whole run. Each answers false when a query failed (the data layer has
// shown and logged it).
class TFuentesLSD {
public:
    TFuentesLSD(TSystemData& data, const QString& liquidacion) : data_(data), liquidacion_(liquidacion) {}

    // The active pay slips of active employees of the run, by LEGAJO (text), employee
    // and slip key; with the employee's values (family not yet read).
    bool SeleccionarRecibos(std::vector<TFilaLSD>& filas);
    // The number of pay slips of the run's list.
    bool ContarRecibos(qint64& cantidad);
    // The employees of these keys, whatever their state.
    bool LeerEmpleados(const QStringList& uuids, QHash<QString, TEmpleadoLSD>& empleados);
    // Adds the family members (not deleted) of each employee.
    bool LeerFamilias(const std::vector<TEmpleadoLSD*>& empleados);
    // The first active pay slip of each employee in the run (of one employee when given).
    bool LeerRecibos(QHash<QString, TReciboOrigenLSD>& recibos, const QString& personal = QString());
    // The active lines of the run's active pay slips, by employee, each in CODIGO (text)
    // order; concepts of type 'C' and 'Q' left out (of one employee when given).
    bool LeerLineas(QHash<QString, std::vector<TLineaOrigenLSD>>& lineas, const QString& personal = QString());
    // The employer type and zone of the run's company.
    bool LeerEmpresa(TEmpresaLSD& empresa);

private:
    TSystemData& data_;
    QString liquidacion_;
};

}  // namespace tarvelo
