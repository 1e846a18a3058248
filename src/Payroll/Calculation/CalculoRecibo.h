#pragma once
// The calculation of one pay slip: the state a concept script reads, the run of every
// concept's script, the posting of each line into the slip's totals, bases, F.931
// amounts and income-tax base, and the income tax itself. It is fed plain values (the
// employee, family, deductions, concepts, attendance) so that the actions that
// generate, regenerate and recalculate slips share it and differ only in where those
// values come from. It asks the database only through IFuenteCalculo.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Base/DateTime.h"
#include "Platform/Base/Money.h"
#include "Platform/Script/ScriptInterpreter.h"

namespace tarvelo {

class TLiquidacion;
class TReciboSueldo;
class TReciboSueldoDetalle;

// ---------------------------------------------------------------- plain inputs

struct TLiquidacionCalculo {
    QString uuid;  // the run's key: its own slips are never "earlier slips of the year"
    QString descripcion;
    TDateTime fechaLiquidacion = 0;
    QString tipo;  // the run's kind letter
    qint64 numero = 0;
    QString sacSemestre;  // "1" or other
    QString sacAno;       // the year, as text
};

struct TEmpleadoCalculo {
    QString uuid;
    QString legajo;
    QString nombre;
    TDateTime fechaNacimiento = 0;
    TDateTime fechaIngreso = 0;
    TDateTime fechaBaja = 0;
    double sueldoBasico = 0;
    double mni = 0;
};

struct TFamiliarCalculo {
    QString parentezco;
    bool escolarizado = false;
    bool discapacitado = false;
    bool adherente = false;
    bool aCargo = false;
    double adicionalObraSocial = 0;
};

// One of the employee's deductions as a new slip's deduction line takes it.
struct TDeduccionCalculo {
    QString uuid;
    QString tipo;  // "G" copies IMPORTE into the line
    double importe = 0;
};

// A deduction's cap settings, as the net taxable amount applies them.
struct TDeduccionTope {
    QString tipoImporte;  // 'M' monthly, otherwise annual
    bool aplicaTope = false;
    double importeTope = 0;
    double porcentajeTope = 0;
};

struct TConceptoCalculo {
    QString uuid;
    QString codigo;
    QString id;
    QString descripcion;
    QString tipo;        // R, N, D, C, G, Q
    QString incluirEn;   // inclusion letter
    QString calculo;     // the script
    QString codigoF931;  // "1".."18"; empty without a code
    std::array<bool, 10> base{};
    bool maternidadAnses = false;
    bool sac = false;
    bool plusVacacional = false;
    bool ganancias = false;
    std::array<bool, 4> grupo{};
    qint64 ordenEjecucion = 0;
    bool excluirRecalculoParcial = false;  // a partial recalculation keeps the line's values
};

// HORAS_NORMALES, PRE_ENT_HORAS, POS_SAL_HORAS, POS_ENT_HORAS, PRE_SAL_HORAS, AUSENCIAS,
// PRESENCIAS, HORAS_TOTALES (0 without an attendance row).
using TAsistenciaCalculo = std::array<int, 8>;
const QStringList& HorasAsistencia();

// ---------------------------------------------------------------- what is read while computing

struct TAcumuladoAnual {
    double netoGanancias = 0;
    double ganancias = 0;
};

struct TTramoGanancias {
    double fijo = 0;
    double porcentaje = 0;
    double sobreExcedente = 0;
};

// Where the scale leaves an accumulated amount that no bracket encloses.
enum class TFueraDeEscala { SinEscala, DebajoDeLaEscala, FueraDeTramos };

class IFuenteCalculo {
public:
    virtual ~IFuenteCalculo() = default;
    // An active employee value of an active variable named exactly `nombre`.
    virtual std::optional<double> VariableEmpleado(const QString& personal, const QString& nombre) = 0;
    // An active variable named exactly `nombre`.
    virtual std::optional<double> VariableGlobal(const QString& nombre) = 0;
    // The deduction's cap settings (defaults for one that does not exist).
    virtual TDeduccionTope Deduccion(const QString& uuid) = 0;
    // The year's earlier slips of the employee up to `fecha`: neither `recibo` nor a slip
    // of the run `liquidacion`.
    virtual TAcumuladoAnual AcumuladoAnual(const QString& personal, const QString& recibo, const QString& liquidacion,
                                           TDateTime fecha) = 0;
    // The bracket of the year's active scale that encloses `acumulado` with its bounds
    // prorated by the database to `mes` twelfths; none when no bracket does.
    virtual std::optional<TTramoGanancias> Tramo(int ano, int mes, double acumulado) = 0;
    // Why no bracket enclosed it.
    virtual TFueraDeEscala FueraDeEscala(int ano, int mes, double acumulado) = 0;
    // The largest monthly sum of BASE_SAC of the employee's slips in months desde..hasta of `ano`.
    virtual double MejorMesSAC(const QString& personal, int desde, int hasta, int ano) = 0;
};

// ---------------------------------------------------------------- failures

// A failure that stops the calculation: the employee and, when one is at fault, the
// concept being computed, and the cause as the operator reads it.
class TErrorCalculo : public std::exception {
public:
    explicit TErrorCalculo(QString causa);
    const char* what() const noexcept override { return what_.constData(); }
    void SetEmpleado(const QString& legajo, const QString& nombre);
    void SetConcepto(const QString& codigo, const QString& descripcion);

