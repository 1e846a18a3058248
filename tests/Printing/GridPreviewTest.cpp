/*
 * Opens the preview dialog and the grid window on a small job and works their controls as an
 * operator would: zoom, page changes, printing, printer choice and printer setup. The preview has
 * two sets of controls, top and side, and several tests act on one and read the other to see that
 * they agree. Modal windows block the call that opens them, so an action is queued with WhenShown
 * first and runs while the window is up. Results are read from the job, the in-memory spooler and
 * the recorded error messages.
 */
#include "Printing/GridPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "Framework/Ui/WindowHelpers.h"
#include "Printing/GridPageDrawing.h"
#include "Printing/GridPrintSupport.h"
#include "Printing/GridView.h"
#include "support/FixedPrinters.h"
#include "support/DesktopScreen.h"
#include "support/QtPrinters.h"
#include "support/RecordingShell.h"

namespace tarvelo {
namespace {

// Runs `action` on the first visible top-level window of that class as soon as one is
// up (a modal window shows after the event loop has already turned for other things).
template <typename W>
void WhenShown(std::function<void(W&)> action, int triesLeft = 500) {
    // Looks once a timer shot and queues itself again while tries are left, 501 looks by default.
    // The action is captured by value, because this call has returned before the timer fires.
    QTimer::singleShot(0, [action, triesLeft] {
        // The window must also be the active modal one, so a preview that the test itself holds,
        // hidden or shown without blocking, is passed over.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<W*>(w);
                window && window->isVisible() && QApplication::activeModalWidget() == w)
                return action(*window);
        if (triesLeft > 0) return WhenShown<W>(action, triesLeft - 1);
        ADD_FAILURE() << "no window shown";
    });
}

// Offers two printers and an open job: Epson with Legal paper and no edges, Carta with Letter
// paper and quarter-inch edges. Tests move from one to the other to see sheet name, line count and
// picture change.
class GridPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        printers_.queues = {{QStringLiteral("Epson"), true, false}, {QStringLiteral("Carta"), false, false}};
        printers_.pages[QStringLiteral("Epson")] = TPrinterPage{QPageSize(QPageSize::Legal), {}, 0};
        printers_.pages[QStringLiteral("Carta")] =
            TPrinterPage{QPageSize(QPageSize::Letter), QMarginsF(6.35, 6.35, 6.35, 6.35), 300};
        printers_.Install();
        // Fixes the screen width that zooms are computed from, so results do not depend on the
        // machine's display. The value is static and outlives the fixture, so TearDown sets it
        // back to 0.
        TPrintPreview::SetScreenWidth(1024);
        job_ = std::make_unique<TQmPrinter>();
        job_->SetTitle(QStringLiteral("Recibo"));
        job_->NewDocument();
    }
    void TearDown() override { TPrintPreview::SetScreenWidth(0); }
    // Starts the job over with count pages, each bearing its number and a box. NewDocument already
    // opens page 1, so NewPage is called from the second page on.
    void Pages(int count) {
        job_->NewDocument();
        for (int n = 1; n <= count; ++n) {
            if (n > 1) job_->NewPage();
            job_->Write(1, 1, QStringLiteral("Página %1").arg(n), {});
            job_->Box(1, 3, 30, 8, 0);
        }
    }

    QTemporaryDir config_;
    test::TRecordingShell shell_;
    test::TFixedPrinters printers_;
    test::TMemorySpooler spooler_;
    // Declared last, so it is destroyed before the spooler and the printers above it.
    std::unique_ptr<TQmPrinter> job_;
};

// The preview and the grid window open maximised; restored from the title bar, each takes
// a normal size inside the work area, frame included.
TEST_F(GridPreviewTest, ThePreviewAndTheGridWindowAreRestoredInsideTheWorkArea) {
    Pages(1);
    TPrintPreview preview(*job_);
    preview.Prepare();
    // An empty text means no fault; comparing texts puts the fault's own words into the failure
    // message.
    EXPECT_EQ(test::RestoreFault(&preview).toStdString(), "");
    TGridForm grid(*job_, {});
    EXPECT_EQ(test::RestoreFault(&grid).toStdString(), "");
}

