// The browse window's outputs of a 20,000-row, 8-column list already loaded in the grid.
// Rounds alternate; the medians are printed.
//   list printout vs raw select ratio: the printout laid out and prepared into pages,
//     against the list's SELECT with every value read as text and dropped.
//   excel export vs xlsxwriter ratio: the workbook, against the same cells written with
//     the same formats straight through the workbook writer from rows held in memory.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <xlsxwriter.h>

#include "BenchSmoke.h"
#include "BrowseBenchModel.h"
#include "PersistenceBench.h"
#include "Framework/Data/ObjectQuery.h"
#include "Platform/Base/HeapPages.h"
#include "Shell/BrowsePrintout.h"
#include "Framework/Core/LinkedObjects.h"
#include "Framework/Core/ObjectFactory.h"
#include "Framework/Data/SystemData.h"
#include "Framework/Data/TableGeneration.h"
#include "Platform/Base/FormatSettings.h"
#include "Shell/BrowseWindow.h"
#include "Shell/BrowseWorkbook.h"
#include "support/RecordingShell.h"
#include "support/TestDatabase.h"

using namespace tarvelo;

namespace {

using bench::Fill;
using bench::TbMovimiento;
using bench::TbSucursal;

// One cell as the floor keeps it: a text or a number, and its format's index.
struct TCell {
    QByteArray text;  // empty: a number
    double number = 0;
    // Index into the formats of WriteDirect, 0 to 12; 0 means no format.
    int format = 0;
};

// The floor: the same cells, already typed, written with the same formats.
double WriteDirect(const std::vector<std::vector<TCell>>& rows, const QString& path) {
    // The position is the index a cell carries, so the order must not change. Entries 11 and 12
    // repeat 4 and 5 for the bold variants; 6 has no number format and is only bold.
    static const char* const numberFormats[] = {nullptr,
                                                "dd/MM/yyyy",
                                                "dd/MM/yyyy hh:mm",
                                                "hh:mm",
                                                "#,##0",
                                                "#,##0.00",
                                                nullptr,
                                                "0000-00000000",
                                                "$ #,##0.00;[Red]$ -#,##0.00",
                                                "0.00%",
                                                "0%",
                                                "#,##0",
                                                "#,##0.00"};
    QElapsedTimer t;
    t.start();
    // Kept in a variable because the writer gets a bare pointer into it.
    const QByteArray name = path.toLocal8Bit();
    lxw_workbook* book = workbook_new(name.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* formats[13] = {nullptr};
    // Starts at 1: entry 0 stays null, which the library takes as the default format.
    for (int i = 1; i < 13; ++i) {
        formats[i] = workbook_add_format(book);
        if (numberFormats[i]) format_set_num_format(formats[i], numberFormats[i]);
        if (i == 6 || i == 11 || i == 12) format_set_bold(formats[i]);
    }
    // Row r lands on sheet row r + 4, leaving the first four free.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const TCell& cell = rows[r][c];
            // An empty text marks a number, so an empty string can't be represented in these rows.
            if (!cell.text.isEmpty())
                worksheet_write_string(sheet, static_cast<lxw_row_t>(r + 4), static_cast<lxw_col_t>(c),
                                       cell.text.constData(), formats[cell.format]);
            else
                worksheet_write_number(sheet, static_cast<lxw_row_t>(r + 4), static_cast<lxw_col_t>(c), cell.number,
                                       formats[cell.format]);
        }
    // The library assembles and writes the file when the workbook is closed, and frees it with its
    // formats. The clock must be read after this, or most of the cost would be missed.
    workbook_close(book);
    return t.nsecsElapsed() / 1e9;
}

// Sorts a copy and takes the middle, index 2 of five rounds; it needs at least one.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    tarvelo::UseHugePagesForHeap(argv);
    QApplication app(argc, argv);
    TFormatSettings::SetCurrent(TFormatSettings::Argentine());
    const bool smoke = bench::IsSmoke(argc, argv);
    const int count = smoke ? 500 : 20000;
    const int rounds = smoke ? 1 : 5;
    RegisterSystemObjectClass(TbSucursal::StaticClass());
    RegisterSystemObjectClass(TbMovimiento::StaticClass());
    test::TRecordingShell shell;
    test::TTestDatabase db;
    TSystemDataManager& m = db.Manager();
    // The tables are made from the registered classes, and the queued statements run, before Fill
    // inserts into them.
    UpdateClassStructure(TbSucursal::StaticClass(), -1, &m);
    UpdateClassStructure(TbMovimiento::StaticClass(), -1, &m);
    m.RunDelayedQueries();
    Fill(m, count);

