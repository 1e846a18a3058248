// ctest-labels: data
// Detail bands in the designer window: columns laid out by their index inside the frame,
// switched off and on in the band's list, dragged sideways to reorder, and the frame
// dragged to a new cell.
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "DesignerWindowSupport.h"
#include "Vouchers/Designer/DesignerInspectorView.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// A band "DETALLE" of three columns.
class TBandas : public TComprobante {
public:
    TBandas() : TComprobante(1) {
        ReceiptKind = QStringLiteral("BANDAS");
        TableName = QStringLiteral("LIQ_RECIBOS");
        DefineItems();
    }
    void DefineItems() override {
        TComprobante::DefineItems();
        if (ItemCount() > 0) return;
        AddItem(tiDetail, "DETALLE", TAlignment::Left, 0, "Detalle");
        AddDetailColumn(tiDetailColumn, "UNO", TAlignment::Left, 8, "DETALLE", "Uno");
        AddDetailColumn(tiDetailColumn, "DOS", TAlignment::Left, 20, "DETALLE", "Dos");
        AddDetailColumn(tiDetailColumn, "TRES", TAlignment::Right, 6, "DETALLE", "Tres");
    }
};

class DesignerBands : public TDesignerWindowTest {
protected:
    // Columns I 1, 2, 3, W 8, 20, 6, S 1, 0, 2 in a visible band at column 5, row 10.
    TBandas& Bandas() {
        TBandas& v = Make<TBandas>();
        v.LoadDesign();
        TComprobanteItem* band = v.FindItem("DETALLE");
        SetWhole(*band, "X", 5), SetWhole(*band, "Y", 10), SetWhole(*band, "LINES", 4);
        band->Visible = true;
        const int w[] = {8, 20, 6}, s[] = {1, 0, 2};
        int k = 0;
        for (const char* key : {"UNO", "DOS", "TRES"}) {
            TComprobanteItem* c = v.FindItem(key);
            SetWhole(*c, "I", k + 1), SetWhole(*c, "W", w[k]), SetWhole(*c, "S", s[k]);
            c->Visible = true;
            ++k;
        }
        return v;
    }
    // Each column's index and first cell, "KEY I@col" (hidden ones without a place).
    QStringList Columns(TComprobante& v) {
        QStringList out;
        for (const char* key : {"UNO", "DOS", "TRES"}) {
            const TComprobanteItem* item = v.FindItem(key);
            const TEditorComprobanteControl* c = form->ControlOf(item);
            out << QStringLiteral("%1 %2").arg(key).arg(Prop(item, "I")) +
                       (c->Visible() ? QStringLiteral("@%1").arg(c->Geometry().left() / 10) : QString());
        }
        return out;
    }
    int FrameCells(TComprobante& v) { return form->ControlOf(v.FindItem("DETALLE"))->Geometry().width() / 10; }
    QListWidget* BandList() { return List("ListaDetalle_0"); }
};

TEST_F(DesignerBands, ColumnsLieLeftToRightByIndexWithTheirWidthsAndSpaces) {
    TBandas& v = Bandas();
    Open(v);
    EXPECT_EQ(Columns(v), QStringList({"UNO 1@6", "DOS 2@15", "TRES 3@35"}));
    EXPECT_EQ(FrameCells(v), 38);
    const TEditorComprobanteControl* frame = form->ControlOf(v.FindItem("DETALLE"));
    EXPECT_EQ(frame->Geometry().topLeft(), QPoint(50, 150));
    EXPECT_EQ(frame->Geometry().height(), 4 * 15 + 2);
    EXPECT_EQ(form->ControlOf(v.FindItem("DOS"))->Geometry().height(), 4 * 15 + 2);
    EXPECT_EQ(Entries(BandList()), QStringList({"Detalle [x]", "Uno [x]", "Dos [x]", "Tres [x]"}));
    auto* panel = form->findChild<QLabel*>("PanelDetalle_0");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(), "Detalle");
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_TRUE(BandList()->isVisible());
    EXPECT_FALSE(List("ListaEtiquetas")->isVisible());
    EXPECT_TRUE(panel->font().bold());
}

