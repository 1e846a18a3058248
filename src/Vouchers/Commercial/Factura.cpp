/*
 * Declares the items a layout can use for the sales vouchers, from invoices to delivery notes, and
 * sets how each class reads and prints its document. A shared catalogue comes first, and each
 * class then adds an extension of its own. Construction runs DefineItems at the TFactura level and
 * again, through Constantes, at the derived level, so both steps first check whether their items
 * are already there. A macro writes the constructor and DefineItems of each class from one line,
 * and the last methods handle the vouchers with their own way of printing.
 */
#include "Vouchers/Commercial/Factura.h"

#include <iterator>

#include "Vouchers/Commercial/Catalogo.h"

namespace tarvelo {

const QString kFacturaDeVenta = QStringLiteral("FACTURA_DE_VENTA");
const QString kBandaItems = QStringLiteral("DETAIL_ITEMS");
const QString kBandaImpuestos = QStringLiteral("DETAIL_IMPUESTOS");
const QString kBandaVencimientos = QStringLiteral("DETAIL_VENCIMIENTOS");
const QString kPropiedadDetallada = QStringLiteral("DETAILED");

namespace {

constexpr TNumeroItem kImporte = TNumeroItem::Importe;
constexpr TNumeroItem kCantidad = TNumeroItem::Cantidad;
constexpr TNumeroItem kTasa = TNumeroItem::Tasa;
constexpr TNumeroItem kLetras = TNumeroItem::Letras;

// These two are the TableName of the credit and debit notes; the documents they print are named
// separately in Venta.Documento, by kCreditoD and kDebitoD below.
const QString kNotaDeCredito = QStringLiteral("NOTA_DE_CREDITO");
const QString kNotaDeDebito = QStringLiteral("NOTA_DE_DEBITO");
// A guard is a key that the extension itself declares and the shared catalogue does not. If an
// extension stopped declaring its guard, a second DefineItems would add all its items again.
const QString kGuardaA = QStringLiteral("CLIENTE_XPORINSCRIPTO");
const QString kGuardaB = QStringLiteral("CLIENTE_XPOREXENTO");

// One row of the four party groups: its key and width per group (nullptr: the group has
// no such field) and the caption word.
struct TFilaParte {
    const char* word;
    // Indexed by TGrupo, so the four entries of a row follow the order of that enum.
    struct {
        const char* key;
        int width;
    } group[4];
};

// The values index both the groups of a row and kPalabraGrupo, so the three orders must change
// together.
enum TGrupo { gCliente, gEstablecimiento, gTransporte, gVendedor };

// clang-format off
const TFilaParte kFilasPartes[] = {
    {"Número", {{"CLIENTE_NUMERO", 6}, {nullptr, 0}, {"TRANSPORTE_NUMERO", 50}, {"VENDEDOR_NUMERO", 50}}},
    {"Código", {{"CLIENTE_CODIGO", 6}, {"ESTABLECIM_CODIGO", 10}, {"TRANSPORTE_CODIGO", 50}, {"VENDEDOR_CODIGO", 50}}},
    {"Nombre Fantasía", {{"CLIENTE_NOMBRE_FANTAS", 50}, {nullptr, 0}, {"TRANSPORTE_NOMBRE_FANT", 50}, {"VENDEDOR_NOMBRE_FANT", 50}}},
    {"Razón Social", {{"CLIENTE_RAZON_SOCIAL", 50}, {nullptr, 0}, {"TRANSPORTE_RAZON_SOCIA", 50}, {"VENDEDOR_RAZON_SOCIA", 50}}},
    {"Dirección", {{"CLIENTE_DIRECCION", 50}, {"ESTABLECIM_DIRECCION", 50}, {"TRANSPORTE_DIRECCION", 50}, {"VENDEDOR_DIRECCION", 50}}},
    {"Localidad", {{"CLIENTE_LOCALIDAD", 50}, {"ESTABLECIM_LOCALIDAD", 50}, {"TRANSPORTE_LOCALIDAD", 50}, {"VENDEDOR_LOCALIDAD", 50}}},
    {"Provincia", {{"CLIENTE_PROVINCIA", 50}, {"ESTABLECIM_PROVINCIA", 50}, {"TRANSPORTE_PROVINCIA", 50}, {"VENDEDOR_PROVINCIA", 50}}},
    {"Código Postal", {{"CLIENTE_COD_POSTAL", 8}, {"ESTABLECIM_COD_POST", 8}, {"TRANSPORTE_COD_POSTAL", 8}, {"VENDEDOR_COD_POSTAL", 8}}},
    {"Teléfono", {{"CLIENTE_TELEFONO", 50}, {"ESTABLECIM_TELEFONO", 50}, {"TRANSPORTE_TELEFONO", 50}, {"VENDEDOR_TELEFONO", 50}}},
    {"Fax", {{"CLIENTE_FAX", 50}, {"ESTABLECIM_FAX", 50}, {"TRANSPORTE_FAX", 50}, {"VENDEDOR_FAX", 50}}},
    {"Email", {{"CLIENTE_EMAIL", 70}, {"ESTABLECIM_EMAIL", 70}, {"TRANSPORTE_EMAIL", 50}, {"VENDEDOR_EMAIL", 50}}},
    {"Sitio Web", {{"CLIENTE_WEB", 70}, {nullptr, 0}, {"TRANSPORTE_WEB", 70}, {"VENDEDOR_WEB", 70}}},
    {"Tipo de IVA", {{"CLIENTE_RESPIVA", 20}, {nullptr, 0}, {"TRANSPORTE_RESPIVA", 20}, {"VENDEDOR_RESPIVA", 20}}},
    {"C.U.I.T.", {{"CLIENTE_CUIT", 13}, {nullptr, 0}, {"TRANSPORTE_CUIT", 13}, {"VENDEDOR_CUIT", 13}}},
    {"Ingresos Brutos", {{"CLIENTE_IB_NRO", 20}, {nullptr, 0}, {"TRANSPORTE_IB_NRO", 20}, {"VENDEDOR_IB_NRO", 20}}},
    {"Percibir I.B. Bs.As.", {{"CLIENTE_IB_PERCIBIR", 2}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}}},
    {"Coeficiente I.B. Bs.As.", {{"CLIENTE_IB_COEFICIENTE", 6}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}}},
    {"Alicuota Percepción I.B. Bs.As.", {{"CLIENTE_IB_ALICUOTA", 6}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}}},
    {"Contacto", {{"CLIENTE_CONTACTO", 50}, {"ESTABLECIM_CONTACTO", 50}, {"TRANSPORTE_CONTACTO", 50}, {"VENDEDOR_CONTACTO", 50}}},
    {"Horario", {{"CLIENTE_HORARIO", 50}, {"ESTABLECIM_HORARIO", 50}, {"TRANSPORTE_HORARIO", 50}, {"VENDEDOR_HORARIO", 50}}},
    {"Observaciones", {{"CLIENTE_OBSERVACIONES", 50}, {"ESTABLECIM_OBSERVACION", 50}, {"TRANSPORTE_OBSERVACIONES", 50}, {"VENDEDOR_OBSERVACIONES", 50}}},
    {"Clave de Proveedor", {{"CLIENTE_CODIGO_PROVEED", 50}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}}},
    {"Entrega", {{"CLIENTE_ENTREGA", 50}, {nullptr, 0}, {nullptr, 0}, {nullptr, 0}}},
};
// clang-format on
constexpr int kFilaContacto = 18;
// Row positions count from 0: Número is 0, Contacto 18, Horario 19 and Observaciones 20. A row
// inserted above them shifts these constants, and also the plain 1 (Código) and 8 (Teléfono)
// tested in DeclararParte.
constexpr int kFilaHorario = 19;
constexpr int kFilaObservaciones = 20;