TEST_F(GridPreviewTest, ZoomRules) {
    // The table levels off: 1280 and 1366 both give 154. The fixture's 1024 gives the 138 that
    // BtnReal has to set below.
    for (const auto& [screen, percent] : {std::pair{640, 88}, {800, 110}, {1024, 138}, {1280, 154}, {1366, 154}}) {
        SCOPED_TRACE(screen);
        EXPECT_EQ(RealZoomForScreen(screen), percent);
    }
    Pages(2);
    TPrintPreview preview(*job_);
    preview.resize(900, 700);
    preview.Prepare();
    preview.show();
    // The zoom formulas divide by the size of the drawn picture, so it is read after Prepare has
    // made one.
    const QRect frame = preview.PagePicture().boundingRect();
    // The job's initial zoom: zWidth over a 1024-pixel screen.
    EXPECT_EQ(preview.Zoom(), std::round((1024 * 100.0 - 3000) / frame.width()));
    preview.Top().BtnReal->click();
    EXPECT_EQ(preview.Zoom(), 138);
    EXPECT_EQ(preview.Side().ZoomShower->value(), 138);
    preview.Top().BtnAncho->click();
    EXPECT_EQ(preview.Zoom(), std::round((preview.Scroller()->width() * 100.0 - 3000) / frame.width()));
    // "Completa": the whole page in sight, as large as the room lets it be
    preview.Top().BtnCompleta->click();
    const QSize client = preview.Scroller()->viewport()->size();
    // The smaller ratio wins, so neither side overflows, and it is floored where the width zoom is
    // rounded: a zoom rounded up could push the page past the viewport.
    EXPECT_EQ(preview.Zoom(), std::floor(std::min((client.width() * 100.0 - 3000) / frame.width(),
                                                  (client.height() - 10) * 100.0 / frame.height())));
    // Pending layout work has to run before the sizes are read.
    QApplication::processEvents();
    EXPECT_LE(preview.Shower()->height(), preview.Scroller()->viewport()->height());
    EXPECT_LE(preview.Shower()->width(), preview.Scroller()->viewport()->width());
    struct Step {
        const char* what;
        double before;
        std::function<void()> act;
        double after;
    };
    // Keys step by 20 and clicks by 40, held between 20 and 400: a left click at 380 would give
    // 420 and stops at 400, a right click at 50 would give 10 and stops at 20. The keys are sent
    // to a button, so the window has to catch them from its controls.
    const std::vector<Step> steps = {
        {"'+' key", 100, [&] { QTest::keyClick(preview.Top().BtnImprimir, Qt::Key_Plus); }, 120},
        {"'-' key", 100, [&] { QTest::keyClick(preview.Top().BtnImprimir, Qt::Key_Minus); }, 80},
        {"'-' key at 20", 20, [&] { QTest::keyClick(preview.Top().BtnImprimir, Qt::Key_Minus); }, 20},
        {"left click", 100,
         [&] {
             preview.ZoomClick({50, 50}, true);
         },
         140},
        {"left click at 380", 380,
         [&] {
             preview.ZoomClick({50, 50}, true);
         },
         400},
        {"left click at 400", 400,
         [&] {
             preview.ZoomClick({50, 50}, true);
         },
         400},
        {"right click", 100,
         [&] {
             preview.ZoomClick({50, 50}, false);
         },
         60},
        {"right click at 50", 50,
         [&] {
             preview.ZoomClick({50, 50}, false);
         },
         20},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Each step sets its own starting zoom, so none depends on the one before.
        preview.SetZoom(s.before);
        s.act();
        EXPECT_EQ(preview.Zoom(), s.after);
    }
    // A click deep in the page brings that point to the middle of what is seen.
    preview.SetZoom(100);
    preview.ZoomClick({600, 800}, true);
    QApplication::processEvents();
    EXPECT_GT(preview.Scroller()->verticalScrollBar()->value(), 0);
    // Other keys typed into the range are the range's.
    preview.Top().imprimirRango->setChecked(true);
    preview.SetZoom(100);
    QTest::keyClicks(preview.Top().txtRango, QStringLiteral("1-2"));
    EXPECT_EQ(preview.Zoom(), 100);
    EXPECT_EQ(preview.Side().txtRango->text(), QStringLiteral("1-2"));
}

