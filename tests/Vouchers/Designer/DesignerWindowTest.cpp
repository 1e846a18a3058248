// ctest-labels: data
// The designer window on a real layout table: the page and its controls at every zoom,
// what the controls draw, the stored defaults, and editing with the mouse on the canvas:
// inserting, placing variables, selecting by click, list and rubber band, moving and
// deleting.
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "DesignerWindowSupport.h"
#include "Framework/Ui/IconTheme.h"
#include "Vouchers/Designer/DesignerInspectorView.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// Drives the designer window through its tool bar, lists and canvas, then compares the voucher's
// item properties, the controls' geometry, the selection and rendered pixels with expected values.
// Items and stored rows are prepared before Open, and ControlOf then leads from an item to the
// control that shows it. The tests go on using the item pointers they already hold, so an edit on
// the canvas must change those very objects. At zoom 1 a cell is 10 by 15 pixels and a control
// measures its cells plus 2 pixels each way, so cell (3, 4) starts at pixel (30, 60).
class DesignerWindow : public TDesignerWindowTest {};

// Paints the whole canvas into an image of the same size, so image coordinates are canvas
// coordinates and a control's Geometry can pick pixels directly. The result is a snapshot: after a
// click the canvas must be rendered again to see the new colours.
QImage Render(TfrmEditorComprobante* form) {
    TDesignerCanvas* canvas = form->Canvas();
    QImage image(canvas->size(), QImage::Format_RGB32);
    QPainter p(&image);
    canvas->PaintInto(p, canvas->rect());
    return image;
}

// A free text at (col, row), visible.
TComprobanteItem* FreeText(TComprobante& v, const QString& key, int col, int row, int width, const QString& text) {
    // Position and width are in cells, not pixels: column 3, row 4 and width 10 give a control at
    // pixel (30, 60) that is 102 wide at zoom 1.
    TComprobanteItem* item = v.AddItem(tiText, key, TAlignment::Left, width, QString());
    SetWhole(*item, "X", col);
    SetWhole(*item, "Y", row);
    SetWhole(*item, "W", width);
    item->SetPropertyValue(QStringLiteral("TEXT"), TValue(text));
    // Set here because a hidden item's control is neither selected through its list entry nor
    // taken by the rubber band. A test that wants a hidden item clears it again before Open.
    item->Visible = true;
    return item;
}

// ---- the page and its geometry

// The tool bar as the operator sees it: a picture of the program's icon theme on every
// command, no two alike, and its words as tooltip, never a letter or a sign.
TEST_F(DesignerWindow, EachCommandShowsAThemePictureAndSaysItsWorkInWords) {
    Open(Make<TEmptyVoucher>());
    auto* bar = form->findChild<QToolBar*>(QStringLiteral("tlbComplete"));
    ASSERT_NE(bar, nullptr);
    // In tool bar order: the loop pairs the nth action that is no separator with the nth entry, so
    // a command added or moved in the bar needs its entry at the same place here.
    const struct {
        const char* name;
        const char* tip;
        const char* picture;  // the theme's file; empty: drawn from another one
    } commands[] = {
        {"tbCursor", "Cursor", "devices/input-mouse"},
        {"tbEtiqueta", "Insertar Etiqueta", "mimetypes/font-x-generic"},
        {"tbEtiquetaExtendida", "Insertar Etiqueta Extendida", "mimetypes/text-x-generic"},
        {"tbLineaHorizontal", "Insertar Linea Horizontal", "actions/format-justify-fill"},
        {"tbLineaVertical", "Insertar Linea Vertical", ""},
        {"tbCuadro", "Insertar Cuadro", "mimetypes/x-office-drawing"},
        {"tbBorrar", "Borrar Seleccion", "actions/edit-delete"},
        {"tbDesceleccionar", "Desceleccionar Todo", "actions/edit-clear"},
        {"tbAlejar", "Alejar Vista", "actions/list-remove"},
        {"tbAcercar", "Acercar Vista", "actions/list-add"},
        {"btSalvar", "Salvar Configuracion", "actions/document-save"},
        {"tbVPrevia", "Vista Previa", "actions/document-print-preview"},
        {"btPrueba", "Imprimir un Formulario de Este Tipo", "actions/document-print"},
        {"tbCargar", "Cargar Formulario", "actions/view-refresh"},
        {"btnImportar", "Importar Formato de Otro Formulario", "actions/document-open"},
        {"tbSalir", "Salir", "actions/system-log-out"},
    };
    QList<QImage> seen;
    int buttons = 0;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        SCOPED_TRACE(a->objectName().toStdString());
        // Fatal and placed before the indexing, so a bar with more commands than the table stops
        // the test instead of reading past the array. The count after the loop catches the
        // opposite case, a command that is gone.
        ASSERT_LT(buttons, int(std::size(commands)));
        const auto& expected = commands[buttons++];
        EXPECT_EQ(a->objectName(), QLatin1String(expected.name));
        EXPECT_EQ(a->toolTip(), QString::fromUtf8(expected.tip));
        // Words of two or more letters parted by single spaces: "Vista Previa" matches, "+" and
        // "X" do not.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^[A-Za-z][a-z]+( [A-Za-z][a-z]+)*$")).match(a->toolTip()).hasMatch());
        // Both sides of the comparison are brought to ARGB32 because QImage equality also depends
        // on the pixel format, not just on the colours.
        const QImage shown = a->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(shown.isNull());
        // Just tbLineaVertical has an empty name here. It skips the comparison with a theme file
        // but must still show a picture, and one unlike the others.
        if (*expected.picture) {
            ASSERT_FALSE(ThemePictureFile(QString::fromLatin1(expected.picture), 16).isEmpty());
            EXPECT_EQ(shown, ThemePicture(QString::fromLatin1(expected.picture), 16)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32));
        }
        // Each picture is compared with those before it and then added, so every pair of commands
        // is compared once.
        EXPECT_FALSE(seen.contains(shown)) << "a picture of its own";
        seen << shown;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(button->size(), QSize(25, 24));
    }
    EXPECT_EQ(buttons, int(std::size(commands)));
}

