// ctest-labels: data
// An operator designs the pay slip from an empty database in the designer (mouse, lists,
// inspector and toolbar on the real window), test-prints it unsaved, saves it, and a
// run's slips print with it into the page model: cell for cell what the same layout
// stored through the voucher model prints.
#include <QComboBox>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "DesignerWindowSupport.h"
#include "Vouchers/Designer/DesignerInspectorView.h"
#include "Vouchers/DocumentosSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

class DesignerEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        printers.queues = {TPrinterInfo{QStringLiteral("Oficina"), true, false}};
        printers.Install();
        RunDocumentosStructureCheck();
        InsertDocumentosFixture(db);
        db.Exec("UPDATE LIQ_RECIBOS SET NUMERO = 12 WHERE UUID = 'R12'");
        db.Exec("UPDATE LIQ_RECIBOS SET NUMERO = 3 WHERE UUID = 'R3'");
        db.Exec("UPDATE LIQ_RECIBOS SET NUMERO = 7 WHERE UUID = 'R7'");
        db.Exec("UPDATE LIQ_RECIBOS SET A_PERCIBIR = 462000, HABERES = 500000 WHERE UUID = 'R3'");
        InsertConcepto(db, "C1", "1", "R", {{"DESCRIPCION", "'Sueldo básico'"}});
        InsertConcepto(db, "C10", "10", "D", {{"DESCRIPCION", "'Jubilación'"}});
        InsertDetalle(db, "D1", "R3", "C1", {{"CANTIDAD", "30"}, {"IMPORTE", "16666.67"}, {"HABERES", "500000"}});
        InsertDetalle(db, "D2", "R3", "C10", {{"CANTIDAD", "1"}, {"IMPORTE", "11"}, {"DESCUENTOS", "55000"}});
        ComprobantePrinter().NewDocument();
    }
    void TearDown() override {
        if (form) {
            form->ForceClose();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    TDesignerInspectorView* Inspector() { return form->Inspector(); }
    // Types a value into the inspector's row and presses Enter.
    void Type(int row, const QString& text) {
        Inspector()->EditRow(row);
        QLineEdit* edit = Inspector()->TextEditor();
        ASSERT_NE(edit, nullptr) << row;
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Picks an entry of the inspector's drop-down list on the row.
    void Pick(int row, const QString& entry) {
        Inspector()->EditRow(row);
        QComboBox* list = Inspector()->ListEditor();
        ASSERT_NE(list, nullptr) << row;
        const int index = list->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    void Tool(const char* name) {
        QAction* a = form->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    QPoint Cell(int col, int row) const { return QPoint(col * 10 + 5, row * 15 + 7); }
    void Click(QPoint at, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(form->Canvas(), Qt::LeftButton, mods, at);
    }
    int Entry(QListWidget* list, const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == text) return i;
        return -1;
    }
    // A variable placed from the list at a cell.
    void Place(const QString& caption, int col, int row) {
        QListWidget* list = form->findChild<QListWidget*>("ListaEtiquetas");
        const int entry = Entry(list, caption);
        ASSERT_GE(entry, 0) << caption.toStdString();
        list->item(entry)->setCheckState(Qt::Checked);
        Click(Cell(col, row));
    }
    // Every page of the shared job as its writes and lines.
    static QStringList Pages() {
        QStringList out;
        for (int p = 0; p < int(ComprobantePrinter().Pages().size()); ++p)
            out << QStringLiteral("page %1").arg(p) << PageWrites(p) << PageLines(p);
        return out;
    }

    TRecordingShell shell;
    TFixedPrinters printers;
    TComprobanteSpooler spooler;
    TTestDatabase db;
    QPointer<TfrmEditorComprobante> form;
};

TEST_F(DesignerEndToEnd, AnOperatorDesignsThePaySlipAndARunPrintsWithIt) {
    ASSERT_EQ(db.Count("SELECT COUNT(*) FROM COMPROBANTES_DISENIO"), 0);
    form = new TfrmEditorComprobante();
    form->resize(1200, 900);
    form->SetComprobante(std::make_unique<TReciboTarvelo>(1));
    form->show();
    QCoreApplication::processEvents();
    TComprobante& v = *form->Comprobante();

    // the document: no preview, fast mode, 66 lines
    ASSERT_EQ(Inspector()->RowName(0), "Copias");
    Pick(2, "No");
    Pick(1, "Rápida");
    Type(3, "66");
    Type(3, "300");  // refused: the page keeps its 66 lines
    EXPECT_EQ(shell.Errors(), QStringList{"Las líneas deben ser de 1 a 255."});
    EXPECT_EQ(v.Lines(), 66);
    EXPECT_FALSE(v.ShowDialog);

    // the company's name in bold at (1, 1), the employee, the net pay
    Place("Empresa - Nombre", 1, 1);
    Pick(4, "Si");  // "Negrita"
    EXPECT_EQ(v.FindItem("EMPRESA_NOMBRE")->GetProperty("FONT").AsString(), "N");
    Place("Empleado - Nombre", 1, 3);
    Place("Empleado - Legajo", 60, 3);
    Place("Total Neto", 60, 40);
    Type(2, "12");  // "Ancho"

    // the concept band: shown, four columns checked in order, its frame dragged to row 30
    QListWidget* band = form->findChild<QListWidget*>("ListaDetalle_0");
    ASSERT_NE(band, nullptr);
    band->item(0)->setCheckState(Qt::Checked);
    for (const char* column : {"Código", "Conceptos", "Cantidad", "Haberes"})
        band->item(Entry(band, QString::fromUtf8(column)))->setCheckState(Qt::Checked);
    Tool("tbDesceleccionar");
    QTest::mousePress(form->Canvas(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(form->Canvas(), QPoint(5, 200));
    QTest::mouseMove(form->Canvas(), QPoint(5, 5 + 30 * 15));
    QTest::mouseRelease(form->Canvas(), Qt::LeftButton, {}, QPoint(5, 5 + 30 * 15));
    EXPECT_EQ(v.FindItem("CONCEPTOS")->IntProperty("Y"), 30);

    // a title and a line under the header
    Tool("tbEtiqueta");
    Click(Cell(70, 1));
    Type(0, "RECIBO");
    Type(3, "6");
    Tool("tbLineaHorizontal");
    Click(Cell(0, 5));
    Type(2, "80");  // "X2": its length

    // test print before saving: "abc", a number no slip has, then slip 3 with this layout
    shell.inputAnswers = {"abc", "999", "-1", "3", "0"};
    EXPECT_FALSE(form->TestPrint());
    EXPECT_EQ(shell.Errors().last(), "No es un numero de comprobante valido.");
    EXPECT_FALSE(form->TestPrint());
    EXPECT_EQ(shell.Errors().last(), "No existe el comprobante con ese numero.");
    EXPECT_FALSE(form->TestPrint());
    EXPECT_EQ(shell.Errors().last(), "No es un numero de comprobante valido.");
    EXPECT_TRUE(form->TestPrint());
    EXPECT_EQ(shell.Inputs().first(), "Imprimir comprobante|Numero  (Ingrese 0 para Imprimir cualquiera):|0");
    EXPECT_TRUE(PageWrites(0).contains("1,3,:" + AjustarTextoAncho(50, "Acosta Ana", 1)))
        << PageWrites(0).join(" / ").toStdString();
    ComprobantePrinter().NewDocument();
    EXPECT_TRUE(form->TestPrint());  // "0": any slip
    EXPECT_EQ(ComprobantePrinter().Pages().size(), 1u);
    EXPECT_EQ(shell.Errors().size(), 4);
    EXPECT_EQ(db.Count("SELECT COUNT(*) FROM COMPROBANTES_DISENIO"), 0);

    // saved, and the run's slips print with it
    shell.confirmAnswers = {true};
    Tool("btSalvar");
    ASSERT_GT(db.Count("SELECT COUNT(*) FROM COMPROBANTES_DISENIO WHERE ESTADO = 'A'"), 0);
    ComprobantePrinter().NewDocument();
    ASSERT_TRUE(TLiquidacionTarvelo(1).Preparar("L1"));
    const QStringList designed = Pages();
    ASSERT_EQ(ComprobantePrinter().Pages().size(), 3u);
    EXPECT_TRUE(designed.contains("1,1,N:" + AjustarTextoAncho(50, "Metalúrgica Sur", 0)));
    EXPECT_TRUE(designed.contains("70,1,:RECIBO"));
    EXPECT_TRUE(designed.contains("H 0-80 5 0"));
    EXPECT_TRUE(designed.filter(QRegularExpression("^\\d+,31,:")).size() > 0) << designed.join(" / ").toStdString();

    // the same layout stored through the model prints the same cells
    db.Exec("DELETE FROM COMPROBANTES_DISENIO");
    {
        TReciboTarvelo model(1);
        const auto place = [&](const char* key, int x, int y) {
            TComprobanteItem* item = model.FindItem(key);
            SetWhole(*item, "X", x), SetWhole(*item, "Y", y);
            item->Visible = true;
            return item;
        };
        place("EMPRESA_NOMBRE", 1, 1)->SetPropertyValue("FONT", TValue(QStringLiteral("N")));
        place("EMPLEADO_NOMBRE", 1, 3);
        place("EMPLEADO_LEGAJO", 60, 3);
        SetWhole(*place("TOTAL_NETO", 60, 40), "W", 12);
        TComprobanteItem* conceptos = place("CONCEPTOS", 0, 30);
        SetWhole(*conceptos, "LINES", 10);
        int index = 0;
        for (const char* key : {"COL_CODIGO", "COL_CONCEPTOS", "COL_CANTIDAD", "COL_HABERES"}) {
            TComprobanteItem* column = model.FindItem(key);
            SetWhole(*column, "I", ++index);
            column->Visible = true;
        }
        // checked in the designer, the quantity and the amount took the width of their widest value
        SetWhole(*model.FindItem("COL_CANTIDAD"), "W", 16);
        SetWhole(*model.FindItem("COL_HABERES"), "W", 17);
        TComprobanteItem* title = model.AddItem(tiText, "TITULO", TAlignment::Left, 6, QString());
        SetWhole(*title, "X", 70), SetWhole(*title, "Y", 1), SetWhole(*title, "W", 6);
        title->SetPropertyValue("TEXT", TValue(QStringLiteral("RECIBO")));
        title->Visible = true;
        TComprobanteItem* line = model.AddItem(tiHorizLine, "RAYA", TAlignment::Left, 0, QString());
        SetWhole(*line, "X1", 0), SetWhole(*line, "X2", 80), SetWhole(*line, "Y", 5);
        line->SetPropertyValue("D", TValue(false));
        line->Visible = true;
        model.ShowDialog = false;
        model.PrintMode = QStringLiteral("Rápida");
        model.Copies = 1;
        model.SetLines(66);
        model.SetColumns(80);
        std::vector<TComprobanteDesignRow> rows;
        ASSERT_TRUE(model.SaveDesign(rows, {}));
    }
    ComprobantePrinter().NewDocument();
    ASSERT_TRUE(TLiquidacionTarvelo(1).Preparar("L1"));
    EXPECT_EQ(designed, Pages());
}

}  // namespace
