/*
 * Builds seven commercial vouchers: for each one a macro writes the constructor, the document
 * reader and the method that declares its catalogue, meaning the items and bands a layout can
 * show, with their widths, captions and number kinds. Construction runs through Preparar, which
 * sets the constants, declares the catalogue and then loads the layout, in that order. Related
 * vouchers share one declaring function, with a flag for the items in which they differ. The keys
 * declared here are the names under which the printing code later supplies values, so a key
 * changed on one side must change on the other.
 */
#include "Vouchers/Commercial/Valores.h"

#include "Vouchers/Commercial/BaseComercial.h"
#include "Vouchers/Commercial/Catalogo.h"

namespace tarvelo {

namespace {

// The person block: a prefix ("CLIENTE_", "PERSONA_") and a caption head ("Cliente - ",
// "Responsable - "); the certificates add whether to withhold.
void DeclararPersona(TCatalogo& c, const QString& prefix, const QString& head, bool retener) {
    // One row for each person item: the end of its key, its width and the end of its caption.
    struct TFila {
        const char* suffix;
        int width;
        // Captions carry accents and are decoded as UTF-8, while the suffixes are plain ASCII and
        // go through Latin-1. Reading a tail as Latin-1 would garble "Código".
        const char* tail;
    };
    static const TFila kFilas[] = {
        {"NUMERO", 6, "Número"},
        {"CODIGO", 6, "Código"},
        {"NOMBRE_FANTAS", 50, "Nombre Fantasía"},
        {"RAZON_SOCIAL", 50, "Razón Social"},
        {"DIRECCION", 50, "Dirección"},
        {"LOCALIDAD", 50, "Localidad"},
        {"PROVINCIA", 50, "Provincia"},
        {"COD_POSTAL", 8, "Código Postal"},
        {"TELEFONO", 50, "Telefono"},
        {"FAX", 50, "Fax"},
        {"EMAIL", 70, "Email"},
        {"WEB", 70, "Sitio Web"},
        {"RESPIVA", 20, "Tipo de IVA"},
        {"CUIT", 13, "C.U.I.T."},
        {"IB_NRO", 20, "Ingresos Brutos"},
        {"IB_PERCIBIR", 2, "Percibir I.B. Bs.As."},
        {"IB_RETENER", 2, "Retener I.B. Bs.As."},
        {"IB_COEFICIENTE", 6, "Coeficiente I.B. Bs.As."},
        {"CONTACTO", 50, "Contacto"},
        {"HORARIO", 50, "Horario"},
        {"OBSERVACIONES", 50, "Observaciones"},
        {"CODIGO_PROVEED", 50, "Clave de Proveedor"},
        {"ENTREGA", 50, "Entrega"},
    };
    for (const TFila& f : kFilas) {
        const QString suffix = QString::fromLatin1(f.suffix);
        // Only the certificates pass retener as true and get all 23 rows; receipts and payment
        // orders get 22, without IB_RETENER.
        if (suffix == QLatin1String("IB_RETENER") && !retener) continue;
        // With "CLIENTE_" and "Cliente - ", the CUIT row becomes the key CLIENTE_CUIT with the
        // caption "Cliente - C.U.I.T.".
        const QString key = prefix + suffix;
        const QString caption = head + QString::fromUtf8(f.tail);
        // The item's form is picked by suffix, before any prefix, so it holds for customers and
        // other persons alike. A new row becomes plain text of its given width unless it gets a
        // branch here.
        if (suffix == QLatin1String("OBSERVACIONES"))
            c.Memo(key, f.width, caption);
        else if (suffix == QLatin1String("IB_COEFICIENTE"))
            c.Derecha(key, f.width, caption, TNumeroItem::Tasa);
        else
            c.Variable(key, f.width, caption);
    }
}

// The receipt's and the payment order's catalogue, which differ in a few items.
void DeclararCobroPago(TComprobante& v, bool pago) {
    TCatalogo c(v);
    c.Variable(QStringLiteral("FECHA"), 10, QStringLiteral("Fecha"));
    // Day, month and year are also items of their own, next to the whole date, so a layout can
    // place each one separately.
    c.Variable(QStringLiteral("FECHA_DIA"), 2, QStringLiteral("Día"));
    c.Variable(QStringLiteral("FECHA_MES"), 2, QStringLiteral("Mes"));
    c.Variable(QStringLiteral("FECHA_ANIO"), 4, QStringLiteral("Año"));
    c.Variable(QStringLiteral("NUMERO"), 13, QStringLiteral("Numero interno del comprobante"));
    c.Variable(QStringLiteral("OFICIAL"), 13, QStringLiteral("Numero oficial del comprobante"));
    // A number, yet declared through Variable with its alignment spelled out, because it stays on
    // the left; the totals below go through Derecha.
    c.Variable(QStringLiteral("EXCESO"), 3, QStringLiteral("Días de Exceso"), TAlignment::Left, TNumeroItem::Cantidad);
    // The flag changes the key prefix as well as the caption: the same field is CLIENTE_CUIT on a
    // receipt and PERSONA_CUIT on a payment order, so a layout made for one does not fit the other
    // unchanged.
    if (pago)
        DeclararPersona(c, QStringLiteral("PERSONA_"), QStringLiteral("Responsable - "), false);
    else
        DeclararPersona(c, QStringLiteral("CLIENTE_"), QStringLiteral("Cliente - "), false);
    // The total has a different key in each voucher, TOTAL_PAGADO or TOTAL_COBRADO, but the amount
    // in words is TOTAL_LETRAS in both and only its caption differs.
    if (pago) {
        c.Derecha(QStringLiteral("TOTAL_PAGADO"), 12, QStringLiteral("Total Pagado"), TNumeroItem::Importe);
        c.Variable(QStringLiteral("TOTAL_LETRAS"), 70, QStringLiteral("Total Pagado en Letras"), TAlignment::Left,
                   TNumeroItem::Letras);
    } else {
        c.Derecha(QStringLiteral("TOTAL_COBRADO"), 12, QStringLiteral("Total Cobrado"), TNumeroItem::Importe);
        c.Variable(QStringLiteral("TOTAL_LETRAS"), 70, QStringLiteral("Total Cobrado en Letras"), TAlignment::Left,
                   TNumeroItem::Letras);
    }
    c.Derecha(QStringLiteral("TOTAL_IMPUTADO"), 12, QStringLiteral("Total Imputado"), TNumeroItem::Importe);
    // Only the payment order has this item; the receipt's catalogue lacks the key altogether.
    if (pago) c.Derecha(QStringLiteral("TOTAL_A_CUENTA"), 12, QStringLiteral("Total A Cuenta"), TNumeroItem::Importe);
    // Goes through Derecha like the totals but is text, so it is given no number kind.
    c.Derecha(QStringLiteral("CONCEPTO"), 50, QStringLiteral("Concepto"));
    c.Memo(QStringLiteral("DETALLE"), 70, QStringLiteral("Texto de detalle"), 5);
    // Columna takes no band name, so the columns belong to the band declared just before them.
    // Moving a column past the next Banda call would put it in the wrong table.
    c.Banda(QStringLiteral("DETALLE_IMPUTADO"), QStringLiteral("Detalle de Imputación"));
    c.Columna(QStringLiteral("IMP_CONCEPTO"), 50, QStringLiteral("Concepto"));
    c.Columna(QStringLiteral("IMP_VENCIMIENTO"), 10, QStringLiteral("Vencimiento"));
    c.ColumnaNumero(QStringLiteral("IMP_IMPORTE"), 12, QStringLiteral("Importe"), TNumeroItem::Importe);
    c.ColumnaNumero(QStringLiteral("IMP_PAGADO"), 12, QStringLiteral("Pagado"), TNumeroItem::Importe);
    c.ColumnaNumero(QStringLiteral("IMP_IMPAGO"), 12, QStringLiteral("Impago"), TNumeroItem::Importe);
    c.ColumnaNumero(QStringLiteral("IMP_INTERESES"), 12, QStringLiteral("Intereses"), TNumeroItem::Importe);
    c.ColumnaNumero(QStringLiteral("IMP_ADEUDADO"), 12, QStringLiteral("Adeudado"), TNumeroItem::Importe);
    c.ColumnaNumero(QStringLiteral("IMP_CANCELADO"), 12, QStringLiteral("Cancelado"), TNumeroItem::Importe);
    // The pending amount is a column of the receipt only, so the applied-items band has nine
    // columns there and eight in the payment order.
    if (!pago) c.ColumnaNumero(QStringLiteral("IMP_PENDIENTE"), 12, QStringLiteral("Pendiente"), TNumeroItem::Importe);
    c.Banda(QStringLiteral("DETALLE_VALORES"), QStringLiteral("Detalle de Valores"));
    c.Columna(QStringLiteral("VAL_CONCEPTO"), 20, QStringLiteral("Concepto"));
    c.Columna(QStringLiteral("VAL_DETALLE"), 50, QStringLiteral("Detalle"));
    // Here the difference runs the other way: only the payment order shows a due date for each of
    // its values.
    if (pago) c.Columna(QStringLiteral("VAL_VENCIMIENTO"), 10, QStringLiteral("Vencimiento"));
    c.ColumnaNumero(QStringLiteral("VAL_IMPORTE"), 12, QStringLiteral("Importe"), TNumeroItem::Importe);
}

// Serves both withholding certificates; ganancias adds the REGIMEN item and changes nothing else.
void DeclararCertificado(TComprobante& v, bool ganancias) {
    TCatalogo c(v);
    c.Variable(QStringLiteral("FECHA"), 10, QStringLiteral("Fecha"));
    c.Variable(QStringLiteral("NUMERO_PAGO"), 13, QStringLiteral("Numero de Pago"));
    c.Variable(QStringLiteral("NUMERO_CERTIFICADO"), 13, QStringLiteral("Numero de Certificado"));
    if (ganancias) c.Variable(QStringLiteral("REGIMEN"), 30, QStringLiteral("Régimen"));
    DeclararPersona(c, QStringLiteral("PERSONA_"), QStringLiteral("Responsable - "), true);
    c.Derecha(QStringLiteral("BASE"), 12, QStringLiteral("Base"), TNumeroItem::Importe);
    // A rate, not an amount, hence Tasa and the narrower width, the same pair that IB_COEFICIENTE
    // uses in the person block.
    c.Derecha(QStringLiteral("ALICUOTA"), 6, QStringLiteral("Alicuota"), TNumeroItem::Tasa);
    c.Derecha(QStringLiteral("TOTAL_RETENIDO"), 12, QStringLiteral("Retenido"), TNumeroItem::Importe);
    c.Variable(QStringLiteral("TOTAL_LETRAS"), 50, QStringLiteral("Total en Letras"), TAlignment::Left,
               TNumeroItem::Letras);
    // Does not clash with the person's own remarks, whose key carries the prefix:
    // PERSONA_OBSERVACIONES.
    c.Memo(QStringLiteral("OBSERVACIONES"), 70, QStringLiteral("Texto de detalle"), 5);
}

void DeclararMovimiento(TComprobante& v) {
    TCatalogo c(v);
    // Two passes declare eight items: FECHA_ALTA with its _DIA, _MES and _ANIO, then the same four
    // for FECHA_CONT, captioned "Fecha Alta", "Día Contable" and so on. std::pair turns the
    // literals into const char pointers, so entries of different lengths share one type, which the
    // braced list needs.
    for (const auto& [key, word] : {std::pair{"FECHA_ALTA", "Alta"}, std::pair{"FECHA_CONT", "Contable"}}) {
        const QString k = QString::fromLatin1(key);
        const QString w = QString::fromLatin1(word);
        c.Variable(k, 10, QStringLiteral("Fecha ") + w);
        c.Variable(k + QStringLiteral("_DIA"), 2, QStringLiteral("Día ") + w);
        c.Variable(k + QStringLiteral("_MES"), 2, QStringLiteral("Mes ") + w);
        c.Variable(k + QStringLiteral("_ANIO"), 4, QStringLiteral("Año ") + w);
    }
    c.Variable(QStringLiteral("NUMERO"), 13, QStringLiteral("Numero del comprobante"));
    c.Derecha(QStringLiteral("IMPORTE"), 12, QStringLiteral("Importe"), TNumeroItem::Importe);
    c.Variable(QStringLiteral("IMPORTE_LETRAS"), 70, QStringLiteral("Importe en Letras"), TAlignment::Left,
               TNumeroItem::Letras);
    c.Derecha(QStringLiteral("TITULO"), 50, QStringLiteral("Título"));
    c.Memo(QStringLiteral("OBSERVACIONES"), 70, QStringLiteral("Observaciones"), 5);
    // Both sides of the movement have a concept, a detail and an amount, so the _D and _H endings
    // keep the keys apart within one catalogue. The due date exists only on the credit side, as
    // VAL_VENCIMIENTO_H.
    c.Banda(QStringLiteral("DETALLE_DEBE"), QStringLiteral("Detalle del Debe"));
    c.Columna(QStringLiteral("VAL_CONCEPTO_D"), 20, QStringLiteral("Concepto"));
    c.Columna(QStringLiteral("VAL_DETALLE_D"), 50, QStringLiteral("Detalle"));
    c.ColumnaNumero(QStringLiteral("VAL_IMPORTE_D"), 12, QStringLiteral("Importe"), TNumeroItem::Importe);
    c.Banda(QStringLiteral("DETALLE_HABER"), QStringLiteral("Detalle del Haber"));
    c.Columna(QStringLiteral("VAL_CONCEPTO_H"), 20, QStringLiteral("Concepto"));
    c.Columna(QStringLiteral("VAL_DETALLE_H"), 50, QStringLiteral("Detalle"));
    c.Columna(QStringLiteral("VAL_VENCIMIENTO_H"), 10, QStringLiteral("Vencimiento"));
    c.ColumnaNumero(QStringLiteral("VAL_IMPORTE_H"), 12, QStringLiteral("Importe"), TNumeroItem::Importe);
}

// TRemitoEnvioATaller::Print fills exactly these keys, and its band name kPiezas must stay equal
// to "PIEZAS" below.
void DeclararEnvioATaller(TComprobante& v) {
    TCatalogo c(v);
    c.Variable(QStringLiteral("FECHA"), 10, QStringLiteral("Fecha"));
    c.Variable(QStringLiteral("NUMERO"), 13, QStringLiteral("Numero de Envío"));
    c.Variable(QStringLiteral("ARTICULO"), 50, QStringLiteral("Artículo"));
    c.Variable(QStringLiteral("PROCESO"), 50, QStringLiteral("Proceso"));
    c.Variable(QStringLiteral("TALLER"), 50, QStringLiteral("Taller"));
    c.Derecha(QStringLiteral("CANTIDAD"), 4, QStringLiteral("Cantidad"), TNumeroItem::Cantidad);
    // Cantidad suits the whole number that Print sends for the header weight; the weight of each
    // piece, in COL_PESO, is formatted as an amount instead.
    c.Derecha(QStringLiteral("PESO"), 7, QStringLiteral("Peso"), TNumeroItem::Cantidad);
    c.Memo(QStringLiteral("OBSERVACIONES"), 30, QStringLiteral("Observaciones"), 5);
    c.Variable(QStringLiteral("COLOR"), 20, QStringLiteral("Color"));
    c.Banda(QStringLiteral("PIEZAS"), QStringLiteral("Detalle de Piezas"));
    // Machine and piece number are printed as text, so they are set to the right by alignment
    // alone, with no number kind.
    c.Columna(QStringLiteral("COL_MAQUINA"), 8, QStringLiteral("Máquina"), TAlignment::Right);
    c.Columna(QStringLiteral("COL_NUMERO"), 8, QStringLiteral("Número"), TAlignment::Right);
    c.ColumnaNumero(QStringLiteral("COL_PESO"), 10, QStringLiteral("Peso"),
                    TNumeroItem::Importe);  // ",0.00", as an amount
}

// The customer's note has address and phone where the workshop's has process, colour and remarks.
// Its band names the article and variant on each row, since one delivery can mix them, whereas a
// workshop note has a single article in its header.
void DeclararEnvioACliente(TComprobante& v) {
    TCatalogo c(v);
    c.Variable(QStringLiteral("FECHA"), 10, QStringLiteral("Fecha"));
    c.Variable(QStringLiteral("NUMERO"), 13, QStringLiteral("Numero de Envío"));
    c.Variable(QStringLiteral("CLIENTE"), 50, QStringLiteral("Cliente"));
    c.Variable(QStringLiteral("DIRECCION"), 50, QStringLiteral("Dirección"));
    c.Variable(QStringLiteral("TELEFONO"), 50, QStringLiteral("Teléfono"));
    c.Derecha(QStringLiteral("CANTIDAD"), 4, QStringLiteral("Cantidad"), TNumeroItem::Cantidad);
    c.Derecha(QStringLiteral("PESO"), 7, QStringLiteral("Peso"), TNumeroItem::Cantidad);
    c.Banda(QStringLiteral("PIEZAS"), QStringLiteral("Detalle de Piezas"));
    c.Columna(QStringLiteral("COL_NUMERO"), 8, QStringLiteral("Número"), TAlignment::Right);
    c.Columna(QStringLiteral("COL_ARTICULO"), 50, QStringLiteral("Artículo"));
    c.Columna(QStringLiteral("COL_VARIANTE"), 50, QStringLiteral("Variante"));
    c.ColumnaNumero(QStringLiteral("COL_PESO"), 10, QStringLiteral("Peso"),
                    TNumeroItem::Importe);  // ",0.00", as an amount
}

// What every class of this file does when made: its constants, its catalogue, its layout.
void Preparar(TComprobante& v, const QString& kind, const QString& title, const QString& table) {
    // Called from the constructor body, when the object already answers with its own class's
    // overrides; a class derived from one of these would not yet have its DefineItems used here.
    v.ReceiptKind = kind;
    v.Title = title;
    // Both certificates name the same table, PAGOS_RETENCIONES, so the kind, RETIBBA or RETGAN, is
    // what tells them apart.
    v.TableName = table;
    v.DefineItems();
    // Comes last so that the catalogue and the constants are in place when the layout is read. The
    // result is not checked here: a voucher can exist without a layout, and the delivery notes'
    // Print tries the load again.
    v.LoadDesign();
}

}  // namespace

// Kind, TitleText and Table must be string literals, because QStringLiteral works at compile time.
// Declaration is pasted into DefineItems, so its *this is the voucher being defined, and its inner
// commas are harmless inside the call's parentheses. The ItemCount test skips the declaration when
// items are already present, so a repeated call does not declare the same keys twice.
// ReadDocuments leaves its third parameter unnamed because it does not use it.
#define TARVELO_VALORES_DEFINE(Name, Kind, TitleText, Table, Declaration)                                              \
    Name::Name(quint8 DbIndex) : TComprobante(DbIndex) {                                                               \
        Preparar(*this, QStringLiteral(Kind), QStringLiteral(TitleText), QStringLiteral(Table));                       \
    }                                                                                                                  \
    bool Name::ReadDocuments(const QString& Sql, const std::vector<TFbValue>& Params, const std::function<QString()>&, \
                             std::vector<TFbRow>& Rows) const {                                                        \
        return LeerDocumentosComerciales(Sql, Params, Rows);                                                           \
    }                                                                                                                  \
    void Name::DefineItems() {                                                                                         \
        TComprobante::DefineItems();                                                                                   \
        if (ItemCount() > 0) return;                                                                                   \
        Declaration;                                                                                                   \
    }

// clang-format off
TARVELO_VALORES_DEFINE(TRecibo, "RECIBO", "Recibo", "COBRANZAS", DeclararCobroPago(*this, false))
TARVELO_VALORES_DEFINE(TOrdenDePago, "PAGO", "Orden de Pago", "PAGOS", DeclararCobroPago(*this, true))
TARVELO_VALORES_DEFINE(TCertificadoRetencionIBBA, "RETIBBA", "Certificado de Retención IIBB", "PAGOS_RETENCIONES", DeclararCertificado(*this, false))
TARVELO_VALORES_DEFINE(TCertificadoRetencionGanancias, "RETGAN", "Certificado de Retención Ganancias", "PAGOS_RETENCIONES", DeclararCertificado(*this, true))
TARVELO_VALORES_DEFINE(TMovimientoDeFondos, "FONDOS", "Movimiento de Fondos", "FONDOS_MOVIMIENTOS", DeclararMovimiento(*this))
TARVELO_VALORES_DEFINE(TRemitoEnvioATaller, "ENVATALLER", "Envío a Taller", "ENVIO_A_TALLER", DeclararEnvioATaller(*this))
TARVELO_VALORES_DEFINE(TRemitoEnvioACliente, "ENVACLIENTE", "Envío a Cliente", "ENVIO_CLIENTE", DeclararEnvioACliente(*this))
// clang-format on

#undef TARVELO_VALORES_DEFINE

}  // namespace tarvelo
