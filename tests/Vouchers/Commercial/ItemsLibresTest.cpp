// The sales vouchers that read no document: the quotations and the order print the
// layout's free items on the job as it stands; the delivery note prints through the base
// print. Each print starts a new document.
#include <gtest/gtest.h>

#include "Vouchers/ComprobanteSupport.h"
#include "Vouchers/Commercial/Factura.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Adds a visible text item 20 wide to the voucher's layout, which keeps it under `key` for a later
// FindItem. Its x and y come back as the first two numbers of the PageWrites entry: 5, 2 and
// PRESUPUESTO give "5,2,:PRESUPUESTO".
void Texto(TComprobante& v, const char* key, int x, int y, const char* text) {
    TComprobanteItem* item = v.AddItem(tiText, QString::fromLatin1(key), TAlignment::Left, 20, QString());
    item->SetPropertyValue(QStringLiteral("X"), Whole(x));
    item->SetPropertyValue(QStringLiteral("Y"), Whole(y));
    item->SetPropertyValue(QStringLiteral("W"), Whole(20));
    item->SetPropertyValue(QStringLiteral("TEXT"), TValue(QString::fromLatin1(text)));
    item->Visible = true;
}

}  // namespace

// Gives each test the database of the base fixture and a spooler whose `documents` list shows how
// many prints were really sent.
class ItemsLibres : public TComprobanteDatabaseTest {
protected:
    TComprobanteSpooler spooler;
};

TEST_F(ItemsLibres, QuotationsAndTheOrderPrintTheirFreeItemsOnTheJobAsItStands) {
    struct Case {
        const char* name;
        std::unique_ptr<TComprobante> (*make)(quint8);
    };
    const std::vector<Case> cases = {
        {"TPresupuestoA", NewComprobante<TPresupuestoA>},
        {"TPresupuestoB", NewComprobante<TPresupuestoB>},
        {"TPedido", NewComprobante<TPedido>},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The spooler lives for the whole test, so without this the count of the second voucher
        // would include the documents of the first.
        spooler.documents.clear();
        // The same job the vouchers print on, taken by reference, so what is set or written here
        // is what Print finds.
        TQmPrinter& job = ComprobantePrinter();
        job.SetPreview(ppNo);
        job.SetMode(pmFast);
        job.SetCopies(1);
        job.SetTitle(QStringLiteral("de antes"));
        // A leftover write at 1,60: if Print did not start a new document, it would show up in the
        // PageWrites comparison below.
        job.Write(1, 60, QStringLiteral("otro documento"), {});
        std::unique_ptr<TComprobante> v = c.make(1);
        Texto(*v, "TITULO", 5, 2, "PRESUPUESTO");
        Texto(*v, "OCULTO", 5, 3, "no");
        // Hidden after Texto made it visible, so its absence from the page proves that Print
        // honours Visible.
        v->FindItem(QStringLiteral("OCULTO"))->Visible = false;
        // a declared variable, even shown, is not written: no data is read
        v->FindItem(QStringLiteral("TOTAL"))->Visible = true;
        // The identifier matches no document, and the second print passes an empty one; both
        // succeed because nothing is looked up.
        EXPECT_TRUE(v->Print(QStringLiteral("cualquiera")));
        EXPECT_EQ(PageWrites(), QStringList{"5,2,:PRESUPUESTO"});
        EXPECT_EQ(spooler.documents.size(), 1u);
        EXPECT_FALSE(v->Loaded);                             // the layout is not loaded
        EXPECT_EQ(job.Title(), QStringLiteral("de antes"));  // nor any job setting made
        // a second print shows only the second document
        v->FindItem(QStringLiteral("TITULO"))->SetPropertyValue(QStringLiteral("TEXT"), TValue(QStringLiteral("OTRO")));
        EXPECT_TRUE(v->Print(QString()));
        EXPECT_EQ(PageWrites(), QStringList{"5,2,:OTRO"});
        // Still one page after two prints: the pages of the first are not carried over.
        EXPECT_EQ(job.Paginas(), 1);
        EXPECT_EQ(spooler.documents.size(), 2u);
    }
}

// The layout comes from stored rows. In LIBRE each value starts with a type letter, so X=I4, Y=I1
// and TEXT=SREMITO give the write "4,1,:REMITO", and MAIN_LINES 33 becomes the page length.
TEST_F(ItemsLibres, TheDeliveryNotePrintsThroughTheBasePrintWithItsStoredSettings) {
    Row(QStringLiteral("REMITO"), QStringLiteral("MAIN_DIALOG"), QStringLiteral("F"));
    Row(QStringLiteral("REMITO"), QStringLiteral("MAIN_MODE"), QStringLiteral("Texto"));
    Row(QStringLiteral("REMITO"), QStringLiteral("MAIN_LINES"), QStringLiteral("33"));
    Row(QStringLiteral("REMITO"), QStringLiteral("LIBRE"), QStringLiteral("E;Visible;X=I4;Y=I1;W=I10;TEXT=SREMITO;"));
    ComprobantePrinter().Write(1, 60, QStringLiteral("otro documento"), {});
    TRemito remito(1);
    // Constructing the voucher reads no layout; the first Print does, which is why Loaded changes
    // only after it.
    EXPECT_FALSE(remito.Loaded);
    EXPECT_TRUE(remito.Print(QStringLiteral("cualquiera")));
    EXPECT_TRUE(remito.Loaded);
    EXPECT_EQ(PageWrites(), QStringList{"4,1,:REMITO"});
    EXPECT_EQ(ComprobantePrinter().Title(), QStringLiteral("Remito"));
    EXPECT_EQ(ComprobantePrinter().PageLength(), 33);
    EXPECT_EQ(spooler.documents.size(), 1u);
    EXPECT_TRUE(remito.Print(QString()));
    EXPECT_EQ(ComprobantePrinter().Paginas(), 1);
    EXPECT_EQ(spooler.documents.size(), 2u);
}

TEST_F(ItemsLibres, ADeliveryNoteWhoseLayoutCannotBeReadPrintsNothing) {
    // Dropped before Print, which is when the layout is read; the failure must come back as false
    // with an error in the shell, and no document may reach the spooler.
    db.Exec(QStringLiteral("DROP TABLE COMPROBANTES_DISENIO"));
    TRemito remito(1);
    EXPECT_FALSE(remito.Print(QStringLiteral("cualquiera")));
    EXPECT_TRUE(spooler.documents.empty());
    EXPECT_FALSE(shell.Errors().isEmpty());
}
