// A voucher printed into the shared job's page model (the base print with its free items,
// forty variables, a band of six columns over forty lines) against the floor of the same
// cells written straight to the job. Medians of five alternating rounds.
#include <QCoreApplication>
#include <cstdio>
#include <vector>

#include "BenchSmoke.h"
#include "Platform/Base/HeapPages.h"
#include "VoucherPrintBench.h"
#include "Vouchers/Comprobante.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

constexpr int kVariables = 40;
constexpr int kColumns = 6;
// With the other two constants this gives 40 + 6 × 40 = 280 cells per document, besides what the
// free items write.
constexpr int kLines = 40;

// A voucher whose whole layout is set in code: DefineItems declares the items and the constructor
// then gives them places, so no stored design is needed. The keys VARIABLE_n, COL_n and DETALLE
// are used again in main to print and to build the floor.
class TComprobanteMedido : public TComprobante {
public:
    TComprobanteMedido() : TComprobante(1) {
        ReceiptKind = QStringLiteral("BENCH");
        Title = QStringLiteral("Medición");
        // The call is virtual, but inside this constructor it reaches this class's own
        // DefineItems, so the variables, band and columns exist before the loops below place them.
        DefineItems();
        Loaded = true;
        SetLines(70);
        SetColumns(136);
        ShowDialog = false;
        PrintMode = QStringLiteral("Rapido");
        Copies = 1;
        // the stored places
        for (int i = 0; i < kVariables; ++i) {
            // Items are taken by index here, which works because DefineItems adds the variables
            // first, in order.
            TComprobanteItem* v = GetItem(i);
            v->Visible = true;
            v->SetPropertyValue(QStringLiteral("X"), TValue(qint64(1 + (i % 2) * 60)));
            v->SetPropertyValue(QStringLiteral("Y"), TValue(qint64(1 + i / 2)));
            if (i % 5 == 0) v->SetPropertyValue(QStringLiteral("FONT"), TValue(QStringLiteral("N")));
        }
        TComprobanteItem* band = FindItem(QStringLiteral("DETALLE"));
        band->Visible = true;
        band->SetPropertyValue(QStringLiteral("X"), TValue(qint64(1)));
        band->SetPropertyValue(QStringLiteral("Y"), TValue(qint64(22)));
        for (int c = 0; c < kColumns; ++c) {
            TComprobanteItem* column = FindItem(QStringLiteral("COL_%1").arg(c));
            column->Visible = true;
            column->SetPropertyValue(QStringLiteral("I"), TValue(qint64(c)));
            column->SetPropertyValue(QStringLiteral("S"), TValue(qint64(1)));
            if (c == 1) column->SetPropertyValue(QStringLiteral("FONT"), TValue(QStringLiteral("C")));
        }
        // ten free items: texts, a multi-line text, boxes and lines
        for (int f = 0; f < 10; ++f) {
            // Cycles through five consecutive kinds from tiText on, so items 0 and 5 are both
            // texts and item 7 is of kind tiText + 2. It depends on the numeric order of those
            // constants.
            const int kind = tiText + f % 5;
            TComprobanteItem* item = AddItem(kind, QStringLiteral("LIBRE_%1").arg(f), TAlignment::Left, 30, QString());
            item->Visible = true;
            // Each item gets the same set of coordinates whatever its kind. Item 3 has 5 for X,
            // X1, Y and Y1, and 43 for X2 and Y2.
            for (const char* p : {"X", "X1", "Y", "Y1"})
                item->SetPropertyValue(QString::fromLatin1(p), TValue(qint64(2 + f)));
            for (const char* p : {"X2", "Y2"}) item->SetPropertyValue(QString::fromLatin1(p), TValue(qint64(40 + f)));
            item->SetPropertyValue(QStringLiteral("TEXT"),
                                   TValue(QStringLiteral("Texto fijo %1|segunda línea").arg(f)));
        }
    }
    void DefineItems() override {
        TComprobante::DefineItems();
        // Items already present mean the set was declared before, so another call does not add it
        // twice.
        if (ItemCount() > 0) return;
        for (int i = 0; i < kVariables; ++i)
            AddVariable(QStringLiteral("VARIABLE_%1").arg(i), QStringLiteral("Variable %1").arg(i),
                        i % 3 == 0 ? TAlignment::Right : TAlignment::Left, 25);
        AddItem(tiDetail, QStringLiteral("DETALLE"), TAlignment::Left, 0, QStringLiteral("Detalle"));
        // The key ends in the column's number, and main reads that last digit back to find the
        // cell's value. More than ten columns would break this, as COL_10 would read as 0.
        for (int c = 0; c < kColumns; ++c)
            AddDetailColumn(tiDetailColumn, QStringLiteral("COL_%1").arg(c),
                            c == 0 ? TAlignment::Left : TAlignment::Right, c == 1 ? 30 : 12, QStringLiteral("DETALLE"),
                            QStringLiteral("Columna %1").arg(c));
    }
};

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    UseNoPrinterQueues();
    const int documents = IsSmoke(argc, argv) ? 20 : 2000;
    TComprobanteMedido voucher;
    TQmPrinter& job = ComprobantePrinter();

    // Keys and values are built once before any timing, so formatting them is not part of either
    // measurement.
    QStringList keys, values;
    for (int i = 0; i < kVariables; ++i) {
        keys << QStringLiteral("VARIABLE_%1").arg(i);
        values << QStringLiteral("Valor de la variable %1").arg(i);
    }
    QStringList lineValues;
    for (int c = 0; c < kColumns; ++c) lineValues << QStringLiteral("Celda %1").arg(c);

    // the value of a column, as a voucher class finds it: by the column's item
    std::vector<const TComprobanteItem*> columnItems;
    for (int c = 0; c < kColumns; ++c) columnItems.push_back(voucher.FindItem(QStringLiteral("COL_%1").arg(c)));
    // Columns are recognised by address, so the item pointers gathered above must stay valid while
    // printing; no item is added after this point. An item that is not one of the six columns
    // gives nullopt.
    const auto valueOf = [&](const TComprobanteItem& column) -> std::optional<QString> {
        for (int c = 0; c < kColumns; ++c)
            if (columnItems[size_t(c)] == &column) return lineValues[c];
        return std::nullopt;
    };
    // One complete document per call: a new document in the job, the free items through Print, the
    // variables, then the band with the same six values on each of its 40 lines.
    const auto printVoucher = [&] {
        job.NewDocument();
        voucher.Print(QString());
        for (int i = 0; i < kVariables; ++i) voucher.PrintVariable(keys[i], values[i]);
        const TComprobanteBand band(voucher, QStringLiteral("DETALLE"));
        for (int n = 1; n <= kLines; ++n) band.PrintLine(band.Y() + n, valueOf);
    };

    // the floor: the same cells, in the order the voucher writes them (free items, then
    // variables, then the band line by line), fitted beforehand and written straight to the job
    job.NewDocument();
    voucher.Print(QString());
    // Taken right after Print and before any variable is printed, so this page starts with the
    // free items alone.
    TBenchPage page = KeptPage(job.Pages().front());
    // This is a reference into page, so the cells pushed below extend the page itself.
    std::vector<TBenchCell>& cells = page.cells;  // then the variables and the band
    for (int i = 0; i < kVariables; ++i) {
        const TComprobanteItem::TPlace& p = voucher.FindItem(keys[i])->Place();
        // Fitting the text to its width is done here once, so the floor pays only for writing. The
        // positions go into 8 bits, which the 136 columns and 70 lines of this layout do not
        // exceed.
        cells.push_back({quint8(p.x), quint8(p.y), AjustarTextoAncho(p.w, values[i], p.a), p.font});
    }
    {
        const TComprobanteBand band(voucher, QStringLiteral("DETALLE"));
        // Lines outside and columns inside, the order in which PrintLine fills the band.
        for (int n = 1; n <= kLines; ++n)
            for (const TComprobanteBand::TColumn& c : band.Columns()) {
                const TComprobanteItem::TPlace& p = c.item->Place();
                cells.push_back({quint8(c.col), quint8(band.Y() + n),
                                 AjustarTextoAncho(p.w, lineValues[c.item->Key().back().digitValue()], p.a), p.font});
            }
    }
    // Copies the page, so it must come after the last push_back; cells added later would not be
    // printed.
    const std::vector<TBenchPage> pages{page};
    const auto printDirect = [&] { WritePages(job, pages); };
    // both write the same page
    printVoucher();
    // A copy, because printDirect writes into the same job next and would replace the pages to
    // compare against.
    const std::vector<TPrintPage> byVoucher = job.Pages();
    printDirect();
    // Stops before any timing, since a ratio between two different pages would mean nothing.
    if (!SameWrites(byVoucher, job.Pages())) {
        std::fprintf(stderr, "the floor does not write the voucher's page\n");
        return 1;
    }

    std::vector<double> voucherMs, directMs;
    for (int round = 0; round < 5; ++round) {
        // Both sides run in every round, the floor first, so a slow spell of the machine tends to
        // touch both.
        double start = ThreadCpuMs();
        for (int d = 0; d < documents; ++d) printDirect();
        directMs.push_back(ThreadCpuMs() - start);
        start = ThreadCpuMs();
        for (int d = 0; d < documents; ++d) printVoucher();
        voucherMs.push_back(ThreadCpuMs() - start);
    }
    const double voucherMedian = Median(voucherMs);
    const double directMedian = Median(directMs);
    std::printf("documents: %d\n", documents);
    std::printf("cells per document: %d\n", int(cells.size()));
    // Milliseconds for the whole batch become microseconds per document: 40 ms over 2,000
    // documents is 20 us.
    std::printf("voucher print per document us: %.2f\n", voucherMedian * 1000 / documents);
    std::printf("direct writes per document us: %.2f\n", directMedian * 1000 / documents);
    std::printf("voucher print vs direct writes ratio: %.3f\n", voucherMedian / directMedian);
    return 0;
}