TEST_F(DesignerWindow, ZoomStepsMoveEveryControlToItsZoomedCellAndStopAtTheirLimits) {
    auto& v = Make<TComprobantePrueba>(1);
    v.LoadDesign();
    TComprobanteItem* text = FreeText(v, "T1", 3, 4, 10, "HOLA");
    Open(v);
    // Fetched once and used after every step, so zooming has to move this same control and not
    // replace it by another.
    const TEditorComprobanteControl* c = form->ControlOf(text);
    ASSERT_NE(c, nullptr);
    struct TStep {
        const char* button;
        double zoom;
    };
    // From 1.0 down to 0.2 and up to 2.0 in steps of 0.2. The second 0.2 and the second 2.0 press
    // the button once more at the limit, where the zoom must stay as it is.
    const std::vector<TStep> steps = {{"tbAlejar", 0.8},  {"tbAlejar", 0.6},  {"tbAlejar", 0.4},  {"tbAlejar", 0.2},
                                      {"tbAlejar", 0.2},  {"tbAcercar", 0.4}, {"tbAcercar", 0.6}, {"tbAcercar", 0.8},
                                      {"tbAcercar", 1.0}, {"tbAcercar", 1.2}, {"tbAcercar", 1.4}, {"tbAcercar", 1.6},
                                      {"tbAcercar", 1.8}, {"tbAcercar", 2.0}, {"tbAcercar", 2.0}};
    for (const TStep& s : steps) {
        SCOPED_TRACE(std::string(s.button) + " " + std::to_string(s.zoom));
        Tool(s.button);
        // Compared with a tolerance of a few last binary digits, as 0.2 has no exact binary form
        // and repeated steps may gather a rounding error.
        EXPECT_DOUBLE_EQ(form->Zoom(), s.zoom);
        // The cell is rounded to whole pixels first and multiplied afterwards, so positions are
        // exact multiples of it. At 1.4 a cell is 14 by 21: the control lies at (42, 84) and
        // measures 142 by 23, and the page of 80 columns and 70 lines measures 1140 by 1490 with
        // its 20 pixels of margin.
        const int w = int(std::lround(10 * s.zoom)), h = int(std::lround(15 * s.zoom));
        EXPECT_EQ(c->Geometry(), QRect(3 * w, 4 * h, 10 * w + 2, h + 2));
        EXPECT_EQ(form->Canvas()->size(), QSize(80 * w + 20, 70 * h + 20));
        // Zooming is a command and not a mode: the cursor stays the chosen tool.
        EXPECT_TRUE(form->ToolAction(TfrmEditorComprobante::Cursor)->isChecked());
    }
}

