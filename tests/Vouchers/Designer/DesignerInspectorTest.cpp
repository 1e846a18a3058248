// The inspector without a window: the rows of the document and of each kind, every
// accepted edit written into the voucher or item, and refusals keeping the old values.
#include <gtest/gtest.h>

#include "Vouchers/Designer/ComprobanteDetalles.h"
#include "Vouchers/Designer/DesignerInspector.h"

#include "DesignerSupport.h"

using namespace tarvelo;

namespace {
// Names and Values each take one column of the rows, so a whole inspector page is compared as a
// list, order included.
QStringList Names(const std::vector<TInspectorRow>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.Name;
    return out;
}
QStringList Values(const std::vector<TInspectorRow>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.Value;
    return out;
}


}  // namespace

// Rows are read and written by position: ApplyDocument takes the values in the order in which
// DocumentRows gives them. The edit uses 0 copies and 255 lines, the outer ends of their ranges,
// which must still be accepted.
TEST(DesignerInspector, DocumentRowsAndTheirEdits) {
    tarvelo::test::TEmptyVoucher v;
    v.Copies = 2;
    v.PrintMode = "Windows";
    v.ShowDialog = true;
    v.SetLines(70);
    v.SetColumns(80);
    const auto rows = TDesignerInspector::DocumentRows(v);
    EXPECT_EQ(Names(rows), (QStringList{"Copias", "Modo de Impresión", "Mostrar Dialogo Antes", "Lineas", "Columnas",
                                        "Usar Copias Impresora"}));
    // Booleans are shown as "Si" and "No", and the same words are read back on an edit.
    EXPECT_EQ(Values(rows), (QStringList{"2", "Windows", "Si", "70", "80", "No"}));
    EXPECT_EQ(rows[1].Editor, TInspectorEditor::List);
    EXPECT_EQ(rows[1].Choices, (QStringList{"Rápida", "Windows"}));
    EXPECT_EQ(rows[0].Editor, TInspectorEditor::Text);

    EXPECT_EQ(TDesignerInspector::ApplyDocument(v, {"0", "Rápida", "No", "255", "40", "Si"}), QString());
    EXPECT_EQ(Values(TDesignerInspector::DocumentRows(v)), (QStringList{"0", "Rápida", "No", "255", "40", "Si"}));
    EXPECT_TRUE(v.UsePrinterCopies);
}

// All values are checked before the first one is written. Each case also holds valid changes, such
// as "Rápida", "Si" or a different number of copies, so a voucher written field by field would
// show some of them after the refusal.
TEST(DesignerInspector, DocumentRefusalsKeepEveryOldValue) {
    struct Case {
        QStringList values;
        QString message;
    };
    const std::vector<Case> cases = {
        {{"256", "Rápida", "No", "70", "80", "Si"}, "Las copias deben ser de 0 a 255."},
        {{"-1", "Rápida", "No", "70", "80", "Si"}, "Las copias deben ser de 0 a 255."},
        {{"1", "Rápida", "No", "0", "80", "Si"}, "Las líneas deben ser de 1 a 255."},
        {{"1", "Rápida", "No", "256", "80", "Si"}, "Las líneas deben ser de 1 a 255."},
        {{"1", "Rápida", "No", "70", "0", "Si"}, "Las columnas deben ser de 1 a 255."},
        {{"1", "Rápida", "No", "70", "300", "Si"}, "Las columnas deben ser de 1 a 255."},
        {{"abc", "Rápida", "No", "70", "80", "Si"}, "El valor de \"Copias\" debe ser un número entero."},
        {{"1", "Rápida", "No", "7.5", "80", "Si"}, "El valor de \"Lineas\" debe ser un número entero."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values.join(',').toStdString());
        tarvelo::test::TEmptyVoucher v;
        v.Copies = 3;
        v.PrintMode = "Windows";
        v.SetLines(70);
        v.SetColumns(80);
        EXPECT_EQ(TDesignerInspector::ApplyDocument(v, c.values), c.message);
        EXPECT_EQ(Values(TDesignerInspector::DocumentRows(v)), (QStringList{"3", "Windows", "No", "70", "80", "No"}));
    }
}