const char* const kPalabraGrupo[4] = {"Cliente", "Establecimiento", "Transporte", "Vendedor"};

// Declares the fields of one party in table order, skipping those the group does not have. Of the
// 23 rows the customer has all, the establishment 11, and the carrier and the seller 18 each.
void DeclararParte(TCatalogo& c, TGrupo g) {
    constexpr int rows = int(std::size(kFilasPartes));
    for (int i = 0; i < rows; ++i) {
        // Here i is the position in the declaring order and r the row taken for it. For the
        // establishment, i = 18 takes row 19 and i = 19 takes row 18, so the tests further down
        // must look at r.
        int r = i;
        // the establishment declares its hours before its contact
        if (g == gEstablecimiento && i == kFilaContacto) r = kFilaHorario;
        if (g == gEstablecimiento && i == kFilaHorario) r = kFilaContacto;
        const TFilaParte& row = kFilasPartes[r];
        const auto& field = row.group[g];
        if (!field.key) continue;
        QString word = QString::fromUtf8(row.word);
        // Two captions differ from the table's word, which the other groups share: they read
        // "Establecimiento - Codigo" and "Cliente - Telefono", both without the accent.
        if (g == gEstablecimiento && r == 1) word = QStringLiteral("Codigo");
        if (g == gCliente && r == 8) word = QStringLiteral("Telefono");
        // Keys are plain ASCII and can be read as Latin-1; the caption words hold accents and have
        // to be read as UTF-8.
        const QString key = QString::fromLatin1(field.key);
        const QString caption = QString::fromUtf8(kPalabraGrupo[g]) + QStringLiteral(" - ") + word;
        // Remarks become a memo item, here with the default of one line. The customer's
        // coefficient and rate are right-aligned numbers of kind Tasa, and the remaining fields
        // are left-aligned text.
        if (r == kFilaObservaciones)
            c.Memo(key, field.width, caption);
        else if (key == QLatin1String("CLIENTE_IB_COEFICIENTE") || key == QLatin1String("CLIENTE_IB_ALICUOTA"))
            c.Derecha(key, field.width, caption, kTasa);
        else
            c.Variable(key, field.width, caption);
    }
}