// On the 1366 x 768 desktop the preview opens maximised and whole: its bar wraps onto
// more rows, no control lies beyond the window, its least size fits the screen in
// either layout, and "Completa" shows the whole page.
TEST_F(GridPreviewTest, TheWindowFitsTheDesktopWhole) {
    Pages(2);
    TPrintPreview preview(*job_);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The checks below speak for the desktop named above just while the test screen has its size,
    // so this is settled first.
    EXPECT_EQ(area.size(), test::kDesktopScreen);
    // its place when nothing maximises it (no window manager): the work area, by its frame
    EXPECT_EQ(preview.pos(), area.topLeft());
    // QWidget::size leaves out the frame, so the frame's margins are taken off the work area; with
    // its frame the window then fills it exactly.
    EXPECT_EQ(preview.size(), area.size().shrunkBy(WindowFrameMargins()));
    preview.Prepare();
    preview.show();
    QApplication::processEvents();
    EXPECT_TRUE(preview.isMaximized());
    EXPECT_EQ(preview.frameGeometry(), area);
    // Top comes first because the preview opens with it; the click on BtnVista then changes to the
    // side panel. In the reverse order the labels and the panels would not match.
    for (bool side : {false, true}) {
        SCOPED_TRACE(side ? "side" : "top");
        if (side) preview.Top().BtnVista->click();
        QApplication::processEvents();
        EXPECT_EQ(test::FitFault(&preview, area.size(), WindowFrameMargins()), QString());
        TPreviewControls& c = side ? preview.Side() : preview.Top();
        ASSERT_TRUE(c.panel->isVisible());
        QStringList outside;
        for (QWidget* w : c.panel->findChildren<QWidget*>()) {
            // Leaves out controls hidden in this layout and Qt's own helper widgets, whose object
            // names start with qt_, such as a scroll area's viewport.
            if (!w->isVisibleTo(c.panel) || w->objectName().startsWith(QLatin1String("qt_"))) continue;
            // Controls sit at different depths inside the panel, so their positions are brought
            // into the window's coordinates before they are compared.
            const QRect at(w->mapTo(&preview, QPoint(0, 0)), w->size());
            // the side layout scrolls: its controls are within reach inside the panel
            const QRect reach = side ? QRect(QPoint(0, 0), preview.size())
                                           .united(QRect(c.panel->mapTo(&preview, QPoint(0, 0)),
                                                         static_cast<QScrollArea*>(c.panel)->widget()->size()))
                                     : preview.rect();
            // Names are gathered and reported together, so one run shows all the controls out of
            // reach and not just the first.
            if (!reach.contains(at)) outside << w->objectName();
        }
        EXPECT_TRUE(outside.isEmpty()) << outside.join(',').toStdString();
        if (!side) {
            // the buttons an operator needs most, in sight
            for (QPushButton* b : {c.BtnImprimir, c.BtnCancelar, c.BtnExcel, c.BtnCompleta})
                EXPECT_TRUE(preview.rect().contains(QRect(b->mapTo(&preview, QPoint(0, 0)), b->size())))
                    << b->objectName().toStdString();
            EXPECT_GT(c.panel->height(), c.BtnImprimir->height() * 2) << "the bar wraps onto a second row";
        }
        // Asked for in each layout, since the side panel and the top bar take their room from the
        // page in different directions.
        c.BtnCompleta->click();
        QApplication::processEvents();
        EXPECT_LE(preview.Shower()->height(), preview.Scroller()->viewport()->height());
        EXPECT_LE(preview.Shower()->width(), preview.Scroller()->viewport()->width());
    }
}

