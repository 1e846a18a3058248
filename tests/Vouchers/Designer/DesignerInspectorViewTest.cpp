// The inspector's widget and the memo editor driven by keys: each accepted edit written at
// once into the voucher or the item and signalled, refused entries keeping the old value,
// the lists of the choice rows, Up and Down between rows, and the multi-line text's editor.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "Vouchers/Designer/ComprobanteDetalles.h"
#include "Vouchers/Designer/DesignerInspectorView.h"
#include "Vouchers/Designer/EditorComprobanteMemo.h"
#include "support/ModalWidgets.h"
#include "support/RecordingShell.h"

#include "DesignerSupport.h"

using namespace tarvelo;

namespace {

// Types a value over the open text editor's selected text and presses Enter.
void InspectorType(TDesignerInspectorView& view, const QString& text) {
    QLineEdit* edit = view.TextEditor();
    // A failed ASSERT returns from this helper only, so the calling test still runs on and its own
    // checks report the consequences.
    ASSERT_NE(edit, nullptr);
    // The typed keys must replace the old value; without the selection they would be mixed into
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Chooses an entry of the open list by typing it, as an operator does.
void InspectorChoose(TDesignerInspectorView& view, const QString& entry) {
    QComboBox* list = view.ListEditor();
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->findText(entry), 0) << entry.toStdString();
    // the keyboard search takes the entry's first letters (test keys are plain ASCII)
    QString typed = entry;
    // Cuts at the first character beyond ASCII: "Rápida" stops at index 1 and is typed as "R",
    // while "Doble Ancho" is typed whole. Truncating inside the loop is fine because the size is
    // read again on each pass. The letters left must still single out the entry in its list.
    for (qsizetype i = 0; i < typed.size(); ++i)
        if (typed[i].unicode() > 127) typed.truncate(i);
    QTest::keyClicks(list, typed);
    // Applying a choice may close the list, so no open list is accepted as well as a list that
    // shows the entry. The editor is asked for again rather than reusing the pointer from above,
    // which may have gone stale.
    ASSERT_TRUE(view.ListEditor() == nullptr || view.ListEditor()->currentText() == entry);
}

// Presses a key in the open editor and lets the posted row move run.
void InspectorKey(TDesignerInspectorView& view, Qt::Key key) {
    // At most one of the two editors is open, the list on choice rows and the line edit on the
    // others, so the one that exists gets the key.
    QWidget* editor = view.ListEditor() ? static_cast<QWidget*>(view.ListEditor()) : view.TextEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, key);
    QCoreApplication::processEvents();
}

// Members are destroyed in reverse order, so the view, which is given a pointer to the voucher,
// goes before it, and the shell that records error messages outlives both.
class DesignerInspectorView : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests quote these values by row: 0 copies "2", 1 print mode "Windows", 2 dialog
        // "Si", 3 lines "70", 4 columns "80". Row 5, the printer's own copies, is left as the
        // voucher sets it up.
        voucher.Copies = 2;
        voucher.PrintMode = "Windows";
        voucher.ShowDialog = true;
        voucher.SetLines(70);
        voucher.SetColumns(80);
        view.resize(300, 400);
        view.show();
    }
    test::TRecordingShell shell;
    test::TEmptyVoucher voucher;
    TDesignerInspectorView view;
};

