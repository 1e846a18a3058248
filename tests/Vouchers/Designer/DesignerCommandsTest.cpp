// ctest-labels: data
// The designer's commands on a real layout table: the save read back by a second window,
// the reload that drops unsaved edits, deletions that survive a save and a reload, the
// preview of the layout into the page model, the close questions, and the inspector's
// edits written into the item and the control at once.
#include <QRegularExpression>
#include <array>
#include <gtest/gtest.h>

#include "DesignerWindowSupport.h"
#include "Framework/Data/FbClient.h"
#include "Framework/Ui/Editors.h"
#include "Framework/Ui/SoControls.h"
#include "Vouchers/Designer/EditorComprobanteImportar.h"
#include "support/ModalWidgets.h"
#include "BranchDatabaseSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The preview window stood in by a count of the pages it was shown.
class TPreviewCount : public IQmPrintPreview {
public:
    // Registers itself for its own lifetime, so a test only has to declare one before the command
    // that previews. The destructor sets the pointer back to null, which keeps a later test from
    // reaching a destroyed local.
    TPreviewCount() { SetQmPrintPreview(this); }
    ~TPreviewCount() override { SetQmPrintPreview(nullptr); }
    // Keeps one entry per call, so a comparison with {1} checks two things at once: the preview
    // was opened a single time, and it was given a single page.
    int ShowPreview(TQmPrinter& printer) override {
        shown.push_back(int(printer.Pages().size()));
        return 1;
    }
    int ShowGrid(TQmPrinter&, const TGridEvent&) override { return 2; }
    std::vector<int> shown;
};

class DesignerCommands : public TDesignerWindowTest {
protected:
    // The old window has to be gone before the next one opens. Its deletion is a posted
    // DeferredDelete event, which a test without a running event loop must flush by hand. The
    // voucher passed in should be a new one if the test wants to prove what came from the
    // database.
    void Reopen(TComprobante& v) {
        form->ForceClose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Open(v);
    }
    // Every item as "KEY kind visible properties" and the settings, as the window holds them.
    static QStringList Layout(const TComprobante& v) {
        QStringList out;
        for (int i = 0; i < v.ItemCount(); ++i) {
            const TComprobanteItem* item = v.GetItem(i);
            out << item->Key() + u' ' + item->EncodeProperties();
        }
        // Sorting removes the item order from the comparison, since a reloaded voucher may hold
        // its free items in another order. The settings line is added after the sort so that it
        // stays last.
        out.sort();
        out << QStringLiteral("copias=%1 modo=%2 dialogo=%3 lineas=%4 columnas=%5 copiasImpresora=%6")
                   .arg(v.Copies)
                   .arg(v.PrintMode)
                   .arg(v.ShowDialog)
                   .arg(v.Lines())
                   .arg(v.Columns())
                   .arg(v.UsePrinterCopies);
        return out;
    }
    // A designed layout: a placed variable, a text, a box, and the document's settings.
    void Design(TComprobante& v) {
        // The list entry is checked first and the canvas click then says where the variable goes:
        // entry 1 is EMPLEADO_LEGAJO, which lands on column 4, row 2. The later steps depend on
        // this order, as each tool applies to the click that follows it.
        List("ListaEtiquetas")->item(1)->setCheckState(Qt::Checked);
        Click(Cell(4, 2));
        Tool("tbEtiqueta");
        Click(Cell(30, 1));
        Tool("tbCuadro");
        Click(Cell(0, 10));
        // With nothing selected the inspector edits the document instead of an item. Without this
        // step the six values below would be offered to the box just inserted.
        Tool("tbDesceleccionar");
        // In order: copies, print mode, dialog, lines, columns and printer copies. 66 lines and
        // 132 columns are what the canvas size is worked out from after the reopening.
        ASSERT_TRUE(form->ApplyProperties({"2", "Rápida", "No", "66", "132", "Si"}));
        (void)v;
    }
};