TEST_F(GridPreviewTest, PagesAndTheirCache) {
    Pages(1);
    {
        // This preview lives in a block of its own, so it is gone before Pages(5) rebuilds the job
        // it refers to.
        TPrintPreview preview(*job_);
        preview.Prepare();
        EXPECT_EQ(preview.Top().LTotPag->text(), QStringLiteral("/ 001"));
        EXPECT_EQ(preview.Top().LPagN->text(), QStringLiteral("001"));
        // With a single page no paging button has a target, so they are disabled, the side panel's
        // too.
        for (QPushButton* b : {preview.Top().BtnPagPri, preview.Top().BtnPagAnt, preview.Top().BtnPagSig,
                               preview.Top().BtnPagUlt, preview.Side().BtnPagUlt})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("Presentacion Preliminar"));
        EXPECT_FALSE(preview.Top().BtnExcel->isEnabled());
    }
    Pages(5);
    TPrintPreview preview(*job_);
    preview.Prepare();
    preview.show();
    EXPECT_FALSE(preview.Top().BtnPagPri->isEnabled());
    EXPECT_TRUE(preview.Top().BtnPagUlt->isEnabled());
    // Pages are drawn when first shown and not ahead: the count is 1 after Prepare and 3 once
    // pages 2 and 5 have been visited.
    EXPECT_EQ(preview.RenderCount(), 1);
    preview.Top().BtnPagSig->click();
    EXPECT_EQ(preview.CurrentPage(), 2);
    EXPECT_EQ(preview.Side().LPagN->text(), QStringLiteral("002"));
    QTest::keyClick(preview.Top().BtnImprimir, Qt::Key_End);
    EXPECT_EQ(preview.CurrentPage(), 5);
    EXPECT_FALSE(preview.Top().BtnPagUlt->isEnabled());
    EXPECT_EQ(preview.RenderCount(), 3);
    preview.Top().BtnPagPri->click();  // seen before: from the cache
    preview.Top().BtnPagUlt->click();
    EXPECT_EQ(preview.RenderCount(), 3);

    // A page number asked for.
    WhenShown<QInputDialog>([](QInputDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Cambio de página"));
        EXPECT_EQ(d.labelText(), QStringLiteral("Ingrese el número de página al que desea saltar:"));
        d.setTextValue(QStringLiteral("3"));
        d.accept();
    });
    QTest::mouseClick(preview.Top().LPagN, Qt::LeftButton);
    EXPECT_EQ(preview.CurrentPage(), 3);
    // Page 9 of 5 is turned down, and the preview stays on page 3.
    WhenShown<QInputDialog>([](QInputDialog& d) {
        d.setTextValue(QStringLiteral("9"));
        d.accept();
    });
    QTest::mouseClick(preview.Side().LTotPag, Qt::LeftButton);
    EXPECT_EQ(preview.CurrentPage(), 3);

    // The mode empties the cache: the pages are drawn again.
    const int renders = preview.RenderCount();
    // A change of mode redraws the page in sight at once, one render each time. Page 1 was cached
    // earlier, so the render it needs at the end shows that pages out of sight were dropped as
    // well.
    preview.Top().modoWindows->setChecked(true);
    EXPECT_EQ(job_->Mode(), pmWindows);
    EXPECT_TRUE(preview.Side().modoWindows->isChecked());
    EXPECT_EQ(preview.RenderCount(), renders + 1);
    preview.Top().modoRapida->setChecked(true);
    EXPECT_EQ(preview.RenderCount(), renders + 2);
    preview.Top().BtnPagPri->click();
    EXPECT_EQ(preview.RenderCount(), renders + 3);

    // A spoiled entry is told with its size.
    preview.PageCache()[3] = QByteArray("not deflated at all");
    preview.GoToPage(3);
    ASSERT_EQ(shell_.Errors().size(), 1);
    EXPECT_TRUE(shell_.Errors()[0].startsWith(QStringLiteral("Error Decompressing Buffer (Len = 19):\r\n")))
        << shell_.Errors()[0].toStdString();
}

