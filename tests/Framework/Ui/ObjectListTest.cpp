// The object list control: both styles, button places and enable rules, keys,
// SelectByUuid and IndexOfUuid (with blank-padded keys), check marks, row colours.
#include <QHeaderView>
#include <QPainter>
#include <QStyle>

#include "Framework/Core/SystemProperty.h"
#include "Framework/Ui/ControlRules.h"
#include "Framework/Ui/ObjectList.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

// The result is indexed by the TObjectListButton value, so an entry can be matched to its button
// by position.
std::vector<bool> EnabledButtons(const TjvObjectList& list) {
    std::vector<bool> out;
    for (int i = 0; i < kObjectListButtonCount; ++i) out.push_back(list.Button(TObjectListButton(i))->isEnabled());
    return out;
}

// Tells a bar with no usable button at all from one with at least one, without naming which.
bool AnyEnabled(const TjvObjectList& list) {
    for (bool b : EnabledButtons(list))
        if (b) return true;
    return false;
}

// Three item rows whose hidden UUID cells (column 2, past the visible columns) hold keys.
void FillThreeRows(TjvObjectList& list, const QStringList& uuids) {
    // Needs a list in a grid style, since Grid() is null under osLinkedMultiselect, and at least
    // three entries in uuids.
    TObjectGrid* grid = list.Grid();
    grid->SetColCount(2);
    // Row 0 is the header, so three items need four rows and the item in row r takes its key from
    // uuids[r - 1].
    grid->SetRowCount(4);
    grid->SetCell(0, 0, QStringLiteral("CODIGO"));
    grid->SetCell(1, 0, QStringLiteral("DESCRIPCION"));
    list.SetUuidCol(2);
    for (int r = 1; r <= 3; ++r) {
        grid->SetCell(0, r, QString::number(r));
        grid->SetCell(1, r, QStringLiteral("Item %1").arg(r));
        // Column 2 is written although the grid has two columns, 0 and 1: the key is stored
        // without becoming a visible column.
        grid->SetCell(2, r, uuids[r - 1]);
    }
}

// A left of -1 means the style has no such button. The small buttons step by 21, their width of 20
// and a gap of 1, so 5, 26, 47, 68, 89. The wide check buttons are 80 and step by 81, giving 5,
// 86, 167.
TEST(ObjectListRules, ButtonPlacesByStyle) {
    const auto linked = ObjectListButtonLefts(osLinked);
    EXPECT_EQ(linked[olbAdd], 5);
    EXPECT_EQ(linked[olbView], 26);
    EXPECT_EQ(linked[olbDelete], 47);
    EXPECT_EQ(linked[olbExport], 68);
    EXPECT_EQ(linked[olbPrint], 89);
    EXPECT_EQ(linked[olbEdit], -1);
    EXPECT_EQ(linked[olbCheckAll], -1);

    const auto embedded = ObjectListButtonLefts(osEmbeded);
    EXPECT_EQ(embedded[olbAdd], 5);
    EXPECT_EQ(embedded[olbEdit], 26);
    EXPECT_EQ(embedded[olbView], 47);
    EXPECT_EQ(embedded[olbDelete], 68);
    // Print takes the sixth place in this style, 5 + 5 * 21 = 110, while in the linked style it
    // stands in the fifth, at 89. A place therefore can't be worked out from the button alone.
    EXPECT_EQ(embedded[olbPrint], 110);

    const auto multi = ObjectListButtonLefts(osLinkedMultiselect);
    EXPECT_EQ(multi[olbCheckAll], 5);
    EXPECT_EQ(multi[olbUncheckAll], 86);
    EXPECT_EQ(multi[olbInvert], 167);
    EXPECT_EQ(multi[olbAdd], -1);
    EXPECT_EQ(multi[olbExport], -1);
}

