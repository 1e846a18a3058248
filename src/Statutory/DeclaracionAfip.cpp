#include "Statutory/DeclaracionAfip.h"

#include <QSet>
#include <optional>

#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ModalProgress.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectListControl.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"

namespace tarvelo {

int PorcentajeAfip(qint64 done, qint64 total) {
    if (total <= 0) return 0;
    const qint64 q = done * 100 / total;
    const qint64 r = done * 100 % total;
    if (2 * r > total || (2 * r == total && q % 2 != 0)) return static_cast<int>(q + 1);
    return static_cast<int>(q);
}

namespace {

QString Personal(const TSystemObject& slip, int index) {
    return static_cast<TLinkedObjectProperty*>(slip.PropertyByIndex(index))->GetLinkedUuid().trimmed();
}

// Shows the list again in the window's list control, when one is bound.
void MostrarLista(TEmbededListProperty& list) {
    if (IObjectListControl* control = list.BoundListControl()) list.ShowInObjectList(*control);
}

// Puts items into a list without a notification per item (a window would refill its
// grid each time).
void Poblar(TSystemObject& owner, TEmbededListProperty& list, std::vector<TSystemObjectPtr>& items) {
    TStateScope loading(owner, osLoading);
    for (TSystemObjectPtr& item : items) list.Add(std::move(item));
}

// The fill of one slip between its texts.
void LlenarConAvisos(const QString& primero, const QString& segundo, const QString& nombre, int percent,
                     const TReporteAfip& report, const std::function<void()>& llenar) {
    report(primero + nombre, percent);
    report(segundo + nombre + QStringLiteral("..."), percent);
    llenar();
    report(QStringLiteral("Se completo el recibo de ") + nombre + QChar('!'), percent);
}

// The recalculation of `slips`, in place or on working copies. False when cancelled: then
// no slip changed.
bool Recalcular(const TDeclaracionAfip& d, const std::vector<TSystemObject*>& slips, IRecalculoAfip& r,
                const TReporteAfip& report, const TModalProgress* progress) {
    const QString primero = QStringLiteral("Recalculo el recibo ") + d.sigla + QStringLiteral(" de ");
    const QString segundo = QStringLiteral("Datos de ");
    const qint64 n = static_cast<qint64>(slips.size());
    std::vector<TSystemObjectPtr> copias;
    for (qint64 i = 0; i < n; ++i) {
        if (progress && progress->Cancelled()) return false;
        TSystemObject& slip = *slips[static_cast<size_t>(i)];
        TSystemObject* target = &slip;
        if (d.recalculoEnCopias) {
            copias.push_back(SystemObjectFactory().CreateObject(*d.recibo, slip.Owner()));
            copias.back()->AssignFrom(slip, true, true);
            target = copias.back().get();
        }
        const QString personal = Personal(slip, d.reciboPersonal);
        LlenarConAvisos(primero, segundo, r.Nombre(personal), PorcentajeAfip(i, n), report,
                        [&] { r.Llenar(*target, personal); });
    }
    if (progress && progress->Cancelled()) return false;
    for (size_t i = 0; i < copias.size(); ++i) slips[i]->AssignFrom(*copias[i], true, true);
    return true;
}

// The recalculation's steps around the fills, for a run's slips or a lone slip.
void RecalcularRecibos(const TDeclaracionAfip& d, const QString& caption, TSystemObject& acting,
                       const TSystemObject& run, const std::vector<TSystemObject*>& slips, TEmbededListProperty* list,
                       IRecalculoAfip& r) {
    std::optional<TModalProgress> progress;
    if (d.recalculoEnCopias) progress.emplace(caption, QString());
    const TReporteAfip report = [&](const QString& text, int percent) {
        acting.ReportProgress(text, percent);
        if (progress) progress->Update(text, percent);
    };
    const auto cerrar = [&] {
        if (progress) progress->Close();
    };
    const QStringList personal = EmpleadosDeRecibos(slips, d.reciboPersonal);
    const QString uno = list ? QString() : personal.isEmpty() ? QStringLiteral("-") : personal.first();
    if (!r.Leer(run, personal, uno)) {
        cerrar();
        ErrorMessageLines(d.recalculoFallido,
                          list || personal.isEmpty() ? QStringList() : r.LineasFalloRecibo(personal.first()));
        return;
    }
    if (!Recalcular(d, slips, r, report, progress ? &*progress : nullptr)) return;
    if (InEditWindow(acting)) {
        if (list) MostrarLista(*list);
    } else {
        std::vector<TSystemObject*> changed;
        for (TSystemObject* slip : slips)
            if (slip->IsModified()) changed.push_back(slip);
        if (!GuardarRecibosAfip(changed, d.recalculoFallido, cerrar)) return;
    }
    report(QStringLiteral("Recalculo finalizado"), 100);
}

}  // namespace

QStringList EmpleadosDeRecibos(const std::vector<TSystemObject*>& slips, int personal) {
    QStringList uuids;
    QSet<QString> seen;
    for (const TSystemObject* slip : slips) {
        const QString uuid = Personal(*slip, personal);
        if (!uuid.isEmpty() && !seen.contains(uuid)) {
            seen.insert(uuid);
            uuids << uuid;
        }
    }
    return uuids;
}

// ======================================================================= generation

TResultadoAfip GenerarRecibosAfip(const TDeclaracionAfip& d, TSystemObject& run, TEmbededListProperty& list,
                                  IGeneracionAfip* fuentes, const std::function<bool()>& cancelado,
                                  const TReporteAfip& report) {
    const auto cancelar = [&] { return cancelado && cancelado(); };
    std::vector<TSystemObjectPtr> built;
    if (fuentes) {
        qint64 total = 0;
        if (!fuentes->Leer(total)) return TResultadoAfip::Fallido;
        const QString primero = QStringLiteral("Creo el recibo ") + d.sigla + QStringLiteral(" de ");
        const size_t n = fuentes->Cantidad();
        built.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            if (cancelar()) return TResultadoAfip::Cancelado;  // the run stays as it was
            const TEmpleadoAfip& e = fuentes->Empleado(i);
            TSystemObjectPtr item = SystemObjectFactory().CreateObject(*d.recibo, &run);
            static_cast<TLinkedObjectProperty*>(item->PropertyByIndex(d.reciboPersonal))->SetLinkedUuid(e.uuid);
            LlenarConAvisos(primero, d.detalleGeneracion, e.nombre, PorcentajeAfip(static_cast<qint64>(i), total),
                            report, [&] { fuentes->Llenar(i, *item); });
            built.push_back(std::move(item));
        }
    }
    if (cancelar()) return TResultadoAfip::Cancelado;
    list.Clear();  // the stored slips are read first, so that the save soft-deletes them
    Poblar(run, list, built);
    report(QStringLiteral("Liquidación finalizada!"), 100);
    return TResultadoAfip::Hecho;
}

