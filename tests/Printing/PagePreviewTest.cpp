// The preview window of a drawn report as an operator uses it: its texts, the zoom
// items and keys, the page edit and buttons, Escape, and printing from it.
#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "Framework/Ui/WindowHelpers.h"
#include "Printing/PageCommandSupport.h"
#include "Printing/PageCommandWindows.h"
#include "support/DesktopScreen.h"

namespace tarvelo::test {
namespace {

// An A4 job of `pages` pages on the preview, without progress window.
void Job(TMWPrintObject& p, int pages, TPrinterOrientation orientation = poPortrait) {
    p.Measurement = mtMM;
    p.PaperSize = PAPER_A4;
    p.Orientation = orientation;
    p.Preview = true;
    p.ShowProgress = false;
    p.StartPercent = P2_Sixty;
    ASSERT_TRUE(p.BeginJob());
    for (int n = 1; n <= pages; ++n) {
        if (n > 1) p.NewPage();
        p.WriteAt(QStringLiteral("hoja %1").arg(n), 20, 20 + n * 10);
    }
}

// The window as the program shows it: modal, closed with Escape.
TEST_F(PageCommands, PreviewWindowOfOnePage) {
    SetPreviewPresenter({});
    TMWPrintObject p;
    int cancelled = 0, closed = 0;
    p.AfterCancelPreview = [&](TMWPrintObject*) { ++cancelled; };
    p.AfterClosePreview = [&](TMWPrintObject*) { closed += cancelled; };
    Job(p, 1);
    TPreviewForm* f = p.PreviewForm();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Presentación Preliminar"));
    EXPECT_EQ(f->CloseBtn->text(), QStringLiteral("&Cerrar"));
    EXPECT_EQ(f->CloseBtn->toolTip(), QStringLiteral("Cerrar presentación preliminar"));
    EXPECT_EQ(f->PrintBtn->text(), QStringLiteral("Im&primir"));
    EXPECT_EQ(f->PrintBtn->toolTip(), QStringLiteral("Imprimir documento"));
    EXPECT_EQ(f->ZoomLabel->text(), QStringLiteral("ZOOM"));
    EXPECT_EQ(f->FirstPage->toolTip(), QStringLiteral("Primer página"));
    EXPECT_EQ(f->PrevPage->toolTip(), QStringLiteral("Página anterior"));
    EXPECT_EQ(f->NextPage->toolTip(), QStringLiteral("Página siguiente"));
    EXPECT_EQ(f->LastPage->toolTip(), QStringLiteral("Última página"));
    QStringList items;
    for (int i = 0; i < f->ZoomFactor->count(); ++i) items << f->ZoomFactor->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("60 %"), QStringLiteral("70 %"), QStringLiteral("80 %"),
                                  QStringLiteral("90 %"), QStringLiteral("100 %")}));
    bool shown = false;
    QTimer::singleShot(0, f, [&] {
        shown = f->isVisible() && f->isModal();
        EXPECT_EQ(f->ZoomFactor->currentIndex(), 0);
        EXPECT_FALSE(f->FirstPage->isEnabled());
        EXPECT_FALSE(f->PrevPage->isEnabled());
        EXPECT_FALSE(f->NextPage->isEnabled());
        EXPECT_FALSE(f->LastPage->isEnabled());
        EXPECT_EQ(f->LastPage->toolTip(), QStringLiteral("last page (1)"));
        EXPECT_EQ(f->PageImage().size(), QSize(414, 584));
        QTest::keyClick(f, Qt::Key_Escape);
    });
    p.EndJob();
    EXPECT_TRUE(shown);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(closed, 1);  // after the cancel event
}

// The ledger's and summary's preview opens as the other previews do: maximised over the
// work area of the 1366 x 768 desktop, its bar whole; restored, inside the work area.
TEST_F(PageCommands, ThePreviewOpensAtTheSizeOfTheOtherPreviews) {
    SetPreviewPresenter({});
    TMWPrintObject p;
    Job(p, 1);
    TPreviewForm* f = p.PreviewForm();
    ASSERT_TRUE(f);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // its place when nothing maximises it (no window manager): the work area, by its frame
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(f->pos(), area.topLeft());
    EXPECT_EQ(f->size(), area.size().shrunkBy(WindowFrameMargins()));
    bool shown = false;
    QTimer::singleShot(0, f, [&] {
        QApplication::processEvents();  // what the platform did on showing
        shown = f->isVisible();
        EXPECT_TRUE(f->isMaximized());
        EXPECT_EQ(f->frameGeometry(), area);
        EXPECT_EQ(FitFault(f, area.size(), WindowFrameMargins()), QString());
        EXPECT_TRUE(f->rect().contains(QRect(f->LastPage->mapTo(f, QPoint(0, 0)), f->LastPage->size())));
        // restored from the title bar: a normal size inside the work area, frame included
        EXPECT_EQ(RestoreFault(f).toStdString(), "");
        QTest::keyClick(f, Qt::Key_Escape);
    });
    p.EndJob();
    EXPECT_TRUE(shown);
}