TEST_F(DesignerCommands, ASavedLayoutOpensAgainAsItWasDesigned) {
    auto& v = Make<TComprobantePrueba>(1);
    Open(v);
    Design(v);
    const QStringList designed = Layout(v);
    // The answers in this list are taken in the order the questions come up.
    shell.confirmAnswers = {false};
    EXPECT_FALSE(form->SaveLayout());  // No writes nothing
    EXPECT_EQ(Stored("RECDESUELDO"), QStringList());
    shell.confirmAnswers = {true};
    Tool("btSalvar");
    EXPECT_EQ(shell.Confirms(), QStringList({"¿Desea Salvar los Cambios?", "¿Desea Salvar los Cambios?"}));
    // Both questions were asked with No as the default button, so a stray Enter does not save.
    EXPECT_EQ(shell.ConfirmDefaultsNo(), QList<bool>({true, true}));
    // One row for each item plus six for the document's settings, the same six that Layout writes
    // on its last line.
    EXPECT_EQ(form->ReceiptToSave().size(), size_t(v.ItemCount()) + 6);

    // A fresh voucher knows nothing of the edits, so whatever matches the designed layout was read
    // from the stored rows.
    auto& again = Make<TComprobantePrueba>(1);
    Reopen(again);
    EXPECT_EQ(Layout(again), designed);
    // A cell is 10 by 15 pixels at zoom 1: the text at column 30, row 1 starts at (300, 15), and
    // the variable at column 4, row 2 at (40, 30).
    EXPECT_EQ(form->ControlOf(again.FindItem("Texto_4000"))->Geometry().topLeft(), QPoint(300, 15));
    EXPECT_EQ(form->ControlOf(again.FindItem("EMPLEADO_LEGAJO"))->Geometry().topLeft(), QPoint(40, 30));
    // The page is its cells plus 20 pixels in each direction: 132 * 10 + 20 = 1340 and 66 * 15 +
    // 20 = 1010.
    EXPECT_EQ(form->Canvas()->size(), QSize(1340, 1010));
    EXPECT_EQ(Entries(List("ListaEtiquetas")).value(1), "Empleado - Legajo [x]");
}

TEST_F(DesignerCommands, AReloadDropsTheUnsavedEditsAndShowsEachItemOnce) {
    Row("RECDESUELDO", "TITULO", "E;Visible;X=I1;Y=I1;W=I5;A=I0;FONT=F;TEXT=STITULO;");
    Row("RECDESUELDO", "CONCEPTOS", "C;Visible;X=I1;Y=I20;LINES=I5;");
    auto& v = Make<TComprobantePrueba>(1);
    Open(v);
    // Zooming before the drag checks that pixels are turned back into cells at the current scale:
    // the item must end on column 8, not on a column computed for zoom 1.
    Tool("tbAcercar");
    Drag(Cell(1, 1), Cell(8, 6));
    EXPECT_EQ(Prop(v.FindItem("TITULO"), "X"), 8);
    Tool("tbEtiqueta");
    Click(Cell(20, 20));
    // Unlike the confirmAnswers list, this single value serves each question until it is changed.
    shell.confirmAnswer = false;
    Tool("tbCargar");
    EXPECT_EQ(shell.Confirms().last(), "¿Desea reabrir configuración?");
    EXPECT_NE(v.FindItem("Texto_4000"), nullptr);  // No keeps them
    shell.confirmAnswer = true;
    Tool("tbCargar");
    EXPECT_EQ(v.FindItem("Texto_4000"), nullptr);
    EXPECT_EQ(Prop(v.FindItem("TITULO"), "X"), 1);
    // The reload replaces the items but not the view. At 1.2 a cell is 12 by 18 pixels, so the
    // title back at (1, 1) is drawn at (12, 18).
    EXPECT_DOUBLE_EQ(form->Zoom(), 1.2);
    EXPECT_EQ(form->ControlOf(v.FindItem("TITULO"))->Geometry().topLeft(), QPoint(12, 18));
    EXPECT_EQ(Entries(List("ListaVarios")), QStringList{"TITULO [x]"});
    EXPECT_EQ(List("ListaEtiquetas")->count(), 4);
    EXPECT_EQ(List("ListaDetalle_0")->count(), 3);
    // The lists are rebuilt by a reload. Three in total means that the old band list was not left
    // beside the new one.
    EXPECT_EQ(form->findChildren<QListWidget*>().size(), 3);
    // The third term is the number of free items, here only TITULO, and the 4 matches the entries
    // of ListaEtiquetas. A control left over from before the reload would raise the total.
    EXPECT_EQ(form->Canvas()->Order().size(), size_t(4 + 1 + 1 + 2));
}

