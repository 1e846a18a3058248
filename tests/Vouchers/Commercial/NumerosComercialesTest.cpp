// Amounts, prices, quantities, rates and amounts in words of the commercial documents are never
// printed in part: a print whose number does not fit its item is refused whole, naming the value and
// the document; the layout print shows such an item as asterisks; a number placed anew in
// the designer takes the width of its widest value.
#include <gtest/gtest.h>

#include <functional>

#include "Vouchers/Commercial/BaseTesoreriaPrueba.h"
#include "Vouchers/Commercial/Factura.h"
#include "Vouchers/Commercial/FormatoComercial.h"
#include "Vouchers/Commercial/VentasPrueba.h"
#include "Vouchers/Designer/ComprobanteDetalles.h"
#include "Vouchers/Designer/DesignerPlacement.h"
#include "Vouchers/NumerosComprobante.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

void Ubicar(TComprobante& v, const char* key, int x, int y, int w) {
    TComprobanteItem* item = v.FindItem(QString::fromLatin1(key));
    ASSERT_NE(item, nullptr) << key;
    item->SetPropertyValue(QStringLiteral("X"), Whole(x));
    item->SetPropertyValue(QStringLiteral("Y"), Whole(y));
    item->SetPropertyValue(QStringLiteral("W"), Whole(w));
    item->Visible = true;
}

// The band `band` at column 0, line 30 showing the one column `key`, `w` wide.
void UnaColumna(TComprobante& v, const char* band, const char* key, int w) {
    TComprobanteItem* item = v.FindItem(QString::fromLatin1(band));
    ASSERT_NE(item, nullptr) << band;
    item->SetPropertyValue(QStringLiteral("X"), Whole(0));
    item->SetPropertyValue(QStringLiteral("Y"), Whole(30));
    item->Visible = true;
    Ubicar(v, key, 0, 0, w);
}

}  // namespace

class NumerosComerciales : public TComercialTest {
protected:
    void SetUp() override {
        TComercialTest::SetUp();
        Partes();
        comercial->TablasTaller();
        TablasTesoreriaJuntoAVentas(*comercial);
        TBaseComercialPrueba& c = *comercial;
        const QString fa = QStringLiteral("FACTURA_DE_VENTA");
        Documento(fa, "FA1", "A", {{"NUMERO", 100001234.0}, {"IMPORTE_TOTAL", 12345678.9}});
        Item(fa, "I1", "FA1", "T10", 1, 1234567.5, 21, 1);
        Documento(fa, "FB1", "B", {{"NUMERO", 200000077.0}, {"IMPORTE_TOTAL", 1.0}});
        Item(fa, "I2", "FB1", "T10", 1234567, 1, 21, 1);
        const QString nc = QStringLiteral("NOTA_DE_CREDITO_DE_VENTA");
        Documento(nc, "NCA", "A", {{"NUMERO", 100000055.0}});
        c.Fila(nc + QStringLiteral("_IMPUESTO"), {{nc, "NCA"},
                                                  {"BASE", 1000.0},
                                                  {"ALICUOTA", 21.0},
                                                  {"IMPORTE", 210.0},
                                                  {"IMPUESTO", "IVA"},
                                                  {"ESTADO", "A"},
                                                  {"ORDEN", 1}});
        c.Fila("COBRANZAS", {{"UUID", "RC1"}, {"NUMERO", 7}, {"RESPONSABLE", "CLI"}, {"TOTAL_COBRADO", 1.0}});
        c.Fila("COBRANZAS_APLICADO",
               {{"COBRANZA", "RC1"}, {"DESCRIPCION", "FA 0001-00000001"}, {"IMPORTE", 12345678.0}, {"ESTADO", "A"}});
        c.Fila("PAGOS", {{"UUID", "OP1"}, {"NUMERO", 42}, {"DIAS_DE_EXCESO", 1500}, {"RESPONSABLE", "CLI"}});
        c.Fila("PAGOS_RETENCIONES", {{"UUID", "RT1"},
                                     {"PAGO", "OP1"},
                                     {"NUMERO_CERTIFICADO", 3},
                                     {"BASE", 1000.0},
                                     {"ALICUOTA", 12.5},
                                     {"IMPORTE", 125.0},
                                     {"ESTADO", "A"}});
        c.Fila("FONDOS_MOVIMIENTOS", {{"UUID", "FM1"}, {"NUMERO", 5}, {"IMPORTE", 1e9}});
        c.Fila("ENVIO_A_TALLER", {{"UUID", "ET1"}, {"NUMERO", 1234}, {"PESO", 12345678.0}});
    }
};

