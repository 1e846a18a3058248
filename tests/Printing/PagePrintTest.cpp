// Printing a drawn report into a PDF file, read back with pdfinfo and pdftotext: sheet,
// title and text kept as text at its place; the print dialog's range, the progress bar,
// the print events, a cancelled dialog and an abort half-way.
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>

#include "Printing/PageCommandSupport.h"
#include "Printing/PageCommandWindows.h"

namespace tarvelo::test {
namespace {

// Waits without a time limit, as -1 turns the timeout off. A program that cannot start makes
// waitForFinished return false, so a missing tool gives an empty string and the checks on its text
// fail.
QString RunProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1)) return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Looks for a line starting with the field's name and a colon, then drops the padding. The colon
// matters: "Pages" must not be satisfied by a longer name that begins alike. A field that is not
// reported gives an empty string.
QString PdfInfo(const QString& path, const QString& field) {
    for (const QString& line : RunProgram(QStringLiteral("pdfinfo"), {path}).split(u'\n'))
        if (line.startsWith(field + u':')) return line.mid(field.size() + 1).trimmed();
    return QString();
}

// The text stands first because PdfWords fills the struct by position. Find compares that text
// whole, so what pdftotext splits at a space has to be looked up word by word.
struct TWord {
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the page's top-left corner
};

// Gives the same page, counted from 1, as first and last, so one page's words come back. The final
// "-" sends the result to standard output, where RunProgram collects it.
QList<TWord> PdfWords(const QString& path, int page) {
    const QString html = RunProgram(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                     QStringLiteral("-l"), QString::number(page), path, QStringLiteral("-")});
    // Compiled once and shared by later calls. The text group stops at the next '<', and entities
    // such as &amp; would stay as they are written in the HTML.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<TWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The text is the fifth capture but the first field, so the captures are reordered here;
        // the four edges follow as left, top, right, bottom.
        words.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                      m.captured(4).toDouble()});
    }
    return words;
}

// Returns a pointer into the caller's list, so the list must outlive it; a temporary list will do
// only for a test within the same expression. Of equal words the first is returned, and nullptr
// means none.
const TWord* Find(const QList<TWord>& words, const QString& text) {
    for (const TWord& w : words)
        if (w.text == text) return &w;
    return nullptr;
}

// A PDF point is 1/72 inch and an inch is 25.4 mm, so 1 mm is about 2.83 points and 20 mm about
// 56.7.
constexpr double kPointsPerMM = 72 / 25.4;

// Selects the PDF printer for each test and keeps the output in a temporary folder that goes with
// the fixture. A job learns its file name from shell.pdfAnswer or, when a dialog hook is set, from
// the hook.
class PagePrint : public PageCommands {
protected:
    PagePrint() { Printers().SetCurrent(TPrinters::PdfPrinterName()); }
    QString File(const QString& name) const { return dir.filePath(name); }
    // A job of `pages` pages, "hoja N" on each, printed at EndJob.
    void Pages(TMWPrintObject& p, int pages) {
        p.Measurement = mtMM;
        p.PaperSize = PAPER_A4;
        // A failing ASSERT returns from this helper alone; the calling test would go on to its
        // EndJob.
        ASSERT_TRUE(p.BeginJob());
        for (int n = 1; n <= pages; ++n) {
            // BeginJob already provides the first page, so three pages need two calls of NewPage.
            if (n > 1) p.NewPage();
            // The hyphen holds text and number together as one word. With a space pdftotext would
            // report two, and Find could not tell the pages apart.
            p.WriteAt(QStringLiteral("hoja-%1").arg(n), 20, 20);
        }
    }
    QTemporaryDir dir;
};

