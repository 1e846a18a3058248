#include "Statutory/F931/CaRecibosF931.h"

#include <QSet>
#include <functional>

#include "Framework/Core/ModalProgress.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"
#include "Platform/Base/DateTime.h"
#include "Statutory/F931/LiquidacionF931.h"
#include "Statutory/F931/RecalculoF931.h"
#include "Statutory/F931/ReciboSueldoF931.h"

namespace tarvelo {

const QString kGeneracionF931Fallida = QStringLiteral("No se generaron los recibos F931; la liquidación quedó como estaba.");
const QString kRecalculoF931Fallido = QStringLiteral("No se modificó ningún recibo F931.");

int PorcentajeF931(qint64 done, qint64 total) {
    if (total <= 0) return 0;
    const qint64 q = done * 100 / total;
    const qint64 r = done * 100 % total;
    if (2 * r > total || (2 * r == total && q % 2 != 0)) return static_cast<int>(q + 1);
    return static_cast<int>(q);
}

namespace {

// The range reads pay slips up to the day after HASTA, which the database must hold.
QString FaltaEnElRango(TDateTime desde, TDateTime hasta) {
    const auto fecha = [](TDateTime d) { return FormatDateTime(QStringLiteral("dd/mm/yyyy"), d); };
    if (desde < EncodeDate(1, 1, 1) || hasta >= EncodeDate(9999, 12, 31))
        return QStringLiteral("Las fechas de la liquidación F931 deben estar entre el 01/01/0001 y el 30/12/9999.");
    if (desde > hasta)
        return QStringLiteral("La fecha desde (") + fecha(desde) + QStringLiteral(") es posterior a la fecha hasta (") +
               fecha(hasta) + QStringLiteral(").");
    return QString();
}

QString LineaEmpleado(const TEmpleadoF931& e) {
    return QStringLiteral("Empleado: ") + e.legajo + QStringLiteral(" - ") + e.nombre;
}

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
    run->StopRequested = false;
    TModalProgress progress(Caption, QString());
    const auto report = [&](const QString& text, int percent) {
        run->ReportProgress(text, percent);
        progress.Update(text, percent);
    };
    // "Cancelar" or a stop of the run: the run stays as it was
    const auto cancelled = [&] { return run->StopRequested || progress.Cancelled(); };
    report(QStringLiteral("Selecciono los empleados de la liquidación F931"), 0);

    std::vector<TSystemObjectPtr> built;
    const QString empresaUuid = run->GetEmpresa()->GetLinkedUuid().trimmed();
    if (!empresaUuid.isEmpty()) {
        std::vector<TEmpleadoF931> empleados;
        QHash<QString, TSumasF931> sumas;
        TEmpresaF931 empresa;
        {
            TReadScope scope(nullptr);
            if (!scope) return 0;
            TFuentesF931 fuentes(*scope, empresaUuid, run->GetFechaDesde()->GetAsDate(), run->GetFechaHasta()->GetAsDate());
            bool ok = fuentes.SeleccionarEmpleados(empleados, sumas);
            if (ok) {
                std::vector<TEmpleadoF931*> ptrs;
                for (TEmpleadoF931& e : empleados) ptrs.push_back(&e);
                ok = fuentes.LeerFamilias(ptrs, true) && fuentes.LeerEmpresa(empresa);
            }
            if (!ok) {
                progress.Close();
                ErrorMessage(kGeneracionF931Fallida);
                return 0;
            }
        }
        const qint64 total = static_cast<qint64>(empleados.size());
        for (qint64 i = 0; i < total; ++i) {
            if (cancelled()) return 0;
            const TEmpleadoF931& e = empleados[static_cast<size_t>(i)];
            const int percent = PorcentajeF931(i, total);
            TSystemObjectPtr item = SystemObjectFactory().CreateObject(TReciboSueldoF931::StaticClass(), run);
            auto* slip = static_cast<TReciboSueldoF931*>(item.get());
            slip->GetPersonal()->SetLinkedUuid(e.uuid);
            report(QStringLiteral("Creo el recibo F931 de ") + e.nombre, percent);
            report(QStringLiteral("Datos de ") + e.nombre + QStringLiteral("..."), percent);
            RecalcularReciboF931(*slip, e, empresa, sumas.value(e.uuid));
            report(QStringLiteral("Se completo el recibo de ") + e.nombre + QChar('!'), percent);
            built.push_back(std::move(item));
        }
    }
    if (cancelled()) return 0;