void EjecutarGeneracionAfip(const TDeclaracionAfip& d, const QString& caption, TSystemObject& run,
                            TEmbededListProperty& list, IGeneracionAfip* fuentes, const QString& inicio) {
    run.StopRequested = false;
    TModalProgress progress(caption, QString());
    const TReporteAfip report = [&](const QString& text, int percent) {
        run.ReportProgress(text, percent);
        progress.Update(text, percent);
    };
    if (!inicio.isEmpty()) report(inicio, 0);
    // "Cancelar" or a stop of the run: the run stays as it was
    const TResultadoAfip result = GenerarRecibosAfip(
        d, run, list, fuentes, [&] { return run.StopRequested || progress.Cancelled(); }, report);
    progress.Close();
    if (result == TResultadoAfip::Fallido) ErrorMessage(d.generacionFallida);
    if (result == TResultadoAfip::Hecho && InEditWindow(run)) MostrarLista(list);
}

// ======================================================================= recalculation

void RecalcularLiquidacionAfip(const TDeclaracionAfip& d, const QString& caption, TSystemObject& run,
                               TEmbededListProperty& list, IRecalculoAfip& r) {
    std::vector<TSystemObject*> slips;
    for (int i = 0; i < list.GetCount(); ++i) slips.push_back(list.GetItem(i));
    RecalcularRecibos(d, caption, run, run, slips, &list, r);
}

void RecalcularReciboAfip(const TDeclaracionAfip& d, const QString& caption, TSystemObject& slip, IRecalculoAfip& r) {
    // the run the slip belongs to: its owner in a run's window, else its stored run
    TSystemObjectPtr loaded;
    TSystemObject* run = slip.Owner();
    if (!run || !run->GetClass().InheritsFrom(d.liquidacion)) {
        loaded = SystemObjectFactory().CreateObject(*d.liquidacion);
        const QString key = Personal(slip, d.reciboLiquidacion);
        // a run that cannot be read would recalculate the slip to nothing
        if (!key.isEmpty() && !loaded->LoadObject(key)) {
            ErrorMessage(d.recalculoFallido);
            return;
        }
        run = loaded.get();
    }
    RecalcularRecibos(d, caption, slip, *run, {&slip}, nullptr, r);
}

bool GuardarRecibosAfip(const std::vector<TSystemObject*>& slips, const QString& fallido,
                        const std::function<void()>& antesDelAviso) {
    if (slips.empty()) return true;
    const auto avisar = [&](TSystemData* d) {
        if (antesDelAviso) antesDelAviso();
        if (d) ErrorMessageLines(fallido, {d->Manager().LastError()});
    };
    TDataScope scope(nullptr);
    if (!scope) {
        avisar(nullptr);
        return false;
    }
    TSystemData& d = *scope;
    d.StartTransaction();
    for (TSystemObject* slip : slips) {
        if (!slip->SaveObject(&d)) {
            if (d.InTransaction()) d.Rollback();
            avisar(&d);
            return false;
        }
    }
    if (!d.Commit()) {
        avisar(&d);
        return false;
    }
    for (TSystemObject* slip : slips) {
        slip->AfterCommit();
        slip->AcceptChanges();
    }
    return true;
}

// ======================================================================= export

bool AvisarRecibosExportados(const QString& sigla, const std::vector<QString>& nombres, qint64 total,
                             const TReporteAfip& report, const std::function<bool()>& cancelado) {
    const qint64 n = static_cast<qint64>(nombres.size());
    for (qint64 k = 0; k < n; ++k) {
        report(QStringLiteral("Recibo ") + sigla + QStringLiteral(" de ") + nombres[static_cast<size_t>(k)] +
                   QStringLiteral("..."),
               k == 0 ? 0 : PorcentajeAfip(k - 1, total));
        if (cancelado && cancelado()) return false;
    }
    return true;
}

}  // namespace tarvelo