// Prints one page per case with no dialog or progress bar, then checks the sheet, the title and
// the text's place from outside through the two tools.
TEST_F(PagePrint, SheetTitleAndTextInThePdf) {
    struct TCase {
        PaperSizes paper;
        TPrinterOrientation orientation;
        // Start of pdfinfo's "Page size" value, width first, so landscape swaps the numbers. Legal
        // is 8.5 by 14 inches, or 612 by 1008 points.
        const char* size;
    } cases[] = {
        {PAPER_A4, poPortrait, "595 x 842 pts (A4)"},
        {PAPER_A4, poLandscape, "842 x 595 pts (A4)"},
        {PAPER_LETTER, poPortrait, "612 x 792 pts (letter)"},
        {PAPER_LEGAL, poLandscape, "1008 x 612 pts"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.size);
        // Paper and orientation both go into the name, so no case can read the PDF another one
        // left behind.
        const QString file = File(QStringLiteral("%1-%2.pdf").arg(int(c.paper)).arg(int(c.orientation)));
        shell.pdfAnswer = file;
        // The shell serves all the cases, so its list is emptied for the count of one question
        // below to hold in every pass.
        shell.asked.clear();
        TMWPrintObject p;
        // Parentheses delimit strings in PDF syntax, so this title comes back whole only if they
        // are written properly.
        p.Title = QStringLiteral("Informe (prueba) de sueldos");
        p.PaperSize = c.paper;
        p.Orientation = c.orientation;
        p.Measurement = mtMM;
        p.ShowPrintDialog = false;
        p.ShowProgress = false;
        ASSERT_TRUE(p.BeginJob());
        p.SetFontName(QStringLiteral("DejaVu Sans"));
        p.WriteAt(QStringLiteral("Hola"), 20, 30);
        p.EndJob();
        EXPECT_EQ(shell.asked.size(), 1);  // the PDF printer asks for its file
        EXPECT_EQ(PdfInfo(file, QStringLiteral("Title")), QStringLiteral("Informe (prueba) de sueldos"));
        EXPECT_EQ(PdfInfo(file, QStringLiteral("Pages")), QStringLiteral("1"));
        EXPECT_TRUE(PdfInfo(file, QStringLiteral("Page size")).startsWith(QString::fromLatin1(c.size)))
            << PdfInfo(file, QStringLiteral("Page size")).toStdString();
        const QList<TWord> words = PdfWords(file, 1);
        const TWord* hola = Find(words, QStringLiteral("Hola"));
        ASSERT_TRUE(hola);
        // The tolerance is 1 mm, or 2.83 points: a left edge asked for at 20 mm may lie between
        // about 53.9 and 59.5 points.
        EXPECT_NEAR(hola->xMin, 20 * kPointsPerMM, 1 * kPointsPerMM);
        EXPECT_NEAR(hola->yMin, 30 * kPointsPerMM, 1 * kPointsPerMM);
    }
    // The save dialog cancelled: nothing printed.
    shell.pdfAnswer.clear();
    int before = 0;
    TMWPrintObject p;
    p.ShowPrintDialog = false;
    p.ShowProgress = false;
    p.BeforePrint = [&](TMWPrintObject*) { ++before; };
    ASSERT_TRUE(p.BeginJob());
    // With an empty file name the job can still be begun and drawn, but EndJob must return without
    // raising BeforePrint.
    p.EndJob();
    EXPECT_EQ(before, 0);
}

TEST_F(PagePrint, DialogRangeBarAndEvents) {
    // The bar shows percent of the chosen range, not of the whole job: pages 2 to 3 of 5 give 50
    // and 100, and three pages give 33, 67 and 100 after rounding.
    struct TCase {
        int pages, from, to;
        QList<int> bar;
    } cases[] = {
        {5, 2, 3, {50, 100}},
        {3, 1, 3, {33, 67, 100}},
        {1, 1, 1, {100}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.pages);
        const QString file = File(QStringLiteral("rango-%1.pdf").arg(c.pages));
        QList<int> offered;
        // Stands in for the print dialog. The page range comes in by reference and is changed in
        // place, and returning true means OK. It captures this pass's variables by reference, so
        // each pass installs its own hook.
        SetPrintDialogHook([&](QPrinter& printer, int minPage, int maxPage, int& from, int& to) {
            offered = {minPage, maxPage, from, to};
            from = c.from;
            to = c.to;
            printer.setOutputFileName(file);
            return true;
        });
        QStringList events;
        QList<int> bar;
        TMWPrintObject p;
        p.BeforePrint = [&](TMWPrintObject*) { events << QStringLiteral("BeforePrint"); };
        p.OnFirstPage = [&](TMWPrintObject* job) {
            events << QStringLiteral("OnFirstPage");
            // Connected from OnFirstPage because the bar has not yet moved then; the first step,
            // such as 33 of three pages, is still recorded.
            QObject::connect(job->ProgressForm()->PrintBar, &QProgressBar::valueChanged, [&](int v) { bar << v; });
        };
        p.OnLastPage = [&](TMWPrintObject*) { events << QStringLiteral("OnLastPage"); };
        p.AfterPrint = [&](TMWPrintObject*) { events << QStringLiteral("AfterPrint"); };
        p.PrintDone = [&](TMWPrintObject*) { events << QStringLiteral("PrintDone"); };
        Pages(p, c.pages);
        p.EndJob();
        // The dialog is offered pages 1 to the last, with the whole job preselected.
        EXPECT_EQ(offered, (QList<int>{1, c.pages, 1, c.pages}));
        EXPECT_EQ(bar, c.bar);
        // Each event comes once and in this order, even for the one-page job, where the first page
        // is also the last.
        EXPECT_EQ(events, (QStringList{QStringLiteral("BeforePrint"), QStringLiteral("OnFirstPage"),
                                       QStringLiteral("OnLastPage"), QStringLiteral("AfterPrint"),
                                       QStringLiteral("PrintDone")}));
        // Both ends of the range are printed: 2 to 3 gives 3 - 2 + 1 = 2 pages, and the PDF's
        // first page is then the job's page 2.
        EXPECT_EQ(PdfInfo(file, QStringLiteral("Pages")), QString::number(c.to - c.from + 1));
        EXPECT_TRUE(Find(PdfWords(file, 1), QStringLiteral("hoja-%1").arg(c.from)));
    }
    // Cancelled: nothing printed, no event.
    SetPrintDialogHook([](QPrinter&, int, int, int&, int&) { return false; });
    QStringList events;
    TMWPrintObject p;
    p.BeforePrint = [&](TMWPrintObject*) { events << QStringLiteral("BeforePrint"); };
    p.AfterPrint = [&](TMWPrintObject*) { events << QStringLiteral("AfterPrint"); };
    Pages(p, 2);
    p.EndJob();
    EXPECT_TRUE(events.isEmpty());
}

