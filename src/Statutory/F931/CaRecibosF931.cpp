/*
 * Feeds the shared AFIP generation and recalculation routines with what they need to fill F931
 * slips. The generation and the recalculation of a run first refuse a bad date range, then hand
 * over the common declaration, the run's slip list and a reader object. The reader's Leer loads
 * employees, sums and company codes within one read scope, and its Llenar passes them to
 * RecalcularReciboF931 for one slip at a time. Llenar works from what Leer stored, so Leer has to
 * come first. Both Execute methods answer 0 on every path and report a refused range as an error
 * message.
 */
#include "Statutory/F931/CaRecibosF931.h"

#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/DateTime.h"
#include "Statutory/DeclaracionAfip.h"
#include "Statutory/F931/LiquidacionF931.h"
#include "Statutory/F931/RecalculoF931.h"
#include "Statutory/F931/ReciboSueldoF931.h"

namespace tarvelo {

const QString kGeneracionF931Fallida =
    QStringLiteral("No se generaron los recibos F931; la liquidación quedó como estaba.");
const QString kRecalculoF931Fallido = QStringLiteral("No se modificó ningún recibo F931.");

namespace {

using R = TReciboSueldoF931;

const TDeclaracionAfip& DeclaracionF931() {
    static const TDeclaracionAfip d = [] {
        TDeclaracionAfip d;
        d.sigla = QStringLiteral("F931");
        d.detalleGeneracion = QStringLiteral("Datos de ");
        d.liquidacion = &TLiquidacionF931::StaticClass();
        d.recibo = &R::StaticClass();
        // The links to the run and to the employee are given as property indexes of the slip
        // class, so they must stay in step with the class set in recibo.
        d.reciboLiquidacion = R::iLiquidacionF931;
        d.reciboPersonal = R::iPersonal;
        d.generacionFallida = kGeneracionF931Fallida;
        d.recalculoFallido = kRecalculoF931Fallido;
        d.recalculoEnCopias = true;
        return d;
    }();
    return d;
}

// The range reads pay slips up to the day after HASTA, which the database must hold.
QString FaltaEnElRango(TDateTime desde, TDateTime hasta) {
    const auto fecha = [](TDateTime d) { return FormatDateTime(QStringLiteral("dd/mm/yyyy"), d); };
    // One test per end is enough because the order check below ties the two dates together.
    // 30/12/9999 is the last date let through: the day after it, 31/12/9999, can still be stored,
    // while the day after 31/12/9999 could not.
    if (desde < EncodeDate(1, 1, 1) || hasta >= EncodeDate(9999, 12, 31))
        return QStringLiteral("Las fechas de la liquidación F931 deben estar entre el 01/01/0001 y el 30/12/9999.");
    // Equal dates pass, so a run may cover a single day.
    if (desde > hasta)
        return QStringLiteral("La fecha desde (") + fecha(desde) + QStringLiteral(") es posterior a la fecha hasta (") +
               fecha(hasta) + QStringLiteral(").");
    // An empty text means the range is usable; both callers test for it with isEmpty().
    return QString();
}

// The employees paid in the run's range with their sums, and the company's codes.
class TGeneracionF931 : public IGeneracionAfip {
public:
    // Keeps a reference and copies nothing, so the run must outlive this object.
    explicit TGeneracionF931(const TLiquidacionF931& run) : run_(run) {}