TEST_F(DesignerWindow, ThePageIsWhiteWithSilverGridLinesAndTheColumnsAndLinesOfTheLayout) {
    auto& v = Make<TComprobantePrueba>(1);
    v.LoadDesign();
    v.SetColumns(40);
    v.SetLines(20);
    Open(v);
    // 40 columns of 10 pixels and 20 lines of 15, plus 20 pixels of margin each way. The size set
    // before Open is therefore still in force afterwards.
    EXPECT_EQ(form->Canvas()->size(), QSize(420, 320));
    const QImage image = Render(form);
    const QRgb silver = qRgb(192, 192, 192);
    EXPECT_EQ(image.pixel(5, 7), qRgb(255, 255, 255));    // inside a cell
    EXPECT_EQ(image.pixel(10, 7), silver);                // a vertical grid line
    EXPECT_EQ(image.pixel(400, 7), silver);               // the last one, at 40 columns
    EXPECT_EQ(image.pixel(5, 300), silver);               // the last horizontal one, at 20 lines
    EXPECT_NE(image.pixel(410, 7), qRgb(255, 255, 255));  // past the page: the margin
}

TEST_F(DesignerWindow, ControlsDrawTheirFramesStrokesAndSelection) {
    auto& v = Make<TComprobantePrueba>(1);
    v.LoadDesign();
    // The text is empty so that the pixel sampled inside shows the fill and not part of a
    // character.
    TComprobanteItem* text = FreeText(v, "T1", 2, 2, 6, "");
    TComprobanteItem* line = v.AddItem(tiHorizLine, "L1", TAlignment::Left, 0, QString());
    SetWhole(*line, "X1", 2), SetWhole(*line, "X2", 12), SetWhole(*line, "Y", 10);
    line->SetPropertyValue("D", TValue(true));
    line->Visible = true;
    Open(v);
    // a double horizontal line 17 pixels high: strokes at 6 and 10 (2 pixels wide)
    const QRect l = form->ControlOf(line)->Geometry();
    ASSERT_EQ(l.height(), 17);
    QImage image = Render(form);
    // 35 pixels in is the middle of a cell, so the sampled column misses the vertical grid lines,
    // which come every 10 pixels and would otherwise put silver where white is expected.
    const int x = l.left() + 35;
    EXPECT_EQ(image.pixel(x, l.top() + 6), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(x, l.top() + 10), qRgb(0, 0, 0));
    // A single line has its stroke at 8, so white here shows that two separate strokes were drawn.
    EXPECT_EQ(image.pixel(x, l.top() + 8), qRgb(255, 255, 255));
    // a text: white inside an aqua frame, yellow inside a red one once selected
    const QRect t = form->ControlOf(text)->Geometry();
    EXPECT_EQ(image.pixel(t.left() + 30, t.top() + 8), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(t.left() + 30, t.top()), qRgb(0, 255, 255));
    Click(t.topLeft() + QPoint(30, 8));
    image = Render(form);
    EXPECT_EQ(image.pixel(t.left() + 30, t.top() + 8), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(t.left() + 30, t.top()), qRgb(255, 0, 0));
    // selected, the line turns red
    Click(QPoint(x, l.top() + 6));
    image = Render(form);
    EXPECT_EQ(image.pixel(x, l.top() + 6), qRgb(255, 0, 0));
}

