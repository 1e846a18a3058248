#pragma once
// The fill of one F.931 slip from plain inputs (the employee's values and family, the
// company's codes, the sums of the employee's pay slips), shared by the generation and
// both recalculations, and the reads that gather those inputs once per run.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

#include "Platform/Base/DateTime.h"
#include "Platform/Base/Money.h"
#include "Statutory/EmpleadoAfip.h"

namespace tarvelo {

class TReciboSueldoF931;
class TSystemData;

// What the fill reads of an employee: the values both declarations read.
using TEmpleadoF931 = TEmpleadoAfip;

struct TEmpresaF931 {
    QString tipoEmpleador, zona;  // UUIDs
};

// The totals of one employee's pay slips in the range. Amounts as the columns store
// them, so sums are exact.
struct TSumasF931 {
    std::array<TMoney, 16> importes{};  // the sixteen F.931 amounts, in the slip's order
    std::array<TMoney, 9> bases{};      // BASE1 to BASE9
    TMoney haberesMasAsignaciones;
    qint64 presencias = 0, horasNormales = 0, horasExtras = 0;
};

// Sets the slip's values from the inputs; SITUACION2/3, DIA2/3, PERSONAL and the run
// link are left as they are. The days are the presences of an employee paid by the
// day ('D'), else the hours are the normal hours.
void RecalcularReciboF931(TReciboSueldoF931& slip, const TEmpleadoF931& empleado, const TEmpresaF931& empresa,
                          const TSumasF931& sumas);

// A failed read: the data layer has shown and logged it.
struct TLecturaF931 {
    bool ok = true;
};

// The reads behind the fill, each one statement (or one per 500 keys) for a whole run.
// The range holds whole days: FECHA_HASTA counts until its midnight. Only payroll runs
// of the company count.
class TFuentesF931 {
public:
    TFuentesF931(TSystemData& data, const QString& empresa, TDateTime desde, TDateTime hasta)
        : data_(data), empresa_(empresa), desde_(desde), hasta_(hasta) {}

    // Active employees with active pay slips of active runs in the range, by LEGAJO
    // then UUID, with their values (family not yet read) and their sums: one read of
    // the range's pay slips. A sum beyond what an amount holds fails the read.
    bool SeleccionarEmpleados(std::vector<TEmpleadoF931>& empleados, QHash<QString, TSumasF931>& sumas);
    // The employees of these keys, in no particular order, whatever their state.
    bool LeerEmpleados(const QStringList& uuids, QHash<QString, TEmpleadoF931>& empleados);
    // Adds the family members (not deleted) of each employee; `delRango`: the employees
    // are those the selection gave, whose family is read by one join from the range's runs.
    bool LeerFamilias(const std::vector<TEmpleadoF931*>& empleados, bool delRango = false);
    // The sums of every employee of the range (one employee when `personal` is given);
    // as the selection, a sum beyond what an amount holds fails the read.
    bool LeerSumas(QHash<QString, TSumasF931>& sumas, const QString& personal = QString());
    // The company's employer type and zone.
    bool LeerEmpresa(TEmpresaF931& empresa);

    // The condition on LIQUIDACIONES L and LIQ_RECIBOS LR the reads share.
    QString RangeCondition() const;

private:
    TSystemData& data_;
    QString empresa_;
    TDateTime desde_, hasta_;
};

}  // namespace tarvelo