TEST_F(DesignerBands, AHiddenColumnLeavesWithoutAGapAndComesBackAtTheEnd) {
    TBandas& v = Bandas();
    Open(v);
    BandList()->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Columns(v), QStringList({"UNO 1@6", "DOS 0", "TRES 2@15"}));
    EXPECT_FALSE(v.FindItem("DOS")->Visible);
    BandList()->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(Columns(v), QStringList({"UNO 1@6", "DOS 3@23", "TRES 2@15"}));
    EXPECT_EQ(form->Selection(), std::vector<TEditorComprobanteControl*>{form->ControlOf(v.FindItem("DOS"))});

    // the band's own check hides the frame and its columns, and brings them back as they were
    BandList()->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(form->ControlOf(v.FindItem("DETALLE"))->Visible());
    EXPECT_FALSE(form->ControlOf(v.FindItem("UNO"))->Visible());
    EXPECT_FALSE(v.FindItem("DETALLE")->Visible);
    BandList()->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(Columns(v), QStringList({"UNO 1@6", "DOS 3@23", "TRES 2@15"}));
    EXPECT_TRUE(form->ControlOf(v.FindItem("DETALLE"))->Visible());
}

TEST_F(DesignerBands, DraggingAColumnSidewaysReordersTheBand) {
    TBandas& v = Bandas();
    Open(v);
    const QRect tres = form->ControlOf(v.FindItem("TRES"))->Geometry();
    Drag(tres.topLeft() + QPoint(5, 20), tres.topLeft() + QPoint(5 - 320, 40));
    EXPECT_EQ(Columns(v), QStringList({"UNO 2@14", "DOS 3@23", "TRES 1@6"}));
    EXPECT_EQ(BandList()->currentRow(), 3);
    EXPECT_EQ(Prop(v.FindItem("DETALLE"), "Y"), 10);  // sideways only
}

TEST_F(DesignerBands, DraggingTheFrameMovesTheBandAndItsColumns) {
    TBandas& v = Bandas();
    Open(v);
    // the frame shows in its first cell, left of the first column
    Drag(QPoint(55, 200), QPoint(55 + 23, 200 + 31));
    EXPECT_EQ(Prop(v.FindItem("DETALLE"), "X"), 7);
    EXPECT_EQ(Prop(v.FindItem("DETALLE"), "Y"), 12);
    EXPECT_EQ(form->ControlOf(v.FindItem("DETALLE"))->Geometry().topLeft(), QPoint(70, 180));
    EXPECT_EQ(Columns(v), QStringList({"UNO 1@8", "DOS 2@17", "TRES 3@37"}));
    EXPECT_EQ(form->ControlOf(v.FindItem("UNO"))->Geometry().top(), 180);
    EXPECT_EQ(BandList()->currentRow(), 0);
    EXPECT_TRUE(BandList()->isVisible());
    EXPECT_EQ(form->InspectorRows().front().Name, "X");
}

TEST_F(DesignerBands, StoredRepeatsAndOrphansAreSettledAsTheyAreShown) {
    Row("BANDAS", "DETALLE", "C;Visible;X=I1;Y=I1;LINES=I5;");
    Row("BANDAS", "UNO", "D;Visible;I=I1;W=I8;A=I0;S=I0;FONT=F;PARENT=SDETALLE;");
    Row("BANDAS", "DOS", "D;Visible;I=I1;W=I8;A=I0;S=I0;FONT=F;PARENT=SDETALLE;");
    Row("BANDAS", "TRES", "D;Visible;I=I2;W=I8;A=I0;S=I0;FONT=F;PARENT=SOTRA;");
    TBandas& v = Make<TBandas>();
    Open(v);
    EXPECT_EQ(Prop(v.FindItem("UNO"), "I"), 1);
    EXPECT_EQ(Prop(v.FindItem("DOS"), "I"), 2);
    EXPECT_EQ(form->ControlOf(v.FindItem("TRES")), nullptr);
    EXPECT_EQ(Entries(BandList()), QStringList({"Detalle [x]", "Uno [x]", "Dos [x]"}));
    EXPECT_EQ(v.FindItem("TRES")->GetProperty("PARENT").AsString(), "OTRA");
}