TEST_F(PageCommands, PreviewZoomItemsAndKeys) {
    for (TPrinterOrientation orientation : {poPortrait, poLandscape}) {
        SCOPED_TRACE(int(orientation));
        TMWPrintObject p;
        QList<QSize> sizes;
        QList<int> keyed;
        onPresent = [&](TMWPrintObject& job) {
            TPreviewForm* f = job.PreviewForm();
            f->show();
            for (int k = 0; k < 5; ++k) {
                f->ZoomFactor->setCurrentIndex(k);
                emit f->ZoomFactor->activated(k);
                sizes << f->PageImage().size();
            }
            for (const char* key : {"-", "-", "+", "-", "-", "-", "-", "-", "+"}) {
                QTest::keyClicks(f, QString::fromLatin1(key));
                keyed << f->ZoomFactor->currentIndex();
            }
            EXPECT_EQ(f->PageImage().size(), sizes[1]);
            f->hide();
        };
        Job(p, 1, orientation);
        p.EndJob();
        QList<QSize> expected = {{414, 584}, {510, 719}, {622, 876}, {749, 1056}, {797, 1123}};
        if (orientation == poLandscape)
            for (QSize& s : expected) s.transpose();
        EXPECT_EQ(sizes, expected);
        EXPECT_EQ(keyed, (QList<int>{3, 2, 3, 2, 1, 0, 0, 0, 1}));
    }
}

TEST_F(PageCommands, PreviewPagesEditButtonsAndKeys) {
    TMWPrintObject p;
    onPresent = [&](TMWPrintObject& job) {
        TPreviewForm* f = job.PreviewForm();
        f->show();
        EXPECT_EQ(f->LastPage->toolTip(), QStringLiteral("last page (5)"));
        struct TStep {
            const char* typed;  // into the page edit, then Enter
            const char* edit;   // what the edit then holds
            int page;
        } steps[] = {
            {"3", "3", 3}, {"a4b", "4", 4}, {"0", "1", 1}, {"99", "5", 5}, {"", "1", 1}, {"2x", "2", 2},
        };
        for (const TStep& s : steps) {
            SCOPED_TRACE(s.typed);
            f->PgNumb->setFocus();
            f->PgNumb->clear();
            QTest::keyClicks(f->PgNumb, QString::fromLatin1(s.typed));
            QTest::keyClick(f->PgNumb, Qt::Key_Backspace);  // discarded like every key but digits
            QTest::keyClick(f->PgNumb, Qt::Key_Return);
            EXPECT_EQ(f->PgNumb->text(), QString::fromLatin1(s.edit));
            EXPECT_EQ(f->CurrentPage(), s.page);
        }
        // Page Up is the next page, Page Down the previous, as the window has always done.
        QTest::keyClick(f, Qt::Key_PageUp);
        EXPECT_EQ(f->CurrentPage(), 3);
        QTest::keyClick(f, Qt::Key_PageDown);
        QTest::keyClick(f, Qt::Key_PageDown);
        EXPECT_EQ(f->CurrentPage(), 1);
        QTest::keyClick(f, Qt::Key_PageDown);
        EXPECT_EQ(f->CurrentPage(), 1);
        EXPECT_FALSE(f->FirstPage->isEnabled());
        EXPECT_FALSE(f->PrevPage->isEnabled());
        EXPECT_TRUE(f->NextPage->isEnabled());
        EXPECT_TRUE(f->LastPage->isEnabled());
        f->LastPage->click();
        EXPECT_EQ(f->CurrentPage(), 5);
        EXPECT_EQ(f->PgNumb->text(), QStringLiteral("5"));
        EXPECT_TRUE(f->FirstPage->isEnabled());
        EXPECT_FALSE(f->NextPage->isEnabled());
        EXPECT_FALSE(f->LastPage->isEnabled());
        f->PrevPage->click();
        EXPECT_EQ(f->CurrentPage(), 4);
        f->FirstPage->click();
        EXPECT_EQ(f->CurrentPage(), 1);
        f->NextPage->click();
        EXPECT_EQ(f->CurrentPage(), 2);
        // The page shown is the page asked for: page 2's text, not page 1's.
        const QImage two = f->PageImage();
        f->FirstPage->click();
        EXPECT_NE(f->PageImage(), two);
        f->hide();
    };
    Job(p, 5);
    p.EndJob();
    EXPECT_EQ(presented, 1);
}

TEST_F(PageCommands, PreviewPrintsAtFullSizeAndStaysOpen) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vista.pdf"));
    Printers().SetCurrent(TPrinters::PdfPrinterName());
    SetPrintDialogHook([&](QPrinter& printer, int, int, int&, int&) {
        printer.setOutputFileName(file);
        return true;
    });
    TMWPrintObject p;
    double zoomWhilePrinting = 0;
    bool stayed = false;
    double zoomAfter = 0;
    p.BeforePrint = [&](TMWPrintObject* job) { zoomWhilePrinting = job->GetZoom(); };
    onPresent = [&](TMWPrintObject& job) {
        TPreviewForm* f = job.PreviewForm();
        f->show();
        f->PrintBtn->click();
        stayed = f->isVisible();
        zoomAfter = job.GetZoom();
        f->hide();
    };
    Job(p, 3);
    p.EndJob();
    EXPECT_DOUBLE_EQ(zoomWhilePrinting, 1.0);
    EXPECT_TRUE(stayed);
    EXPECT_DOUBLE_EQ(zoomAfter, 0.52);
    EXPECT_TRUE(QFile::exists(file));
}

}  // namespace
}  // namespace tarvelo::test