// What the operator chooses in the dialog becomes the job's orientation and paper; a
// paper without a row in the table leaves the job's paper as it was.
TEST_F(PagePrint, DialogChoicesBecomeTheJobs) {
    // Pages sets A4 before the dialog opens. The last case's 123 by 77 mm sheet matches no table
    // row, so A4 has to survive; in the others the dialog's paper replaces it.
    struct TCase {
        QPageSize size;
        QPageLayout::Orientation orientation;
        PaperSizes paper;
        TPrinterOrientation expected;
    } cases[] = {
        {QPageSize(QPageSize::Letter), QPageLayout::Landscape, PAPER_LETTER, poLandscape},
        {QPageSize(QPageSize::Legal), QPageLayout::Portrait, PAPER_LEGAL, poPortrait},
        {QPageSize(QSizeF(123, 77), QPageSize::Millimeter), QPageLayout::Portrait, PAPER_A4, poPortrait},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.size.name().toStdString());
        const QString file = File(QStringLiteral("eleccion.pdf"));
        SetPrintDialogHook([&](QPrinter& printer, int, int, int&, int&) {
            printer.setPageSize(c.size);
            printer.setPageOrientation(c.orientation);
            printer.setOutputFileName(file);
            return true;
        });
        TMWPrintObject p;
        Pages(p, 1);
        p.EndJob();
        // Read after EndJob, since the hook changes only the QPrinter and the job takes its
        // choices over from there.
        EXPECT_EQ(p.PaperSize, c.paper);
        EXPECT_EQ(p.Orientation, c.expected);
    }
}

