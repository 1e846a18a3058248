/*
 * Checks a grid print job through its public calls: the defaults it starts with, the pages that
 * texts, lines and boxes build, and the view that Execute hands the job to. The fixture installs a
 * fixed set of printers before it makes the job, because the sheet size comes from the current
 * printer. Tests that lay something out call NewDocument first, then read the result from Pages().
 * For Execute, fake views log the calls and return a chosen answer, so no window opens. The font
 * letter test at the end needs no job.
 */
#include "Printing/GridPrinter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "Printing/GridPrintSupport.h"
#include "support/FixedPrinters.h"
#include "support/QtPrinters.h"
#include "support/RecordingShell.h"

namespace tarvelo {
namespace {

// The preview windows and the Windows-mode renderer, as Execute sees them.
class TFakeViews : public IQmPrintPreview, public IQmWindowsPrinting {
public:
    // Registers itself for both roles, and the destructor clears both again, so only one instance
    // may live at a time.
    TFakeViews() {
        SetQmPrintPreview(this);
        SetQmWindowsPrinting(this);
    }
    ~TFakeViews() override {
        SetQmPrintPreview(nullptr);
        SetQmWindowsPrinting(nullptr);
    }
    QStringList calls;
    // Returned by the fakes for the preview, the grid and the whole document, so a test can see
    // that Execute passes the answer on. PrintPage returns true whatever it holds.
    int answer = 1;
    bool gotHandler = false;
    // The comma operator logs the call first and then yields the answer.
    int ShowPreview(TQmPrinter& p) override { return calls << QStringLiteral("preview %1").arg(p.Paginas()), answer; }
    int ShowGrid(TQmPrinter&, const TGridEvent& onDblClick) override {
        gotHandler = bool(onDblClick);
        return calls << QStringLiteral("grid"), answer;
    }
    int PrintDocument(TQmPrinter&) override { return calls << QStringLiteral("windows document"), answer; }
    bool PrintPage(TQmPrinter&, int n) override { return calls << QStringLiteral("windows page %1").arg(n), true; }
};

class GridPrinterTest : public ::testing::Test {
protected:
    // The order matters: the configuration folder and the printers must be in place before the job
    // is constructed, or it would start from the settings and queues of the machine running the
    // test.
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        printers_.queues = {{QStringLiteral("Epson"), false, false}, {QStringLiteral("Laser"), true, false}};
        printers_.pages[QStringLiteral("Laser")] = TPrinterPage{QPageSize(QPageSize::A4), {}, 300};
        printers_.Install();
        printer_ = std::make_unique<TQmPrinter>();
    }
    // Gives the writes as "column,row:text" in stored order, so that one comparison checks place,
    // text and order.
    static QStringList Texts(const TPrintPage& page) {
        QStringList texts;
        for (const TEscritura& w : page.Writes)
            texts << QStringLiteral("%1,%2:%3")
                         .arg(w.Col)
                         .arg(w.Row)
                         .arg(QString::fromLatin1(w.Text.data(), qsizetype(w.Text.size())));
        return texts;
    }

