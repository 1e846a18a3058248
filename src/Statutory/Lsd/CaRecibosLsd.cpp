/*
 * Supplies the LSD side of the generation and recalculation shared with other AFIP declarations: a
 * description of the classes and texts involved, and two readers that fetch the data. Each reader
 * does its database work in Leer and keeps the results in members, so Llenar works from memory and
 * needs a successful Leer before it. Both readers end in LlenarReciboLSD, which gives a generated
 * slip and a recalculated one the same rules. The actions at the end only check the object's type,
 * create a reader and hand over to the shared functions.
 */
#include "Statutory/Lsd/CaRecibosLsd.h"

#include "Framework/Data/SystemData.h"
#include "Statutory/DeclaracionAfip.h"
#include "Statutory/Lsd/LiquidacionLsd.h"
#include "Statutory/Lsd/RecalculoLsd.h"
#include "Statutory/Lsd/ReciboSueldoLsd.h"

namespace tarvelo {

const QString kGeneracionLSDFallida =
    QStringLiteral("No se generaron los recibos LSD; la liquidación quedó como estaba.");
const QString kRecalculoLSDFallido = QStringLiteral("No se modificó ningún recibo LSD.");

namespace {

using R = TReciboSueldoLSD;

// Built on the first call and then shared, so every action here works from the same description.
// The classes named in it are what the static_casts in the two readers rely on: change them
// together.
const TDeclaracionAfip& DeclaracionLSD() {
    static const TDeclaracionAfip d = [] {
        TDeclaracionAfip d;
        d.sigla = QStringLiteral("LSD");
        d.detalleGeneracion = QStringLiteral("Conceptos de ");
        d.liquidacion = &TLiquidacionLSD::StaticClass();
        d.recibo = &R::StaticClass();
        d.reciboLiquidacion = R::iLiquidacionLSD;
        d.reciboPersonal = R::iPersonal;
        d.generacionFallida = kGeneracionLSDFallida;
        d.recalculoFallido = kRecalculoLSDFallido;
        return d;
    }();
    return d;
}

// Trimming makes a link of blanks count as no payroll run, which the callers detect with isEmpty.
QString LiquidacionDe(const TLiquidacionLSD& run) { return run.GetLiquidacion()->GetLinkedUuid().trimmed(); }

// Gives an employee without lines a shared empty list, so callers need no special case and nothing
// is inserted into the hash. The result is a reference: it holds only while the hash is left
// unchanged.
const std::vector<TLineaOrigenLSD>& LineasDe(const QHash<QString, std::vector<TLineaOrigenLSD>>& lineas,
                                             const QString& personal) {
    static const std::vector<TLineaOrigenLSD> kNinguna;
    const auto it = lineas.constFind(personal);
    return it == lineas.constEnd() ? kNinguna : it.value();
}

// The payroll run's pay slips with their employees and lines, and the company's codes.
class TGeneracionLSD : public IGeneracionAfip {
public:
    explicit TGeneracionLSD(const QString& liquidacion) : liquidacion_(liquidacion) {}

