/*
 * Checks the raw bytes that fast text mode sends to a dot-matrix printer. The fixture installs one
 * fixed Epson queue and an in-memory spooler, then opens an empty document; a test writes texts,
 * lines or boxes into it, and Print() executes it and returns the bytes of its single raw
 * document. Expected bytes are mostly built from Start(), the row contents in golden notation and
 * a page end. The junction tests read a row's buffer directly instead of printing. Settings such
 * as copies, page size and model stay on the printer between prints, so the order of steps inside
 * a test matters.
 */
#include "Printing/GridDotMatrixText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

#include "Framework/Core/Settings.h"
#include "Printing/GridPrintSupport.h"
#include "Printing/GridPrinter.h"
#include "support/FixedPrinters.h"
#include "support/QtPrinters.h"
#include "support/RecordingShell.h"

namespace tarvelo {
namespace {

using test::ExpandGolden;
using test::Spell;

// The models' escapes, typed from the printer-model table.
struct TPartModel {
    const char* name;
    // Each escape is a list of decimal byte values separated by blanks, such as "27 69" for the
    // bytes 0x1b 0x45; an empty text means the model has no such escape.
    const char *normal, *bold, *italics, *ulineOn, *ulineOff, *compOn, *compOff, *reset;
};
// Epson() picks its row by position, so a row inserted before the third one would change the
// expected bytes of nearly all tests here.
const TPartModel kPartModels[] = {
    {"CANNON F-60", "27 70 27 54 00", "27 69", "27 54 01", "27 45 01", "27 45 00", "15", "18", ""},
    {"CANNON LASER", "27 38", "27 79", "", "27 69", "27 82", "27 31 09", "27 31 13", ""},
    {"EPSON FX/LX/LQ", "27 70 27 53", "27 69", "27 52", "27 45 01", "27 45 00", "15", "18", "27 64"},
    {"EPSON STYLUS", "27 70 27 53 27 45 00", "27 69", "27 52", "27 45 01", "27 45 00", "27 70 15", "18", "27 64"},
    {"HP DESKJET", "27 40 115 48 66 27 40 115 48 83", "27 40 115 51 66", "27 40 115 49 83", "27 38 100 48 68",
     "27 38 100 64", "27 40 115 49 54 46 54 72", "27 40 115 49 48 72", ""},
    {"HP LASERJET", "27 40 115 48 66 27 40 115 48 83", "27 40 115 53 66", "27 40 115 49 83", "27 38 100 68",
     "27 38 100 64", "27 40 115 49 54 46 54 72", "27 40 115 49 48 72", "12"},
    {"HP THINKJET", "27 70", "27 69", "", "27 45 49", "27 45 48", "15", "18", ""},
    {"IBM COLOR JET", "27 72", "27 71", "", "27 45 01", "27 45 00", "15", "18", ""},
    {"IBM PC GRAPHICS", "27 70 27 55", "27 69", "27 54", "27 45 01", "27 45 00", "15", "18", ""},
    {"IBM PROPRINTER", "27 70", "27 69", "", "27 45 01", "27 45 00", "15", "18", ""},
    {"NEC 3500", "27 72", "27 71", "", "27 45", "27 39", "15", "18", ""},
    {"NEC PINWRITER", "27 70 27 53", "27 69", "27 52", "27 45 01", "27 45 00", "15", "18", ""},
    {"Mp20Mi", "27 77", "27 69", "27 52", "27 45 01", "27 45 00", "27 15", "18", "27 64"},
};

// The angle brackets make ExpandGolden read the text as decimal byte values instead of literal
// characters: "27 69" becomes "<27 69>" and then two bytes.
QByteArray Bytes(const char* decimal) { return ExpandGolden(QByteArray("<") + decimal + ">"); }

// Builds the name-to-bytes table for one model. Double width and the page-length command are the
// same for all rows, and Setup is empty, so the model table leaves them out.
QHash<QString, QByteArray> EscapeMap(const TPartModel& m) {
    return {{"Normal", Bytes(m.normal)},     {"Bold", Bytes(m.bold)},       {"WideON", Bytes("27 87 01")},
            {"WideOFF", Bytes("27 87 00")},  {"Italics", Bytes(m.italics)}, {"ULineON", Bytes(m.ulineOn)},
            {"ULineOFF", Bytes(m.ulineOff)}, {"CompON", Bytes(m.compOn)},   {"CompOFF", Bytes(m.compOff)},
            {"Setup", QByteArray()},         {"Reset", Bytes(m.reset)},     {"SelLength", Bytes("27 67")}};
}

const TPartModel& Epson() { return kPartModels[2]; }

class GridDotMatrixTextTest : public ::testing::Test {
protected:
    // The configuration folder and the queue have to be in place before NewPrinter(), since the
    // printer created there picks up its settings and the current queue.
    void SetUp() override {
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        printers_.queues = {{QStringLiteral("Epson"), true, false}};
        printers_.pages[QStringLiteral("Epson")] = TPrinterPage{QPageSize(QPageSize::Legal), {}, 0};
        printers_.Install();
        printer_ = NewPrinter();
    }
    // Opens a document with the preview switched off, so that Execute() goes straight to the
    // spooler. The title reappears in the document names that later tests compare.
    std::unique_ptr<TQmPrinter> NewPrinter() {
        auto printer = std::make_unique<TQmPrinter>();
        printer->NewDocument();
        printer->SetPreview(ppNo);
        printer->SetTitle(QStringLiteral("Rol"));
        return printer;
    }
    // Prints the document and answers its one raw document.
    QByteArray Print(TQmPrinter& printer) {
        // Dropping earlier documents lets one test print several times and still expect exactly
        // one document from each print.
        spooler_.documents.clear();
        EXPECT_EQ(printer.Execute(), 1);
        EXPECT_EQ(spooler_.documents.size(), 1);
        // The expectation above reports a wrong count but does not stop the test, so an empty list
        // must not reach front().
        return spooler_.documents.isEmpty() ? QByteArray() : spooler_.documents.front().bytes;
    }
    QByteArray Print() { return Print(*printer_); }
    // The Epson page start in the document font none.
    static QByteArray Start(int length = 84) {
        // Reset and setup come first, then the page length as one byte after SelLength, then each
        // style is switched off. Start(70) differs from the default only in that byte.
        return ExpandGolden(
            "{Reset}{Setup}{SelLength}<" + QByteArray::number(length) + ">{Normal}{WideOFF}{CompOFF}{ULineOFF}",
            EscapeMap(Epson()));
    }
    // Names in braces become Epson escapes, numbers in angle brackets become bytes, and other
    // characters stand for themselves.
    static QByteArray Esc(const QByteArray& notation) { return ExpandGolden(notation, EscapeMap(Epson())); }

