// The commercial voucher classes: their constants and catalogues as one table over the
// classes, declared once however often the declaration runs, and found by name.
#include <gtest/gtest.h>

#include <QSet>

#include "Vouchers/ComprobanteSupport.h"
#include "Vouchers/Commercial/ComprobantesComerciales.h"
#include "Vouchers/Commercial/Factura.h"
#include "Vouchers/Commercial/Valores.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// One expected row per voucher class. The keys are a sample of positions, while count fixes the
// full length, so an item inserted or dropped anywhere changes the count and shifts the sampled
// keys after it.
struct TCaso {
    const char* clase;
    int count;
    const char* kind;
    const char* title;
    const char* letter;
    const char* table;
    std::vector<std::pair<int, const char*>> keys;  // position, key
};

// Lists the keys in item order, so that comparing two lists checks order as well as content.
QStringList Keys(const TComprobante& v) {
    QStringList keys;
    for (int i = 0; i < v.ItemCount(); ++i) keys << v.GetItem(i)->Key();
    return keys;
}

// The positions every sales document shares.
std::vector<std::pair<int, const char*>> Comunes(std::vector<std::pair<int, const char*>> more) {
    // The shared block fills positions 0 to 119, so what a class declares for itself starts at
    // 120. Inserting a shared item means moving the later positions here and in the class rows
    // that use this list.
    std::vector<std::pair<int, const char*>> keys = {
        {0, "FECHA"},
        {4, "NUMERO_FACTURA"},
        {5, "CLIENTE_NUMERO"},
        {27, "CLIENTE_ENTREGA"},
        {28, "ESTABLECIM_CODIGO"},
        {36, "ESTABLECIM_HORARIO"},
        {37, "ESTABLECIM_CONTACTO"},
        {38, "ESTABLECIM_OBSERVACION"},
        {39, "TRANSPORTE_NUMERO"},
        {57, "VENDEDOR_NUMERO"},
        {74, "VENDEDOR_OBSERVACIONES"},
        {75, "CONDICION_DE_VENTA"},
        {93, "CAE_OBSERVACION"},
        {94, "DETAIL_ITEMS"},
        {101, "COL_ALICUOTA_IVA"},
        {102, "DETAIL_IMPUESTOS"},
        {107, "DETAIL_VENCIMIENTOS"},
        {111, "VEN_DESCRIPCION_1"},
        {119, "VEN_IMPORTE_3"},
    };
    // The class's own pairs go after the shared ones; each pair carries its position, so gaps
    // between them do no harm.
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

// Built on the first call and kept for the run. The rows hold pointers to string literals, which
// outlive the table. TFacturaProforma shows how a class's own items shift the rest: five of them
// take 120 to 124, so CLIENTE_XPORINSCRIPTO stands at 125 where TFacturaA has it at 120.
const std::vector<TCaso>& Casos() {
    static const std::vector<TCaso> casos = {
        {"TFacturaA", 135, "FACTURA_A", "Factura A", "A", "FACTURA_DE_VENTA",
         Comunes({{120, "CLIENTE_XPORINSCRIPTO"}, {124, "IVA_GRAVADO_INSCRIPTO_1"}, {134, "IVA_IMP_INSCRIPTO_T"}})},
        {"TFacturaB", 127, "FACTURA_B", "Factura B", "B", "FACTURA_DE_VENTA",
         Comunes({{120, "SUBTOTAL"}, {121, "CLIENTE_XPOREXENTO"}, {126, "CLIENTE_XPORNOCATEGORIZADO"}})},
        {"TNotaCreditoA", 135, "NOTA_DE_CREDITO_A", "Nota de Crédito A", "A", "NOTA_DE_CREDITO",
         Comunes({{120, "CLIENTE_XPORINSCRIPTO"}, {134, "IVA_IMP_INSCRIPTO_T"}})},
        {"TNotaCreditoB", 127, "NOTA_DE_CREDITO_B", "Nota de Crédito B", "B", "NOTA_DE_CREDITO",
         Comunes({{120, "SUBTOTAL"}, {126, "CLIENTE_XPORNOCATEGORIZADO"}})},
        {"TNotaDebitoA", 125, "NOTA_DE_DEBITO_A", "Nota de Débito A", "A", "NOTA_DE_DEBITO",
         Comunes({{120, "CLIENTE_XPORINSCRIPTO"}, {123, "IVA_PORC_INSCRIPTO"}, {124, "IVA_IMP_INSCRIPTO"}})},
        {"TNotaDebitoB", 123, "NOTA_DE_DEBITO_B", "Nota de Débito B", "B", "NOTA_DE_DEBITO",
         Comunes(
             {{120, "CLIENTE_XPOREXENTO"}, {121, "CLIENTE_XPORCONSUMIDORFINAL"}, {122, "CLIENTE_XPORMONOTRIBUTO"}})},
        {"TPresupuestoA", 125, "PRESPUESTO_A", "Presupuesto A", "A", "PRESUPUESTO", Comunes({{121, "SUBTOTAL"}})},
        {"TPresupuestoB", 123, "PRESPUESTO_B", "Presupuesto B", "B", "PRESUPUESTO",
         Comunes({{122, "CLIENTE_XPORMONOTRIBUTO"}})},
        {"TPedido", 125, "PEDIDO", "Pedido", "", "PEDIDO", Comunes({{122, "SUBTOTAL2"}})},
        {"TRemito", 125, "REMITO", "Remito", "", "REMITO", Comunes({{124, "IVA_IMP_INSCRIPTO"}})},
        {"TFacturaProforma", 132, "FACTURA_P", "Factura Proforma", "", "FACTURA_PROFORMA",
         Comunes({{120, "TIPO"},
                  {121, "IMPORTE_IVA"},
                  {124, "SUBTOTAL"},
                  {125, "CLIENTE_XPORINSCRIPTO"},
                  {131, "CLIENTE_XPORNOCATEGORIZADO"}})},
        {"TNotaCreditoX", 127, "NOTA_DE_CREDITO_X", "Nota de Crédito X", "X", "NOTA_DE_CREDITO",
         Comunes({{120, "SUBTOTAL"}, {121, "CLIENTE_XPOREXENTO"}})},
        {"TNotaDebitoX", 123, "NOTA_DE_DEBITO_X", "Nota de Débito X", "X", "NOTA_DE_DEBITO",
         Comunes({{120, "CLIENTE_XPOREXENTO"}})},
        {"TRecibo",
         48,
         "RECIBO",
         "Recibo",
         "",
         "COBRANZAS",
         {{0, "FECHA"},
          {6, "EXCESO"},
          {7, "CLIENTE_NUMERO"},
          {22, "CLIENTE_IB_PERCIBIR"},
          {23, "CLIENTE_IB_COEFICIENTE"},
          {28, "CLIENTE_ENTREGA"},
          {29, "TOTAL_COBRADO"},
          {33, "DETALLE"},
          {34, "DETALLE_IMPUTADO"},
          {43, "IMP_PENDIENTE"},
          {44, "DETALLE_VALORES"},
          {47, "VAL_IMPORTE"}}},
        {"TOrdenDePago",
         49,
         "PAGO",
         "Orden de Pago",
         "",
         "PAGOS",
         {{7, "PERSONA_NUMERO"},
          {29, "TOTAL_PAGADO"},
          {32, "TOTAL_A_CUENTA"},
          {35, "DETALLE_IMPUTADO"},
          {43, "IMP_CANCELADO"},
          {44, "DETALLE_VALORES"},
          {47, "VAL_VENCIMIENTO"},
          {48, "VAL_IMPORTE"}}},
        {"TCertificadoRetencionIBBA",
         31,
         "RETIBBA",
         "Certificado de Retención IIBB",
         "",
         "PAGOS_RETENCIONES",
         {{2, "NUMERO_CERTIFICADO"},
          {3, "PERSONA_NUMERO"},
          {19, "PERSONA_IB_RETENER"},
          {26, "BASE"},
          {30, "OBSERVACIONES"}}},
        {"TCertificadoRetencionGanancias",
         32,
         "RETGAN",
         "Certificado de Retención Ganancias",
         "",
         "PAGOS_RETENCIONES",
         {{3, "REGIMEN"}, {4, "PERSONA_NUMERO"}, {20, "PERSONA_IB_RETENER"}, {31, "OBSERVACIONES"}}},
        {"TMovimientoDeFondos",
         22,
         "FONDOS",
         "Movimiento de Fondos",
         "",
         "FONDOS_MOVIMIENTOS",
         {{0, "FECHA_ALTA"},
          {7, "FECHA_CONT_ANIO"},
          {12, "OBSERVACIONES"},
          {13, "DETALLE_DEBE"},
          {17, "DETALLE_HABER"},
          {21, "VAL_IMPORTE_H"}}},
        {"TRemitoEnvioATaller",
         13,
         "ENVATALLER",
         "Envío a Taller",
         "",
         "ENVIO_A_TALLER",
         {{7, "OBSERVACIONES"}, {8, "COLOR"}, {9, "PIEZAS"}, {12, "COL_PESO"}}},
        {"TRemitoEnvioACliente",
         12,
         "ENVACLIENTE",
         "Envío a Cliente",
         "",
         "ENVIO_CLIENTE",
         {{2, "CLIENTE"}, {7, "PIEZAS"}, {8, "COL_NUMERO"}, {11, "COL_PESO"}}},
    };
    return casos;
}

}  // namespace