    bool Leer(qint64& total) override {
        TReadScope scope(nullptr);
        if (!scope) return false;
        TFuentesLSD fuentes(*scope, liquidacion_);
        // The rows must be selected first, because the pointers below are taken from them. Any
        // failed read ends the chain and returns false, leaving the later ones undone.
        if (!fuentes.SeleccionarRecibos(filas_) || !fuentes.ContarRecibos(total)) return false;
        // These point at the employees inside filas_, so LeerFamilias works on the rows themselves
        // and not on copies. The vector must not grow while they are in use.
        std::vector<TEmpleadoLSD*> empleados;
        for (TFilaLSD& f : filas_) empleados.push_back(&f.empleado);
        return fuentes.LeerFamilias(empleados) && fuentes.LeerLineas(lineas_) && fuentes.LeerEmpresa(empresa_);
    }
    size_t Cantidad() const override { return filas_.size(); }
    const TEmpleadoAfip& Empleado(size_t i) const override { return filas_[i].empleado; }
    // The caller must keep i below Cantidad(); it is not checked here. The lines are looked up by
    // the employee's uuid, not by row, so two rows of one employee would get the same lines.
    void Llenar(size_t i, TSystemObject& slip) override {
        const TFilaLSD& f = filas_[i];
        LlenarReciboLSD(static_cast<R&>(slip), f.empleado, empresa_, f.recibo, LineasDe(lineas_, f.empleado.uuid));
    }

private:
    QString liquidacion_;
    std::vector<TFilaLSD> filas_;
    QHash<QString, std::vector<TLineaOrigenLSD>> lineas_;
    TEmpresaLSD empresa_;
};

// The inputs of the slips' employees, read once for all of them.
class TRecalculoLSD : public IRecalculoAfip {
public:
    // The employees come from `personal`, while `uno` goes to the reads of pay slips and lines.
    // The run is passed in because its link tells which payroll run to read.
    bool Leer(const TSystemObject& run, const QStringList& personal, const QString& uno) override {
        TReadScope scope(nullptr);
        if (!scope) return false;
        const QString liquidacion = LiquidacionDe(static_cast<const TLiquidacionLSD&>(run));
        TFuentesLSD fuentes(*scope, liquidacion);
        if (!fuentes.LeerEmpleados(personal, empleados_)) return false;
        // The pointers go into the hash's own values; inserting into empleados_ before
        // LeerFamilias returns could invalidate them.
        std::vector<TEmpleadoLSD*> ptrs;
        for (TEmpleadoLSD& e : empleados_) ptrs.push_back(&e);
        if (!fuentes.LeerFamilias(ptrs)) return false;
        // a run without payroll run reads no pay slip: its slips recalculate to zeros
        if (liquidacion.isEmpty()) return true;
        return fuentes.LeerRecibos(recibos_, uno) && fuentes.LeerLineas(lineas_, uno) && fuentes.LeerEmpresa(empresa_);
    }
    QString Nombre(const QString& personal) const override { return empleados_.value(personal).nombre; }
    void Llenar(TSystemObject& slip, const QString& personal) override {
        // An employee who was not read gives a default-constructed value, so the uuid is put back
        // to keep the slip tied to its employee. A missing pay slip likewise gives default values,
        // and missing lines an empty list.
        TEmpleadoLSD e = empleados_.value(personal);
        e.uuid = personal;
        LlenarReciboLSD(static_cast<R&>(slip), e, empresa_, recibos_.value(personal), LineasDe(lineas_, personal));
    }

private:
    QHash<QString, TEmpleadoLSD> empleados_;
    QHash<QString, TReciboOrigenLSD> recibos_;
    QHash<QString, std::vector<TLineaOrigenLSD>> lineas_;
    TEmpresaLSD empresa_;
};

}  // namespace

// ======================================================================= generation

TResultadoLSD GenerarRecibosLSD(TLiquidacionLSD& run, const std::function<bool()>& cancelado,
                                const TReporteLSD& report) {
    const QString liquidacion = LiquidacionDe(run);
    TGeneracionLSD fuentes(liquidacion);
    // Without a payroll run there is nothing to read from, which the shared function is told by a
    // null source. The reader is a local, borrowed only for the length of the call.
    return GenerarRecibosAfip(DeclaracionLSD(), run, *run.GetRecibosLSD(), liquidacion.isEmpty() ? nullptr : &fuentes,
                              cancelado, report);
}

TCaRecibosLSDGenerar::TCaRecibosLSDGenerar() {
    Caption = QStringLiteral("Generar Recibos LSD");
    ShortCaption = QStringLiteral("Recibos");
    Modes = amCreate | amUpdate;
}

int TCaRecibosLSDGenerar::Execute(TSystemObject* object) {
    // The cast also yields null for a null object, so anything but an LSD run ends here with
    // nothing changed.
    auto* run = dynamic_cast<TLiquidacionLSD*>(object);
    if (!run) return 0;
    const QString liquidacion = LiquidacionDe(*run);
    TGeneracionLSD fuentes(liquidacion);
    EjecutarGeneracionAfip(DeclaracionLSD(), Caption, *run, *run->GetRecibosLSD(),
                           liquidacion.isEmpty() ? nullptr : &fuentes);
    return 0;
}

// ======================================================================= recalculation

TCaRecibosLSDRecalcular::TCaRecibosLSDRecalcular() {
    Caption = QStringLiteral("Recalcular Recibos LSD");
    ShortCaption = QStringLiteral("Recalcular");
    Modes = amCreate | amUpdate;
}

int TCaRecibosLSDRecalcular::Execute(TSystemObject* object) {
    // One action serves both the run and the single slip; an object of any other type is left
    // alone.
    if (auto* run = dynamic_cast<TLiquidacionLSD*>(object))
        RecalcularLiquidacion(*run);
    else if (auto* slip = dynamic_cast<TReciboSueldoLSD*>(object))
        RecalcularRecibo(*slip);
    return 0;
}

void TCaRecibosLSDRecalcular::RecalcularLiquidacion(TLiquidacionLSD& run) {
    // A new reader for each execution, so no data from an earlier recalculation is reused.
    TRecalculoLSD r;
    RecalcularLiquidacionAfip(DeclaracionLSD(), Caption, run, *run.GetRecibosLSD(), r);
}

void TCaRecibosLSDRecalcular::RecalcularRecibo(TReciboSueldoLSD& slip) {
    TRecalculoLSD r;
    RecalcularReciboAfip(DeclaracionLSD(), Caption, slip, r);
}

}  // namespace tarvelo