// kObjectListButtonCount doubles as the answer for a key that belongs to no button, so a caller
// must test for it before using the result as a button.
TEST(ObjectListRules, KeysAndRowColours) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        TObjectListButton button;
    };
    // Modifiers have to match as a whole. Delete is taken plain or with Ctrl but not with Shift, E
    // and P need Ctrl, and adding Shift to Ctrl+P or to F3 makes the key mean nothing.
    const Case cases[] = {
        {Qt::Key_F3, Qt::NoModifier, olbAdd},
        {Qt::Key_F2, Qt::NoModifier, olbEdit},
        {Qt::Key_F7, Qt::NoModifier, olbView},
        {Qt::Key_Delete, Qt::NoModifier, olbDelete},
        {Qt::Key_Delete, Qt::ControlModifier, olbDelete},
        {Qt::Key_Delete, Qt::ShiftModifier, kObjectListButtonCount},
        {Qt::Key_E, Qt::ControlModifier, olbExport},
        {Qt::Key_P, Qt::ControlModifier, olbPrint},
        {Qt::Key_E, Qt::NoModifier, kObjectListButtonCount},
        {Qt::Key_F3, Qt::ShiftModifier, kObjectListButtonCount},
        {Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier, kObjectListButtonCount},
    };
    // All cases run in one loop, so the key and modifiers are printed to show which one failed.
    for (const Case& c : cases) EXPECT_EQ(ObjectListKeyButton(c.key, c.mods), c.button) << c.key << " " << int(c.mods);
    EXPECT_EQ(ObjectListRowColor(1), QColor(208, 224, 225));
    EXPECT_EQ(ObjectListRowColor(2), QColor(237, 253, 254));
    // The colours alternate with the parity of the row: row 3 is painted as row 1.
    EXPECT_EQ(ObjectListRowColor(3), ObjectListRowColor(1));
}

// A button for an action is enabled while it has a handler, and one that changes the list also
// needs the list not to be read-only. With no handlers set, switching read-only on and off enables
// nothing.
TEST(ObjectList, EnableRules) {
    TjvObjectList list;
    EXPECT_FALSE(AnyEnabled(list));
    list.SetReadOnly(true);
    EXPECT_FALSE(AnyEnabled(list));
    list.SetReadOnly(false);
    EXPECT_FALSE(AnyEnabled(list));

    list.SetOnAdd([](QObject*) {});
    EXPECT_TRUE(list.Button(olbAdd)->isEnabled());
    list.SetReadOnly(true);
    EXPECT_FALSE(list.Button(olbAdd)->isEnabled());
    list.SetReadOnly(false);
    EXPECT_TRUE(list.Button(olbAdd)->isEnabled());

    // View, export and print do not depend on the read-only state.
    list.SetOnView([](QObject*) {});
    list.SetOnExport([](QObject*) {});
    list.SetOnDel([](QObject*) {});
    list.SetReadOnly(true);
    EXPECT_TRUE(list.Button(olbView)->isEnabled());
    EXPECT_TRUE(list.Button(olbExport)->isEnabled());
    EXPECT_FALSE(list.Button(olbDelete)->isEnabled());
    // The add handler is taken away while the list is read-only. When read-only ends, add stays
    // disabled for want of a handler, but delete comes back, because SetReadOnly on the list kept
    // its handler.
    list.SetOnAdd(nullptr);
    list.SetReadOnly(false);
    EXPECT_FALSE(list.Button(olbAdd)->isEnabled());
    EXPECT_TRUE(list.Button(olbDelete)->isEnabled());

    // The move buttons have no handler in this test: SetCanChangeOrder alone turns them on and
    // off.
    list.SetCanChangeOrder(true);
    EXPECT_TRUE(list.Button(olbMoveUp)->isEnabled());
    EXPECT_TRUE(list.Button(olbMoveDown)->isEnabled());
    list.SetCanChangeOrder(false);
    EXPECT_FALSE(list.Button(olbMoveUp)->isEnabled());
}

