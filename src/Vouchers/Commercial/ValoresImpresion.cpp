// How the money documents print: the receipt, the payment order, the two withholding
// certificates and the funds movement, each read from the commercial database by its
// UUID, every value bound as a parameter.
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "Framework/Core/ShellServices.h"
#include "Framework/Core/SqlText.h"
#include "Framework/Data/FbValues.h"
#include "Platform/Base/DateTime.h"
#include "Platform/Base/Rounding.h"
#include "Vouchers/Commercial/BaseComercial.h"
#include "Vouchers/Commercial/FormatoComercial.h"
#include "Vouchers/Commercial/Valores.h"

namespace tarvelo {
// a namespace of its own: the sources of a library are compiled in batches
namespace impresion_valores {
namespace {

const QString kBandaImputado = QStringLiteral("DETALLE_IMPUTADO");
const QString kBandaValores = QStringLiteral("DETALLE_VALORES");
const QString kBandaDebe = QStringLiteral("DETALLE_DEBE");
const QString kBandaHaber = QStringLiteral("DETALLE_HABER");
const QString kSegunAnexo = QStringLiteral("Según detalle incluído en anexo");
const QString kAnexoOrdenDePago = QStringLiteral("ANEXO DE ORDEN DE PAGO ");
const QString kTituloImputacion = QStringLiteral("DETALLE DE IMPUTACION");
const QString kTituloValores = QStringLiteral("DETALLE DE VALORES");
// Band rows of the payment order go down to this line plus one; the next row opens an
// annex page and goes on its line 5.
constexpr int kUltimaLineaOrdenDePago = 64;
constexpr int kPrimeraLineaAnexo = 4;

// ---------------------------------------------------------------- reading

// A fetched row's fields by position (a missing field reads as NULL).
class TFila {
public:
    explicit TFila(const TFbRow& row) : row_(row) {}
    bool Nulo(int i) const { return CampoNulo(row_, i); }
    QString Texto(int i) const { return CampoTexto(row_, i); }
    double Numero(int i) const { return CampoNumero(row_, i); }
    TDateTime Fecha(int i) const { return FbValueAsDateTime(Campo(row_, i)); }
    // "dd/mm/yyyy"; empty for a null date
    QString FechaTexto(int i) const { return FormatoFecha(Campo(row_, i)); }

private:
    const TFbRow& row_;
};

using TFilaFn = std::function<void(const TFila&)>;

// One print's reading of the commercial database. A statement that fails is reported as
// the data layer reports its failures, and its caller is told.
class TLectura {
public:
    // False when the database cannot be read; the operator has been told why.
    bool Abierta() {
        if (lectura_) return true;
        TLecturaComercial::Informar(lectura_.Error());
        return false;
    }
    bool Filas(const QString& sql, const std::vector<TFbValue>& params, const TFilaFn& onRow) {
        try {
            lectura_.Select(sql, params, [&](const TFbRow& row) { onRow(TFila(row)); });
            return true;
        } catch (const TFbError& e) {
            TLecturaComercial::Informar(e.Message());
            return false;
        }
    }
    bool Contar(const QString& sql, const std::vector<TFbValue>& params, qint64& count) {
        count = 0;
        return Filas(sql, params, [&](const TFila& f) { count = qint64(f.Numero(0)); });
    }
    // The first row of a document's header: false when it failed or found nothing, with
    // the operator told which.
    bool Cabecera(const QString& sql, const std::vector<TFbValue>& params, const TFilaFn& onRow) {
        bool found = false;
        if (!Filas(sql, params, [&](const TFila& f) {
                if (found) return;
                found = true;
                onRow(f);
            }))
            return false;
        if (!found) TLecturaComercial::Informar(kNoExisteComprobante);
        return found;
    }

private:
    TLecturaComercial lectura_;
};

// The same value bound `n` times (the statements that read one document from several tables).
std::vector<TFbValue> Repetido(const QString& uuid, int n) {
    return std::vector<TFbValue>(size_t(n), TFbValue::FromText(uuid));
}

// a - b by whole cents: a difference of equal amounts prints "0,00", never "-0,00"
double Diferencia(double a, double b) { return double(RoundHalfAway(a * 100.0) - RoundHalfAway(b * 100.0)) / 100.0; }

// A date and its day, month and year under `key`, `key`_DIA, `key`_MES, `key`_ANIO;
// nothing for a null date.
void EscribirFecha(TComprobante& v, const QString& key, const TFila& f, int i) {
    const bool nulo = f.Nulo(i);
    const TDateTime d = f.Fecha(i);
    const auto parte = [&](const char* format) {
        return nulo ? QString() : FormatDateTime(QString::fromLatin1(format), d);
    };
    v.PrintVariable(key, parte("dd/mm/yyyy"));
    v.PrintVariable(key + QStringLiteral("_DIA"), parte("dd"));
    v.PrintVariable(key + QStringLiteral("_MES"), parte("mm"));
    v.PrintVariable(key + QStringLiteral("_ANIO"), parte("yyyy"));
}

// ---------------------------------------------------------------- the person block

// The person's columns as the headers select them from `alias`, its city CIU and its
// province PRO: the locality is the person's own column on the receipt and the payment
// order, the city's name on the certificates, which also read whether to withhold.
QString ColumnasPersona(const QString& a, const QString& localidad, bool retener) {
    QStringList columns;
    const auto of = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) columns << a + QChar('.') + QString::fromLatin1(name);
    };
    of({"NUMERO", "CODIGO", "NOMBRE_DE_FANTASIA", "RAZON_SOCIAL", "DIRECCION"});
    columns << localidad << QStringLiteral("PRO.DESCRIPCION");
    of({"CODIGO_POSTAL", "TELEFONO", "FAX", "EMAIL", "WEB", "CONDICION_DE_IVA", "CUIT", "INGRESOS_BRUTOS",
        "IB_BSAS_PERCIBIR"});
    if (retener) of({"IB_BSAS_RETENER"});
    of({"IB_BSAS_COEFICIENTE", "CONTACTO", "HORARIO", "OBSERVACIONES", "CLIENTE_CLAVE_DE_PROVEEDOR", "ENTREGA"});
    return columns.join(QStringLiteral(", "));
}

// The person block read from the columns of ColumnasPersona starting at `first`. The
// certificates print the person's number with ",0" and whether to withhold.
void EscribirPersona(TComprobante& v, const QString& prefix, const TFila& f, int first, bool certificado) {
    static const char* const kTextos[] = {"NUMERO",    "CODIGO",    "NOMBRE_FANTAS", "RAZON_SOCIAL",
                                          "DIRECCION", "LOCALIDAD", "PROVINCIA",     "COD_POSTAL",
                                          "TELEFONO",  "FAX",       "EMAIL",         "WEB"};
    const auto key = [&](const char* suffix) { return prefix + QString::fromLatin1(suffix); };
    int c = first;
    for (const char* suffix : kTextos) {
        if (c == first && certificado)
            v.PrintVariable(key(suffix), FormatoCantidad(f.Numero(c)));
        else
            v.PrintVariable(key(suffix), f.Texto(c));
        ++c;
    }
    v.PrintVariable(key("RESPIVA"), IvaConditionName(f.Texto(c++)));
    v.PrintVariable(key("CUIT"), f.Texto(c++));
    v.PrintVariable(key("IB_NRO"), f.Texto(c++));
    v.PrintVariable(key("IB_PERCIBIR"), TextoSiNo(f.Texto(c++)));
    if (certificado) v.PrintVariable(key("IB_RETENER"), TextoSiNo(f.Texto(c++)));
    v.PrintVariable(key("IB_COEFICIENTE"), FormatoCoeficiente(f.Numero(c++)));
    v.PrintVariable(key("CONTACTO"), f.Texto(c++));
    v.PrintVariable(key("HORARIO"), f.Texto(c++));
    v.PrintVariableMemo(key("OBSERVACIONES"), f.Texto(c++));
    v.PrintVariable(key("CODIGO_PROVEED"), f.Texto(c++));
    v.PrintVariable(key("ENTREGA"), TextoEntrega(f.Texto(c++)));
}

// ---------------------------------------------------------------- receipt and payment order

const QString kJoinsPersona = QStringLiteral(
    "LEFT JOIN PERSONAS C ON %1.RESPONSABLE = C.UUID LEFT JOIN CIUDADES CIU ON C.CIUDAD = CIU.UUID "
    "LEFT JOIN PROVINCIAS PRO ON CIU.PROVINCIA = PRO.UUID ");

// The header of a receipt (COBRANZAS, total collected) or a payment order (PAGOS, total
// paid), in the same thirty columns.
QString CabeceraCobroPagoSql(bool pago) {
    const QString a = pago ? QStringLiteral("PAG") : QStringLiteral("COB");
    const QString table = pago ? QStringLiteral("PAGOS") : QStringLiteral("COBRANZAS");
    const QString total = pago ? QStringLiteral("TOTAL_PAGADO") : QStringLiteral("TOTAL_COBRADO");
    return QStringLiteral("SELECT ") + a + QStringLiteral(".NUMERO, ") + a + QStringLiteral(".NUMERO_OFICIAL, ") + a +
           QStringLiteral(".FECHA_HORA, ") + a + QStringLiteral(".DIAS_DE_EXCESO, ") +
           ColumnasPersona(QStringLiteral("C"), QStringLiteral("C.LOCALIDAD"), false) + QStringLiteral(", ") + a +
           QChar('.') + total + QStringLiteral(", ") + a + QStringLiteral(".TOTAL_APLICADO, ") + a +
           QStringLiteral(".DESCRIPCION, ") + a + QStringLiteral(".NOTA FROM ") + table + QChar(' ') + a + QChar(' ') +
           kJoinsPersona.arg(a) + QStringLiteral("WHERE ") + a + QStringLiteral(".UUID = ?");
}

enum : int { cNumero, cOficial, cFechaHora, cExceso, cPersona, cTotal = 26, cAplicado, cDescripcion, cNota };

void EscribirCabeceraCobroPago(TComprobante& v, const TFila& f, bool pago) {
    v.PrintVariable(QStringLiteral("NUMERO"), FormatoNumeroComprobante(f.Numero(cNumero)));
    if (!f.Nulo(cOficial)) v.PrintVariable(QStringLiteral("OFICIAL"), FormatoNumeroComprobante(f.Numero(cOficial)));
    EscribirFecha(v, QStringLiteral("FECHA"), f, cFechaHora);
    v.PrintVariable(QStringLiteral("EXCESO"), FormatoCantidad(f.Numero(cExceso)));
    EscribirPersona(v, pago ? QStringLiteral("PERSONA_") : QStringLiteral("CLIENTE_"), f, cPersona, false);
    const double total = f.Numero(cTotal);
    const double aplicado = f.Numero(cAplicado);
    v.PrintVariable(pago ? QStringLiteral("TOTAL_PAGADO") : QStringLiteral("TOTAL_COBRADO"), FormatoImporte(total));
    v.PrintVariable(QStringLiteral("TOTAL_LETRAS"), AmountInWords(total));
    v.PrintVariable(QStringLiteral("TOTAL_IMPUTADO"), FormatoImporte(aplicado));
    if (pago) v.PrintVariable(QStringLiteral("TOTAL_A_CUENTA"), FormatoImporte(Diferencia(total, aplicado)));
    v.PrintVariable(QStringLiteral("CONCEPTO"), f.Texto(cDescripcion));
    v.PrintVariableMemo(QStringLiteral("DETALLE"), f.Texto(cNota));
}

// The imputation rows: description, due date, amount, paid, interest, owed, applied.
const QString kImputacionPagoSql = QStringLiteral(
    "SELECT pa.DESCRIPCION, pa.FECHA_VENCIMIENTO, pa.IMPORTE, pa.PAGADO, pa.INTERES, pa.A_PAGAR, pa.APLICADO "
    "FROM PAGOS_APLICADO pa WHERE pa.PAGO = ? AND pa.ESTADO <> 'D' ORDER BY pa.FECHA_VENCIMIENTO");
const QString kImputacionPagoCuentaSql =
    QStringLiteral("SELECT COUNT(*) FROM PAGOS_APLICADO pa WHERE pa.PAGO = ? AND pa.ESTADO <> 'D'");
const QString kImputacionCobroSql = QStringLiteral(
    "SELECT CA.DESCRIPCION, CA.FECHA_VENCIMIENTO, CA.IMPORTE, CA.COBRADO, CA.INTERES, CA.A_PAGAR, CA.APLICADO, "
    "CA.REGISTRO, CA.TIPO FROM COBRANZAS_APLICADO CA WHERE CA.COBRANZA = ? AND CA.ESTADO = 'A'");

// A band's values of one row, in the order of its column keys.
using TValoresFila = std::vector<std::optional<QString>>;
struct TColumnas {
    QStringList keys;
    std::function<TValoresFila(const TFila&)> valores;
};

// Unpaid is the amount less what was paid; pending (the receipt's) is what was owed less
// what was applied.
const TColumnas kColumnasImputacion = {
    {QStringLiteral("IMP_CONCEPTO"), QStringLiteral("IMP_VENCIMIENTO"), QStringLiteral("IMP_IMPORTE"),
     QStringLiteral("IMP_PAGADO"), QStringLiteral("IMP_IMPAGO"), QStringLiteral("IMP_INTERESES"),
     QStringLiteral("IMP_ADEUDADO"), QStringLiteral("IMP_CANCELADO"), QStringLiteral("IMP_PENDIENTE")},
    [](const TFila& f) -> TValoresFila {
        return {f.Texto(0),
                f.FechaTexto(1),
                FormatoImporte(f.Numero(2)),
                FormatoImporte(f.Numero(3)),
                FormatoImporte(Diferencia(f.Numero(2), f.Numero(3))),
                FormatoImporte(f.Numero(4)),
                FormatoImporte(f.Numero(5)),
                FormatoImporte(f.Numero(6)),
                FormatoImporte(Diferencia(f.Numero(5), f.Numero(6)))};
    }};

// The values given on a payment: one selection per table of a label, the description, a
// date and the amount, every row kept; `conConcepto` adds the movement's concept rows.
// Each selection binds the document's UUID once.
struct TSeleccionPago {
    const char* label;
    const char* from;     // the table and its joins
    const char* fecha;    // the date column
    const char* importe;  // the amount column
    const char* rows;     // the filter after the document's key
};
const TSeleccionPago kSeleccionesPago[] = {
    {"EFECTIVO", "PAGOS_EFECTIVO T", "T.FECHA_HORA_PAGO", "T.IMPORTE", "T.ESTADO <> 'D'"},
    {"BILLETES", "PAGOS_BILLETE T", "T.FECHA_HORA_PAGO", "T.IMPORTE", "T.ESTADO <> 'D'"},
    {"CHEQUE", "PAGOS_CHEQUES T", "T.VENCIMIENTO", "T.IMPORTE", "T.ESTADO <> 'D'"},
    // a received cheque passed on: the payment row's description, the cheque's date and amount
    {"CHEQUE 3o.", "PAGOS_CHEQUES_TERCEROS T JOIN COBRANZAS_CHEQUES CH ON T.CHEQUE = CH.UUID", "CH.VENCIMIENTO",
     "CH.IMPORTE", "T.ESTADO <> 'D'"},
    {"TRANSFERENCIA", "PAGOS_TRANSFERENCIAS T", "T.FECHA", "T.IMPORTE", "T.ESTADO <> 'D'"},
    {"BONIFICACION", "PAGOS_BONIFICACION T", "T.FECHA_HORA_PAGO", "T.IMPORTE", "T.ESTADO <> 'D'"},
    {"DEPOSITO EFECTIVO", "PAGOS_DEPOSITO_EFVO T", "T.FECHA_HORA_PAGO", "T.IMPORTE", "T.ESTADO <> 'D'"},
    {"PERCEPCION", "PAGOS_PERCEPCIONES T", "T.FECHA_HORA_PAGO", "T.IMPORTE", "T.ESTADO <> 'D'"},
    {"TARJ. DE CREDITO", "PAGOS_TARJETA_CRED T", "T.FECHA_HORA_PAGO", "T.IMPORTE", "T.ESTADO <> 'D'"},
    {"RETENCION", "PAGOS_RETENCIONES T", "T.FECHA_CERTIFICADO", "T.IMPORTE", "T.ESTADO = 'A'"},
};
const TSeleccionPago kSeleccionConceptoPago = {"CONCEPTO", "PAGOS_CONCEPTO T", "T.FECHA_HORA_PAGO", "T.IMPORTE",
                                               "T.ESTADO = 'A'"};

// A union of selections, each binding the document's UUID once.
struct TUnion {
    QString sql;
    int selecciones = 0;
    std::vector<TFbValue> Params(const QString& uuid) const { return Repetido(uuid, selecciones); }
};

TUnion ValoresPagoUnion(bool conConcepto) {
    std::vector<TSeleccionPago> selections(std::begin(kSeleccionesPago), std::end(kSeleccionesPago));
    if (conConcepto) selections.push_back(kSeleccionConceptoPago);
    QStringList parts;
    // one type of date for the union: the tables keep dates and timestamps
    for (const TSeleccionPago& s : selections)
        parts << QStringLiteral(
                     "SELECT '%1' AS CONCEPTO, T.DESCRIPCION, CAST(%2 AS TIMESTAMP) AS FECHA, "
                     "%3 AS IMPORTE FROM %4 WHERE T.PAGO = ? AND %5")
                     .arg(QString::fromLatin1(s.label), QString::fromLatin1(s.fecha), QString::fromLatin1(s.importe),
                          QString::fromLatin1(s.from), QString::fromLatin1(s.rows));
    return {parts.join(QStringLiteral(" UNION ALL ")), int(selections.size())};
}

// The columns of a payment's values (`suffix` "_H" on the funds movement's credit).
TColumnas ColumnasValorPago(const QString& suffix) {
    return {{QStringLiteral("VAL_CONCEPTO") + suffix, QStringLiteral("VAL_DETALLE") + suffix,
             QStringLiteral("VAL_VENCIMIENTO") + suffix, QStringLiteral("VAL_IMPORTE") + suffix},
            [](const TFila& f) -> TValoresFila {
                return {f.Texto(0), f.Texto(1), f.FechaTexto(2), FormatoImporte(f.Numero(3))};
            }};
}

// The values received on a collection: label, description, amount, type code and the
// row's UUID, duplicates removed; `conConcepto` adds the movement's concept rows.
struct TSeleccionCobro {
    const char* label;
    const char* table;
    const char* code;
};
const TSeleccionCobro kSeleccionesCobro[] = {
    {"Efectivo", "COBRANZAS_EFECTIVO", "CM"},
    {"Billete", "COBRANZAS_BILLETE", "CB"},
    {"Cheque", "COBRANZAS_CHEQUES", "CC"},
    {"Cupón", "COBRANZAS_TARJETAS", "CT"},
    {"Transferencia", "COBRANZAS_TRANSFERENCIAS", "CR"},
    {"Bonificación", "COBRANZAS_BONIFICACION", "CN"},
    {"Retención", "COBRANZAS_RETENCIONES", "CE"},
};
const TSeleccionCobro kSeleccionConceptoCobro = {"Concepto", "COBRANZAS_CONCEPTO", "CP"};

TUnion ValoresCobroUnion(bool conConcepto) {
    std::vector<TSeleccionCobro> selections(std::begin(kSeleccionesCobro), std::end(kSeleccionesCobro));
    if (conConcepto) selections.push_back(kSeleccionConceptoCobro);
    QStringList parts;
    for (const TSeleccionCobro& s : selections)
        parts << QStringLiteral(
                     "SELECT '%1', DESCRIPCION, IMPORTE, '%2', UUID FROM %3 WHERE COBRANZA = ? AND ESTADO <> 'D'")
                     .arg(QString::fromUtf8(s.label), QString::fromLatin1(s.code), QString::fromLatin1(s.table));
    return {parts.join(QStringLiteral(" UNION ")), int(selections.size())};
}

// The columns of a collection's values (`suffix` "_D" on the funds movement's debit).
TColumnas ColumnasValorCobro(const QString& suffix) {
    return {{QStringLiteral("VAL_CONCEPTO") + suffix, QStringLiteral("VAL_DETALLE") + suffix,
             QStringLiteral("VAL_IMPORTE") + suffix},
            [](const TFila& f) -> TValoresFila {
                return {f.Texto(0), f.Texto(1), FormatoImporte(f.Numero(2))};
            }};
}

// A band written one row a line from the line below its Y, on the same page, when the
// layout shows it (otherwise no statement runs). A failed statement leaves it empty.
void BandaSinAnexo(TComprobante& v, TLectura& l, const QString& key, const QString& sql,
                   const std::vector<TFbValue>& params, const TColumnas& columnas) {
    if (!TComprobanteBand(v, key).Visible()) return;
    std::vector<TValoresFila> rows;
    if (!l.Filas(sql, params, [&](const TFila& f) { rows.push_back(columnas.valores(f)); })) rows.clear();
    EscribirBanda(v, key, kReglaBandaComun, columnas.keys, rows);
}

// The frame every money document prints in: a new document, the base print (the layout,
// the job's settings, the free items), one reading, the document written by `escribir`,
// which names it as a refused print does, and the job run. False, with nothing printed,
// when the layout, the database or the document could not be read, or a number did not
// fit its item.
using TEscritura = std::function<bool(TLectura&, const QString& uuid, QString& nombre)>;
bool Imprimir(TComprobante& v, const QString& uuid, const TEscritura& escribir) {
    v.NuevoDocumento();
    v.TComprobante::Print(uuid);
    if (!v.Loaded) return false;  // the data layer has said why
    QString nombre;
    {
        // the reading ends before the job runs: a preview may stay open a long while
        TLectura l;
        if (!l.Abierta() || !escribir(l, uuid.trimmed(), nombre)) return false;
    }
    return v.EjecutarSiCaben(nombre);
}

// A money document as a refused print names it: "Orden de Pago 0000-00000042".
QString Nombre(const TComprobante& v, double numero) { return NombreComercial(v, FormatoNumeroComprobante(numero)); }

// ---------------------------------------------------------------- the payment order's annexes

// The payment order's bands, which go to annex pages headed by the order's number when
// they do not fit.
class TBandasOrdenDePago {
public:
    TBandasOrdenDePago(TComprobante& v, TLectura& l, const QString& uuid, const QString& numero)
        : v_(v), l_(l), uuid_(uuid), numero_(numero), job_(ComprobantePrinter()) {}

