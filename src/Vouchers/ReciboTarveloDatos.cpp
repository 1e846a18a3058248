#include "Vouchers/ReciboTarveloDatos.h"

#include <QHash>
#include <functional>

#include "Framework/Core/SqlText.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Calculation/RutinasLiquidacion.h"
#include "Platform/Base/DateTime.h"
#include "Platform/Base/FloatText.h"
#include "Platform/Base/FormatSettings.h"
#include "Vouchers/OrdenLegajo.h"

namespace tarvelo {

const QString kBandaConceptos = QStringLiteral("CONCEPTOS");

namespace {

// The header query's columns, in its order.
enum : int {
    cEmpresaNombre,
    cEmpresaDireccion,
    cEmpresaPostal,
    cCiudad,
    cEmpresaCuit,
    cNombre,
    cLegajo,
    cCuil,
    cCalificacion,
    cSector,
    cTarea,
    cFechaIngreso,
    cSueldoBasico,
    cTipo,
    cPeriodoMes,
    cPeriodoAno,
    cAporteMes,
    cAporteAno,
    cFechaDeposito,
    cBanco,
    cFechaPago,
    cHaberes,
    cAsignaciones,
    cDescuentos,
    cAPercibir,
    cBancoCuenta,
    cNumeroCuenta,
    cUuid,
    cObservaciones,
};

const QString kReciboCabeceraSql = QStringLiteral(
    "SELECT E.NOMBRE, E.DIRECCION, E.POSTAL, C.NOMBRE, E.CUIT, P.NOMBRE, P.LEGAJO, P.CUIL, CLF.DESCRIPCION, S.NOMBRE, "
    "ET.DESCRIPCION, P.FECHA_INGRESO, P.SUELDO_BASICO, L.TIPO, L.PERIODO_MES, L.PERIODO_ANO, "
    "L.PERIODO_ULTIMO_APORTE_MES, L.PERIODO_ULTIMO_APORTE_ANO, L.FECHA_ULTIMO_DEPOSITO, B.DESCRIPCION, L.FECHA_PAGO, "
    "LR.HABERES, LR.ASIGNACIONES, LR.DESCUENTOS, LR.A_PERCIBIR, BECB.DESCRIPCION, ECB.NUMERO_CUENTA, LR.UUID, "
    "LR.OBSERVACIONES FROM LIQ_RECIBOS LR JOIN EMPLEADOS P ON LR.PERSONAL = P.UUID JOIN LIQUIDACIONES L ON "
    "LR.LIQUIDACION = L.UUID JOIN EMPRESAS E ON L.EMPRESA = E.UUID LEFT JOIN CIUDADES C ON E.CIUDAD = C.UUID LEFT "
    "JOIN BANCOS B ON L.BANCO = B.UUID LEFT JOIN EMPLEADOS_CUENTAS_BANCARIAS ECB ON P.CUENTA_PRINCIPAL = ECB.UUID "
    "LEFT JOIN BANCOS BECB ON ECB.BANCO = BECB.UUID LEFT JOIN CLASIFICACIONES CLF ON P.CALIFICACION = CLF.UUID LEFT "
    "JOIN SECTORES S ON P.SECTOR = S.UUID LEFT JOIN EMPLEADOS_TAREAS ET ON P.TAREA = ET.UUID WHERE ");

// The printable lines; ordered by code, then (equal codes) by their keys.
const QString kReciboLineasSql = QStringLiteral(
    "SELECT LRD.RECIBO, C.CODIGO, C.DESCRIPCION, C.TIPO, LRD.CANTIDAD, LRD.HABERES, LRD.DESCUENTOS, "
    "LRD.ASIGNACIONES FROM LIQ_RECIBOS_DETALLE LRD JOIN CONCEPTOS C ON C.UUID = LRD.CONCEPTO ");
const QString kReciboLineasFiltro = QStringLiteral(
    "AND LRD.CANTIDAD <> 0 AND LRD.IMPORTE <> 0 AND LRD.ESTADO = 'A' AND C.TIPO <> 'C' AND C.TIPO <> 'Q' AND "
    "C.ESTADO = 'A' ORDER BY C.CODIGO, LRD.UUID");

bool LeerFilasRecibo(TSystemData& d, const QString& sql, const QString& uuid, const std::function<void(TSystemDataSet&)>& onRow) {
    const int n = d.DataSetCount();
    const bool ok = d.OpenPreparedEach(n, sql, {TFbValue::FromText(uuid)},
                                       [&] { return QString(sql).replace(QChar('?'), SqlQuoted(uuid)); }, onRow);
    const bool failed = !ok || d.Failed(n);
    d.CloseDataSet(n);
    return !failed;
}

QString FechaDeFila(const TSystemDataSet& row, int column) {
    return FechaRecibo(row.FieldAsDateTime(column), row.FieldIsNull(column));
}

QString PeriodoDeFila(const TSystemDataSet& row, int mes, int ano) {
    if (row.FieldIsNull(mes) && row.FieldIsNull(ano)) return QString();
    return PeriodoRecibo(int(row.FieldAsInteger(mes)), int(row.FieldAsInteger(ano)));
}

// The header of the current row; `row` null for a slip that was not found.
void CabeceraRecibo(const TSystemDataSet* row, TReciboTarveloDatos& r) {
    auto text = [&](int c) { return row ? row->FieldAsString(c) : QString(); };
    auto amount = [&](int c) { return row ? row->FieldAsFloat(c) : 0.0; };
    auto date = [&](int c) { return row ? FechaDeFila(*row, c) : QString(); };
    auto period = [&](int mes, int ano) { return row ? PeriodoDeFila(*row, mes, ano) : QString(); };
    r.uuid = text(cUuid).trimmed();
    r.legajo = text(cLegajo);
    r.periodoMes = row ? int(row->FieldAsInteger(cPeriodoMes)) : 0;
    r.periodoAno = row ? int(row->FieldAsInteger(cPeriodoAno)) : 0;
    r.observaciones = text(cObservaciones);
    r.variables = {
        {QStringLiteral("EMPRESA_NOMBRE"), text(cEmpresaNombre)},
        {QStringLiteral("EMPRESA_DIRECCION"), text(cEmpresaDireccion)},
        {QStringLiteral("EMPRESA_CP"), text(cEmpresaPostal)},
        {QStringLiteral("EMPRESA_CIUDAD"), text(cCiudad)},
        {QStringLiteral("EMPRESA_CUIT"), text(cEmpresaCuit)},
        {QStringLiteral("EMPLEADO_NOMBRE"), text(cNombre)},
        {QStringLiteral("EMPLEADO_LEGAJO"), text(cLegajo)},
        {QStringLiteral("EMPLEADO_CUIL"), text(cCuil)},
        {QStringLiteral("EMPLEADO_PROFESIONAL"), text(cCalificacion)},
        {QStringLiteral("EMPLEADO_SECTOR"), text(cSector)},
        {QStringLiteral("EMPLEADO_TAREA"), text(cTarea)},
        {QStringLiteral("EMPLEADO_FECHA_INGRESO"), date(cFechaIngreso)},
        {QStringLiteral("EMPLEADO_SUELDO"), MontoRecibo(amount(cSueldoBasico))},
        {QStringLiteral("LIQUIDACION_TIPO"), text(cTipo).trimmed()},
        {QStringLiteral("LIQUIDACION_PERIODO"), period(cPeriodoMes, cPeriodoAno)},
        {QStringLiteral("APORTE_PERIODO"), period(cAporteMes, cAporteAno)},
        {QStringLiteral("APORTE_FECHA"), date(cFechaDeposito)},
        {QStringLiteral("APORTE_BANCO"), text(cBanco)},
        {QStringLiteral("PAGO_FECHA"), date(cFechaPago)},
        {QStringLiteral("TOTAL_REM"), MontoRecibo(amount(cHaberes))},
        {QStringLiteral("TOTAL_N_REM"), MontoRecibo(amount(cAsignaciones))},
        {QStringLiteral("DEDUCCIONES"), MontoRecibo(amount(cDescuentos))},
        {QStringLiteral("TOTAL_NETO"), MontoRecibo(amount(cAPercibir))},
        {QStringLiteral("TOT_LETRAS"), MontoEnLetras(amount(cAPercibir))},
        {QStringLiteral("PAGO_BANCO"), text(cBancoCuenta)},
        {QStringLiteral("PAGO_CUENTA"), text(cNumeroCuenta)},
    };
}

TLineaReciboTarvelo LineaRecibo(const TSystemDataSet& row) {
    TLineaReciboTarvelo l;
    l.codigo = row.FieldAsString(1);
    l.concepto = row.FieldAsString(2);
    l.cantidad = FloatToStr(row.FieldAsFloat(4));
    l.haberes = MontoRecibo(row.FieldAsString(3).trimmed() == QLatin1String("R") ? row.FieldAsFloat(5) : row.FieldAsFloat(7));
    l.deducciones = MontoRecibo(row.FieldAsFloat(6));
    return l;
}

}  // namespace

QString MontoRecibo(double amount) { return FormatFloat(QStringLiteral(",0.00"), amount); }

QString FechaRecibo(double dayNumber, bool isNull) {
    return isNull || dayNumber == 0 ? QString() : FormatDateTime(QStringLiteral("dd/mm/yyyy"), dayNumber);
}

QString PeriodoRecibo(int mes, int ano) {
    return CompletarConCeros(QString::number(mes), 2) + QChar(' ') + QString::number(ano);
}

bool LeerReciboTarvelo(const QString& recibo, bool conLineas, TReciboTarveloDatos& datos) {
    datos = TReciboTarveloDatos();
    const QString uuid = recibo.trimmed();
    TReadScope d(nullptr);
    if (!d) return false;
    bool found = false;
    const bool ok = LeerFilasRecibo(*d, kReciboCabeceraSql + QStringLiteral("LR.UUID = ? AND LR.ESTADO = 'A'"), uuid,
                         [&](TSystemDataSet& row) {
                             if (found) return;
                             found = true;
                             CabeceraRecibo(&row, datos);
                         });
    if (!ok) return false;
    if (!found) {
        CabeceraRecibo(nullptr, datos);
        return true;
    }
    if (!conLineas) return true;
    return LeerFilasRecibo(*d, kReciboLineasSql + QStringLiteral("WHERE LRD.RECIBO = ? ") + kReciboLineasFiltro, uuid,
                [&](TSystemDataSet& row) { datos.lineas.push_back(LineaRecibo(row)); });
}

bool LeerRecibosLiquidacion(const QString& liquidacion, bool conLineas, std::vector<TReciboTarveloDatos>& recibos) {
    recibos.clear();
    const QString uuid = liquidacion.trimmed();
    TReadScope d(nullptr);
    if (!d) return false;
    const bool ok = LeerFilasRecibo(*d, kReciboCabeceraSql + QStringLiteral("LR.LIQUIDACION = ? AND LR.ESTADO = 'A' ORDER BY P.LEGAJO, LR.UUID"),
                         uuid, [&](TSystemDataSet& row) {
                             recibos.emplace_back();
                             CabeceraRecibo(&row, recibos.back());
                         });
    if (!ok) return false;
    OrdenarPorLegajo(recibos, [](const TReciboTarveloDatos& r) { return r.legajo; });
    if (!conLineas || recibos.empty()) return true;
    // the lines of every slip in one read, given out by their slip
    QHash<QString, TReciboTarveloDatos*> porUuid;
    for (TReciboTarveloDatos& r : recibos) porUuid.insert(r.uuid, &r);
    return LeerFilasRecibo(*d,
                kReciboLineasSql + QStringLiteral("JOIN LIQ_RECIBOS LR ON LR.UUID = LRD.RECIBO WHERE LR.LIQUIDACION = ? AND "
                                            "LR.ESTADO = 'A' ") +
                    kReciboLineasFiltro,
                uuid, [&](TSystemDataSet& row) {
                    if (TReciboTarveloDatos* r = porUuid.value(row.FieldAsString(0).trimmed())) r->lineas.push_back(LineaRecibo(row));
                });
}

}  // namespace tarvelo