TEST_F(NumerosComerciales, ANumberWiderThanItsItemRefusesThePrintNamingTheValueAndTheDocument) {
    const auto no = [](const char* caption, const char* documento, int caracteres, int ancho) {
        return QStringLiteral(
                   "El valor de %1 de %2 (%3 caracteres) no cabe en el ancho %4 del diseño; amplíelo en el "
                   "diseñador.")
            .arg(QString::fromUtf8(caption), QString::fromUtf8(documento))
            .arg(caracteres)
            .arg(ancho);
    };
    struct TCaso {
        const char* clase;
        const char* kind;
        const char* uuid;
        const char* band;  // nullptr: a variable
        const char* key;
        int width;
        QString refusal;
    };
    // an amount, a unit price, a quantity and a rate, over the sales, money and workshop documents
    const std::vector<TCaso> cases = {
        {"TFacturaA", "FACTURA_A", "FA1", nullptr, "TOTAL", 12, no("Total", "Factura A 0001-00001234", 13, 12)},
        {"TFacturaA", "FACTURA_A", "FA1", "DETAIL_ITEMS", "COL_PRECIO", 11,
         no("Precio", "Factura A 0001-00001234", 14, 11)},
        {"TFacturaB", "FACTURA_B", "FB1", "DETAIL_ITEMS", "COL_CANTIDAD", 6,
         no("Cantidad", "Factura B 0002-00000077", 9, 6)},
        // a VAT rate placed narrower than its declared 6
        {"TNotaCreditoA", "NOTA_DE_CREDITO_A", "NCA", nullptr, "IVA_PORC_INSCRIPTO_1", 4,
         no("Porcentaje IVA Inscripto 1", "Nota de Crédito A 0001-00000055", 5, 4)},
        {"TRecibo", "RECIBO", "RC1", "DETALLE_IMPUTADO", "IMP_IMPORTE", 12,
         no("Importe", "Recibo 0000-00000007", 13, 12)},
        {"TOrdenDePago", "PAGO", "OP1", nullptr, "EXCESO", 3,
         no("Días de Exceso", "Orden de Pago 0000-00000042", 5, 3)},
        {"TCertificadoRetencionIBBA", "RETIBBA", "RT1", nullptr, "ALICUOTA", 5,
         no("Alicuota", "Certificado de Retención IIBB 0000-00000003", 6, 5)},
        {"TMovimientoDeFondos", "FONDOS", "FM1", nullptr, "IMPORTE", 12,
         no("Importe", "Movimiento de Fondos 0000-00000005", 16, 12)},
        {"TRemitoEnvioATaller", "ENVATALLER", "ET1", nullptr, "PESO", 7, no("Peso", "Envío a Taller 1.234", 10, 7)},
    };
    const auto imprimir = [&](const TCaso& c, const std::function<void(TComprobante&)>& layout) {
        shell.Clear();
        spooler.documents.clear();
        ComprobantePrinter().NewDocument();
        ComprobantePrinter().Write(1, 1, QStringLiteral("de antes"), {});
        auto v = Voucher(QString::fromLatin1(c.clase), QString::fromLatin1(c.kind));
        if (!v) return false;
        layout(*v);
        return v->Print(QString::fromLatin1(c.uuid));
    };
    for (const TCaso& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.clase, c.key).toStdString());
        EXPECT_FALSE(imprimir(c, [&](TComprobante& v) {
            if (c.band)
                UnaColumna(v, c.band, c.key, c.width);
            else
                Ubicar(v, c.key, 5, 3, c.width);
        }));
        EXPECT_EQ(shell.Errors(), QStringList{c.refusal});
        // nothing printed, and nothing of the refused document kept on the job
        EXPECT_TRUE(spooler.documents.empty());
        EXPECT_EQ(PageWrites(), QStringList());
    }
    // the total in its width prints whole; a text longer than its item is cut as before
    EXPECT_TRUE(imprimir(cases.front(), [](TComprobante& v) {
        Ubicar(v, "TOTAL", 5, 3, 17);
        Ubicar(v, "CLIENTE_RAZON_SOCIAL", 5, 4, 5);
    }));
    EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
    EXPECT_EQ(spooler.documents.size(), 1u);
    EXPECT_EQ(PageWrites(), QStringList({"5,3,:    12.345.678,90", "5,4,:Sur H"}));
}