TEST_F(DesignerInspectorView, DocumentEditsApplyAtOnceAndRefusalsKeepTheOldValue) {
    QSignalSpy changed(&view, &TDesignerInspectorView::DocumentChanged);
    view.ShowDocument(&voucher);
    ASSERT_EQ(view.RowCount(), 6);
    EXPECT_EQ(view.NamesGrid()->rowCount(), 6);
    EXPECT_EQ(view.ValuesGrid()->item(3, 0)->text(), "70");
    EXPECT_EQ(view.CurrentRow(), 0);
    ASSERT_NE(view.TextEditor(), nullptr);
    EXPECT_EQ(view.TextEditor()->text(), "2");

    InspectorType(view, "3");
    EXPECT_EQ(voucher.Copies, 3);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(view.ValuesGrid()->item(0, 0)->text(), "3");
    // Enter leaves the editor open with the stored value selected, so the next keys typed replace
    // it.
    EXPECT_EQ(view.TextEditor()->selectedText(), "3");

    struct Case {
        int row;
        QString entered, message;
    };
    // Covers both ends of the ranges and a word that is no number: 256 is one above the limit for
    // copies, 0 one below the limit for lines. Copies do accept 0, lines and columns do not.
    const std::vector<Case> refused = {
        {0, "256", "Las copias deben ser de 0 a 255."},
        {0, "dos", "El valor de \"Copias\" debe ser un número entero."},
        {3, "0", "Las líneas deben ser de 1 a 255."},
        {4, "300", "Las columnas deben ser de 1 a 255."},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.entered.toStdString());
        // Messages pile up in the shell, so it is emptied before each case; the check below wants
        // exactly one message.
        shell.Clear();
        view.EditRow(c.row);
        // Read before typing, since the refusal has to bring back this value in three places: the
        // row, the open editor and the grid cell. Row 0 gives "3" here because of the edit
        // accepted above.
        const QString old = view.RowValue(c.row);
        InspectorType(view, c.entered);
        EXPECT_EQ(shell.Errors(), QStringList{c.message});
        EXPECT_EQ(view.RowValue(c.row), old);
        EXPECT_EQ(view.TextEditor()->text(), old);
        EXPECT_EQ(view.ValuesGrid()->item(c.row, 0)->text(), old);
    }
    // The count is still the 1 of the accepted edit: a refused entry sends no signal.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(voucher.Copies, 3);
    EXPECT_EQ(voucher.Lines(), 70);
    EXPECT_EQ(voucher.Columns(), 80);

    // The row that has just refused 300 still takes a valid value, and the signal count goes from
    // 1 to 2.
    view.EditRow(4);
    InspectorType(view, "40");
    EXPECT_EQ(voucher.Columns(), 40);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DesignerInspectorView, UpAndDownMoveBetweenRowsAndStopAtTheEnds) {
    view.ShowDocument(&voucher);
    InspectorKey(view, Qt::Key_Up);
    EXPECT_EQ(view.CurrentRow(), 0);
    InspectorKey(view, Qt::Key_Down);
    EXPECT_EQ(view.CurrentRow(), 1);
    // Row 1 is a choice row: opening its list closes the line edit, which is why TextEditor()
    // turns null.
    ASSERT_NE(view.ListEditor(), nullptr);
    EXPECT_EQ(view.TextEditor(), nullptr);
    EXPECT_EQ(view.ListEditor()->currentText(), "Windows");
    EXPECT_EQ(view.ValuesGrid()->currentRow(), 1);
    EXPECT_EQ(view.NamesGrid()->currentRow(), 1);
    // Six presses from row 1 reach row 5 after four, and the last two must leave it there. Rows 1
    // and 2 hold lists, and a combo box on its own would use Down to step through its entries, so
    // this also shows that the key moves the row instead.
    for (int i = 0; i < 6; ++i) InspectorKey(view, Qt::Key_Down);
    EXPECT_EQ(view.CurrentRow(), 5);
    EXPECT_EQ(view.RowName(5), "Usar Copias Impresora");
    InspectorKey(view, Qt::Key_Up);
    EXPECT_EQ(view.CurrentRow(), 4);
    ASSERT_NE(view.TextEditor(), nullptr);
    EXPECT_EQ(view.TextEditor()->text(), "80");
    // a row chosen in the names grid opens its editor too
    view.NamesGrid()->setCurrentCell(2, 0);
    EXPECT_EQ(view.CurrentRow(), 2);
    EXPECT_EQ(view.ValuesGrid()->currentRow(), 2);
    ASSERT_NE(view.ListEditor(), nullptr);
    EXPECT_EQ(view.ListEditor()->currentText(), "Si");
}