TEST_F(GridPreviewTest, PrintingFromThePreview) {
    Pages(5);
    job_->SetSpooler(psSystem);
    struct Case {
        const char* range;
        QStringList jobs;
    };
    // Parts are separated by semicolons, and each page goes out as a document of its own. A part
    // that reaches past the last page, 3-9 of 5, or runs backwards, 4-2, prints nothing instead of
    // being clipped or turned round. An unreadable part is skipped and the rest still prints.
    const std::vector<Case> cases = {
        {"1-3; 5", {"ReciboPág. 1", "ReciboPág. 2", "ReciboPág. 3", "ReciboPág. 5"}},
        {"7", {}},
        {"3-9", {}},
        {"4-2", {}},
        {"dos; 4", {"ReciboPág. 4"}},
    };
    TPrintPreview preview(*job_);
    preview.Prepare();
    preview.Top().imprimirRango->setChecked(true);
    EXPECT_TRUE(preview.Side().txtRango->isEnabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        // Emptied for each case, or the names from earlier ranges would be compared again.
        spooler_.documents.clear();
        preview.Top().txtRango->setText(QLatin1String(c.range));
        preview.Top().BtnImprimir->click();
        EXPECT_EQ(spooler_.Names(), c.jobs);
    }
    spooler_.documents.clear();
    preview.GoToPage(2);
    preview.Side().imprimirActual->setChecked(true);
    preview.Top().BtnImprimir->click();
    EXPECT_EQ(spooler_.Names(), QStringList{QStringLiteral("ReciboPág. 2")});
    // Printing one page must not end the dialog as accepted; that answer belongs to printing the
    // whole document.
    EXPECT_FALSE(preview.isHidden() && preview.result() == QDialog::Accepted);

    // "Todo" prints every page and Execute answers 1.
    spooler_.documents.clear();
    // With ppYes, Execute opens a preview of its own beside the local one and blocks until it is
    // closed. It answers 1 after printing and 2 after cancelling, and the whole document goes out
    // as one job under the plain title.
    job_->SetPreview(ppYes);
    WhenShown<TPrintPreview>([](TPrintPreview& p) {
        EXPECT_TRUE(p.Top().imprimirTodo->isChecked());
        p.Top().BtnImprimir->click();
    });
    EXPECT_EQ(job_->Execute(), 1);
    EXPECT_EQ(spooler_.Names(), QStringList{QStringLiteral("Recibo")});
    // Queued anew, because an action runs once, on the first window that fits.
    WhenShown<TPrintPreview>([](TPrintPreview& p) { p.Top().BtnCancelar->click(); });
    EXPECT_EQ(job_->Execute(), 2);
}

TEST_F(GridPreviewTest, ChangingThePrinter) {
    Pages(2);
    job_->SelectPrinter(QStringLiteral("Epson"));
    // Margins count in whole rows of 12 units, so 24 takes off 2 rows and 12 takes off 1. That
    // leaves 67 - 2 - 1 - 4 = 60 lines once Letter is chosen.
    job_->SetWinMarginTop(24);
    job_->SetWinMarginBottom(12);
    TPrintPreview preview(*job_);
    preview.Prepare();
    EXPECT_EQ(preview.Top().ActualPrinter->currentText(), QStringLiteral("Epson"));
    EXPECT_EQ(preview.Top().LSize->text(), QStringLiteral("Oficio (8,5\" x 14\")"));
    EXPECT_EQ(preview.Top().ActualModel->count(), 14);
    const int renders = preview.RenderCount();
    // Letter: 11.3 inches in the preview, 67 rows - 24 div 12 - 12 div 12 - 4.
    preview.Top().ActualPrinter->setCurrentIndex(1);
    // QComboBox sends activated when a user picks an entry, not when code sets the index, so the
    // signal is emitted by hand after the index is moved.
    emit preview.Top().ActualPrinter->activated(1);
    EXPECT_EQ(job_->LinesPerPage(), 60);
    EXPECT_EQ(job_->PrinterName(), QStringLiteral("Carta"));
    EXPECT_EQ(preview.Side().ActualPrinter->currentText(), QStringLiteral("Carta"));
    EXPECT_EQ(preview.Side().LSize->text(), QStringLiteral("Carta (8,5\" x 11\")"));
    EXPECT_EQ(preview.RenderCount(), renders + 1);
    // The preview works with a sheet of 11.3 inches while the job keeps the real 11; the two must
    // not be mixed, as printed pages follow the job.
    EXPECT_DOUBLE_EQ(preview.PreviewHeightInches(), 11.3);
    EXPECT_DOUBLE_EQ(job_->PageHeightInches(), 11.0);

    // A printer gone since the list was filled: the driver's message, the old printer back.
    printers_.queues.removeLast();
    // After this the printers no longer include Carta, while the box still offers it at index 1,
    // as when a queue is removed with the preview open.
    Printers().Refresh();
    emit preview.Top().ActualPrinter->activated(1);
    EXPECT_EQ(shell_.Errors(),
              QStringList{
                  QStringLiteral("El controlador de la impresora seleccionada no funciona adecuadamente. Se recomienda "
                                 "reinstalar el controlador de la impresora.")});
    // Job, printer list and box must all fall back to the same printer; one left on Carta would
    // show or use a queue that is gone.
    EXPECT_EQ(job_->PrinterName(), QStringLiteral("Epson"));
    EXPECT_EQ(Printers().CurrentName(), QStringLiteral("Epson"));
    EXPECT_EQ(preview.Top().ActualPrinter->currentText(), QStringLiteral("Epson"));
}