    bool Leer(qint64& total) override {
        TReadScope scope(nullptr);
        if (!scope) return false;
        TFuentesF931 fuentes(*scope, run_.GetEmpresa()->GetLinkedUuid().trimmed(), run_.GetFechaDesde()->GetAsDate(),
                             run_.GetFechaHasta()->GetAsDate());
        if (!fuentes.SeleccionarEmpleados(empleados_, sumas_)) return false;
        // The pointers are taken once the vector has its final size. Adding an employee after this
        // could move the elements and leave the pointers dangling.
        std::vector<TEmpleadoF931*> ptrs;
        for (TEmpleadoF931& e : empleados_) ptrs.push_back(&e);
        // Set before the families and the company are read, so a false answer can still leave a
        // count in total.
        total = static_cast<qint64>(empleados_.size());
        return fuentes.LeerFamilias(ptrs, true) && fuentes.LeerEmpresa(empresa_);
    }
    size_t Cantidad() const override { return empleados_.size(); }
    const TEmpleadoAfip& Empleado(size_t i) const override { return empleados_[i]; }
    void Llenar(size_t i, TSystemObject& slip) override {
        // There is no bounds check: i must be below Cantidad().
        const TEmpleadoF931& e = empleados_[i];
        // The cast is unchecked and relies on the declaration naming R as its slip class. An
        // employee without an entry in sumas_ gets default-built sums.
        RecalcularReciboF931(static_cast<R&>(slip), e, empresa_, sumas_.value(e.uuid));
    }

private:
    const TLiquidacionF931& run_;
    std::vector<TEmpleadoF931> empleados_;
    QHash<QString, TSumasF931> sumas_;
    TEmpresaF931 empresa_;
};

// The inputs of the slips' employees, read once for all of them.
class TRecalculoF931 : public IRecalculoAfip {
public:
    // Employees come first because their families are stored into them through pointers; sums and
    // company codes follow only for a run with a company. Any failed read ends the method with
    // false. The object must be a TLiquidacionF931, as the cast does not test it.
    bool Leer(const TSystemObject& object, const QStringList& personal, const QString& uno) override {
        const auto& run = static_cast<const TLiquidacionF931&>(object);
        const QString empresaUuid = run.GetEmpresa()->GetLinkedUuid().trimmed();
        TReadScope scope(nullptr);
        if (!scope) return false;
        TFuentesF931 fuentes(*scope, empresaUuid, run.GetFechaDesde()->GetAsDate(), run.GetFechaHasta()->GetAsDate());
        if (!fuentes.LeerEmpleados(personal, empleados_)) return false;
        // These point at values inside the hash and hold only while nothing is inserted into or
        // removed from empleados_.
        std::vector<TEmpleadoF931*> ptrs;
        for (TEmpleadoF931& e : empleados_) ptrs.push_back(&e);
        if (!fuentes.LeerFamilias(ptrs)) return false;
        // a run without company sums nothing and takes no company codes
        if (empresaUuid.isEmpty()) return true;
        return fuentes.LeerSumas(sumas_, uno) && fuentes.LeerEmpresa(empresa_);
    }
    QString Nombre(const QString& personal) const override { return empleados_.value(personal).nombre; }
    void Llenar(TSystemObject& slip, const QString& personal) override {
        // Works on a copy, so the hash stays as it was read. For an employee that was not found
        // the copy is default-built, and setting uuid still gives the calculation the key it was
        // asked for.
        TEmpleadoF931 e = empleados_.value(personal);
        e.uuid = personal;
        RecalcularReciboF931(static_cast<R&>(slip), e, empresa_, sumas_.value(personal));
    }
    QStringList LineasFalloRecibo(const QString& personal) const override {
        const TEmpleadoF931 e = empleados_.value(personal);
        // A missing employee comes back default-built with an empty uuid, and then there is no
        // name or number to show.
        if (e.uuid.isEmpty()) return {};
        return {QStringLiteral("Empleado: ") + e.legajo + QStringLiteral(" - ") + e.nombre};
    }

private:
    QHash<QString, TEmpleadoF931> empleados_;
    QHash<QString, TSumasF931> sumas_;
    TEmpresaF931 empresa_;
};

}  // namespace

// ======================================================================= generation

TCaRecibosF931Generar::TCaRecibosF931Generar() {
    Caption = QStringLiteral("Generar Recibos F931");
    ShortCaption = QStringLiteral("Recibos");
    Modes = amCreate | amUpdate;
}

int TCaRecibosF931Generar::Execute(TSystemObject* object) {
    auto* run = dynamic_cast<TLiquidacionF931*>(object);
    if (!run) return 0;
    if (const QString falta = FaltaEnElRango(run->GetFechaDesde()->GetAsDate(), run->GetFechaHasta()->GetAsDate());
        !falta.isEmpty()) {
        ErrorMessageLines(kGeneracionF931Fallida, {falta});
        return 0;
    }
    // a run without company selects nobody
    TGeneracionF931 fuentes(*run);
    // A key made only of blanks counts as no company. The shared routine then receives nullptr in
    // place of the reader, so no employee is read.
    const bool conEmpresa = !run->GetEmpresa()->GetLinkedUuid().trimmed().isEmpty();
    EjecutarGeneracionAfip(DeclaracionF931(), Caption, *run, *run->GetRecibosF931(), conEmpresa ? &fuentes : nullptr,
                           QStringLiteral("Selecciono los empleados de la liquidación F931"));
    return 0;
}

// ======================================================================= recalculation

TCaRecibosF931Recalcular::TCaRecibosF931Recalcular() {
    Caption = QStringLiteral("Recalcular Recibos F931");
    ShortCaption = QStringLiteral("Recalcular");
    Modes = amCreate | amUpdate;
}

int TCaRecibosF931Recalcular::Execute(TSystemObject* object) {
    // A null object, or one that is neither a run nor a slip, matches neither cast and nothing
    // happens.
    if (auto* run = dynamic_cast<TLiquidacionF931*>(object))
        RecalcularLiquidacion(*run);
    else if (auto* slip = dynamic_cast<TReciboSueldoF931*>(object))
        RecalcularRecibo(*slip);
    return 0;
}

void TCaRecibosF931Recalcular::RecalcularLiquidacion(TLiquidacionF931& run) {
    if (const QString falta = FaltaEnElRango(run.GetFechaDesde()->GetAsDate(), run.GetFechaHasta()->GetAsDate());
        !falta.isEmpty()) {
        ErrorMessageLines(kRecalculoF931Fallido, {falta});
        return;
    }
    // A new reader for each call, so no employees or sums from an earlier run are carried over.
    TRecalculoF931 r;
    RecalcularLiquidacionAfip(DeclaracionF931(), Caption, run, *run.GetRecibosF931(), r);
}

void TCaRecibosF931Recalcular::RecalcularRecibo(TReciboSueldoF931& slip) {
    TRecalculoF931 r;
    RecalcularReciboAfip(DeclaracionF931(), Caption, slip, r);
}

}  // namespace tarvelo
