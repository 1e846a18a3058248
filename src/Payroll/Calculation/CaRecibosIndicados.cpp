/*
 * Recomputes the slips a run already holds, or a single slip, in three modes that share one path.
 * Procesar finds the run and its slips, opens the calculation source, copies each slip's state
 * just before touching it and hands it to TTrabajo, which rebuilds the lines or evaluates the
 * existing ones again. The sums are gathered slip by slip and written to the run after the last
 * one; the save follows when the object is not in an edit window. A failure at any of these steps,
 * the save included, goes through TCopiaPrevia::Restaurar and is thrown on. Execute adds the
 * progress window and turns cancel and calculation errors into message boxes.
 */
#include "Payroll/Calculation/CaRecibosIndicados.h"

#include <QHash>
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Framework/Core/ModalProgress.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectListControl.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Calculation/CaRecibosGenerar.h"
#include "Payroll/Calculation/CalculoFuente.h"
#include "Payroll/Calculation/CalculoRecibo.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Calculation/ReciboSueldoDetalle.h"
#include "Platform/Base/Rounding.h"

namespace tarvelo {

const QString kNingunReciboModificado = QStringLiteral("No se modificó ningún recibo.");

namespace {

// What tells the three actions apart.
struct TTextosAccion {
    // The texts are plain bytes that Texto decodes as UTF-8, so accented letters survive. The two
    // prefixes, inicio and calculo, end in a blank because a name is appended directly.
    const char* caption;
    const char* shortCaption;
    const char* image;
    const char* inicio;     // the slip's first report, followed by the employee's name
    const char* calculo;    // a line's report, followed by the concept's description
    const char* final;      // the last report, with 100
    const char* cancelado;  // the box after Cancelar
};

// The tables are function statics, so the reference stays valid until the program ends; TTrabajo
// keeps it for the whole action.
const TTextosAccion& Textos(TAccionRecibos accion) {
    static const TTextosAccion regenerar{
        "Generar Recibos Indicados",       "Generar Indicados", "CARECIBOSINDICADOSGENERAR",
        "Genero el recibo de sueldo de ",  "Calculo ",          "Liquidación finalizada",
        "Generación de recibos cancelada."};
    static const TTextosAccion recalcular{"Recalcular Recibos",
                                          "Recalcular",
                                          "CARECIBOSRECALCULAR",
                                          "Recalculo el recibo de sueldo de ",
                                          "Recalculo ",
                                          "Recalculo finalizado",
                                          "Recálculo de recibos cancelado."};
    static const TTextosAccion parcial{"Recalcular Recibos Parcialmente",
                                       "Recalcular parcialmente",
                                       "CARECIBOSRECALCULARPARCIALMENTE",
                                       "Recalculo el recibo de sueldo de ",
                                       "Recalculo ",
                                       "Recalculo finalizado",
                                       "Recálculo de recibos cancelado."};
    switch (accion) {
        case TAccionRecibos::Regenerar: return regenerar;
        case TAccionRecibos::Recalcular: return recalcular;
        // RecalcularParcialmente lands here, which also gives the function a result for each value
        // of the enum.
        default: return parcial;
    }
}

QString Texto(const char* text) { return QString::fromUtf8(text); }

// Needed after a restore in an open window: the values were put back in the objects, and the bound
// controls have to show them again.
void RefrescarControles(TSystemObject& object) {
    for (int k = 0; k < object.PropertyCount(); ++k) object.PropertyByIndex(k)->RefreshControl();
}

// A list that no control shows is left alone.
void RefrescarLista(TBasicListProperty* list) {
    if (IObjectListControl* control = list->BoundListControl()) list->ShowInObjectList(*control);
}

// The slips and run totals as they were before the action, put back after a failure. A
// recalculated slip keeps its lines: their values and order are enough, and for a stored
// slip whose lines are as stored not even those: they are read again. A rebuilt one loses
// them: it is copied whole.
class TCopiaPrevia {
public:
    // With a slip alone `run` is null: there are no totals to keep, and GuardarValores then copies
    // the slip's lines instead of counting on reading them again. The copies are stored in the
    // order of Totales(), which Restaurar relies on to pair them by index.
    explicit TCopiaPrevia(TLiquidacion* run) : run_(run) {
        if (!run_) return;
        for (TDoubleProperty* p : Totales()) {
            std::unique_ptr<TSystemProperty> copy = p->CloneEmpty(nullptr);
            copy->CopyFrom(*p, true, true);
            totales_.push_back(std::move(copy));
        }
    }
    // For a rebuild, which clears the lines and deductions. It has to run before the slip is
    // touched; the slip is remembered by address, so it must outlive this object.
    void Copiar(TReciboSueldo& slip) {
        TSystemObjectPtr copy = SystemObjectFactory().CreateObject(TReciboSueldo::StaticClass());
        copy->AssignFrom(slip, true, true);
        copias_.emplace_back(&slip, std::move(copy));
    }
    // Also reads the slip's lines (with the next slips' lines) when they were not read.
    // `leidas`: its lines were read before the action began (else the action read them).
    void GuardarValores(TReciboSueldo& slip, bool leidas) {
        TValoresRecibo v;
        v.slip = &slip;
        // The slip's own values are taken before its lines are read, so they are those from before
        // the action.
        v.valores = Valores(slip);
        TEmbededListProperty* detalle = slip.GetDetalle();
        // The lines can be fetched again only for a stored slip of a run whose lines hold no
        // pending edits. For example, a stored slip with unread lines needs no line copies; one
        // whose lines were read and then typed on has them copied, since the database lacks those
        // edits. A new slip has no stored lines to go back to.
        v.releer = run_ && !slip.IsNew && (!leidas || !detalle->IsModified());
        // Called for its effect: the lines are read here, before the calculation starts on them.
        detalle->GetCount();
        if (!v.releer)
            for (TSystemObjectPtr& item : detalle->Items()) {
                // The address is the line's identity: sorting moves the pointers within the list
                // but leaves the line objects where they are.
                v.orden.push_back(item.get());
                v.lineas.push_back(Valores(*item));
            }
        valores_.push_back(std::move(v));
    }
    // Touches just the slips that were copied, which includes the one being computed when the
    // failure came. One action fills either copias_ or valores_, so the two loops never compete
    // for a slip.
    void Restaurar() {
        for (auto& [slip, copy] : copias_) slip->AssignFrom(*copy, true, true);
        // all forgotten first, so that they are read again together
        for (TValoresRecibo& v : valores_)
            if (v.releer) v.slip->GetDetalle()->Reset();
        for (TValoresRecibo& v : valores_) {
            if (v.releer) {
                // Reads the forgotten lines back before the slip's own values are set, so those
                // values are the last thing written to the slip.
                v.slip->GetDetalle()->GetCount();
                Poner(*v.slip, v.valores);
                continue;
            }
            std::vector<TSystemObjectPtr>& items = v.slip->GetDetalle()->Items();
            // Puts the lines back in their old order by swapping each into its place. With A, B, C
            // saved and C, A, B now in the list, step 0 swaps A forward (A, C, B) and step 1 swaps
            // B forward (A, B, C). Once a line is in place it receives its saved values.
            for (std::size_t k = 0; k < v.orden.size() && k < items.size(); ++k) {
                auto at = std::find_if(items.begin() + static_cast<std::ptrdiff_t>(k), items.end(),
                                       [&](const TSystemObjectPtr& o) { return o.get() == v.orden[k]; });
                if (at != items.end()) std::iter_swap(items.begin() + static_cast<std::ptrdiff_t>(k), at);
                Poner(*items[k], v.lineas[k]);
            }
            Poner(*v.slip, v.valores);
        }
        if (run_) {
            const std::vector<TDoubleProperty*> totales = Totales();
            for (std::size_t k = 0; k < totales.size(); ++k) totales[k]->CopyFrom(*totales_[k], true, true);
        }
    }

private:
    // The values by property, and the old values that are not the value itself (a
    // stored line read and not changed has none): half the memory of keeping both.
    struct TValores {
        // Indexed by property number. A property that is not a TBasicProperty leaves its slot
        // empty, and Poner skips it by the same cast.
        std::vector<TValue> valor;
        // Property number and old value, in ascending number because Valores walks the properties
        // in order; Poner depends on that.
        std::vector<std::pair<int, TValue>> anterior;
    };
    struct TValoresRecibo {
        // Not owned; the run or the caller holds the slip.
        TReciboSueldo* slip = nullptr;
        TValores valores;
        bool releer = false;  // the lines are read again from the database
        // The lines in their order before the action; orden[k] and lineas[k] describe the same
        // line, and both stay empty when releer is set.
        std::vector<TSystemObject*> orden;
        std::vector<TValores> lineas;
    };
    static TValores Valores(TSystemObject& object) {
        TValores valores;
        valores.valor.resize(static_cast<std::size_t>(object.PropertyCount()));
        for (int k = 0; k < object.PropertyCount(); ++k)
            if (auto* b = dynamic_cast<TBasicProperty*>(object.PropertyByIndex(k))) {
                TValue valor = b->Value();
                TValue anterior = b->OldValue();
                // A property with value 120 and old value 100 adds its old value here; with 120 in
                // both nothing is added, and Poner writes 120 to both. The comparison is on bits,
                // so values that differ in representation alone are still kept apart.
                if (!valor.SameBits(anterior)) valores.anterior.emplace_back(k, std::move(anterior));
                valores.valor[static_cast<std::size_t>(k)] = std::move(valor);
            }
        return valores;
    }
    // The inverse of Valores, for the same object or one with the same properties. It walks
    // `anterior` once beside the property numbers, which works because both ascend.
    static void Poner(TSystemObject& object, const TValores& valores) {
        auto anterior = valores.anterior.begin();
        for (int k = 0; k < object.PropertyCount() && k < static_cast<int>(valores.valor.size()); ++k)
            if (auto* b = dynamic_cast<TBasicProperty*>(object.PropertyByIndex(k))) {
                const TValue& valor = valores.valor[static_cast<std::size_t>(k)];
                while (anterior != valores.anterior.end() && anterior->first < k) ++anterior;
                // True when this property had an old value different from its value; otherwise the
                // value serves as both.
                const bool propio = anterior != valores.anterior.end() && anterior->first == k;
                b->SetRawValue(valor);
                b->SetOldValue(propio ? anterior->second : valor);
            }
    }
    // Needs a run, so both callers test run_ first. The order must be the same at each call, since
    // saved and current totals are matched by position.
    std::vector<TDoubleProperty*> Totales() const {
        return {run_->GetTotalHaberes(), run_->GetTotalDescuentos(), run_->GetTotalAsignaciones(),
                run_->GetTotalContribuciones(), run_->GetTotalAPercibir()};
    }
    // Null when the action works on a slip alone.
    TLiquidacion* run_;
    std::vector<std::unique_ptr<TSystemProperty>> totales_;
    std::vector<std::pair<TReciboSueldo*, TSystemObjectPtr>> copias_;
    std::vector<TValoresRecibo> valores_;
};

// The hours a partial recalculation keeps: those the slip holds.
TAsistenciaCalculo HorasDelRecibo(TReciboSueldo& slip) {
    // The eight hours keep their index, so slot k here is the same slot k that
    // TFuenteCalculoBase::Asistencia fills for the other two actions.
    TAsistenciaCalculo horas{};
    for (int k = 0; k < 8; ++k) horas[static_cast<std::size_t>(k)] = static_cast<int>(slip.GetHoras(k)->GetAsInteger());
    return horas;
}

// The work on one slip at a time. It mostly holds references, so it must not outlive the source,
// the worker and the employee table that Procesar sets up beside it.
struct TTrabajo {
    TAccionRecibos accion;
    const TTextosAccion& textos;
    TLiquidacionCalculo liq;
    TFuenteCalculoBase& fuente;
    TCalculoRecibo& worker;
    const QHash<QString, TEmpleadoCalculo>& empleados;
    std::function<void(const QString&)> report;
    // The concept of each line of the slip in hand, filled by Recalcular. The concepts belong to
    // `fuente`.
    std::unordered_map<const TSystemObject*, const TConceptoCalculo*> conceptos{};