TEST_F(DesignerCommands, DeletedFreeItemsStayDeletedAfterASaveAndAReload) {
    Row("RECDESUELDO", "VIEJO", "E;Visible;X=I1;Y=I1;W=I5;A=I0;FONT=F;TEXT=SVIEJO;");
    auto& v = Make<TComprobantePrueba>(1);
    Open(v);
    shell.confirmAnswer = true;
    Tool("tbEtiqueta");
    Click(Cell(20, 20));
    // Saving here makes the later deletion cover two kinds of item: one loaded from a row and one
    // created in this window whose row was written afterwards.
    ASSERT_TRUE(form->SaveLayout());  // the new text gets its row
    Click(Cell(1, 1));
    // The plain click selects VIEJO alone and the Ctrl click adds the text. Column 21 still hits
    // it because a new text starts at the clicked column 20 and is ten cells wide.
    Click(Cell(21, 20), Qt::ControlModifier);
    Tool("tbBorrar");
    ASSERT_EQ(form->VariantsDeleted().size(), 2);
    // An empty entry would mean that a deleted item had no stored row to mark, which is why the
    // new text was saved first.
    EXPECT_FALSE(form->VariantsDeleted().contains(QString()));
    ASSERT_TRUE(form->SaveLayout());
    ASSERT_TRUE(form->ReloadLayout());
    EXPECT_EQ(v.FindItem("VIEJO"), nullptr);
    EXPECT_EQ(v.FindItem("Texto_4000"), nullptr);
    EXPECT_EQ(List("ListaVarios")->count(), 0);
    // Deleted rows remain in the table with state D as their last field, so the test counts them
    // instead of expecting them to be missing.
    EXPECT_EQ(Stored("RECDESUELDO").filter(QRegularExpression("\\|D$")).size(), 2);
}

TEST_F(DesignerCommands, ThePreviewPrintsTheLayoutAsHeldInMemory) {
    TPreviewCount preview;
    auto& v = Make<TComprobantePrueba>(1);
    Open(v);
    List("ListaEtiquetas")->item(0)->setCheckState(Qt::Checked);
    Click(Cell(2, 3));
    Tool("tbEtiqueta");
    Click(Cell(40, 5));
    Tool("tbVPrevia");
    EXPECT_EQ(preview.shown, std::vector<int>{1});
    const QStringList writes = PageWrites(0);
    // A write reads as column, row, font and text. The font is empty here, and the variable prints
    // its caption because no real slip is loaded.
    EXPECT_TRUE(writes.contains("2,3,:Empresa - Nombre")) << writes.join(" / ").toStdString();
    EXPECT_TRUE(writes.contains("40,5,:Texto_4000")) << writes.join(" / ").toStdString();
    EXPECT_EQ(Stored("RECDESUELDO"), QStringList());  // nothing saved
}

TEST_F(DesignerCommands, TheCloseQuestionsInBothOrders) {
    auto& v = Make<TComprobantePrueba>(1);
    Open(v);
    Tool("tbEtiqueta");
    Click(Cell(20, 20));
    // No: the window stays with its changes
    shell.confirmAnswers = {false};
    // The toolbar command asks the same first question as closing the window does below. A No ends
    // it there, so the question about saving is never reached.
    Tool("tbSalir");
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(v.FindItem("Texto_4000"), nullptr);
    EXPECT_EQ(shell.Confirms(), QStringList{"¿Desea salir de la Edicion de comprobante?"});
    // Yes, then No to the save: it closes and writes nothing
    shell.Clear();
    shell.confirmAnswers = {true, false};
    form->close();
    // Closing only posts the deletion; form turns null once that event has been delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    EXPECT_EQ(shell.Confirms(),
              QStringList({"¿Desea salir de la Edicion de comprobante?", "¿Desea Salvar los Cambios?"}));
    EXPECT_EQ(Stored("RECDESUELDO"), QStringList());
    // Yes and Yes: saved, then closed
    auto& again = Make<TComprobantePrueba>(1);
    Open(again);
    Tool("tbEtiqueta");
    Click(Cell(20, 20));
    shell.confirmAnswers = {true, true};
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    // The trailing bar ties the match to the key field, because in the stored properties the same
    // text is followed by a semicolon.
    EXPECT_EQ(Stored("RECDESUELDO").filter("Texto_4000|").size(), 1);
}