    QString legajo, nombre;
    bool conEmpleado = false;
    QString conceptoCodigo, conceptoDescripcion;
    bool conConcepto = false;
    QString causa;

private:
    QByteArray what_;
};

// The operator cancelled; nothing of the calculation is kept.
class TCalculoCancelado : public std::exception {
public:
    const char* what() const noexcept override { return "cancelado"; }
};

// Where a step of the calculation runs: the employee, and the concept when one is computed.
struct TLugarCalculo {
    QString legajo, nombre;
    const TConceptoCalculo* concepto = nullptr;
    // Names the place in the error where the error names none yet.
    void Completar(TErrorCalculo& error) const;
};

// Called inside a catch (...): throws the exception being handled again as a failure at `lugar`.
// A TErrorCalculo gets what it lacks of the place; a script's error becomes one whose cause
// is its code and text, or `delHost`, what of ours failed inside a script's callback; any
// other exception one with its text. A cancel, or anything that is no std::exception, goes
// on as it came.
[[noreturn]] void RelanzarErrorCalculo(const TLugarCalculo& lugar, const TErrorCalculo* delHost = nullptr);

// The error box's text: `primeraLinea`, "Empleado: " LEGAJO " - " NOMBRE, "Concepto: "
// CODIGO " - " DESCRIPCION when a concept is at fault, and the cause; lines end in CR.
QString TextoErrorCalculo(const QString& primeraLinea, const TErrorCalculo& error);
// Logs the text as an error line and shows it in the error box.
void MostrarErrorCalculo(const QString& primeraLinea, const TErrorCalculo& error);

// ---------------------------------------------------------------- the worker

// The values scripts read by name (the 41 built-in identifiers) and the concepts already
// computed on the slip.
struct TEstadoCalculo {
    double cantidad = 0, importe = 0, basico = 0, bruto = 0;
    std::array<double, 10> base{};
    std::array<double, 4> grupo{};
    int antiguedad = 0, hijos = 0, conyuge = 0, aCargo = 0, escolarizados = 0, discapacitados = 0, adherentes = 0;
    double totalPorcentajeAdicionalObraSocial = 0;
    TDateTime fechaNacimiento = 0, fechaIngreso = 0, fechaBaja = 0;
    double diasVacaciones = 0, sac = 0, ganancias = 0, redondeo = 0;
    TAsistenciaCalculo horas{};
    QString personal;
    // Upper-case concept ID and its IMPORTE / CANTIDAD as computed, in the order computed; a
    // script reads one as its written text (15 digits, the locale's decimal mark) reads back
    // and not at all where it does not read back; a name twice reads its first entry.
    std::vector<std::pair<QString, double>> importesCalculados, cantidadesCalculadas;

    // The value of built-in identifier `index` (the order of IdentificadoresPredefinidos).
    TScriptValue Identificador(int index) const;
};

// The slip's running sums. Every amount is posted to the cent, so they are sums of cents,
// kept exact: a slip's lines add up to its totals.
struct TSumasRecibo {
    TMoney haberes, descuentos, asignaciones, contribuciones, neto;
    std::array<TMoney, 16> f931{};
    TMoney maternidadAnses, baseSac, basePlusVacacional, baseGanancias;
    std::array<TMoney, 10> base{};  // the running bases (BASE10 starts at -MNI)
    std::array<TMoney, 4> grupo{};
};

// The run's five totals, the sums of its slips'.
struct TSumasLiquidacion {
    TMoney haberes, descuentos, asignaciones, contribuciones, neto;
    void Sumar(const TSumasRecibo& recibo);  // TErrorCalculo beyond the amounts' range
    void Escribir(TLiquidacion& run) const;
};

// A posted amount: the computed value to the cent, halves away from zero, read from its
// decimal digits (5125.05 x 10 % is 512.505, a half, whichever side of it the double lands).
// TErrorCalculo for what is no number or beyond the amounts' range.
TMoney ImportePosteado(double value);

// Holiday days by whole weeks of service; years of service by whole days.
int DiasVacacionesPorSemanas(qint64 semanas);
qint64 DiasDeServicio(TDateTime fechaIngreso, TDateTime fechaLiquidacion);

class TCalculoRecibo {
public:
    TCalculoRecibo(const TLiquidacionCalculo& liquidacion, IFuenteCalculo& fuente);
    TCalculoRecibo(const TCalculoRecibo&) = delete;
    TCalculoRecibo& operator=(const TCalculoRecibo&) = delete;