TEST_F(DesignerWindow, ATextsCharactersSitOnTheirCellsAndLinesBreakAtTheBar) {
    struct TCase {
        QString text;
        std::vector<std::pair<char, QPoint>> glyphs;
    };
    // A character sits one pixel in from the corner of its cell: number n of line r, both from 0,
    // is at (1 + 10n, 1 + 15r). The bar takes no cell and yields no glyph, so C starts again at x
    // 1 on y 16, and a leading bar leaves the first line empty.
    const std::vector<TCase> cases = {
        {"AB|CD", {{'A', {1, 1}}, {'B', {11, 1}}, {'C', {1, 16}}, {'D', {11, 16}}}},
        {"|X", {{'X', {1, 16}}}},
        {"", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto glyphs = GlyphPositions(c.text, 10, 15);
        // Fatal because the loop indexes both lists with the same counter.
        ASSERT_EQ(glyphs.size(), c.glyphs.size());
        for (size_t k = 0; k < glyphs.size(); ++k) {
            EXPECT_EQ(glyphs[k].ch, QChar(c.glyphs[k].first));
            EXPECT_EQ(glyphs[k].at, c.glyphs[k].second);
        }
    }
}

TEST_F(DesignerWindow, ASetterRepaintsOnlyWhenTheValueChanges) {
    // Declared before the controls that take its address, so it is destroyed after them.
    TDesignerCanvas canvas;
    TEditorComprobanteEtiqueta text(&canvas);
    text.SetFont(TFuente{DobleAncho, Negrita});
    EXPECT_EQ(text.TFont(), "Doble Ancho");
    // Counted after the first SetFont, whose own repaint must not enter the comparison. The three
    // calls that follow each pass the value already held; a new control is unselected.
    const int before = text.Repaints();
    text.SetFont(TFuente{DobleAncho, Negrita});
    text.SetText(text.Text());
    text.SetSelected(false);
    EXPECT_EQ(text.Repaints(), before);
    // A real change costs one repaint, however many flags differ. With Comprimido and DobleAncho
    // both set, TFont names Comprimido.
    text.SetFont(TFuente{Comprimido, DobleAncho});
    EXPECT_EQ(text.TFont(), "Comprimido");
    EXPECT_EQ(text.Repaints(), before + 1);
    TEditorComprobanteLinea line(&canvas);
    line.SetDoble(true);
    EXPECT_EQ(line.Separador(), 2);
    line.SetDoble(false);
    EXPECT_EQ(line.Separador(), 0);
}

TEST_F(DesignerWindow, StoredZeroWidthsAndBandHeightsTakeTheirDefaultsAndAreSaved) {
    Row("RECDESUELDO", "EMPRESA_NOMBRE", "A;Visible;X=I2;Y=I3;W=I0;A=I0;FONT=F;");
    Row("RECDESUELDO", "CONCEPTOS", "C;Visible;X=I1;Y=I20;LINES=I0;");
    Row("RECDESUELDO", "COL_CODIGO", "D;Visible;I=I1;W=I0;A=I0;S=I0;FONT=F;PARENT=SCONCEPTOS;");
    auto& v = Make<TComprobantePrueba>(1);
    Open(v);
    // The default replaces the zero in the item itself and not merely in the drawing: W reads 7
    // and the control is 7 * 10 + 2 = 72 pixels wide. The band works likewise, its 10 lines giving
    // 10 * 15 + 2 = 152 pixels of height.
    EXPECT_EQ(Prop(v.FindItem("EMPRESA_NOMBRE"), "W"), 7);
    EXPECT_EQ(form->ControlOf(v.FindItem("EMPRESA_NOMBRE"))->Geometry().width(), 72);
    EXPECT_EQ(Prop(v.FindItem("COL_CODIGO"), "W"), 8);
    EXPECT_EQ(Prop(v.FindItem("CONCEPTOS"), "LINES"), 10);
    EXPECT_EQ(form->ControlOf(v.FindItem("CONCEPTOS"))->Geometry().height(), 152);
    shell.confirmAnswer = true;
    ASSERT_TRUE(form->SaveLayout());
    // When no stored row has this key, value(0) gives an empty string, so the check fails without
    // an out-of-range access.
    EXPECT_TRUE(Stored("RECDESUELDO").filter("EMPRESA_NOMBRE|").value(0).contains("W=I7;"));
    EXPECT_TRUE(Stored("RECDESUELDO").contains("CONCEPTOS|C;Visible;X=I1;Y=I20;LINES=I10;|A"));
}

TEST_F(DesignerWindow, AVoucherWithoutVariablesOpensOnItsFreeItems) {
    auto& v = Make<TEmptyVoucher>();
    v.ReceiptKind = "VACIO";
    Open(v);
    EXPECT_FALSE(form->findChild<QWidget*>("PanelVariables")->isVisible());
    EXPECT_TRUE(List("ListaVarios")->isVisible());
    EXPECT_FALSE(List("ListaEtiquetas")->isVisible());

    auto& with = Make<TComprobantePrueba>(1);
    form->ForceClose();
    // Runs the pending deferred deletions at once. Outside the event loop they would still be
    // waiting when the second window opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Open(with);
    EXPECT_TRUE(form->findChild<QWidget*>("PanelVariables")->isVisible());
    EXPECT_TRUE(List("ListaEtiquetas")->isVisible());
    EXPECT_EQ(Entries(List("ListaEtiquetas")),
              QStringList({"Empresa - Nombre", "Empleado - Legajo", "Total Neto", "Observaciones"}));
}

// ---- inserting and placing

TEST_F(DesignerWindow, EachToolInsertsTheNextFreeKeyOfItsKindAtTheClickedCellWithItsSize) {
    struct TCase {
        const char* tool;
        const char* key;
        TTipoItemComprobante kind;
        QSize cells;  // the control's size in cells
        QString prompt;
    };
    const std::vector<TCase> cases = {
        {"tbEtiqueta", "Texto_4000", tiText, {10, 1}, "Insertar Etiqueta"},
        {"tbEtiquetaExtendida", "Texto_Extendido_4001", tiTextMemo, {10, 3}, "Insertar Etiqueta extendida"},
        {"tbLineaHorizontal", "Linea_5000", tiHorizLine, {10, 1}, "Insertar Linea Horizontal"},
        {"tbLineaVertical", "Linea_5001", tiVertLine, {1, 10}, "Insertar Linea Vertical"},
        {"tbCuadro", "Cuadro_6000", tiBox, {5, 5}, "Insertar Cuadro"},
    };
    auto& v = Make<TComprobantePrueba>(1);
    Open(v);
    int entries = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.key);
        Tool(c.tool);
        EXPECT_EQ(form->Prompt(), c.prompt);
        EXPECT_FALSE(form->ToolAction(TfrmEditorComprobante::Cursor)->isChecked());
        // The point is near the far corner of the cell, at pixel (37, 71), yet the item must start
        // at (30, 60): the click is rounded down to its cell, not to the nearest one. From the
        // second pass on an earlier item already lies there, so with a tool chosen a click inserts
        // and does not select.
        Click(Cell(3, 4, QPoint(7, 11)));
        const TComprobanteItem* item = v.FindItem(c.key);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Kind(), c.kind);
        EXPECT_TRUE(item->Visible);
        EXPECT_EQ(item->Caption, c.key);
        const TEditorComprobanteControl* control = form->ControlOf(item);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Geometry(), QRect(30, 60, c.cells.width() * 10 + 2, c.cells.height() * 15 + 2));
        // The cast is needed because the control was kept as a pointer to const, while the
        // selection holds plain pointers.
        EXPECT_EQ(form->Selection(),
                  std::vector<TEditorComprobanteControl*>{const_cast<TEditorComprobanteControl*>(control)});
        // A tool serves for one insertion and gives way to the cursor, which is why every pass
        // chooses its tool anew.
        EXPECT_TRUE(form->ToolAction(TfrmEditorComprobante::Cursor)->isChecked());
        ASSERT_EQ(List("ListaVarios")->count(), ++entries);
        EXPECT_EQ(Entries(List("ListaVarios")).last(), QString(c.key) + " [x]");
        EXPECT_EQ(List("ListaVarios")->currentRow(), entries - 1);
    }
    const TComprobanteItem* text = v.FindItem("Texto_4000");
    EXPECT_EQ(Prop(text, "X"), 3);
    EXPECT_EQ(Prop(text, "Y"), 4);
    EXPECT_EQ(Prop(text, "W"), 10);
    EXPECT_EQ(text->GetProperty("TEXT").AsString(), "Texto_4000");
    EXPECT_EQ(text->GetProperty("FONT").AsString(), "");
    const TComprobanteItem* box = v.FindItem("Cuadro_6000");
    // The far corner is the clicked cell plus the size in cells: 3 + 5 = 8 across and 4 + 5 = 9
    // down.
    EXPECT_EQ(Prop(box, "X2"), 8);
    EXPECT_EQ(Prop(box, "Y2"), 9);
    EXPECT_EQ(v.FindItem("Linea_5001")->PropertyText(3), "F");  // D stored as a boolean
}