    QTemporaryDir config_;
    test::TRecordingShell shell_;
    test::TFixedPrinters printers_;
    // Declared last, so the job is destroyed before the printers and the shell.
    std::unique_ptr<TQmPrinter> printer_;
};

TEST_F(GridPrinterTest, ANewJobTakesTheCurrentPrintersSheet) {
    TQmPrinter& p = *printer_;
    EXPECT_EQ(p.Mode(), pmFast);
    EXPECT_EQ(p.Preview(), ppGrid);
    EXPECT_EQ(p.Copies(), 1);
    EXPECT_EQ(p.FastPrinter(), Epson_FX);
    EXPECT_EQ(p.Escapes()[escNormal], QStringLiteral("27 70 27 53"));
    EXPECT_EQ(p.FastPort(), QStringLiteral("LPT1"));
    EXPECT_EQ(p.PageSize(), pzLegal);
    EXPECT_EQ(p.PageContinuousJump(), 5);
    EXPECT_EQ(p.Spooler(), psSystem);
    EXPECT_TRUE(p.Transliterate());
    EXPECT_EQ(p.Zoom(), zWidth);
    EXPECT_EQ(p.Paginas(), 0);
    // A4 is 11.69 inches high: 70 rows of a sixth of an inch, less 2.
    EXPECT_EQ(p.LinesPerPage(), 68);
    EXPECT_EQ(p.PrinterName(), QStringLiteral("Laser"));
    // A4 is 595 points wide, and 595 / 72 * 300 dots an inch comes to 2479.
    EXPECT_EQ(p.PrintingWidth(), 2479);
    EXPECT_NEAR(p.PageHeightInches(), 11.69, 0.01);
    // Setting a percentage also switches the zoom away from zWidth.
    p.SetZoomPercent(150);
    EXPECT_EQ(p.Zoom(), zPercent);
}

TEST_F(GridPrinterTest, SelectPrinterRemembersAnyNameAndMakesInstalledOnesCurrent) {
    printer_->SelectPrinter(QStringLiteral("Epson"));
    EXPECT_EQ(Printers().CurrentName(), QStringLiteral("Epson"));
    // A name that is not installed is kept by the job, while the current printer stays the last
    // installed one selected.
    printer_->SelectPrinter(QStringLiteral("Nadie"));
    EXPECT_EQ(Printers().CurrentName(), QStringLiteral("Epson"));
    EXPECT_EQ(printer_->PrinterName(), QStringLiteral("Nadie"));
}

TEST_F(GridPrinterTest, WritesKeepRowColumnAndCallOrder) {
    printer_->NewDocument();
    printer_->Write(9, 2, QStringLiteral("a"), {});
    printer_->Write(2, 4, QStringLiteral("b"), {});
    printer_->Write(5, 3, QStringLiteral("c"), {});
    printer_->Write(5, 3, QStringLiteral("d"), {Negrita});
    printer_->Write(5, 3, QStringLiteral("e"), {});
    printer_->WriteDefaultFont(1, 3, QStringLiteral("f"));
    // Sorted by row, then by column: f was written last but stands before c, as column 1 comes
    // before 5 in row 3. The three writes at 5,3 keep their call order, whatever their font.
    EXPECT_EQ(Texts(printer_->Pages()[0]), QStringList({"9,2:a", "1,3:f", "5,3:c", "5,3:d", "5,3:e", "2,4:b"}));
    EXPECT_EQ(printer_->Pages()[0].MaxRow, 4);
}

TEST_F(GridPrinterTest, NothingIsWrittenWithoutAPage) {
    printer_->Write(1, 1, QStringLiteral("x"), {});
    printer_->Box(1, 1, 5, 5, 0);
    printer_->HorizontalLine(1, 5, 1, 0);
    printer_->VerticalLine(1, 1, 5, 0);
    // With no page the start row comes back unchanged.
    EXPECT_EQ(printer_->WriteLines(1, 1, 10, 0, {QStringLiteral("x")}, false, false, {}), 1);
    EXPECT_EQ(printer_->Paginas(), 0);
}

TEST_F(GridPrinterTest, WriteLinesCutsToTheBand) {
    struct TCase {
        const char* name;
        bool wrap;
        QStringList expected;
    };
    const std::vector<TCase> cases = {
        {"word wrap", true, {"10,1:UNO DOS ", "10,2:TRES ", "10,3:CUATRO"}},
        {"plain cut", false, {"10,1:UNO DOS TR", "10,2:ES CUATRO"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printer_->NewDocument();
        // Columns 10 to 19 hold ten characters. With wrapping, "UNO DOS TR" goes back to the last
        // blank, which stays at the end of its line; without it the text is cut after exactly ten.
        // The result is the first free row, 1 plus the lines written.
        const int next = printer_->WriteLines(10, 1, 19, 0, {QStringLiteral("UNO DOS TRES CUATRO")}, c.wrap, false, {});
        EXPECT_EQ(Texts(printer_->Pages()[0]), c.expected);
        EXPECT_EQ(next, 1 + c.expected.size());
    }
    printer_->NewDocument();
    // Six columns: "Fin.Si" can also break after the full stop. The second entry starts on a row
    // of its own and, having no place to break, is cut into 6, 6 and 2 letters.
    printer_->WriteLines(1, 1, 6, 0, {QStringLiteral("Fin.Sigue"), QStringLiteral("ABCDEFGHIJKLMN")}, true, false, {});
    EXPECT_EQ(Texts(printer_->Pages()[0]),
              QStringList({"1,1:Fin.", "1,2:Sigue", "1,3:ABCDEF", "1,4:GHIJKL", "1,5:MN"}));
}

TEST_F(GridPrinterTest, WriteLinesBreaksThePageOrStops) {
    QStringList twelve;
    for (int i = 1; i <= 12; ++i) twelve << QStringLiteral("L%1").arg(i);

    printer_->NewDocument();
    // With page breaks, row 10 itself is not filled: L1 to L9 take rows 1 to 9, the rest go on
    // from row 3 of a new page, and 6 is the next free row there.
    EXPECT_EQ(printer_->WriteLines(1, 1, 20, 10, twelve, false, true, {}), 6);
    ASSERT_EQ(printer_->Paginas(), 2);
    EXPECT_EQ(printer_->Pages()[0].Writes.size(), 9u);
    EXPECT_EQ(printer_->Pages()[0].Writes.back().Row, 9);
    EXPECT_EQ(Texts(printer_->Pages()[1]), QStringList({"1,3:L10", "1,4:L11", "1,5:L12"}));

    printer_->NewDocument();
    // Without page breaks row 10 is used too, and L11 and L12 are dropped.
    EXPECT_EQ(printer_->WriteLines(1, 1, 20, 10, twelve, false, false, {}), 11);
    EXPECT_EQ(printer_->Paginas(), 1);
    EXPECT_EQ(printer_->Pages()[0].Writes.back().Row, 10);

    printer_->NewDocument();
    // A bottom row of 0 sets no limit, so nothing breaks even though page breaks are allowed.
    EXPECT_EQ(printer_->WriteLines(1, 1, 20, 0, twelve, false, true, {}), 13);
    EXPECT_EQ(printer_->Paginas(), 1);
    EXPECT_EQ(printer_->Pages()[0].Writes.size(), 12u);
}

TEST_F(GridPrinterTest, PositionsNeverWrapAsBytes) {
    printer_->NewDocument();
    // The grid ends at row 255: writing stops there.
    QStringList many;
    for (int i = 0; i < 10; ++i) many << QStringLiteral("x");
    // Rows 250 to 255 take six of the ten lines. The result is 256, one more than a byte can hold.
    EXPECT_EQ(printer_->WriteLines(1, 250, 5, 0, many, false, false, {}), 256);
    EXPECT_EQ(printer_->Pages()[0].Writes.size(), 6u);
    EXPECT_EQ(printer_->Pages()[0].Writes.back().Row, 255);
    // A band of no width has no place for anything.
    printer_->NewDocument();
    EXPECT_EQ(printer_->WriteLines(10, 1, 9, 0, {QStringLiteral("abc")}, true, false, {}), 1);
    EXPECT_TRUE(printer_->Pages()[0].Writes.empty());
}

TEST_F(GridPrinterTest, BoxesAndPages) {
    printer_->NewDocument();
    printer_->Box(2, 3, 40, 8, 0);
    const TPrintPage& page = printer_->Pages()[0];
    ASSERT_EQ(page.VerticalLines.size(), 2u);
    ASSERT_EQ(page.HorizontalLines.size(), 2u);
    EXPECT_EQ(page.VerticalLines[0].Col, 2);
    EXPECT_EQ(page.VerticalLines[1].Col, 40);
    EXPECT_EQ(page.HorizontalLines[0].Row, 3);
    EXPECT_EQ(page.HorizontalLines[1].Row, 8);
    EXPECT_GE(page.MaxRow, 8);
    // NewPage returns the index of the new page counted from 0, so the second page gives 1.
    EXPECT_EQ(printer_->NewPage(), 1);
    EXPECT_EQ(printer_->NewPage(), 2);
    EXPECT_EQ(printer_->Paginas(), 3);
    printer_->NewDocument();
    EXPECT_EQ(printer_->Paginas(), 1);
    EXPECT_TRUE(printer_->Pages()[0].Writes.empty());
    EXPECT_EQ(printer_->Pages()[0].MaxRow, 0);
}

TEST_F(GridPrinterTest, ExecuteByItsPreviewSetting) {
    TFakeViews views;
    printer_->NewDocument();
    printer_->SetPreview(ppGrid);
    EXPECT_EQ(printer_->Execute(), 1);
    EXPECT_EQ(views.calls, QStringList({"preview 1"}));  // no fill handler: the preview

    views.calls.clear();
    // With a fill handler ppGrid opens the grid, and the double-click handler given to Execute has
    // to reach it.
    printer_->OnFillGrid = [](TQmPrintGrid&) {};
    views.answer = 2;
    EXPECT_EQ(printer_->Execute([](QObject*) {}), 2);
    EXPECT_EQ(views.calls, QStringList({"grid"}));
    EXPECT_TRUE(views.gotHandler);

    views.calls.clear();
    // The fill handler is still set, but ppYes goes to the preview all the same.
    printer_->SetPreview(ppYes);
    EXPECT_EQ(printer_->Execute(), 2);
    EXPECT_EQ(views.calls, QStringList({"preview 1"}));

    views.calls.clear();
    views.answer = 0;
    printer_->SetPreview(ppNo);
    printer_->SetMode(pmWindows);
    EXPECT_EQ(printer_->Execute(), 0);
    EXPECT_TRUE(printer_->PrintPage(1));
    EXPECT_EQ(views.calls, QStringList({"windows document", "windows page 1"}));
}

TEST(FontLetters, BothWays) {
    // F adds nothing to the set. The five letters together fill the byte, 31, in whatever order
    // they come, while the way back writes them in one fixed order.
    EXPECT_EQ(FontLettersToFuente(QStringLiteral("FN")), TFuente({Negrita}));
    EXPECT_EQ(FontLettersToFuente(QStringLiteral("SIDCN")), TFuente::FromByte(31));
    EXPECT_TRUE(FontLettersToFuente(QString()).IsEmpty());
    EXPECT_EQ(FuenteToFontLetters(TFuente::FromByte(31)), QStringLiteral("CDNIS"));
    EXPECT_EQ(TFuente({Comprimido}).Byte(), 8);
    EXPECT_EQ(TFuente({DobleAncho, Negrita}).Byte(), 17);
}

}  // namespace
}  // namespace tarvelo
