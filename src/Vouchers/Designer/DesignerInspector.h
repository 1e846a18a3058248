#pragma once
// The designer's property inspector without a window: the rows shown for the document or
// for one item by its kind, and the writing back of the edited values. An entry that
// cannot be applied is refused whole with a Spanish message and nothing changes.
#include <QString>
#include <QStringList>
#include <vector>

#include "Vouchers/Comprobante.h"
#include "Vouchers/ComprobanteItem.h"

namespace tarvelo {

class TComprobanteDetalle;

enum class TInspectorEditor { Text, List, Memo };

struct TInspectorRow {
    QString Name;
    QString Value;
    TInspectorEditor Editor = TInspectorEditor::Text;
    QStringList Choices;  // for a list
};

// The text of a multi-line text, its lines separated by '|', and back.
QStringList MemoLines(const QString& Text);
QString MemoText(const QStringList& Lines);

class TDesignerInspector {
public:
    static std::vector<TInspectorRow> DocumentRows(const TComprobante& Voucher);
    static std::vector<TInspectorRow> ItemRows(const TComprobanteItem& Item);

    // Values in the order of the rows. Empty when applied; otherwise the refusal, and
    // the voucher or item keeps every old value.
    static QString ApplyDocument(TComprobante& Voucher, const QStringList& Values);
    // A band column needs its band, whose other columns make room for its new index.
    static QString ApplyItem(TComprobanteItem& Item, const QStringList& Values, TComprobanteDetalle* Band = nullptr);
    // The memo editor's lines accepted as the text of a multi-line text.
    static QString ApplyMemo(TComprobanteItem& Item, const QStringList& Lines);
};

}  // namespace tarvelo