TEST_F(DesignerBands, ABandListEntrySelectsTheFrameOrItsColumn) {
    TBandas& v = Bandas();
    Open(v);
    ClickEntry(BandList(), 0);
    EXPECT_EQ(form->Selection(), std::vector<TEditorComprobanteControl*>{form->ControlOf(v.FindItem("DETALLE"))});
    ClickEntry(BandList(), 2);
    EXPECT_EQ(form->Selection(), std::vector<TEditorComprobanteControl*>{form->ControlOf(v.FindItem("DOS"))});
    EXPECT_EQ(form->InspectorRows().front().Name, "Indice");
    // deleting a column hides it and closes the gap; the band stays
    shell.confirmAnswer = true;
    Tool("tbBorrar");
    EXPECT_EQ(Columns(v), QStringList({"UNO 1@6", "DOS 0", "TRES 2@15"}));
    EXPECT_EQ(BandList()->item(2)->checkState(), Qt::Unchecked);
    EXPECT_NE(v.FindItem("DOS"), nullptr);
}

// The inspector edits the item selected however it was selected: a column ticked in
// its band's list (after another column was chosen) is the one a width typed there
// changes; after "Desceleccionar Todo" it shows the document's settings.
TEST_F(DesignerBands, TheInspectorFollowsATickInTheBandsListAndDeselectingAll) {
    TBandas& v = Bandas();
    Open(v);
    TDesignerInspectorView* inspector = form->Inspector();
    ClickEntry(BandList(), 1);  // "Uno"
    ASSERT_EQ(inspector->Item(), v.FindItem("UNO"));
    // "Dos" off and ticked again, as a click on its box does
    QListWidgetItem* dos = BandList()->item(2);
    dos->setCheckState(Qt::Unchecked);
    dos->setCheckState(Qt::Checked);
    EXPECT_EQ(form->Selection(), std::vector<TEditorComprobanteControl*>{form->ControlOf(v.FindItem("DOS"))});
    EXPECT_EQ(inspector->Item(), v.FindItem("DOS"));
    EXPECT_EQ(inspector->RowName(0), "Indice");
    int width = -1;
    for (int row = 0; row < inspector->RowCount(); ++row)
        if (inspector->RowName(row) == QLatin1String("Ancho")) width = row;
    ASSERT_GE(width, 0);
    EXPECT_EQ(inspector->RowValue(width), "20");
    inspector->EditRow(width);
    QLineEdit* edit = inspector->TextEditor();
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(Prop(v.FindItem("DOS"), "W"), 12);
    EXPECT_EQ(Prop(v.FindItem("UNO"), "W"), 8) << "the column chosen before keeps its width";

    Tool("tbDesceleccionar");
    EXPECT_TRUE(form->Selection().empty());
    EXPECT_EQ(inspector->Item(), nullptr);
    EXPECT_EQ(inspector->Voucher(), &v);
    EXPECT_EQ(inspector->RowName(0), "Copias");
    // a band's frame ticked on in its list is inspected too
    QListWidgetItem* frame = BandList()->item(0);
    frame->setCheckState(Qt::Unchecked);
    frame->setCheckState(Qt::Checked);
    EXPECT_EQ(inspector->Item(), v.FindItem("DETALLE"));
}

TEST_F(DesignerBands, APressOnTheFrameInsertsOnlyWithALineTool) {
    TBandas& v = Bandas();
    Open(v);
    Tool("tbLineaVertical");
    QTest::mouseClick(form->Canvas(), Qt::LeftButton, {}, QPoint(55, 200));
    const TComprobanteItem* line = v.FindItem("Linea_5000");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Prop(line, "X"), 5);
    EXPECT_EQ(Prop(line, "Y1"), 13);
    // with the text tool the press takes the frame and the tool is let go
    Tool("tbEtiqueta");
    QTest::mouseClick(form->Canvas(), Qt::LeftButton, {}, QPoint(55, 160));
    EXPECT_EQ(v.FindItem("Texto_4000"), nullptr);
    EXPECT_EQ(form->Selection(), std::vector<TEditorComprobanteControl*>{form->ControlOf(v.FindItem("DETALLE"))});
    EXPECT_TRUE(form->ToolAction(TfrmEditorComprobante::Cursor)->isChecked());
}

}  // namespace