    TSumasRecibo Recibo(TReciboSueldo& slip) {
        const QString personal = slip.GetPersonal()->GetLinkedUuid().trimmed();
        auto it = empleados.constFind(personal);
        // Thrown before the try below, because there is no employee whose number and name could be
        // added to the error.
        if (personal.isEmpty() || it == empleados.cend())
            throw TErrorCalculo(QStringLiteral("El recibo no tiene un empleado."));
        const TEmpleadoCalculo& e = *it;
        try {
            report(Texto(textos.inicio) + e.nombre);
            report(QStringLiteral("Conceptos de ") + e.nombre + QStringLiteral("..."));
            TAsistenciaCalculo horas{};
            // A partial recalculation does not look at the attendance, so an employee number that
            // is not numeric is no obstacle to it; the other two actions need the number as an
            // integer to find the hours.
            if (accion == TAccionRecibos::RecalcularParcialmente) {
                horas = HorasDelRecibo(slip);
            } else {
                qint64 legajo = 0;
                if (!LegajoNumerico(e.legajo, legajo))
                    throw TErrorCalculo(QStringLiteral("El legajo \"") + e.legajo +
                                        QStringLiteral("\" no es un número entero."));
                horas = fuente.Asistencia(liq.numero, legajo);
            }
            TSumasRecibo sumas;
            if (accion == TAccionRecibos::Regenerar) {
                // every stored line is read first, so that the save soft-deletes it
                for (TEmbededListProperty* list : {slip.GetDetalle(), slip.GetDeducciones()}) {
                    list->GetCount();
                    list->Clear();
                }
                sumas = worker.CalcularRecibo(slip, e, fuente.FamiliaDe(e.uuid), fuente.DeduccionesDe(e.uuid),
                                              fuente.ConceptosDe(e.uuid), horas);
            } else {
                sumas = Recalcular(slip, e, horas);
            }
            report(QStringLiteral("Se completo el recibo de ") + e.nombre + QChar('!'));
            return sumas;
        } catch (...) {
            // Passes on the exception in flight with the employee's number and name. It must not
            // return: the function has no result to give after this point.
            RelanzarErrorCalculo({e.legajo, e.nombre});
        }
    }

