/*
 * Drives the preview window the way an operator would and checks what comes out in the window, the
 * report, the current printer and the PDF files. The fixture installs fixed printers and a
 * recording shell, prepares a three-page report and hands it to a visible window. The tests then
 * pick list entries, trigger actions or send keys, with lambdas answering in place of the dialogs.
 * Those lambdas are registered outside the window and capture locals of a test, so they have to be
 * taken out again before the next test runs.
 */
#include "Framework/Ui/PrintPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QPrinter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "Platform/Print/JobPrinter.h"
#include "Platform/Print/PrinterSetupDialogs.h"
#include "Platform/Report/Report.h"
#include "Platform/Report/ReportPreview.h"
#include "support/FixedPrinters.h"
#include "support/PdfTools.h"
#include "support/RecordingShell.h"
#include "support/TestFiles.h"

namespace tarvelo {
namespace {

// Opened files land here instead of in a viewer.
class TOpenedFiles : public QObject {
    Q_OBJECT
public:
    // The handler is looked up by the slot's name as a string, so renaming Open or dropping
    // Q_OBJECT would still compile but no file would arrive here.
    TOpenedFiles() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~TOpenedFiles() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QStringList files;
public slots:
    void Open(const QUrl& url) { files << url.toLocalFile(); }
};

// Answers the printer setup dialog with a printer named beforehand. It is registered only while
// the object lives, so a test declares it just before triggering the command.
class TSetupAnswer : public IPrinterSetupDialogs {
public:
    TSetupAnswer() { SetPrinterSetupDialogs(this); }
    ~TSetupAnswer() override { SetPrinterSetupDialogs(nullptr); }
    QString choose;  // empty: cancelled
    // True needs both a name and a printer list that accepts it, so an unknown printer reads as a
    // cancelled dialog.
    bool PrinterSetup() override { return !choose.isEmpty() && Printers().SetCurrent(choose); }
    bool DocumentProperties(const QString&) override { return false; }
};

// 100 rows "Fila N" of 20 units on A4 upright: three pages (48, 48, 4).
class PrintPreviewTest : public ::testing::Test {
protected:
    // The order matters: printers are installed before the window that lists them is built, and
    // the report is prepared before the window receives it. If an ASSERT fails here, the test body
    // is skipped but TearDown still runs, with window_ null.
    void SetUp() override {
        printers_.queues = {{"Laser", true, false}, {"Matricial", false, false}};
        printers_.pages["Laser"] = {QPageSize(QPageSize::A4), QMarginsF(4, 4, 4, 4), 300};
        printers_.pages[TPrinters::PdfPrinterName()] = {QPageSize(QPageSize::A4), QMarginsF(), 300};
        printers_.Install();
        report_.Page.SetPaper(kPaperA4, false);
        report_.Page.bands = {{"Cab", TReportBandKind::PageHeader, 40, 40, ""},
                              {"Datos", TReportBandKind::MasterData, 100, 20, "filas"},
                              {"Pie", TReportBandKind::PageFooter, 1000, 40, ""}};
        report_.Page.memos = {
            {"T", 10, 45, 300, 20, "LISTADO", "", 0, false, TReportAlign::Left},
            {"V", 10, 100, 300, 20, "Fila [N]", "", 0, false, TReportAlign::Left},
            {"P", 500, 1010, 200, 20, "Pág. [PAGE#] de [TOTALPAGES]", "", 0, false, TReportAlign::Right}};
        // Row() counts from 0, so the printed number is one higher: row 48 reads "Fila 49". Any
        // other name gets an empty string.
        report_.OnGetValue = [this](const QString& name) {
            return name == "N" ? QString::number(rows_.Row() + 1) : QString();
        };
        rows_.SetRows(100);
        report_.SetDataSet("filas", &rows_);
        report_.Title = "Listado de prueba";
        ASSERT_TRUE(report_.PrepareReport());
        ASSERT_EQ(report_.PageCount(), 3);
        window_ = new TfrmPrintPreview();
        window_->resize(900, 700);
        // The counter is in place before SetReport, so a rebuild caused by merely showing a report
        // would also be counted and upset the totals the tests expect.
        window_->OnRebuild = [this](TfrmPrintPreview&) { ++rebuilds_; };
        window_->SetReport(&report_);
        window_->show();
        // Lets the pending show, resize and layout events run, since the tests measure the
        // viewport straight away.
        QApplication::processEvents();
    }
    void TearDown() override {
        // The QPointer turns null if the window was already deleted on closing, and deleting null
        // does nothing, so a test may close the window itself.
        delete window_.data();
        SetPrintDialogHook(nullptr);
        SetReportExportDialog(nullptr);
        SetReportFindDialog(nullptr);
    }
    // Setting the index from code does not emit activated, which Qt keeps for choices made by the
    // user, so the signal is sent by hand. A missing text fails the test, but the ASSERT returns
    // only from this helper and the caller goes on.
    static void Choose(QComboBox* combo, const QString& text) {
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }

