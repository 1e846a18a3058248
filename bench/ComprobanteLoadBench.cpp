// Loading a stored layout of 120 rows (LoadDesign into a voucher of 60 declared items)
// against the floor of a prepared select of the same rows, each field converted to text
// and dropped. Medians of five alternating rounds.
#include <algorithm>
#include <vector>

#include "PersistenceBench.h"
#include "Vouchers/Comprobante.h"
#include "Vouchers/ComprobantesDisenio.h"

using namespace tarvelo;
using namespace tarvelo::bench;

namespace {

constexpr int kDeclared = 60;
constexpr int kRows = 120;

class TComprobanteMedido : public TComprobante {
public:
    TComprobanteMedido() : TComprobante(1) {
        ReceiptKind = QStringLiteral("BENCH");
        DefineItems();
    }
    void DefineItems() override {
        TComprobante::DefineItems();
        if (ItemCount() > 0) return;
        AddItem(tiDetail, QStringLiteral("DETALLE"), TAlignment::Left, 0, QStringLiteral("Detalle"));
        for (int c = 0; c < 6; ++c)
            AddDetailColumn(tiDetailColumn, QStringLiteral("COL_%1").arg(c), TAlignment::Right, 12,
                            QStringLiteral("DETALLE"), QStringLiteral("Columna %1").arg(c));
        for (int i = ItemCount(); i < kDeclared; ++i)
            AddVariable(QStringLiteral("VARIABLE_%1").arg(i), QStringLiteral("Variable %1").arg(i), TAlignment::Left, 25);
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int loads = IsSmoke(argc, argv) ? 5 : 200;
    TBenchDatabase db;
    UpdateClassStructure(TComprobantesDisenio::StaticClass(), -1);
    db.manager->RunDelayedQueries();

    // the layout: every declared item placed and shown, free items, the six settings
    {
        TComprobanteMedido voucher;
        voucher.LoadDesign();
        for (int i = 0; i < voucher.ItemCount(); ++i) {
            TComprobanteItem* item = voucher.GetItem(i);
            item->Visible = true;
            item->SetPropertyValue(QStringLiteral("X"), TValue(qint64(i % 70)));
            item->SetPropertyValue(QStringLiteral("Y"), TValue(qint64(i / 2)));
            item->SetPropertyValue(QStringLiteral("I"), TValue(qint64(i % 6)));
            item->SetPropertyValue(QStringLiteral("FONT"), TValue(QStringLiteral("N")));
        }
        for (int f = voucher.ItemCount(); f < kRows - 6; ++f) {
            TComprobanteItem* item =
                voucher.AddItem(tiText + f % 5, QStringLiteral("LIBRE_%1").arg(f), TAlignment::Left, 30, QString());
            item->Visible = true;
            item->SetPropertyValue(QStringLiteral("TEXT"), TValue(QStringLiteral("Texto fijo %1").arg(f)));
            item->SetPropertyValue(QStringLiteral("X1"), TValue(qint64(f % 60)));
        }
        std::vector<TComprobanteDesignRow> rows;
        if (!voucher.SaveDesign(rows, {}) || rows.size() != size_t(kRows)) {
            std::fprintf(stderr, "no se pudo guardar el diseño\n");
            return 1;
        }
    }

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

    TComprobanteMedido voucher;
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
        if (voucher.ItemCount() != kRows - 6) return 1;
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