    // The lines the slip holds, in the concepts' execution order (ties by the engine's
    // key), each from its stored quantity and amount.
    TSumasRecibo Recalcular(TReciboSueldo& slip, const TEmpleadoCalculo& e, const TAsistenciaCalculo& horas) {
        // The worker is used in a fixed sequence: IniciarRecibo once, EvaluarConcepto for each
        // line, TerminarRecibo for the sums.
        worker.IniciarRecibo(slip, e, fuente.FamiliaDe(e.uuid), horas);
        TEmbededListProperty* detalle = slip.GetDetalle();
        conceptos.clear();  // kept from slip to slip: its buckets stay
        for (int i = 0; i < detalle->GetCount(); ++i) {
            auto* linea = static_cast<TReciboSueldoDetalle*>(detalle->GetItem(i));
            // The concepts of all the lines are looked up before the first one is evaluated, so a
            // missing concept stops the slip before any script runs. Concepto also finds concepts
            // that are no longer active.
            const TConceptoCalculo* c = fuente.Concepto(linea->GetConcepto()->GetLinkedUuid().trimmed());
            if (!c) throw TErrorCalculo(QStringLiteral("Una línea del recibo no tiene un concepto que exista."));
            conceptos.emplace(linea, c);
        }
        // A strict order by execution order, then code, then key: (10, "A"), (10, "B"), (20, "A").
        // Each line was put in `conceptos` above, so at() finds it.
        auto antes = [&](const TSystemObject* a, const TSystemObject* b) {
            const TConceptoCalculo* x = conceptos.at(a);
            const TConceptoCalculo* y = conceptos.at(b);
            if (x->ordenEjecucion != y->ordenEjecucion) return x->ordenEjecucion < y->ordenEjecucion;
            if (x->codigo != y->codigo) return x->codigo < y->codigo;
            return x->uuid < y->uuid;
        };
        // lines read in their order need no sort (a stable sort would leave them as they are)
        bool enOrden = true;
        // Stops at the first line that belongs before its neighbour. Two lines of the same concept
        // count as in order, since neither comes before the other.
        for (int i = 1; i < detalle->GetCount() && enOrden; ++i)
            enOrden = !antes(detalle->GetItem(i), detalle->GetItem(i - 1));
        if (!enOrden) detalle->Sort(antes);
        const bool parcial = accion == TAccionRecibos::RecalcularParcialmente;
        for (int i = 0; i < detalle->GetCount(); ++i) {
            auto* linea = static_cast<TReciboSueldoDetalle*>(detalle->GetItem(i));
            const TConceptoCalculo* c = conceptos.at(linea);
            // The last argument is false just for an excluded concept in a partial recalculation;
            // the same concept in a full one gets true. The line still passes through the worker
            // in its turn.
            worker.EvaluarConcepto(slip, *linea, *c, !(parcial && c->excluirRecalculoParcial));
        }
        return worker.TerminarRecibo(slip);
    }
};

// Saves the run (its changed slips and totals) or the slip in one transaction.
void Guardar(TSystemObject& object) {
    TDataScope scope(nullptr);
    if (!scope) throw TErrorCalculo(QStringLiteral("No se pudo acceder a la base de datos."));
    TSystemData& d = *scope;
    d.StartTransaction();
    if (!object.SaveObject(&d)) {
        // Rolls back only while a transaction is still open. Either way the exception reaches
        // Procesar, which restores the objects in memory.
        if (d.InTransaction()) d.Rollback();
        throw TErrorCalculo(d.Manager().LastError());
    }
    if (!d.Commit()) throw TErrorCalculo(d.Manager().LastError());
    // The object is told of the save and takes its values as accepted only after the commit
    // succeeded; before that a failure must still find the old values distinguishable from the
    // new.
    object.AfterCommit();
    object.AcceptChanges();
}

}  // namespace

// The base constructor sets all that differs in the menu, so the three subclasses do no more than
// choose their action.
TCaRecibosIndicados::TCaRecibosIndicados(TAccionRecibos accion) : accion_(accion) {
    const TTextosAccion& t = Textos(accion);
    Caption = Texto(t.caption);
    ShortCaption = Texto(t.shortCaption);
    Image16 = Texto(t.image);
    Modes = amCreate | amUpdate;
}

TCaRecibosIndicadosGenerar::TCaRecibosIndicadosGenerar() : TCaRecibosIndicados(TAccionRecibos::Regenerar) {}
TCaRecibosRecalcular::TCaRecibosRecalcular() : TCaRecibosIndicados(TAccionRecibos::Recalcular) {}
TCaRecibosRecalcularParcialmente::TCaRecibosRecalcularParcialmente()
    : TCaRecibosIndicados(TAccionRecibos::RecalcularParcialmente) {}

void TCaRecibosIndicados::Procesar(TAccionRecibos accion, TSystemObject& object, const std::function<bool()>& cancelled,
                                   const std::function<void(const QString&, int)>& report,
                                   const std::function<void(const QString&)>& avisar) {
    auto* run = dynamic_cast<TLiquidacion*>(&object);
    // One of `run` and `solo` is set from here on; code below tests `run` to tell the two cases
    // apart.
    auto* solo = run ? nullptr : dynamic_cast<TReciboSueldo*>(&object);
    if (!run && !solo) return;
    const TTextosAccion& textos = Textos(accion);

    // A slip alone belongs to the run that holds it on screen, or else to its stored run.
    TSystemObjectPtr loaded;
    TLiquidacion* liquidacion = run;
    if (solo) {
        liquidacion = dynamic_cast<TLiquidacion*>(solo->Owner());
        if (!liquidacion) {
            // `loaded` owns this run until the end of the function, because `liquidacion` points
            // into it. It supplies data to the calculation and is neither changed nor saved here.
            loaded = SystemObjectFactory().CreateObject(TLiquidacion::StaticClass());
            const QString key = solo->GetLiquidacion()->GetLinkedUuid().trimmed();
            if (key.isEmpty() || !loaded->LoadObject(key))
                throw TErrorCalculo(QStringLiteral("El recibo no pertenece a una liquidación guardada."));
            liquidacion = static_cast<TLiquidacion*>(loaded.get());
        }
    }

    std::vector<TReciboSueldo*> slips;
    if (run) {
        TEmbededListProperty* recibos = run->GetRecibos();
        // Plain pointers are enough: the action changes the slips in place and leaves the run's
        // list of slips as it is.
        for (int i = 0; i < recibos->GetCount(); ++i) slips.push_back(static_cast<TReciboSueldo*>(recibos->GetItem(i)));
    } else {
        slips.push_back(solo);
    }

    // Decides both ends of the action: in a window the controls are refreshed and the user saves
    // later, outside one the result is saved at once.
    const bool enVentana = InEditWindow(object);
    TCopiaPrevia previa(run);
    std::vector<char> leidas;  // lines read before the action: maybe typed on
    // Asked for all the slips before the loop: reading one slip's lines can bring in those of the
    // next slips, and asking then would take them for lines read before the action.
    for (TReciboSueldo* slip : slips) leidas.push_back(slip->GetDetalle()->IsLoaded());
    int percent = 0;
    try {
        {
            // The inner block ends this read scope before Guardar opens its own. Within it the
            // source is declared after the scope, so it closes its data set while the connection
            // is still there.
            TReadScope scope(nullptr);
            if (!scope) throw TErrorCalculo(QStringLiteral("No se pudo acceder a la base de datos."));
            TFuenteCalculoBase fuente(*scope);
            const QString empresa = liquidacion->GetEmpresa()->GetLinkedUuid().trimmed();
            // The flag leaves assignments and deductions unread for the two recalculations, which
            // take their concepts from the slip's own lines.
            if (!empresa.isEmpty()) fuente.LeerDatosDeEmpresa(empresa, accion == TAccionRecibos::Regenerar);
            QStringList personal;
            for (TReciboSueldo* slip : slips) {
                const QString uuid = slip->GetPersonal()->GetLinkedUuid().trimmed();
                if (!uuid.isEmpty()) personal << uuid;
            }
            // Several slips may name the same employee. Slips with a blank key are skipped here
            // and reported by TTrabajo::Recibo when their turn comes.
            personal.removeDuplicates();
            const QHash<QString, TEmpleadoCalculo> empleados = fuente.EmpleadosPorClave(personal);

            const TLiquidacionCalculo liq = DatosDeLiquidacion(*liquidacion);
            TCalculoRecibo worker(liq, fuente);
            // `percent` is captured by reference, so a text from inside the calculation carries
            // the percentage of the slip in progress.
            worker.OnProgress = [&](const QString& text) { report(text, percent); };
            // A cancel travels as an exception from inside the calculation and meets the same
            // catch as an error, so it restores too. An empty `cancelled` means the action cannot
            // be stopped.
            worker.CheckCancel = [&] {
                if (cancelled && cancelled()) throw TCalculoCancelado();
            };
            worker.TextoCalculo = Texto(textos.calculo);
            if (accion == TAccionRecibos::Regenerar && avisar) worker.OnF931Desconocido = avisar;
            TTrabajo trabajo{
                accion, textos, liq, fuente, worker, empleados, [&](const QString& text) { report(text, percent); }};

            TSumasLiquidacion totales;
            const std::size_t n = slips.size();
            for (std::size_t i = 0; i < n; ++i) {
                // The share of slips already finished: with three slips 0, 33 and 67. Halves go to
                // the even number, so the second of eight slips shows 12 for 12.5. A slip alone
                // stays at 0 until the final 100.
                if (run) percent = static_cast<int>(RoundHalfEven(static_cast<double>(i) / n * 100));
                if (cancelled && cancelled()) throw TCalculoCancelado();
                if (accion == TAccionRecibos::Regenerar) {
                    // The copy is made right before the calculation of this slip, so slips not
                    // reached need no restoring.
                    previa.Copiar(*slips[i]);
                } else {
                    previa.GuardarValores(*slips[i], leidas[i] != 0);
                }
                const TSumasRecibo s = trabajo.Recibo(*slips[i]);
                totales.Sumar(s);
            }
            if (run) {
                // Written once, after the last slip. For a slip alone the run's totals are not
                // touched.
                totales.Escribir(*run);
            }
        }
        // Inside the try, so that a failed save also puts the slips and totals back.
        if (!enVentana) Guardar(object);
    } catch (...) {
        // The objects first, then the controls, which read from them.
        previa.Restaurar();
        if (enVentana) {
            RefrescarControles(object);
            RefrescarLista(run ? run->GetRecibos() : solo->GetDetalle());
        }
        throw;
    }
    if (enVentana) RefrescarLista(run ? run->GetRecibos() : solo->GetDetalle());
    // 100 is reported only once the save, where there is one, has succeeded.
    report(Texto(textos.final), 100);
}

int TCaRecibosIndicados::Execute(TSystemObject* object) {
    // A null object fails both casts and is left alone as well.
    if (!dynamic_cast<TLiquidacion*>(object) && !dynamic_cast<TReciboSueldo*>(object)) return 0;
    TModalProgress progress(Caption, QString());
    auto report = [&](const QString& text, int percent) {
        object->ReportProgress(text, percent);
        progress.Update(text, percent);
    };
    try {
        Procesar(
            accion_, *object, [&] { return progress.Cancelled(); }, report,
            [](const QString& text) { InfoMessage(text); });
    } catch (const TCalculoCancelado&) {
        // The progress window is closed before the box opens, so the two are not on screen
        // together.
        progress.Close();
        InfoMessage(Texto(Textos(accion_).cancelado));
    } catch (const TErrorCalculo& error) {
        // Other kinds of exception are not caught here; they leave Execute after Procesar has
        // restored the slips.
        progress.Close();
        MostrarErrorCalculo(kNingunReciboModificado, error);
    }
    return 0;
}

}  // namespace tarvelo