// An amount in words is never cut either ("...SETECIENT" would state another amount): one
// wider than its item refuses the print naming the document; one that fits prints whole.
TEST_F(NumerosComerciales, AnAmountInWordsWiderThanItsItemRefusesThePrintAndOneThatFitsPrintsWhole) {
    TBaseComercialPrueba& base = *comercial;
    base.Fila("FONDOS_MOVIMIENTOS", {{"UUID", "FM6"}, {"NUMERO", 6}, {"IMPORTE", 37037036.70}});
    base.Fila("FONDOS_MOVIMIENTOS", {{"UUID", "FM7"}, {"NUMERO", 7}, {"IMPORTE", 77777777.77}});
    base.Fila("FONDOS_MOVIMIENTOS", {{"UUID", "FM8"}, {"NUMERO", 8}, {"IMPORTE", 1234567.89}});
    const auto no = [](const char* caption, const char* documento, int caracteres, int ancho) {
        return TextoNumeroNoCabe(QString::fromUtf8(caption), QString::fromUtf8(documento), caracteres, ancho);
    };
    struct TCaso {
        const char* clase;
        const char* kind;
        const char* uuid;
        const char* key;
        int width;
        QString refusal;      // empty: printed
        const char* written;  // the words at their cell
    };
    const std::vector<TCaso> cases = {
        {"TMovimientoDeFondos", "FONDOS", "FM6", "IMPORTE_LETRAS", 66,
         no("Importe en Letras", "Movimiento de Fondos 0000-00000006", 70, 66), nullptr},
        {"TMovimientoDeFondos", "FONDOS", "FM7", "IMPORTE_LETRAS", 66,
         no("Importe en Letras", "Movimiento de Fondos 0000-00000007", 95, 66), nullptr},
        {"TMovimientoDeFondos", "FONDOS", "FM8", "IMPORTE_LETRAS", 80, QString(),
         "UN MILLON DOSCIENTOS TREINTA y CUATRO MIL QUINIENTOS SESENTA y SIETE CON 89/100"},
        // the sales documents, the receipts and the withholdings, at their declared widths
        {"TFacturaA", "FACTURA_A", "FA1", "TOTAL_LETRAS", 70, no("Total en Letras", "Factura A 0001-00001234", 84, 70),
         nullptr},
        {"TRecibo", "RECIBO", "RC1", "TOTAL_LETRAS", 2, no("Total Cobrado en Letras", "Recibo 0000-00000007", 3, 2),
         nullptr},
        {"TCertificadoRetencionIBBA", "RETIBBA", "RT1", "TOTAL_LETRAS", 10,
         no("Total en Letras", "Certificado de Retención IIBB 0000-00000003", 18, 10), nullptr},
    };
    for (const TCaso& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.clase, c.uuid).toStdString());
        shell.Clear();
        spooler.documents.clear();
        ComprobantePrinter().NewDocument();
        auto v = Voucher(QString::fromLatin1(c.clase), QString::fromLatin1(c.kind));
        ASSERT_TRUE(v);
        Ubicar(*v, c.key, 5, 3, c.width);
        const bool printed = v->Print(QString::fromLatin1(c.uuid));
        EXPECT_EQ(printed, c.refusal.isEmpty());
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join('\n').toStdString();
            EXPECT_EQ(spooler.documents.size(), 1u);
            EXPECT_EQ(PageWrites(), QStringList{"5,3,:" + QString::fromLatin1(c.written)});
        } else {
            EXPECT_EQ(shell.Errors(), QStringList{c.refusal});
            EXPECT_TRUE(spooler.documents.empty());
            EXPECT_EQ(PageWrites(), QStringList());
        }
    }
}