// The constructors of the money vouchers load their layout: a database with the layout
// table (and no stored rows) is there.
class CatalogoComercial : public TComprobanteDatabaseTest {
protected:
    // The base set-up comes first because it prepares the database that the constructors read; the
    // classes are then registered so that they can be found by name.
    void SetUp() override {
        TComprobanteDatabaseTest::SetUp();
        RegisterComprobantesComerciales();
    }
};

TEST_F(CatalogoComercial, EachClassHasItsConstantsAndItsCatalogueInDeclarationOrder) {
    // Ties the table to the registered names: a new commercial class without a row in Casos stops
    // the test here instead of going unchecked.
    ASSERT_EQ(int(Casos().size()), ComprobantesComercialesNames().size());
    for (const TCaso& c : Casos()) {
        // Names the class in the message of a failure inside the loop, which would otherwise show
        // the same line for every row.
        SCOPED_TRACE(c.clase);
        const TComprobanteClass make = FindComprobanteClass(QString::fromLatin1(c.clase));
        // Fatal, because the next statement calls through this pointer.
        ASSERT_NE(make, nullptr);
        std::unique_ptr<TComprobante> v = make(1);
        // The factory's argument must arrive in the voucher as its database index.
        EXPECT_EQ(v->DbIndex, 1);
        EXPECT_EQ(v->ReceiptKind, QString::fromLatin1(c.kind));
        // Titles hold accents and are read as UTF-8; the other constants are plain ASCII, for
        // which Latin-1 is enough.
        EXPECT_EQ(v->Title, QString::fromUtf8(c.title));
        EXPECT_EQ(v->Letter, QString::fromLatin1(c.letter));
        EXPECT_EQ(v->TableName, QString::fromLatin1(c.table));
        EXPECT_EQ(v->ItemCount(), c.count);
        // Kept as the reference for the two comparisons after the repeated declaration and the
        // clearing.
        const QStringList keys = Keys(*v);
        // value() gives an empty string for a position past the end, so a catalogue that is too
        // short fails the comparison rather than reading out of range.
        for (const auto& [position, key] : c.keys)
            EXPECT_EQ(keys.value(position), QString::fromLatin1(key)) << position;
        // each key once, every item hidden until a stored layout shows it
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        // Layout rows are absent in this database, so what is seen here is the declared state.
        for (int i = 0; i < v->ItemCount(); ++i) EXPECT_FALSE(v->GetItem(i)->Visible) << keys[i].toStdString();
        // declared once: a further declaration adds nothing, a clearing declares it all again
        v->DefineItems();
        // Comparing whole lists catches duplicates and also a second declaration that reorders the
        // items.
        EXPECT_EQ(Keys(*v), keys);
        v->ClearItems();
        EXPECT_EQ(Keys(*v), keys);
        // every column belongs to the band declared before it
        QString band;
        // Walks the items in order, remembering the last band seen. After DETAIL_IMPUESTOS at 102,
        // for example, the columns up to the next band must name DETAIL_IMPUESTOS as their PARENT.
        // A column declared before the first band would be compared with an empty name.
        for (int i = 0; i < v->ItemCount(); ++i) {
            const TComprobanteItem* item = v->GetItem(i);
            if (item->Kind() == tiDetail) band = item->Key();
            if (item->Kind() == tiDetailColumn) {
                EXPECT_EQ(item->GetProperty(QStringLiteral("PARENT")).AsString(), band) << item->Key().toStdString();
                EXPECT_EQ(item->IntProperty(QStringLiteral("I")), 0);
            }
        }
    }
}