TEST_F(DesignerInspectorView, ListRowsWriteTheirChoice) {
    QSignalSpy changed(&view, &TDesignerInspectorView::DocumentChanged);
    view.ShowDocument(&voucher);
    view.EditRow(1);
    EXPECT_EQ(view.ListEditor()->count(), 2);
    EXPECT_EQ(view.ListEditor()->maxVisibleItems(), 6);
    InspectorChoose(view, "Rápida");
    EXPECT_EQ(voucher.PrintMode, "Rápida");
    view.EditRow(2);
    InspectorChoose(view, "No");
    EXPECT_FALSE(voucher.ShowDialog);
    view.EditRow(5);
    InspectorChoose(view, "Si");
    EXPECT_TRUE(voucher.UsePrinterCopies);
    // Three choices on three different rows give one signal each.
    EXPECT_EQ(changed.count(), 3);

    // a mode outside the list shows its last entry
    voucher.PrintMode = "Rapido";
    view.EditRow(1);
    // The mode was written straight into the voucher, so EditRow has to read it afresh; "Rapido"
    // matches neither entry and the list falls back to "Windows".
    EXPECT_EQ(view.ListEditor()->currentText(), "Windows");
}

// Two rows share the one property FONT: double width puts in "D" and bold adds "N". Writing either
// row must therefore keep the other's letter.
TEST_F(DesignerInspectorView, DoubleWidthAndBoldStoreDN) {
    TComprobanteItemVariable variable("EMPRESA_NOMBRE", "Empresa", 12, 0);
    QSignalSpy changed(&view, &TDesignerInspectorView::ItemChanged);
    view.ShowItem(&variable);
    ASSERT_EQ(view.RowName(3), "Tipo Fuente");
    view.EditRow(3);
    EXPECT_EQ(view.ListEditor()->currentText(), "Normal");
    InspectorChoose(view, "Doble Ancho");
    EXPECT_EQ(variable.GetProperty("FONT").AsString(), "D");
    ASSERT_EQ(changed.count(), 1);
    // The signal's argument is the edited item itself, so a listener knows which one to redraw.
    EXPECT_EQ(changed.at(0).at(0).value<TComprobanteItem*>(), &variable);
    InspectorKey(view, Qt::Key_Down);
    ASSERT_EQ(view.RowName(view.CurrentRow()), "Negrita");
    InspectorChoose(view, "Si");
    // "D" from the row above has to survive the bold choice; a plain overwrite would leave "N" and
    // turn row 3 back to "Normal".
    EXPECT_EQ(variable.GetProperty("FONT").AsString(), "DN");
    EXPECT_EQ(view.RowValue(3), "Doble Ancho");
    EXPECT_EQ(view.RowValue(4), "Si");
    view.EditRow(7);
    InspectorChoose(view, "Derecha");
    // The alignment is stored as a number, and the entry "Derecha" becomes 2.
    EXPECT_EQ(variable.IntProperty("A"), 2);
    view.EditRow(0);
    InspectorType(view, "15");
    EXPECT_EQ(variable.IntProperty("X"), 15);
    // One signal for each accepted edit: width, bold, alignment and X.
    EXPECT_EQ(changed.count(), 4);
}

TEST_F(DesignerInspectorView, ATextThatCannotBeStoredIsRefusedAndTheLineKeepsItsLength) {
    TComprobanteItemText text("TEXTO_1", "", 10);
    text.SetPropertyValue("TEXT", TValue(QString("Recibí")));
    view.ShowItem(&text);
    ASSERT_EQ(view.RowName(0), "Texto");
    // The semicolon is what makes this text impossible to store; the refusal must leave both the
    // property and the editor at "Recibí".
    InspectorType(view, "a;b");
    ASSERT_EQ(shell.Errors().size(), 1);
    EXPECT_TRUE(shell.Errors()[0].startsWith("No se puede guardar el diseño del comprobante: "))
        << shell.Errors()[0].toStdString();
    EXPECT_EQ(text.GetProperty("TEXT").AsString(), "Recibí");
    EXPECT_EQ(view.TextEditor()->text(), "Recibí");
    // longer than the stored properties can hold: it would come back cut
    InspectorType(view, QString(200, 'x'));
    EXPECT_EQ(shell.Errors().size(), 2);
    EXPECT_EQ(text.GetProperty("TEXT").AsString(), "Recibí");
    // a window that shows the item again when told of the change
    const auto again =
        QObject::connect(&view, &TDesignerInspectorView::ItemChanged, &view, [&] { view.ShowItem(&text); });
    InspectorType(view, "Firma");
    EXPECT_EQ(text.GetProperty("TEXT").AsString(), "Firma");
    EXPECT_EQ(view.TextEditor()->text(), "Firma");
    // Left connected, the listener would put the text item back into the view as soon as the line
    // below is edited.
    QObject::disconnect(again);

    TComprobanteItemVertLine line("LINEA_1", "");
    // The length row is worked out from the ends: 9 - 4 = 5. Entering 7 keeps Y1 at 4 and moves Y2
    // to 4 + 7 = 11.
    test::SetWhole(line, "Y1", 4);
    test::SetWhole(line, "Y2", 9);
    view.ShowItem(&line);
    EXPECT_EQ(view.RowValue(2), "5");
    view.EditRow(2);
    InspectorType(view, "7");
    EXPECT_EQ(line.IntProperty("Y2"), 11);
}

