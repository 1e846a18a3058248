#include "Vouchers/ReciboTarveloDatos.h"

#include <QHash>
#include <algorithm>
#include <bit>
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

const QString kFormatoMonto = QStringLiteral(",0.00");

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

// The concepts a slip prints lines of: no 'C' or 'Q' concept, no deleted one. Read once
// instead of joined to every line: the engine's lookup of each line's concept cost 15 % of
// a run's print (500 slips of 25 lines: the lines' read 383 -> 231 M instructions in the
// engine, of a print of 985).
enum : int { kUuid, kCodigo, kDescripcion, kTipo };
const QString kConceptosSql = QStringLiteral(
    "SELECT C.UUID, C.CODIGO, C.DESCRIPCION, C.TIPO FROM CONCEPTOS C WHERE C.TIPO <> 'C' AND C.TIPO <> 'Q' AND "
    "C.ESTADO = 'A'");

// The lines with a quantity and an amount, in no order: each slip's are sorted here
// (SortLineas), and their concepts looked up in the ones read once.
enum : int { dRecibo, dConcepto, dUuid, dCantidad, dHaberes, dDescuentos, dAsignaciones };
const QString kReciboLineasSql = QStringLiteral(
    "SELECT LRD.RECIBO, LRD.CONCEPTO, LRD.UUID, LRD.CANTIDAD, LRD.HABERES, LRD.DESCUENTOS, LRD.ASIGNACIONES FROM "
    "LIQ_RECIBOS_DETALLE LRD ");
const QString kReciboLineasFiltro = QStringLiteral("AND LRD.CANTIDAD <> 0 AND LRD.IMPORTE <> 0 AND LRD.ESTADO = 'A'");

bool LeerFilasRecibo(TSystemData& d, const QString& sql, const QString& uuid,
                     const std::function<void(TSystemDataSet&)>& onRow) {
    const int n = d.DataSetCount();
    const bool ok = d.OpenPreparedEach(
        n, sql, {TFbValue::FromText(uuid)}, [&] { return QString(sql).replace(QChar('?'), SqlQuoted(uuid)); }, onRow);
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
    r.nombre = text(cNombre).trimmed();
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

// Two texts in the order the engine's ORDER BY gives them in the database's character set
// (ISO8859_1, binary): trailing blanks dropped, then code by code, a prefix first.
int CompararComoLaBase(const QString& a, const QString& b) {
    const auto sinBlancos = [](const QString& t) {
        qsizetype n = t.size();
        while (n > 0 && t[n - 1] == QChar(' ')) --n;
        return QStringView(t).left(n);
    };
    const QStringView x = sinBlancos(a), y = sinBlancos(b);
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i)
        if (x[i] != y[i]) return x[i].unicode() < y[i].unicode() ? -1 : 1;
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

struct TConceptoRecibo {
    QString codigo;
    bool sinCodigo = false;  // a NULL code
    QString descripcion;
    bool remunerativo = false;  // 'R': its lines show HABERES, the others ASIGNACIONES
};
using TConceptosRecibo = QHash<QString, TConceptoRecibo>;

bool LeerConceptos(TSystemData& d, TConceptosRecibo& conceptos) {
    const int n = d.DataSetCount();
    const bool ok = d.OpenPreparedEach(
        n, kConceptosSql, {}, [] { return kConceptosSql; },
        [&](TSystemDataSet& row) {
            TConceptoRecibo& c = conceptos[row.FieldAsString(kUuid).trimmed()];
            c.codigo = row.FieldAsString(kCodigo);
            c.sinCodigo = row.FieldIsNull(kCodigo);
            c.descripcion = row.FieldAsString(kDescripcion);
            c.remunerativo = row.FieldAsString(kTipo).trimmed() == QLatin1String("R");
        });
    const bool failed = !ok || d.Failed(n);
    d.CloseDataSet(n);
    return !failed;
}

// The texts of a read's line amounts and quantities, each distinct value formatted once: a
// line shows 0,00 in one of its amount columns, and a run repeats quantities and the amounts
// of shared concepts. Formatting each one took 19 % of a run's print (500 slips of 24
// lines: 669 -> 543 M instructions).
class TTextosLinea {
public:
    QString Monto(double value) {
        return Texto(montos_, value, [&] { return FormatFloat(kFormatoMonto, value, settings_); });
    }
    QString Cantidad(double value) {
        return Texto(cantidades_, value, [&] { return FloatToStr(value, settings_); });
    }

private:
    template <class Make>
    static QString Texto(QHash<quint64, QString>& made, double value, const Make& make) {
        const quint64 bits = std::bit_cast<quint64>(value);
        const auto it = made.constFind(bits);
        return it != made.constEnd() ? *it : *made.insert(bits, make());
    }
    const TFormatSettings settings_ = TFormatSettings::Current();
    QHash<quint64, QString> montos_, cantidades_;
};

// A line as read, with what orders it.
struct TLineaLeida {
    const TConceptoRecibo* concepto = nullptr;
    QString uuid;  // LRD.UUID
    TLineaReciboTarvelo linea;
};

// The line of the current row; false when its concept prints no line.
bool LineaRecibo(const TSystemDataSet& row, const TConceptosRecibo& conceptos, TTextosLinea& textos, TLineaLeida& l) {
    const auto c = conceptos.constFind(row.FieldAsString(dConcepto).trimmed());
    if (c == conceptos.constEnd()) return false;
    l.concepto = &*c;
    l.uuid = row.FieldAsString(dUuid);
    l.linea.codigo = c->codigo;
    l.linea.concepto = c->descripcion;
    l.linea.cantidad = textos.Cantidad(row.FieldAsFloat(dCantidad));
    l.linea.haberes = textos.Monto(c->remunerativo ? row.FieldAsFloat(dHaberes) : row.FieldAsFloat(dAsignaciones));
    l.linea.deducciones = textos.Monto(row.FieldAsFloat(dDescuentos));
    return true;
}

// ORDER BY C.CODIGO, LRD.UUID as the engine gives it: no code first. Sorted here, slip by
// slip: the engine's sort of the run's wide rows took 12 % of its print (the read 752 -> 635
// M instructions of the print's 985).
void SortLineas(std::vector<TLineaLeida>& lineas, std::vector<TLineaReciboTarvelo>& out) {
    std::sort(lineas.begin(), lineas.end(), [](const TLineaLeida& a, const TLineaLeida& b) {
        if (a.concepto->sinCodigo != b.concepto->sinCodigo) return a.concepto->sinCodigo;
        if (const int c = CompararComoLaBase(a.concepto->codigo, b.concepto->codigo)) return c < 0;
        return CompararComoLaBase(a.uuid, b.uuid) < 0;
    });
    out.clear();
    out.reserve(lineas.size());
    for (TLineaLeida& l : lineas) out.push_back(std::move(l.linea));
}

}  // namespace

