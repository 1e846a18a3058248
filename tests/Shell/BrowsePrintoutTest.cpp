// ctest-labels: data ui
// The browse window's printout against a fresh database: the report laid out from the
// list's shown columns (scaled to the page), every row and the totals, title and filter,
// the page number on every page in both orientations, the docked preview that lays the
// report out again for another paper, and the PDF export with its document fields.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include "BrowseModel.h"
#include "Framework/Ui/GridConfig.h"
#include "Framework/Ui/GridExportDialog.h"
#include "Framework/Ui/PrintPreview.h"
#include "Platform/Export/ListPrintLayout.h"
#include "Shell/BrowseGrid.h"
#include "Shell/BrowsePrintout.h"
#include "Shell/BrowseWindow.h"
#include "support/PdfTools.h"
#include "support/TestFiles.h"

using namespace tarvelo;
using namespace tarvelo::test;

namespace {

const QString kPrintCity = QStringLiteral("CIUDAD-CORDOBA-0000001");

// Every text of a prepared page, in order.
QStringList PageTexts(const TPreparedReport& pages, int index) {
    // Collects the texts as prepared, so a test can ask whether a caption or a value was really
    // printed on that page.
    QStringList out;
    for (const TPreparedText& t : pages.Page(index).texts) out << t.text;
    return out;
}

const TReportMemo* Memo(const TReportPage& page, const char* name) { return page.FindMemo(QString::fromLatin1(name)); }

TEST(BrowsePrintLayout, ColumnsScaledToThePageAndTheFixedMemosPlacedForItsWidth) {
    struct Case {
        const char* name;
        bool landscape;
        std::vector<int> widths;
        // Lists only the columns that take a place. In the hidden case three widths go in and two
        // places come out, the third column moving up to 135 = 30 + 100 + 5.
        std::vector<std::pair<int, int>> placed;  // left, width of each column
        // The page number keeps 290 from the right edge: on the 794 wide portrait sheet it starts
        // at 504, and on the 1123 wide landscape one at 833. The title's width is the sheet less
        // 30, so 764 and 1093.
        int titleWidth, subtitleLeft, subtitleWidth, pageNumberLeft, dateLeft;
    };
    // Offsets are scaled from the left start of 30, which itself stays. In portrait the room is
    // 794 - 60 = 734, so the factor is 734 / 1245: the second column starts at 30 + 505 * 734 /
    // 1245, rounded to 328, and the first is 500 * 734 / 1245 wide, rounded to 295.
    const std::vector<Case> cases = {
        // fits: from 30, 5 between
        {"landscape, fits", true, {100, 200}, {{30, 100}, {135, 200}}, 1093, 57, 1036, 833, 25},
        // 30 + 505 + 405 + 305 = 1245 > 1063: each place and width times 1063 / 1245
        {"landscape, scaled", true, {500, 400, 300}, {{30, 427}, {461, 342}, {807, 256}}, 1093, 57, 1036, 833, 25},
        // a hidden column (width 1) takes no place
        {"landscape, hidden", true, {100, 1, 200}, {{30, 100}, {135, 200}}, 1093, 57, 1036, 833, 25},
        // portrait: 794 wide; the subtitle as wide as the title, the page number back on the paper
        {"portrait, scaled", false, {500, 400, 300}, {{30, 295}, {328, 236}, {566, 177}}, 764, 0, 764, 504, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TReportPage page;
        page.SetPaper(kPaperA4, c.landscape);
        std::vector<TListPrintColumn> columns;
        for (size_t i = 0; i < c.widths.size(); ++i)
            columns.push_back({int(i), QStringLiteral("P%1").arg(i), QStringLiteral("Columna %1").arg(i), c.widths[i],
                               TReportAlign::Left});
        LayoutBrowsePrint(page, columns);
        ASSERT_EQ(page.bands.size(), 4u);
        // Four fixed memos come first, then a header and a data memo for each printed column. The
        // indexes 4 + 2i and 5 + 2i below depend on that order.
        ASSERT_EQ(page.memos.size(), 4 + 2 * c.placed.size());
        for (size_t i = 0; i < c.placed.size(); ++i) {
            SCOPED_TRACE(i);
            const TReportMemo& header = page.memos[4 + 2 * i];
            const TReportMemo& data = page.memos[5 + 2 * i];
            // Header and data must share both place and width, or a caption would no longer stand
            // over its values.
            EXPECT_EQ(header.left, c.placed[i].first);
            EXPECT_EQ(header.width, c.placed[i].second);
            EXPECT_EQ(data.left, c.placed[i].first);
            EXPECT_EQ(data.width, c.placed[i].second);
            EXPECT_LE(data.left + data.width, page.width - 30) << "the columns end before the page width less 30";
        }
        EXPECT_EQ(Memo(page, "Titulo")->width, c.titleWidth);
        EXPECT_EQ(Memo(page, "Subtitulo")->left, c.subtitleLeft);
        EXPECT_EQ(Memo(page, "Subtitulo")->width, c.subtitleWidth);
        EXPECT_EQ(Memo(page, "Memo1")->left, c.pageNumberLeft);
        EXPECT_EQ(Memo(page, "Memo2")->left, c.dateLeft);
        for (const char* name : {"Memo1", "Memo2", "Subtitulo"}) {
            const TReportMemo* m = Memo(page, name);
            EXPECT_GE(m->left, 0) << name;
            EXPECT_LE(m->left + m->width, page.width) << name << " stays on the paper";
        }
        // The fonts do not follow the scaling of the columns: the same pixel sizes are expected in
        // all four cases.
        EXPECT_EQ(Memo(page, "Titulo")->fontPixels, 19);
        EXPECT_EQ(Memo(page, "Subtitulo")->fontPixels, 14);
        EXPECT_EQ(Memo(page, "Memo1")->fontPixels, 11);
        // laid out again: the fixed memos stay, the columns are replaced
        LayoutBrowsePrint(page, {columns.front()});
        // Four fixed memos plus the two of the single column. Memos kept from the first layout
        // would make this number larger.
        EXPECT_EQ(page.memos.size(), 6u);
    }
}

class BrowsePrintout : public TBindingDatabaseTest {
protected:
    // The order matters: the base makes the database, the switches are cleared before the class is
    // registered, and the table has to exist before a row is saved.
    void SetUp() override {
        TBindingDatabaseTest::SetUp();
        TbEmpleado::Reset();
        RegisterSystemObjectClass<TbEmpleado>();
        UpdateClassStructure(TbEmpleado::StaticClass(), -1, &db.Manager());
        // Run before the first insert, so that nothing the structure update may have queued is
        // still waiting when rows are written.
        db.Manager().RunDelayedQueries();
        db.Manager().OperatorUuid = QStringLiteral("OPERADOR-DE-PRUEBA-001");
        // The operator's name and the version below are what the PDF export is expected to carry
        // as its author and in its producer field.
        db.Manager().OperatorName = QStringLiteral("Operador de Prueba");
        db.Manager().VersionText = QStringLiteral("2.4.1");
        Insert<TbCiudad>(kPrintCity, {{"NOMBRE", TValue("Cordoba")}, {"CODIGO", TValue(1)}});
        Insert<TbBanco>(QStringLiteral("BANCO-NACION-000000001"), {{"DENOMINACION", TValue("Banco Nacion")}});
        // Paths are noted instead of being opened on the desktop. The lambda captures the fixture,
        // so TearDown has to remove it before the fixture is destroyed.
        SetFileOpener([this](const QString& path) { opened << path; });
    }
    void TearDown() override {
        // The docked previews and the list go first and the base last, so that the database is
        // still there while the windows are being destroyed.
        for (QObject* form : shell.DockedForms()) delete form;
        // A test may have deleted the window already. The pointer is then null and the delete does
        // nothing.
        delete window.data();
        TbEmpleado::Reset();
        SetExportChooser(nullptr);
        SetFileOpener(nullptr);
        TBindingDatabaseTest::TearDown();
    }
    // Numbers run from 1 in the name and the LEGAJO but from 0 in the key and ORDEN. ORDEN rises
    // with the number, so "Empleado 1" is the first data row.
    void Employees(int count) {
        for (int i = 0; i < count; ++i) {
            auto o = SystemObjectFactory().Create<TbEmpleado>();
            o->InitNewObject();
            // Padding to 13 digits makes each key 22 characters long, like the city's and the
            // bank's: 9 for "EMPLEADO-" and 13 for the number.
            o->Uuid = QStringLiteral("EMPLEADO-%1").arg(i, 13, 10, QChar('0'));
            o->BasicProperty(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Empleado %1").arg(i + 1));
            o->BasicProperty(QStringLiteral("LEGAJO"))->SetAsInteger(i + 1);
            o->BasicProperty(QStringLiteral("SUELDO"))->SetAsFloat(1000.5 * (i + 1));
            o->BasicProperty(QStringLiteral("ORDEN"))->SetAsInteger(i);
            // Each row carries this text in a property lists do not show. If it were printed by
            // mistake, the check on each page would find it.
            o->BasicProperty(QStringLiteral("NOTAS"))->SetAsString(QStringLiteral("nunca impresa"));
            dynamic_cast<TLinkedObjectProperty*>(o->PropertyByName(QStringLiteral("CIUDAD")))
                ->SetLinkedUuid(kPrintCity);
            EXPECT_TRUE(o->SaveObject()) << db.Manager().LastError().toStdString();
        }
    }
    void OpenWindow() {
        window = new TfrmBrowseClass;
        window->Open(TbEmpleado::StaticClass(), 0, 0);
        // Set after Open, so that this is the title in force when the printout and the export take
        // it over.
        window->setWindowTitle(QStringLiteral("Empleados"));
        window->resize(1200, 400);
        window->show();
        // Lets the show and resize events be handled, so the view has its real geometry before
        // anything is printed.
        QApplication::processEvents();
    }
    TfrmPrintPreview* Print() {
        window->PrintClick();
        // The newest form is the last one docked. With nothing docked the index is -1, for which
        // value() returns null, and the caller's assertion stops the test.
        return qobject_cast<TfrmPrintPreview*>(shell.DockedForms().value(shell.DockedForms().size() - 1));
    }

    // Becomes null by itself when the window is destroyed, which lets a test delete the list early
    // without TearDown deleting it again.
    QPointer<TfrmBrowseClass> window;
    QStringList opened;
};

TEST_F(BrowsePrintout, EveryRowAndTheTotalsUnderTheShownColumnsOnEveryPage) {
    Employees(60);
    OpenWindow();
    // the operator hides "Activo": not printed
    window->View()->setColumnHidden(3, true);
    TfrmPrintPreview* preview = Print();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Impresión de Empleados"));
    EXPECT_TRUE(shell.FormCalls().last().contains(QStringLiteral("img=-1 closable=1")))
        << shell.FormCalls().last().toStdString();
    TReport* report = preview->Report();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->Page.landscape);
    EXPECT_EQ(report->Page.paper, kPaperA4);
    const TPreparedReport& pages = report->PreparedPages();
    ASSERT_GE(pages.PageCount(), 2) << "60 rows and the totals do not fit one page of 14-unit rows";
    const QString nameCaption = window->BrowseObject()->PropertyByName(QStringLiteral("NOMBRE"))->GetCaption();
    const QString activeCaption = window->BrowseObject()->PropertyByName(QStringLiteral("ACTIVO"))->GetCaption();
    // An empty caption would match a blank text, and the caption checks in the loop would then
    // prove nothing.
    ASSERT_FALSE(nameCaption.isEmpty());
    QStringList all;
    for (int p = 0; p < pages.PageCount(); ++p) {
        SCOPED_TRACE(p);
        const QStringList texts = PageTexts(pages, p);
        EXPECT_TRUE(texts.contains(QStringLiteral("Empleados")));
        EXPECT_TRUE(texts.contains(nameCaption)) << "the captions on every page";
        EXPECT_TRUE(texts.contains(QStringLiteral("%1 de %2").arg(p + 1).arg(pages.PageCount())));
        EXPECT_FALSE(texts.contains(activeCaption)) << "a hidden column is not printed";
        EXPECT_FALSE(texts.contains(QStringLiteral("nunca impresa"))) << "a property not shown in lists";
        // Rows are spread over the pages, so the names are looked for in the texts of all pages
        // together; title, captions and page number are checked page by page.
        all << texts;
    }
    for (int i = 1; i <= 60; ++i) EXPECT_TRUE(all.contains(QStringLiteral("Empleado %1").arg(i))) << i;
    EXPECT_TRUE(all.contains(QStringLiteral("Cordoba")));
    EXPECT_TRUE(all.contains(QStringLiteral("Cant: 60"))) << "the totals row is the last row printed";
    // Column 2 is SUELDO and row 1 the first employee. The grid's own text is compared, not the
    // number 1000.5, because the print has to show the amount formatted.
    EXPECT_TRUE(all.contains(window->Grid()->Cell(2, 1))) << "amounts as the list shows them";
}

TEST_F(BrowsePrintout, ThePreviewLaysTheReportOutAgainForPortraitEvenAfterTheListCloses) {
    Employees(3);
    OpenWindow();
    TfrmPrintPreview* preview = Print();
    ASSERT_NE(preview, nullptr);
    TReport* report = preview->Report();
    // Holds the number of pages before the change, despite its name; the new layout has to come
    // out with the same number.
    const int rows = report->PreparedPages().PageCount();
    // With the list gone, the preview can lay out the report again only from the columns and rows
    // it took when it was made.
    delete window.data();
    preview->cmbOrientation->setCurrentText(QStringLiteral("Vertical"));
    // Applies both combo boxes to the report and prepares its pages again, so the checks on the
    // layout come after it.
    preview->cmbPaperChange();
    EXPECT_FALSE(report->Page.landscape);
    EXPECT_EQ(Memo(report->Page, "Memo1")->left, 504);
    EXPECT_EQ(Memo(report->Page, "Titulo")->width, 764);
    EXPECT_EQ(report->PreparedPages().PageCount(), rows);
    const QStringList texts = PageTexts(report->PreparedPages(), 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("Empleado 3"))) << "the rows taken stay";
    // Places left over from the wider landscape sheet would reach past the right edge in portrait
    // and be caught here.
    for (const TPreparedText& t : report->PreparedPages().Page(0).texts)
        EXPECT_LE(t.rect.right(), report->PreparedPages().Page(0).size.width()) << t.text.toStdString();
}

TEST_F(BrowsePrintout, ThePdfExportCarriesTheListsTitleProducerAndAuthor) {
    Employees(3);
    OpenWindow();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("empleados.pdf"));
    // Answers in place of the export dialog. The file name is captured by copy, and returning true
    // stands for the operator accepting the choice.
    SetExportChooser([file](TExportChoice& choice) {
        EXPECT_TRUE(choice.offerPdf);
        choice.format = TExportFormat::Pdf;
        choice.fileName = file;
        // Asks for the file to be opened once written, which the list of opened paths confirms
        // below.
        choice.viewOnly = true;
        return true;
    });
    window->ExportClick();
    ASSERT_TRUE(QFile::exists(file)) << shell.Errors().join('\n').toStdString();
    EXPECT_TRUE(PdfReadsClean(file));
    // (the reader trims the blank an empty filter description leaves)
    EXPECT_EQ(PdfInfoField(file, QStringLiteral("Title")),
              (QStringLiteral("Empleados - ") + window->BrowseObject()->Filters().GetDescription()).trimmed());
    EXPECT_EQ(PdfInfoField(file, QStringLiteral("Producer")), QStringLiteral("Brisol ERP - 2.4.1"));
    EXPECT_EQ(PdfInfoField(file, QStringLiteral("Author")), QStringLiteral("Operador de Prueba"));
    EXPECT_EQ(opened, QStringList({file})) << "the view style opens the file once";
    // The folder holds the finished file and nothing else, so a temporary file left behind would
    // fail the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("empleados.pdf")}));
}