// Checks the declared properties of sampled items, among them keys that share a caption pattern
// but differ in width or alignment from one class to another.
TEST_F(CatalogoComercial, ItemsKeepTheirKindWidthAlignmentAndCaption) {
    // An expectation for one item of one class; which property the width is compared with depends
    // on the kind.
    struct TItemCaso {
        const char* clase;
        const char* key;
        TTipoItemComprobante kind;
        int width;  // W, or X2 of a multi-line variable
        int align;  // A of a variable or column; -1 where the kind has none
        const char* caption;
    };
    // The first key is written in lower case on purpose, so the lookup must ignore case. TRecibo's
    // CONCEPTO and TMovimientoDeFondos's TITULO are text variables declared with alignment 2, the
    // value the amounts use, unlike most other text here.
    const std::vector<TItemCaso> casos = {
        {"TFacturaA", "cliente_cuit", tiVariable, 13, 0, "Cliente - C.U.I.T."},
        {"TFacturaA", "CLIENTE_NUMERO", tiVariable, 6, 0, "Cliente - Número"},
        {"TFacturaA", "CLIENTE_TELEFONO", tiVariable, 50, 0, "Cliente - Telefono"},
        {"TFacturaA", "TRANSPORTE_TELEFONO", tiVariable, 50, 0, "Transporte - Teléfono"},
        {"TFacturaA", "ESTABLECIM_CODIGO", tiVariable, 10, 0, "Establecimiento - Codigo"},
        {"TFacturaA", "CLIENTE_IB_ALICUOTA", tiVariable, 6, 2, "Cliente - Alicuota Percepción I.B. Bs.As."},
        {"TFacturaA", "VENDEDOR_OBSERVACIONES", tiVariableMemo, 50, -1, "Vendedor - Observaciones"},
        {"TFacturaA", "DETALLE", tiVariableMemo, 60, -1, "Texto de Detalle"},
        {"TFacturaA", "CAE_OBSERVACION", tiVariableMemo, 60, -1, "CAE - Observación"},
        {"TFacturaA", "DESCUENTO_GLOBAL", tiVariable, 6, 2, "Descuento Global"},
        {"TFacturaA", "DETAIL_ITEMS", tiDetail, 0, -1, "Items"},
        {"TFacturaA", "COL_PRECIO", tiDetailColumn, 11, 2, "Precio"},
        {"TFacturaA", "IMP_ALICUOTA", tiDetailColumn, 6, 2, "Alícuota"},
        {"TFacturaA", "IVA_GRAVADO_INSCRIPTO_T", tiVariable, 6, 2, "Gravado IVA Inscripto Total"},
        {"TNotaDebitoA", "SUBTOTAL", tiVariable, 12, 2, "Subtotal"},
        {"TFacturaB", "CLIENTE_XPOREXENTOZD", tiVariable, 1, 0, "X por Exento Zona Desgravada"},
        {"TFacturaProforma", "NUMERO_PEDIDO", tiVariable, 8, 0, "Numero de Pedido"},
        {"TRecibo", "CONCEPTO", tiVariable, 50, 2, "Concepto"},
        {"TRecibo", "DETALLE", tiVariableMemo, 70, -1, "Texto de detalle"},
        {"TRecibo", "CLIENTE_OBSERVACIONES", tiVariableMemo, 50, -1, "Cliente - Observaciones"},
        {"TOrdenDePago", "PERSONA_IB_COEFICIENTE", tiVariable, 6, 2, "Responsable - Coeficiente I.B. Bs.As."},
        {"TOrdenDePago", "TOTAL_LETRAS", tiVariable, 70, 0, "Total Pagado en Letras"},
        {"TCertificadoRetencionGanancias", "REGIMEN", tiVariable, 30, 0, "Régimen"},
        {"TMovimientoDeFondos", "FECHA_CONT_DIA", tiVariable, 2, 0, "Día Contable"},
        {"TMovimientoDeFondos", "TITULO", tiVariable, 50, 2, "Título"},
        {"TRemitoEnvioATaller", "COL_MAQUINA", tiDetailColumn, 8, 2, "Máquina"},
        {"TRemitoEnvioACliente", "COL_VARIANTE", tiDetailColumn, 50, 0, "Variante"},
    };
    for (const TItemCaso& c : casos) {
        SCOPED_TRACE(std::string(c.clase) + " " + c.key);
        // The factory is called without a check, so a row must name a registered class.
        std::unique_ptr<TComprobante> v = FindComprobanteClass(QString::fromLatin1(c.clase))(1);
        // The item belongs to the voucher, which therefore has to live until the end of the
        // iteration.
        const TComprobanteItem* item = v->FindItem(QString::fromLatin1(c.key));
        // Fatal, since the checks below dereference the item.
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Kind(), c.kind);
        EXPECT_EQ(item->Caption, QString::fromUtf8(c.caption));
        // A multi-line variable keeps its width in X2, and the others in W. A band has neither
        // compared, so the 0 in the DETAIL_ITEMS row is a filler and not an expectation.
        if (c.kind == tiVariableMemo) {
            EXPECT_EQ(item->IntProperty(QStringLiteral("X2")), c.width);
        } else if (c.kind != tiDetail) {
            EXPECT_EQ(item->IntProperty(QStringLiteral("W")), c.width);
        }
        // Skips the rows marked -1: bands and multi-line variables.
        if (c.align >= 0) {
            EXPECT_EQ(item->IntProperty(QStringLiteral("A")), c.align);
        }
    }
    // multi-line variables: five lines where declared so, one elsewhere
    std::unique_ptr<TComprobante> recibo = FindComprobanteClass(QStringLiteral("TRecibo"))(1);
    // Y2 is the height in lines of a multi-line variable. Both items are of the same kind in the
    // same class, so the difference must come from their own declarations.
    EXPECT_EQ(recibo->FindItem(QStringLiteral("DETALLE"))->IntProperty(QStringLiteral("Y2")), 5);
    EXPECT_EQ(recibo->FindItem(QStringLiteral("CLIENTE_OBSERVACIONES"))->IntProperty(QStringLiteral("Y2")), 1);
    // the items band chooses its lines by DETAILED, a whole number declared 0
    TFacturaA factura(1);
    // Goes through the concrete class and the shared constants rather than the registry and
    // literal names, so the constants are checked against the catalogue too.
    const TComprobanteItem* items = factura.FindItem(kBandaItems);
    // Separates a missing property from one that holds 0, which reading it as a number might not
    // do.
    ASSERT_TRUE(items->HasProperty(kPropiedadDetallada));
    EXPECT_EQ(items->Properties().filter(QStringLiteral("DETAILED=")), QStringList{"DETAILED=I0"});
}

