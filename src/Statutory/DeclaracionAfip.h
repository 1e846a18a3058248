#pragma once
// The run both AFIP declarations (F.931 and the LSD) go through: generate a run's slips,
// recalculate a run's slips or one slip, save the changed ones in one transaction, with
// the same progress texts and percentages on the way. What each declaration reads and how
// it fills a slip is its own, behind a small interface.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "Framework/Core/ObjectLists.h"
#include "Framework/Core/SystemObject.h"
#include "Statutory/EmpleadoAfip.h"

namespace tarvelo {

using TReporteAfip = std::function<void(const QString& text, int percent)>;

enum class TResultadoAfip { Hecho, Fallido, Cancelado };

// `done` out of `total` as a whole percentage, halves to the even number; 0 without a total.
int PorcentajeAfip(qint64 done, qint64 total);

// What the run knows of a declaration.
struct TDeclaracionAfip {
    QString sigla;              // "F931", "LSD": in "Creo el recibo F931 de ..."
    QString detalleGeneracion;  // the generation's text before a fill: "Datos de ", "Conceptos de "
    const TSystemObjectClass* liquidacion = nullptr;  // the run's class
    const TSystemObjectClass* recibo = nullptr;       // the slip's class
    int reciboLiquidacion = 0;                        // the slip's link to its run
    int reciboPersonal = 0;                           // the slip's PERSONAL
    QString generacionFallida, recalculoFallido;
    // The F.931 recalculates working copies under a modal progress with "Cancelar", and
    // puts their values into the slips only when all are done; the LSD fills in place.
    bool recalculoEnCopias = false;
};

// The reads and the fill of a generation.
class IGeneracionAfip {
public:
    virtual ~IGeneracionAfip() = default;
    // Reads the whole run's inputs; `total` is the 100 % mark. False when a read failed
    // (the data layer has shown it).
    virtual bool Leer(qint64& total) = 0;
    // The employees that get a slip, in the run's order.
    virtual size_t Cantidad() const = 0;
    virtual const TEmpleadoAfip& Empleado(size_t i) const = 0;
    // Fills the new slip of employee i (its PERSONAL is set).
    virtual void Llenar(size_t i, TSystemObject& slip) = 0;
};

// The reads and the fill of a recalculation.
class IRecalculoAfip {
public:
    virtual ~IRecalculoAfip() = default;
    // Reads what the fills of these employees need, for `run`; `uno`: the employee of a
    // lone slip ("-" for a slip without one), empty for a whole run. False when a read
    // failed (the data layer has shown it).
    virtual bool Leer(const TSystemObject& run, const QStringList& personal, const QString& uno) = 0;
    // The name the progress texts give the employee.
    virtual QString Nombre(const QString& personal) const = 0;
    virtual void Llenar(TSystemObject& slip, const QString& personal) = 0;
    // The lines under the failure box when the reads of a lone slip failed.
    virtual QStringList LineasFalloRecibo(const QString& /*personal*/) const { return {}; }
};

// The generation without boxes or dialog: builds the slips apart ("Creo el recibo SIGLA de
// NAME", the detail text, the fill, "Se completo el recibo de NAME!", each with the share
// done before it) and puts them into `list` only when every read succeeded and `cancelado`
// never answered true; then "Liquidación finalizada!" at 100. Without `fuentes` (nothing
// to read: the run lacks what it declares) the list is emptied.
TResultadoAfip GenerarRecibosAfip(const TDeclaracionAfip& d, TSystemObject& run, TEmbededListProperty& list,
                                  IGeneracionAfip* fuentes, const std::function<bool()>& cancelado,
                                  const TReporteAfip& report);

// The generation action: `inicio` (when given) at 0, the generation in the modal progress
// with "Cancelar" (a stop of the run cancels too), the failure box, and the run's window
// shows its new list.
void EjecutarGeneracionAfip(const TDeclaracionAfip& d, const QString& caption, TSystemObject& run,
                            TEmbededListProperty& list, IGeneracionAfip* fuentes, const QString& inicio = QString());

// The recalculation of every slip of a run: "Recalculo el recibo SIGLA de NAME", "Datos de
// NAME...", the fill, "Se completo el recibo de NAME!", each with the share of the slips
// before it; outside a create or update window the changed slips are saved in one
// transaction, in one the window shows the list again; then "Recalculo finalizado" at 100.
void RecalcularLiquidacionAfip(const TDeclaracionAfip& d, const QString& caption, TSystemObject& run,
                               TEmbededListProperty& list, IRecalculoAfip& r);

// The recalculation of one slip, of the run that owns it in a window or else of its stored
// run (one that cannot be read recalculates nothing); saved at once outside a create or
// update window when it changed.
void RecalcularReciboAfip(const TDeclaracionAfip& d, const QString& caption, TSystemObject& slip, IRecalculoAfip& r);

// Saves the slips in one transaction; false (everything rolled back, `fallido` and the data
// layer's reason in the error box, after `antesDelAviso`) when any was refused.
bool GuardarRecibosAfip(const std::vector<TSystemObject*>& slips, const QString& fallido,
                        const std::function<void()>& antesDelAviso = {});

// The distinct employees of the slips (PERSONAL at `personal`), in order, empty keys left out.
QStringList EmpleadosDeRecibos(const std::vector<TSystemObject*>& slips, int personal);

// The export's texts over the lines written: "Recibo SIGLA de NAME..." for each slip, with
// the share of the slips before the previous one out of `total`. False as soon as
// `cancelado` answers true.
bool AvisarRecibosExportados(const QString& sigla, const std::vector<QString>& nombres, qint64 total,
                             const TReporteAfip& report, const std::function<bool()>& cancelado = {});

}  // namespace tarvelo