// The list's PDF: on the sheet the printout's preview chose (A4 landscape until then), every
// page's picture at one scale; under the name chosen only, another file of that name in
// other letters untouched, a folder in its place left as it was.
TEST_F(BrowsePrintout, ThePdfExportTakesThePreviewsSheetAtOneScale) {
    Employees(120);
    OpenWindow();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("empleados.pdf"));
    // The name differs from the exported one only in the case of its ending. The test therefore
    // needs a file system that tells upper and lower case apart, or both names would mean one
    // file.
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("empleados.PDF")), "otro archivo"));
    // Sets a new chooser for each name, because the window asks it during ExportClick. Nothing is
    // opened afterwards, as viewOnly is false.
    const auto exportTo = [&](const QString& name) {
        SetExportChooser([name](TExportChoice& choice) {
            choice.format = TExportFormat::Pdf;
            choice.fileName = name;
            choice.viewOnly = false;
            return true;
        });
        window->ExportClick();
    };
    const auto pageSizes = [&](const QString& pdf) {
        QStringList sizes;
        // An unreadable file gives 0 pages and thus an empty list, which the caller's minimum of
        // two pages rejects.
        const int pages = PdfInfoField(pdf, QStringLiteral("Pages")).toInt();
        // The tool names a page's size with the number padded to four places, as in "Page    1
        // size", and reports it only for the pages asked for. Hence one call for each page, with
        // the same first and last number.
        for (int p = 1; p <= pages; ++p)
            sizes << PdfInfoField(pdf, QStringLiteral("Page %1 size").arg(p, 4),
                                  {QStringLiteral("-f"), QString::number(p), QStringLiteral("-l"), QString::number(p)});
        return sizes;
    };
    struct TCase {
        const char* name;
        QString paper, orientation;  // chosen in the preview; empty: no preview
        QString size;                // pdfinfo's, of every page
    };
    // The case without a preview has to come first, since a sheet chosen in a preview stays with
    // the window for later exports. Sizes are in points, 72 to the inch: Legal is 8.5 by 14
    // inches, so 612 x 1008, and Letter on its side is 11 by 8.5, so 792 x 612.
    const std::vector<TCase> cases = {
        {"no preview yet", QString(), QString(), QStringLiteral("842 x 595 pts (A4)")},
        {"Legal, portrait", QStringLiteral("Legal"), QStringLiteral("Vertical"), QStringLiteral("612 x 1008 pts")},
        {"Letter, landscape", QStringLiteral("Carta"), QStringLiteral("Apaisado"),
         QStringLiteral("792 x 612 pts (letter)")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.paper.isEmpty()) {
            TfrmPrintPreview* preview = Print();
            ASSERT_NE(preview, nullptr);
            preview->cmbPaper->setCurrentText(c.paper);
            preview->cmbOrientation->setCurrentText(c.orientation);
            preview->cmbPaperChange();
        }
        // Each case exports to the same path, so the later ones also show that an existing file of
        // that exact name is replaced.
        exportTo(file);
        ASSERT_TRUE(PdfReadsClean(file)) << shell.Errors().join('\n').toStdString();
        const QStringList sizes = pageSizes(file);
        ASSERT_GE(sizes.size(), 2) << "120 rows take more than a page";
        for (const QString& size : sizes) EXPECT_EQ(size, c.size);
        const QList<QStringList> placements = PdfPlacements(file);
        // One entry for each page. Comparing them all with the first finds a last, partly filled
        // page that was stretched to a scale of its own.
        ASSERT_EQ(placements.size(), sizes.size());
        for (const QStringList& placed : placements) EXPECT_EQ(placed, placements.first()) << "one scale";
    }
    EXPECT_EQ(ReadFileBytes(dir.filePath(QStringLiteral("empleados.PDF"))), QByteArray("otro archivo"));
    QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The sort goes by character code, which puts the capital "PDF" before "pdf" in the expected
    // list.
    entries.sort();
    EXPECT_EQ(entries, QStringList({QStringLiteral("empleados.PDF"), QStringLiteral("empleados.pdf")}));

    // a folder in the file's place: it stays, nothing beside it
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("carpeta.pdf")));
    // Forgets the messages so far, so that the error found below can only come from the export
    // onto the folder.
    shell.Clear();
    exportTo(dir.filePath(QStringLiteral("carpeta.pdf")));
    EXPECT_FALSE(shell.Errors().isEmpty());
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("carpeta.pdf"))).isDir());
    // The two files and the folder. A fourth entry would be something the failed export left
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 3);
}

}  // namespace