TEST_F(DesignerWindow, InsertingOnAScrolledPagePutsTheItemUnderTheMouse) {
    auto& v = Make<TComprobantePrueba>(1);
    v.LoadDesign();
    // Large enough for both scroll bars to reach the values set below; the default 80 by 70 cells
    // would give a page just 820 pixels wide.
    v.SetColumns(200);
    v.SetLines(150);
    Open(v);
    auto* scroll = form->findChild<QScrollArea*>("scrComplete");
    scroll->horizontalScrollBar()->setValue(600);
    scroll->verticalScrollBar()->setValue(900);
    QCoreApplication::processEvents();
    Tool("tbEtiqueta");
    // the viewport's point (100, 100) is the page's (700, 1000)
    const QPoint page = form->Canvas()->mapFrom(scroll->viewport(), QPoint(100, 100));
    EXPECT_EQ(page, QPoint(700, 1000));
    Click(page);
    const TComprobanteItem* text = v.FindItem("Texto_4000");
    ASSERT_NE(text, nullptr);
    // The page point decides, not the viewport's: 700 / 10 is column 70, and 1000 / 15 is 66 and a
    // rest, so the item goes to row 66, whose top is at 990.
    EXPECT_EQ(Prop(text, "X"), 70);
    EXPECT_EQ(Prop(text, "Y"), 66);
    EXPECT_EQ(form->ControlOf(text)->Geometry().topLeft(), QPoint(700, 990));
}