// Declares what the whole family shares, in a fixed order: loose variables, the three bands with
// their columns, then the numbered due dates. It does not check for items already present, so its
// caller must.
void DeclararCatalogoComun(TComprobante& v) {
    TCatalogo c(v);
    c.Variable(QStringLiteral("FECHA"), 10, QStringLiteral("Fecha"));
    c.Variable(QStringLiteral("FECHA_DIA"), 2, QStringLiteral("Día"));
    c.Variable(QStringLiteral("FECHA_MES"), 2, QStringLiteral("Mes"));
    c.Variable(QStringLiteral("FECHA_ANIO"), 4, QStringLiteral("Año"));
    c.Variable(QStringLiteral("NUMERO_FACTURA"), 13, QStringLiteral("Numero de Comprobante"));
    // Each call adds one party's block, so the catalogue lists the whole customer first and the
    // whole seller last.
    for (TGrupo g : {gCliente, gEstablecimiento, gTransporte, gVendedor}) DeclararParte(c, g);

    c.Variable(QStringLiteral("CONDICION_DE_VENTA"), 50, QStringLiteral("Condición de Venta"));
    c.Variable(QStringLiteral("LISTA_DE_PRECIOS"), 50, QStringLiteral("Lista de Precios"));
    c.Variable(QStringLiteral("REMITOS"), 50, QStringLiteral("Remitos"));
    c.Derecha(QStringLiteral("DESCUENTO_GLOBAL"), 6, QStringLiteral("Descuento Global"), kTasa);
    c.Derecha(QStringLiteral("SUBTOTAL_SIN_DESCUENTO"), 12, QStringLiteral("Subtotal Antes del Descuento"), kImporte);
    c.Derecha(QStringLiteral("IMPORTE_DESCUENTO"), 12, QStringLiteral("Importe del Descuento"), kImporte);
    c.Derecha(QStringLiteral("IMPORTE_ING_BRUTOS"), 12, QStringLiteral("Importe de Ingresos Brutos BsAs"), kImporte);
    c.Derecha(QStringLiteral("TOTAL"), 12, QStringLiteral("Total"), kImporte);
    c.Derecha(QStringLiteral("TOTAL2"), 12, QStringLiteral("Total 2"), kImporte);
    // The total in words is text and stays left-aligned, but it still carries a number kind,
    // Letras, like the amounts above it.
    c.Variable(QStringLiteral("TOTAL_LETRAS"), 70, QStringLiteral("Total en Letras"), TAlignment::Left, kLetras);
    c.Derecha(QStringLiteral("CANTIDAD_DE_ITEMS"), 4, QStringLiteral("Cantidad de Items"), kCantidad);
    c.Derecha(QStringLiteral("CANTIDAD_DE_LINEAS"), 4, QStringLiteral("Cantidad de Lineas"), kCantidad);
    c.Derecha(QStringLiteral("CANTIDAD_DE_BULTOS"), 4, QStringLiteral("Cantidad de Bultos"), kCantidad);
    c.Derecha(QStringLiteral("VALOR_DECLARADO"), 12, QStringLiteral("Valor Declarado"), kImporte);
    c.Derecha(QStringLiteral("NUMERO_DE_ARMADO"), 6, QStringLiteral("Armado"));
    c.Memo(QStringLiteral("DETALLE"), 60, QStringLiteral("Texto de Detalle"));
    c.Variable(QStringLiteral("CAE_CODIGO"), 1, QStringLiteral("CAE - Código"));
    c.Variable(QStringLiteral("CAE_VENCIMIENTO"), 10, QStringLiteral("CAE - Vencimiento"));
    // its own caption: two variables of one caption could not be told apart in the designer
    c.Memo(QStringLiteral("CAE_OBSERVACION"), 60, QStringLiteral("CAE - Observación"));

    // Banda makes its key the current band, and the columns that follow are attached to it until
    // the next Banda call. Moving a column past that call would put it in the wrong band.
    TComprobanteItem* items = c.Banda(kBandaItems, QStringLiteral("Items"));
    // Of the three bands declared here, this one alone gets the DETAILED property, which starts at
    // 0.
    items->SetProperty(kPropiedadDetallada, item_type::Integer, TValue(qint64(0)));
    c.Columna(QStringLiteral("COL_CODIGO"), 8, QStringLiteral("Código"));
    c.Columna(QStringLiteral("COL_DESCRIPCION"), 40, QStringLiteral("Descripción"));
    c.Columna(QStringLiteral("COL_UNIDAD_DE_MEDIDA"), 2, QStringLiteral("Unidad de Medida"));
    c.ColumnaNumero(QStringLiteral("COL_CANTIDAD"), 6, QStringLiteral("Cantidad"), kCantidad);
    c.ColumnaNumero(QStringLiteral("COL_PRECIO"), 11, QStringLiteral("Precio"), TNumeroItem::Precio);
    c.ColumnaNumero(QStringLiteral("COL_IMPORTE"), 12, QStringLiteral("Importe"), kImporte);
    c.ColumnaNumero(QStringLiteral("COL_ALICUOTA_IVA"), 6, QStringLiteral("Alicuota IVA"), kTasa);
    c.Banda(kBandaImpuestos, QStringLiteral("Impuestos"));
    c.Columna(QStringLiteral("IMP_DESCRIPCION"), 50, QStringLiteral("Descripción"));
    c.ColumnaNumero(QStringLiteral("IMP_BASE"), 12, QStringLiteral("Base Gravada"), kImporte);
    c.ColumnaNumero(QStringLiteral("IMP_ALICUOTA"), 6, QStringLiteral("Alícuota"), kTasa);
    c.ColumnaNumero(QStringLiteral("IMP_IMPORTE"), 11, QStringLiteral("Importe"), kImporte);
    c.Banda(kBandaVencimientos, QStringLiteral("Vencimientos"));
    c.Columna(QStringLiteral("VEN_DESCRIPCION"), 50, QStringLiteral("Descripción"));
    c.Columna(QStringLiteral("VEN_FECHA"), 10, QStringLiteral("Fecha"));
    c.ColumnaNumero(QStringLiteral("VEN_IMPORTE"), 12, QStringLiteral("Importe"), kImporte);

    // Three due dates are also offered as loose variables, which a layout can place outside the
    // band. For n = 2 the keys are VEN_DESCRIPCION_2, VEN_FECHA_2 and VEN_IMPORTE_2.
    for (int n = 1; n <= 3; ++n) {
        const QString s = QString::number(n);
        c.Variable(QStringLiteral("VEN_DESCRIPCION_") + s, 30, QStringLiteral("Descripción Vencimiento ") + s);
        c.Variable(QStringLiteral("VEN_FECHA_") + s, 10, QStringLiteral("Fecha Vencimiento ") + s);
        c.Derecha(QStringLiteral("VEN_IMPORTE_") + s, 12, QStringLiteral("Importe Vencimiento ") + s, kImporte);
    }
}