    test::TRecordingShell shell_;
    test::TFixedPrinters printers_;
    // Declared before report_, which keeps a pointer to it: members are destroyed in reverse
    // order, so the rows outlive the report.
    TCountDataSet rows_;
    TReport report_;
    QPointer<TfrmPrintPreview> window_;
    int rebuilds_ = 0;
    QTemporaryDir dir_;
};

QStringList Items(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

TEST_F(PrintPreviewTest, ItsCommandsListsAndStartingChoices) {
    EXPECT_EQ(window_->windowTitle(), "Impresión");
    EXPECT_EQ(Items(window_->cmbZoom),
              QStringList({"Ancho", "1 Página", "2 Páginas", "200%", "150%", "100%", "75%", "50%", "10%"}));
    EXPECT_EQ(window_->cmbZoom->currentText(), "Ancho");
    EXPECT_EQ(Items(window_->cmbPaper), QStringList({"A4", "Carta", "Legal"}));
    EXPECT_EQ(Items(window_->cmbOrientation), QStringList({"Vertical", "Apaisado"}));
    // the report's first page: A4 upright
    EXPECT_EQ(window_->cmbPaper->currentText(), "A4");
    EXPECT_EQ(window_->cmbOrientation->currentText(), "Vertical");
    EXPECT_EQ(Items(window_->cmbPrinter), QStringList({"Laser", "Matricial", TPrinters::PdfPrinterName()}));
    EXPECT_EQ(window_->cmbPrinter->currentText(), "Laser");
    struct Command {
        QAction* action;
        const char* caption;
        const char* hint;
    };
    for (const Command& c :
         {Command{window_->btPrint, "Imprimir", "Imprimir (Ctrl+P)"},
          Command{window_->btConfigPrinter, "Configurar", "Configurar la impresora"},
          Command{window_->btFind, "Buscar", "Buscar información en el reporte (F4)"},
          Command{window_->btExport, "Exportar", "Exportar"}, Command{window_->btClose, "Cerrar", "Cerrar (Esc)"}}) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.action->text(), c.caption);
        EXPECT_EQ(c.action->toolTip(), c.hint);
    }
    // zoomed to the page width: a page fills the view less its margins
    const QRect page = window_->frPreview->PageRect(0);
    // The 20 pixels are both side margins together. The tolerance of 2 absorbs rounding to whole
    // pixels.
    EXPECT_NEAR(page.width(), window_->frPreview->viewport()->width() - 20, 2);
}

TEST_F(PrintPreviewTest, TheZoomList) {
    struct Case {
        const char* choice;
        double scale;  // 0: fits
    };
    const QSize view = window_->frPreview->viewport()->size();
    // An A4 page measures 794 by 1123 units at 96 per inch (210 / 25.4 * 96 = 793.7). With a
    // viewport 900 wide, the width scale would be 880 / 794 = 1.11. The whole page fits only at
    // the smaller of the two scales.
    const double width = (view.width() - 20) / 794.0, height = (view.height() - 20) / 1123.0;
    for (const Case& c : std::vector<Case>{
             {"200%", 2.0}, {"75%", 0.75}, {"10%", 0.1}, {"1 Página", std::min(width, height)}, {"Ancho", width}}) {
        SCOPED_TRACE(c.choice);
        Choose(window_->cmbZoom, c.choice);
        EXPECT_NEAR(window_->frPreview->Scale(), c.scale, 0.01);
    }
    // This choice is checked by position instead of scale: both pages start at the same height and
    // the first ends before the second begins.
    Choose(window_->cmbZoom, "2 Páginas");
    EXPECT_EQ(window_->frPreview->PageRect(0).top(), window_->frPreview->PageRect(1).top());
    EXPECT_LT(window_->frPreview->PageRect(0).right(), window_->frPreview->PageRect(1).left());
}

TEST_F(PrintPreviewTest, PaperAndOrientationRebuildTheReport) {
    Choose(window_->cmbPaper, "Carta");
    EXPECT_EQ(rebuilds_, 1);
    EXPECT_EQ(report_.Page.paper, int(kPaperLetter));
    // Letter is 8.5 by 11 inches, which at 96 units per inch gives 816 by 1056.
    EXPECT_EQ(report_.PreparedPages().Page(0).size, QSize(816, 1056));
    Choose(window_->cmbOrientation, "Apaisado");
    EXPECT_EQ(rebuilds_, 2);
    EXPECT_EQ(report_.PreparedPages().Page(0).size, QSize(1056, 816));
    EXPECT_TRUE(report_.PreparedPages().Page(0).landscape);
    Choose(window_->cmbPaper, "Legal");
    // The landscape choice made before must survive the change of paper: Legal is 8.5 by 14
    // inches, so the long side, 14 * 96 = 1344, is now the width.
    EXPECT_EQ(report_.PreparedPages().Page(0).size, QSize(1344, 816));

    // a report on another paper leaves the list where it was
    TReport other;
    other.Page.SetPaper(8, false);  // A3: not one of the three
    other.Page.width = 1123;
    other.Page.height = 1587;
    ASSERT_TRUE(other.PrepareReport());
    window_->SetReport(&other);
    // A paper without an entry keeps the previous selection, while the orientation still follows
    // the new report.
    EXPECT_EQ(window_->cmbPaper->currentText(), "Legal");
    EXPECT_EQ(window_->cmbOrientation->currentText(), "Vertical");
}

TEST_F(PrintPreviewTest, APrinterThatCannotBeUsedLeavesThePreviousOne) {
    Choose(window_->cmbPrinter, "Matricial");
    EXPECT_EQ(Printers().CurrentName(), "Matricial");
    EXPECT_TRUE(shell_.Errors().isEmpty());
    // "Laser" goes away after the list was filled
    printers_.queues.removeFirst();
    // The list still offers the name, but the printer is gone. The failure has to be reported
    // once, and both the current printer and the list must return to the last one that worked.
    Choose(window_->cmbPrinter, "Laser");
    EXPECT_EQ(shell_.Errors(), QStringList{"La impresora seleccionada no está disponible."});
    EXPECT_EQ(Printers().CurrentName(), "Matricial");
    EXPECT_EQ(window_->cmbPrinter->currentText(), "Matricial");

    TSetupAnswer setup;
    setup.choose = TPrinters::PdfPrinterName();
    window_->btConfigPrinter->trigger();
    // The list has to follow a printer changed in the setup dialog, not only one picked from the
    // list itself.
    EXPECT_EQ(window_->cmbPrinter->currentText(), TPrinters::PdfPrinterName());
}

// Pages hold 48 rows, so row 60 is the twelfth on the second page, which is index 1. The
// lower-case search text shows that case is ignored.
TEST_F(PrintPreviewTest, FindShowsThePageThatHoldsTheText) {
    SetReportFindDialog([](QString& text) {
        text = "fila 60";
        return true;
    });
    window_->mnuFind->trigger();
    EXPECT_EQ(window_->frPreview->CurrentPage(), 1);
    // The view scrolls until the page's top edge sits 10 pixels below the top of the viewport,
    // leaving its margin visible.
    EXPECT_EQ(window_->frPreview->verticalScrollBar()->value(), window_->frPreview->PageRect(1).top() - 10);
    // A search without a match returns false and must not move the view.
    EXPECT_FALSE(window_->FindText("no existe"));
    EXPECT_EQ(window_->frPreview->CurrentPage(), 1);
}

TEST_F(PrintPreviewTest, CtrlPPrintsThroughTheDialogAndEscCloses) {
    Printers().SetCurrent(TPrinters::PdfPrinterName());
    const QString file = dir_.filePath("impreso.pdf");
    int asked = 0, printed = 0;
    // The dialog counts pages from 1, unlike CurrentPage, and both ends of the range are included:
    // 2 to 3 gives two pages. The output file is set here because the PDF printer is the current
    // one.
    SetPrintDialogHook([&](QPrinter& printer, int minPage, int maxPage, int& from, int& to) {
        ++asked;
        EXPECT_EQ(minPage, 1);
        EXPECT_EQ(maxPage, 3);
        from = 2;
        to = 3;
        printer.setOutputFileName(file);
        return true;
    });
    window_->OnPrint = [&](TfrmPrintPreview&) { ++printed; };
    // Shortcuts normally fire only in the active window, so the window is activated before the
    // keys are sent.
    window_->activateWindow();
    window_->setFocus();
    QTest::keyClick(window_, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(printed, 1);
    ASSERT_TRUE(test::PdfReadsClean(file));
    EXPECT_EQ(test::PdfInfoField(file, "Pages"), "2");
    const QString text = test::RunTool("pdftotext", {"-layout", file, "-"}).out;
    // Row 49 opens page 2 and row 48 closes page 1, so this pair shows exactly where the printed
    // range starts. The footer still counts all three pages of the report.
    EXPECT_TRUE(text.contains("Fila 49\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Pág. 3 de 3"));
    EXPECT_FALSE(text.contains("Fila 48\n"));

    // a cancelled dialog prints nothing
    SetPrintDialogHook([&](QPrinter&, int, int, int&, int&) { return false; });
    window_->btPrint->trigger();
    EXPECT_EQ(printed, 1);

    QTest::keyClick(window_, Qt::Key_Escape);
    QApplication::processEvents();
    // Closing may delete the window or just hide it; either is accepted.
    EXPECT_TRUE(!window_ || !window_->isVisible());
}

TEST_F(PrintPreviewTest, ExportWritesIndexedPagesAndOpensThemWhenAsked) {
    TOpenedFiles opened;
    int exported = 0;
    window_->OnExport = [&](TfrmPrintPreview&) { ++exported; };
    SetReportExportDialog([&](TReportExportChoice& choice) {
        EXPECT_TRUE(choice.fileName.isEmpty());
        choice.fileName = dir_.filePath("listado.pdf");
        choice.view = true;
        return true;
    });
    // another file whose name differs only in the letters' case stays as it is
    const QString other = dir_.filePath("listado.PDF");
    // This relies on a file system that tells upper and lower case apart; elsewhere both names
    // would mean one file.
    ASSERT_TRUE(test::WriteFileBytes(other, "otro archivo"));
    window_->btExport->trigger();
    const QString written = dir_.filePath("listado.pdf");  // the name as typed
    EXPECT_EQ(test::ReadFileBytes(other), QByteArray("otro archivo"));
    EXPECT_EQ(rebuilds_, 1);
    EXPECT_EQ(exported, 1);
    ASSERT_TRUE(test::PdfReadsClean(written));
    EXPECT_EQ(test::PdfInfoField(written, "Pages"), "3");
    EXPECT_EQ(test::PdfInfoField(written, "Title"), "Listado de prueba");
    const QList<QStringList> images = test::PdfImageList(written);
    // One picture is expected for each page. On a row that is too short, value(5) gives an empty
    // string, so the comparison fails without reading out of range.
    ASSERT_EQ(images.size(), 3);
    for (const QStringList& row : images) EXPECT_EQ(row.value(5), "index");
    // The file reaches the handler because the answer above set view, and it must be opened under
    // the name as typed.
    EXPECT_EQ(opened.files, QStringList{written});

    // cancelled: nothing written, no event
    SetReportExportDialog([](TReportExportChoice&) { return false; });
    window_->btExport->trigger();
    EXPECT_EQ(exported, 1);
    EXPECT_EQ(rebuilds_, 1);
}

}  // namespace
}  // namespace tarvelo

#include "PrintPreviewTest.moc"
