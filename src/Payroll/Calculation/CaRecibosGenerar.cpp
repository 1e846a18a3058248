/*
 * Generates the pay slips of a payroll run. Execute opens the progress window and turns
 * cancellation and calculation errors into messages; Generar does the work. It copies the run's
 * data, loads the employees, and calculates one slip per employee into a local list while adding
 * up the totals. Only when the loop has ended without an exception does it swap the run's slips
 * and write the totals, so a failure or cancellation during the calculation leaves the old slips
 * in place.
 */
#include "Payroll/Calculation/CaRecibosGenerar.h"

#include "Framework/Core/ModalProgress.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectListControl.h"
#include "Framework/Core/ShellServices.h"
#include "Framework/Data/SystemData.h"
#include "Payroll/Calculation/CalculoFuente.h"
#include "Payroll/Calculation/CalculoRecibo.h"
#include "Payroll/Calculation/Liquidacion.h"
#include "Payroll/Calculation/ReciboSueldo.h"
#include "Payroll/Calculation/ReciboSueldoDetalle.h"
#include "Payroll/Calculation/RutinasLiquidacion.h"
#include "Platform/Base/Rounding.h"

namespace tarvelo {

// Holds because Generar clears the run's slip list only after the last employee has been
// calculated.
const QString kRecibosNoGenerados = QStringLiteral("No se generaron los recibos; la liquidación quedó como estaba.");

TCaRecibosGenerar::TCaRecibosGenerar() {
    Caption = QStringLiteral("Generar Recibos");
    ShortCaption = QStringLiteral("Recibos");
    Image16 = QStringLiteral("CARECIBOSGENERAR");
    Modes = amCreate | amUpdate;
}

TLiquidacionCalculo DatosDeLiquidacion(TLiquidacion& run) {
    TLiquidacionCalculo liq;
    liq.uuid = run.Uuid;
    liq.descripcion = run.GetDescripcion()->GetAsString();
    liq.fechaLiquidacion = run.GetFechaLiquidacion()->GetAsDate();
    liq.tipo = run.GetTipo()->GetAsString();
    liq.numero = run.GetNumero()->GetAsInteger();
    liq.sacSemestre = run.GetSacSemestre()->GetAsString();
    liq.sacAno = QString::number(run.GetSacAno()->GetAsInteger());
    return liq;
}

// Reports its outcome through exceptions: TCalculoCancelado or TErrorCalculo. `cancelled` may be
// empty and is tested before each call; `report` is called untested and must be set.
void TCaRecibosGenerar::Generar(TLiquidacion& run, const std::function<bool()>& cancelled,
                                const std::function<void(const QString&, int)>& report) {
    const TLiquidacionCalculo liq = DatosDeLiquidacion(run);

    int percent = 0;
    report(QStringLiteral("Selecciono los empleados de la liquidación ") + liq.descripcion, 0);
    // Declared ahead of fuente and worker, which are built on it, so that it is destroyed after
    // them.
    TReadScope scope(nullptr);
    if (!scope) throw TErrorCalculo(QStringLiteral("No se pudo acceder a la base de datos."));
    TFuenteCalculoBase fuente(*scope);
    const QString empresa = run.GetEmpresa()->GetLinkedUuid().trimmed();
    std::vector<TEmpleadoCalculo> empleados;
    qint64 count = 0;
    // Without a linked company there are no employees: the loop is skipped, yet the run's slips
    // are still cleared and the totals written.
    if (!empresa.isEmpty()) {
        empleados = fuente.Empleados(empresa, run.GetTipoEmpleados()->GetAsString());
        count = fuente.CantidadEmpleados(empresa);
        if (!empleados.empty()) fuente.LeerDatosDeEmpresa(empresa);
    }

    TCalculoRecibo worker(liq, fuente);
    // Captures percent by reference, so messages sent from inside the calculation carry the
    // progress reached so far.
    worker.OnProgress = [&](const QString& text) { report(text, percent); };
    // Lets the worker break off in the middle of an employee: the exception unwinds through the
    // loop below.
    worker.CheckCancel = [&] {
        if (cancelled && cancelled()) throw TCalculoCancelado();
    };

    std::vector<TSystemObjectPtr> slips;
    slips.reserve(empleados.size());
    TSumasLiquidacion totales;
    qint64 done = 0;
    for (const TEmpleadoCalculo& e : empleados) {
        try {
            if (cancelled && cancelled()) throw TCalculoCancelado();
            report(QStringLiteral("Creo el recibo de sueldo de ") + e.nombre, percent);
            // The slip is created with the run as owner but waits in `slips`; it joins the run's
            // list only at the end.
            TSystemObjectPtr object = SystemObjectFactory().CreateObject(TReciboSueldo::StaticClass(), &run);
            auto& slip = static_cast<TReciboSueldo&>(*object);
            report(QStringLiteral("Conceptos de ") + e.nombre + QStringLiteral("..."), percent);
            qint64 legajo = 0;
            // Attendance is looked up by an integer file number, so a text that is not a whole
            // number stops the generation here.
            if (!LegajoNumerico(e.legajo, legajo))
                throw TErrorCalculo(QStringLiteral("El legajo \"") + e.legajo +
                                    QStringLiteral("\" no es un número entero."));
            worker.IniciarRecibo(slip, e, fuente.FamiliaDe(e.uuid), fuente.Asistencia(liq.numero, legajo));
            report(QStringLiteral("Selecciono los conceptos de ") + e.nombre + QStringLiteral(" para la liquidación ") +
                       liq.descripcion,
                   0);
            worker.AgregarDeducciones(slip, fuente.DeduccionesDe(e.uuid));
            TEmbededListProperty* detalle = slip.GetDetalle();
            for (const TConceptoCalculo* c : fuente.ConceptosDe(e.uuid)) {
                // Only the first letter of each side is passed on to decide whether the concept
                // belongs to this kind of run.
                if (!ConceptoAplicaALiquidacion(c->incluirEn.left(1), liq.tipo.left(1))) continue;
                auto* linea = static_cast<TReciboSueldoDetalle*>(detalle->AddNew());
                linea->GetConcepto()->SetLinkedUuid(c->uuid);
                worker.EvaluarConcepto(slip, *linea, *c);
            }
            const TSumasRecibo s = worker.TerminarRecibo(slip);
            totales.Sumar(s);
            slips.push_back(std::move(object));
            report(QStringLiteral("Se completo el recibo de ") + e.nombre + QChar('!'), percent);
            ++done;
            // The cast to double avoids integer division: 1 done of 4 gives 25, not 0. A count of
            // zero gives 100 instead of dividing by it.
            percent = count > 0 ? static_cast<int>(RoundHalfEven(static_cast<double>(done) / count * 100)) : 100;
        } catch (...) {
            // Takes every exception of the try block, cancellation included, along with the
            // employee's number and name. Execute depends on a cancellation still arriving as
            // TCalculoCancelado.
            RelanzarErrorCalculo({e.legajo, e.nombre});
        }
    }

    // Every employee succeeded: the new slips replace the run's (its stored ones are read
    // first, so that the save soft-deletes every one of them).
    TEmbededListProperty* recibos = run.GetRecibos();
    recibos->Clear();  // tells the run and its window once
    {
        // one by one the new slips would refill the window's slip grid each time
        struct TQuiet {
            // Clears osLoading in its destructor, so the state is also lifted when an Add throws.
            // The block closes before the totals are written.
            TLiquidacion& run;
            explicit TQuiet(TLiquidacion& r) : run(r) { run.AddState(osLoading); }
            ~TQuiet() { run.RemoveState(osLoading); }
        } quiet(run);
        for (TSystemObjectPtr& slip : slips) recibos->Add(std::move(slip));
    }
    totales.Escribir(run);
    report(QStringLiteral("Liquidación finalizada!"), 100);
    // The additions above were made under osLoading, so a bound list is filled here in one go;
    // without one there is nothing to show.
    if (IObjectListControl* control = recibos->BoundListControl()) recibos->ShowInObjectList(*control);
}

// Returns 0 in every case: wrong kind of object, success, cancellation or calculation error.
// Exceptions of other types pass through to the caller.
int TCaRecibosGenerar::Execute(TSystemObject* object) {
    auto* run = dynamic_cast<TLiquidacion*>(object);
    if (!run) return 0;
    TModalProgress progress(Caption, QString());
    auto report = [&](const QString& text, int percent) {
        run->ReportProgress(text, percent);
        progress.Update(text, percent);
    };
    try {
        Generar(
            *run, [&] { return progress.Cancelled(); }, report);
    } catch (const TCalculoCancelado&) {
        // The progress window is closed before the message opens, so the two are not up together.
        progress.Close();
        InfoMessage(QStringLiteral("Generación de recibos cancelada."));
    } catch (const TErrorCalculo& error) {
        progress.Close();
        MostrarErrorCalculo(kRecibosNoGenerados, error);
    }
    return 0;
}

}  // namespace tarvelo