    auto* window = new TfrmBrowseClass;
    window->resize(1000, 700);
    // Loads the list without showing the window; the grid is all that the printout and the export
    // need.
    window->Open(TbMovimiento::StaticClass(), 0, 0);
    const TBrowseGrid& grid = *window->Grid();
    // Two rows more than the data: the header and the totals. A short list would make both ratios
    // meaningless, so the run stops here.
    if (grid.RowCount() != count + 2) {
        std::fprintf(stderr, "filas: %d en la grilla, %d esperadas\n", grid.RowCount() - 2, count);
        return 1;
    }
    // The floor's rows: the cells the export writes, typed once, out of the timing.
    std::vector<std::vector<TCell>> rows(static_cast<size_t>(count));
    // Repeats the formulas of Fill, in the column order of TbMovimiento; if one changes, the other
    // must follow or the two workbooks differ.
    for (int i = 0; i < count; ++i) {
        auto& row = rows[static_cast<size_t>(i)];
        row.push_back({QStringLiteral("Movimiento número %1").arg(i).toUtf8(), 0, 0});
        row.push_back({{}, static_cast<double>(i), 4});
        row.push_back({{}, ((i * 7919) % 100000) / 7.0 - 5000, 5});
        // With format 7, row 5 holds 100000005 and shows 0001-00000005.
        row.push_back({{}, 100000000.0 + i, 7});
        // The date as Excel counts days: 45352 is 1 March 2024, the date Fill gives each row.
        row.push_back({{}, 45352, 1});
        row.push_back({QByteArray("NO"), 0, 0});
        row.push_back({QStringLiteral("Débito").toUtf8(), 0, 0});
        row.push_back({QStringLiteral("Sucursal %1").arg(i % 50).toUtf8(), 0, 0});
    }

    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("lista.xlsx"));
    const QString direct = dir.filePath(QStringLiteral("directo.xlsx"));
    // The export takes an object of the listed class besides the grid. Its UuidColumn is copied
    // from the window's own object so that both agree on that column.
    TSystemObjectPtr row = SystemObjectFactory().CreateObject(TbMovimiento::StaticClass());
    row->UuidColumn = window->BrowseObject()->UuidColumn;
    TSystemObjectQuery text;
    text.SelectClass(QStringLiteral("TbMovimiento"), 1);
    const QString sql = text.SelectText(QStringLiteral("SELF.ESTADO <> 'D' "), QString());
    // Taken once before the rounds, so gathering it is not part of the printout's time.
    const TBrowsePrintSource source = window->PrintSource();
    std::vector<double> printRatios;
    for (int r = 0; r < rounds; ++r) {
        int rawRows = 0;
        const double floor = bench::TimeRawSelect(m, sql, rawRows);
        QElapsedTimer t;
        t.start();
        // A new report each round, so layout and pages are built from nothing every time instead
        // of being reused.
        TBrowsePrintReport report;
        report.BuildLayout(source);
        if (!report.PrepareReport()) {
            std::fprintf(stderr, "%s\n", report.LastError().toLocal8Bit().constData());
            return 1;
        }
        const double took = t.nsecsElapsed() / 1e9;
        printRatios.push_back(took / floor);
        std::printf("round %d: printout %.3f s (%d pages), raw select %.3f s (%d rows)\n", r + 1, took,
                    report.PageCount(), floor, rawRows);
    }

    // Runs apart from the printouts, each export right after its own floor so that both meet a
    // similar load on the machine. Each side overwrites its own file.
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) {
        const double floor = WriteDirect(rows, direct);
        QElapsedTimer t;
        t.start();
        QString error;
        // Works from the grid already loaded, so no query text is passed and the floor likewise
        // starts from rows in memory.
        if (!WriteBrowseWorkbook(*window->BrowseObject(), *row, grid, window->Config(), TBrowseWorkbookTitles{},
                                 exported, &error)) {
            std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
            return 1;
        }
        const double took = t.nsecsElapsed() / 1e9;
        ratios.push_back(took / floor);
        std::printf("round %d: export %.3f s, xlsxwriter %.3f s\n", r + 1, took, floor);
    }
    // The object goes back to the factory that created it. The window is deleted after the last
    // use of `grid`, which refers to its contents, and before the database declared above it
    // closes.
    SystemObjectFactory().FreeObject(row);
    delete window;
    std::printf("list printout vs raw select ratio: %.2f\n", Median(printRatios));
    std::printf("excel export vs xlsxwriter ratio: %.2f\n", Median(ratios));
    return 0;
}