// A mark is a text field one column wide, with room for a single character.
void MarcaX(TCatalogo& c, const char* key, const char* caption) {
    c.Variable(QString::fromLatin1(key), 1, QString::fromUtf8(caption));
}

// The six marks of the full B extension, in its order.
void MarcasB(TCatalogo& c) {
    // This key is kGuardaB, which the extensions calling MarcasB rely on to be declared only once.
    MarcaX(c, "CLIENTE_XPOREXENTO", "X por Exento");
    MarcaX(c, "CLIENTE_XPOREXENTOZD", "X por Exento Zona Desgravada");
    MarcaX(c, "CLIENTE_XPORCONSUMIDORFINAL", "X por Consumidor Final");
    MarcaX(c, "CLIENTE_XPORMONOTRIBUTO", "X por Monotributo");
    MarcaX(c, "CLIENTE_XPORNOINSCRIPTO", "X por No Inscripto");
    MarcaX(c, "CLIENTE_XPORNOCATEGORIZADO", "X por No Categorizado");
}

// The full A extension breaks the IVA down into three numbered groups of base, rate and amount,
// followed by totals. Its first mark is the key kGuardaA.
void ExtensionAcompleta(TComprobante& v) {
    TCatalogo c(v);
    MarcaX(c, "CLIENTE_XPORINSCRIPTO", "X por Inscripto");
    c.Derecha(QStringLiteral("SUBTOTAL"), 12, QStringLiteral("Subtotal después del Descuento"), kImporte);
    c.Derecha(QStringLiteral("SUBTOTAL2"), 12, QStringLiteral("Subtotal después del Descuento 2"), kImporte);
    c.Derecha(QStringLiteral("IMPORTE_NO_GRAVADO"), 12, QStringLiteral("Importe No gravado"), kImporte);
    // Gives nine items, from IVA_GRAVADO_INSCRIPTO_1 to IVA_IMP_INSCRIPTO_3. The totals after the
    // loop end in T instead of a number, so the keys cannot collide.
    for (int n = 1; n <= 3; ++n) {
        const QString s = QString::number(n);
        // the taxed base is an amount, whatever its narrow declared width
        c.Derecha(QStringLiteral("IVA_GRAVADO_INSCRIPTO_") + s, 6, QStringLiteral("Gravado IVA Inscripto ") + s,
                  kImporte);
        c.Derecha(QStringLiteral("IVA_PORC_INSCRIPTO_") + s, 6, QStringLiteral("Porcentaje IVA Inscripto ") + s, kTasa);
        c.Derecha(QStringLiteral("IVA_IMP_INSCRIPTO_") + s, 12, QStringLiteral("Importe IVA Inscripto ") + s, kImporte);
    }
    c.Derecha(QStringLiteral("IVA_GRAVADO_INSCRIPTO_T"), 6, QStringLiteral("Gravado IVA Inscripto Total"), kImporte);
    c.Derecha(QStringLiteral("IVA_IMP_INSCRIPTO_T"), 12, QStringLiteral("Importe IVA Inscripto Total"), kImporte);
}

