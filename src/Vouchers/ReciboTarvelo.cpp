/*
 * Prints pay slips on a voucher layout, either one slip or all those of a run. In both classes
 * Preparar makes sure of the layout, reads the data, checks the numbers against their items and
 * only then starts pages on the shared job; Print adds the execution of that job.
 * EscribirReciboTarvelo writes on the current page, so its caller must have opened the page first.
 * PrepararRecibos does the same work on a temporary voucher and also demands a stored design.
 */
#include "Vouchers/ReciboTarvelo.h"

#include "Framework/Core/ShellServices.h"
#include "Vouchers/NumerosComprobante.h"
#include "Vouchers/ReciboTarveloDatos.h"

namespace tarvelo {

const QString kReciboSueldoKind = QStringLiteral("RECDESUELDO");
const QString kLiquidacionSinRecibos = QStringLiteral("La liquidación no tiene recibos para imprimir.");

namespace {

// Both constructors call this before defining items and loading the design, so the slip and the
// run carry the same kind, title and table.
void ConstantesReciboTarvelo(TComprobante& voucher) {
    voucher.ReceiptKind = kReciboSueldoKind;
    voucher.Title = QStringLiteral("Recibo de Sueldo");
    voucher.TableName = QStringLiteral("LIQ_RECIBOS");
    voucher.Letter.clear();
}

// What a band column shows of a line.
enum class TCeldaRecibo { Codigo, Concepto, Cantidad, Haberes, Deducciones, Ninguna };

TCeldaRecibo CeldaDeColumna(const TComprobanteItem& column) {
    static const std::pair<QLatin1String, TCeldaRecibo> keys[] = {
        {QLatin1String("COL_CODIGO"), TCeldaRecibo::Codigo},
        {QLatin1String("COL_CONCEPTOS"), TCeldaRecibo::Concepto},
        {QLatin1String("COL_CANTIDAD"), TCeldaRecibo::Cantidad},
        {QLatin1String("COL_HABERES"), TCeldaRecibo::Haberes},
        {QLatin1String("COL_DEDUCCIONES"), TCeldaRecibo::Deducciones},
    };
    // Keys are compared without regard to case. A column with any other key gets Ninguna and so no
    // value.
    for (const auto& [key, celda] : keys)
        if (column.Key().compare(key, Qt::CaseInsensitive) == 0) return celda;
    return TCeldaRecibo::Ninguna;
}

// The cell of a band column for a line; nothing for a column the slip does not fill.
std::optional<QString> CeldaReciboTarvelo(TCeldaRecibo celda, const TLineaReciboTarvelo& linea) {
    switch (celda) {
        case TCeldaRecibo::Codigo: return linea.codigo;
        case TCeldaRecibo::Concepto: return linea.concepto;
        case TCeldaRecibo::Cantidad: return linea.cantidad;
        case TCeldaRecibo::Haberes: return linea.haberes;
        case TCeldaRecibo::Deducciones: return linea.deducciones;
        case TCeldaRecibo::Ninguna: break;
    }
    // No value is not the same as an empty text: a cell of the line may be blank, while this says
    // the column has no source at all.
    return std::nullopt;
}

// Whether the layout's band of concept lines will be filled: its lines are read only then.
bool ConceptosVisibles(TComprobante& voucher) { return TComprobanteBand(voucher, kBandaConceptos).Visible(); }

}  // namespace

// The widths are starting values, and the number kind set on an item makes a wide value refuse the
// print instead of being cut. TOTAL_NETO starts 10 wide: "999.999,99" fits exactly, while
// "1.234.567,89" needs 12 and is refused until the item is widened.
void DefinirItemsReciboTarvelo(TComprobante& v) {
    struct TVariable {
        const char* key;
        const char* caption;
        TAlignment alignment;
        int width;
        TNumeroItem numero = TNumeroItem::Ninguno;
    };
    static const TVariable variables[] = {
        {"EMPRESA_NOMBRE", "Empresa - Nombre", TAlignment::Left, 50},
        {"EMPRESA_DIRECCION", "Empresa - Dirección", TAlignment::Left, 50},
        {"EMPRESA_CP", "Empresa - Código Postal", TAlignment::Left, 6},
        {"EMPRESA_CIUDAD", "Empresa - Ciudad", TAlignment::Left, 50},
        {"EMPRESA_CUIT", "Empresa - CUIT", TAlignment::Left, 13},
        {"EMPLEADO_NOMBRE", "Empleado - Nombre", TAlignment::Center, 50},
        {"EMPLEADO_LEGAJO", "Empleado - Legajo", TAlignment::Center, 5},
        {"EMPLEADO_CUIL", "Empleado - CUIL", TAlignment::Center, 13},
        {"EMPLEADO_PROFESIONAL", "Empleado - Clasificación Profesional", TAlignment::Center, 30},
        {"EMPLEADO_SECTOR", "Empleado - Sector", TAlignment::Center, 30},
        {"EMPLEADO_TAREA", "Empleado - Tarea", TAlignment::Center, 30},
        {"EMPLEADO_FECHA_INGRESO", "Empleado - Fecha Ingreso", TAlignment::Center, 12},
        {"EMPLEADO_SUELDO", "Empleado - Sueldo", TAlignment::Center, 13, TNumeroItem::Importe},
        {"LIQUIDACION_TIPO", "Tipo Liquidación", TAlignment::Center, 1},
        {"LIQUIDACION_PERIODO", "Periodo Liquidación", TAlignment::Center, 8},
        {"APORTE_PERIODO", "Periodo Aporte", TAlignment::Center, 8},
        {"APORTE_FECHA", "Fecha Aporte", TAlignment::Center, 10},
        {"APORTE_BANCO", "Banco Aporte", TAlignment::Center, 30},
        {"TOTAL_REM", "Total Remunerativo", TAlignment::Right, 10, TNumeroItem::Importe},
        {"TOTAL_N_REM", "Total No Remunerativo", TAlignment::Right, 10, TNumeroItem::Importe},
        {"DEDUCCIONES", "Deducciones", TAlignment::Right, 10, TNumeroItem::Importe},
        {"PAGO_FECHA", "Fecha Pago", TAlignment::Center, 10},
        {"PAGO_BANCO", "Banco Pago", TAlignment::Center, 30},
        {"PAGO_CUENTA", "Cuenta Pago", TAlignment::Center, 30},
        {"TOTAL_NETO", "Total Neto", TAlignment::Right, 10, TNumeroItem::Importe},
        {"TOT_LETRAS", "Total Letras", TAlignment::Left, 30, TNumeroItem::Letras},
    };
    // The keys are plain ASCII; the captions carry accents, so they are read as UTF-8.
    for (const TVariable& var : variables)
        v.AddVariable(QString::fromLatin1(var.key), QString::fromUtf8(var.caption), var.alignment, var.width)->Numero =
            var.numero;
    v.AddVariableMemo(QStringLiteral("OBSERVACIONES"), QStringLiteral("Observaciones"), 10, 50);
    // The band goes in before its columns, which refer to it by this key.
    v.AddItem(tiDetail, kBandaConceptos, TAlignment::Left, 0, QStringLiteral("Detalle de Conceptos"));
    static const TVariable columns[] = {
        {"COL_CODIGO", "Código", TAlignment::Right, 5},
        {"COL_CONCEPTOS", "Conceptos", TAlignment::Left, 50},
        {"COL_CANTIDAD", "Cantidad", TAlignment::Right, 10, TNumeroItem::Cantidad},
        {"COL_HABERES", "Haberes", TAlignment::Right, 10, TNumeroItem::Importe},
        {"COL_DEDUCCIONES", "Deducciones", TAlignment::Right, 10, TNumeroItem::Importe},
    };
    for (const TVariable& col : columns)
        v.AddDetailColumn(tiDetailColumn, QString::fromLatin1(col.key), col.alignment, col.width, kBandaConceptos,
                          QString::fromUtf8(col.caption))
            ->Numero = col.numero;
}

namespace {

// The first number of the slip whose text does not fit its visible item, as the refusal
// says it; empty when every one fits. Texts are not checked: they are cut.
QString NumeroNoCabeRecibo(TComprobante& v, const TReciboTarveloDatos& recibo) {
    for (const auto& [key, text] : recibo.variables) {
        const TComprobanteItem* item = v.FindItem(key);
        if (!item || !item->Visible) continue;  // printed nowhere
        if (QString no = NumeroNoCabe(*item, text, recibo.nombre); !no.isEmpty()) return no;
    }
    const TComprobanteBand band(v, kBandaConceptos);
    if (!band.Visible()) return QString();
    for (const TComprobanteBand::TColumn& column : band.Columns()) {
        // Width, kind and visibility are taken from `written`, but the cell is chosen by the key
        // of `item`; the two must not be swapped.
        const TComprobanteItem& written = *column.written;
        if (written.Numero == TNumeroItem::Ninguno || !written.Visible) continue;
        const TCeldaRecibo celda = CeldaDeColumna(*column.item);
        for (const TLineaReciboTarvelo& linea : recibo.lineas) {
            const std::optional<QString> value = CeldaReciboTarvelo(celda, linea);
            // The cell depends on the column alone, so no value on the first line means none on
            // the others, and the search goes on with the next column.
            if (!value) break;
            if (QString no = NumeroNoCabe(written, *value, recibo.nombre); !no.isEmpty()) return no;
        }
    }
    return QString();
}

}  // namespace

void EscribirReciboTarvelo(TComprobante& v, const TReciboTarveloDatos& recibo, const QString& periodoAnexo) {
    for (const auto& [key, text] : recibo.variables) v.PrintVariable(key, text);
    v.PrintVariableMemo(QStringLiteral("OBSERVACIONES"), recibo.observaciones);
    const TComprobanteBand band(v, kBandaConceptos);
    if (!band.Visible()) return;
    TQmPrinter& job = ComprobantePrinter();
    // each column's cell told by its key once, not on every line: the compares of the
    // keys took 8 % of a run's print (500 slips of 24 lines: 727 -> 669 M instructions)
    std::vector<std::pair<const TComprobanteItem*, TCeldaRecibo>> celdas;
    // The table holds item pointers compared by address, so it serves only this call.
    for (const TComprobanteBand::TColumn& column : band.Columns())
        celdas.emplace_back(column.item, CeldaDeColumna(*column.item));
    const auto celdaDe = [&](const TComprobanteItem& column) {
        for (const auto& [item, celda] : celdas)
            if (item == &column) return celda;
        // An item that is not in the table is still resolved by its key.
        return CeldaDeColumna(column);
    };
    int n = 0;
    for (const TLineaReciboTarvelo& linea : recibo.lineas) {
        ++n;
        const int row = band.Y() + n;
        band.PrintLine(row, [&](const TComprobanteItem& column) { return CeldaReciboTarvelo(celdaDe(column), linea); });
        // checked after every line: a last line past the limit still opens an empty annex
        if (row > kUltimaFilaRecibo) {
            // The annex gets only this heading and the remaining lines; the header values and the
            // remarks were written once, before the loop.
            job.NewPage();
            job.WriteDefaultFont(1, 1,
                                 QStringLiteral("ANEXO DE RECIBO DE SUELDO PERIODO ") + periodoAnexo +
                                     QStringLiteral(" EMPLEADO ") + recibo.legajo);
            n = 0;
        }
    }
}

// DefineItems is called here because a base constructor cannot reach an override of a derived
// class. The items are defined before the design is loaded.
TReciboTarvelo::TReciboTarvelo(quint8 DbIndex) : TComprobante(DbIndex) {
    ConstantesReciboTarvelo(*this);
    DefineItems();
    LoadDesign();
}

void TReciboTarvelo::DefineItems() {
    TComprobante::DefineItems();
    // The catalogue is added only to a voucher that has no items after the base call, so calling
    // this again does not duplicate them.
    if (ItemCount() > 0) return;
    DefinirItemsReciboTarvelo(*this);
}

// The job is executed only after Preparar succeeds; otherwise it would run with whatever it still
// holds. Any answer other than 1 counts as not printed.
bool TReciboTarvelo::Print(const QString& Uuid) { return Preparar(Uuid) && ComprobantePrinter().Execute() == 1; }

bool TReciboTarvelo::Preparar(const QString& Uuid) {
    // When the constructor's load did not succeed, the layout gets one more try here.
    if (!Loaded && !LoadDesign()) return false;  // nothing to print on
    TReciboTarveloDatos recibo;
    if (!LeerReciboTarvelo(Uuid, ConceptosVisibles(*this), recibo)) return false;
    // refused before the job is touched: it still holds the last print, whole
    if (const QString no = NumeroNoCabeRecibo(*this, recibo); !no.isEmpty()) {
        ErrorMessage(no);
        return false;
    }
    ComprobantePrinter().NewDocument();
    // The qualified name is needed: a plain Print would call this class's override, which calls
    // Preparar again without end. It comes after NewDocument so that it writes on the new job.
    TComprobante::Print(Uuid);
    // the one-slip annex names the month and the year side by side
    const QString periodo =
        recibo.uuid.isEmpty() ? QString() : QString::number(recibo.periodoMes) + QString::number(recibo.periodoAno);
    EscribirReciboTarvelo(*this, recibo, periodo);
    return true;
}

TLiquidacionTarvelo::TLiquidacionTarvelo(quint8 DbIndex) : TComprobante(DbIndex) {
    ConstantesReciboTarvelo(*this);
    DefineItems();
    LoadDesign();
}

// Same rule as in TReciboTarvelo: both classes take their items from one catalogue, so a change
// there reaches the slip and the run alike.
void TLiquidacionTarvelo::DefineItems() {
    TComprobante::DefineItems();
    if (ItemCount() > 0) return;
    DefinirItemsReciboTarvelo(*this);
}

bool TLiquidacionTarvelo::Print(const QString& Uuid) { return Preparar(Uuid) && ComprobantePrinter().Execute() == 1; }

bool TLiquidacionTarvelo::Preparar(const QString& Uuid) {
    if (!Loaded && !LoadDesign()) return false;
    // The whole run is held in memory because it is gone through twice, once to check and once to
    // write.
    std::vector<TReciboTarveloDatos> recibos;
    if (!LeerRecibosLiquidacion(Uuid, ConceptosVisibles(*this), recibos)) return false;
    // the job still holds the last print: started on nothing it would print that again
    if (recibos.empty()) {
        InfoMessage(kLiquidacionSinRecibos);
        return false;
    }
    // every slip checked before the first is written: a run prints whole or not at all
    for (const TReciboTarveloDatos& recibo : recibos) {
        // The first number that does not fit ends the check, so the operator is told of one at a
        // time even when several slips have one.
        if (const QString no = NumeroNoCabeRecibo(*this, recibo); !no.isEmpty()) {
            ErrorMessage(no);
            return false;
        }
    }
    TQmPrinter& job = ComprobantePrinter();
    // Only the first slip starts a document, which replaces the last print on the job. A run of
    // three slips makes one NewDocument and two NewPage calls, besides the annex pages; a
    // NewDocument for each slip would not keep them as one job.
    bool first = true;
    for (const TReciboTarveloDatos& recibo : recibos) {
        if (first)
            job.NewDocument();
        else
            job.NewPage();
        first = false;
        // Qualified for the same reason as in TReciboTarvelo::Preparar. It receives the run's
        // UUID, while the slip's own values come from `recibo` in the next call.
        TComprobante::Print(Uuid);  // every slip's first page carries the free items
        // The annex heading of a run names the month alone: "3" for March, where the one-slip
        // print puts "32024" for March 2024.
        EscribirReciboTarvelo(*this, recibo, QString::number(recibo.periodoMes));
    }
    return true;
}

namespace {
// A template because each class declares its own Preparar, not as an override. The voucher lasts
// only for this call; what it wrote stays on the shared job for the caller to run.
template <class TVoucher>
bool PrepararGuardado(const QString& uuid) {
    TVoucher voucher(1);
    // The constructor has already tried to load the layout, so a failure ends here without the
    // second try that Preparar would make.
    if (!voucher.Loaded) return false;  // the data layer told why
    // Loaded does not tell whether a design is stored, so that is asked separately; Print on
    // either class does not ask it.
    if (!voucher.HasStoredDesign()) {
        ErrorMessage(NoHayDisenoGuardado(voucher));
        return false;
    }
    return voucher.Preparar(uuid);
}
}  // namespace

// `what` decides how `uuid` is read, as a run's or as a slip's. After true the caller still has to
// execute the shared job.
bool PrepararRecibos(TImpresionRecibos what, const QString& uuid) {
    if (what == TImpresionRecibos::Liquidacion) return PrepararGuardado<TLiquidacionTarvelo>(uuid);
    return PrepararGuardado<TReciboTarvelo>(uuid);
}

}  // namespace tarvelo
