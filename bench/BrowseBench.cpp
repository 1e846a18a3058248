// The browse window over 100,000 rows of one class (text, integer, money, date, boolean,
// code, one reference, a sum and a count), against the raw SELECT of the same text with
// every column read as text. Floors and window runs take turns; the medians are printed.
//   browse open vs raw select ratio: Open until the rows and totals are in the grid and
//     the first screen is painted, then Ctrl+End painted.
//   header sort vs ordered select ratio: a double click on the money header (reload and
//     sort) until painted, against the raw SELECT ordered by that column.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "BrowseBenchModel.h"
#include "PersistenceBench.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/ObjectQuery.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/TableGeneration.h"
#include "Platform/Base/FormatSettings.h"
#include "Platform/Base/HeapPages.h"
#include "Shell/BrowseWindow.h"
#include "support/TestDatabase.h"

using namespace tarvelo;

namespace {

using bench::Fill;
using bench::TbMovimiento;
using bench::TbSucursal;

void Paint(QWidget* w) {
    w->repaint();
    QApplication::processEvents();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QApplication app(argc, argv);
    TFormatSettings::SetCurrent(TFormatSettings::Argentine());
    const bool smoke = tarvelo::bench::IsSmoke(argc, argv);
    const int count = smoke ? 2000 : 100000;
    const int rounds = smoke ? 1 : 5;
    RegisterSystemObjectClass(TbSucursal::StaticClass());
    RegisterSystemObjectClass(TbMovimiento::StaticClass());
    test::TRecordingShell shell;
    test::TTestDatabase db;
    TSystemDataManager& m = db.Manager();
    UpdateClassStructure(TbSucursal::StaticClass(), -1, &m);
    UpdateClassStructure(TbMovimiento::StaticClass(), -1, &m);
    m.RunDelayedQueries();
    Fill(m, count);

    TSystemObjectQuery text;
    text.SelectClass(QStringLiteral("TbMovimiento"), 1);
    const QString sql = text.SelectText(QStringLiteral("SELF.ESTADO <> 'D' "), QString());
    const QString ordered = text.SelectText(QStringLiteral("SELF.ESTADO <> 'D' "), QStringLiteral("SELF.IMPORTE"));

    std::vector<double> openRatios, sortRatios;
    int loadedAtFirstPaint = 0;
    for (int r = 0; r < rounds; ++r) {
        int rawRows = 0;
        const double floor = bench::TimeRawSelect(m, sql, rawRows);
        QElapsedTimer t;
        t.start();
        auto* window = new TfrmBrowseClass;
        window->resize(1000, 700);
        window->Open(TbMovimiento::StaticClass(), 0, 0);
        window->show();
        Paint(window);
        loadedAtFirstPaint = window->Grid()->RowCount() - 2;  // less header and totals
        QTest::keyClick(window->View(), Qt::Key_End, Qt::ControlModifier);
        Paint(window);
        const double open = t.nsecsElapsed() / 1e9;
        if (rawRows != count || loadedAtFirstPaint != count) {
            std::fprintf(stderr, "filas: %d en crudo, %d en la grilla, %d esperadas\n", rawRows, loadedAtFirstPaint,
                         count);
            return 1;
        }
        openRatios.push_back(open / floor);

        const double sortFloor = bench::TimeRawSelect(m, ordered, rawRows);
        QHeaderView* header = window->View()->horizontalHeader();
        t.restart();
        window->HeaderDoubleClick(2, header->sectionViewportPosition(2) + header->sectionSize(2) / 2);
        Paint(window);
        const double sort = t.nsecsElapsed() / 1e9;
        sortRatios.push_back(sort / sortFloor);
        window->Config().Clear();  // the next round starts from the declared layout
        window->Config().Delete(QStringLiteral("BROWSE:TbMovimiento"));
        delete window;
        std::printf("round %d: open %.3f s (raw %.3f s), sort %.3f s (raw ordered %.3f s)\n", r + 1, open, floor, sort,
                    sortFloor);
    }
    std::printf("rows loaded at first paint: %d\n", loadedAtFirstPaint);
    std::printf("browse open vs raw select ratio: %.2f\n", Median(openRatios));
    std::printf("header sort vs ordered select ratio: %.2f\n", Median(sortRatios));
    return 0;
}