// Unlike the full A extension, this one has a single subtotal and no IVA breakdown. The guard key
// comes from MarcasB.
void ExtensionBcompleta(TComprobante& v) {
    TCatalogo c(v);
    c.Derecha(QStringLiteral("SUBTOTAL"), 12, QStringLiteral("Subtotal después del Descuento"), kImporte);
    MarcasB(c);
}

// The short A extension holds a single rate and amount, so its IVA keys have no number:
// IVA_PORC_INSCRIPTO here, IVA_PORC_INSCRIPTO_1 in the full one. A layout made for one does not
// find its IVA items in the other.
void ExtensionAcorta(TComprobante& v) {
    TCatalogo c(v);
    MarcaX(c, "CLIENTE_XPORINSCRIPTO", "X por Inscripto");
    c.Derecha(QStringLiteral("SUBTOTAL"), 12, QStringLiteral("Subtotal"), kImporte);
    c.Derecha(QStringLiteral("SUBTOTAL2"), 12, QStringLiteral("Subtotal 2"), kImporte);
    c.Derecha(QStringLiteral("IVA_PORC_INSCRIPTO"), 6, QStringLiteral("Porcentaje IVA Inscripto"), kTasa);
    c.Derecha(QStringLiteral("IVA_IMP_INSCRIPTO"), 12, QStringLiteral("Importe IVA Inscripto"), kImporte);
}

