// The grid colour schemes: the six schemes' colours (checked against their stored
// colour values, blue-green-red), which rows take which colour, an unknown scheme
// number, a real grid painted with the scheme, its headers in their own letters.
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

#include "Framework/Ui/StyleManager.h"
#include "UiTestSupport.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {
// A stored colour value is 0x00BBGGRR.
QColor FromStored(quint32 value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }
}  // namespace

TEST(StyleManager, TheSixSchemesMatchTheirStoredValues) {
    const struct {
        int number;
        const char* name;
        quint32 even, odd, fixed, background, selection;
    } rows[] = {
        {0, "Azul", 16711149, 14803152, 14472640, 15921633, 13870807},
        {1, "Rojo", 15526655, 13354751, 10327039, 14539263, 8388863},
        {2, "Verde", 15269866, 12189630, 7733120, 14024664, 16238015},
        {3, "Gris", 15790320, 14803425, 12829635, 15395562, 6997704},
        {4, "Marron", 15000817, 12434909, 8947905, 14474477, 8256767},
        {5, "Amarillo", 13828095, 9761278, 7003376, 12320767, 9673441},
    };
    TSystemStyleManager m;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        m.SetScheme(r.number);
        EXPECT_EQ(m.Scheme(), r.number);
        EXPECT_STREQ(ColourScheme(r.number).name, r.name);
        EXPECT_EQ(m.EvenRows, FromStored(r.even));
        EXPECT_EQ(m.OddRows, FromStored(r.odd));
        EXPECT_EQ(m.FixedCells, FromStored(r.fixed));
        EXPECT_EQ(m.Background, FromStored(r.background));
        EXPECT_EQ(m.Selection, FromStored(r.selection));
    }
    m.SetScheme(1);
    EXPECT_EQ(m.Selection.name(), "#ff0080");
}

TEST(StyleManager, AnUnknownNumberIsStoredButKeepsTheColours) {
    TSystemStyleManager m;
    EXPECT_EQ(m.Scheme(), 3);  // grey until a session sets one
    const QColor grey = m.EvenRows;
    m.SetScheme(7);
    EXPECT_EQ(m.Scheme(), 7);
    EXPECT_EQ(m.EvenRows, grey);
    m.SetScheme(2);
    m.SetScheme(-1);
    EXPECT_EQ(m.EvenRows, FromStored(15269866));  // still green
}

TEST(StyleManager, RowOneIsOddRowTwoEvenSelectionWinsHeaderKeepsItsColour) {
    TSystemStyleManager m;
    m.SetScheme(0);
    const struct {
        int row;
        bool selected, fixed;
        bool painted;
        QColor colour;
    } cases[] = {
        {1, false, false, true, m.OddRows},  {2, false, false, true, m.EvenRows}, {7, false, false, true, m.OddRows},
        {2, true, false, true, m.Selection}, {0, false, false, false, QColor()},  {0, true, false, false, QColor()},
        {3, false, true, false, QColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        QColor colour;
        EXPECT_EQ(m.RowBrush(c.row, c.selected, c.fixed, colour), c.painted);
        if (c.painted) {
            EXPECT_EQ(colour, c.colour);
        }
    }
}

TEST(StyleManager, AGridPaintsItsRowsInTheScheme) {
    TSystemStyleManager m;
    m.SetScheme(1);
    QStandardItemModel model(3, 2);
    THostWindow host;
    auto* grid = new QTableView(&host);
    grid->setModel(&model);
    grid->setGeometry(0, 0, 300, 200);
    grid->setShowGrid(false);
    m.ApplyToGrid(grid);
    ASSERT_NE(qobject_cast<TSchemeRowDelegate*>(grid->itemDelegate()), nullptr);
    host.ShowActive();
    grid->clearSelection();
    grid->setCurrentIndex(QModelIndex());
    const QImage image = SavePicture(grid, "StyleManager-rojo");
    auto cellColour = [&](int row) {
        const QRect r = grid->visualRect(model.index(row, 1));
        const QPoint p = grid->viewport()->mapTo(grid, r.center());
        return QColor(image.pixel(p));
    };
    EXPECT_EQ(cellColour(0), m.OddRows);   // grid row 1
    EXPECT_EQ(cellColour(1), m.EvenRows);  // grid row 2
    EXPECT_EQ(cellColour(2), m.OddRows);
    EXPECT_EQ(grid->palette().color(QPalette::Base), m.Background);

    // a grid that draws its own cells keeps its drawing
    QTableView own;
    struct TMine : QStyledItemDelegate {};
    auto* custom = new TMine();
    custom->setParent(&own);
    own.setItemDelegate(custom);
    m.ApplyToGrid(&own);
    EXPECT_EQ(own.itemDelegate(), custom);
}

// A selected row crosses every column: the headers of a grid with the scheme are still
// drawn in their own letters, as with nothing selected, and so are an item list's.
TEST(StyleManager, ASelectedRowLeavesTheHeadersLettersAlone) {
    QStandardItemModel model(3, 3);
    model.setHorizontalHeaderLabels(
        {QStringLiteral("LEGAJO"), QStringLiteral("FECHA NACIMIENTO"), QStringLiteral("CUENTA BANCARIA")});
    THostWindow host;
    auto* grid = new QTableView(&host);
    grid->setModel(&model);
    grid->setGeometry(0, 0, 400, 120);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SystemStyleManager().ApplyToGrid(grid);
    host.ShowActive();
    QHeaderView* header = grid->horizontalHeader();
    grid->clearSelection();
    grid->setCurrentIndex(QModelIndex());
    const QImage plain = header->grab().toImage();
    grid->selectRow(1);
    EXPECT_TRUE(header->grab().toImage() == plain);
    grid->setCurrentIndex(model.index(2, 1));
    EXPECT_TRUE(header->grab().toImage() == plain);
}