TEST_F(DesignerCommands, InspectorEditsReachTheItemAndTheControlAtOnceOrAreRefused) {
    auto& v = Make<TComprobantePrueba>(1);
    Open(v);
    List("ListaEtiquetas")->item(0)->setCheckState(Qt::Checked);
    Click(Cell(2, 3));
    const TComprobanteItem* item = v.FindItem("EMPRESA_NOMBRE");
    const TEditorComprobanteControl* c = form->ControlOf(item);
    std::vector<TInspectorRow> rows = form->InspectorRows();
    // Eight rows for a variable; a free text has nine, with its text in front, as the edits at the
    // end of this test show.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].Name, "X");
    // "Doble Ancho" with "Negrita": stored "DN", twice as wide on the canvas
    ASSERT_TRUE(form->ApplyProperties({"5", "6", "10", "Doble Ancho", "Si", "No", "No", "Derecha"}));
    EXPECT_EQ(item->GetProperty("FONT").AsString(), "DN");
    // Column 5 and row 6 give (50, 90). Ten cells at double width take 10 * 10 * 2 pixels and the
    // frame adds 2, hence 202; the height is 15 + 2.
    EXPECT_EQ(c->Geometry(), QRect(50, 90, 202, 17));
    EXPECT_EQ(static_cast<const TEditorComprobanteEtiqueta*>(c)->Aling(), 2);
    EXPECT_EQ(static_cast<const TEditorComprobanteEtiqueta*>(c)->TFont(), "Doble Ancho");
    // a number that is not one: refused, everything kept
    EXPECT_FALSE(form->ApplyProperties({"x", "6", "10", "Normal", "No", "No", "No", "Izquierda"}));
    EXPECT_EQ(shell.Errors().size(), 1);
    EXPECT_EQ(Prop(item, "X"), 5);
    EXPECT_EQ(item->GetProperty("FONT").AsString(), "DN");
    // the document: lines out of range refused; columns shrink the page
    Tool("tbDesceleccionar");
    // The accepted range ends at 255, so 256 is the first value above it.
    EXPECT_FALSE(form->ApplyProperties({"1", "Windows", "Si", "256", "80", "No"}));
    EXPECT_EQ(v.Lines(), 70);
    ASSERT_TRUE(form->ApplyProperties({"1", "Windows", "Si", "70", "40", "No"}));
    // 40 columns * 10 + 20 pixels. The item keeps its cell when the page gets narrower.
    EXPECT_EQ(form->Canvas()->width(), 420);
    EXPECT_EQ(c->Geometry().topLeft(), QPoint(50, 90));
    // a free text's ';' would not load back: refused with the save's message
    Tool("tbEtiqueta");
    Click(Cell(1, 20));
    // The semicolon separates the properties in the stored string, so a text that contains one
    // would be cut there on loading.
    EXPECT_FALSE(form->ApplyProperties({"a;b", "1", "20", "10", "Normal", "No", "No", "No", "Izquierda"}));
    EXPECT_TRUE(shell.Errors().last().startsWith("No se puede guardar el diseño del comprobante: "));
    ASSERT_TRUE(form->ApplyProperties({"TOTAL", "1", "20", "10", "Normal", "No", "No", "No", "Izquierda"}));
    // The refused edit left the new text selected, so the second attempt reaches the same item.
    EXPECT_EQ(static_cast<const TEditorComprobanteEtiqueta*>(form->Selection().front())->Text(), "TOTAL");
    EXPECT_EQ(Entries(List("ListaVarios")), QStringList{"TOTAL [x]"});
}

