// Loading a stored layout of 126 rows (LoadDesign into a voucher of 60 declared items)
// against the floor of a prepared select of the same rows, each field converted to text
// and dropped. Medians of five alternating rounds.
#include "Platform/Base/HeapPages.h"
#include "VoucherLayoutBench.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

// the layout's rows: its items and the six settings
constexpr int kRows = kLayoutItems + 6;

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QCoreApplication app(argc, argv);
    const int loads = IsSmoke(argc, argv) ? 5 : 200;
    TBenchDatabase db;
    if (!PrepareBenchLayout(db)) return 1;

    // the floor: the same select, prepared once, in a transaction of its own, every field
    // of every row read as text
    TFbTransaction tx(*db.manager->Attachment(), TFbAccess::ReadOnly);
    TFbStatement select(*db.manager->Attachment());
    tx.Start();
    select.Prepare(tx, QStringLiteral("SELECT UUID, ITEM_KEY, ITEM_PROPERTIES FROM COMPROBANTES_DISENIO WHERE "
                                      "RECEIPT_KIND_UUID = ? AND ESTADO='A'"));
    tx.Rollback();
    const auto raw = [&] {
        tx.Start();
        qint64 length = 0;
        int rows = 0;
        select.Execute(tx, {TFbValue::FromText(QStringLiteral("BENCH"))}, [&](TFbRow& row) {
            ++rows;
            for (const TFbValue& v : row) length += QString(v.text).size();
        });
        tx.Rollback();
        return rows == kRows && length > 0;
    };

    TLayoutBenchVoucher voucher;
    std::vector<double> loadMs, rawMs;
    for (int round = 0; round < 5; ++round) {
        // processor time of the whole process (the engine's threads too): on a shared
        // machine wall times swing with the others' load
        double spent = 0;
        for (int n = 0; n < loads; ++n) {
            const double start = ProcessCpuMs();
            if (!raw()) return 1;
            spent += ProcessCpuMs() - start;
        }
        rawMs.push_back(spent);
        spent = 0;
        for (int n = 0; n < loads; ++n) {
            voucher.ClearItems();  // a fresh catalogue each time, as the designer's reload
            const double start = ProcessCpuMs();
            if (!voucher.LoadDesign()) return 1;
            spent += ProcessCpuMs() - start;
        }
        if (voucher.ItemCount() != kLayoutItems) return 1;
        loadMs.push_back(spent);
    }
    const double load = Median(loadMs);
    const double floor = Median(rawMs);
    Print("layout rows", kRows);
    Print("layout load us", load * 1000 / loads);
    Print("raw select us", floor * 1000 / loads);
    Print("layout load vs raw select ratio", load / floor);
    return 0;
}
