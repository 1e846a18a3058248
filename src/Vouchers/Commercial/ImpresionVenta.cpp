// The sales documents' print: the document read whole from the commercial database (the
// header with its client, establishment, carrier and seller, the delivery notes of its
// items, its taxes, due dates and items), then written on a new document of the shared job.
#include <cmath>

#include "Framework/Core/SqlText.h"
#include "Framework/Data/FbValues.h"
#include "Platform/Base/Rounding.h"
#include "Vouchers/Commercial/BaseComercial.h"
#include "Vouchers/Commercial/Factura.h"
#include "Vouchers/Commercial/FormatoComercial.h"

namespace tarvelo {

// named: the library compiles its sources together, and these names are this file's own
namespace impresion_venta {

using TValores = std::vector<std::optional<QString>>;

// How a header column is shown through its variable.
enum class TComo : quint8 {
    Texto,
    // Written with PrintVariableMemo instead of PrintVariable.
    Memo,
    // Fills four variables, the whole date and its three parts (EscribirFecha).
    Fecha,
    RespIva,
    SiNo,
    Coeficiente,
    Entrega,
    Numero,
    Cantidad,
    Importe,
    // Selected but not written by Escribir: the print reads the column through the index that Add
    // returned.
    Ninguno
};

// One column of the select list: its SQL expression, the variable it fills (empty for none) and
// how its value becomes text.
struct TCampo {
    QString sql;
    QString key;
    TComo como;
};

// The header statement's columns in order, with the variable each one shows.
class TCampos {
public:
    // Appends a column and returns its index, which is also its position in the fetched row
    // because Lista keeps the same order. Callers store the index of a column they must read
    // themselves; with the defaults the column is selected and left for them to write.
    int Add(const QString& sql, const QString& key = QString(), TComo como = TComo::Ninguno) {
        campos_.push_back({sql, key, como});
        return int(campos_.size()) - 1;
    }
    // For plain literals. The default here is Texto, while the QString overload defaults to a
    // column that is not shown, so the type of the arguments decides whether a bare column is
    // printed.
    int Add(const char* sql, const char* key, TComo como = TComo::Texto) {
        return Add(QString::fromLatin1(sql), QString::fromLatin1(key), como);
    }
    // The order must stay that of campos_: Escribir takes field i of the row for column i, and the
    // stored indexes count on it too.
    QString Lista() const {
        QStringList list;
        for (const TCampo& c : campos_) list << c.sql;
        return list.join(QStringLiteral(", "));
    }
    // Every column that names a variable.
    void Escribir(TComprobante& v, const TFbRow& row) const;

private:
    std::vector<TCampo> campos_;
};

// Writes the date under `key` and its parts under the same key with _DIA, _MES and _ANIO, for
// layouts that print them apart: the fifth of March fills _DIA with 05 and _MES with 03. A null
// date writes an empty text in each of the four.
void EscribirFecha(TComprobante& v, const QString& key, const TFbValue* value) {
    const bool nulo = !value || value->IsNull();
    const TDateTime d = nulo ? 0 : FbValueAsDateTime(value);
    v.PrintVariable(key, nulo ? QString() : FormatDateTime(QStringLiteral("dd/mm/yyyy"), d));
    v.PrintVariable(key + QStringLiteral("_DIA"), nulo ? QString() : FormatDateTime(QStringLiteral("dd"), d));
    v.PrintVariable(key + QStringLiteral("_MES"), nulo ? QString() : FormatDateTime(QStringLiteral("mm"), d));
    v.PrintVariable(key + QStringLiteral("_ANIO"), nulo ? QString() : FormatDateTime(QStringLiteral("yyyy"), d));
}

void TCampos::Escribir(TComprobante& v, const TFbRow& row) const {
    for (size_t i = 0; i < campos_.size(); ++i) {
        const TCampo& c = campos_[i];
        // Both tests are needed: the A debit note's price-list column arrives as Texto with an
        // empty key, and the amounts the print writes itself arrive as Ninguno.
        if (c.key.isEmpty() || c.como == TComo::Ninguno) continue;
        const int n = int(i);
        switch (c.como) {
            case TComo::Texto: v.PrintVariable(c.key, CampoTexto(row, n)); break;
            case TComo::Memo: v.PrintVariableMemo(c.key, CampoTexto(row, n)); break;
            case TComo::Fecha: EscribirFecha(v, c.key, Campo(row, n)); break;
            case TComo::RespIva: v.PrintVariable(c.key, IvaConditionName(CampoTexto(row, n))); break;
            case TComo::SiNo: v.PrintVariable(c.key, TextoSiNo(CampoTexto(row, n))); break;
            case TComo::Coeficiente: v.PrintVariable(c.key, FormatoCoeficiente(CampoNumero(row, n))); break;
            case TComo::Entrega: v.PrintVariable(c.key, TextoEntrega(CampoTexto(row, n))); break;
            case TComo::Numero: v.PrintVariable(c.key, FormatoNumeroComprobante(CampoNumero(row, n))); break;
            case TComo::Cantidad: v.PrintVariable(c.key, FormatoCantidad(CampoNumero(row, n))); break;
            case TComo::Importe: v.PrintVariable(c.key, FormatoImporte(CampoNumero(row, n))); break;
            case TComo::Ninguno: break;
        }
    }
}

// The twelve address columns of the client (alias C, province PRO).
void Cliente(TCampos& c) {
    c.Add("C.NUMERO", "CLIENTE_NUMERO");
    c.Add("C.CODIGO", "CLIENTE_CODIGO");
    c.Add("C.NOMBRE_DE_FANTASIA", "CLIENTE_NOMBRE_FANTAS");
    c.Add("C.RAZON_SOCIAL", "CLIENTE_RAZON_SOCIAL");
    c.Add("C.DIRECCION", "CLIENTE_DIRECCION");
    c.Add("C.LOCALIDAD", "CLIENTE_LOCALIDAD");
    // The province is reached through the client's city (C.CIUDAD to CIU, CIU.PROVINCIA to PRO),
    // so a client without a city leaves this column null.
    c.Add("PRO.DESCRIPCION", "CLIENTE_PROVINCIA");
    c.Add("C.CODIGO_POSTAL", "CLIENTE_COD_POSTAL");
    c.Add("C.TELEFONO", "CLIENTE_TELEFONO");
    c.Add("C.FAX", "CLIENTE_FAX");
    c.Add("C.EMAIL", "CLIENTE_EMAIL");
    c.Add("C.WEB", "CLIENTE_WEB");
}

// The columns of the establishment the document names (alias E, province EPRO). The joins behind
// them are left joins, so a document without an establishment still gives its row, with nulls in
// these columns.
void Establecimiento(TCampos& c) {
    c.Add("E.CODIGO", "ESTABLECIM_CODIGO");
    c.Add("E.DIRECCION", "ESTABLECIM_DIRECCION");
    c.Add("E.LOCALIDAD", "ESTABLECIM_LOCALIDAD");
    c.Add("EPRO.DESCRIPCION", "ESTABLECIM_PROVINCIA");
    c.Add("E.CODIGO_POSTAL", "ESTABLECIM_COD_POST");
    c.Add("E.TELEFONO", "ESTABLECIM_TELEFONO");
    c.Add("E.FAX", "ESTABLECIM_FAX");
    c.Add("E.EMAIL", "ESTABLECIM_EMAIL");
    c.Add("E.HORARIO", "ESTABLECIM_HORARIO");
    c.Add("E.CONTACTO", "ESTABLECIM_CONTACTO");
    c.Add("E.OBSERVACIONES", "ESTABLECIM_OBSERVACION", TComo::Memo);
}

// The eighteen columns of the carrier (T) or the seller (V).
void Parte(TCampos& c, const QString& alias, const QString& prefix) {
    // `column` is the field in PERSONAS, or null for the province, which comes from a joined
    // table; `key` is the ending put after the caller's prefix.
    struct TColumna {
        const char* column;
        const char* key;
        TComo como;
    };
    // The endings are not always the column names: CODIGO_POSTAL fills COD_POSTAL and
    // CONDICION_DE_IVA fills RESPIVA. They must agree with the variables of the layout, not with
    // the table.
    static const TColumna kColumnas[] = {
        {"NUMERO", "NUMERO", TComo::Texto},
        {"CODIGO", "CODIGO", TComo::Texto},
        {"NOMBRE_DE_FANTASIA", "NOMBRE_FANT", TComo::Texto},
        {"RAZON_SOCIAL", "RAZON_SOCIA", TComo::Texto},
        {"DIRECCION", "DIRECCION", TComo::Texto},
        {"LOCALIDAD", "LOCALIDAD", TComo::Texto},
        {nullptr, "PROVINCIA", TComo::Texto},
        {"CODIGO_POSTAL", "COD_POSTAL", TComo::Texto},
        {"TELEFONO", "TELEFONO", TComo::Texto},
        {"FAX", "FAX", TComo::Texto},
        {"EMAIL", "EMAIL", TComo::Texto},
        {"WEB", "WEB", TComo::Texto},
        {"CONDICION_DE_IVA", "RESPIVA", TComo::RespIva},
        {"CUIT", "CUIT", TComo::Texto},
        {"INGRESOS_BRUTOS", "IB_NRO", TComo::Texto},
        {"CONTACTO", "CONTACTO", TComo::Texto},
        {"HORARIO", "HORARIO", TComo::Texto},
        {"OBSERVACIONES", "OBSERVACIONES", TComo::Memo},
    };
    for (const TColumna& col : kColumnas) {
        // With alias T and prefix TRANSPORTE_, CUIT becomes T.CUIT shown as TRANSPORTE_CUIT, and
        // the null entry becomes TPRO.DESCRIPCION shown as TRANSPORTE_PROVINCIA. Each alias passed
        // here therefore needs a join named alias plus PRO in JoinsPartes.
        const QString sql = col.column ? alias + QChar('.') + QString::fromLatin1(col.column)
                                       : alias + QStringLiteral("PRO.DESCRIPCION");
        c.Add(sql, prefix + QString::fromLatin1(col.key), col.como);
    }
}

// The joins of the parties, cities and provinces after the document F.
QString JoinsPartes() {
    // Left joins throughout, so a missing party gives nulls instead of losing the document. The
    // carrier T hangs from the establishment and not from the document: without an establishment
    // there is no carrier. The text opens with a space because it is appended straight after the
    // FROM clause, and the document must carry the alias F.
    QString s = QStringLiteral(
        " LEFT JOIN PERSONAS C ON F.CLIENTE = C.UUID"
        " LEFT JOIN CIUDADES CIU ON C.CIUDAD = CIU.UUID"
        " LEFT JOIN PROVINCIAS PRO ON CIU.PROVINCIA = PRO.UUID"
        " LEFT JOIN CLIENTES_ESTABLECIMIENTOS E ON F.ESTABLECIMIENTO = E.UUID"
        " LEFT JOIN CIUDADES ECIU ON E.CIUDAD = ECIU.UUID"
        " LEFT JOIN PROVINCIAS EPRO ON ECIU.PROVINCIA = EPRO.UUID"
        " LEFT JOIN PERSONAS T ON E.TRANSPORTE = T.UUID"
        " LEFT JOIN CIUDADES TCIU ON T.CIUDAD = TCIU.UUID"
        " LEFT JOIN PROVINCIAS TPRO ON TCIU.PROVINCIA = TPRO.UUID"
        " LEFT JOIN PERSONAS V ON F.VENDEDOR = V.UUID"
        " LEFT JOIN CIUDADES VCIU ON V.CIUDAD = VCIU.UUID"
        " LEFT JOIN PROVINCIAS VPRO ON VCIU.PROVINCIA = VPRO.UUID"
        " LEFT JOIN CONDICIONES_DE_VENTA CV ON F.CONDICION_DE_VENTA = CV.UUID");
    return s;
}

// The one X mark of a client's condition letter on the B documents and the pro-forma
// (letters of their own, not those IvaConditionName names); empty for any other letter.
QString MarcaCondicion(const QString& letra) {
    // Only the variable's name is returned; the caller writes the X in it and does not touch the
    // other marks. The letter I, which the A documents test for by themselves, has no mark here.
    if (letra == QLatin1String("M")) return QStringLiteral("CLIENTE_XPORMONOTRIBUTO");
    if (letra == QLatin1String("X")) return QStringLiteral("CLIENTE_XPOREXENTO");
    if (letra == QLatin1String("N")) return QStringLiteral("CLIENTE_XPORNOINSCRIPTO");
    if (letra == QLatin1String("T")) return QStringLiteral("CLIENTE_XPORNOCATEGORIZADO");
    if (letra == QLatin1String("Z")) return QStringLiteral("CLIENTE_XPOREXENTOZD");
    if (letra == QLatin1String("C")) return QStringLiteral("CLIENTE_XPORCONSUMIDORFINAL");
    return QString();
}

// The unit price rounded to four decimals, halves to even. The quotient's binary error
// must not decide a half: it is first brought to nine decimals.
double CuatroDecimales(double value) {
    // This is value * 10000 rounded to nine decimals. 1.00005 becomes exactly 10000.5, goes to the
    // even 10000 and gives 1.0000; 1.00015 becomes 10001.5, goes to 10002 and gives 1.0002.
    // Without this step, 10000.5 could arrive as slightly more or less and round to the wrong
    // side.
    const double scaled = std::round(value * 1e13) / 1e9;
    return double(RoundHalfEven(scaled)) / 10000.0;
}

// The order is that of the values LineaItem fills: quantity at 3, unit price at 4, amount at 5 and
// VAT rate at 6. A column moved here must be moved there as well.
const QStringList kColumnasItems = {QStringLiteral("COL_CODIGO"),           QStringLiteral("COL_DESCRIPCION"),
                                    QStringLiteral("COL_UNIDAD_DE_MEDIDA"), QStringLiteral("COL_CANTIDAD"),
                                    QStringLiteral("COL_PRECIO"),           QStringLiteral("COL_IMPORTE"),
                                    QStringLiteral("COL_ALICUOTA_IVA")};

// An items row (code, description, unit, quantity, amount, VAT) as the items band's values;
// adds to the line count, the whole-quantity sum and the amount sum.
struct TTotalesItems {
    // Rows shown, not item lines of the document: grouped by article, one row can gather several
    // lines.
    qint64 lineas = 0;
    // Sum of the quantities after each is rounded to a whole number, so it agrees with the printed
    // column: 1.6 and 1.6 add 2 + 2 = 4.
    qint64 cantidad = 0;
    // Sum of the amounts as read, before any formatting; the closing figures of the B documents
    // start from it.
    double importe = 0;
};
// The row must have the six columns that ItemsVenta and ItemsProforma select, in their order. The
// unit price is not read but worked back from the amount, so a grouped row shows an average: 10
// units at 5 and 10 at 7 arrive as quantity 20 and amount 120 and print the price 6. Call it once
// per row, since each call adds to the totals.
TValores LineaItem(const TFbRow& row, bool redondearPrecio, TTotalesItems& t) {
    const double cantidad = CampoNumero(row, 3);
    const double importe = CampoNumero(row, 4);
    const double iva = CampoNumero(row, 5);
    // Halves go to the even number: 2.5 is shown and added as 2, 3.5 as 4.
    const qint64 entera = RoundHalfEven(cantidad);
    ++t.lineas;
    t.cantidad += entera;
    t.importe += importe;
    TValores values(7);
    values[0] = CampoTexto(row, 0);
    values[1] = CampoTexto(row, 1);
    values[2] = CampoTexto(row, 2);
    values[3] = FormatoCantidad(double(entera));
    // The divisor is the quantity as read, not the rounded one. A quantity of 0 leaves the price
    // without a value, so its column stays blank instead of dividing by zero.
    if (cantidad != 0)
        values[4] = FormatoPrecio(redondearPrecio ? CuatroDecimales(importe / cantidad) : importe / cantidad);
    values[5] = FormatoImporte(importe);
    // An amount of 0 leaves the rate blank for the same reason. On an A document, an amount of 300
    // with a VAT of 63 gives 63 / 300 * 100 = 21.
    if (importe != 0) values[6] = FormatoImporte(iva / importe * 100.0);
    return values;
}

// The document as a refused print names it.
QString NombreVenta(const TComprobante& v, const TFbRow& row, int numero) {
    return NombreComercial(v, FormatoNumeroComprobante(CampoNumero(row, numero)));
}

// A layout without the items band, or with any other value in the property, counts as grouped by
// article. The answer chooses the statement that is run, not just the look of the band.
bool Detallada(const TComprobante& v) {
    const TComprobanteItem* band = v.FindItem(kBandaItems);
    return band && band->IntProperty(kPropiedadDetallada) == 1;
}

// A band the layout does not have counts as hidden, so callers need no separate test for it.
bool BandaVisible(const TComprobante& v, const QString& key) {
    const TComprobanteItem* band = v.FindItem(key);
    return band && band->Visible;
}

// What a sales document print reads, before anything is written.
struct TVentaLeida {
    TFbRow cabecera;
    // Numbers already formatted, ready to be joined; the other lists keep the rows as read.
    QStringList remitos;
    std::vector<TFbRow> impuestos, vencimientos, items;
    bool itemsLeidos = false;
};

// The header statement of the A and B documents and the indexes of the columns the print
// shows by itself.
struct TCabeceraVenta {
    // `campos` and `sql` belong together: the statement is built from these columns, and its row
    // can only be written back through them.
    TCampos campos;
    // Positions in the header row, set by CabeceraVenta. Campo reads the initial -1 as an absent
    // field, so an index left unset gives no value instead of reading outside the row.
    int condicion = -1, descuento = -1, bruto = -1, importeDescuento = -1, neto = -1, noGravado = -1, gravado = -1,
        iva = -1, ib = -1, total = -1, numero = -1;
    QString sql;
};

// Builds one statement for the whole A and B family from the class's `Venta`. A column that
// `Venta` switches off is replaced by a typed null instead of being dropped, so the row always has
// the same number of columns in the same places.
TCabeceraVenta CabeceraVenta(const TFactura::TVenta& venta) {
    TCabeceraVenta h;
    TCampos& c = h.campos;
    c.Add("F.FECHA", "FECHA", TComo::Fecha);
    Cliente(c);
    // The VAT condition, the CUIT and the IB_BSAS figures come from the document's own row F. The
    // name, the address and the contact data come from the client's record C as it stands when
    // printing.
    h.condicion = c.Add("F.CONDICION_DE_IVA", "CLIENTE_RESPIVA", TComo::RespIva);
    c.Add("F.CUIT", "CLIENTE_CUIT");
    c.Add("C.INGRESOS_BRUTOS", "CLIENTE_IB_NRO");
    c.Add("F.IB_BSAS_PERCIBIR", "CLIENTE_IB_PERCIBIR", TComo::SiNo);
    c.Add("F.IB_BSAS_COEFICIENTE", "CLIENTE_IB_COEFICIENTE", TComo::Coeficiente);
    c.Add("F.IB_BSAS_ALICUOTA", "CLIENTE_IB_ALICUOTA", TComo::Coeficiente);
    c.Add("C.CONTACTO", "CLIENTE_CONTACTO");
    c.Add("C.HORARIO", "CLIENTE_HORARIO");
    c.Add("C.OBSERVACIONES", "CLIENTE_OBSERVACIONES", TComo::Memo);
    c.Add("C.CLIENTE_CLAVE_DE_PROVEEDOR", "CLIENTE_CODIGO_PROVEED");
    c.Add("C.ENTREGA", "CLIENTE_ENTREGA", TComo::Entrega);
    Establecimiento(c);
    Parte(c, QStringLiteral("T"), QStringLiteral("TRANSPORTE_"));
    Parte(c, QStringLiteral("V"), QStringLiteral("VENDEDOR_"));
    // These amounts name no variable because the A and B documents show them differently;
    // ImprimirVenta reads them by index and writes them itself.
    h.bruto = c.Add(QStringLiteral("F.IMPORTE_BRUTO"));
    h.descuento =
        c.Add(venta.Descuento ? QStringLiteral("F.DESCUENTO") : QStringLiteral("CAST(NULL AS DOUBLE PRECISION)"));
    h.importeDescuento = c.Add(QStringLiteral("F.IMPORTE_DESCUENTO"));
    h.neto = c.Add(QStringLiteral("F.IMPORTE_NETO"));
    h.noGravado = c.Add(QStringLiteral("F.IMPORTE_NO_GRAVADO"));
    h.gravado = c.Add(QStringLiteral("F.IMPORTE_GRAVADO"));
    h.iva = c.Add(QStringLiteral("F.IMPORTE_IVA"));
    h.ib = c.Add(QStringLiteral("F.IMPORTE_IB"));
    h.total = c.Add(QStringLiteral("F.IMPORTE_TOTAL"));
    c.Add("F.OBSERVACIONES", "DETALLE", TComo::Memo);
    c.Add("CV.DESCRIPCION", "CONDICION_DE_VENTA");
    // The alias PL exists only when the join below is added under this same condition. The two
    // tests must change together, or the statement would name a table it does not join.
    if (venta.ListaDePrecios)
        c.Add("PL.DESCRIPCION", "LISTA_DE_PRECIOS");
    else  // the A debit note shows no price list; the B ones an empty one
        c.Add(QStringLiteral("CAST(NULL AS VARCHAR(1))"),
              venta.Forma == TFactura::TVenta::A ? QString() : QStringLiteral("LISTA_DE_PRECIOS"), TComo::Texto);
    c.Add("F.CAE_CODIGO", "CAE_CODIGO");
    c.Add("F.CAE_VENCIMIENTO", "CAE_VENCIMIENTO");
    c.Add("F.CAE_OBSERVACION", "CAE_OBSERVACION", TComo::Memo);
    // Written as a variable like the others, and its index is kept as well for the name handed to
    // EjecutarSiCaben.
    h.numero = c.Add("F.NUMERO", "NUMERO_FACTURA", TComo::Numero);
    // Parameters are bound by position: the document's identifier, then its letter. Because of the
    // filter on TIPO, a document of another letter gives no row, and ImprimirVenta reports it as
    // one that does not exist.
    h.sql = QStringLiteral("SELECT ") + c.Lista() + QStringLiteral(" FROM ") + venta.Documento + QStringLiteral(" F") +
            JoinsPartes() +
            (venta.ListaDePrecios ? QStringLiteral(" LEFT JOIN PRECIOS_LISTAS PL ON F.LISTA_DE_PRECIOS = PL.UUID")
                                  : QString()) +
            QStringLiteral(" WHERE F.UUID = ? AND F.TIPO = ?");
    return h;
}

// The items of a sales document: one row per item line, or per article.
QString ItemsVenta(const TFactura::TVenta& venta, bool detallada) {
    // The items table and the column linking it to the document both come from this name: for
    // FACTURA_DE_VENTA they start from factura_de_venta_item and i.factura_de_venta. Only the
    // table name goes through TablaComercial.
    const QString d = venta.Documento.toLower();
    // VAT included as (100 + rate) / 100 after the product: the engine divides exact numbers
    // at the dividend's scale, so 1 + rate / 100 would take 10,50 % for 10 %
    const QString importe = venta.Forma == TFactura::TVenta::B
                                ? QStringLiteral("i.cantidad*i.precio*(100+i.alicuota_iva)/100")
                                : QStringLiteral("i.cantidad*i.precio");
    const QString iva = QStringLiteral("i.cantidad*i.precio*i.alicuota_iva/100");
    // Shared by both forms of the statement, with the document's identifier as its one parameter.
    // The left joins keep a line whose article or unit is not found, and estado='A' drops the
    // lines in any other state.
    const QString from = QStringLiteral(" from ") + TablaComercial(d + QStringLiteral("_item")) +
                         QStringLiteral(
                             " i"
                             " left join articulos_items ai on i.articulo = ai.uuid"
                             " left join articulos_cabeceras ac on ai.articulo_cab = ac.uuid"
                             " left join unidades_de_medida um on ac.unidad_de_medida = um.uuid"
                             " where i.") +
                         d + QStringLiteral(" = ? and i.estado='A'");
    // One row per item line in the document's own order, with the bar code of the article item as
    // its code. Both forms must select the same six columns in the same order, because LineaItem
    // reads them by position.
    if (detallada)
        return QStringLiteral(
                   "select ai.codigo_barras as codigo, ai.descripcion, um.codigo as unidad_medida, i.cantidad, ") +
               importe + QStringLiteral(" as importe, ") + iva + QStringLiteral(" as iva") + from +
               QStringLiteral(" order by i.orden");
    // Lines that share article header and unit are added up: 2, 3 and 1 units of three items of
    // one article become a row of 6. The sums are taken over the same expressions as the detailed
    // form. Lines without an article have null codes and fall together in one group.
    return QStringLiteral(
               "select ac.codigo as codigo, ac.descripcion, um.codigo as unidad_medida, sum(i.cantidad), sum(") +
           importe + QStringLiteral(") as importe, sum(") + iva + QStringLiteral(") as iva") + from +
           QStringLiteral(" group by ac.codigo, ac.descripcion, um.codigo");
}

// The pro-forma's header: the document, its order assembly and the order or bag it
// assembles, and the parties.
struct TCabeceraProforma {
    TCampos campos;
    // Positions in the header row, as in TCabeceraVenta. `clase`, `bolsa` and the two numbers
    // serve to tell an order from a bag, and `lista` feeds the items statement.
    int condicion = -1, total = -1, clase = -1, bolsa = -1, numeroBolsa = -1, numeroPedido = -1, lista = -1,
        numero = -1;
    QString sql;
};

// Unlike the sales header, this one shows the stored amounts directly through their variables. The
// total is the exception and is kept by index, because ImprimirProforma writes it in three
// variables, one of them in words.
TCabeceraProforma CabeceraProforma() {
    TCabeceraProforma h;
    TCampos& c = h.campos;
    h.numero = c.Add("F.NUMERO", "NUMERO_FACTURA", TComo::Numero);
    c.Add("F.FECHA_HORA", "FECHA", TComo::Fecha);
    Cliente(c);
    // Here the VAT condition, the CUIT and the IB_BSAS data are read from the client's record,
    // where the A and B documents read them from the document.
    h.condicion = c.Add("C.CONDICION_DE_IVA", "CLIENTE_RESPIVA", TComo::RespIva);
    c.Add("C.CUIT", "CLIENTE_CUIT");
    c.Add("C.INGRESOS_BRUTOS", "CLIENTE_IB_NRO");
    c.Add("C.IB_BSAS_PERCIBIR", "CLIENTE_IB_PERCIBIR", TComo::SiNo);
    c.Add("C.IB_BSAS_COEFICIENTE", "CLIENTE_IB_COEFICIENTE", TComo::Coeficiente);
    c.Add("C.CONTACTO", "CLIENTE_CONTACTO");
    c.Add("C.HORARIO", "CLIENTE_HORARIO");
    c.Add("C.OBSERVACIONES", "CLIENTE_OBSERVACIONES", TComo::Memo);
    c.Add("C.CLIENTE_CLAVE_DE_PROVEEDOR", "CLIENTE_CODIGO_PROVEED");
    c.Add("C.ENTREGA", "CLIENTE_ENTREGA", TComo::Entrega);
    Establecimiento(c);
    Parte(c, QStringLiteral("T"), QStringLiteral("TRANSPORTE_"));
    Parte(c, QStringLiteral("V"), QStringLiteral("VENDEDOR_"));
    c.Add("F.IMPORTE_IB", "IMPORTE_ING_BRUTOS", TComo::Importe);
    c.Add("F.IMPORTE_IVA", "IMPORTE_IVA", TComo::Importe);
    h.total = c.Add(QStringLiteral("F.IMPORTE_TOTAL"));
    c.Add("CV.DESCRIPCION", "CONDICION_DE_VENTA");
    c.Add("PL.DESCRIPCION", "LISTA_DE_PRECIOS");
    c.Add("F.IMPORTE_BRUTO", "SUBTOTAL_SIN_DESCUENTO", TComo::Importe);
    c.Add("F.IMPORTE_DESCUENTO", "IMPORTE_DESCUENTO", TComo::Importe);
    c.Add("F.IMPORTE_NETO", "SUBTOTAL", TComo::Importe);
    // The stored count fills this variable, so ImprimirProforma writes only the number of lines
    // from the rows it reads.
    c.Add("F.CANTIDAD_ITEMS", "CANTIDAD_DE_ITEMS", TComo::Cantidad);
    c.Add("F.TIPO", "TIPO");
    h.clase = c.Add(QStringLiteral("PARM.TIPO"));
    // Only whether it is null matters: a value means that the assembly points to a bag.
    h.bolsa = c.Add(QStringLiteral("PBOL.UUID"));
    h.numeroBolsa = c.Add(QStringLiteral("PBOL.NUMERO"));
    h.numeroPedido = c.Add(QStringLiteral("PED.NUMERO"));
    // Not shown; it is the first parameter of the statement that prices the items.
    h.lista = c.Add(QStringLiteral("F.LISTA_DE_PRECIOS"));
    // The pro-forma has the same UUID as the order assembly PARM it belongs to. PARM.COMPROBANTE
    // may point to an order or to a bag, so it is looked up in both tables and the one that does
    // not match stays null. There is no filter by letter, so the identifier is the only parameter.
    h.sql = QStringLiteral("SELECT ") + c.Lista() +
            QStringLiteral(" FROM FACTURA_PROFORMA F LEFT JOIN PEDIDOS_ARMADO PARM ON PARM.UUID = F.UUID") +
            JoinsPartes() +
            QStringLiteral(
                " LEFT JOIN PRECIOS_LISTAS PL ON F.LISTA_DE_PRECIOS = PL.UUID"
                " LEFT JOIN PEDIDOS PED ON PARM.COMPROBANTE = PED.UUID"
                " LEFT JOIN PEDIDOS_BOLSAS PBOL ON PARM.COMPROBANTE = PBOL.UUID"
                " WHERE F.UUID = ?");
    return h;
}

// The assembled items of a pro-forma priced by its list: one row per article item, or per
// article header. An item without an active price in the list or an active VAT type is
// left out.
QString ItemsProforma(bool detallada) {
    // Parameters follow their place in the text: the price list, inside the join, comes before the
    // assembly's identifier in the WHERE. The inner joins also drop an item whose size or colour
    // is not found, and INCLUIDO > 0 drops those with nothing assembled. Each active price that
    // matches gives a row, so the statement counts on one per article and list.
    const QString from = QStringLiteral(
        " FROM PEDIDOS_ARMADO PA"
        " INNER JOIN PEDIDOS_ARMADO_ITEM PAI ON PAI.PEDIDO_ARMADO = PA.UUID"
        " INNER JOIN ARTICULOS_ITEMS AI ON PAI.ARTICULO = AI.UUID"
        " INNER JOIN ARTICULOS_CABECERAS AC ON AI.ARTICULO_CAB = AC.UUID"
        " INNER JOIN ARTICULOS_TALLES TAL ON AI.TALLE = TAL.UUID"
        " INNER JOIN ARTICULOS_COLORES COL ON AI.COLOR = COL.UUID"
        " INNER JOIN PRECIOS_ARTICULOS PR ON PR.ARTICULO = PAI.ARTICULO AND PR.LISTA_DE_PRECIOS = ? AND PR.ESTADO = 'A'"
        " INNER JOIN TIPOS_DE_IVA TI ON AC.TIPO_DE_IVA = TI.UUID AND TI.ESTADO = 'A'"
        " LEFT JOIN UNIDADES_DE_MEDIDA UM ON AC.UNIDAD_DE_MEDIDA = UM.UUID"
        " WHERE PA.UUID = ? AND PAI.INCLUIDO > 0 AND PAI.ESTADO = 'A'");
    // The code joins article, colour and size, as in 100-05-42, and the rows are sorted by those
    // three parts. An item with 3 units at 200 and a rate of 21 gives an amount of 600 and a VAT
    // of 126.
    if (detallada)
        return QStringLiteral(
                   "SELECT AC.CODIGO || '-' || COL.CODIGO || '-' || TAL.CODIGO, AI.DESCRIPCION, UM.CODIGO, "
                   "PAI.INCLUIDO, PAI.INCLUIDO * PR.PRECIO, PAI.INCLUIDO * PR.PRECIO * TI.ALICUOTA / 100") +
               from + QStringLiteral(" ORDER BY AC.CODIGO, COL.CODIGO, TAL.CODIGO");
    // The same six columns summed per article header, so sizes and colours disappear from the code
    // and the description is the header's.
    return QStringLiteral(
               "SELECT AC.CODIGO, AC.DESCRIPCION, UM.CODIGO, SUM(PAI.INCLUIDO), SUM(PAI.INCLUIDO * PR.PRECIO), "
               "SUM(PAI.INCLUIDO * PR.PRECIO * TI.ALICUOTA / 100)") +
           from + QStringLiteral(" GROUP BY AC.CODIGO, AC.DESCRIPCION, UM.CODIGO");
}

}  // namespace impresion_venta


// `Venta.Forma` decides the path: A and B share one method, which tells them apart where they
// differ, and the pro-forma has its own because its data comes from other tables.
bool TFactura::Print(const QString& Uuid) {
    switch (Venta.Forma) {
        case TVenta::A:
        case TVenta::B: return ImprimirVenta(Uuid);
        case TVenta::Proforma: return ImprimirProforma(Uuid);
        case TVenta::Ninguna: break;
    }
    return TComprobante::Print(Uuid);
}

// Passes the statement and its parameters on unchanged. The callback is left unnamed because this
// reading makes no use of it.
bool TFactura::ReadDocuments(const QString& Sql, const std::vector<TFbValue>& Params, const std::function<QString()>&,
                             std::vector<TFbRow>& Rows) const {
    return LeerDocumentosComerciales(Sql, Params, Rows);
}

// Works in two stages: first everything is read into `leida`, then the document is started and
// written. Any failure while reading returns false before NuevoDocumento, so a half-filled
// document never gets into the shared job. A new query belongs in the first stage for the same
// reason.
bool TFactura::ImprimirVenta(const QString& Uuid) {
    // a layout that could not be read prints nothing (the data layer has said why)
    if (!Loaded && !LoadDesign()) return false;
    const bool esA = Venta.Forma == TVenta::A;
    const impresion_venta::TCabeceraVenta cabecera = impresion_venta::CabeceraVenta(Venta);
    const TFbValue uuid = TFbValue::FromText(Uuid);
    const QString& d = Venta.Documento;

    impresion_venta::TVentaLeida leida;
    {
        // Lives only inside this block, so the reading object is gone before the first variable is
        // written.
        TLecturaComercial lectura;
        if (!lectura) {
            TLecturaComercial::Informar(lectura.Error());
            return false;
        }
        try {
            // An empty result is not a database error, so it is tested apart and reported with its
            // own message.
            std::vector<TFbRow> rows = lectura.Rows(cabecera.sql, {uuid, TFbValue::FromText(Letter)});
            if (rows.empty()) {
                TLecturaComercial::Informar(kNoExisteComprobante);
                return false;
            }
            leida.cabecera = std::move(rows.front());
            // The tables are those of the invoices, named outright, so `Remitos` suits only a
            // class whose document is FACTURA_DE_VENTA. `distinct` is needed because several items
            // can come from one delivery note, whose number should appear once.
            if (Venta.Remitos)
                lectura.Select(
                    QStringLiteral("select distinct re.numero from factura_de_venta fa"
                                   " inner join factura_de_venta_item fi on fi.factura_de_venta = fa.uuid"
                                   " inner join factura_de_venta_item_remito fr on fr.factura_item = fi.uuid"
                                   " inner join remito_de_envio_item ri on fr.remito_item = ri.uuid"
                                   " inner join remito_de_envio re on ri.remito_de_envio = re.uuid"
                                   " where fa.uuid = ?"),
                    {uuid}, [&](const TFbRow& row) { leida.remitos << FormatoNumeroComprobante(CampoNumero(row, 0)); });
            // Only the A documents list their VAT by rate. The table and its link column are named
            // after the document: for FACTURA_DE_VENTA, FACTURA_DE_VENTA_IMPUESTO and the column
            // FACTURA_DE_VENTA.
            if (esA)
                leida.impuestos =
                    lectura.Rows(QStringLiteral("SELECT BASE, ALICUOTA, IMPORTE FROM ") +
                                     TablaComercial(d + QStringLiteral("_IMPUESTO")) + QStringLiteral(" WHERE ") + d +
                                     QStringLiteral(" = ? AND IMPUESTO='IVA' AND ESTADO='A' "
                                                    "ORDER BY ORDEN, ALICUOTA"),
                                 {uuid});
            // Sorted by date, because the numbered variables below take the first three rows.
            leida.vencimientos =
                lectura.Rows(QStringLiteral("SELECT DESCRIPCION, FECHA, IMPORTE FROM ") +
                                 TablaComercial(d + QStringLiteral("_VENCIM")) + QStringLiteral(" WHERE ") + d +
                                 QStringLiteral(" = ? AND ESTADO='A' ORDER BY FECHA"),
                             {uuid});
            // the A documents read their items only for a band that shows them
            if (Venta.Items && (!esA || impresion_venta::BandaVisible(*this, kBandaItems))) {
                // The B documents get here even with the band hidden: their item counts, and for
                // some of them the closing figures, come from these rows and are printed outside
                // the band.
                leida.items =
                    lectura.Rows(impresion_venta::ItemsVenta(Venta, impresion_venta::Detallada(*this)), {uuid});
                leida.itemsLeidos = true;
            }
        } catch (const TFbError& e) {
            // One handler serves all the reads above: whichever fails, the message is shown and
            // nothing has been started.
            TLecturaComercial::Informar(e.Message());
            return false;
        }
    }

    // From here on the shared job changes. The new document must exist before anything is written,
    // and the header's variables follow the base print.
    NuevoDocumento();
    TComprobante::Print(Uuid);
    const TFbRow& f = leida.cabecera;
    cabecera.campos.Escribir(*this, f);
    // The letter as stored, used for the X marks; Escribir has already written the condition's
    // name in CLIENTE_RESPIVA.
    const QString condicion = CampoTexto(f, cabecera.condicion);
    if (esA) {
        PrintVariable(QStringLiteral("CLIENTE_XPORINSCRIPTO"),
                      condicion == QLatin1String("I") ? QStringLiteral("X") : QString());
        // The A documents print the amounts stored in the header without recalculating them from
        // the items. The net amount goes to both SUBTOTAL and SUBTOTAL2.
        PrintVariable(QStringLiteral("SUBTOTAL_SIN_DESCUENTO"), FormatoImporte(CampoNumero(f, cabecera.bruto)));
        PrintVariable(QStringLiteral("DESCUENTO_GLOBAL"), FormatoImporte(CampoNumero(f, cabecera.descuento)));
        PrintVariable(QStringLiteral("IMPORTE_DESCUENTO"), FormatoImporte(CampoNumero(f, cabecera.importeDescuento)));
        PrintVariable(QStringLiteral("SUBTOTAL"), FormatoImporte(CampoNumero(f, cabecera.neto)));
        PrintVariable(QStringLiteral("SUBTOTAL2"), FormatoImporte(CampoNumero(f, cabecera.neto)));
        PrintVariable(QStringLiteral("IMPORTE_NO_GRAVADO"), FormatoImporte(CampoNumero(f, cabecera.noGravado)));
        PrintVariable(QStringLiteral("IVA_GRAVADO_INSCRIPTO_T"), FormatoImporte(CampoNumero(f, cabecera.gravado)));
        const double iva = CampoNumero(f, cabecera.iva);
        // Here the VAT goes to the variable without the final _T, and its rate is worked back from
        // the amounts: 210 on a taxed 1000 gives 21. With nothing taxed the rate is not written,
        // which avoids a division by zero.
        if (Venta.IvaSinTotal) {
            PrintVariable(QStringLiteral("IVA_IMP_INSCRIPTO"), FormatoImporte(iva));
            const double gravado = CampoNumero(f, cabecera.gravado);
            if (gravado != 0)
                PrintVariable(QStringLiteral("IVA_PORC_INSCRIPTO"), FormatoImporte(iva / gravado * 100.0));
        } else {
            PrintVariable(QStringLiteral("IVA_IMP_INSCRIPTO_T"), FormatoImporte(iva));
        }
    } else {
        const QString marca = impresion_venta::MarcaCondicion(condicion);
        if (!marca.isEmpty()) PrintVariable(marca, QStringLiteral("X"));
    }
    // Kept in a variable because the B documents with `CierreDesdeTotal` start their closing
    // figures from it too.
    const double total = CampoNumero(f, cabecera.total);
    PrintVariable(QStringLiteral("IMPORTE_ING_BRUTOS"), FormatoImporte(CampoNumero(f, cabecera.ib)));
    PrintVariable(QStringLiteral("TOTAL"), FormatoImporte(total));
    PrintVariable(QStringLiteral("TOTAL2"), FormatoImporte(total));
    PrintVariable(QStringLiteral("TOTAL_LETRAS"), AmountInWords(total));

    // The numbers are joined by a comma without a space. An invoice that has no delivery notes
    // writes an empty text.
    if (Venta.Remitos) PrintVariable(QStringLiteral("REMITOS"), leida.remitos.join(QChar(',')));

    if (esA) {
        std::vector<impresion_venta::TValores> lineas;
        // The first three rows also fill the variables ending in _1, _2 and _3, so a layout can
        // show them without the band; a fourth row appears in the band only. With fewer rows, the
        // variables left over are not written.
        for (size_t n = 0; n < leida.impuestos.size(); ++n) {
            const TFbRow& row = leida.impuestos[n];
            const QString base = FormatoImporte(CampoNumero(row, 0));
            const QString alicuota = FormatoImporte(CampoNumero(row, 1));
            const QString importe = FormatoImporte(CampoNumero(row, 2));
            if (n < 3) {
                const QString s = QString::number(n + 1);
                PrintVariable(QStringLiteral("IVA_GRAVADO_INSCRIPTO_") + s, base);
                PrintVariable(QStringLiteral("IVA_PORC_INSCRIPTO_") + s, alicuota);
                PrintVariable(QStringLiteral("IVA_IMP_INSCRIPTO_") + s, importe);
            }
            // The description is a fixed text because the query takes only the rows whose IMPUESTO
            // is IVA. The order of the four values must be that of the keys passed below.
            lineas.push_back({QStringLiteral("IVA"), base, alicuota, importe});
        }
        EscribirBanda(*this, kBandaImpuestos, ReglaBanda(kBandaImpuestos),
                      {QStringLiteral("IMP_DESCRIPCION"), QStringLiteral("IMP_BASE"), QStringLiteral("IMP_ALICUOTA"),
                       QStringLiteral("IMP_IMPORTE")},
                      lineas);
    }

    {
        std::vector<impresion_venta::TValores> lineas;
        // The same scheme as the taxes, for both letters: the three earliest due dates fill
        // numbered variables, and all of them go to the band.
        for (size_t n = 0; n < leida.vencimientos.size(); ++n) {
            const TFbRow& row = leida.vencimientos[n];
            const QString descripcion = CampoTexto(row, 0);
            const QString fecha = FormatoFecha(Campo(row, 1));
            const QString importe = FormatoImporte(CampoNumero(row, 2));
            if (n < 3) {
                const QString s = QString::number(n + 1);
                PrintVariable(QStringLiteral("VEN_DESCRIPCION_") + s, descripcion);
                PrintVariable(QStringLiteral("VEN_FECHA_") + s, fecha);
                PrintVariable(QStringLiteral("VEN_IMPORTE_") + s, importe);
            }
            lineas.push_back({descripcion, fecha, importe});
        }
        EscribirBanda(*this, kBandaVencimientos, ReglaBanda(kBandaVencimientos),
                      {QStringLiteral("VEN_DESCRIPCION"), QStringLiteral("VEN_FECHA"), QStringLiteral("VEN_IMPORTE")},
                      lineas);
    }

    if (Venta.Items) {
        impresion_venta::TTotalesItems totales;
        std::vector<impresion_venta::TValores> lineas;
        lineas.reserve(leida.items.size());
        // The A documents leave the rounding of the price to its mask. The B documents bring it to
        // four decimals first, unless the class switches that off.
        const bool redondear = !esA && Venta.PrecioRedondeado;
        // This loop must run before the closing figures and whether or not the band is shown,
        // because LineaItem fills `totales` as it goes.
        for (const TFbRow& row : leida.items) lineas.push_back(impresion_venta::LineaItem(row, redondear, totales));
        EscribirBanda(*this, kBandaItems, ReglaBanda(kBandaItems), impresion_venta::kColumnasItems, lineas);
        PrintVariable(QStringLiteral("CANTIDAD_DE_ITEMS"), FormatoCantidad(double(totales.cantidad)));
        PrintVariable(QStringLiteral("CANTIDAD_DE_LINEAS"), FormatoCantidad(double(totales.lineas)));
        if (!esA) {
            const double descuento = CampoNumero(f, cabecera.descuento);
            if (Venta.CierreDesdeTotal) {
                PrintVariable(QStringLiteral("SUBTOTAL"), FormatoImporte(total));
                // The total is taken as the amount after the discount, so the one before it is
                // found by dividing: 900 with a discount of 10 gives 900 / 0.9 = 1000. A discount
                // of 100 would divide by zero, so the variable is then not written.
                if (descuento != 100)
                    PrintVariable(QStringLiteral("SUBTOTAL_SIN_DESCUENTO"),
                                  FormatoImporte(total / (1 - descuento / 100)));
                PrintVariable(QStringLiteral("DESCUENTO_GLOBAL"), FormatoImporte(descuento));
                PrintVariable(QStringLiteral("IMPORTE_DESCUENTO"),
                              FormatoImporte(total - total * (1 - descuento / 100)));
            } else {
                // The item amounts of a B document include VAT and are taken as prior to the
                // discount: a sum of 1000 with a discount of 10 gives 100 off and a subtotal of
                // 900. The sum is of unrounded amounts, so it can differ by cents from adding the
                // printed ones.
                const double s = totales.importe;
                PrintVariable(QStringLiteral("SUBTOTAL_SIN_DESCUENTO"), FormatoImporte(s));
                PrintVariable(QStringLiteral("DESCUENTO_GLOBAL"), FormatoImporte(descuento));
                PrintVariable(QStringLiteral("IMPORTE_DESCUENTO"), FormatoImporte(s * descuento / 100));
                PrintVariable(QStringLiteral("SUBTOTAL"), FormatoImporte(s * (1 - descuento / 100)));
            }
        }
    } else if (!esA) {
        // the B debit notes: the closing figures of an amount sum of 0
        const double descuento = CampoNumero(f, cabecera.descuento);
        PrintVariable(QStringLiteral("SUBTOTAL_SIN_DESCUENTO"), FormatoImporte(0));
        // The percentage is still the header's, which is null, whatever the table holds, when the
        // class has `Descuento` off.
        PrintVariable(QStringLiteral("DESCUENTO_GLOBAL"), FormatoImporte(descuento));
        PrintVariable(QStringLiteral("IMPORTE_DESCUENTO"), FormatoImporte(0));
        PrintVariable(QStringLiteral("SUBTOTAL"), FormatoImporte(0));
    }
    // Every variable and band must be written by now. The title and number passed here name the
    // document if the print is refused, and the answer of the run is the answer of the whole
    // print.
    return EjecutarSiCaben(impresion_venta::NombreVenta(*this, f, cabecera.numero));
}

// Follows the same two stages as ImprimirVenta with only two reads, the header and then the items,
// since the second needs the price list found by the first. The items are read whether or not the
// band is visible, because the line count is printed outside it.
bool TFactura::ImprimirProforma(const QString& Uuid) {
    if (!Loaded && !LoadDesign()) return false;
    const impresion_venta::TCabeceraProforma cabecera = impresion_venta::CabeceraProforma();
    TFbRow f;
    std::vector<TFbRow> items;
    {
        TLecturaComercial lectura;
        if (!lectura) {
            TLecturaComercial::Informar(lectura.Error());
            return false;
        }
        try {
            std::vector<TFbRow> rows = lectura.Rows(cabecera.sql, {TFbValue::FromText(Uuid)});
            if (rows.empty()) {
                TLecturaComercial::Informar(kNoExisteComprobante);
                return false;
            }
            f = std::move(rows.front());
            // With a null price list the comparison in the join is never true, so the statement
            // gives no rows and the document prints without items.
            const TFbValue* lista = Campo(f, cabecera.lista);
            items = lectura.Rows(impresion_venta::ItemsProforma(impresion_venta::Detallada(*this)),
                                 {lista ? *lista : TFbValue(), TFbValue::FromText(Uuid)});
        } catch (const TFbError& e) {
            TLecturaComercial::Informar(e.Message());
            return false;
        }
    }

    NuevoDocumento();
    TComprobante::Print(Uuid);
    cabecera.campos.Escribir(*this, f);
    const QString marca = impresion_venta::MarcaCondicion(CampoTexto(f, cabecera.condicion));
    if (!marca.isEmpty()) PrintVariable(marca, QStringLiteral("X"));
    // The pro-forma's header reads no such rate, so a fixed 0.00 is written.
    PrintVariable(QStringLiteral("CLIENTE_IB_ALICUOTA"), FormatoCoeficiente(0));
    const double total = CampoNumero(f, cabecera.total);
    PrintVariable(QStringLiteral("TOTAL"), FormatoImporte(total));
    PrintVariable(QStringLiteral("TOTAL2"), FormatoImporte(total));
    PrintVariable(QStringLiteral("TOTAL_LETRAS"), AmountInWords(total));
    // a pro-forma has no observations and no electronic authorisation
    PrintVariableMemo(QStringLiteral("DETALLE"), QString());
    PrintVariable(QStringLiteral("CAE_CODIGO"), QString());
    PrintVariable(QStringLiteral("CAE_VENCIMIENTO"), QString());
    PrintVariableMemo(QStringLiteral("CAE_OBSERVACION"), QString());
    // Only the letter P gives PEDIDO; any other value, or a pro-forma without an assembly, gives
    // BOLSA.
    PrintVariable(QStringLiteral("CLASE_PEDIDO"), CampoTexto(f, cabecera.clase) == QLatin1String("P")
                                                      ? QStringLiteral("PEDIDO")
                                                      : QStringLiteral("BOLSA"));
    // The source of the number depends on whether a bag was found, not on the class letter tested
    // above. Without a bag the order's number is used.
    const bool bolsa = !CampoNulo(f, cabecera.bolsa);
    PrintVariable(QStringLiteral("NUMERO_PEDIDO"),
                  FormatoCantidad(CampoNumero(f, bolsa ? cabecera.numeroBolsa : cabecera.numeroPedido)));

    impresion_venta::TTotalesItems totales;
    std::vector<impresion_venta::TValores> lineas;
    lineas.reserve(items.size());
    // The price is always rounded to four decimals first. Of the totals only the line count is
    // used afterwards: the amounts and the item count come from the header, so they do not depend
    // on which items found a price.
    for (const TFbRow& row : items) lineas.push_back(impresion_venta::LineaItem(row, true, totales));
    EscribirBanda(*this, kBandaItems, ReglaBanda(kBandaItems), impresion_venta::kColumnasItems, lineas);
    PrintVariable(QStringLiteral("CANTIDAD_DE_LINEAS"), FormatoCantidad(double(totales.lineas)));
    return EjecutarSiCaben(impresion_venta::NombreVenta(*this, f, cabecera.numero));
}

}  // namespace tarvelo