// The printer setup, answered: the chosen printer becomes current.
class TAnsweringSetup : public IPrinterSetupDialogs {
public:
    // Registers itself for as long as it lives, so a test just keeps one in scope. Two at once
    // would clash: the first to be destroyed clears the place for both.
    TAnsweringSetup() { SetPrinterSetupDialogs(this); }
    ~TAnsweringSetup() override { SetPrinterSetupDialogs(nullptr); }
    // The printer to answer with; empty stands for a cancelled dialog.
    QString choose;
    // Counts calls to both dialogs, cancelled ones included.
    int asked = 0;
    bool PrinterSetup() override {
        ++asked;
        return choose.isEmpty() ? false : Printers().SetCurrent(choose);
    }
    bool DocumentProperties(const QString&) override { return ++asked, true; }
};

TEST_F(GridPreviewTest, PropertiesRereadTheSheetAndEmptyTheCache) {
    Pages(3);
    int rebuilt = 0;
    // The rebuild shrinks the document from three pages to one, so a preview standing on page 3
    // has to go back to page 1.
    job_->OnRebuild = [&] {
        ++rebuilt;
        job_->NewDocument();
        job_->Write(1, 1, QStringLiteral("una"), {});
    };
    TAnsweringSetup setup;
    TPrintPreview preview(*job_);
    preview.Prepare();
    preview.GoToPage(3);
    const int renders = preview.RenderCount();
    // choose is still empty, so the setup answers false and nothing may be redrawn or rebuilt.
    preview.Top().BtnPropiedades->click();  // cancelled: nothing changes
    EXPECT_EQ(preview.RenderCount(), renders);
    setup.choose = QStringLiteral("Carta");
    preview.Side().BtnPropiedades->click();
    EXPECT_EQ(setup.asked, 2);
    EXPECT_EQ(job_->PrinterName(), QStringLiteral("Carta"));
    // No margins are set here, so just the fixed 4 come off the 67 rows.
    EXPECT_EQ(job_->LinesPerPage(), 67 - 4);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(preview.CurrentPage(), 1);
    EXPECT_EQ(preview.Top().LTotPag->text(), QStringLiteral("/ 001"));
    EXPECT_EQ(preview.RenderCount(), renders + 1);
    // Pages 1 and 3 of the old document had been cached. Exactly one entry may be left, or an old
    // page could be shown under a number of the new document.
    EXPECT_TRUE(preview.PageCache().contains(1));
    EXPECT_EQ(preview.PageCache().size(), 1);
}

TEST_F(GridPreviewTest, PrintFormPagesDoNotDependOnThePreview) {
    Pages(1);
    job_->SelectPrinter(QStringLiteral("Carta"));
    Printers().SetCurrent(QStringLiteral("Carta"));
    // Printer and sheet are settled before the first rendering, so that the preview is the one
    // thing that happens between the two.
    job_->ReadPrinterPage();
    QPicture before, after;
    RenderPage(*job_, 1, before, TRenderOptions{});
    {
        TPrintPreview preview(*job_);
        preview.Prepare();
    }
    RenderPage(*job_, 1, after, TRenderOptions{});
    EXPECT_EQ(before.boundingRect(), after.boundingRect());
    // Compares the recorded drawing commands byte for byte, with the size given because the data
    // can hold zero bytes. Equal frames alone would not show that a text or line had moved.
    EXPECT_EQ(QByteArray(before.data(), before.size()), QByteArray(after.data(), after.size()));
}

