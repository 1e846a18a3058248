/*
 * Draws an unused key for a new item and adds that item to the voucher with the starting geometry
 * of the chosen tool. Insert takes the key from Names first, then adds the item under it and
 * writes its properties. Names must have been built on the same voucher, since it looks for taken
 * keys only there.
 */
#include "Vouchers/Designer/DesignerNames.h"

namespace tarvelo {

QString TDesignerNames::NewControlName(const QString& Prefix, TCounter Counter) {
    QString name;
    // The counter steps on at each try, so a taken number is not tried again: with Texto_4000
    // present, the first text becomes Texto_4001.
    do {
        name = Prefix + QString::number(counters_[Counter]++);
    } while (voucher_.FindItem(name));
    return name;
}

TComprobanteItem* TDesignerInsertion::Insert(TComprobante& Voucher, TDesignerNames& Names, TDesignerTool Tool,
                                             QPoint Cell) {
    struct TKind {
        const char* prefix;
        TDesignerNames::TCounter counter;
        TTipoItemComprobante kind;
    };
    // Both text tools draw from one counter, so Texto_4000 can be followed by
    // Texto_Extendido_4001; the two line tools share prefix and counter alike.
    TKind k{};
    switch (Tool) {
        case TDesignerTool::Text: k = {"Texto_", TDesignerNames::Texts, tiText}; break;
        case TDesignerTool::TextMemo: k = {"Texto_Extendido_", TDesignerNames::Texts, tiTextMemo}; break;
        case TDesignerTool::HorizLine: k = {"Linea_", TDesignerNames::Lines, tiHorizLine}; break;
        case TDesignerTool::VertLine: k = {"Linea_", TDesignerNames::Lines, tiVertLine}; break;
        case TDesignerTool::Box: k = {"Cuadro_", TDesignerNames::Boxes, tiBox}; break;
    }
    const QString name = Names.NewControlName(QString::fromLatin1(k.prefix), k.counter);
    TComprobanteItem* item = Voucher.AddItem(k.kind, name, TAlignment::Left, 10, name);
    if (!item) return nullptr;
    const auto set = [&](const char* property, const TValue& value) {
        item->SetPropertyValue(QString::fromLatin1(property), value);
    };
    const qint64 x = Cell.x(), y = Cell.y();
    switch (Tool) {
        case TDesignerTool::Text:
            set("X", x), set("Y", y), set("W", qint64(10)), set("FONT", QString()), set("TEXT", name);
            break;
        // At cell (4, 2) the corners become (4, 2) and (14, 5).
        case TDesignerTool::TextMemo:
            set("X1", x), set("Y1", y), set("X2", x + 10), set("Y2", y + 3), set("FONT", QString());
            set("TEXT", QStringLiteral("Texto"));
            break;
        case TDesignerTool::HorizLine: set("X1", x), set("Y", y), set("X2", x + 10), set("D", false); break;
        case TDesignerTool::VertLine: set("X", x), set("Y1", y), set("Y2", y + 10), set("D", false); break;
        case TDesignerTool::Box: set("X1", x), set("Y1", y), set("X2", x + 5), set("Y2", y + 5), set("D", false); break;
    }
    item->Visible = true;
    return item;
}

}  // namespace tarvelo