// Only three of the six B marks and no SUBTOTAL, so a layout for these classes cannot show one.
void ExtensionBcorta(TComprobante& v) {
    TCatalogo c(v);
    MarcaX(c, "CLIENTE_XPOREXENTO", "X por Exento");
    MarcaX(c, "CLIENTE_XPORCONSUMIDORFINAL", "X por Consumidor Final");
    MarcaX(c, "CLIENTE_XPORMONOTRIBUTO", "X por Monotributo");
}

// Declares the A mark as well as the six B marks, so one layout can serve either sort of customer.
// Both guard keys are therefore present; the class line below names kGuardaB.
void ExtensionProforma(TComprobante& v) {
    TCatalogo c(v);
    c.Variable(QStringLiteral("TIPO"), 1, QStringLiteral("Tipo de Comprobante"));
    c.Derecha(QStringLiteral("IMPORTE_IVA"), 12, QStringLiteral("Importe de IVA"), kImporte);
    c.Variable(QStringLiteral("CLASE_PEDIDO"), 6, QStringLiteral("Clase de Pedido"));
    c.Variable(QStringLiteral("NUMERO_PEDIDO"), 8, QStringLiteral("Numero de Pedido"));
    c.Derecha(QStringLiteral("SUBTOTAL"), 12, QStringLiteral("Subtotal después del Descuento"), kImporte);
    MarcaX(c, "CLIENTE_XPORINSCRIPTO", "X por Inscripto");
    MarcasB(c);
}

// The class's extension after the shared catalogue, unless its guard key is there.
void Extender(TComprobante& v, const QString& guard, void (*extension)(TComprobante&)) {
    // When DefineItems runs again on a TFacturaA, CLIENTE_XPORINSCRIPTO is found and the extension
    // is not repeated.
    if (v.FindItem(guard)) return;
    extension(v);
}

}  // namespace

// Inside this constructor DefineItems is TFactura's own, so only the shared catalogue is declared
// here. The table name is a default that Constantes replaces in the derived classes.
TFactura::TFactura(quint8 DbIndex) : TComprobante(DbIndex) {
    TableName = kFacturaDeVenta;
    DefineItems();
}

void TFactura::DefineItems() {
    TComprobante::DefineItems();
    // A voucher that already has items keeps them. This is what lets DefineItems run more than
    // once during construction without doubling the shared catalogue.
    if (ItemCount() > 0) return;
    DeclararCatalogoComun(*this);
}

// All four arguments are strings, so swapping two of them still compiles; the order is kind,
// title, letter, table. It is called from the derived constructor's body, where DefineItems
// reaches the derived class and adds its extension.
void TFactura::Constantes(const QString& Kind, const QString& Title_, const QString& Letter_, const QString& Table) {
    ReceiptKind = Kind;
    Title = Title_;
    TableName = Table;
    Letter = Letter_;
    DefineItems();
}