// Another branch's database file holding a stored pay slip: a variable placed, a free
// text this voucher lacks, and 66 lines.
void CommandsBranchDatabase(const QString& path) {
    // Each row is an identifier, the voucher's name, the key, the value and the state. Settings
    // are stored beside the items under keys such as MAIN_LINES.
    MakeBranchDatabase(
        path, {{"S1", "RECDESUELDO", "TOTAL_NETO", "A;Visible;X=I50;Y=I40;W=I10;A=I2;FONT=F;", "A"},
               {"S2", "RECDESUELDO", "SUCURSAL", "E;Visible;X=I2;Y=I60;W=I20;A=I0;FONT=F;TEXT=SSucursal Sur;", "A"},
               {"S3", "RECDESUELDO", "MAIN_LINES", "66", "A"}});
}

// Uses the keyboard so that the list reacts as it does to an operator. Home makes the starting
// point certain, so index counts from the first entry whatever was selected before.
void CommandsChoose(TsoString* field, int index) {
    TDropDownList* list = field->List();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
}

TEST_F(DesignerCommands, AnImportedLayoutIsMergedAndShownOnceThenSaved) {
    const QString branch = db.Folder() + QStringLiteral("/sucursal_sur.fdb");
    CommandsBranchDatabase(branch);
    // The import dialog offers the branches listed in this table of the main database, and the DB
    // column leads to the file made above.
    db.Exec("CREATE TABLE EMPRESA_SUCURSALES (NOMBRE VARCHAR(60), DB VARCHAR(250), ESTADO CHAR(1))");
    db.Exec("INSERT INTO EMPRESA_SUCURSALES (NOMBRE, DB, ESTADO) VALUES ('Sur', " + SqlQuoted(branch) + ", 'A')");
    // An item of the voucher's own that the branch does not have: it must still be there after the
    // merge.
    Row("RECDESUELDO", "PROPIO", "E;Visible;X=I1;Y=I1;W=I5;A=I0;FONT=F;TEXT=SPROPIO;");
    auto& v = Make<TComprobantePrueba>(1);
    Open(v);
    Tool("tbAcercar");
    // Must be set before the command is triggered, because the dialog is modal and the test gets
    // control back only when it has closed. The branch is chosen before the voucher.
    WhenModalShows([](QWidget* w) {
        auto* d = qobject_cast<TEditorComprobanteImportar*>(w);
        ASSERT_NE(d, nullptr);
        CommandsChoose(d->edtSucursal(), 1);
        CommandsChoose(d->edtComprobante(), 1);
        d->SaveAction()->trigger();
    });
    Tool("btnImportar");
    ASSERT_TRUE(shell.Errors().isEmpty()) << shell.Errors().join(" / ").toStdString();
    ASSERT_NE(v.FindItem("SUCURSAL"), nullptr);
    EXPECT_EQ(Entries(List("ListaVarios")), QStringList({"PROPIO [x]", "Sucursal Sur [x]"}));
    EXPECT_EQ(Entries(List("ListaEtiquetas")).value(2), "Total Neto [x]");
    // Column 50 * 12 and row 40 * 18.
    EXPECT_EQ(form->ControlOf(v.FindItem("TOTAL_NETO"))->Geometry().topLeft(), QPoint(600, 720));  // at zoom 1.2
    // The 66 lines come from the branch's MAIN_LINES; the branch stores no columns, so the voucher
    // keeps its 80.
    EXPECT_EQ(form->Canvas()->size(), QSize(80 * 12 + 20, 66 * 18 + 20));
    EXPECT_EQ(form->Canvas()->Order().size(), size_t(4 + 1 + 2 + 2));
    // The one row is PROPIO, inserted by the test itself. An import changes the voucher in memory
    // and leaves the table to the save.
    EXPECT_EQ(Stored("RECDESUELDO").size(), 1);  // nothing stored before the save
    shell.confirmAnswer = true;
    ASSERT_TRUE(form->SaveLayout());
    EXPECT_TRUE(
        Stored("RECDESUELDO").contains("SUCURSAL|E;Visible;X=I2;Y=I60;W=I20;A=I0;FONT=F;TEXT=SSucursal Sur;|A"));

    // cancelled: nothing changes
    WhenModalShows([](QWidget* w) { qobject_cast<TEditorComprobanteImportar*>(w)->CancelAction()->trigger(); });
    EXPECT_FALSE(form->ImportLayout());
    EXPECT_EQ(List("ListaVarios")->count(), 2);
}

}  // namespace
