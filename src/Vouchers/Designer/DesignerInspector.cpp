/*
 * Turns a voucher or one of its items into name and value rows for editing, and writes edited
 * values back. Rows carry no property key: the apply methods find each value by its position, so
 * the order in DocumentRows and ItemRows and the indices in ApplyDocument and ApplyItem must
 * change together. For an item, TReader parses the values and keeps the first error, TWrites
 * gathers the writes, and Commit stores them or puts the old values back. The document has no such
 * undo, so all its checks come before its first write.
 */
#include "Vouchers/Designer/DesignerInspector.h"

#include <optional>

#include "Vouchers/Designer/ComprobanteDetalles.h"

namespace tarvelo {

namespace {

const QString kSi = QStringLiteral("Si");
const QString kNo = QStringLiteral("No");
const QString kNormal = QStringLiteral("Normal");
const QString kComprimido = QStringLiteral("Comprimido");
const QString kDobleAncho = QStringLiteral("Doble Ancho");
const QStringList kYesNo = {kSi, kNo};
const QStringList kAlignments = {QStringLiteral("Izquierda"), QStringLiteral("Centro"), QStringLiteral("Derecha")};

// These same constants are compared when reading back, so the displayed text is also the stored
// choice.
QString YesNo(bool value) { return value ? kSi : kNo; }

TInspectorRow Number(const QString& name, int value) {
    return {name, QString::number(value), TInspectorEditor::Text, {}};
}
TInspectorRow List(const QString& name, const QString& value, const QStringList& choices) {
    return {name, value, TInspectorEditor::List, choices};
}

// Adds exactly four rows, type, bold, underline and italic, which TReader::Font reads back from
// the first one's index. Double width is tested first, so a font with both widths shows as "Doble
// Ancho".
void FontRows(std::vector<TInspectorRow>& rows, TFuente font) {
    const QString type = font.Has(DobleAncho) ? kDobleAncho : font.Has(Comprimido) ? kComprimido : kNormal;
    rows.push_back(List(QStringLiteral("Tipo Fuente"), type, {kNormal, kComprimido, kDobleAncho}));
    rows.push_back(List(QStringLiteral("Negrita"), YesNo(font.Has(Negrita)), kYesNo));
    rows.push_back(List(QStringLiteral("Subrayado"), YesNo(font.Has(Subrayado)), kYesNo));
    rows.push_back(List(QStringLiteral("Italica"), YesNo(font.Has(Italica)), kYesNo));
}

// The index in kAlignments is the value of property A; anything other than 0 or 1 shows as
// "Derecha".
TInspectorRow AlignmentRow(int a) {
    return List(QStringLiteral("Alineación"), kAlignments[a == 0 ? 0 : a == 1 ? 1 : 2], kAlignments);
}

// Reads the rows of one apply: whole numbers checked first, then written together.
class TReader {
public:
    // Keeps references only: both lists must outlive the reader, which is why the apply methods
    // hold the rows in a local variable.
    TReader(const QStringList& values, const std::vector<TInspectorRow>& rows) : values_(values), rows_(rows) {}
    QString error;

