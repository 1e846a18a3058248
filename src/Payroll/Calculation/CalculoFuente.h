#pragma once
// What the pay-slip calculation reads from the database. Everything that is the same for
// the whole run (concepts, assignments, family, deductions, attendance, variables) is read
// once, in the order the calculation relies on; what depends on the slip being computed
// (the year's earlier slips, the tax bracket, the SAC base) is asked each time with a
// prepared statement. Every read that fails stops the calculation with TErrorCalculo.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "Payroll/Calculation/CalculoRecibo.h"

namespace tarvelo {

class TSystemData;

class TFuenteCalculoBase : public IFuenteCalculo {
public:
    // Reads through `data` (a unit of work the caller keeps for the whole run).
    explicit TFuenteCalculoBase(TSystemData& data);
    ~TFuenteCalculoBase() override;

    // ---- the run's reads (the driver's)
    // Active employees of the company of time type `tipoEmpleados` ('T' all), by NOMBRE then UUID.
    std::vector<TEmpleadoCalculo> Empleados(const QString& empresa, const QString& tipoEmpleados);
    // The employees of the given keys, whatever their state (a slip keeps its employee).
    QHash<QString, TEmpleadoCalculo> EmpleadosPorClave(const QStringList& uuids);
    // Active employees of the company, whatever their time type.
    qint64 CantidadEmpleados(const QString& empresa);
    // Reads the company's active concepts and family and, with `asignaciones`, each
    // employee's assigned concepts and deductions (a recalculation uses neither).
    void LeerDatosDeEmpresa(const QString& empresa, bool asignaciones = true);
    // The employee's active concepts by ORDEN_EJECUCION, CODIGO and UUID.
    const std::vector<const TConceptoCalculo*>& ConceptosDe(const QString& personal) const;
    const std::vector<TFamiliarCalculo>& FamiliaDe(const QString& personal) const;
    // By the deduction's CODIGO then UUID.
    const std::vector<TDeduccionCalculo>& DeduccionesDe(const QString& personal) const;
    // The first active attendance row (by UUID) of run number `numero` and file number `legajo`.
    TAsistenciaCalculo Asistencia(qint64 numero, qint64 legajo);
    // The concept by key, read on its own when LeerDatosDeEmpresa did not (null when absent).
    const TConceptoCalculo* Concepto(const QString& uuid);

    // ---- IFuenteCalculo
    std::optional<double> VariableEmpleado(const QString& personal, const QString& nombre) override;
    std::optional<double> VariableGlobal(const QString& nombre) override;
    TDeduccionTope Deduccion(const QString& uuid) override;
    TAcumuladoAnual AcumuladoAnual(const QString& personal, const QString& recibo, const QString& liquidacion,
                                   TDateTime fecha) override;
    std::optional<TTramoGanancias> Tramo(int ano, int mes, double acumulado) override;
    TFueraDeEscala FueraDeEscala(int ano, int mes, double acumulado) override;
    double MejorMesSAC(const QString& personal, int desde, int hasta, int ano) override;

private:
    struct TDatos;
    std::unique_ptr<TDatos> d_;
};

}  // namespace tarvelo