    // False when a count failed (nothing is to be printed then).
    bool Imprimir() {
        const TComprobanteBand imputacion(v_, kBandaImputado);
        const TComprobanteBand valores(v_, kBandaValores);
        const TUnion union_ = ValoresPagoUnion(false);
        // a band the layout does not show is neither read nor sent to an annex
        qint64 imputaciones = 0, cantidadValores = 0;
        if (imputacion.Visible() && !l_.Contar(kImputacionPagoCuentaSql, {TFbValue::FromText(uuid_)}, imputaciones))
            return false;
        if (valores.Visible() &&
            !l_.Contar(QStringLiteral("SELECT COUNT(*) FROM (") + union_.sql + QStringLiteral(") V"),
                       union_.Params(uuid_), cantidadValores))
            return false;
        const auto imprimirImputacion = [&](int& r) {
            Banda(imputacion, kImputacionPagoSql, {TFbValue::FromText(uuid_)}, r, kColumnasImputacion);
        };
        const TColumnas columnasValores = ColumnasValorPago(QString());
        const auto imprimirValores = [&](int& r) {
            Banda(valores, union_.sql + QStringLiteral(" ORDER BY 3"), union_.Params(uuid_), r, columnasValores);
        };
        const bool imputacionAnexo = EnSuLugar(imputacion, imputaciones, imprimirImputacion);
        const bool valoresAnexo = EnSuLugar(valores, cantidadValores, imprimirValores);
        if (!imputacionAnexo && !valoresAnexo) return true;
        Anexo();
        int r = kPrimeraLineaAnexo;
        if (imputacionAnexo) {
            job_.WriteDefaultFont(1, 3, kTituloImputacion);
            imprimirImputacion(r);
        }
        if (valoresAnexo) {
            if (imputacionAnexo) {
                r += 2;
                job_.WriteDefaultFont(1, quint8(r), kTituloValores);
                r += 1;
            } else {
                job_.WriteDefaultFont(1, 3, kTituloValores);
            }
            imprimirValores(r);
        }
        return true;
    }

private:
    // Prints a shown band at its place when its LINES hold its rows; otherwise leaves the
    // note at its place and answers true: the band goes to the annex.
    bool EnSuLugar(const TComprobanteBand& band, qint64 count, const std::function<void(int&)>& imprimir) {
        if (!band.Visible()) return false;
        if (band.Item()->IntProperty(QStringLiteral("LINES")) >= count) {
            int r = band.Y();
            imprimir(r);
            return false;
        }
        job_.WriteDefaultFont(quint8(band.X() + 1), quint8(band.Y()), kSegunAnexo);
        return true;
    }
    // The band's rows from the line below `r` on, `r` left on the last line written.
    void Banda(const TComprobanteBand& band, const QString& sql, const std::vector<TFbValue>& params, int& r,
               const TColumnas& columnas) {
        l_.Filas(sql, params, [&](const TFila& f) {
            const TValoresFila values = columnas.valores(f);
            band.PrintLine(r + 1, [&](const TComprobanteItem& column) -> std::optional<QString> {
                const qsizetype at = columnas.keys.indexOf(column.Key());
                return at >= 0 && size_t(at) < values.size() ? values[size_t(at)] : std::nullopt;
            });
            ++r;
            if (r > kUltimaLineaOrdenDePago) {
                Anexo();
                r = kPrimeraLineaAnexo;
            }
        });
    }
    void Anexo() {
        job_.NewPage();
        job_.WriteDefaultFont(1, 1, kAnexoOrdenDePago + numero_);
    }