namespace {
// How each member reads and shows its document.
TFactura::TVenta VentaA(const QString& documento, bool remitos) {
    // Fields not set here keep the defaults of TVenta. Of the classes built on this form,
    // TFacturaA alone passes true for remitos.
    TFactura::TVenta v;
    v.Forma = TFactura::TVenta::A;
    v.Documento = documento;
    v.Remitos = remitos;
    return v;
}
TFactura::TVenta VentaB(const QString& documento) {
    TFactura::TVenta v;
    v.Forma = TFactura::TVenta::B;
    v.Documento = documento;
    return v;
}
// Works on a copy and sets all three switches outright, so true turns one on. TNotaDebitoX passes
// false, true, true and so loses its items but keeps the price list and the discount.
TFactura::TVenta Sin(TFactura::TVenta v, bool items, bool lista, bool descuento) {
    v.Items = items;
    v.ListaDePrecios = lista;
    v.Descuento = descuento;
    return v;
}
const QString kCreditoD = QStringLiteral("NOTA_DE_CREDITO_DE_VENTA");
const QString kDebitoD = QStringLiteral("NOTA_DE_DEBITO_DE_VENTA");
// Shared by credit notes B and X, so a change here affects both.
TFactura::TVenta VentaNotaCreditoB() {
    TFactura::TVenta v = VentaB(kCreditoD);
    v.PrecioRedondeado = false;
    v.CierreDesdeTotal = true;
    return v;
}
// Starts from form A with items, price list and discount switched off, then sets IvaSinTotal. The
// short A extension this class uses declares no item for an IVA total.
TFactura::TVenta VentaNotaDebitoA() {
    TFactura::TVenta v = Sin(VentaA(kDebitoD, false), false, false, false);
    v.IvaSinTotal = true;
    return v;
}
TFactura::TVenta VentaProforma() {
    TFactura::TVenta v;
    v.Forma = TFactura::TVenta::Proforma;
    v.Documento = QStringLiteral("FACTURA_PROFORMA");
    return v;
}
}  // namespace

// Writes one class's constructor and its DefineItems. The base constructor has declared the shared
// catalogue by the time Constantes sets the names and runs DefineItems again, now with the
// extension; Venta is set last. Kind, title and letter must be string literals because
// QStringLiteral accepts nothing else, while Table and Printed can be expressions. The four
// classes given a plain TVenta() are those that override Print below. A new voucher needs a line
// here and a row in kClasesComerciales.
#define TARVELO_FACTURA_DEFINE(Name, Kind, TitleText, LetterText, Table, Guard, Extension, Printed)     \
    Name::Name(quint8 DbIndex) : TFactura(DbIndex) {                                                    \
        Constantes(QStringLiteral(Kind), QStringLiteral(TitleText), QStringLiteral(LetterText), Table); \
        Venta = Printed;                                                                                \
    }                                                                                                   \
    void Name::DefineItems() {                                                                          \
        TFactura::DefineItems();                                                                        \
        Extender(*this, Guard, Extension);                                                              \
    }