QString MontoRecibo(double amount) { return FormatFloat(kFormatoMonto, amount); }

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
    TConceptosRecibo conceptos;
    if (!LeerConceptos(*d, conceptos)) return false;
    TTextosLinea textos;
    std::vector<TLineaLeida> lineas;
    if (!LeerFilasRecibo(*d, kReciboLineasSql + QStringLiteral("WHERE LRD.RECIBO = ? ") + kReciboLineasFiltro, uuid,
                         [&](TSystemDataSet& row) {
                             TLineaLeida l;
                             if (LineaRecibo(row, conceptos, textos, l)) lineas.push_back(std::move(l));
                         }))
        return false;
    SortLineas(lineas, datos.lineas);
    return true;
}

bool LeerRecibosLiquidacion(const QString& liquidacion, bool conLineas, std::vector<TReciboTarveloDatos>& recibos) {
    recibos.clear();
    const QString uuid = liquidacion.trimmed();
    TReadScope d(nullptr);
    if (!d) return false;
    const bool ok = LeerFilasRecibo(
        *d, kReciboCabeceraSql + QStringLiteral("LR.LIQUIDACION = ? AND LR.ESTADO = 'A' ORDER BY P.LEGAJO, LR.UUID"),
        uuid, [&](TSystemDataSet& row) {
            recibos.emplace_back();
            CabeceraRecibo(&row, recibos.back());
        });
    if (!ok) return false;
    OrdenarPorLegajo(recibos, [](const TReciboTarveloDatos& r) { return r.legajo; });
    if (!conLineas || recibos.empty()) return true;
    TConceptosRecibo conceptos;
    if (!LeerConceptos(*d, conceptos)) return false;
    // the lines of every slip in one read, given out by their slip
    QHash<QString, size_t> porUuid;
    for (size_t i = 0; i < recibos.size(); ++i) porUuid.insert(recibos[i].uuid, i);
    std::vector<std::vector<TLineaLeida>> lineas(recibos.size());
    TTextosLinea textos;
    if (!LeerFilasRecibo(*d,
                         kReciboLineasSql +
                             QStringLiteral("JOIN LIQ_RECIBOS LR ON LR.UUID = LRD.RECIBO WHERE LR.LIQUIDACION = ? AND "
                                            "LR.ESTADO = 'A' ") +
                             kReciboLineasFiltro,
                         uuid, [&](TSystemDataSet& row) {
                             const auto it = porUuid.constFind(row.FieldAsString(dRecibo).trimmed());
                             TLineaLeida l;
                             if (it != porUuid.constEnd() && LineaRecibo(row, conceptos, textos, l))
                                 lineas[*it].push_back(std::move(l));
                         }))
        return false;
    for (size_t i = 0; i < recibos.size(); ++i) SortLineas(lineas[i], recibos[i].lineas);
    return true;
}

}  // namespace tarvelo