TEST_F(DesignerInspectorView, TheMultiLineTextOpensTheMemoEditor) {
    TComprobanteItemTextMemo memo("TEXTO_2", "", 10);
    memo.SetPropertyValue("TEXT", TValue(QString("Recibí|conforme")));
    QSignalSpy changed(&view, &TDesignerInspectorView::ItemChanged);
    view.ShowItem(&memo);
    ASSERT_EQ(view.RowName(0), "TEXTO");
    ASSERT_NE(view.MemoButton(), nullptr);
    // The line edit only displays the joined text; changes go through the button and its dialog.
    EXPECT_TRUE(view.TextEditor()->isReadOnly());

    QStringList shown;
    // The handler is set up before the click because the dialog is modal: the click returns only
    // once the handler has closed it.
    test::WhenModalShows([&](QWidget* w) {
        auto* editor = qobject_cast<TEditorComprobanteMemo*>(w);
        ASSERT_NE(editor, nullptr);
        shown = editor->Memo()->toPlainText().split('\n');
        editor->Memo()->selectAll();
        QTest::keyClicks(editor->Memo(), "Firma");
        // Enter inside the memo starts a new line instead of accepting the dialog, and that line
        // break is stored as "|".
        QTest::keyClick(editor->Memo(), Qt::Key_Return);
        QTest::keyClicks(editor->Memo(), "Aclaracion");
        QTest::mouseClick(editor->BtnAceptar(), Qt::LeftButton);
    });
    QTest::mouseClick(view.MemoButton(), Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{"Recibí", "conforme"}));
    EXPECT_EQ(memo.GetProperty("TEXT").AsString(), "Firma|Aclaracion");
    EXPECT_EQ(changed.count(), 1);

    // cancelled: the text stays
    test::WhenModalShows([](QWidget* w) {
        auto* editor = qobject_cast<TEditorComprobanteMemo*>(w);
        editor->Memo()->setPlainText("otra");
        QTest::mouseClick(editor->BtnCancelar(), Qt::LeftButton);
    });
    QTest::mouseClick(view.MemoButton(), Qt::LeftButton);
    EXPECT_EQ(memo.GetProperty("TEXT").AsString(), "Firma|Aclaracion");

    // refused: ';' cannot be stored
    test::WhenModalShows([](QWidget* w) {
        auto* editor = qobject_cast<TEditorComprobanteMemo*>(w);
        editor->Memo()->setPlainText("a;b");
        QTest::mouseClick(editor->BtnAceptar(), Qt::LeftButton);
    });
    QTest::mouseClick(view.MemoButton(), Qt::LeftButton);
    EXPECT_EQ(shell.Errors().size(), 1);
    EXPECT_EQ(memo.GetProperty("TEXT").AsString(), "Firma|Aclaracion");
    // Still 1: neither the cancelled dialog nor the refused text sent a signal.
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(DesignerInspectorView, AColumnsNewIndexMakesRoomInItsBand) {
    TComprobanteItemDetail band("CONCEPTOS", "d");
    band.Visible = true;
    TComprobanteDetalles bands;
    TComprobanteDetalle& detail = bands.Add(band);
    // The checks below read these same objects after the band has renumbered them, so the band
    // works on the originals. Holding them by unique_ptr keeps their addresses steady while the
    // vector grows.
    std::vector<std::unique_ptr<TComprobanteItemDetailColumn>> columns;
    for (int i = 1; i <= 3; ++i) {
        columns.push_back(
            std::make_unique<TComprobanteItemDetailColumn>(QString("C%1").arg(i), "c", 8, 0, "CONCEPTOS"));
        // The indexes start as 1, 2, 3 in the order of the columns.
        test::SetWhole(*columns.back(), "I", i);
        columns.back()->Visible = true;
        detail.AddColumn(*columns.back());
    }
    // The band is passed along with the column because a new index affects its neighbours too.
    view.ShowItem(columns[0].get(), &detail);
    ASSERT_EQ(view.RowName(0), "Indice");
    InspectorType(view, "3");
    // C1 goes from 1 to 3, and the columns it passes each step down by one, 2 to 1 and 3 to 2, so
    // no index is doubled or left out.
    EXPECT_EQ(columns[0]->IntProperty("I"), 3);
    EXPECT_EQ(columns[1]->IntProperty("I"), 1);
    EXPECT_EQ(columns[2]->IntProperty("I"), 2);
}