    TComprobante& v_;
    TLectura& l_;
    QString uuid_, numero_;
    TQmPrinter& job_;
};

// ---------------------------------------------------------------- certificates

QString CabeceraCertificadoSql(bool ganancias) {
    return QStringLiteral("SELECT PR.FECHA_CERTIFICADO, P.NUMERO, PR.NUMERO_CERTIFICADO, ") +
           ColumnasPersona(QStringLiteral("PE"), QStringLiteral("CIU.DESCRIPCION"), true) +
           QStringLiteral(", PR.BASE, PR.ALICUOTA, PR.IMPORTE, P.UUID") +
           (ganancias ? QStringLiteral(", PE.CONCEPTO_DE_COMPRA") : QString()) +
           QStringLiteral(
               " FROM PAGOS_RETENCIONES PR JOIN PAGOS P ON PR.PAGO = P.UUID JOIN PERSONAS PE ON P.RESPONSABLE = PE.UUID "
               "LEFT JOIN CIUDADES CIU ON PE.CIUDAD = CIU.UUID LEFT JOIN PROVINCIAS PRO ON CIU.PROVINCIA = PRO.UUID "
               "WHERE PR.UUID = ? AND PR.ESTADO = 'A'");
}

enum : int {
    kFechaCertificado,
    kNumeroPago,
    kNumeroCertificado,
    kPersonaCertificado,
    kBase = 26,
    kAlicuota,
    kRetenido,
    kPago,
    kConceptoDeCompra
};

const QString kAplicadosCertificadoSql =
    QStringLiteral("SELECT DESCRIPCION, IMPORTE, A_PAGAR FROM PAGOS_APLICADO WHERE PAGO = ? AND ESTADO = 'A'");

// The income-tax regime of a purchase concept; nothing for a concept outside the four.
QString Regimen(const QString& concepto) {
    const QString c = concepto.trimmed();
    if (c == QLatin1String("MATERIA_PRIMA")) return QStringLiteral("ENAJENACION DE BIENES MUEBLES");
    if (c == QLatin1String("BIEN_USO")) return QStringLiteral("ENAJENACION DE BIENES DE USO");
    if (c == QLatin1String("SERVICIO")) return QStringLiteral("SERVICIOS");
    if (c == QLatin1String("ALQUILER")) return QStringLiteral("ALQUILERES");
    return QString();
}

bool ImprimirCertificado(TComprobante& v, const QString& Uuid, bool ganancias) {
    return Imprimir(v, Uuid, [&](TLectura& l, const QString& uuid, QString& nombre) {
        QString pago;
        if (!l.Cabecera(CabeceraCertificadoSql(ganancias), {TFbValue::FromText(uuid)}, [&](const TFila& f) {
                nombre = Nombre(v, f.Numero(kNumeroCertificado));
                v.PrintVariable(QStringLiteral("FECHA"), f.FechaTexto(kFechaCertificado));
                v.PrintVariable(QStringLiteral("NUMERO_PAGO"), FormatoNumeroComprobante(f.Numero(kNumeroPago)));
                v.PrintVariable(QStringLiteral("NUMERO_CERTIFICADO"),
                                FormatoNumeroComprobante(f.Numero(kNumeroCertificado)));
                EscribirPersona(v, QStringLiteral("PERSONA_"), f, kPersonaCertificado, true);
                v.PrintVariable(QStringLiteral("BASE"), FormatoImporte(f.Numero(kBase)));
                // the stored rate is a percentage already
                v.PrintVariable(QStringLiteral("ALICUOTA"), FormatoImporte(f.Numero(kAlicuota)) + QChar('%'));
                v.PrintVariable(QStringLiteral("TOTAL_RETENIDO"), FormatoImporte(f.Numero(kRetenido)));
                v.PrintVariable(QStringLiteral("TOTAL_LETRAS"), AmountInWords(f.Numero(kRetenido)));
                pago = f.Texto(kPago);
                if (ganancias) v.PrintVariable(QStringLiteral("REGIMEN"), Regimen(f.Texto(kConceptoDeCompra)));
            }))
            return false;
        // one applied document a line; a failed read leaves the observations empty
        QStringList aplicados;
        if (!l.Filas(kAplicadosCertificadoSql, {TFbValue::FromText(pago)},
                     [&](const TFila& f) { aplicados << f.Texto(0); }))
            aplicados.clear();
        v.PrintVariableMemo(QStringLiteral("OBSERVACIONES"), aplicados.join(QStringLiteral("\r\n")));
        return true;
    });
}

// ---------------------------------------------------------------- funds movement

const QString kMovimientoSql = QStringLiteral(
    "SELECT FM.NUMERO, FM.FECHA_HORA, FM.FECHA_CONTABLE, FM.IMPORTE, FM.TITULO, FM.OBSERVACIONES "
    "FROM FONDOS_MOVIMIENTOS FM WHERE FM.UUID = ?");

bool ImprimirRecibo(TComprobante& v, const QString& Uuid) {
    return Imprimir(v, Uuid, [&v](TLectura& l, const QString& uuid, QString& nombre) {
        const std::vector<TFbValue> id{TFbValue::FromText(uuid)};
        if (!l.Cabecera(CabeceraCobroPagoSql(false), id, [&](const TFila& f) {
                nombre = Nombre(v, f.Numero(cNumero));
                EscribirCabeceraCobroPago(v, f, false);
            }))
            return false;
        BandaSinAnexo(v, l, kBandaImputado, kImputacionCobroSql, id, kColumnasImputacion);
        const TUnion valores = ValoresCobroUnion(false);
        BandaSinAnexo(v, l, kBandaValores, valores.sql, valores.Params(uuid), ColumnasValorCobro(QString()));
        return true;
    });
}

bool ImprimirOrdenDePago(TComprobante& v, const QString& Uuid) {
    return Imprimir(v, Uuid, [&v](TLectura& l, const QString& uuid, QString& nombre) {
        QString numero;
        if (!l.Cabecera(CabeceraCobroPagoSql(true), {TFbValue::FromText(uuid)}, [&](const TFila& f) {
                numero = FormatoNumeroComprobante(f.Numero(cNumero));
                nombre = Nombre(v, f.Numero(cNumero));
                EscribirCabeceraCobroPago(v, f, true);
            }))
            return false;
        return TBandasOrdenDePago(v, l, uuid, numero).Imprimir();
    });
}

bool ImprimirMovimientoDeFondos(TComprobante& v, const QString& Uuid) {
    return Imprimir(v, Uuid, [&v](TLectura& l, const QString& uuid, QString& nombre) {
        if (!l.Cabecera(kMovimientoSql, {TFbValue::FromText(uuid)}, [&](const TFila& f) {
                nombre = Nombre(v, f.Numero(0));
                v.PrintVariable(QStringLiteral("NUMERO"), FormatoNumeroComprobante(f.Numero(0)));
                EscribirFecha(v, QStringLiteral("FECHA_ALTA"), f, 1);
                EscribirFecha(v, QStringLiteral("FECHA_CONT"), f, 2);
                v.PrintVariable(QStringLiteral("IMPORTE"), FormatoImporte(f.Numero(3)));
                v.PrintVariable(QStringLiteral("IMPORTE_LETRAS"), AmountInWords(f.Numero(3)));
                v.PrintVariable(QStringLiteral("TITULO"), f.Texto(4));
                v.PrintVariableMemo(QStringLiteral("OBSERVACIONES"), f.Texto(5));
            }))
            return false;
        const TUnion debe = ValoresCobroUnion(true);
        BandaSinAnexo(v, l, kBandaDebe, debe.sql, debe.Params(uuid), ColumnasValorCobro(QStringLiteral("_D")));
        const TUnion haber = ValoresPagoUnion(true);
        BandaSinAnexo(v, l, kBandaHaber, haber.sql + QStringLiteral(" ORDER BY 3"), haber.Params(uuid),
                      ColumnasValorPago(QStringLiteral("_H")));
        return true;
    });
}

}  // namespace
}  // namespace impresion_valores

bool TRecibo::Print(const QString& Uuid) { return impresion_valores::ImprimirRecibo(*this, Uuid); }
bool TOrdenDePago::Print(const QString& Uuid) { return impresion_valores::ImprimirOrdenDePago(*this, Uuid); }
bool TCertificadoRetencionIBBA::Print(const QString& Uuid) {
    return impresion_valores::ImprimirCertificado(*this, Uuid, false);
}
bool TCertificadoRetencionGanancias::Print(const QString& Uuid) {
    return impresion_valores::ImprimirCertificado(*this, Uuid, true);
}
bool TMovimientoDeFondos::Print(const QString& Uuid) {
    return impresion_valores::ImprimirMovimientoDeFondos(*this, Uuid);
}

}  // namespace tarvelo
