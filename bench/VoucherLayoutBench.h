#pragma once
// What the layout load and designer benchmarks share: a database with a stored layout of
// 120 items (a band of six columns, 53 variables and 60 free texts, memos, boxes and
// lines, all shown) and a voucher that reads it.
#include <cstdio>
#include <vector>

#include "BenchTiming.h"
#include "PersistenceBench.h"
#include "Vouchers/Comprobante.h"
#include "Vouchers/ComprobantesDisenio.h"

namespace tarvelo::bench {

inline constexpr int kLayoutDeclared = 60;
inline constexpr int kLayoutItems = 120;

class TLayoutBenchVoucher : public TComprobante {
public:
    TLayoutBenchVoucher() : TComprobante(1) {
        ReceiptKind = QStringLiteral("BENCH");
        DefineItems();
    }
    void DefineItems() override {
        TComprobante::DefineItems();
        if (ItemCount() > 0) return;
        AddItem(tiDetail, QStringLiteral("DETALLE"), TAlignment::Left, 0, QStringLiteral("Detalle"));
        for (int c = 0; c < 6; ++c)
            AddDetailColumn(tiDetailColumn, QStringLiteral("COL_%1").arg(c), TAlignment::Right, 8,
                            QStringLiteral("DETALLE"), QStringLiteral("Columna %1").arg(c));
        for (int i = ItemCount(); i < kLayoutDeclared; ++i)
            AddVariable(QStringLiteral("VARIABLE_%1").arg(i), QStringLiteral("Variable %1").arg(i), TAlignment::Left,
                        20);
    }
};

// Stores the layout; false when it could not be saved.
inline bool StoreBenchLayout() {
    TLayoutBenchVoucher voucher;
    voucher.LoadDesign();
    const auto set = [](TComprobanteItem* item, const char* name, int value) {
        item->SetPropertyValue(QString::fromLatin1(name), TValue(qint64(value)));
    };
    for (int i = 0; i < voucher.ItemCount(); ++i) {
        TComprobanteItem* item = voucher.GetItem(i);
        item->Visible = true;
        set(item, "X", (i % 3) * 25);
        set(item, "Y", 12 + i / 3);
        set(item, "I", i);  // the columns 1 to 6
    }
    set(voucher.FindItem(QStringLiteral("DETALLE")), "Y", 2);
    for (int f = voucher.ItemCount(); f < kLayoutItems; ++f) {
        TComprobanteItem* item =
            voucher.AddItem(tiText + f % 5, QStringLiteral("LIBRE_%1").arg(f), TAlignment::Left, 12, QString());
        item->Visible = true;
        item->SetPropertyValue(QStringLiteral("TEXT"), TValue(QStringLiteral("Texto fijo %1").arg(f)));
        const int x = 2 + (f % 4) * 18, y = 35 + (f - kLayoutDeclared) / 2;
        set(item, "X", x), set(item, "Y", y), set(item, "W", 12);
        set(item, "X1", x), set(item, "X2", x + 12), set(item, "Y1", y), set(item, "Y2", y + 1);
    }
    // the usual page of 80 columns and 70 lines
    voucher.SetLines(70);
    voucher.SetColumns(80);
    std::vector<TComprobanteDesignRow> rows;
    return voucher.SaveDesign(rows, {}) && rows.size() == size_t(kLayoutItems + 6);
}

// The layout table made on the bench's database and the layout stored in it; false,
// said on the error stream, when it could not be.
inline bool PrepareBenchLayout(TBenchDatabase& db) {
    UpdateClassStructure(TComprobantesDisenio::StaticClass(), -1);
    db.manager->RunDelayedQueries();
    if (StoreBenchLayout()) return true;
    std::fprintf(stderr, "no se pudo guardar el diseño\n");
    return false;
}

}  // namespace tarvelo::bench
