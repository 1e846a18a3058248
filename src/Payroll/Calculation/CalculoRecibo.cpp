/*
 * Computes one pay slip at a time from an employee, their family, deductions, attendance and
 * ordered concepts. IniciarRecibo resets the state, EvaluarConcepto runs a concept's script and
 * posts its amounts, and TerminarRecibo writes the slip's totals; CalcularRecibo calls them in
 * that order. Two parallel records are carried along: exact cent sums in sumas_, and doubles in
 * estado_ that scripts read through the interpreter callbacks. A concept sees just what earlier
 * concepts left there, so their order changes the result. Failures travel as TErrorCalculo and
 * gain the employee and concept on the way out.
 */
#include "Payroll/Calculation/CalculoRecibo.h"

#include <cmath>
#include <limits>

#include "Framework/Core/Settings.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Core/TextHelpers.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Calculation/ReciboSueldoDeduccion.h"
#include "Payroll/Calculation/ReciboSueldoDetalle.h"
#include "Payroll/Calculation/RutinasLiquidacion.h"
#include "Payroll/Model/ConceptoScriptCheck.h"
#include "Platform/Base/FloatText.h"
#include "Platform/Base/NumberText.h"

namespace tarvelo {

// Built once on the first call and then shared by reference. There are eight names, as many as the
// hour values IniciarRecibo copies to the slip and Identificador serves at indexes 33 to 40.
const QStringList& HorasAsistencia() {
    static const QStringList names = {QStringLiteral("HORAS_NORMALES"), QStringLiteral("PRE_ENT_HORAS"),
                                      QStringLiteral("POS_SAL_HORAS"),  QStringLiteral("POS_ENT_HORAS"),
                                      QStringLiteral("PRE_SAL_HORAS"),  QStringLiteral("AUSENCIAS"),
                                      QStringLiteral("PRESENCIAS"),     QStringLiteral("HORAS_TOTALES")};
    return names;
}

// ======================================================================= failures

TErrorCalculo::TErrorCalculo(QString c) : causa(std::move(c)), what_(causa.toUtf8()) {}

// The flag, not the text, records that the employee is known, so an empty name still counts as set
// and Completar will not replace it.
void TErrorCalculo::SetEmpleado(const QString& l, const QString& n) {
    legajo = l;
    nombre = n;
    conEmpleado = true;
}

void TErrorCalculo::SetConcepto(const QString& codigo, const QString& descripcion) {
    conceptoCodigo = codigo;
    conceptoDescripcion = descripcion;
    conConcepto = true;
}

// The employee and concept lines appear only when their flags are set, so the text has two to four
// parts, with the cause last. They are joined with a carriage return, which MostrarErrorCalculo
// relies on when it flattens the text for the log.
QString TextoErrorCalculo(const QString& primeraLinea, const TErrorCalculo& error) {
    QStringList lines{primeraLinea};
    if (error.conEmpleado) lines << QStringLiteral("Empleado: ") + error.legajo + QStringLiteral(" - ") + error.nombre;
    if (error.conConcepto)
        lines << QStringLiteral("Concepto: ") + error.conceptoCodigo + QStringLiteral(" - ") +
                     error.conceptoDescripcion;
    lines << error.causa;
    return lines.join(QChar('\r'));
}

void MostrarErrorCalculo(const QString& primeraLinea, const TErrorCalculo& error) {
    const QString text = TextoErrorCalculo(primeraLinea, error);
    QString line = text;
    // The log gets a single line, while the message box keeps the line breaks.
    line.replace(QChar('\r'), QStringLiteral(" | "));
    DebugLog(line, true);
    ErrorMessage(text);
}

namespace {

// A concept read by name that is not on the slip yet.
class TConceptoNoCalculado : public std::exception {
public:
    // Kept apart from TErrorCalculo because it is thrown deep in the name lookup, where only the
    // ID is known; InterpreterGetValue turns it into the readable cause.
    explicit TConceptoNoCalculado(QString i) : id(std::move(i)) {}
    const char* what() const noexcept override { return "concepto no calculado"; }
    QString id;
};

QString CausaScript(const TScriptError& error) {
    QString text = error.Message();
    // Line feeds become spaces so that the cause stays one line within the joined error text.
    text.replace(QChar('\n'), QChar(' '));
    return QString::number(error.CodeNumber()) + QStringLiteral(": ") + text;
}

void Set(TDoubleProperty* p, double value) { p->SetAsFloat(value); }
void Set(TDoubleProperty* p, TMoney value) { p->SetAsFloat(value.ToDouble()); }

const QString kFueraDeRango =
    QStringLiteral("La suma de los importes del recibo excede el máximo que se puede guardar.");

void Sumar(TMoney& sum, TMoney amount) {
    // most of a line's thirty-odd amounts are none
    if (!amount.IsZero() && !sum.Add(amount)) throw TErrorCalculo(kFueraDeRango);
}

// The amount as the computed-concept lists keep it: its written text read back.
double ComoTextoLeido(double value) {
    // Text that does not read back gives NaN, which Calculado treats as a concept that has not
    // been computed.
    double back = 0;
    return FloatTextValue(value, back) ? back : std::numeric_limits<double>::quiet_NaN();
}
double Get(TDoubleProperty* p) { return p->GetAsFloat(); }

}  // namespace

// Fills in only what is still unknown. An error completed near its origin therefore keeps that
// employee and concept when it passes through an outer handler.
void TLugarCalculo::Completar(TErrorCalculo& error) const {
    if (!error.conEmpleado) error.SetEmpleado(legajo, nombre);
    if (concepto && !error.conConcepto) error.SetConcepto(concepto->codigo, concepto->descripcion);
}

// Call this only from inside a catch block: the bare throw raises the exception being handled
// again so that it can be sorted by type, and with none active the program terminates. Whatever is
// not a std::exception, nor one of the types caught here, passes through unchanged.
void RelanzarErrorCalculo(const TLugarCalculo& lugar, const TErrorCalculo* delHost) {
    try {
        throw;
    } catch (TErrorCalculo& error) {
        lugar.Completar(error);
        throw;
    } catch (const TCalculoCancelado&) {
        // A cancellation is not a calculation failure, so it goes on untouched, without being
        // turned into an error with employee and concept.
        throw;
    } catch (const TScriptError& e) {
        // a failure of ours inside a callback reaches here as the interpreter's host failure
        TErrorCalculo error =
            e.Code() == TScriptErrorCode::HostFailure && delHost ? *delHost : TErrorCalculo(CausaScript(e));
        lugar.Completar(error);
        throw error;
    } catch (const std::exception& other) {
        TErrorCalculo error(QString::fromUtf8(other.what()));
        lugar.Completar(error);
        throw error;
    }
}

// ======================================================================= state

TScriptValue TEstadoCalculo::Identificador(int index) const {
    // The case numbers are the positions returned by IndexOfIdentificadorPredefinido, so that list
    // and this switch must change together. Indexes 4 to 13 map to base[0] to base[9], 14 to 17 to
    // grupo[0] to grupo[3], and 33 to 40 to horas[0] to horas[7]. An index outside the table reads
    // as 0.
    auto number = [](double v) { return TScriptValue::FromDouble(v); };
    auto integer = [](qint64 v) { return TScriptValue::FromInteger(v); };
    switch (index) {
        case 0: return number(cantidad);
        case 1: return number(importe);
        case 2: return number(basico);
        case 3: return number(bruto);
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13: return number(base[static_cast<std::size_t>(index - 4)]);
        case 14:
        case 15:
        case 16:
        case 17: return number(grupo[static_cast<std::size_t>(index - 14)]);
        case 18: return integer(antiguedad);
        case 19: return integer(hijos);
        case 20: return integer(conyuge);
        case 21: return integer(aCargo);
        case 22: return integer(escolarizados);
        case 23: return integer(discapacitados);
        case 24: return integer(adherentes);
        case 25: return number(totalPorcentajeAdicionalObraSocial);
        case 26: return TScriptValue::FromDateTime(fechaNacimiento);
        case 27: return TScriptValue::FromDateTime(fechaIngreso);
        case 28: return TScriptValue::FromDateTime(fechaBaja);
        case 29: return number(diasVacaciones);
        case 30: return number(sac);
        case 31: return number(ganancias);
        case 32: return number(redondeo);
        default:
            if (index >= 33 && index <= 40) return integer(horas[static_cast<std::size_t>(index - 33)]);
            return number(0);
    }
}

// The limits are inclusive and count whole weeks: 26 weeks give 5 days and 27 give 14; 260 give 14
// and 261 give 21. A service of 100 days is 14 whole weeks and gives 3.
int DiasVacacionesPorSemanas(qint64 semanas) {
    if (semanas <= 3) return 0;
    if (semanas <= 7) return 1;
    if (semanas <= 11) return 2;
    if (semanas <= 15) return 3;
    if (semanas <= 19) return 4;
    if (semanas <= 26) return 5;
    if (semanas <= 260) return 14;
    if (semanas <= 521) return 21;
    if (semanas <= 1042) return 28;
    return 35;
}

// Counts whole days and drops a part day. The absolute value makes the result the same whichever
// of the two dates comes first.
qint64 DiasDeServicio(TDateTime fechaIngreso, TDateTime fechaLiquidacion) {
    return static_cast<qint64>(std::trunc(std::fabs(fechaIngreso - fechaLiquidacion)));
}

// Rounds to two decimals, so 12.346 becomes 12.35, and throws when TMoney cannot represent the
// value. The error carries no employee or concept; callers that know them add them.
TMoney ImportePosteado(double value) {
    if (const std::optional<TMoney> amount = TMoney::FromDouble(value, TRounding::HalfUp, 2)) return *amount;
    throw TErrorCalculo(QStringLiteral("El importe calculado (") + FloatToStr(value) +
                        QStringLiteral(") no es un importe que se pueda guardar."));
}

void TSumasLiquidacion::Sumar(const TSumasRecibo& r) {
    // The namespace qualifier is needed: inside this class the member Sumar hides the free
    // function of the same name, which adds one amount and throws when the sum no longer fits.
    tarvelo::Sumar(haberes, r.haberes);
    tarvelo::Sumar(descuentos, r.descuentos);
    tarvelo::Sumar(asignaciones, r.asignaciones);
    tarvelo::Sumar(contribuciones, r.contribuciones);
    tarvelo::Sumar(neto, r.neto);
}

void TSumasLiquidacion::Escribir(TLiquidacion& run) const {
    Set(run.GetTotalHaberes(), haberes);
    Set(run.GetTotalDescuentos(), descuentos);
    Set(run.GetTotalAsignaciones(), asignaciones);
    Set(run.GetTotalContribuciones(), contribuciones);
    Set(run.GetTotalAPercibir(), neto);
}

// Accepts only a written integer within the signed 32-bit range, so 2147483647 passes and
// 2147483648 does not. On failure numero is left as the caller had it.
bool LegajoNumerico(const QString& legajo, qint64& numero) {
    qint64 value = 0;
    if (!ReadWrittenInteger(legajo, value)) return false;
    if (value < -2147483648LL || value > 2147483647LL) return false;
    numero = value;
    return true;
}

// ======================================================================= worker

TCalculoRecibo::TCalculoRecibo(const TLiquidacionCalculo& liquidacion, IFuenteCalculo& fuente)
    : liquidacion_(liquidacion), fuente_(fuente) {
    // Both callbacks capture this, so they are tied to this object's address; copying or moving
    // the object would leave the interpreter calling back into the old one.
    interpreter_.SetGetValue(
        [this](const QString& name, TScriptValue& value) { return InterpreterGetValue(name, value); });
    interpreter_.SetSetValue(
        [this](const QString& name, const TScriptValue& value) { return InterpreterSetValue(name, value); });
}

void TCalculoRecibo::Report(const QString& text) {
    // Progress is optional: with no handler set the text is dropped.
    if (OnProgress) OnProgress(text);
}

// Must run before the first concept of a slip, since it clears what the previous slip left in
// sumas_ and estado_. The zero written to the slip's income-tax base matters too, because
// CalcularNetoGanancias reads the base from the slip and not from the sums.
void TCalculoRecibo::IniciarRecibo(TReciboSueldo& recibo, const TEmpleadoCalculo& empleado,
                                   const std::vector<TFamiliarCalculo>& familia, const TAsistenciaCalculo& asistencia) {
    empleado_ = empleado;
    sumas_ = TSumasRecibo();
    recibo.GetPersonal()->SetLinkedUuid(empleado.uuid);
    // a stored slip's income-tax base is computed again from its first line
    for (TDoubleProperty* p : {recibo.GetHaberes(), recibo.GetDescuentos(), recibo.GetAsignaciones(),
                               recibo.GetContribuciones(), recibo.GetAPercibir(), recibo.GetBaseGanancias()})
        Set(p, 0);
    // a new slip has nothing stored to read; a stored one keeps its lines
    if (recibo.IsNew) recibo.GetDetalle()->SetLoaded(true);

    TEstadoCalculo& e = estado_;
    // the lists of computed concepts keep their storage from slip to slip
    auto importes = std::move(e.importesCalculados);
    auto cantidades = std::move(e.cantidadesCalculadas);
    e = TEstadoCalculo();
    // Emptied so that a script cannot read a concept computed for the previous employee; clearing
    // keeps the allocated capacity.
    importes.clear();
    cantidades.clear();
    e.importesCalculados = std::move(importes);
    e.cantidadesCalculadas = std::move(cantidades);
    e.personal = empleado.uuid;
    e.basico = empleado.sueldoBasico;
    const qint64 dias = DiasDeServicio(empleado.fechaIngreso, liquidacion_.fechaLiquidacion);
    // Counts full 365-day periods. With 1000 days of service, antiguedad is 2, and the 142 whole
    // weeks used for the holidays below give 14 days.
    e.antiguedad = static_cast<int>(dias / 365);
    e.fechaIngreso = empleado.fechaIngreso;
    e.fechaNacimiento = empleado.fechaNacimiento;
    e.fechaBaja = empleado.fechaBaja;
    e.horas = asistencia;
    for (int k = 0; k < 8; ++k) recibo.GetHoras(k)->SetAsInteger(asistencia[k]);
    e.diasVacaciones = DiasVacacionesPorSemanas(dias / 7);
    if (empleado.mni != 0) {
        // the stored MNI, exact
        const std::optional<TMoney> mni = TMoney::FromDouble(empleado.mni, TRounding::HalfUp);
        if (!mni) throw TErrorCalculo(QStringLiteral("El MNI del empleado no es un importe válido."));
        // Base 10 starts at minus the MNI, and EvaluarConcepto then adds the base 2 amounts of
        // type R concepts to it. With an MNI of 1000 and such lines of 1500 and 200, it ends at
        // 700. With an MNI of 0 this start is skipped and base 10 takes nothing.
        sumas_.base[9] = mni->Negated();
        e.base[9] = sumas_.base[9].ToDouble();
    }
    // Read only for a run of type S. It has to come after the entry date is stored in the state,
    // because GetSAC takes the date from there.
    if (liquidacion_.tipo == QLatin1String("S"))
        e.sac = GetSAC(empleado.uuid, liquidacion_.sacSemestre, liquidacion_.sacAno);
    // The counters are independent: one child who is at school and dependent adds to hijos,
    // escolarizados and aCargo. The extra health percentage is summed for adherents alone.
    for (const TFamiliarCalculo& f : familia) {
        if (f.parentezco == QLatin1String("C")) ++e.conyuge;
        if (f.parentezco == QLatin1String("H")) ++e.hijos;
        if (f.escolarizado) ++e.escolarizados;
        if (f.discapacitado) ++e.discapacitados;
        if (f.adherente) {
            ++e.adherentes;
            e.totalPorcentajeAdicionalObraSocial += f.adicionalObraSocial;
        }
        if (f.aCargo) ++e.aCargo;
    }
}

// Appends one line per deduction and does not look for lines already there. It runs before the
// concepts because a type G concept reads these lines through CalcularNetoGanancias.
void TCalculoRecibo::AgregarDeducciones(TReciboSueldo& recibo, const std::vector<TDeduccionCalculo>& deducciones) {
    TEmbededListProperty* lista = recibo.GetDeducciones();
    if (recibo.IsNew) lista->SetLoaded(true);
    for (const TDeduccionCalculo& d : deducciones) {
        auto* linea = static_cast<TReciboSueldoDeduccion*>(lista->AddNew());
        linea->GetDeduccion()->SetLinkedUuid(d.uuid);
        // Only type G deductions bring their amount with them; for other types the new line's
        // amount is not touched here.
        if (d.tipo == QLatin1String("G")) Set(linea->GetImporte(), d.importe);
    }
}

TSumasRecibo TCalculoRecibo::CalcularRecibo(TReciboSueldo& recibo, const TEmpleadoCalculo& empleado,
                                            const std::vector<TFamiliarCalculo>& familia,
                                            const std::vector<TDeduccionCalculo>& deducciones,
                                            const std::vector<const TConceptoCalculo*>& conceptos,
                                            const TAsistenciaCalculo& asistencia) {
    // Deductions have to be on the slip before the first concept is evaluated, and the totals can
    // be written only after the last one.
    IniciarRecibo(recibo, empleado, familia, asistencia);
    AgregarDeducciones(recibo, deducciones);
    TEmbededListProperty* detalle = recibo.GetDetalle();
    for (const TConceptoCalculo* c : conceptos) {
        // Only the first letter of each value takes part in the match. A concept left out gets no
        // line and is not recorded as computed, so a script that names it fails.
        if (!ConceptoAplicaALiquidacion(c->incluirEn.left(1), liquidacion_.tipo.left(1))) continue;
        auto* linea = static_cast<TReciboSueldoDetalle*>(detalle->AddNew());
        linea->GetConcepto()->SetLinkedUuid(c->uuid);
        EvaluarConcepto(recibo, *linea, *c);
    }
    return TerminarRecibo(recibo);
}

void TCalculoRecibo::RunScript(const TConceptoCalculo& c) {
    // Cleared before each run so that a failure left by an earlier script cannot be reported as
    // the cause of this one. The source was already set by EvaluarConcepto.
    hostError_.reset();
    try {
        interpreter_.Run();
    } catch (...) {
        RelanzarErrorCalculo({empleado_.legajo, empleado_.nombre, &c}, hostError_ ? &*hostError_ : nullptr);
    }
}

// Caches what is derived from a concept, keyed by its address. The ID and F931 code are compared
// as well because a different concept may later occupy the same address. The whole cache is
// dropped at 4096 entries, so the returned reference must not be kept across another call.
TCalculoRecibo::TConceptoPreparado& TCalculoRecibo::Preparado(const TConceptoCalculo& c) {
    auto it = preparados_.find(&c);
    if (it != preparados_.end() && it->second.id == c.id && it->second.codigoF931 == c.codigoF931) return it->second;
    if (preparados_.size() >= 4096) preparados_.clear();
    TConceptoPreparado& pc = preparados_[&c];
    pc.id = c.id;
    pc.codigoF931 = c.codigoF931;
    pc.idMayusculas = c.id.toUpper();
    const QString f931 = c.codigoF931.trimmed();
    pc.f931Conocido = false;
    pc.f931 = 0;
    // Codes 1 to 18 are recognised, but only 1 to 16 have an amount column; 17 and 18 leave f931
    // at 0, so nothing is posted and no warning is given. The match is by text after trimming, so
    // "3" is known and "03" is not.
    for (int k = 1; k <= 18 && !pc.f931Conocido; ++k)
        if (f931 == QString::number(k)) {
            pc.f931Conocido = true;
            if (k <= 16) pc.f931 = k;
        }
    return pc;
}

// Evaluates one line and adds it to the slip's sums. With ejecutarScript false the quantity and
// amount already on the line are used as they stand, but posting, bases and income tax are still
// worked out.
void TCalculoRecibo::EvaluarConcepto(TReciboSueldo& recibo, TReciboSueldoDetalle& linea, const TConceptoCalculo& c,
                                     bool ejecutarScript) {
    // Asked before anything of this concept is changed, so a cancellation leaves no half-posted
    // line.
    if (CheckCancel) CheckCancel();
    TConceptoPreparado& preparado = Preparado(c);
    // The progress text is rebuilt only when the description or the prefix has changed, since the
    // cached entry can outlive both.
    if (preparado.progreso.isNull() || preparado.descripcion != c.descripcion ||
        preparado.textoCalculo != TextoCalculo) {
        preparado.descripcion = c.descripcion;
        preparado.textoCalculo = TextoCalculo;
        preparado.progreso = TextoCalculo + c.descripcion;
    }
    Report(preparado.progreso);
    const TConceptoPreparado& pc = preparado;
    interpreter_.SetSource(c.calculo);
    TEstadoCalculo& e = estado_;
    TSumasRecibo& s = sumas_;
    // The script starts from the line's own values, so one that assigns neither CANTIDAD nor
    // IMPORTE leaves them as they were.
    e.cantidad = Get(linea.GetCantidad());
    e.importe = Get(linea.GetImporte());
    // 1 - the net's fraction: from the net's cents (a negative net's fraction is negative)
    e.redondeo = static_cast<double>(100 - s.neto.Scaled(2, TRounding::Truncate) % 100) / 100;
    const QChar tipo = c.tipo.isEmpty() ? QChar() : c.tipo[0];
    if (tipo == QChar('G')) {
        try {
            // The net must be computed first because CalcularGanancias reads it back from the
            // slip. Both run before the script, so a script of a type G concept already sees the
            // new GANANCIAS.
            CalcularNetoGanancias(recibo);
            CalcularGanancias(recibo);
        } catch (...) {
            RelanzarErrorCalculo({empleado_.legajo, empleado_.nombre, &c});
        }
    }
    if (ejecutarScript && !c.calculo.isEmpty()) RunScript(c);
    Set(linea.GetCantidad(), e.cantidad);
    Set(linea.GetImporte(), e.importe);
    // kept as computed: few are read, and each as its text reads back when it is read
    e.importesCalculados.emplace_back(pc.idMayusculas, e.importe);
    // The two lists grow together with the same upper-case ID, which lets EstaCalculado look in
    // only one of them.
    e.cantidadesCalculadas.emplace_back(pc.idMayusculas, e.cantidad);

    // Posting: a = CANTIDAD x IMPORTE; a percentage concept takes a / 100 of its first base.
    // Each is posted to the cent before anything takes it, so that every sum, base and total
    // is a sum of cents (a percentage is taken of the unrounded a: a rate keeps its decimals).
    // Every amount of the line is worked out first and written once.
    const double exacto = e.cantidad * e.importe;
    // Finds the lowest flagged base; the later flags play no part in the percentage. It stays at
    // -1 when none is flagged, and p then falls back to the plain amount.
    int primeraBase = -1;
    for (int k = 0; k < 10 && primeraBase < 0; ++k)
        if (c.base[static_cast<std::size_t>(k)]) primeraBase = k;
    // each worked out where something takes it: only an amount that is posted and cannot
    // be stops the slip
    const auto posteado = [&](double value) {
        try {
            return ImportePosteado(value);
        } catch (TErrorCalculo& error) {
            TLugarCalculo{empleado_.legajo, empleado_.nombre, &c}.Completar(error);
            throw;
        }
    };
    // Rounded at the first use and then reused, so the bases, groups and F931 column of this line
    // all take the same cents.
    std::optional<TMoney> montoA;
    const auto a = [&] {
        if (!montoA) montoA = posteado(exacto);
        return *montoA;
    };
    const auto p = [&] {
        // The base is the sum of the earlier lines, since this line is added further down. One
        // unit at 11 over a base of 1234.56 gives 135.8016, posted as 135.80.
        return primeraBase < 0 ? a() : posteado(exacto / 100 * e.base[static_cast<std::size_t>(primeraBase)]);
    };
    TMoney haberes, descuentos, asignaciones, contribuciones;
    bool montos = true;  // an unknown kind leaves the line's four amounts as they are
    switch (tipo.unicode()) {
        case 'R': haberes = a(); break;
        case 'N': asignaciones = a(); break;
        case 'D': descuentos = p(); break;
        case 'C': contribuciones = p(); break;
        // The deduction is the tax from CalcularGanancias; the script's quantity times amount does
        // not enter it.
        case 'G': descuentos = posteado(e.ganancias); break;
        // Type Q writes zeros to the four amounts, unlike an unknown type, which does not write
        // them. Neither adds to the four totals, because the local amounts stay at zero.
        case 'Q': break;
        default: montos = false; break;
    }
    if (montos) {
        Set(linea.GetHaberes(), haberes);
        Set(linea.GetDescuentos(), descuentos);
        Set(linea.GetAsignaciones(), asignaciones);
        Set(linea.GetContribuciones(), contribuciones);
    }

    std::array<TMoney, 16> f931{};
    // Takes quantity times amount for percentage concepts too, not the percentage result. Codes
    // count from 1 and the array from 0, so code 2 goes to slot 1.
    if (pc.f931 >= 1) f931[static_cast<std::size_t>(pc.f931 - 1)] = a();
    // An unknown code is only reported; the line is still posted and the slip goes on.
    if (!pc.f931Conocido) {
        if (OnF931Desconocido)
            OnF931Desconocido(QStringLiteral("Concepto F931 Desconocido!"));
        else
            Report(QStringLiteral("Concepto F931 Desconocido!"));
    }

    std::array<TMoney, 10> bases{};
    TMoney maternidadAnses, baseSac, basePlusVacacional, baseGanancias;
    // Only type R concepts feed the bases, so a deduction or contribution can read a base but not
    // raise it.
    if (tipo == QChar('R')) {
        for (int k = 1; k <= 9; ++k)
            if (c.base[static_cast<std::size_t>(k - 1)]) bases[static_cast<std::size_t>(k - 1)] = a();
        if (c.base[1] && empleado_.mni != 0) bases[9] = a();
        if (c.maternidadAnses) maternidadAnses = a();
        if (c.sac) baseSac = a();
        if (c.plusVacacional) basePlusVacacional = a();
    }
    if (c.ganancias) {
        // The amount is kept positive on the line even for a deduction; the sign is turned only
        // when it joins the slip's sum below.
        if (tipo == QChar('R')) baseGanancias = haberes;
        if (tipo == QChar('N')) baseGanancias = asignaciones;
        if (tipo == QChar('D')) baseGanancias = descuentos;
    }
    // Zeros are written as well, so a line that is evaluated again does not keep figures from its
    // previous evaluation.
    for (int k = 1; k <= 16; ++k) Set(linea.GetImporteF931(k), f931[static_cast<std::size_t>(k - 1)]);
    for (int k = 1; k <= 10; ++k) Set(linea.GetBase(k), bases[static_cast<std::size_t>(k - 1)]);
    Set(linea.GetMaternidadAnses(), maternidadAnses);
    Set(linea.GetBaseSac(), baseSac);
    Set(linea.GetBasePlusVacacional(), basePlusVacacional);
    Set(linea.GetBaseGanancias(), baseGanancias);

    // Into the slip: exact sums, and the state's doubles (what scripts read) made from them.
    try {
        Sumar(s.haberes, haberes);
        Sumar(s.descuentos, descuentos);
        Sumar(s.asignaciones, asignaciones);
        Sumar(s.contribuciones, contribuciones);
        // The net is haberes minus descuentos plus asignaciones; contribuciones stay out of it.
        // With 1000, 170 and 50 it is 880. It is rebuilt from the sums and stored only once both
        // additions have fitted.
        TMoney neto = s.haberes;
        if (!neto.Add(s.descuentos.Negated()) || !neto.Add(s.asignaciones)) throw TErrorCalculo(kFueraDeRango);
        s.neto = neto;
        // the state's doubles follow the sums they read
        for (std::size_t k = 0; k < 4; ++k)
            if (c.grupo[k]) {
                // A group receives quantity times amount whatever the concept's type, so a
                // percentage concept adds its rate figure and not the resulting deduction.
                Sumar(s.grupo[k], a());
                e.grupo[k] = s.grupo[k].ToDouble();
            }
        for (std::size_t k = 0; k < 16; ++k) Sumar(s.f931[k], f931[k]);
        for (std::size_t k = 0; k < 10; ++k)
            if (!bases[k].IsZero()) {
                Sumar(s.base[k], bases[k]);
                e.base[k] = s.base[k].ToDouble();
            }
        Sumar(s.maternidadAnses, maternidadAnses);
        Sumar(s.baseSac, baseSac);
        Sumar(s.basePlusVacacional, basePlusVacacional);
        // Type D lowers the taxable base, while types R and N raise it.
        Sumar(s.baseGanancias, tipo == QChar('D') ? baseGanancias.Negated() : baseGanancias);
    } catch (TErrorCalculo& error) {
        TLugarCalculo{empleado_.legajo, empleado_.nombre, &c}.Completar(error);
        throw;
    }
    e.bruto = s.haberes.ToDouble();  // BRUTO grows by exactly what HABERES does
    // Written after each line because a later type G concept takes the taxable base from the slip.
    Set(recibo.GetBaseGanancias(), s.baseGanancias);
}

// Closes the slip after its last concept. The net for income tax is worked out again from the
// final base, since lines after a type G concept may have moved it; the withholding itself is not
// recomputed and is written as the state holds it.
TSumasRecibo TCalculoRecibo::TerminarRecibo(TReciboSueldo& recibo) {
    CalcularNetoGanancias(recibo);
    TSumasRecibo& s = sumas_;
    Set(recibo.GetHaberes(), s.haberes);
    Set(recibo.GetDescuentos(), s.descuentos);
    Set(recibo.GetAsignaciones(), s.asignaciones);
    Set(recibo.GetContribuciones(), s.contribuciones);
    Set(recibo.GetAPercibir(), s.neto);
    for (int k = 1; k <= 16; ++k) Set(recibo.GetImporteF931(k), s.f931[static_cast<std::size_t>(k - 1)]);
    for (int k = 1; k <= 10; ++k) Set(recibo.GetBase(k), s.base[static_cast<std::size_t>(k - 1)]);
    Set(recibo.GetMaternidadAnses(), s.maternidadAnses);
    Set(recibo.GetBaseSac(), s.baseSac);
    Set(recibo.GetBasePlusVacacional(), s.basePlusVacacional);
    Set(recibo.GetBaseGanancias(), s.baseGanancias);
    Set(recibo.GetGanancias(), estado_.ganancias);
    // Dropped here because the computed values belong to this slip alone; the returned sums are a
    // copy that the next slip does not touch.
    estado_.importesCalculados.clear();
    estado_.cantidadesCalculadas.clear();
    return s;
}

// ======================================================================= income tax

void TCalculoRecibo::CalcularNetoGanancias(TReciboSueldo& recibo) {
    // The base comes from the slip, so it must be up to date there. Each deduction is measured
    // against this starting base and not against the shrinking net, so the order of the deduction
    // lines does not affect how much each one takes.
    const double base = Get(recibo.GetBaseGanancias());
    double neto = base;
    TEmbededListProperty* lista = recibo.GetDeducciones();
    for (int i = 0; i < lista->GetCount(); ++i) {
        auto* linea = static_cast<TReciboSueldoDeduccion*>(lista->GetItem(i));
        const TDeduccionTope d = fuente_.Deduccion(linea->GetDeduccion()->GetLinkedUuid());
        const double cantidad = Get(linea->GetCantidad());
        const double importe = Get(linea->GetImporte());
        double monto = 0, tope = 0;
        // Type M figures are already monthly; others are taken as yearly and divided by 12. A
        // quantity of 1 at 12000 counts as 1000, and a ceiling of 24000 as 2000.
        if (d.tipoImporte == QLatin1String("M")) {
            monto = cantidad * importe;
            tope = d.importeTope;
        } else {
            monto = cantidad * importe / 12;
            tope = d.importeTope / 12;
        }
        double deducido = monto;
        if (d.aplicaTope) {
            const double limite = base * d.porcentajeTope / 100;
            if (monto >= tope)
                deducido = tope;
            else if (monto < limite)
                deducido = monto;
            else
                deducido = limite;
        }
        neto -= deducido;
    }
    // Neither rounded nor held at zero, so deductions larger than the base leave a negative net
    // for the slip.
    Set(recibo.GetNetoGanancias(), neto);
}

void TCalculoRecibo::CalcularGanancias(TReciboSueldo& recibo) {
    Report(QStringLiteral("Calculo ganancias de ") + empleado_.nombre);
    const TDateTime fecha = liquidacion_.fechaLiquidacion;
    const TAcumuladoAnual anual =
        fuente_.AcumuladoAnual(recibo.GetPersonal()->GetLinkedUuid(), recibo.Uuid, liquidacion_.uuid, fecha);
    // Adds this slip's net to the year's accumulated net, so CalcularNetoGanancias must have run
    // first.
    const double acumulado = Get(recibo.GetNetoGanancias()) + anual.netoGanancias;
    int ano = 0, mes = 0, dia = 0;
    DecodeDate(fecha, ano, mes, dia);
    TTramoGanancias tramo;
    if (const std::optional<TTramoGanancias> t = fuente_.Tramo(ano, mes, acumulado)) {
        tramo = *t;
    } else {
        // Below the whole scale nothing is due; no scale, or an amount the scale does not
        // cover, would silently refund the year's tax: stop instead.
        switch (fuente_.FueraDeEscala(ano, mes, acumulado)) {
            case TFueraDeEscala::DebajoDeLaEscala: break;
            case TFueraDeEscala::SinEscala:
                throw TErrorCalculo(QStringLiteral("No hay una escala de ganancias activa para el año ") +
                                    QString::number(ano) + QChar('.'));
            case TFueraDeEscala::FueraDeTramos:
                throw TErrorCalculo(QStringLiteral("El acumulado de ganancias ") + QString::number(acumulado, 'f', 2) +
                                    QStringLiteral(" no está en ningún tramo de la escala del año ") +
                                    QString::number(ano) + QChar('.'));
        }
    }
    // Scales the yearly bracket to the months elapsed and subtracts the tax already withheld. In
    // month 3, with 12000 fixed, 10 percent over 120000, 40000 accumulated and 2500 withheld: 3000
    // + (40000 - 30000) * 10 / 100 - 2500 = 1500. The result is negative when more was withheld
    // than is now due.
    const double impuesto = mes * tramo.fijo / 12 +
                            (acumulado - mes * tramo.sobreExcedente / 12) * tramo.porcentaje / 100 - anual.ganancias;
    // the withholding is posted to the cent like any amount, and scripts read it so
    const TMoney retencion = ImportePosteado(impuesto);
    estado_.ganancias = retencion.ToDouble();
    Set(recibo.GetGanancias(), retencion);
}

// ======================================================================= identifiers

double TCalculoRecibo::Calculado(const std::vector<std::pair<QString, double>>& list, const QString& id) const {
    // The first match wins, so with a repeated ID a script reads the earliest value. The
    // comparison is exact and the stored IDs are upper case, so id must be too. A missing concept
    // throws and is not read as 0.
    for (const auto& [name, computed] : list)
        if (name == id) {
            const double value = ComoTextoLeido(computed);
            if (std::isnan(value)) throw TConceptoNoCalculado(id);
            return value;
        }
    throw TConceptoNoCalculado(id);
}

// Tests without throwing, which Calculado cannot do, so that ResolverNombre can still answer that
// a name is unknown.
bool TCalculoRecibo::EstaCalculado(const QString& id) const {
    for (const auto& entry : estado_.importesCalculados)
        if (entry.first == id) return true;
    return false;
}

// The cause is saved in hostError_ before rethrowing, because the script error that comes out of
// the interpreter says only that the host failed; RunScript puts the saved cause back.
bool TCalculoRecibo::InterpreterGetValue(const QString& identifier, TScriptValue& value) {
    try {
        return ResolverNombre(identifier, value);
    } catch (const TConceptoNoCalculado& e) {
        hostError_ = TErrorCalculo(QStringLiteral("Concepto no calculado todavía en este recibo: ") + e.id);
        throw;
    } catch (const TErrorCalculo& e) {
        hostError_ = e;
        throw;
    }
}

// Caches the parsed form per spelling, so "Importe" and "IMPORTE" are two entries with the same
// content. The cache is emptied at 4096 entries, so use the returned reference before calling this
// again.
const TCalculoRecibo::TNombre& TCalculoRecibo::Nombre(const QString& identifier) {
    auto it = nombres_.constFind(identifier);
    if (it != nombres_.cend()) return *it;
    if (nombres_.size() >= 4096) nombres_.clear();
    TNombre n;
    n.mayusculas = identifier.toUpper();
    n.predefinido = IndexOfIdentificadorPredefinido(n.mayusculas);
    SepararTexto(QChar('_'), n.mayusculas, n.partes);
    if (n.mayusculas == QLatin1String("CANTIDAD")) n.asignable = 1;
    if (n.mayusculas == QLatin1String("IMPORTE")) n.asignable = 2;
    return *nombres_.insert(identifier, std::move(n));
}

// The first source that knows the name wins: predefined identifiers, then the employee's variable,
// then the global one, then computed concepts. A variable therefore hides a concept with the same
// ID.
bool TCalculoRecibo::ResolverNombre(const QString& identifier, TScriptValue& value) {
    const TNombre& n = Nombre(identifier);
    const QString& name = n.mayusculas;
    if (n.predefinido >= 0) {
        value = estado_.Identificador(n.predefinido);
        return true;
    }
    if (const std::optional<double> v = fuente_.VariableEmpleado(estado_.personal, name)) {
        value = TScriptValue::FromDouble(*v);
        return true;
    }
    if (const std::optional<double> v = fuente_.VariableGlobal(name)) {
        value = TScriptValue::FromDouble(*v);
        return true;
    }
    const QStringList& parts = n.partes;
    // A name without an underscore can now only be a concept, and stands for quantity times
    // amount. If it has not been computed the lookup throws, so the user is told which concept is
    // missing.
    if (parts.size() == 1) {
        const double cantidad = Calculado(estado_.cantidadesCalculadas, name);
        const double importe = Calculado(estado_.importesCalculados, name);
        value = TScriptValue::FromDouble(importe * cantidad);
        return true;
    }
    // The suffix is recognised only when the name has exactly two parts, as in ABC_IMPORTE for the
    // amount of ABC. Names with more parts go on to the whole-ID lookup below.
    if (parts.size() == 2 && parts[1] == QLatin1String("IMPORTE")) {
        value = TScriptValue::FromDouble(Calculado(estado_.importesCalculados, parts[0]));
        return true;
    }
    if (parts.size() == 2 && parts[1] == QLatin1String("CANTIDAD")) {
        value = TScriptValue::FromDouble(Calculado(estado_.cantidadesCalculadas, parts[0]));
        return true;
    }
    // A concept whose ID has an underscore is read by its whole ID.
    if (EstaCalculado(name)) {
        const double cantidad = Calculado(estado_.cantidadesCalculadas, name);
        const double importe = Calculado(estado_.importesCalculados, name);
        value = TScriptValue::FromDouble(importe * cantidad);
        return true;
    }
    return false;
}

bool TCalculoRecibo::InterpreterSetValue(const QString& identifier, const TScriptValue& value) {
    const int asignable = Nombre(identifier).asignable;
    // Scripts may assign only CANTIDAD and IMPORTE; false tells the interpreter that the name was
    // not handled here.
    if (asignable == 0) return false;
    const bool cantidad = asignable == 1;
    double number = 0;
    switch (value.Type()) {
        // True is stored as -1, so a script that assigns a comparison to IMPORTE gets a negative
        // amount.
        case TScriptType::Boolean: number = value.AsBoolean() ? -1 : 0; break;
        case TScriptType::String:
            if (!TryStrToFloat(value.AsString(), number))
                throw TScriptError(TScriptErrorCode::ConversionError,
                                   QStringLiteral("'%1' no es un número válido").arg(value.AsString()), -1);
            break;
        case TScriptType::DateTime: number = value.RealBits(); break;
        default: number = value.AsDouble(); break;
    }
    (cantidad ? estado_.cantidad : estado_.importe) = number;
    return true;
}

double TCalculoRecibo::GetSAC(const QString& personal, const QString& semestre, const QString& ano) {
    // Only the text "1" selects January to June; other values select July to December.
    const bool primero = semestre == QLatin1String("1");
    const int desde = primero ? 1 : 7;
    const int hasta = primero ? 6 : 12;
    qint64 year = 0;
    if (!ReadWrittenInteger(ano, year)) throw TErrorCalculo(QStringLiteral("El año del SAC no es un número: ") + ano);
    const double mejorMes = fuente_.MejorMesSAC(personal, desde, hasta, static_cast<int>(year));
    int meses = 6;
    // The comparison is strict, so someone who joined on the first day of the half-year counts all
    // six months.
    if (estado_.fechaIngreso > EncodeDate(static_cast<int>(year), desde, 1)) {
        int y = 0, m = 0, d = 0;
        DecodeDate(estado_.fechaIngreso, y, m, d);
        // The month of entry counts as a whole one: joining on 15 March in the first half gives 6
        // - 3 + 1 = 4 months. A best month of 120000 then yields 40000, against 60000 for the full
        // half-year.
        meses = hasta - m + 1;
    }
    return mejorMes * meses / 12;
}

}  // namespace tarvelo