TEST(PaperSize, Names) {
    const std::vector<std::tuple<double, double, QString>> cases = {
        {8.5, 14, "Oficio (8,5\" x 14\")"},
        {8.5, 11, "Carta (8,5\" x 11\")"},
        {11, 8.5, "Carta (8,5\" x 11\")"},
        {7.25, 10.5, "Ejecutivo (7,25\" x 10,5\")"},
        {5.83, 8.27, "A5 (5,83\" x 8,27\")"},
        {4.33, 8.66, "Sobre europeo (4,33\" x 8,66\")"},
        {8.27, 11.69, "A4 (8,27\" x 11,68\")"},
        {8.27, 11.67, "A4 (8,27\" x 11,68\")"},
        {4.13, 9.5, "Sobre americano (4,13\" x 9,5\")"},
        {4.13, 9.54, "Sobre americano (4,13\" x 9,5\")"},
        {9, 12, "Otro (9,00\" x 12,00\")"},
        {8.27, 11.71, "Otro (8,27\" x 11,71\")"},
    };
    for (const auto& [w, h, text] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(PaperSizeText(w, h), text);
    }
}

TEST_F(GridPreviewTest, TheGridView) {
    job_->SetPreview(ppGrid);
    int fills = 0;
    // The first call leaves the grid untouched, to see the least grid the form will show; from the
    // second on it has 3 columns and 4 rows.
    job_->OnFillGrid = [&](TQmPrintGrid& grid) {
        ++fills;
        if (fills >= 2) {
            grid.SetColCount(3);
            grid.SetRowCount(4);
            grid.SetFixedRows(1);
            grid.SetCell(0, 0, QStringLiteral("Legajo"));
            grid.SetCell(1, 1, QStringLiteral("Pérez"));
        }
    };
    // Fewer than two rows: two, one fixed.
    WhenShown<TGridForm>([](TGridForm& form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Presentación en formato de grilla"));
        EXPECT_EQ(form.Title->text(), QStringLiteral("Recibo"));
        EXPECT_EQ(form.Grid->rowCount(), 2);
        EXPECT_EQ(form.FixedRows(), 1);
        EXPECT_FALSE(form.BtnExcel->isEnabled());
        form.BtnCancelar->click();
    });
    EXPECT_EQ(job_->Execute(), 2);
    // Widths kept from one showing to the next.
    WhenShown<TGridForm>([](TGridForm& form) {
        EXPECT_EQ(form.Grid->rowCount(), 4);
        EXPECT_EQ(form.Grid->item(1, 1)->text(), QStringLiteral("Pérez"));
        // Changed in the showing that ends with printing and expected in the next. Column 1 is
        // left alone, so the widths must be kept by column and not as a list of changes.
        form.Grid->setColumnWidth(0, 77);
        form.Grid->setColumnWidth(2, 150);
        form.BtnImprimir->click();
    });
    EXPECT_EQ(job_->Execute(), 1);
    EXPECT_EQ(spooler_.Names(), QStringList{QStringLiteral("Recibo")});
    WhenShown<TGridForm>([](TGridForm& form) {
        EXPECT_EQ(form.Grid->columnWidth(0), 77);
        EXPECT_EQ(form.Grid->columnWidth(2), 150);
        form.BtnCancelar->click();
    });
    EXPECT_EQ(job_->Execute(), 2);
    // Reads the stored width directly, to pin the key it is kept under. SetUp pointed
    // XDG_CONFIG_HOME at a temporary folder before the job was made.
    QSettings settings(QSettings::UserScope, QStringLiteral("Tarvelo"), QStringLiteral("Tarvelo"));
    EXPECT_EQ(settings.value(QStringLiteral("SOFTWARE/Quillmar/MyApp/Grids/ColWidth0")).toInt(), 77);
}

}  // namespace
}  // namespace tarvelo