TEST_F(NumerosComerciales, TheLayoutPrintShowsANumberTooNarrowForItsWidestValueAsAsterisks) {
    struct TCaso {
        const char* clase;
        const char* key;
        int width;
        const char* shown;  // as written at its cell
    };
    const std::vector<TCaso> cases = {
        {"TFacturaA", "TOTAL", 12, "************"},                   // an amount needs 17
        {"TFacturaA", "TOTAL", 17, "            Total"},              // its widest value fits: the caption
        {"TFacturaA", "IVA_GRAVADO_INSCRIPTO_1", 6, "******"},        // a taxed base is an amount
        {"TFacturaA", "IVA_PORC_INSCRIPTO_1", 6, "******"},           // a rate needs 7
        {"TFacturaA", "IVA_PORC_INSCRIPTO_1", 7, "ripto 1"},          // right-aligned caption, cut
        {"TFacturaA", "CANTIDAD_DE_ITEMS", 4, "****"},                // a count
        {"TFacturaA", "CLIENTE_RAZON_SOCIAL", 5, "Clien"},            // a text keeps its cut caption
        {"TFacturaA", "NUMERO_FACTURA", 5, "Numer"},                  // a document number is a text
        {"TFacturaA", "COL_PRECIO", 11, "***********"},               // a price needs 19
        {"TFacturaA", "COL_PRECIO", 19, "Precio"},                    // its caption
        {"TFacturaA", "COL_ALICUOTA_IVA", 6, "******"},               // a column of rates
        {"TFacturaA", "COL_DESCRIPCION", 4, "Descripción"},           // a text column: its caption, as ever
        {"TRecibo", "TOTAL_COBRADO", 12, "************"},             // the money documents too
        {"TCertificadoRetencionGanancias", "ALICUOTA", 6, "******"},  // the withholding rate
        {"TRemitoEnvioACliente", "PESO", 7, "*******"},               // a weight as a count
        // an amount in words: its widest fits no page, each amount is checked as it comes
        {"TFacturaA", "TOTAL_LETRAS", 30, "Total en Letras"},
    };
    for (const TCaso& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.clase, c.key).arg(c.width).toStdString());
        auto v = FindComprobanteClass(QString::fromLatin1(c.clase))(1);
        v->Loaded = true;
        // only the item of the case is shown; only its column has a position the print reaches
        for (int i = 0; i < v->ItemCount(); ++i) {
            v->GetItem(i)->Visible = false;
            v->GetItem(i)->SetPropertyValue(QStringLiteral("I"), Whole(-1));
        }
        TComprobanteItem* item = v->FindItem(QString::fromLatin1(c.key));
        ASSERT_NE(item, nullptr);
        const bool column = item->Kind() == tiDetailColumn;
        if (column) UnaColumna(*v, "DETAIL_ITEMS", c.key, c.width);
        Ubicar(*v, c.key, 5, 7, c.width);
        item->SetPropertyValue(QStringLiteral("I"), Whole(0));
        ComprobantePrinter().SetPreview(ppNo);
        ComprobantePrinter().SetMode(pmFast);
        ASSERT_EQ(v->PrintPreview(), 1);
        const QString expected = QString(column ? "0,30,:" : "5,7,:") + QString::fromUtf8(c.shown);
        EXPECT_TRUE(PageWrites().contains(expected)) << PageWrites().join(" | ").toStdString();
    }
}