    TEmbededListProperty* list = run->GetRecibosF931();
    list->Clear();
    for (TSystemObjectPtr& slip : built) list->Add(std::move(slip));
    report(QStringLiteral("Liquidación finalizada!"), 100);
    progress.Close();
    if (InEditWindow(*run)) run->RefreshRecibosControl();
    return 0;
}

// ======================================================================= recalculation

TCaRecibosF931Recalcular::TCaRecibosF931Recalcular() {
    Caption = QStringLiteral("Recalcular Recibos F931");
    ShortCaption = QStringLiteral("Recalcular");
    Modes = amCreate | amUpdate;
}

int TCaRecibosF931Recalcular::Execute(TSystemObject* object) {
    if (auto* run = dynamic_cast<TLiquidacionF931*>(object))
        RecalcularLiquidacion(*run);
    else if (auto* slip = dynamic_cast<TReciboSueldoF931*>(object))
        RecalcularRecibo(*slip);
    return 0;
}

namespace {

// The inputs of the slips' employees, read once for all of them.
struct TEntradasF931 {
    QHash<QString, TEmpleadoF931> empleados;
    QHash<QString, TSumasF931> sumas;
    TEmpresaF931 empresa;
};

bool LeerEntradas(const TLiquidacionF931& run, const QStringList& personal, TEntradasF931& in, const QString& uno) {
    const QString empresaUuid = run.GetEmpresa()->GetLinkedUuid().trimmed();
    TReadScope scope(nullptr);
    if (!scope) return false;
    TFuentesF931 fuentes(*scope, empresaUuid, run.GetFechaDesde()->GetAsDate(), run.GetFechaHasta()->GetAsDate());
    if (!fuentes.LeerEmpleados(personal, in.empleados)) return false;
    std::vector<TEmpleadoF931*> ptrs;
    for (TEmpleadoF931& e : in.empleados) ptrs.push_back(&e);
    if (!fuentes.LeerFamilias(ptrs)) return false;
    // a run without company sums nothing and takes no company codes
    if (empresaUuid.isEmpty()) return true;
    return fuentes.LeerSumas(in.sumas, uno) && fuentes.LeerEmpresa(in.empresa);
}

TEmpleadoF931 EmpleadoDe(const TEntradasF931& in, const QString& uuid) {
    TEmpleadoF931 e = in.empleados.value(uuid);
    e.uuid = uuid;
    return e;
}

// Saves the slips in one transaction; false (everything rolled back, the data layer's
// message shown) when any was refused.
bool GuardarRecibos(const std::vector<TReciboSueldoF931*>& slips, TModalProgress& progress) {
    if (slips.empty()) return true;
    TDataScope scope(nullptr);
    if (!scope) {
        progress.Close();
        return false;
    }
    TSystemData& d = *scope;
    d.StartTransaction();
    for (TReciboSueldoF931* slip : slips) {
        if (!slip->SaveObject(&d)) {
            if (d.InTransaction()) d.Rollback();
            progress.Close();
            ErrorMessageLines(kRecalculoF931Fallido, {d.Manager().LastError()});
            return false;
        }
    }
    if (!d.Commit()) {
        progress.Close();
        ErrorMessageLines(kRecalculoF931Fallido, {d.Manager().LastError()});
        return false;
    }
    for (TReciboSueldoF931* slip : slips) {
        slip->AfterCommit();
        slip->AcceptChanges();
    }
    return true;
}

using TReporte = std::function<void(const QString&, int)>;

// Fills a working copy of each slip and puts the copies' values into the slips only
// when all are done and the operator did not cancel: a cancel changes no slip.
bool RecalcularEnCopias(const std::vector<TReciboSueldoF931*>& slips, const TEntradasF931& in, const TReporte& report,
                        const TModalProgress& progress) {
    std::vector<TSystemObjectPtr> copias;
    const qint64 n = static_cast<qint64>(slips.size());
    for (qint64 i = 0; i < n; ++i) {
        if (progress.Cancelled()) return false;
        TReciboSueldoF931& slip = *slips[static_cast<size_t>(i)];
        TSystemObjectPtr copia = SystemObjectFactory().CreateObject(TReciboSueldoF931::StaticClass(), slip.Owner());
        copia->AssignFrom(slip, true, true);
        const TEmpleadoF931 e = EmpleadoDe(in, slip.GetPersonal()->GetLinkedUuid().trimmed());
        const int percent = PorcentajeF931(i, n);
        report(QStringLiteral("Recalculo el recibo F931 de ") + e.nombre, percent);
        report(QStringLiteral("Datos de ") + e.nombre + QStringLiteral("..."), percent);
        RecalcularReciboF931(static_cast<TReciboSueldoF931&>(*copia), e, in.empresa, in.sumas.value(e.uuid));
        report(QStringLiteral("Se completo el recibo de ") + e.nombre + QChar('!'), percent);
        copias.push_back(std::move(copia));
    }
    if (progress.Cancelled()) return false;
    for (qint64 i = 0; i < n; ++i) slips[static_cast<size_t>(i)]->AssignFrom(*copias[static_cast<size_t>(i)], true, true);
    return true;
}

}  // namespace

void TCaRecibosF931Recalcular::RecalcularLiquidacion(TLiquidacionF931& run) {
    if (const QString falta = FaltaEnElRango(run.GetFechaDesde()->GetAsDate(), run.GetFechaHasta()->GetAsDate());
        !falta.isEmpty()) {
        ErrorMessageLines(kRecalculoF931Fallido, {falta});
        return;
    }
    TModalProgress progress(Caption, QString());
    const TReporte report = [&](const QString& text, int percent) {
        run.ReportProgress(text, percent);
        progress.Update(text, percent);
    };
    TEmbededListProperty* list = run.GetRecibosF931();
    std::vector<TReciboSueldoF931*> slips;
    QStringList personal;
    QSet<QString> seen;
    for (int i = 0; i < list->GetCount(); ++i) {
        auto* slip = static_cast<TReciboSueldoF931*>(list->GetItem(i));
        slips.push_back(slip);
        const QString uuid = slip->GetPersonal()->GetLinkedUuid().trimmed();
        if (!uuid.isEmpty() && !seen.contains(uuid)) {
            seen.insert(uuid);
            personal << uuid;
        }
    }
    TEntradasF931 in;
    if (!LeerEntradas(run, personal, in, QString())) {
        progress.Close();
        ErrorMessage(kRecalculoF931Fallido);
        return;
    }
    if (!RecalcularEnCopias(slips, in, report, progress)) return;
    const bool enVentana = InEditWindow(run);
    if (enVentana) {
        run.RefreshRecibosControl();
    } else {
        std::vector<TReciboSueldoF931*> changed;
        for (TReciboSueldoF931* slip : slips)
            if (slip->IsModified()) changed.push_back(slip);
        if (!GuardarRecibos(changed, progress)) return;
    }
    report(QStringLiteral("Recalculo finalizado"), 100);
}

void TCaRecibosF931Recalcular::RecalcularRecibo(TReciboSueldoF931& slip) {
    // the run the slip belongs to: its owner in a run's window, else its stored run
    TSystemObjectPtr loaded;
    auto* run = dynamic_cast<TLiquidacionF931*>(slip.Owner());
    if (!run) {
        loaded = SystemObjectFactory().CreateObject(TLiquidacionF931::StaticClass());
        const QString key = slip.GetLiquidacionF931()->GetLinkedUuid().trimmed();
        if (!key.isEmpty()) loaded->LoadObject(key);
        run = static_cast<TLiquidacionF931*>(loaded.get());
    }
    TModalProgress progress(Caption, QString());
    const TReporte report = [&](const QString& text, int percent) {
        slip.ReportProgress(text, percent);
        progress.Update(text, percent);
    };
    const QString personal = slip.GetPersonal()->GetLinkedUuid().trimmed();
    TEntradasF931 in;
    if (!LeerEntradas(*run, personal.isEmpty() ? QStringList() : QStringList{personal}, in,
                      personal.isEmpty() ? QStringLiteral("-") : personal)) {
        progress.Close();
        const TEmpleadoF931 e = in.empleados.value(personal);
        ErrorMessageLines(kRecalculoF931Fallido, e.uuid.isEmpty() ? QStringList() : QStringList{LineaEmpleado(e)});
        return;
    }
    if (!RecalcularEnCopias({&slip}, in, report, progress)) return;
    if (!InEditWindow(slip) && slip.IsModified() && !GuardarRecibos({&slip}, progress)) return;
    report(QStringLiteral("Recalculo finalizado"), 100);
}

}  // namespace tarvelo