TEST(DesignerInspector, RowsOfEachKind) {
    TComprobanteItemVariable variable("V", "v", 12, 1);
    // C is the compressed type and N is bold, so this one property fills two of the four font rows
    // and leaves the other two at "No".
    variable.SetPropertyValue("FONT", TValue(QString("CN")));
    TComprobanteItemVariableMemo memo("M", "m", 20, 3);
    TComprobanteItemDetail band("D", "d");
    // The fourth argument is the alignment code: 2 is shown as "Derecha" here, and the variable's
    // 1 above as "Centro".
    TComprobanteItemDetailColumn column("C", "c", 8, 2, "D");
    TComprobanteItemText text("E", "e", 10);
    text.SetPropertyValue("TEXT", TValue(QString("Hola")));
    TComprobanteItemTextMemo textMemo("F", "f", 10);
    TComprobanteItemBox box("G", "g");
    test::SetWhole(box, "X2", 5);
    box.SetPropertyValue("D", TValue(true));
    TComprobanteItemVertLine vert("H", "h");
    test::SetWhole(vert, "Y1", 4);
    test::SetWhole(vert, "Y2", 9);
    TComprobanteItemHorizLine horiz("I", "i");
    test::SetWhole(horiz, "X2", 10);
    struct Case {
        const TComprobanteItem* item;
        QStringList names, values;
    };
    // These four rows appear together wherever a kind has a font, so the expected lists are put
    // together around them.
    const QStringList font = {"Tipo Fuente", "Negrita", "Subrayado", "Italica"};
    const std::vector<Case> cases = {
        {&variable,
         QStringList{"X", "Y", "Ancho"} + font + QStringList{"Alineación"},
         {"0", "0", "12", "Comprimido", "Si", "No", "No", "Centro"}},
        {&memo, QStringList{"X", "Y", "Ancho", "Alto"} + font, {"0", "0", "20", "3", "Normal", "No", "No", "No"}},
        {&band, {"X", "Y", "Lineas"}, {"0", "0", "0"}},
        {&column,
         QStringList{"Indice", "Ancho", "Separador"} + font + QStringList{"Alineación"},
         {"0", "8", "0", "Normal", "No", "No", "No", "Derecha"}},
        {&text,
         QStringList{"Texto", "X", "Y", "Ancho"} + font + QStringList{"Alineación"},
         {"Hola", "0", "0", "10", "Normal", "No", "No", "No", "Izquierda"}},
        {&textMemo,
         QStringList{"TEXTO", "X", "Y", "Ancho", "Alto"} + font,
         {"", "0", "0", "10", "1", "Normal", "No", "No", "No"}},
        {&box, {"X", "Y", "X2", "Y2", "Doble"}, {"0", "0", "5", "0", "Si"}},
        {&vert, {"X", "Y", "Y2", "Doble"}, {"0", "4", "5", "No"}},
        {&horiz, {"X", "Y", "X2", "Doble"}, {"0", "0", "10", "No"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item->Key().toStdString());
        const auto rows = TDesignerInspector::ItemRows(*c.item);
        EXPECT_EQ(Names(rows), c.names);
        EXPECT_EQ(Values(rows), c.values);
    }
}

TEST(DesignerInspector, FontRowsStoreTheFontLetters) {
    struct Case {
        QString type, bold, underline, italic, letters;
    };
    const std::vector<Case> cases = {
        {"Doble Ancho", "Si", "No", "No", "DN"}, {"Doble Ancho", "No", "No", "No", "D"},
        {"Comprimido", "No", "Si", "Si", "CIS"}, {"Normal", "No", "No", "No", ""},
        {"Normal", "Si", "No", "Si", "NI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.letters.toStdString());
        TComprobanteItemVariable item("V", "v", 7, 0);
        EXPECT_EQ(
            TDesignerInspector::ApplyItem(item, {"3", "4", "7", c.type, c.bold, c.underline, c.italic, "Derecha"}),
            QString());
        EXPECT_EQ(item.GetProperty("FONT").AsString(), c.letters);
        EXPECT_EQ(item.IntProperty("A"), 2);
        // Row 3 is the font type, after X, Y and width; reading it back checks that the letters
        // decode to the same name.
        EXPECT_EQ(TDesignerInspector::ItemRows(item)[3].Value, c.type);
    }
}

// Sizes entered by the operator are turned back into stored corners. A box whose second corner
// lies before its first has it raised to the first: X 10 with X2 5 is kept as 10, and Y 3 with Y2
// 1 as 3.
TEST(DesignerInspector, EditsOfEachKind) {
    TComprobanteItemBox box("G", "g");
    EXPECT_EQ(TDesignerInspector::ApplyItem(box, {"10", "3", "5", "1", "Si"}), QString());
    EXPECT_EQ(Values(TDesignerInspector::ItemRows(box)), (QStringList{"10", "3", "10", "3", "Si"}));
    EXPECT_EQ(box.GetProperty("D").AsBoolean(), true);

    TComprobanteItemVertLine vert("H", "h");
    EXPECT_EQ(TDesignerInspector::ApplyItem(vert, {"2", "4", "7", "No"}), QString());
    // The third value is a length, so the end is 4 + 7.
    EXPECT_EQ(vert.IntProperty("Y2"), 11);

    TComprobanteItemHorizLine horiz("I", "i");
    EXPECT_EQ(TDesignerInspector::ApplyItem(horiz, {"2", "4", "-3", "No"}), QString());
    // 2 + (-3) gives -1; unlike the box, a line's end is not raised to its start.
    EXPECT_EQ(horiz.IntProperty("X2"), -1);  // negative values are stored as entered

    TComprobanteItemTextMemo memo("F", "f", 10);
    EXPECT_EQ(TDesignerInspector::ApplyItem(memo, {"", "1", "2", "8", "4", "Normal", "No", "No", "No"}), QString());
    // The memo's width and height become its far corner: 1 + 8 = 9 and, below, 2 + 4 = 6.
    EXPECT_EQ(memo.IntProperty("X2"), 9);
    EXPECT_EQ(memo.IntProperty("Y2"), 6);

    TComprobanteItemText text("E", "e", 10);
    EXPECT_EQ(TDesignerInspector::ApplyItem(text, {"Total", "1", "2", "8", "Normal", "No", "No", "No", "Otra"}),
              QString());
    EXPECT_EQ(text.GetProperty("TEXT").AsString(), "Total");
    EXPECT_EQ(text.IntProperty("A"), 0);  // an unknown alignment changes nothing
}

// Each case changes fields that are valid on their own, so an edit applied before the faulty value
// was found would alter the encoded properties. The text may not hold ';' because that character
// ends each property in the stored form.
TEST(DesignerInspector, RefusedItemEntriesKeepTheOldValues) {
    const QString prefix = "No se puede guardar el diseño del comprobante: ";
    struct Case {
        const char* name;
        QStringList values;
        QString message;
    };
    const std::vector<Case> cases = {
        {"a text holding ';'",
         {"a;b", "5", "6", "9", "Normal", "No", "No", "No", "Centro"},
         prefix + "el valor TEXT de \"e\" tiene el carácter ';', que el diseño no puede guardar."},
        {"a text over the column",
         {QString(200, 'x'), "5", "6", "9", "Normal", "No", "No", "No", "Centro"},
         prefix + "las propiedades de \"e\" ocupan "},
        {"a position that is no number",
         {"ok", "5", "x", "9", "Normal", "No", "No", "No", "Centro"},
         "El valor de \"Y\" debe ser un número entero."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TComprobanteItemText text("E", "e", 10);
        text.SetPropertyValue("TEXT", TValue(QString("Hola")));
        const QString before = text.EncodeProperties();
        // Compared as a beginning, since the message for the long text goes on with a size that
        // the test does not fix.
        EXPECT_TRUE(TDesignerInspector::ApplyItem(text, c.values).startsWith(c.message));
        EXPECT_EQ(text.EncodeProperties(), before);
    }
}

// '|' separates the lines in the stored text, so "Uno||Tres" has an empty middle line and a lone
// "|" is two empty lines. An empty text has to be handled apart: a plain split would give one
// empty line instead of none.
TEST(DesignerInspector, MemoTextBothWays) {
    struct Case {
        QString text;
        QStringList lines;
    };
    const std::vector<Case> cases = {
        {"", {}},        {"Uno", {"Uno"}}, {"Uno|Dos|Tres", {"Uno", "Dos", "Tres"}}, {"Uno||Tres", {"Uno", "", "Tres"}},
        {"|", {"", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(MemoLines(c.text), c.lines);
        EXPECT_EQ(MemoText(c.lines), c.text);
    }
    TComprobanteItemTextMemo memo("F", "f", 10);
    EXPECT_EQ(TDesignerInspector::ApplyMemo(memo, {"Recibí", "conforme"}), QString());
    EXPECT_EQ(memo.GetProperty("TEXT").AsString(), "Recibí|conforme");
    // The ';' rule holds for this way of editing too, and the refused text leaves the stored one
    // in place.
    EXPECT_FALSE(TDesignerInspector::ApplyMemo(memo, {"a;b"}).isEmpty());
    EXPECT_EQ(memo.GetProperty("TEXT").AsString(), "Recibí|conforme");
}

// Moving the first of three columns to index 9 closes the gap it leaves: the others go from 2 and
// 3 to 1 and 2. The moved column keeps the 9 as entered and is not pulled back to 3.
TEST(DesignerInspector, AColumnsIndexEditMakesRoomInItsBand) {
    TComprobanteItemDetail band("D", "d");
    band.Visible = true;
    TComprobanteDetalles bands;
    TComprobanteDetalle& detail = bands.Add(band);
    // Held by pointer so that each column stays at its address while the vector grows; the band's
    // detail is given the columns themselves.
    std::vector<std::unique_ptr<TComprobanteItemDetailColumn>> columns;
    for (int i = 1; i <= 3; ++i) {
        columns.push_back(std::make_unique<TComprobanteItemDetailColumn>(QString("C%1").arg(i), "c", 8, 0, "D"));
        test::SetWhole(*columns.back(), "I", i);
        columns.back()->Visible = true;
        detail.AddColumn(*columns.back());
    }
    EXPECT_EQ(
        TDesignerInspector::ApplyItem(*columns[0], {"9", "8", "1", "Normal", "No", "No", "No", "Izquierda"}, &detail),
        QString());
    EXPECT_EQ(columns[0]->IntProperty("I"), 9);
    EXPECT_EQ(columns[1]->IntProperty("I"), 1);
    EXPECT_EQ(columns[2]->IntProperty("I"), 2);
    EXPECT_EQ(columns[0]->IntProperty("S"), 1);
}

// The width entered, 9, is valid, but it must not be stored when the index is refused, so W is
// still 8 afterwards.
TEST(DesignerInspector, AColumnsIndexBelowOneIsRefused) {
    for (const QString entered : {"0", "-2"}) {
        SCOPED_TRACE(entered.toStdString());
        TComprobanteItemDetailColumn column("C", "c", 8, 0, "D");
        test::SetWhole(column, "I", 2);
        EXPECT_EQ(TDesignerInspector::ApplyItem(column, {entered, "9", "1", "Normal", "No", "No", "No", "Izquierda"}),
                  "El índice de una columna debe ser 1 o mayor.");
        EXPECT_EQ(column.IntProperty("I"), 2);
        EXPECT_EQ(column.IntProperty("W"), 8);
    }
}

// The fourth row depends on the band having a DETAILED property at all, not on its value: it is
// declared here as 0 and shown as "No". The number is stored as 1 for "Si".
TEST(DesignerInspector, ABandShowsDetalladoOnlyWhenItDeclaresIt) {
    TComprobanteItemDetail band("D", "d");
    band.SetProperty("DETAILED", u'I', TValue(qint64(0)));
    const auto rows = TDesignerInspector::ItemRows(band);
    EXPECT_EQ(Names(rows), (QStringList{"X", "Y", "Lineas", "Detallado"}));
    EXPECT_EQ(rows[3].Value, "No");
    EXPECT_EQ(TDesignerInspector::ApplyItem(band, {"4", "30", "12", "Si"}), QString());
    EXPECT_EQ(band.IntProperty("DETAILED"), 1);
    EXPECT_EQ(band.IntProperty("LINES"), 12);
    EXPECT_EQ(band.IntProperty("Y"), 30);
}