// An abort stops that print only: the preview still shows the pages and a new print
// prints them all.
TEST_F(PagePrint, AbortStopsThatPrintOnly) {
    const QString first = File(QStringLiteral("primera.pdf")), second = File(QStringLiteral("segunda.pdf"));
    TMWPrintObject p;
    p.Preview = true;
    p.ShowPrintDialog = false;
    int cancelled = 0;
    p.OnCancel = [&](TMWPrintObject*) { ++cancelled; };
    bool redrawn = false;
    // Plays the operator at the preview: a first print aborted after two pages, a look at page 3,
    // then a second print of the same recorded pages.
    onPresent = [&](TMWPrintObject& job) {
        shell.pdfAnswer = first;
        shell.confirmAnswer = true;
        job.OnFirstPage = [&](TMWPrintObject* j) {
            QObject::connect(j->ProgressForm()->PrintBar, &QProgressBar::valueChanged, [j](int v) {
                // Five pages move the bar in steps of 20, so 40 is the value after the second
                // page.
                if (v == 40) j->ConfirmAbort();  // after page 2 of 5
            });
        };
        job.PrintRecordedPages();
        // Page 3 is one the aborted print never reached. If the abort had dropped the recorded
        // pages, the image would equal the blank one of the same size and format.
        const QImage page = job.RenderPreviewImage(3, 1.0);
        QImage blank(page.size(), page.format());
        blank.fill(Qt::white);
        redrawn = page != blank;
        shell.pdfAnswer = second;
        shell.confirmAnswer = false;
        // Without this the second print would connect the handler again and ask a second time at
        // 40, and the check for a single question would fail.
        job.OnFirstPage = nullptr;
        job.PrintRecordedPages();
    };
    Pages(p, 5);
    p.SetFontName(QStringLiteral("DejaVu Sans"));
    p.EndJob();
    EXPECT_EQ(shell.Confirms(), QStringList{QStringLiteral("Abort printing?")});
    EXPECT_EQ(cancelled, 0);  // aborting a print is not cancelling the report
    EXPECT_EQ(PdfInfo(first, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_TRUE(redrawn);
    EXPECT_EQ(PdfInfo(second, QStringLiteral("Pages")), QStringLiteral("5"));
}

// The ledger's heading in Tahoma, which this system lacks: every text within 1 mm of
// its place on paper, the frame in navy.
TEST_F(PagePrint, LedgerHeading) {
    const QString file = File(QStringLiteral("libro.pdf"));
    shell.pdfAnswer = file;
    TMWPrintObject p;
    p.Title = QStringLiteral("LIBRO TARVELO Y JORNALES Ley Nro. 20.744");
    p.Measurement = mtMM;
    p.Orientation = poPortrait;
    p.PaperSize = PAPER_A4;
    p.Preview = true;
    QImage preview;
    // Takes the preview image first and prints afterwards from the same recording, so that paper
    // and screen are checked from one drawing.
    onPresent = [&](TMWPrintObject& job) {
        preview = job.RenderPreviewImage(1, 1.0);
        job.ShowPrintDialog = false;
        job.PrintRecordedPages();
    };
    ASSERT_TRUE(p.BeginJob());
    p.SetFontName(QStringLiteral("Tahoma"));
    const double y = 0;
    p.SetPenColor(QColor(0, 0, 0x80));
    // The four lines close a frame from 3 to 205 mm across and from 15 to 21 mm down.
    p.DrawLine(3, 3, y + 15, 205, y + 15);
    p.DrawLine(3, 3, y + 21, 205, y + 21);
    p.DrawLine(3, 3, y + 15, 3, y + 21);
    p.DrawLine(3, 205, y + 15, 205, y + 21);
    p.SetFontColor(Qt::black);
    p.SetFontSize(10);
    p.SetFontStyle(fsBold);
    p.WriteAt(QStringLiteral("LIBRO TARVELO Y JORNALES Ley Nro. 20.744"), 3, y + 3);
    p.SetFontSize(8);
    p.SetFontStyle(0);
    p.WriteAt(QStringLiteral("ACME SA, Mitre 123, Rosario, Nro. Inscripción:4455, CUIT:30-12345678-9"), 3, y + 7);
    p.WriteAt(QStringLiteral("Actividad:Servicios"), 3, y + 10);
    p.SetFontSize(10);
    p.SetFontStyle(fsBold);
    p.WriteCenteredAt(QStringLiteral("Liquidación: 03 2025 Semanal"), 100, y + 16);
    p.WriteRightAt(QStringLiteral("Neto"), 202, y + 24);
    p.EndJob();

    const QList<TWord> words = PdfWords(file, 1);
    // The sign of x picks the check: positive is a left edge, below -1 a right edge, and -1 itself
    // leaves x unchecked for the centred line, which is measured further down.
    struct TPlace {
        const char* word;
        double x, y;  // millimetres: left edge (or right edge when negative) and top
    } places[] = {
        // drawn at 3 mm, kept inside the PDF file printer's laser-printer edges (4.2 mm)
        {"LIBRO", 4.2, 4.2},      {"ACME", 4.2, 7},   {"Actividad:Servicios", 4.2, 10},
        {"Liquidación:", -1, 16}, {"Neto", -202, 24},
    };
    for (const TPlace& place : places) {
        SCOPED_TRACE(place.word);
        const TWord* w = Find(words, QString::fromUtf8(place.word));
        ASSERT_TRUE(w);
        if (place.x > 0) {
            EXPECT_NEAR(w->xMin / kPointsPerMM, place.x, 1.0);
        } else if (place.x < -1) {
            EXPECT_NEAR(w->xMax / kPointsPerMM, -place.x, 1.0);
        }
        EXPECT_NEAR(w->yMin / kPointsPerMM, place.y, 1.0);
    }
    const TWord* first = Find(words, QStringLiteral("Liquidación:"));
    const TWord* last = Find(words, QStringLiteral("Semanal"));
    ASSERT_TRUE(first && last);
    // The centred line comes back as separate words, so its middle is halfway between the first
    // word's left edge and the last word's right edge.
    EXPECT_NEAR((first->xMin + last->xMax) / 2 / kPointsPerMM, 100, 1.0);
    // The frame's lines are navy on the preview page (one pixel at this size).
    ASSERT_FALSE(preview.isNull());
    // At scale 1.0 the preview has 96 pixels per inch, so 50 and 15 mm become pixel (188, 56) on
    // the frame's top line. The next check takes 3 and 18 mm, pixel (11, 68), on its left line.
    EXPECT_EQ(preview.pixelColor(int(50 / 25.4 * 96), int(15 / 25.4 * 96)), QColor(0, 0, 0x80));
    EXPECT_EQ(preview.pixelColor(int(3 / 25.4 * 96), int(18 / 25.4 * 96)), QColor(0, 0, 0x80));
}

}  // namespace
}  // namespace tarvelo::test