// Changing style swaps the inner control, grid or check list, and the buttons shown with it. The
// list is never shown here, so the checks use isHidden, which tells an explicitly hidden button
// from one whose window is merely not open.
TEST(ObjectList, StylesButtonsAndOneGrid) {
    TjvObjectList list;
    list.resize(400, 200);
    // A new list is a grid list: no check buttons.
    EXPECT_EQ(list.Style(), osEmbeded);
    EXPECT_TRUE(list.Button(olbCheckAll)->isHidden());
    EXPECT_FALSE(list.Button(olbEdit)->isHidden());
    EXPECT_EQ(list.Button(olbPrint)->x(), 110);
    list.SetStyle(osLinked);
    EXPECT_TRUE(list.Button(olbEdit)->isHidden());
    // Only the first pair spells out its type; the braces after it are converted to that same
    // type.
    for (auto [b, left] : {std::pair{olbAdd, 5}, {olbView, 26}, {olbDelete, 47}, {olbExport, 68}, {olbPrint, 89}}) {
        EXPECT_FALSE(list.Button(b)->isHidden());
        EXPECT_EQ(list.Button(b)->x(), left);
        EXPECT_EQ(list.Button(b)->size(), QSize(20, 20));
    }
    // The move buttons sit at the right edge of the header.
    EXPECT_EQ(list.Button(olbMoveDown)->x(), list.Header()->width() - 24);
    // The two move buttons are placed from the right edge, 24 and 44 pixels in, so they are 20
    // apart and their x depends on the width of the header.
    EXPECT_EQ(list.Button(olbMoveUp)->x(), list.Header()->width() - 44);
    EXPECT_EQ(list.findChildren<TObjectGrid*>().size(), 1);
    // Just one of Grid() and CheckList() is non-null at a time, according to the style, so code
    // that uses either must know the style first.
    EXPECT_EQ(list.CheckList(), nullptr);
    // A new grid already has two rows, the header and one blank row, never the header alone.
    EXPECT_EQ(list.Grid()->RowCount(), 2);
    EXPECT_EQ(list.Grid()->verticalHeader()->defaultSectionSize(), 18);
    EXPECT_EQ(list.Grid()->selectionBehavior(), QAbstractItemView::SelectRows);

    // A grid pointer taken before a style change must not be kept: here Grid() becomes null, and a
    // later grid style has to be asked for its grid again.
    list.SetStyle(osLinkedMultiselect);
    EXPECT_EQ(list.Grid(), nullptr);
    ASSERT_NE(list.CheckList(), nullptr);
    for (auto [b, left] : {std::pair{olbCheckAll, 5}, {olbUncheckAll, 86}, {olbInvert, 167}}) {
        EXPECT_FALSE(list.Button(b)->isHidden());
        EXPECT_EQ(list.Button(b)->geometry(), QRect(left, 0, 80, 20));
    }
    EXPECT_EQ(list.Button(olbCheckAll)->text(), QStringLiteral("Marcar"));
    EXPECT_EQ(list.Button(olbInvert)->toolTip(), QString::fromUtf8("Invertir Selección"));
    EXPECT_TRUE(list.Button(olbMoveUp)->isHidden());
    EXPECT_TRUE(list.Button(olbAdd)->isHidden());

    list.SetStyle(osEmbeded);
    // No events are processed between the style change and these counts, so the control of the
    // former style must stop being a child at once, not at some later turn of the event loop.
    EXPECT_EQ(list.findChildren<TObjectGrid*>().size(), 1);
    EXPECT_EQ(list.findChildren<QListWidget*>().size(), 0);
    EXPECT_FALSE(list.Button(olbEdit)->isHidden());
}

