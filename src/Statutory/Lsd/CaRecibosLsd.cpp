#include "Statutory/Lsd/CaRecibosLsd.h"

#include "Framework/Core/ModalProgress.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/Rounding.h"
#include "Statutory/Lsd/LiquidacionLsd.h"
#include "Statutory/Lsd/RecalculoLsd.h"
#include "Statutory/Lsd/ReciboSueldoLsd.h"

namespace tarvelo {

const QString kGeneracionLSDFallida = QStringLiteral("No se generaron los recibos LSD; la liquidación quedó como estaba.");
const QString kRecalculoLSDFallido = QStringLiteral("No se modificó ningún recibo LSD.");

namespace {

// done out of total as a whole percentage, halves to even; 0 without a total
int PorcentajeLSD(qint64 done, qint64 total) {
    return total > 0 ? static_cast<int>(RoundHalfEven(static_cast<double>(done) * 100.0 / static_cast<double>(total))) : 0;
}

QString LiquidacionDe(const TLiquidacionLSD& run) { return run.GetLiquidacion()->GetLinkedUuid().trimmed(); }

// Puts items into a list without a notification per item (a window would refill its
// grid each time); the list tells its owner once at the end.
void Poblar(TSystemObject& owner, TEmbededListProperty& list, std::vector<TSystemObjectPtr>& items) {
    owner.AddState(osLoading);
    for (TSystemObjectPtr& item : items) list.Add(std::move(item));
    owner.RemoveState(osLoading);
}

}  // namespace

// ======================================================================= generation

TResultadoLSD GenerarRecibosLSD(TLiquidacionLSD& run, const std::function<bool()>& cancelado, const TReporteLSD& report) {
    std::vector<TSystemObjectPtr> built;
    const QString liquidacion = LiquidacionDe(run);
    if (!liquidacion.isEmpty()) {
        std::vector<TFilaLSD> filas;
        QHash<QString, std::vector<TLineaOrigenLSD>> lineas;
        TEmpresaLSD empresa;
        qint64 total = 0;
        {
            TReadScope scope(nullptr);
            if (!scope) return TResultadoLSD::Fallido;
            TFuentesLSD fuentes(*scope, liquidacion);
            bool ok = fuentes.SeleccionarRecibos(filas) && fuentes.ContarRecibos(total);
            if (ok) {
                std::vector<TEmpleadoLSD*> empleados;
                for (TFilaLSD& f : filas) empleados.push_back(&f.empleado);
                ok = fuentes.LeerFamilias(empleados) && fuentes.LeerLineas(lineas) && fuentes.LeerEmpresa(empresa);
            }
            if (!ok) return TResultadoLSD::Fallido;
        }
        static const std::vector<TLineaOrigenLSD> kNinguna;
        int percent = 0;
        qint64 done = 0;
        for (const TFilaLSD& f : filas) {
            if (cancelado && cancelado()) return TResultadoLSD::Cancelado;  // the run stays as it was
            const TEmpleadoLSD& e = f.empleado;
            TSystemObjectPtr item = SystemObjectFactory().CreateObject(TReciboSueldoLSD::StaticClass(), &run);
            auto* slip = static_cast<TReciboSueldoLSD*>(item.get());
            slip->GetPersonal()->SetLinkedUuid(e.uuid);
            report(QStringLiteral("Creo el recibo LSD de ") + e.nombre, percent);
            report(QStringLiteral("Conceptos de ") + e.nombre + QStringLiteral("..."), percent);
            const auto it = lineas.constFind(e.uuid);
            LlenarReciboLSD(*slip, e, empresa, f.recibo, it == lineas.constEnd() ? kNinguna : it.value());
            report(QStringLiteral("Se completo el recibo de ") + e.nombre + QChar('!'), percent);
            built.push_back(std::move(item));
            percent = PorcentajeLSD(++done, total);
        }
        if (cancelado && cancelado()) return TResultadoLSD::Cancelado;
    }

    TEmbededListProperty* list = run.GetRecibosLSD();
    list->Clear();  // the stored slips are read first, so that the save soft-deletes them
    Poblar(run, *list, built);
    report(QStringLiteral("Liquidación finalizada!"), 100);
    return TResultadoLSD::Hecho;
}

TCaRecibosLSDGenerar::TCaRecibosLSDGenerar() {
    Caption = QStringLiteral("Generar Recibos LSD");
    ShortCaption = QStringLiteral("Recibos");
    Modes = amCreate | amUpdate;
}

int TCaRecibosLSDGenerar::Execute(TSystemObject* object) {
    auto* run = dynamic_cast<TLiquidacionLSD*>(object);
    if (!run) return 0;
    run->StopRequested = false;
    TModalProgress progress(Caption, QString());
    // "Cancelar" or a stop of the run: the run stays as it was
    const TResultadoLSD result = GenerarRecibosLSD(
        *run, [&] { return run->StopRequested || progress.Cancelled(); },
        [&](const QString& text, int percent) {
            run->ReportProgress(text, percent);
            progress.Update(text, percent);
        });
    progress.Close();
    if (result == TResultadoLSD::Fallido) ErrorMessage(kGeneracionLSDFallida);
    if (result == TResultadoLSD::Hecho && InEditWindow(*run)) run->RefreshRecibosControl();
    return 0;
}

// ======================================================================= recalculation

TCaRecibosLSDRecalcular::TCaRecibosLSDRecalcular() {
    Caption = QStringLiteral("Recalcular Recibos LSD");
    ShortCaption = QStringLiteral("Recalcular");
    Modes = amCreate | amUpdate;
}

int TCaRecibosLSDRecalcular::Execute(TSystemObject* object) {
    if (auto* run = dynamic_cast<TLiquidacionLSD*>(object))
        RecalcularLiquidacion(*run);
    else if (auto* slip = dynamic_cast<TReciboSueldoLSD*>(object))
        RecalcularRecibo(*slip);
    return 0;
}

namespace {

// The inputs of the slips' employees, read once for all of them.
struct TEntradasLSD {
    QHash<QString, TEmpleadoLSD> empleados;
    QHash<QString, TReciboOrigenLSD> recibos;
    QHash<QString, std::vector<TLineaOrigenLSD>> lineas;
    TEmpresaLSD empresa;
};

bool LeerEntradas(const TLiquidacionLSD& run, const QStringList& personal, TEntradasLSD& in, const QString& uno) {
    TReadScope scope(nullptr);
    if (!scope) return false;
    const QString liquidacion = LiquidacionDe(run);
    TFuentesLSD fuentes(*scope, liquidacion);
    if (!fuentes.LeerEmpleados(personal, in.empleados)) return false;
    std::vector<TEmpleadoLSD*> ptrs;
    for (TEmpleadoLSD& e : in.empleados) ptrs.push_back(&e);
    if (!fuentes.LeerFamilias(ptrs)) return false;
    // a run without payroll run reads no pay slip: its slips recalculate to zeros
    if (liquidacion.isEmpty()) return true;
    return fuentes.LeerRecibos(in.recibos, uno) && fuentes.LeerLineas(in.lineas, uno) && fuentes.LeerEmpresa(in.empresa);
}

TEmpleadoLSD EmpleadoDe(const TEntradasLSD& in, const QString& uuid) {
    TEmpleadoLSD e = in.empleados.value(uuid);
    e.uuid = uuid;
    return e;
}

void Recalcular(TReciboSueldoLSD& slip, const TEntradasLSD& in, const TEmpleadoLSD& e) {
    static const std::vector<TLineaOrigenLSD> kNinguna;
    const auto it = in.lineas.constFind(e.uuid);
    LlenarReciboLSD(slip, e, in.empresa, in.recibos.value(e.uuid), it == in.lineas.constEnd() ? kNinguna : it.value());
}

// Saves the slips in one transaction; false (everything rolled back, the data layer's
// message shown) when any was refused.
bool GuardarRecibos(const std::vector<TReciboSueldoLSD*>& slips) {
    if (slips.empty()) return true;
    TDataScope scope(nullptr);
    if (!scope) return false;
    TSystemData& d = *scope;
    d.StartTransaction();
    for (TReciboSueldoLSD* slip : slips) {
        if (!slip->SaveObject(&d)) {
            if (d.InTransaction()) d.Rollback();
            ErrorMessageLines(kRecalculoLSDFallido, {d.Manager().LastError()});
            return false;
        }
    }
    if (!d.Commit()) {
        ErrorMessageLines(kRecalculoLSDFallido, {d.Manager().LastError()});
        return false;
    }
    for (TReciboSueldoLSD* slip : slips) {
        slip->AfterCommit();
        slip->AcceptChanges();
    }
    return true;
}

}  // namespace

void TCaRecibosLSDRecalcular::RecalcularLiquidacion(TLiquidacionLSD& run) {
    TEmbededListProperty* list = run.GetRecibosLSD();
    const int n = list->GetCount();
    QStringList personal;
    for (int i = 0; i < n; ++i) {
        const QString uuid = static_cast<TReciboSueldoLSD*>(list->GetItem(i))->GetPersonal()->GetLinkedUuid().trimmed();
        if (!uuid.isEmpty() && !personal.contains(uuid)) personal << uuid;
    }
    TEntradasLSD in;
    if (!LeerEntradas(run, personal, in, QString())) {
        ErrorMessage(kRecalculoLSDFallido);
        return;
    }
    const bool enVentana = InEditWindow(run);
    std::vector<TReciboSueldoLSD*> changed;
    for (int i = 0; i < n; ++i) {
        auto* slip = static_cast<TReciboSueldoLSD*>(list->GetItem(i));
        const TEmpleadoLSD e = EmpleadoDe(in, slip->GetPersonal()->GetLinkedUuid().trimmed());
        const int percent = PorcentajeLSD(i, n);
        run.ReportProgress(QStringLiteral("Recalculo el recibo LSD de ") + e.nombre, percent);
        run.ReportProgress(QStringLiteral("Datos de ") + e.nombre + QStringLiteral("..."), percent);
        Recalcular(*slip, in, e);
        run.ReportProgress(QStringLiteral("Se completo el recibo de ") + e.nombre + QChar('!'), percent);
        if (!enVentana && slip->IsModified()) changed.push_back(slip);
    }
    if (!enVentana && !GuardarRecibos(changed)) return;
    if (enVentana) run.RefreshRecibosControl();
    run.ReportProgress(QStringLiteral("Recalculo finalizado"), 100);
}

void TCaRecibosLSDRecalcular::RecalcularRecibo(TReciboSueldoLSD& slip) {
    // the run the slip belongs to: its owner in a run's window, else its stored run
    TSystemObjectPtr loaded;
    auto* run = dynamic_cast<TLiquidacionLSD*>(slip.Owner());
    if (!run) {
        loaded = SystemObjectFactory().CreateObject(TLiquidacionLSD::StaticClass());
        const QString key = slip.GetLiquidacionLSD()->GetLinkedUuid().trimmed();
        if (!key.isEmpty() && !loaded->LoadObject(key)) {
            ErrorMessage(kRecalculoLSDFallido);
            return;
        }
        run = static_cast<TLiquidacionLSD*>(loaded.get());
    }
    const QString personal = slip.GetPersonal()->GetLinkedUuid().trimmed();
    TEntradasLSD in;
    if (!LeerEntradas(*run, personal.isEmpty() ? QStringList() : QStringList{personal}, in,
                      personal.isEmpty() ? QStringLiteral("-") : personal)) {
        ErrorMessage(kRecalculoLSDFallido);
        return;
    }
    const TEmpleadoLSD e = EmpleadoDe(in, personal);
    slip.ReportProgress(QStringLiteral("Recalculo el recibo LSD de ") + e.nombre, 0);
    slip.ReportProgress(QStringLiteral("Datos de ") + e.nombre + QStringLiteral("..."), 0);
    Recalcular(slip, in, e);
    slip.ReportProgress(QStringLiteral("Se completo el recibo de ") + e.nombre + QChar('!'), 0);
    if (!InEditWindow(slip) && slip.IsModified() && !GuardarRecibos({&slip})) return;
    slip.ReportProgress(QStringLiteral("Recalculo finalizado"), 100);
}

}  // namespace tarvelo
