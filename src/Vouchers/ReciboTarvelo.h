#pragma once
// The pay slip on its stored layout (voucher kind "RECDESUELDO"): TReciboTarvelo prints
// one slip, TLiquidacionTarvelo every active slip of a run as one job, a page per further
// slip. The header values go through the slip's variables, the concept lines through the
// band "CONCEPTOS", continued on annex pages past row 43.
#include "Vouchers/Comprobante.h"

namespace tarvelo {

struct TReciboTarveloDatos;

extern const QString kReciboSueldoKind;       // "RECDESUELDO"
extern const QString kLiquidacionSinRecibos;  // "La liquidación no tiene recibos para imprimir."

// The last row of the band on a page: a line written below it opens an annex page.
inline constexpr int kUltimaFilaRecibo = 43;

class TReciboTarvelo : public TComprobante {
public:
    explicit TReciboTarvelo(quint8 DbIndex);
    void DefineItems() override;
    // Prints the slip `Uuid`; true when the job answered 1. A slip that is not active
    // prints its layout with empty values. Nothing is printed when the layout cannot be read
    // or a number of the slip does not fit its item (told).
    bool Print(const QString& Uuid) override;
    // The same document written on the shared job, which is not run; false when there
    // is nothing to run (the layout or the slip could not be read).
    bool Preparar(const QString& Uuid);
};

class TLiquidacionTarvelo : public TComprobante {
public:
    explicit TLiquidacionTarvelo(quint8 DbIndex);
    void DefineItems() override;
    // Prints every active slip of the run `Uuid` in employee-number order; true when the
    // job answered 1. A run without active slips prints nothing: it is told and answers false;
    // so does a run with a number that does not fit its item, before anything is written.
    bool Print(const QString& Uuid) override;
    // The same document written on the shared job, which is not run; false when there
    // is nothing to run.
    bool Preparar(const QString& Uuid);
};

enum class TImpresionRecibos { Recibo, Liquidacion };
// What the print actions and the tool print: the slip `uuid`, or every active slip of the
// run `uuid`, through the stored layout, written on the shared job, which is not run. False,
// with the reason told, when nothing is to be printed: the layout cannot be read or none is
// stored ("No hay un diseño guardado..."), a number does not fit its item, the run has no slip.
bool PrepararRecibos(TImpresionRecibos what, const QString& uuid);

// The catalogue both declare: the header variables, the remarks, the band and its columns.
void DefinirItemsReciboTarvelo(TComprobante& voucher);

// Writes one slip's values on the shared job's current page, and its lines on the band
// when it is visible, opening annex pages headed with `periodoAnexo` and the employee's
// number.
void EscribirReciboTarvelo(TComprobante& voucher, const TReciboTarveloDatos& recibo, const QString& periodoAnexo);

}  // namespace tarvelo