TEST_F(NumerosComerciales, ANumberPlacedAnewGetsTheWidthOfItsWidestValue) {
    // the widths are those of the widest texts the commercial prints write with a ten-digit
    // integer part; a rate is a percentage, at most a hundred
    EXPECT_EQ(AnchoNumero(TNumeroItem::Importe), FormatoImporte(-9999999999.99).size());
    EXPECT_EQ(AnchoNumero(TNumeroItem::Precio), FormatoPrecio(-9999999999.9999).size());
    EXPECT_EQ(AnchoNumero(TNumeroItem::Precio), 19);
    EXPECT_GE(AnchoNumero(TNumeroItem::Cantidad), FormatoCantidad(-9999999999.0).size());
    EXPECT_EQ(AnchoNumero(TNumeroItem::Tasa), (FormatoImporte(100) + QChar(u'%')).size());
    EXPECT_EQ(AnchoNumero(TNumeroItem::Tasa), 7);
    EXPECT_GE(AnchoNumero(TNumeroItem::Tasa), FormatoImporte(-100).size());
    EXPECT_GE(AnchoNumero(TNumeroItem::Tasa), FormatoCoeficiente(-100).size());

    struct TCaso {
        const char* clase;
        const char* key;
        int before;  // W as declared or stored
        int after;
    };
    const std::vector<TCaso> cases = {
        {"TFacturaA", "TOTAL", 12, 17},
        {"TFacturaA", "TOTAL2", 20, 20},  // wider: kept
        {"TFacturaA", "IVA_GRAVADO_INSCRIPTO_1", 6, 17},
        {"TFacturaA", "IVA_PORC_INSCRIPTO_2", 6, 7},
        {"TFacturaA", "DESCUENTO_GLOBAL", 6, 7},
        {"TFacturaA", "CLIENTE_IB_COEFICIENTE", 6, 7},
        {"TFacturaA", "CANTIDAD_DE_LINEAS", 4, 16},
        {"TFacturaA", "CLIENTE_RAZON_SOCIAL", 50, 50},
        {"TFacturaA", "NUMERO_FACTURA", 13, 13},
        {"TFacturaA", "COL_PRECIO", 11, 19},
        {"TFacturaA", "COL_CANTIDAD", 6, 16},
        {"TFacturaA", "COL_ALICUOTA_IVA", 6, 7},
        {"TFacturaA", "COL_DESCRIPCION", 40, 40},
        {"TFacturaA", "IMP_BASE", 12, 17},
        {"TFacturaProforma", "IMPORTE_IVA", 12, 17},
        {"TRecibo", "EXCESO", 3, 16},
        {"TRecibo", "TOTAL_COBRADO", 12, 17},
        {"TRecibo", "IMP_PENDIENTE", 12, 17},
        {"TOrdenDePago", "TOTAL_A_CUENTA", 12, 17},
        {"TCertificadoRetencionIBBA", "ALICUOTA", 6, 7},
        {"TMovimientoDeFondos", "VAL_IMPORTE_H", 12, 17},
        {"TRemitoEnvioATaller", "PESO", 7, 16},
        {"TRemitoEnvioACliente", "COL_PESO", 10, 17},
        {"TRemitoEnvioACliente", "COL_NUMERO", 8, 8},
        {"TMovimientoDeFondos", "IMPORTE_LETRAS", 70, 70},  // words: the width the layout gives them
    };
    for (const TCaso& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.clase, c.key).toStdString());
        auto v = FindComprobanteClass(QString::fromLatin1(c.clase))(1);
        TComprobanteItem& item = *v->FindItem(QString::fromLatin1(c.key));
        item.SetPropertyValue(QStringLiteral("W"), Whole(c.before));
        if (item.Kind() == tiDetailColumn) {
            const QString parent = item.GetProperty(QStringLiteral("PARENT")).AsString();
            TComprobanteDetalles bands;
            TComprobanteDetalle& band = bands.Add(*v->FindItem(parent));
            for (int i = 0; i < v->ItemCount(); ++i) {
                TComprobanteItem& column = *v->GetItem(i);
                if (column.Kind() == tiDetailColumn &&
                    column.GetProperty(QStringLiteral("PARENT")).AsString() == parent)
                    band.AddColumn(column);
            }
            band.SetColumnChecked(band.ColumnOf(&item), true);
        } else {
            TDesignerPlacement::PlaceVariable(item, QPoint(7, 9));
        }
        EXPECT_EQ(item.IntProperty(QStringLiteral("W")), c.after);
        EXPECT_TRUE(item.Visible);
    }
}