// The commercial vouchers share one registry with classes registered elsewhere, such as
// TReciboTarvelo, and neither set may displace the other.
TEST_F(CatalogoComercial, TheCommercialClassesJoinThePaySlipsInTheOneRegistry) {
    // SetUp has already registered them, so this call is the repeat.
    RegisterComprobantesComerciales();  // twice: nothing changes
    const QStringList names = ComprobanteClassNames();
    EXPECT_TRUE(names.contains(QStringLiteral("TReciboTarvelo")));
    // Counting, rather than asking whether the name is contained, is what reveals a double
    // registration.
    for (const QString& name : ComprobantesComercialesNames()) EXPECT_EQ(names.count(name), 1) << name.toStdString();
    // An unknown name yields a null pointer, which callers have to test before making a voucher.
    EXPECT_EQ(FindComprobanteClass(QStringLiteral("TFacturaC")), nullptr);
}

// Stored layouts may hold keys that a class does not declare. Loading must pass over them without
// failing and without adding items.
TEST_F(CatalogoComercial, AStoredRowOfAnUndeclaredKeyIsIgnoredAndLowerCaseKeysAreFound) {
    // the B invoice's layout holding an A invoice's variable
    Row(QStringLiteral("FACTURA_B"), QStringLiteral("IVA_GRAVADO_INSCRIPTO_1"), QStringLiteral("A;Visible;X=I3;Y=I4;"));
    // TOTAL is declared by the class, so this row proves that the layout was really read; with the
    // stray row alone, a load that did nothing would pass as well.
    Row(QStringLiteral("FACTURA_B"), QStringLiteral("TOTAL"), QStringLiteral("A;Visible;X=I50;Y=I60;"));
    TFacturaB b(1);
    ASSERT_TRUE(b.LoadDesign());
    // The same 127 items as in the catalogue table: the stray row has not become an item.
    EXPECT_EQ(b.ItemCount(), 127);
    EXPECT_EQ(b.FindItem(QStringLiteral("IVA_GRAVADO_INSCRIPTO_1")), nullptr);
    // Hidden as declared, and shown now because the stored row carries Visible. The key is asked
    // for in lower case although the row has it in upper case.
    EXPECT_TRUE(b.FindItem(QStringLiteral("total"))->Visible);
}