    // ---- what the driver sets
    std::function<void(const QString& text)> OnProgress;         // the driver adds its percentage
    std::function<void()> CheckCancel;                           // between concepts; throws TCalculoCancelado
    std::function<void(const QString& text)> OnF931Desconocido;  // default: OnProgress(text)
    QString TextoCalculo = QStringLiteral("Calculo ");           // "Recalculo " when recalculating

    // ---- one slip, in this order
    // Fills the state for the employee, puts PERSONAL, zero totals and the attendance hours
    // on the slip; a new slip's line list counts as read (a stored slip keeps its lines).
    void IniciarRecibo(TReciboSueldo& recibo, const TEmpleadoCalculo& empleado,
                       const std::vector<TFamiliarCalculo>& familia, const TAsistenciaCalculo& asistencia);
    // New deduction lines, one per row, in order (after the stored ones of a stored slip).
    void AgregarDeducciones(TReciboSueldo& recibo, const std::vector<TDeduccionCalculo>& deducciones);
    // Runs the concept's script for the line and posts it; without `ejecutarScript` the line
    // is posted with the CANTIDAD and IMPORTE it holds ('G' still computes the tax).
    void EvaluarConcepto(TReciboSueldo& recibo, TReciboSueldoDetalle& linea, const TConceptoCalculo& concepto,
                         bool ejecutarScript = true);
    // The net taxable amount on the whole base, the slip's totals and bases written; the
    // computed concepts forgotten. Returns the slip's sums (the run adds them up).
    TSumasRecibo TerminarRecibo(TReciboSueldo& recibo);

    // A new slip whole: IniciarRecibo, AgregarDeducciones, a new line per concept that
    // applies to the run's kind, TerminarRecibo.
    TSumasRecibo CalcularRecibo(TReciboSueldo& recibo, const TEmpleadoCalculo& empleado,
                                const std::vector<TFamiliarCalculo>& familia,
                                const std::vector<TDeduccionCalculo>& deducciones,
                                const std::vector<const TConceptoCalculo*>& conceptos,
                                const TAsistenciaCalculo& asistencia);

    // ---- income tax
    void CalcularNetoGanancias(TReciboSueldo& recibo);
    void CalcularGanancias(TReciboSueldo& recibo);

    // ---- the script's host
    bool InterpreterGetValue(const QString& identifier, TScriptValue& value);
    bool InterpreterSetValue(const QString& identifier, const TScriptValue& value);
    double GetSAC(const QString& personal, const QString& semestre, const QString& ano);

    const TEstadoCalculo& Estado() const { return estado_; }
    TEstadoCalculo& Estado() { return estado_; }
    const TSumasRecibo& Sumas() const { return sumas_; }
    const TEmpleadoCalculo& Empleado() const { return empleado_; }
    TScriptInterpreter& Interpreter() { return interpreter_; }

private:
    // What a line of a concept needs of its texts, made once per concept.
    struct TConceptoPreparado {
        QString id, codigoF931;  // what it was made from
        QString idMayusculas;
        bool f931Conocido = false;
        int f931 = 0;                       // 1..16: the F.931 amount the line carries
        QString textoCalculo, descripcion;  // what the progress text was made from
        QString progreso;                   // TextoCalculo + DESCRIPCION
    };
    // A name a script reads or assigns, taken apart once.
    struct TNombre {
        QString mayusculas;
        int predefinido = -1;
        QStringList partes;  // split at '_'
        int asignable = 0;   // 1 CANTIDAD, 2 IMPORTE
    };

    void Report(const QString& text);
    void RunScript(const TConceptoCalculo& concepto);
    TConceptoPreparado& Preparado(const TConceptoCalculo& concepto);
    const TNombre& Nombre(const QString& identifier);
    bool ResolverNombre(const QString& identifier, TScriptValue& value);
    double Calculado(const std::vector<std::pair<QString, double>>& list, const QString& id) const;
    bool EstaCalculado(const QString& id) const;

    TLiquidacionCalculo liquidacion_;
    IFuenteCalculo& fuente_;
    TScriptInterpreter interpreter_;
    TEstadoCalculo estado_;
    TSumasRecibo sumas_;
    TEmpleadoCalculo empleado_;
    std::optional<TErrorCalculo> hostError_;  // what of ours failed inside the last callback
    std::unordered_map<const TConceptoCalculo*, TConceptoPreparado> preparados_;
    QHash<QString, TNombre> nombres_;
};

// Whether the LEGAJO text is a whole number (blanks around and a sign allowed) within 32 bits.
bool LegajoNumerico(const QString& legajo, qint64& numero);

}  // namespace tarvelo