    QTemporaryDir config_;
    test::TRecordingShell shell_;
    test::TFixedPrinters printers_;
    test::TMemorySpooler spooler_;
    // Declared last and so destroyed first, while the printer list and the spooler it works with
    // still exist.
    std::unique_ptr<TQmPrinter> printer_;
};

TEST_F(GridDotMatrixTextTest, AGoldenPagePerModel) {
    const QStringList names = ModelNames();
    // The thirteen rows of the model table plus "Custom".
    ASSERT_EQ(names.size(), 14);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        auto printer = NewPrinter();
        printer->SetModelByName(name);
        EXPECT_EQ(printer->ModelName(), name == QLatin1String("Custom") ? QStringLiteral("EPSON FX/LX/LQ") : name);
        // One style per row, then three styles together, so the golden file also fixes how
        // combined escapes are ordered.
        printer->Write(1, 1, QStringLiteral("A"), {});
        printer->Write(1, 2, QStringLiteral("B"), {Negrita});
        printer->Write(1, 3, QStringLiteral("C"), {Italica});
        printer->Write(1, 4, QStringLiteral("D"), {Subrayado});
        printer->Write(1, 5, QStringLiteral("E"), {Comprimido});
        printer->Write(1, 6, QStringLiteral("F"), {DobleAncho});
        printer->Write(1, 7, QStringLiteral("G"), {Negrita, Italica, Subrayado});
        // "Custom" is no model of its own: the escapes stay those already loaded.
        const TPartModel* model = &Epson();
        for (const TPartModel& m : kPartModels)
            if (name == QLatin1String(m.name)) model = &m;
        // The golden file names the escapes instead of spelling their bytes, so one file serves
        // all models: it is expanded with the table of the model under test.
        const QByteArray expected = test::ReadGolden(QStringLiteral("fonts.gold"), EscapeMap(*model));
        const QByteArray got = Print(*printer);
        EXPECT_EQ(got, expected) << Spell(got) << "\n" << Spell(expected);
    }
}

TEST_F(GridDotMatrixTextTest, AssigningCustomKeepsTheEscapesLoaded) {
    printer_->SetFastPrinter(HP_Laserjet);
    // Assigning the value makes Custom the current model but leaves the HP escapes in place, whose
    // reset is "12". Choosing "Custom" by display name behaves differently: it leaves the current
    // model as it was.
    printer_->SetFastPrinter(Custom);
    EXPECT_EQ(printer_->Escapes()[escReset], QStringLiteral("12"));
    EXPECT_EQ(printer_->FastPrinter(), Custom);
}

TEST_F(GridDotMatrixTextTest, TheFortyPageLengthBytes) {
    // As the page-length table lists them, row by row.
    const std::vector<std::pair<const char*, int>> table = {
        {"pzDefault", 84},     {"pzA3", 99},        {"pzEnv9", 53},        {"pzEnvC65", 54},     {"pzContinuous", 84},
        {"pzA4small", 70},     {"pzEnv10", 57},     {"pzEnvB4", 83},       {"pzLetter", 66},     {"pzA5", 50},
        {"pzEnv11", 62},       {"pzEnvB5", 59},     {"pzLegal", 84},       {"pzB4", 84},         {"pzEnv12", 66},
        {"pzEnvB6", 30},       {"pzA4", 70},        {"pzB5", 61},          {"pzEnv14", 69},      {"pzEnvItaly", 54},
        {"pzLetterSmall", 66}, {"pzFolio", 78},     {"pzEnvDl", 52},       {"pzEnvMonarch", 45}, {"pzTabloid", 102},
        {"pzQuarto", 61},      {"pzEnvC5", 54},     {"pzEnvPersonal", 39}, {"pzLedger", 66},     {"pz10x14", 84},
        {"pzEnvC3", 108},      {"pzFanfoldUS", 66}, {"pzStatement", 51},   {"pz11x17", 102},     {"pzEnvC4", 77},
        {"pzFanfoldStd", 72},  {"pzExecutive", 63}, {"pzNote", 66},        {"pzEnvC6", 38},      {"pzFanfoldLgl", 78},
    };
    ASSERT_EQ(table.size(), 40u);
    for (const auto& [name, length] : table) {
        SCOPED_TRACE(name);
        TPageSize size;
        ASSERT_TRUE(PageSizeByName(QString::fromLatin1(name), &size));
        // The document has no text, so a print consists of just the page start with the new length
        // byte and the page end.
        printer_->SetPageSize(size);
        // Continuous paper is advanced by line breaks, five unless set otherwise, where the other
        // sizes end with a form feed.
        const QByteArray end = size == pzContinuous ? QByteArray("\r\n\r\n\r\n\r\n\r\n") : QByteArray("\f");
        EXPECT_EQ(Print(), Start(length) + end);
    }
}

TEST_F(GridDotMatrixTextTest, ContinuousPaper) {
    printer_->SetPageSize(pzContinuous);
    // An explicit length replaces the 84 of continuous paper and also brings back the form feed as
    // page end.
    printer_->SetPageLength(70);
    printer_->NewPage();
    EXPECT_EQ(Print(), Start(70) + "\f" + Start(70) + "\f");
    // Zero returns to the default length of 84, and the page then ends with as many line breaks as
    // the jump says: two here. Both pages carry their own start and end.
    printer_->SetPageLength(0);
    printer_->SetPageContinuousJump(2);
    EXPECT_EQ(Print(), Start(84) + "\r\n\r\n" + Start(84) + "\r\n\r\n");
}

// Every row of the junction table: a horizontal line on row 3 and a vertical line at
// column 5 whose place on row 3 and whose neighbours vary.
TEST_F(GridDotMatrixTextTest, EveryJunction) {
    struct TShape {
        const char* name;
        quint8 from, to;  // of the horizontal line
    };
    // Named by the side of column 5 on which the horizontal line continues: 1 to 5 ends there and
    // leaves only a left part, 5 to 9 only a right part.
    const TShape shapes[4] = {{"both", 1, 9}, {"left only", 1, 5}, {"right only", 5, 9}, {"neither", 5, 5}};
    struct TPlace {
        const char* name;
        quint8 from, to;  // of the vertical line
    };
    // Named by which part of the vertical line falls on row 3: a line from 3 to 5 has its upper
    // end there and continues downwards.
    const TPlace places[3] = {{"upper end", 3, 5}, {"between", 1, 5}, {"lower end", 1, 3}};
    // [horizontal double][place][shape][vertical double], typed from the table.
    const int expected[2][3][4][2] = {
        {{{194, 210}, {191, 183}, {218, 214}, {194, 210}},
         {{197, 215}, {180, 182}, {195, 199}, {197, 215}},
         {{193, 208}, {217, 189}, {192, 211}, {193, 208}}},
        {{{209, 203}, {184, 187}, {213, 201}, {209, 203}},
         {{216, 206}, {181, 185}, {198, 204}, {216, 206}},
         {{207, 202}, {190, 188}, {212, 200}, {207, 202}}},
    };
    // Runs all 2 * 3 * 4 * 2 = 48 combinations. For example, a single row ending at column 5 with
    // a single line going down from it gives 191, the upper right corner; a horizontal line of one
    // cell gives the same result as one that passes through.
    for (int hd = 0; hd < 2; ++hd)
        for (int p = 0; p < 3; ++p)
            for (int s = 0; s < 4; ++s)
                for (int vd = 0; vd < 2; ++vd) {
                    SCOPED_TRACE(std::string(hd ? "double row, " : "single row, ") + places[p].name + ", " +
                                 shapes[s].name + (vd ? ", double line" : ", single line"));
                    TQmPrinter& pr = *printer_;
                    // A new document per case removes the earlier lines, which would otherwise
                    // take part in the junction.
                    pr.NewDocument();
                    // The horizontal line has to come first, because the junction is chosen from
                    // what the vertical line finds on the row when it is drawn.
                    pr.HorizontalLine(shapes[s].from, shapes[s].to, 3, quint8(hd));
                    pr.VerticalLine(5, places[p].from, places[p].to, quint8(vd));
                    const QByteArray row = TFastTextWriter::LineBuffer(pr.Pages().front(), 3);
                    // A row's buffer ends at its last used column, so its length is checked before
                    // index 4, which is column 5, is read.
                    ASSERT_GE(row.size(), 5);
                    // The cast through quint8 keeps codes above 127 positive where char is signed.
                    EXPECT_EQ(int(quint8(row[4])), expected[hd][p][s][vd]);
                }
    // Any other character under the line, and a line of one row.
    for (int vd = 0; vd < 2; ++vd) {
        printer_->NewDocument();
        printer_->VerticalLine(5, 1, 5, quint8(vd));
        EXPECT_EQ(TFastTextWriter::LineBuffer(printer_->Pages().front(), 3), QByteArray("    ") + char(vd ? 186 : 179));
        printer_->NewDocument();
        printer_->HorizontalLine(1, 9, 3, 0);
        // A vertical line that starts and ends on row 3 counts as an upper end: 194 or 210, not
        // the 193 or 208 of a lower end.
        printer_->VerticalLine(5, 3, 3, quint8(vd));
        EXPECT_EQ(int(quint8(TFastTextWriter::LineBuffer(printer_->Pages().front(), 3)[4])), vd ? 210 : 194);
    }
}

TEST_F(GridDotMatrixTextTest, Boxes) {
    // Columns 2 to 10 and rows 1 to 4: one blank, a corner, seven line cells for columns 3 to 9,
    // and the other corner. The last argument selects single (0) or double (1) lines, and the
    // closing 12 is the form feed.
    printer_->Box(2, 1, 10, 4, 0);
    EXPECT_EQ(Print(), Start() + Esc(" <218 196 196 196 196 196 196 196 191 13 10>"
                                     " <179>       <179 13 10>"
                                     " <179>       <179 13 10>"
                                     " <192 196 196 196 196 196 196 196 217 13 10><12>"));
    printer_->NewDocument();
    printer_->Box(2, 1, 10, 4, 1);
    EXPECT_EQ(Print(), Start() + Esc(" <201 205 205 205 205 205 205 205 187 13 10>"
                                     " <186>       <186 13 10>"
                                     " <186>       <186 13 10>"
                                     " <200 205 205 205 205 205 205 205 188 13 10><12>"));
}

TEST_F(GridDotMatrixTextTest, RowBytesAsWritten) {
    struct TCase {
        const char* name;
        std::function<void(TQmPrinter&)> write;
        QByteArray row;  // notation, Epson escapes
    };
    // Styled text that changes the character width has to leave the head on a normal column. ABCD
    // in double width is followed by four backspaces in that same width, back to its start, and
    // after the return to the normal font by 4 + 1 = 5 blanks. The next text therefore continues
    // at column 6, just as after plain ABCD and its one blank.
    const std::vector<TCase> cases = {
        {"a text alone", [](TQmPrinter& p) { p.Write(1, 1, QStringLiteral("AB"), {}); }, "AB <13 10>"},
        {"compressed in a normal document",
         [](TQmPrinter& p) { p.Write(1, 1, QStringLiteral("ABCDEFGHIJ"), {Comprimido}); },
         "{Normal}{WideOFF}{CompON}{ULineOFF}ABCDEFGHIJ<8 8 8 8 8 8 8 8 8 8>{Normal}{WideOFF}{CompOFF}{ULineOFF}"
         "           <13 10>"},
        {"double width in a normal document",
         [](TQmPrinter& p) { p.Write(1, 1, QStringLiteral("ABCD"), {DobleAncho}); },
         "{Normal}{WideON}{CompOFF}{ULineOFF}ABCD<8 8 8 8>{Normal}{WideOFF}{CompOFF}{ULineOFF}     <13 10>"},
        {"an overlapping text follows the one before",
         [](TQmPrinter& p) {
             // The first text already fills columns 1 to 8, so the one meant for column 5 is
             // appended without moving back, and no blank is printed between them.
             p.Write(1, 1, QStringLiteral("ABCDEFGH"), {});
             p.Write(5, 1, QStringLiteral("XY"), {});
         },
         "ABCDEFGHXY<13 10>"},
        {"blanks up to a later column", [](TQmPrinter& p) { p.Write(4, 1, QStringLiteral("Z"), {}); }, "   Z <13 10>"},
        {"text over a line: the cells under it are not printed",
         [](TQmPrinter& p) {
             // The text takes the place of line cells 3 and 4, so two cells remain before it and
             // four after it, still eight columns in all.
             p.HorizontalLine(1, 8, 1, 0);
             p.Write(3, 1, QStringLiteral("ab"), {});
         },
         "<196 196>ab<196 196 196 196 13 10>"},
        {"Spanish text goes in the OEM page, box characters unchanged",
         [](TQmPrinter& p) {
             // The line's bytes are already printer codes and pass unchanged, while ñ is converted
             // to 164. Column 4 is filled with a blank.
             p.HorizontalLine(1, 3, 1, 0);
             p.Write(5, 1, QStringLiteral("Año"), {});
         },
         "<196 196 196> A<164>o <13 10>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printer_->NewDocument();
        c.write(*printer_);
        const QByteArray got = Print();
        const QByteArray expected = Start() + Esc(c.row) + "\f";
        EXPECT_EQ(got, expected) << Spell(got) << "\n" << Spell(expected);
    }
}

TEST_F(GridDotMatrixTextTest, WithoutTransliterationTextsGoInTheAnsiPage) {
    printer_->SetTransliterate(false);
    printer_->Write(1, 1, QStringLiteral("Año Á"), {});
    // In the ANSI page ñ is 241 and Á is 193. The same 193 is a junction character in the OEM
    // page, so the two kinds of conversion must not be mixed.
    EXPECT_EQ(Print(), Start() + Esc("A<241>o <193> <13 10><12>"));
}

TEST_F(GridDotMatrixTextTest, TheSettingsMayAskForCodePage437) {
    QFile settings(TAppEnvironment::Instance().SettingsFilePath());
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("OEMCP=437\r\n");
    settings.close();
    // The setting is read when the printer is created, so the file has to exist before this call
    // and can be removed right after it.
    auto printer = NewPrinter();
    QFile::remove(TAppEnvironment::Instance().SettingsFilePath());
    EXPECT_EQ(printer->OemCodePage(), TOemCodePage::Cp437);
    printer->Write(1, 1, QStringLiteral("ÁÑ"), {});
    // Code page 437 has no Á, so the plain letter A is sent; Ñ exists there as 165.
    EXPECT_EQ(Print(*printer), Start() + Esc("A<165> <13 10><12>"));
    // The fixture's printer was created before the settings file was written and keeps code page
    // 850.
    EXPECT_EQ(printer_->OemCodePage(), TOemCodePage::Cp850);
}

TEST_F(GridDotMatrixTextTest, RowsPrintedUpToTheHighestRowButNeverLinesPerPage) {
    printer_->Write(1, 10, QStringLiteral("x"), {});
    EXPECT_EQ(Print().count("\r\n"), 10);
    printer_->SetLinesPerPage(8);
    // The last printed row is one less than the lines per page: with 8 lines and text on row 10,
    // rows 1 to 7 go out.
    EXPECT_EQ(Print().count("\r\n"), 7);
    EXPECT_EQ(printer_->Pages().front().MaxRow, 10);  // printing copies the page
}

TEST_F(GridDotMatrixTextTest, OneDocumentPerCopy) {
    printer_->Write(1, 1, QStringLiteral("uno"), {});
    printer_->NewPage();
    printer_->Write(1, 1, QStringLiteral("dos"), {});
    printer_->SetCopies(3);
    // The result is 1 for three copies as well, so it does not count documents.
    EXPECT_EQ(printer_->Execute(), 1);
    EXPECT_EQ(spooler_.Names(), QStringList({"Rol (Copia 1)", "Rol (Copia 2)", "Rol (Copia 3)"}));
    for (const auto& d : spooler_.documents) {
        EXPECT_EQ(d.printer, QStringLiteral("Epson"));
        EXPECT_TRUE(d.finished);
        // One form feed per page: each document holds both pages, so the copies come out collated.
        EXPECT_EQ(d.bytes.count('\f'), 2);
    }
    spooler_.documents.clear();
    printer_->SetCopies(1);
    printer_->Execute();
    // A single copy keeps the bare title, without the copy number in brackets.
    EXPECT_EQ(spooler_.Names(), QStringList({"Rol"}));
    spooler_.documents.clear();
    // Zero copies send no document at all.
    printer_->SetCopies(0);
    printer_->Execute();
    EXPECT_TRUE(spooler_.documents.isEmpty());
}

TEST_F(GridDotMatrixTextTest, OnePageAlone) {
    printer_->Write(1, 1, QStringLiteral("uno"), {});
    printer_->NewPage();
    printer_->Write(1, 1, QStringLiteral("dos"), {});
    // Page numbers start at 1. Only the second page is sent, with a complete page start of its
    // own.
    EXPECT_TRUE(printer_->PrintPage(2));
    ASSERT_EQ(spooler_.documents.size(), 1);
    // The page label is joined directly to the title, with no blank between them.
    EXPECT_EQ(spooler_.documents[0].name, QStringLiteral("RolPág. 2"));
    EXPECT_EQ(spooler_.documents[0].bytes, Start() + "dos \r\n\f");
    // The document has two pages, so asking for a third returns false.
    EXPECT_FALSE(printer_->PrintPage(3));
}

TEST_F(GridDotMatrixTextTest, SpoolerFailuresReachTheCaller) {
    printer_->Write(1, 1, QStringLiteral("uno"), {});
    // Returns the message of the exception, or a fixed text when none is thrown, so that an
    // unexpected success shows up in the comparison.
    auto failure = [&] {
        try {
            printer_->Execute();
        } catch (const TQmPrinterError& e) {
            return e.Message();
        }
        return QStringLiteral("no failure");
    };
    spooler_.failStart = TSpoolerFailure::NoPrinter;
    printer_->SelectPrinter(QStringLiteral("Nadie"));  // not installed: the current printer is used
    EXPECT_EQ(failure(),
              QStringLiteral("System Spooler Error (4)\rNo hay impresoras configuradas en Windows, o las "
                             "impresoras configuradas en Windows no estan registradas en el Sistema (Epson)."));
    spooler_.failStart = TSpoolerFailure::StartDocument;
    EXPECT_EQ(failure(), QStringLiteral("System Spooler Error (5)\rNo se ha podido completar la impresión. "
                                        "Posiblemente la impresora no esté disponible."));
    // The start failure has to be cleared first, because a document that cannot start would never
    // reach the failure at its end.
    spooler_.failStart = TSpoolerFailure::None;
    spooler_.failFinish = true;
    EXPECT_EQ(failure(), QStringLiteral("System Spooler Error (7)"));
}

// A write that fails mid-document cancels the whole job: nothing of it reaches the form,
// no further page or copy is tried, and the caller hears of it.
TEST_F(GridDotMatrixTextTest, AFailedWriteCancelsTheJob) {
    // Pages big enough to go out one write each.
    printer_->SetLinesPerPage(255);
    // Each page gets 250 rows of four texts of 60 characters, at columns 1, 61, 121 and 181, which
    // makes 60,000 characters. The rows stay below the 254 that a limit of 255 lines lets through,
    // and the columns fit in a quint8.
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) printer_->NewPage();
        for (int row = 1; row <= 250; ++row)
            for (int col = 1; col <= 181; col += 60) printer_->Write(quint8(col), quint8(row), QString(60, u'x'), {});
    }
    printer_->SetCopies(2);
    // The second write belongs to the second page of the first copy, so one page and another copy
    // are still to come when it fails.
    spooler_.failAtWrite = 2;
    try {
        printer_->Execute();
        ADD_FAILURE() << "no failure";
    } catch (const TQmPrinterError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("System Spooler Error (1)"));
    }
    // One document means that the second copy was not started, and two writes mean that the third
    // page was not tried.
    ASSERT_EQ(spooler_.documents.size(), 1);
    EXPECT_TRUE(spooler_.documents[0].cancelled);
    EXPECT_FALSE(spooler_.documents[0].finished);
    EXPECT_EQ(spooler_.writes, 2);
}