// clang-format off
TARVELO_FACTURA_DEFINE(TFacturaA, "FACTURA_A", "Factura A", "A", kFacturaDeVenta, kGuardaA, ExtensionAcompleta, VentaA(kFacturaDeVenta, true))
TARVELO_FACTURA_DEFINE(TFacturaB, "FACTURA_B", "Factura B", "B", kFacturaDeVenta, kGuardaB, ExtensionBcompleta, VentaB(kFacturaDeVenta))
TARVELO_FACTURA_DEFINE(TNotaCreditoA, "NOTA_DE_CREDITO_A", "Nota de Crédito A", "A", kNotaDeCredito, kGuardaA, ExtensionAcompleta, VentaA(kCreditoD, false))
TARVELO_FACTURA_DEFINE(TNotaCreditoB, "NOTA_DE_CREDITO_B", "Nota de Crédito B", "B", kNotaDeCredito, kGuardaB, ExtensionBcompleta, VentaNotaCreditoB())
TARVELO_FACTURA_DEFINE(TNotaDebitoA, "NOTA_DE_DEBITO_A", "Nota de Débito A", "A", kNotaDeDebito, kGuardaA, ExtensionAcorta, VentaNotaDebitoA())
TARVELO_FACTURA_DEFINE(TNotaDebitoB, "NOTA_DE_DEBITO_B", "Nota de Débito B", "B", kNotaDeDebito, kGuardaB, ExtensionBcorta, Sin(VentaB(kDebitoD), false, false, false))
// the quotations' kinds lack the U: stored layouts are found under these keys
TARVELO_FACTURA_DEFINE(TPresupuestoA, "PRESPUESTO_A", "Presupuesto A", "A", QStringLiteral("PRESUPUESTO"), kGuardaA, ExtensionAcorta, TFactura::TVenta())
TARVELO_FACTURA_DEFINE(TPresupuestoB, "PRESPUESTO_B", "Presupuesto B", "B", QStringLiteral("PRESUPUESTO"), kGuardaB, ExtensionBcorta, TFactura::TVenta())
TARVELO_FACTURA_DEFINE(TPedido, "PEDIDO", "Pedido", "", QStringLiteral("PEDIDO"), kGuardaA, ExtensionAcorta, TFactura::TVenta())
TARVELO_FACTURA_DEFINE(TRemito, "REMITO", "Remito", "", QStringLiteral("REMITO"), kGuardaA, ExtensionAcorta, TFactura::TVenta())
TARVELO_FACTURA_DEFINE(TFacturaProforma, "FACTURA_P", "Factura Proforma", "", QStringLiteral("FACTURA_PROFORMA"), kGuardaB, ExtensionProforma, VentaProforma())
TARVELO_FACTURA_DEFINE(TNotaCreditoX, "NOTA_DE_CREDITO_X", "Nota de Crédito X", "X", kNotaDeCredito, kGuardaB, ExtensionBcompleta, VentaNotaCreditoB())
TARVELO_FACTURA_DEFINE(TNotaDebitoX, "NOTA_DE_DEBITO_X", "Nota de Débito X", "X", kNotaDeDebito, kGuardaB, ExtensionBcorta, Sin(VentaB(kDebitoD), false, true, true))
// clang-format on

#undef TARVELO_FACTURA_DEFINE

const TComprobanteBandRule& TFactura::ReglaBanda(const QString& BandKey) {
    // Just two rules exist: the items band has its own, and any other key, DETAIL_VENCIMIENTOS
    // included, gets the one for taxes. Letter case is ignored.
    return BandKey.compare(kBandaItems, Qt::CaseInsensitive) == 0 ? kReglaBandaItems : kReglaBandaImpuestos;
}

// Prints the layout's free items without taking a document. The job is started before anything is
// added to it, and any result of Execute other than 1 counts as failure.
bool TFactura::ImprimirItemsLibres() {
    TQmPrinter& job = ComprobantePrinter();
    job.NewDocument();
    PrintFreeItems(job);
    return job.Execute() == 1;
}

// The identifier is left unnamed because these three classes do not use it: the same output comes
// out whichever document is asked for.
bool TPresupuestoA::Print(const QString&) { return ImprimirItemsLibres(); }
bool TPresupuestoB::Print(const QString&) { return ImprimirItemsLibres(); }
bool TPedido::Print(const QString&) { return ImprimirItemsLibres(); }

// LoadDesign runs only when the layout is not loaded yet. If it fails, the method leaves before
// Execute, so the job just started is never sent.
bool TRemito::Print(const QString& Uuid) {
    TQmPrinter& job = ComprobantePrinter();
    job.NewDocument();
    // a layout that could not be read prints nothing (the data layer has said why)
    if (!Loaded && !LoadDesign()) return false;
    // The qualified name runs the base voucher's printing; a plain Print(Uuid) would call this
    // method again without end. Success is judged by Execute alone.
    TComprobante::Print(Uuid);
    return job.Execute() == 1;
}

}  // namespace tarvelo
