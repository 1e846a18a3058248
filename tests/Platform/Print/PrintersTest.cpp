/*
 * Runs the process-wide printer list over a fixed source of queues, so names, the default choice
 * and page measures come from data set in each test. A test installs its queues, the list is built
 * from them plus the PDF printer, and later checks query it by name or through the current
 * printer. Since the list outlives a test, the fixture detaches the source at the end. The last
 * tests stand apart: paper numbers, media names and the screen density are checked without any
 * queue.
 */
#include "Platform/Print/Printers.h"

#include <QHash>
#include <QPrinter>
#include <gtest/gtest.h>

#include "Platform/Print/PaperSizes.h"
#include "support/FixedPrinters.h"
#include "support/QtPrinters.h"

namespace tarvelo {
namespace {


class PrintersTest : public ::testing::Test {
protected:
    // The source is a member of the fixture, so the list must let go of its address before the
    // fixture dies.
    void TearDown() override { Printers().SetSource(nullptr); }
    // Queues go in before SetSource because that call loads them: tests read the new list with no
    // Refresh between. It reloads even when the same source is set again, which lets a test call
    // Install twice.
    void Install(QList<TPrinterInfo> queues) {
        source_.queues = std::move(queues);
        Printers().SetSource(&source_);
    }
    test::TFixedPrinters source_;
};

// The second field marks the default queue. Oki wins over Epson although it comes later, and the
// PDF printer is added after the queues.
TEST_F(PrintersTest, TheDefaultQueueIsCurrentAndTheStartUpPrinter) {
    Install({{QStringLiteral("Epson"), false, false}, {QStringLiteral("Oki"), true, false}});
    EXPECT_EQ(Printers().Names(), QStringList({"Epson", "Oki", TPrinters::PdfPrinterName()}));
    EXPECT_EQ(Printers().CurrentName(), QStringLiteral("Oki"));
    EXPECT_EQ(Printers().StartupName(), QStringLiteral("Oki"));
    EXPECT_TRUE(Printers().SetCurrent(QStringLiteral("Epson")));
    EXPECT_FALSE(Printers().SetCurrent(QStringLiteral("epson")));  // names are exact
    EXPECT_EQ(Printers().CurrentName(), QStringLiteral("Epson"));
    Printers().RestoreStartupPrinter();
    EXPECT_EQ(Printers().CurrentName(), QStringLiteral("Oki"));
}

// The current printer falls back in two steps: first queue when none is the default, then the PDF
// printer, which is the sole entry when there are no queues.
TEST_F(PrintersTest, WithoutDefaultTheFirstAndWithoutQueuesThePdfPrinter) {
    Install({{QStringLiteral("Epson"), false, false}, {QStringLiteral("Oki"), false, false}});
    EXPECT_EQ(Printers().CurrentName(), QStringLiteral("Epson"));
    Install({});
    EXPECT_EQ(Printers().Count(), 1);
    EXPECT_EQ(Printers().CurrentName(), TPrinters::PdfPrinterName());
    EXPECT_TRUE(Printers().List().front().isPdfFile);
}

TEST_F(PrintersTest, RefreshKeepsTheCurrentPrinterWhileItIsThere) {
    Install({{QStringLiteral("Epson"), true, false}, {QStringLiteral("Oki"), false, false}});
    Printers().SetCurrent(QStringLiteral("Oki"));
    Printers().Refresh();
    EXPECT_EQ(Printers().CurrentName(), QStringLiteral("Oki"));
    // Oki, the current printer, leaves the source; the next Refresh can't find it and falls back
    // to the default.
    source_.queues.removeLast();
    Printers().Refresh();
    EXPECT_EQ(Printers().CurrentName(), QStringLiteral("Epson"));
    EXPECT_EQ(Printers().StartupName(), QStringLiteral("Epson"));
}

TEST_F(PrintersTest, MetricsFollowTheSheet) {
    Install({{QStringLiteral("Epson"), true, false}, {QStringLiteral("Laser"), false, false}});
    // A resolution of 0 means unknown, and kDefaultPrinterDpi takes its place.
    source_.pages[QStringLiteral("Epson")] = TPrinterPage{QPageSize(QPageSize::Legal), QMarginsF(), 0};
    source_.pages[QStringLiteral("Laser")] =
        TPrinterPage{QPageSize(QPageSize::A4), QMarginsF(6.35, 4.23, 6.35, 8.47), 300};

    const TDeviceMetrics legal = Printers().CurrentMetrics();
    EXPECT_EQ(legal.dpiX, kDefaultPrinterDpi);
    EXPECT_EQ(legal.physicalSize, QSize(5100, 8400));  // 8.5 x 14 inches at 600
    EXPECT_DOUBLE_EQ(legal.HeightInches(), 14.0);
    EXPECT_EQ(legal.physicalOffset, QPoint(0, 0));
    EXPECT_EQ(legal.printableSize, legal.physicalSize);

    const TDeviceMetrics a4 = Printers().MetricsOf(QStringLiteral("Laser"));
    // A4 is 595 x 842 points to a painter: 2479.2 x 3508.3 pixels at 300.
    EXPECT_EQ(a4.physicalSize, QSize(2479, 3508));
    // Margins are in millimetres: 6.35 / 25.4 * 300 = 75 pixels on the left, and 4.23 gives 50 on
    // top.
    EXPECT_EQ(a4.physicalOffset, QPoint(75, 50));
    // Both margins of each axis come off the sheet: 75 + 75 across, 50 on top and 100 (8.47 mm) at
    // the bottom.
    EXPECT_EQ(a4.printableSize, QSize(2479 - 150, 3508 - 50 - 100));

    // An unknown name yields invalid metrics, not those of the current printer.
    EXPECT_FALSE(Printers().MetricsOf(QStringLiteral("Nadie")).IsValid());
    const TDeviceMetrics pdf = Printers().MetricsOf(TPrinters::PdfPrinterName());
    EXPECT_EQ(pdf.physicalSize, QPageSize(QPageSize::A4).sizePixels(kDefaultPrinterDpi));
    // a laser printer's edges, a sixth of an inch a side, so a file prints later whole
    EXPECT_EQ(pdf.physicalOffset, QPoint(100, 100));
    EXPECT_EQ(pdf.printableSize, pdf.physicalSize - QSize(200, 200));
}

TEST_F(PrintersTest, APainterOnThePdfPrinterMeasuresWhatTheMetricsSay) {
    Install({});
    QPrinter printer(QPrinter::HighResolution);
    Printers().ConfigureQPrinter(printer, TPrinters::PdfPrinterName(), QStringLiteral("/tmp/unused.pdf"));
    const TDeviceMetrics metrics = Printers().MetricsOf(TPrinters::PdfPrinterName());
    EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer.resolution(), metrics.dpiX);
    // The painter's area equals the whole sheet, not the printable part, so pixel positions worked
    // out from the metrics fit the page.
    EXPECT_EQ(QSize(printer.width(), printer.height()), metrics.physicalSize);
}

TEST(PaperSizes, PaperNumbers) {
    struct TCase {
        int number;
        QPageSize::PageSizeId id;
    };
    const std::vector<TCase> cases = {{1, QPageSize::Letter}, {5, QPageSize::Legal}, {8, QPageSize::A3},
                                      {9, QPageSize::A4},     {11, QPageSize::A5},   {20, QPageSize::Comm10E}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(PaperNumberToPageSize(c.number).id(), c.id);
    }
    // Unknown numbers give an invalid size instead of a default sheet, so callers have to test
    // isValid.
    EXPECT_FALSE(PaperNumberToPageSize(0).isValid());
    EXPECT_FALSE(PaperNumberToPageSize(9999).isValid());
}

TEST(PaperSizes, MediaNamesOfQueues) {
    struct TCase {
        const char* media;
        QPageSize::PageSizeId id;
    };
    // A name may carry its dimensions, be followed by a comma and a tray, or be just the plain
    // name of the size.
    const std::vector<TCase> cases = {{"iso_a4_210x297mm", QPageSize::A4},
                                      {"na_legal_8.5x14in", QPageSize::Legal},
                                      {"na_letter_8.5x11in,tray-1", QPageSize::Letter},
                                      {"Legal", QPageSize::Legal},
                                      {"A4", QPageSize::A4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.media);
        EXPECT_EQ(PageSizeFromMediaName(QString::fromLatin1(c.media)).id(), c.id);
    }
    EXPECT_FALSE(PageSizeFromMediaName(QStringLiteral("papel-de-estraza")).isValid());
    EXPECT_FALSE(PageSizeFromMediaName(QString()).isValid());
}

TEST(ScreenMetrics, TestsSetThePixelsPerInch) {
    SetScreenPixelsPerInch(120);
    EXPECT_EQ(ScreenPixelsPerInch(), 120);
    // Zero is not kept as a density: the getter still answers with a positive number.
    SetScreenPixelsPerInch(0);
    EXPECT_GT(ScreenPixelsPerInch(), 0);
}

}  // namespace
}  // namespace tarvelo