// The keys are sent to the grid, which has the focus, but the handlers belong to the list and
// receive the list as sender. A key acts through its button, so a disabled button silences its key
// as well.
TEST(ObjectList, GridKeysRaiseEnabledButtonsOnly) {
    THostWindow host;
    // The list is a stack object with a parent, so it is declared after the host: it is then
    // destroyed first and leaves the host's children before the host deletes them.
    TjvObjectList list(&host);
    host.ShowActive();
    QStringList raised;
    list.SetOnAdd([&](QObject* s) { raised << (s == &list ? "add" : "?"); });
    list.SetOnEdit([&](QObject*) { raised << "edit"; });
    list.SetOnView([&](QObject*) { raised << "view"; });
    list.SetOnDel([&](QObject*) { raised << "del"; });
    list.SetOnExport([&](QObject*) { raised << "export"; });
    list.SetOnPrint([&](QObject*) { raised << "print"; });
    list.Grid()->setFocus();
    QTest::keyClick(list.Grid(), Qt::Key_F3);
    QTest::keyClick(list.Grid(), Qt::Key_F2);
    QTest::keyClick(list.Grid(), Qt::Key_F7);
    QTest::keyClick(list.Grid(), Qt::Key_Delete);
    QTest::keyClick(list.Grid(), Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(list.Grid(), Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(list.Grid(), Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(list.Grid(), Qt::Key_P, Qt::ControlModifier);
    // Eight keys give seven entries: Delete and Ctrl+Delete each add a "del", Shift+Delete adds
    // nothing.
    EXPECT_EQ(raised, QStringList({"add", "edit", "view", "del", "del", "export", "print"}));

    // Read-only turns off add and delete but not view, so of the three keys only F7 leaves a
    // trace.
    raised.clear();
    list.SetReadOnly(true);
    QTest::keyClick(list.Grid(), Qt::Key_F3);
    QTest::keyClick(list.Grid(), Qt::Key_Delete);
    QTest::keyClick(list.Grid(), Qt::Key_F7);
    EXPECT_EQ(raised, QStringList({"view"}));

    // Without a grid F3 does nothing.
    list.SetReadOnly(false);
    list.SetStyle(osLinkedMultiselect);
    list.CheckList()->setFocus();
    QTest::keyClick(list.CheckList(), Qt::Key_F3);
    // The add handler is still set and read-only is off, so the missing grid is what keeps F3
    // quiet; "view" is left from the step before.
    EXPECT_EQ(raised, QStringList({"view"}));
}

// A key that is found moves the current row and reports it through OnSelectObject. An unknown key
// leaves the row where it was and raises nothing, so the two calls report row 2 once.
TEST(ObjectList, SelectByUuidInTheGrid) {
    TjvObjectList list;
    FillThreeRows(list, {QStringLiteral("u1"), QStringLiteral("u2"), QStringLiteral("u3")});
    QList<int> selected;
    list.OnSelectObject = [&](QObject*, int row) { selected << row; };
    list.SelectByUuid(QStringLiteral("u2"));
    EXPECT_EQ(list.Grid()->Row(), 2);
    list.SelectByUuid(QStringLiteral("u9"));
    EXPECT_EQ(list.Grid()->Row(), 2);
    EXPECT_EQ(selected, QList<int>({2}));
    // The UUID column lies past the visible ones and is not shown.
    EXPECT_EQ(list.Grid()->ColCount(), 2);
    EXPECT_EQ(list.Grid()->Cell(2, 3), QStringLiteral("u3"));
    // Filling column 2 has not disturbed the header of the last visible column.
    EXPECT_EQ(list.Grid()->Cell(1, 0), QStringLiteral("DESCRIPCION"));
}

TEST(ObjectList, SelectByUuidWithKeysFromChar22Columns) {
    // Seeded keys are shorter than 22 characters and come back blank-padded.
    TjvObjectList list;
    FillThreeRows(list, {QStringLiteral("BANK_11               "), QStringLiteral("BANK_7                "),
                         QStringLiteral("BANK_285              ")});
    // The argument may be given bare or padded: BANK_7 finds the cell that holds it with trailing
    // blanks, and the padded BANK_285 finds its own.
    list.SelectByUuid(QStringLiteral("BANK_7"));
    EXPECT_EQ(list.Grid()->Row(), 2);
    list.SelectByUuid(QStringLiteral("BANK_285              "));
    EXPECT_EQ(list.Grid()->Row(), 3);
    list.SelectByUuid(QStringLiteral("BANK_2"));
    EXPECT_EQ(list.Grid()->Row(), 3);
}

// Lines of the check list count from 0, whereas items in the grid start at row 1. Keys are
// compared without the blanks at either end, and a missing key gives -1.
TEST(ObjectList, CheckListUuidsAndSelection) {
    TjvObjectList list;
    list.SetStyle(osLinkedMultiselect);
    list.AddCheckItem(QStringLiteral("Obra social A"), QStringLiteral("OS_A                  "));
    list.AddCheckItem(QStringLiteral("Obra social B"), QStringLiteral("  OS_B"));
    list.AddCheckItem(QStringLiteral("Obra social B bis"), QStringLiteral("OS_B"));
    EXPECT_EQ(list.IndexOfUuid(QStringLiteral("OS_A")), 0);
    EXPECT_EQ(list.IndexOfUuid(QStringLiteral(" OS_B ")), 1);
    EXPECT_EQ(list.IndexOfUuid(QStringLiteral("OS_C")), -1);
    // The blanks are ignored only in the comparison: the stored key is given back as it was added.
    EXPECT_EQ(list.CheckItemUuid(1), QStringLiteral("  OS_B"));
    list.SelectByUuid(QStringLiteral("OS_A"));
    EXPECT_EQ(list.CheckList()->currentRow(), 0);
    list.SelectByUuid(QStringLiteral("OS_B"));
    EXPECT_EQ(list.CheckList()->currentRow(), 1);
}

// OnSelectionChange reports marks changed by the operator, with the key of the line and whether it
// was added. SetChecked changes the mark without raising it, so code can load marks with no echo.
TEST(ObjectList, CheckMarkClicksRaiseSelectionChange) {
    THostWindow host;
    TjvObjectList list(&host);
    list.resize(300, 200);
    list.SetStyle(osLinkedMultiselect);
    list.AddCheckItem(QStringLiteral("Uno"), QStringLiteral("U1"));
    list.AddCheckItem(QStringLiteral("Dos"), QStringLiteral("U2"));
    host.ShowActive();
    QList<std::pair<QString, bool>> changes;
    list.OnSelectionChange = [&](QObject* s, const QString& uuid, bool added) {
        EXPECT_EQ(s, &list);
        changes.push_back({uuid, added});
    };
    list.SetChecked(0, true);  // from code: nothing raised
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_TRUE(list.IsChecked(0));

    QListWidget* check = list.CheckList();
    const QRect line = check->visualItemRect(check->item(1));
    // Where the check mark lies depends on the widget style, so the style is asked for it. The
    // option must say that the item has both a mark and a text, as the layout of one depends on
    // the other.
    QStyleOptionViewItem opt;
    opt.rect = line;
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect mark = check->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, check);
    QTest::mouseClick(check->viewport(), Qt::LeftButton, {}, mark.center());
    // This is an ASSERT because the next line reads changes[0], which must not be touched if the
    // click raised nothing.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0], std::make_pair(QStringLiteral("U2"), true));
    // A click on the text changes no mark and raises nothing.
    QTest::mouseClick(check->viewport(), Qt::LeftButton, {}, QPoint(line.right() - 10, line.center().y()));
    // The click was 10 pixels from the right end of the line, away from the mark, so the count
    // stays at 1.
    EXPECT_EQ(changes.size(), 1);

    // Leaving the check list leaves no line selected.
    EXPECT_GE(check->currentRow(), 0);
    // Focus is first taken away and then given to the check list, so that the last call is sure to
    // make it lose the focus, wherever the clicks had left it.
    host.setFocus();
    check->setFocus();
    host.setFocus();
    EXPECT_EQ(check->currentRow(), -1);
}

// Alternate colours replace the horizontal lines as the way to tell rows apart. The selected row
// must still show the highlight over its own colour.
TEST(ObjectList, AlternateRowColoursAndTheSelectedRow) {
    THostWindow host;
    TjvObjectList list(&host);
    list.resize(300, 160);
    FillThreeRows(list, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    EXPECT_TRUE(list.Grid()->HorizontalLines());
    list.SetAlternateColors(true);
    EXPECT_FALSE(list.Grid()->HorizontalLines());
    // Row 3 is selected so that rows 1 and 2 are left to show one of each alternate colour.
    list.Grid()->SetRow(3);
    host.ShowActive();
    const QImage picture = SavePicture(&list, QStringLiteral("objectlist_rows"));
    TObjectGrid* grid = list.Grid();
    // Grid rows count the header as 0 and model rows do not, so row 1 is model index 0. The
    // rectangle is moved from the viewport to the list, which is what was photographed, and shrunk
    // by 2 pixels to keep cell edges out of the sample.
    auto rowRect = [&](int row) {
        const QRect r = grid->visualRect(grid->model()->index(row - 1, 1));
        return QRect(grid->viewport()->mapTo(&list, r.topLeft()), r.size()).adjusted(2, 2, -2, -2);
    };
    // The number packs blue, green and red from the high byte down: 225 * 65536 + 224 * 256 + 208
    // = 14803152, the same colour as ObjectListRowColor(1).
    EXPECT_EQ(DominantColor(picture, rowRect(1)), BgrColor(14803152));
    EXPECT_EQ(DominantColor(picture, rowRect(2)), BgrColor(16711149));
    const QColor selected = DominantColor(picture, rowRect(3));
    EXPECT_NE(selected, BgrColor(14803152));
    // The Active group of the palette applies because the host was shown as the active window.
    EXPECT_EQ(selected, grid->palette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_GT(InkPixels(picture, rowRect(1)), 5);  // the cell text was drawn

    // A new grid style brings the plain grid back until the colours are asked again.
    list.SetStyle(osLinked);
    // The local grid and rowRect refer to the grid from before the style change, so from here on
    // the list is asked for its grid each time.
    EXPECT_TRUE(list.Grid()->HorizontalLines());
    EXPECT_EQ(list.Grid()->CellPainter, TObjectGrid::NoPainter);
    // The value is the same as in the first call, yet it must take effect: the setting belongs to
    // the new grid, which starts with NoPainter.
    list.SetAlternateColors(true);
    EXPECT_EQ(list.Grid()->CellPainter, TObjectGrid::OwnPainter);
}

// The drawing handler gets the grid as sender, while the double click handler gets the list.
// Handlers that look at their sender must allow for this.
TEST(ObjectList, DrawCellAlignmentAndDoubleClick) {
    THostWindow host;
    TjvObjectList list(&host);
    list.resize(300, 160);
    FillThreeRows(list, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    int drawn = 0;
    list.SetOnDrawCell([&](QObject* sender, int, int row, const QRect& rect, int, QPainter* p) {
        EXPECT_EQ(sender, list.Grid());
        // The header row is not handed to the handler, so rows start at 1.
        EXPECT_GE(row, 1);
        p->fillRect(rect, Qt::green);
        ++drawn;
    });
    int aligned = 0;
    // The alignment comes in by reference and is changed in place; for column 1 the handler leaves
    // it as it was given.
    list.SetOnGetCellAlignment([&](QObject*, int col, int, int, Qt::Alignment& a) {
        if (col == 0) a = Qt::AlignRight | Qt::AlignVCenter;
        ++aligned;
    });
    int dbl = 0;
    list.OnDblClick = [&](QObject* s) { dbl += s == &list; };
    host.ShowActive();
    SavePicture(&list, QStringLiteral("objectlist_drawcell"));
    // Three item rows of two visible columns make 6 cells. The test asks for at least that many,
    // since a cell may be painted more than once.
    EXPECT_GE(drawn, 6);
    EXPECT_GE(aligned, 6);
    // Model row 1 is grid row 2, the middle item.
    const QRect cell = list.Grid()->visualRect(list.Grid()->model()->index(1, 1));
    QTest::mouseClick(list.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    // The single click before it is not counted, and dbl grows only when the sender is the list.
    EXPECT_EQ(dbl, 1);
}

// Making the property read-only goes further than SetReadOnly on the list: the add, edit and
// delete handlers are removed, not just their buttons disabled. The view handler stays, so the
// object can still be looked at.
TEST(ObjectList, ReadOnlyPropertyRemovesTheChangingHandlers) {
    TjvObjectList list;
    TBasicProperty p(nullptr);
    p.SetControl(&list);
    list.SetOnAdd([](QObject*) {});
    list.SetOnEdit([](QObject*) {});
    list.SetOnDel([](QObject*) {});
    list.SetOnView([](QObject*) {});
    p.SetReadOnly(true);
    EXPECT_FALSE(list.OnAdd());
    EXPECT_FALSE(list.OnEdit());
    EXPECT_FALSE(list.OnDel());
    EXPECT_TRUE(list.OnView());
    EXPECT_TRUE(list.ReadOnly());
    EXPECT_TRUE(list.Button(olbView)->isEnabled());
    // The colour step leaves the list as it is.
    const QPalette before = list.palette();
    p.SetRequired(true);
    // The palette is compared after SetRequired, a change of state that must not recolour this
    // control.
    EXPECT_EQ(list.palette(), before);
}

// The header colour is set on the header and on the list itself, so both palettes have to be
// checked.
TEST(ObjectList, CaptionAndHeaderColour) {
    TjvObjectList list;
    list.SetCaption(QStringLiteral("Cuentas bancarias"));
    EXPECT_EQ(list.Caption(), QStringLiteral("Cuentas bancarias"));
    list.SetHeaderColor(QColor(200, 210, 230));
    EXPECT_EQ(list.Header()->palette().color(QPalette::Window), QColor(200, 210, 230));
    EXPECT_EQ(list.palette().color(QPalette::Window), QColor(200, 210, 230));
}

}  // namespace

// ------------------------------------------------------------------- with list properties

#include "Framework/Core/ObjectFactory.h"
#include "Framework/Core/ObjectLists.h"
#include "Framework/Data/Persistence.h"

namespace {

// The two test classes refer to each other, so the body of DeclareProperties comes after
// TuEmpleado, where its StaticClass can be named.
class TuFamiliar : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TuFamiliar, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override;
};

class TuEmpleado : public TSystemObject {
    TARVELO_SYSTEM_OBJECT(TuEmpleado, TSystemObject)
public:
    void DeclareProperties(TSystemObject* owner) override {
        TSystemObject::DeclareProperties(owner);
        Caption = QStringLiteral("Empleado");
        TableName = QStringLiteral("U_EMPLEADOS");
        DisplayFields = QStringLiteral("NOMBRE");
        AddStringProperty(QStringLiteral("NOMBRE"), 50);
        // The second argument, EMPLEADO, is the name of the property by which each TuFamiliar
        // links back to its owner; the two names must stay the same.
        AddEmbededListProperty(QStringLiteral("FAMILIARES"), QStringLiteral("EMPLEADO"), TuFamiliar::StaticClass());
    }
};

void TuFamiliar::DeclareProperties(TSystemObject* owner) {
    TSystemObject::DeclareProperties(owner);
    Caption = QStringLiteral("Familiar");
    TableName = QStringLiteral("U_FAMILIARES");
    DisplayFields = QStringLiteral("NOMBRE");
    AddLinkedObjectProperty(QStringLiteral("EMPLEADO"), TuEmpleado::StaticClass());
    AddStringProperty(QStringLiteral("NOMBRE"), 50);
    AddIntegerProperty(QStringLiteral("ORDEN"));
}

// Grid rows come from the data layer's row filler (no database is read).
struct ListPropertyFixture : ::testing::Test {
    // A fixture is built for each test, but the static makes the classes register once per
    // process. The object store is set every time, since the destructor clears it so that later
    // tests do not inherit it.
    ListPropertyFixture() {
        static const bool registered = [] {
            RegisterSystemObjectClass<TuFamiliar>();
            RegisterSystemObjectClass<TuEmpleado>();
            return true;
        }();
        (void)registered;
        SetObjectStore(&DataObjectStore());
    }
    ~ListPropertyFixture() override { SetObjectStore(nullptr); }
};

// Follows a list property from its layout to the cells: the item template says which column shows
// what, the property is tied to the control, and the rows are then filled from its items.
TEST_F(ListPropertyFixture, AnEmbeddedListShowsItselfAgainWhenItChanges) {
    auto empleado = SystemObjectFactory().Create<TuEmpleado>();
    empleado->InitNewObject();
    auto* familiares = static_cast<TEmbededListProperty*>(empleado->PropertyByName(QStringLiteral("FAMILIARES")));
    // The column numbers are set on the template, not on the items: NOMBRE goes to column 0, ORDEN
    // to 1, and the key to 2, past the two visible columns.
    TSystemObject* layout = familiares->GetItemTemplate();
    layout->PropertyByName(QStringLiteral("NOMBRE"))->SetColumnIndex(0);
    layout->PropertyByName(QStringLiteral("ORDEN"))->SetColumnIndex(1);
    layout->UuidColumn = 2;

    TjvObjectList list;
    list.Grid()->SetColCount(2);
    list.SetCell(0, 0, QStringLiteral("NOMBRE"));
    list.SetCell(1, 0, QStringLiteral("ORDEN"));
    // The tie is made in both directions: the list carries the property as its tag, and the
    // property knows the list as its control.
    list.SetTag(familiares);
    familiares->SetControl(&list);
    for (const char* n : {"Ana", "Beto"})
        familiares->AddNew()->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QString::fromLatin1(n));
    list.RefreshFromProperty();
    // The header and two items make three rows, so the item at index 0 is in row 1 and Beto, at
    // index 1, is in row 2.
    EXPECT_EQ(list.RowCount(), 3);
    EXPECT_EQ(list.Cell(0, 2), QStringLiteral("Beto"));
    // The test never sets ORDEN: the second item has the number 2 from being added to the list.
    EXPECT_EQ(list.Cell(1, 2), QStringLiteral("2"));
    // SetUuidCol was not called on this list; the column comes from UuidColumn of the template.
    EXPECT_EQ(list.UuidCol(), 2);
    EXPECT_EQ(list.Cell(2, 1), familiares->GetItem(0)->Uuid);
    EXPECT_GE(list.ColumnWidth(0), list.TextWidth(QStringLiteral("NOMBRE")));

    // The framework selects the row of an item it added or edited.
    list.SelectByUuid(familiares->GetItem(1)->Uuid);
    EXPECT_EQ(list.CurrentRow(), 2);
    // Beto goes from row 2 to row 1 and the selection goes with him. No refresh is asked for here,
    // so the move itself must update the grid.
    familiares->MoveItemUp(list);
    EXPECT_EQ(list.Cell(0, 1), QStringLiteral("Beto"));
    EXPECT_EQ(list.CurrentRow(), 1);

    // A check list is not refilled from the grid's rows.
    list.SetStyle(osLinkedMultiselect);
    list.RefreshFromProperty();
    EXPECT_EQ(list.CheckList()->count(), 0);
    // The list was declared after empleado and is destroyed before it, so the property must let go
    // of the control while it still exists.
    familiares->SetControl(nullptr);
}

// An empty list keeps one blank row: it holds no object and is never drawn highlighted,
// whatever the grid's painter; a row with an item still is.
TEST(ObjectList, TheBlankRowOfAnEmptyListIsNotHighlighted) {
    // Both ways of painting are tried, because each has to leave out the highlight on its own
    // account.
    for (const bool ownColours : {false, true}) {
        SCOPED_TRACE(ownColours ? "own colours" : "plain");
        THostWindow host;
        TjvObjectList list(&host);
        list.resize(300, 160);
        TObjectGrid* grid = list.Grid();
        grid->SetColCount(2);
        grid->SetRowCount(2);
        grid->SetCell(0, 0, QStringLiteral("CODIGO"));
        grid->SetCell(1, 0, QStringLiteral("DESCRIPCION"));
        list.SetUuidCol(2);
        if (ownColours) list.SetAlternateColors(true);
        host.ShowActive();
        grid->setFocus();
        // An ASSERT, because the colour check that follows means nothing unless row 1 really
        // counts as blank.
        ASSERT_TRUE(grid->BlankRow(1));
        const QColor highlight = grid->palette().color(QPalette::Active, QPalette::Highlight);
        // Takes a new picture at each call, as the cells change between the two uses. Grid row 1
        // is model row 0.
        auto rowColour = [&] {
            const QImage picture = list.grab().toImage();
            const QRect r = grid->visualRect(grid->model()->index(0, 1));
            return DominantColor(picture,
                                 QRect(grid->viewport()->mapTo(&list, r.topLeft()), r.size()).adjusted(2, 2, -2, -2));
        };
        // The grid has the focus and this is its only row below the header, so a highlight would
        // show here if the blank row were painted like others.
        EXPECT_NE(rowColour(), highlight);
        grid->SetCell(0, 1, QStringLiteral("1"));
        grid->SetCell(2, 1, QStringLiteral("u1"));
        EXPECT_FALSE(grid->BlankRow(1));
        // The same row with a code and a key is no longer blank, and once selected it is
        // highlighted again. This shows that the highlight is held back for the blank row and not
        // lost altogether.
        grid->SetRow(1);
        EXPECT_EQ(rowColour(), highlight);
    }
}

}  // namespace
