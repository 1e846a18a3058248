#pragma once
// The designer's name counters and the insertion of a new free item with a tool: the
// next key of its kind not yet in the voucher, and the item at the clicked cell with its
// initial size.
#include <QPoint>
#include <QString>
#include <array>

#include "Vouchers/Comprobante.h"

namespace tarvelo {

enum class TDesignerTool { Text, TextMemo, HorizLine, VertLine, Box };

class TDesignerNames {
public:
    enum TCounter { Variables, Columns, Unused, Texts, Lines, Boxes, TextMemos };
    explicit TDesignerNames(const TComprobante& Voucher) : voucher_(Voucher) {}
    // Prefix + counter, the counter moving on past every key the voucher already holds.
    QString NewControlName(const QString& Prefix, TCounter Counter);

private:
    const TComprobante& voucher_;
    std::array<int, 7> counters_ = {1000, 2000, 3000, 4000, 5000, 6000, 7000};
};

class TDesignerInsertion {
public:
    // A new visible free item of the tool's kind at Cell, its key and caption the new
    // name; nullptr when the voucher makes none.
    static TComprobanteItem* Insert(TComprobante& Voucher, TDesignerNames& Names, TDesignerTool Tool, QPoint Cell);
};

}  // namespace tarvelo