TEST(Escapes, TextToBytes) {
    // Repeated blanks are skipped, and so is a word that is no number. A value above 255 keeps its
    // low byte: 300 - 256 = 44. The case with a zero byte needs an explicit length, or the
    // expected bytes would end before it.
    const std::vector<std::pair<QString, QByteArray>> cases = {
        {QStringLiteral("27 69"), QByteArray("\x1b\x45")},   {QStringLiteral("27  69"), QByteArray("\x1b\x45")},
        {QStringLiteral("27 A 69"), QByteArray("\x1b\x45")}, {QString(), QByteArray()},
        {QStringLiteral("300"), QByteArray(1, char(44))},    {QStringLiteral("00 15"), QByteArray("\x00\x0f", 2)},
    };
    for (const auto& [text, bytes] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(EscapeBytes(text), bytes);
    }
}

TEST_F(GridDotMatrixTextTest, ModelsByDisplayName) {
    printer_->SetModelByName(QStringLiteral("NEC 3500"));
    EXPECT_EQ(printer_->FastPrinter(), NEC_3500);
    // Keeps the loaded escapes, so the check below shows that neither of the next two names
    // altered them.
    const TEscapes before = printer_->Escapes();
    printer_->SetModelByName(QStringLiteral("nec 3500"));
    printer_->SetModelByName(QStringLiteral("Custom"));
    EXPECT_EQ(printer_->FastPrinter(), NEC_3500);
    EXPECT_EQ(printer_->Escapes(), before);
    // In Windows mode the name picks an installed printer instead.
    printers_.queues.append({QStringLiteral("Oki"), false, false});
    // The queue was added after the list had been installed, so the list is refreshed before the
    // name is looked up.
    Printers().Refresh();
    printer_->SetMode(pmWindows);
    printer_->SetModelByName(QStringLiteral("Oki"));
    EXPECT_EQ(Printers().CurrentName(), QStringLiteral("Oki"));
    // Picking a Windows printer changes the current queue but not the dot-matrix model.
    EXPECT_EQ(printer_->FastPrinter(), NEC_3500);
}

}  // namespace
}  // namespace tarvelo