TEST(DesignerMemoEditor, TheTextShowsOneLinePerSegmentAndComesBackJoined) {
    struct Case {
        QString text;
        QString shown;
    };
    // Empty segments count: "Uno||Tres" shows a blank line in the middle and "|Dos" a blank first
    // line. Dropping them would change the text on the way back.
    const std::vector<Case> cases = {
        {"", ""}, {"Uno", "Uno"}, {"Uno|Dos", "Uno\nDos"}, {"Uno||Tres", "Uno\n\nTres"}, {"|Dos", "\nDos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TEditorComprobanteMemo editor;
        // Old text is put in first so that SetText has to replace it, even when the new text is
        // empty.
        editor.Memo()->setPlainText("vieja");
        editor.SetText(c.text);
        EXPECT_EQ(editor.Memo()->toPlainText(), c.shown);
        EXPECT_EQ(editor.GetText(), c.text);
    }
    TEditorComprobanteMemo editor;
    EXPECT_EQ(editor.windowTitle(), "Edición de texto");
    EXPECT_EQ(editor.size(), QSize(455, 224));
    EXPECT_EQ(editor.BtnAceptar()->text(), "&Aceptar");
    EXPECT_EQ(editor.BtnCancelar()->text(), "Cancelar");
    EXPECT_TRUE(editor.Memo()->font().fixedPitch());
}

TEST_F(DesignerInspectorView, TheSameRowsShownAgainPutTheValueBackInTheOpenEditor) {
    view.ShowDocument(&voucher);
    ASSERT_NE(view.TextEditor(), nullptr);
    view.TextEditor()->setText("9");  // typed, never applied
    view.ShowDocument(&voucher);
    ASSERT_NE(view.TextEditor(), nullptr);
    EXPECT_EQ(view.TextEditor()->text(), "2");
    // The value is selected again as well, as on first opening, so typing replaces it.
    EXPECT_EQ(view.TextEditor()->selectedText(), "2");
    EXPECT_EQ(view.CurrentRow(), 0);
    EXPECT_EQ(voucher.Copies, 2);
    // a value changed elsewhere shows in its row and its editor
    voucher.Copies = 3;
    view.ShowDocument(&voucher);
    EXPECT_EQ(view.TextEditor()->text(), "3");
    EXPECT_EQ(view.ValuesGrid()->item(0, 0)->text(), "3");
    // another row's editor and back
    view.EditRow(1);
    ASSERT_NE(view.ListEditor(), nullptr);
    EXPECT_EQ(view.ListEditor()->currentText(), "Windows");
    // Opening the row that is already open must keep its list and value.
    view.EditRow(1);
    EXPECT_EQ(view.ListEditor()->currentText(), "Windows");
    EXPECT_EQ(view.ValuesGrid()->currentRow(), 1);
}

}  // namespace