    // A bad number records a refusal and gives no value, and reading goes on; the caller must test
    // error before it uses the results.
    std::optional<int> Whole(int row) {
        bool ok = false;
        const int n = Value(row).trimmed().toInt(&ok);
        if (!ok) {
            Refuse(QStringLiteral("El valor de \"") + rows_[size_t(row)].Name +
                   QStringLiteral("\" debe ser un número entero."));
            return std::nullopt;
        }
        return n;
    }
    // A value the caller left out keeps the row's own.
    QString Value(int row) const {
        if (row < values_.size()) return values_[row];
        return size_t(row) < rows_.size() ? rows_[size_t(row)].Value : QString();
    }
    // Only the exact text "Si" counts as yes; anything else is no.
    bool Yes(int row) const { return Value(row) == kSi; }
    // Takes the index of the "Tipo Fuente" row and reads the three yes/no rows right after it, the
    // order FontRows writes.
    TFuente Font(int row) const {
        TFuente font;
        if (Value(row) == kComprimido) font = font.With(Comprimido);
        if (Value(row) == kDobleAncho) font = font.With(DobleAncho);
        if (Yes(row + 1)) font = font.With(Negrita);
        if (Yes(row + 2)) font = font.With(Subrayado);
        if (Yes(row + 3)) font = font.With(Italica);
        return font;
    }
    // An unknown text gives no value, and TWrites::Alignment then leaves the property A as it is.
    std::optional<int> Alignment(int row) const {
        const int a = int(kAlignments.indexOf(Value(row)));
        return a >= 0 ? std::optional<int>(a) : std::nullopt;
    }
    void Refuse(const QString& message) {
        // The first refusal wins, so the message names the topmost faulty row that was read.
        if (error.isEmpty()) error = message;
    }

private:
    const QStringList& values_;
    const std::vector<TInspectorRow>& rows_;
};

// The writes of one apply, kept until every value was read; undone when the item could
// not be stored as it now is.
class TWrites {
public:
    explicit TWrites(TComprobanteItem& item) : item_(item) {}
    void Int(const char* name, int value) { Set(QString::fromLatin1(name), TValue(qint64(value))); }
    void Set(const QString& name, const TValue& value) { writes_.emplace_back(name, value); }
    void Font(TFuente font) { Set(QStringLiteral("FONT"), TValue(FuenteToFontLetters(font))); }
    void Alignment(std::optional<int> a) {
        if (a) Int("A", *a);
    }
    // The item is judged as a whole after the writes, since the refusal check looks at the item
    // itself and not at the pending values. Returns empty when the new state can be stored.
    QString Commit() {
        std::vector<std::pair<QString, TValue>> old;
        for (const auto& [name, value] : writes_) {
            // Properties the item does not have are skipped, and so are not in the undo list
            // either.
            if (!item_.HasProperty(name)) continue;
            old.emplace_back(name, item_.GetProperty(name));
            item_.SetPropertyValue(name, value);
        }
        const QString why = ComprobanteItemRefusal(item_);
        if (why.isEmpty()) return {};
        // Undone last to first, so a property written twice would end with the value it had before
        // the first write.
        for (auto it = old.rbegin(); it != old.rend(); ++it) item_.SetPropertyValue(it->first, it->second);
        return QStringLiteral("No se puede guardar el diseño del comprobante: ") + why;
    }

private:
    TComprobanteItem& item_;
    std::vector<std::pair<QString, TValue>> writes_;
};

bool InByteRange(int n, int low) { return n >= low && n <= 255; }

}  // namespace

// An empty text gives no lines, where split would give one empty line. Inner empty lines are kept:
// "A||B" gives three.
QStringList MemoLines(const QString& Text) {
    if (Text.isEmpty()) return {};
    return Text.split(u'|');
}

QString MemoText(const QStringList& Lines) { return Lines.join(u'|'); }

std::vector<TInspectorRow> TDesignerInspector::DocumentRows(const TComprobante& v) {
    return {
        Number(QStringLiteral("Copias"), v.Copies),
        List(QStringLiteral("Modo de Impresión"), v.PrintMode, {QStringLiteral("Rápida"), QStringLiteral("Windows")}),
        List(QStringLiteral("Mostrar Dialogo Antes"), YesNo(v.ShowDialog), kYesNo),
        Number(QStringLiteral("Lineas"), v.Lines()),
        Number(QStringLiteral("Columnas"), v.Columns()),
        List(QStringLiteral("Usar Copias Impresora"), YesNo(v.UsePrinterCopies), kYesNo),
    };
}

// Position and size are shown in a form easier to edit than the stored one: the memo kinds store
// two corners but show a corner with width and height. ApplyItem does the reverse sum.
std::vector<TInspectorRow> TDesignerInspector::ItemRows(const TComprobanteItem& item) {
    const auto I = [&](const char* name) { return item.IntProperty(QString::fromLatin1(name)); };
    std::vector<TInspectorRow> rows;
    const auto n = [&](const char* name, int value) { rows.push_back(Number(QString::fromLatin1(name), value)); };
    const auto doble = [&] {
        rows.push_back(List(QStringLiteral("Doble"), YesNo(item.GetProperty("D").AsBoolean()), kYesNo));
    };
    switch (item.Kind()) {
        case tiVariable:
            n("X", I("X")), n("Y", I("Y")), n("Ancho", I("W"));
            FontRows(rows, item.Font());
            rows.push_back(AlignmentRow(I("A")));
            break;
        case tiVariableMemo:
            n("X", I("X1")), n("Y", I("Y1")), n("Ancho", I("X2") - I("X1")), n("Alto", I("Y2") - I("Y1"));
            FontRows(rows, item.Font());
            break;
        case tiDetail:
            n("X", I("X")), n("Y", I("Y")), n("Lineas", I("LINES"));
            // The fourth row exists only for a band with at least four properties; ApplyItem
            // recognises that case by the number of rows.
            if (item.PropertyCount() >= 4)
                rows.push_back(List(QStringLiteral("Detallado"), YesNo(I("DETAILED") != 0), kYesNo));
            break;
        case tiDetailColumn:
            n("Indice", I("I")), n("Ancho", I("W")), n("Separador", I("S"));
            FontRows(rows, item.Font());
            rows.push_back(AlignmentRow(I("A")));
            break;
        case tiText:
            rows.push_back({QStringLiteral("Texto"), item.GetProperty("TEXT").AsString(), TInspectorEditor::Text, {}});
            n("X", I("X")), n("Y", I("Y")), n("Ancho", I("W"));
            FontRows(rows, item.Font());
            rows.push_back(AlignmentRow(I("A")));
            break;
        case tiTextMemo:
            // The value stays empty because the text is edited in its own window and stored by
            // ApplyMemo. The row still takes index 0 and shifts the others by one.
            rows.push_back({QStringLiteral("TEXTO"), QString(), TInspectorEditor::Memo, {}});
            n("X", I("X1")), n("Y", I("Y1")), n("Ancho", I("X2") - I("X1")), n("Alto", I("Y2") - I("Y1"));
            FontRows(rows, item.Font());
            break;
        case tiBox:
            // A box shows both corners as stored, unlike the two line kinds below.
            n("X", I("X1")), n("Y", I("Y1")), n("X2", I("X2")), n("Y2", I("Y2"));
            doble();
            break;
        case tiVertLine:
            // The row "Y2" holds the length: Y1 = 5 and Y2 = 12 show 7, and ApplyItem adds the 5
            // again.
            n("X", I("X")), n("Y", I("Y1")), n("Y2", I("Y2") - I("Y1"));
            doble();
            break;
        case tiHorizLine:
            n("X", I("X1")), n("Y", I("Y")), n("X2", I("X2") - I("X1"));
            doble();
            break;
    }
    return rows;
}

QString TDesignerInspector::ApplyDocument(TComprobante& v, const QStringList& Values) {
    const auto rows = DocumentRows(v);
    TReader r(Values, rows);
    const auto copies = r.Whole(0), lines = r.Whole(3), columns = r.Whole(4);
    // Must come before the ranges are tested: after a failed number the optionals are empty and
    // may not be dereferenced.
    if (!r.error.isEmpty()) return r.error;
    if (!InByteRange(*copies, 0)) return QStringLiteral("Las copias deben ser de 0 a 255.");
    if (!InByteRange(*lines, 1)) return QStringLiteral("Las líneas deben ser de 1 a 255.");
    if (!InByteRange(*columns, 1)) return QStringLiteral("Las columnas deben ser de 1 a 255.");
    // The cast cannot lose anything, as 0 to 255 was checked above. From here on nothing can
    // refuse, so the document is never half written.
    v.Copies = quint8(*copies);
    v.PrintMode = r.Value(1);
    v.ShowDialog = r.Yes(2);
    v.SetLines(*lines);
    v.SetColumns(*columns);
    v.UsePrinterCopies = r.Yes(5);
    return {};
}

QString TDesignerInspector::ApplyItem(TComprobanteItem& item, const QStringList& Values, TComprobanteDetalle* Band) {
    const auto rows = ItemRows(item);
    TReader r(Values, rows);
    TWrites w(item);
    std::optional<int> newIndex;
    // The 0 for a bad number is a mere filler: the error it leaves in the reader ends the method
    // before Commit.
    const auto whole = [&](int row) { return r.Whole(row).value_or(0); };
    switch (item.Kind()) {
        case tiVariable:
            w.Int("X", whole(0)), w.Int("Y", whole(1)), w.Int("W", whole(2));
            w.Font(r.Font(3));
            w.Alignment(r.Alignment(7));
            break;
        case tiVariableMemo:
        case tiTextMemo: {
            // The text memo has its "TEXTO" row in front, so its numbers start at 1 and its font
            // at 5, against 0 and 4.
            const int first = item.Kind() == tiTextMemo ? 1 : 0;
            const int x1 = whole(first), y1 = whole(first + 1);
            // Width and height become the far corner again: X 3 with width 20 stores X2 = 23.
            // Moving X therefore moves the whole control and keeps its width.
            w.Int("X1", x1), w.Int("Y1", y1), w.Int("X2", x1 + whole(first + 2)), w.Int("Y2", y1 + whole(first + 3));
            w.Font(r.Font(first + 4));
            break;
        }
        case tiDetail:
            w.Int("X", whole(0)), w.Int("Y", whole(1)), w.Int("LINES", whole(2));
            if (rows.size() > 3) w.Int("DETAILED", r.Yes(3) ? 1 : 0);
            break;
        case tiDetailColumn:
            newIndex = whole(0);
            // With a band the index is left out of these writes, because the band has to renumber
            // its other columns too; that happens after Commit.
            if (!Band) w.Int("I", *newIndex);
            w.Int("W", whole(1)), w.Int("S", whole(2));
            w.Font(r.Font(3));
            w.Alignment(r.Alignment(7));
            break;
        case tiText:
            w.Set(QStringLiteral("TEXT"), TValue(r.Value(0)));
            w.Int("X", whole(1)), w.Int("Y", whole(2)), w.Int("W", whole(3));
            w.Font(r.Font(4));
            w.Alignment(r.Alignment(8));
            break;
        case tiBox: {
            const int x1 = whole(0), y1 = whole(1);
            // The far corner never falls before the near one: X = 10 with X2 = 4 stores X2 = 10.
            w.Int("X1", x1), w.Int("Y1", y1), w.Int("X2", std::max(x1, whole(2))), w.Int("Y2", std::max(y1, whole(3)));
            w.Set(QStringLiteral("D"), TValue(r.Yes(4)));
            break;
        }
        case tiVertLine: {
            const int y1 = whole(1);
            w.Int("X", whole(0)), w.Int("Y1", y1), w.Int("Y2", y1 + whole(2));
            w.Set(QStringLiteral("D"), TValue(r.Yes(3)));
            break;
        }
        case tiHorizLine: {
            const int x1 = whole(0);
            w.Int("X1", x1), w.Int("Y", whole(1)), w.Int("X2", x1 + whole(2));
            w.Set(QStringLiteral("D"), TValue(r.Yes(3)));
            break;
        }
    }
    // All refusals are decided before Commit, so up to here the item has not been touched.
    if (!r.error.isEmpty()) return r.error;
    // 0 is a hidden column's index: a column is hidden by its check, never by its index.
    if (newIndex && *newIndex < 1) return QStringLiteral("El índice de una columna debe ser 1 o mayor.");
    if (const QString refusal = w.Commit(); !refusal.isEmpty()) return refusal;
    if (newIndex && Band) {
        // Runs only once the other values are stored. A column that is not in this band gives a
        // negative position and keeps its index, and an unchanged index causes no renumbering.
        const int position = Band->ColumnOf(&item);
        if (position >= 0 && *newIndex != item.IntProperty("I")) Band->SetColumnIndex(position, *newIndex);
    }
    return {};
}

QString TDesignerInspector::ApplyMemo(TComprobanteItem& item, const QStringList& Lines) {
    TWrites w(item);
    // The joined text goes through Commit as well, so a text that cannot be stored leaves the old
    // one in place.
    w.Set(QStringLiteral("TEXT"), TValue(MemoText(Lines)));
    return w.Commit();
}

}  // namespace tarvelo