TEST_F(DesignerWindow, ACheckedVariableWaitsForAClickAndIsPlacedThere) {
    auto& v = Make<TComprobantePrueba>(1);
    Open(v);
    QListWidget* list = List("ListaEtiquetas");
    list->item(2)->setCheckState(Qt::Checked);  // "Total Neto"
    EXPECT_TRUE(form->VariableWaiting());
    EXPECT_EQ(form->Prompt(), "Haga click sobre el comprobante para poner la etiqueta.");
    // The entry is disabled while its variable waits for a place, and enabled again once it is
    // placed or the wait is cancelled.
    EXPECT_FALSE(list->item(2)->flags() & Qt::ItemIsEnabled);
    Click(Cell(12, 7));
    const TComprobanteItem* item = v.FindItem("TOTAL_NETO");
    EXPECT_EQ(Prop(item, "X"), 12);
    EXPECT_EQ(Prop(item, "Y"), 7);
    EXPECT_TRUE(item->Visible);
    const TEditorComprobanteControl* c = form->ControlOf(item);
    EXPECT_TRUE(c->Visible());
    EXPECT_EQ(c->Geometry().topLeft(), QPoint(120, 105));
    EXPECT_EQ(form->Selection().size(), 1u);
    EXPECT_EQ(form->Selection().front(), c);
    EXPECT_TRUE(list->item(2)->flags() & Qt::ItemIsEnabled);
    // Placing keeps the check mark, which from now on stands for a visible variable.
    EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
    EXPECT_FALSE(form->VariableWaiting());

    // a multi-line variable keeps its size; any check while one waits only cancels the wait
    list->item(3)->setCheckState(Qt::Checked);
    list->item(0)->setCheckState(Qt::Checked);
    EXPECT_FALSE(form->VariableWaiting());
    EXPECT_EQ(list->item(3)->checkState(), Qt::Unchecked);
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(list->item(3)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(v.FindItem("OBSERVACIONES")->Visible);

    // unchecking hides it again
    Click(Cell(12, 7));
    list->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(item->Visible);
    EXPECT_FALSE(c->Visible());
    // The click just before selected this control, so an empty selection shows that hiding a
    // variable also takes it out of the selection.
    EXPECT_TRUE(form->Selection().empty());
}

// ---- selecting

TEST_F(DesignerWindow, SelectionByClickCtrlClickAndByTheLists) {
    auto& v = Make<TComprobantePrueba>(1);
    v.LoadDesign();
    TComprobanteItem* a = FreeText(v, "A1", 2, 2, 5, "AAA");
    TComprobanteItem* b = FreeText(v, "B1", 2, 5, 5, "BBB");
    Open(v);
    TEditorComprobanteControl* ca = form->ControlOf(a);
    TEditorComprobanteControl* cb = form->ControlOf(b);
    Click(Cell(3, 2));
    EXPECT_EQ(form->Selection(), std::vector<TEditorComprobanteControl*>{ca});
    EXPECT_EQ(List("ListaVarios")->currentRow(), 0);
    Click(Cell(3, 5), Qt::ControlModifier);
    // The controls stand in the order in which they were selected.
    EXPECT_EQ(form->Selection(), (std::vector<TEditorComprobanteControl*>{ca, cb}));
    EXPECT_TRUE(ca->Selected() && cb->Selected());
    Click(Cell(3, 2), Qt::ControlModifier);  // only that one leaves
    EXPECT_EQ(form->Selection(), std::vector<TEditorComprobanteControl*>{cb});
    EXPECT_FALSE(ca->Selected());
    Click(Cell(3, 2));  // without Ctrl: alone
    EXPECT_EQ(form->Selection(), std::vector<TEditorComprobanteControl*>{ca});
    Click(Cell(40, 40));  // the empty page clears it
    EXPECT_TRUE(form->Selection().empty());

    ClickEntry(List("ListaVarios"), 1);
    EXPECT_EQ(form->Selection(), std::vector<TEditorComprobanteControl*>{cb});
    // a hidden item's entry selects nothing
    List("ListaVarios")->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(a->Visible);
    ClickEntry(List("ListaVarios"), 0);
    // B1 was selected before, so an empty selection means that the old one is gone too and not
    // merely that A1 was refused.
    EXPECT_TRUE(form->Selection().empty());
    Tool("tbDesceleccionar");
    EXPECT_TRUE(form->Selection().empty());
}

TEST_F(DesignerWindow, TheRubberBandTakesControlsWhollyInsideOrWithACornerInside) {
    auto& v = Make<TComprobantePrueba>(1);
    v.LoadDesign();
    TComprobanteItem* inside = FreeText(v, "IN", 5, 4, 4, "IN");        // (50,60)-(92,77)
    TComprobanteItem* corner = FreeText(v, "CO", 18, 5, 10, "CORNER");  // (180,75): its top-left inside
    TComprobanteItem* crossing = FreeText(v, "CR", 2, 6, 40, "CROSS");  // (20,90)-(422,107): the middle only
    TComprobanteItem* hidden = FreeText(v, "HI", 6, 5, 2, "HI");
    // This item lies wholly within the band, at (60, 75)-(82, 92), so its being invisible is the
    // one reason to leave it out.
    hidden->Visible = false;
    Open(v);
    // The drag starts on empty page, for on a selected control it would move that control instead
    // of opening a band.
    Drag(QPoint(45, 55), QPoint(190, 101));
    std::vector<TEditorComprobanteControl*> chosen = form->Selection();
    const auto has = [&](TComprobanteItem* item) {
        return std::find(chosen.begin(), chosen.end(), form->ControlOf(item)) != chosen.end();
    };
    EXPECT_TRUE(has(inside));
    EXPECT_TRUE(has(corner));
    // The band reaches y 101 and so cuts through this control, but its corners lie at x 20 and x
    // 422, outside the band's 45 to 190. Touching the middle is not enough.
    EXPECT_FALSE(has(crossing));
    EXPECT_FALSE(has(hidden));
    EXPECT_EQ(chosen.size(), 2u);
    EXPECT_TRUE(form->Canvas()->RubberBand().isEmpty());
}

// ---- moving and deleting

TEST_F(DesignerWindow, DraggingMovesTheSelectedGroupAndSnapsEachToItsCell) {
    auto& v = Make<TComprobantePrueba>(1);
    v.LoadDesign();
    TComprobanteItem* a = FreeText(v, "A1", 3, 4, 5, "AAA");
    TComprobanteItem* box = v.AddItem(tiBox, "BOX", TAlignment::Left, 0, QString());
    SetWhole(*box, "X1", 10), SetWhole(*box, "Y1", 10), SetWhole(*box, "X2", 14), SetWhole(*box, "Y2", 13);
    box->Visible = true;
    Open(v);
    Click(Cell(3, 4));
    QTest::mouseClick(form->Canvas(), Qt::LeftButton, Qt::ControlModifier, QPoint(100, 150));  // the box's edge
    ASSERT_EQ(form->Selection().size(), 2u);
    // 27 pixels right and 20 down: two cells and a row, the rest snapped away
    Drag(Cell(3, 4, QPoint(2, 2)), Cell(3, 4, QPoint(2, 2)) + QPoint(27, 20));
    // Each control's own corner is moved and then rounded down to a cell. A1 goes from (30, 60) to
    // (57, 80), which is cell (5, 5); the box goes from (100, 150) to (127, 170), which is cell
    // (12, 11).
    EXPECT_EQ(Prop(a, "X"), 5);
    EXPECT_EQ(Prop(a, "Y"), 5);
    EXPECT_EQ(Prop(a, "W"), 5);
    EXPECT_EQ(form->ControlOf(a)->Geometry().topLeft(), QPoint(50, 75));
    EXPECT_EQ(Prop(box, "X1"), 12);
    EXPECT_EQ(Prop(box, "Y1"), 11);
    // The far corner moves by the same two columns and one row, so the box keeps its 4 by 3 cells.
    EXPECT_EQ(Prop(box, "X2"), 16);
    EXPECT_EQ(Prop(box, "Y2"), 14);
    EXPECT_EQ(form->Selection().size(), 2u);
}

TEST_F(DesignerWindow, AMovedItemShowsItsNewPlaceInTheInspectorItsEditorStayingOnItsRow) {
    auto& v = Make<TComprobantePrueba>(1);
    v.LoadDesign();
    TComprobanteItem* a = FreeText(v, "A1", 3, 4, 5, "AAA");
    Open(v);
    Click(Cell(3, 4));
    TDesignerInspectorView* inspector = form->Inspector();
    ASSERT_EQ(inspector->Item(), a);
    ASSERT_EQ(inspector->RowName(1), "X");
    ASSERT_NE(inspector->TextEditor(), nullptr);
    // Puts text into the editor without confirming it, so the move happens while an edit is
    // pending.
    inspector->TextEditor()->setText("typed, never applied");
    Drag(Cell(3, 4, QPoint(2, 2)), Cell(3, 4, QPoint(2, 2)) + QPoint(27, 20));
    EXPECT_EQ(Prop(a, "X"), 5);
    EXPECT_EQ(inspector->RowValue(1), "5");
    EXPECT_EQ(inspector->RowValue(2), "5");
    // The row values and the cells of the grid are checked apart, as a new value could reach the
    // one without the other being refreshed.
    EXPECT_EQ(inspector->ValuesGrid()->item(1, 0)->text(), "5");
    EXPECT_EQ(inspector->ValuesGrid()->item(2, 0)->text(), "5");
    EXPECT_EQ(inspector->CurrentRow(), 0);
    ASSERT_NE(inspector->TextEditor(), nullptr);
    // The pending text is dropped: the editor is filled again from the item's TEXT, wholly
    // selected, and the move does not apply what was typed.
    EXPECT_EQ(inspector->TextEditor()->text(), "AAA");
    EXPECT_EQ(inspector->TextEditor()->selectedText(), "AAA");
}

TEST_F(DesignerWindow, DeletingRemovesFreeItemsForTheSaveAndHidesVariables) {
    // The last argument is the stored row's identifier, which the list of deleted variants must
    // report further down.
    Row("RECDESUELDO", "GUARDADO", "E;Visible;X=I1;Y=I1;W=I5;A=I0;FONT=F;TEXT=SGUARDADO;", "A", "UUIDGUARDADO");
    auto& v = Make<TComprobantePrueba>(1);
    Open(v);
    Tool("tbBorrar");
    EXPECT_EQ(shell.Infos(), QStringList{"No Hay elementos seleccionados!"});

    QListWidget* vars = List("ListaEtiquetas");
    vars->item(0)->setCheckState(Qt::Checked);
    Click(Cell(20, 20));
    Tool("tbEtiqueta");
    Click(Cell(30, 30));
    // The inserted text is still selected, so a plain click starts a new selection with the stored
    // item. The clicks with Ctrl then add the variable and the text, giving three.
    Click(Cell(1, 1), Qt::NoModifier);
    Click(Cell(20, 20), Qt::ControlModifier);
    Click(Cell(31, 30), Qt::ControlModifier);
    ASSERT_EQ(form->Selection().size(), 3u);
    shell.confirmAnswer = false;
    Tool("tbBorrar");
    EXPECT_EQ(shell.Confirms().last(), "¿Desea eliminar los componentes seleccionados?");
    EXPECT_TRUE(shell.ConfirmDefaultsNo().last());
    EXPECT_EQ(form->Selection().size(), 3u);  // No keeps everything
    shell.confirmAnswer = true;
    Tool("tbBorrar");
    EXPECT_EQ(v.FindItem("GUARDADO"), nullptr);
    EXPECT_EQ(v.FindItem("Texto_4000"), nullptr);
    // A stored item leaves its identifier for the save; one inserted in this session has none and
    // leaves an empty text.
    EXPECT_EQ(form->VariantsDeleted(), QStringList({"UUIDGUARDADO", ""}));
    EXPECT_EQ(List("ListaVarios")->count(), 0);
    // A variable belongs to the voucher: deleting it only hides it and clears its check mark, and
    // the item can still be found.
    const TComprobanteItem* variable = v.FindItem("EMPRESA_NOMBRE");
    ASSERT_NE(variable, nullptr);
    EXPECT_FALSE(variable->Visible);
    EXPECT_EQ(vars->item(0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(form->Selection().empty());
    // With nothing selected the inspector shows rows of the voucher instead of an item's,
    // beginning with "Copias".
    EXPECT_EQ(form->InspectorRows().front().Name, "Copias");
}

TEST_F(DesignerWindow, AChecksKeyIsNoClickAndTheNextClickSelects) {
    auto& v = Make<TComprobantePrueba>(1);
    v.LoadDesign();
    TComprobanteItem* a = FreeText(v, "A1", 2, 2, 5, "AAA");
    FreeText(v, "B1", 2, 5, 5, "BBB");
    Open(v);
    QListWidget* list = List("ListaVarios");
    ClickEntry(list, 0);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);  // unchecks the current entry
    EXPECT_FALSE(a->Visible);
    // Lets events queued by the key press run before the next click, so that click meets the list
    // in its settled state.
    QCoreApplication::processEvents();
    ClickEntry(list, 1);
    // A check changed by the keyboard must leave nothing behind that would make the list take the
    // next real click for part of it and ignore it.
    EXPECT_EQ(form->Selection().size(), 1u);
    EXPECT_EQ(form->Selection().front()->Item()->Key(), "B1");
}

}  // namespace
